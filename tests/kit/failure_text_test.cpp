// The text of a failure inside a sentence: the engine's own words for the
// database layer's errors, what() for others, one way for both.
#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <stdexcept>

#include "kit/editor_parts.h"
#include "platform/dao/dao.h"

namespace {

// Throws each table entry's exception, catches it as a std::exception and compares what
// kit::FailureText makes of it with the expected text, so a database error and a standard one go
// through the same base-class reference.
TEST(FailureText, GivesTheEnginesWordsOrWhatWithoutTheClosingFullStop) {
  struct Case {
    const char* name;
    std::function<void()> fail;
    QString expected;
  };
  const Case cases[] = {
      {"a database error: its text, not what() with the number",
       [] { throw dao::Error(dao::ErrDiskError, QStringLiteral("the disk is full.")); }, QStringLiteral("the disk is full")},
      {"trailing blanks and several full stops",
       [] { throw dao::Error(dao::ErrLocked, QStringLiteral(" locked by another user.. ")); },
       QStringLiteral("locked by another user")},
      {"another failure: what() read as UTF-8", [] { throw std::runtime_error("Ä fichier perdu."); },
       QStringLiteral("Ä fichier perdu")},
      {"a text without a full stop stays whole", [] { throw std::runtime_error("no space left on device"); },
       QStringLiteral("no space left on device")},
  };
  // The second entry shows the trimming: " locked by another user.. " loses the blanks at both
  // ends and both full stops.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.fail();
      // Reached when fail() returns normally; without it a case that throws nothing would pass
      // with no comparison made.
      ADD_FAILURE() << "the case did not throw";
    } catch (const std::exception& e) {
      EXPECT_EQ(kit::FailureText(e), c.expected);
    }
  }
}

}  // namespace
