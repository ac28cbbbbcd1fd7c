// The .mdb reader without a real .mdb file (none can be made here): libmdb's
// bound texts turned into values, the C numeric locale, and files that are
// no database.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <locale.h>

#include "platform/dao/dao.h"
#include "platform/mdbsource/mdb_file.h"

namespace {

using dao::Variant;
using namespace mdbsource;

// Each case feeds ConvertValue a type code and the text libmdb would bind for it, and names the
// value that must come back. Empty text is the case to watch: it gives 0 for a Boolean but Null
// for a text, a number or a date.
TEST(MdbConvertTest, GivesEachTypeItsValue) {
  struct Case {
    const char* name;
    int type;
    QByteArray text;
    Variant expected;
  };
  // A stored time of midnight leaves only the date, and the day 1899-12-30 leaves only the time.
  // When both hold, the time wins: "1899-12-30 00:00:00" gives "00:00:00". "2024-10-10" guards the
  // check for a zero month or day against taking the 0 of "10" for one.
  const Case cases[] = {
      {"Midnight", TypeDateTime, "2024-03-15 00:00:00", "2024-03-15"},
      {"TimeOnly", TypeDateTime, "1899-12-30 14:30:05", "14:30:05"},
      {"FullDateTime", TypeDateTime, "2024-03-15 14:30:05", "2024-03-15 14:30:05"},
      {"MidnightOfDayZero", TypeDateTime, "1899-12-30 00:00:00", "00:00:00"},
      // A date libmdb cannot represent: the empty text, its time dropped; not
      // Null, which would read as no date given at all.
      {"DayZeroIsEmptyText", TypeDateTime, "1900-01-00 00:00:00", QString("")},
      {"DayZeroDropsItsTime", TypeDateTime, "1900-01-00 14:30:05", QString("")},
      {"MonthZeroIsEmptyText", TypeDateTime, "2024-00-15 08:00:00", QString("")},
      {"MonthAndDayZeroIsEmptyText", TypeDateTime, "0000-00-00 00:00:00", QString("")},
      {"DayTenIsADate", TypeDateTime, "2024-10-10 00:00:00", "2024-10-10"},
      {"BooleanYes", TypeBool, "1", -1},
      {"BooleanNo", TypeBool, "0", 0},
      {"BooleanEmptyIsNo", TypeBool, "", 0},
      {"Byte", TypeByte, "200", 200},
      {"Integer", TypeInt, "-12", -12},
      {"Long", TypeLongInt, "123456789", 123456789},
      {"Double", TypeDouble, "4.5", 4.5},
      {"Single", TypeFloat, "0.25", 0.25},
      {"Currency", TypeMoney, "12.3400", 12.34},
      {"Decimal", TypeNumeric, "-7.125", -7.125},
      {"Text", TypeText, "Mop floor ", "Mop floor "},
      {"Memo", TypeMemo, "The floor was not swept", "The floor was not swept"},
      {"Utf8Text", TypeText, QByteArray("Caf\xc3\xa9"), QString::fromUtf8("Caf\xc3\xa9")},
      {"EmptyTextIsNull", TypeText, "", Variant()},
      {"EmptyNumberIsNull", TypeDouble, "", Variant()},
      {"EmptyDateIsNull", TypeDateTime, "", Variant()},
      {"BinaryIsNull", TypeBinary, "abc", Variant()},
      {"OleIsNull", TypeOle, "abc", Variant()},
  };
  for (const Case& c : cases) {
    const Variant v = ConvertValue(c.type, c.text);
    EXPECT_EQ(v, c.expected) << c.name;
    // The kind is compared as well as the value, so a number that comes back as text fails here
    // even if the two compare equal.
    EXPECT_EQ(v.kind(), c.expected.kind()) << c.name;
  }
}

// A locale whose decimal separator is a comma, when the machine has one.
const char* CommaLocale() {
  // Systems spell the same locale differently, as "UTF-8" or "utf8", so several names are tried in
  // turn. newlocale gives null for a locale that is not installed; one that loads is freed at once
  // because only its name is needed.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8", "es_ES.UTF-8"}) {
    if (locale_t l = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr))) {
      freelocale(l);
      return name;
    }
  }
  return nullptr;
}

TEST(MdbConvertTest, ReadsDoublesUnderTheCLocaleWhateverTheUsers) {
  const char* comma = CommaLocale();
  if (!comma) GTEST_SKIP() << "this machine has no locale with a decimal comma";
  // Copied into a std::string because the text setlocale points to may be overwritten by the next
  // call, and it is needed to restore the locale at the end.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  std::setlocale(LC_NUMERIC, comma);
  char buffer[32];
  // Proves the comma is in force first; without this the checks inside the block could pass with
  // CNumericLocale doing nothing.
  std::snprintf(buffer, sizeof buffer, "%.1f", 4.5);
  EXPECT_STREQ(buffer, "4,5") << "the comma locale is in force";
  {
    // The inner braces bound the life of this object: "%.1f" of 4.5 prints "4.5" while it lives
    // and "4,5" again once it is destroyed.
    CNumericLocale c;
    std::snprintf(buffer, sizeof buffer, "%.1f", 4.5);
    EXPECT_STREQ(buffer, "4.5");
    EXPECT_EQ(ConvertValue(TypeDouble, buffer), Variant(4.5));
  }
  std::snprintf(buffer, sizeof buffer, "%.1f", 4.5);
  EXPECT_STREQ(buffer, "4,5") << "the user's locale is back";
  // setlocale changes the whole process, so the comma would otherwise reach later tests. The
  // checks above are EXPECTs, which do not return early, so a failed one still gets here.
  std::setlocale(LC_NUMERIC, before.c_str());
}

TEST(MdbFileTest, FilesThatAreNoDatabaseFailCleanly) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Opening for writing and closing at once leaves a file of zero bytes, a different case from a
  // file with the wrong content.
  QFile empty(dir.filePath("RQV_1.mdb"));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  QFile text(dir.filePath("RQV_2.mdb"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  // 43 bytes repeated 200 times make 8600, so this file cannot be turned down merely for being
  // empty or very short.
  text.write(QByteArray("This is a plain text file, not a database.\n").repeated(200));
  text.close();
  struct Case {
    const char* name;
    QString path;
    int number;
  };
  // RQV_0.mdb is never created. A missing file and a file that is no database must give different
  // error numbers.
  const Case cases[] = {{"Missing", dir.filePath("RQV_0.mdb"), dao::ErrFileNotFound},
                        {"Empty", dir.filePath("RQV_1.mdb"), dao::ErrNotADatabase},
                        {"Text", dir.filePath("RQV_2.mdb"), dao::ErrNotADatabase}};
  for (const Case& c : cases) {
    try {
      MdbFile::Open(c.path);
      // Reached only when Open returns without throwing, which is itself the failure.
      ADD_FAILURE() << c.name << ": opened";
    } catch (const dao::Error& e) {
      EXPECT_EQ(e.number(), c.number) << c.name;
    }
  }
  // The expected content is built anew instead of being read before the attempts, so any byte that
  // Open changed, added or cut off shows up.
  const QByteArray textBytes = QByteArray("This is a plain text file, not a database.\n").repeated(200);
  QFile again(dir.filePath("RQV_2.mdb"));
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  EXPECT_EQ(again.readAll(), textBytes) << "the file is left as it was";
}

}  // namespace
