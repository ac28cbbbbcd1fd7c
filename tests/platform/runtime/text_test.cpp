/*
 * Runs tables of cases through the string comparisons, by character code and without case, and
 * through the trimming of closing full stops.
 */
#include <gtest/gtest.h>

#include "platform/runtime/text.h"

namespace {

// Reduces a result to -1, 0 or 1, since the tests fix only its sign: 7 gives 1 - 0 = 1.
int Sign(int n) { return (n > 0) - (n < 0); }

TEST(TextComparison, ByCharacterCodeAndWithoutCase) {
  const struct {
    const char* a;
    const char* b;
    int binary;  // sign of the comparison by character code
    // Only ASCII letters are expected to fold: é (U+00E9) stays above É (U+00C9), so that row has
    // 1 in both columns.
    int text;    // sign of the comparison without regard to case
  } cases[] = {
      {"1.6.10", "1.6.2", -1, -1},
      {"1.6.2", "1.6.2", 0, 0},
      {"1.6.3", "1.6.2", 1, 1},
      {"1.6", "1.6.2", -1, -1},
      {"", "1.6.2", -1, -1},
      {"", "", 0, 0},
      {"a", "B", 1, -1},
      {"ROOM", "room", -1, 0},
      {"a1", "A1", 1, 0},
      {"PRMPT", "prmpt", -1, 0},
      // letters fold to lower case, as the database does: "_" sorts before "A"
      {"_", "A", 1, -1},
      {"_", "a", -1, -1},
      {"Z", "[", -1, 1},
      {"\xC3\xA9", "\xC3\x89", 1, 1},
  };
  for (const auto& c : cases) {
    const QString a = QString::fromUtf8(c.a);
    const QString b = QString::fromUtf8(c.b);
    EXPECT_EQ(Sign(runtime::CompareBinary(a, b)), c.binary) << c.a << " / " << c.b;
    // Swapped operands must flip the sign; equal strings stay 0.
    EXPECT_EQ(Sign(runtime::CompareBinary(b, a)), -c.binary) << c.b << " / " << c.a;
    EXPECT_EQ(Sign(runtime::CompareText(a, b)), c.text) << c.a << " / " << c.b;
    EXPECT_EQ(Sign(runtime::CompareText(b, a)), -c.text) << c.b << " / " << c.a;
    EXPECT_EQ(runtime::EqualsText(a, b), c.text == 0) << c.a << " / " << c.b;
  }
}

// Outer white space must not hide the closing stops, and all of them go, while those inside
// "1.6.2" stay.
TEST(TextForSentence, TrimmedWithoutClosingFullStops) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"disk I/O error", "disk I/O error"},
      {"The file is locked.", "The file is locked"},
      {"  Not a database...  \n", "Not a database"},
      {"version 1.6.2 is too old.", "version 1.6.2 is too old"},
      {".", ""},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(runtime::WithoutFullStop(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

}  // namespace
