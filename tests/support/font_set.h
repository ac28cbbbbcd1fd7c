#pragma once
// The font set a test program draws with. By default the machine's own font
// configuration; a CTest registration may name a set instead (a user's
// machine with only some fonts installed):
//   ZNT_TEST_FONT_SET          the set's name, for messages
//   ZNT_TEST_FONT_DIRS         its font folders, separated by ':'
//   ZNT_TEST_FONT_RULES        further font configuration files or folders of
//                              them to include (a font package's own rules),
//                              separated by ':'
//   ZNT_TEST_FONT_FAMILY       the family the windows must draw in there
//   ZNT_TEST_FONT_UNAVAILABLE  why the set cannot be formed here (a font
//                              package missing), set by the registration
//   ZNT_TEST_FONT_OPTIONAL     "1" when such a set is passed over rather than
//                              failed
#include <gtest/gtest.h>

#include <QString>

namespace testsupport {

// Before the application object exists: when a set is named, writes a font
// configuration that lists only its folders (with the machine's own rules,
// /etc/fonts/conf.d, and the set's rules) into a temporary folder kept for the
// process's lifetime, and points FONTCONFIG_FILE at it.
void UsePrivateFontSet();

// The named set ("" for the machine's own fonts).
QString FontSetName();

// The family the windows must draw in under the named set ("" for the
// machine's own fonts).
QString FontSetFamily();

// Why the named set cannot be formed on this machine, or empty.
QString FontSetUnavailable();
// Whether an unavailable set is passed over (its fonts are optional).
bool FontSetOptional();

}  // namespace testsupport

// In a test or its set-up: passes the test over (an optional set) or fails it
// (a set the program's install step provides) when the named set cannot be
// formed here.
#define ZNT_REQUIRE_FONT_SET()                                                                              \
  do {                                                                                                      \
    const QString missing_ = ::testsupport::FontSetUnavailable();                                           \
    if (!missing_.isEmpty()) {                                                                              \
      if (::testsupport::FontSetOptional())                                                                 \
        GTEST_SKIP() << "font set " << ::testsupport::FontSetName().toStdString() << " passed over: "       \
                     << missing_.toStdString();                                                             \
      FAIL() << "font set " << ::testsupport::FontSetName().toStdString() << ": " << missing_.toStdString(); \
    }                                                                                                       \
  } while (false)
