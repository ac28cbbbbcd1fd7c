/*
 * Checks how numbers are read from text, rounded, summed and written. The tables pin down the
 * edges where methods differ: halves, values a double stores slightly off, infinities, and
 * patterns with optional digits. Rounding rules are not uniform: whole-number conversion sends
 * halves to the even neighbour, while pattern formatting sends them away from zero. The sum test
 * passes through both the summing and the formatting, since an error in either would change the
 * written average.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

#include "platform/runtime/numbers.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// NaN compares unequal to itself, so a result that should be NaN is checked with std::isnan
// instead of sitting in a table of expected values.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Reading stops at the first character that cannot continue the number, and a text without a
// number gives 0, not a failure. An exponent counts only when a digit follows it: "1e-x" is 1,
// while "2.5e+1x" is 25.
TEST(LeadingNumber, ReadsTheNumberAtTheStartOfAText) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"7abc", 7},
      {"  -3.5e", -3.5},
      {"1e3", 1000},
      {"1E-2", 0.01},
      {"1e", 1},
      {"1e+", 1},
      {"1e-x", 1},
      {"2.5e+1x", 25},
      {"abc", 0},
      {"", 0},
      {"   ", 0},
      {"-", 0},
      {".", 0},
      {"e5", 0},
      {".5", 0.5},
      {"-.5", -0.5},
      {"5.", 5},
      {"+4", 4},
      {"--4", 0},
      {"+-4", 0},
      {"1.2.3", 1.2},
      {"1,5", 1},
      {"00087.50", 87.5},
      {"100 points", 100},
      // blanks, tabs and line feeds count for nothing, even inside the number
      {"1 000", 1000},
      {"\t\n 12", 12},
      {"- 5", -5},
      {"1e 3", 1000},
      {"12:30", 12},
      {"0x10", 0},
      {"32767.4", 32767.4},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(runtime::LeadingNumber(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// Compared exactly: EXPECT_DOUBLE_EQ allows a few steps between neighbouring doubles and would
// take the largest finite double for infinity. The exponent is judged by its value, not its
// length, so ten digits with leading zeros still give 1000.
TEST(LeadingNumber, BeyondTheRangeOfADouble) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"1e400", kInf},
      {"-1e400", -kInf},
      {"1e-400", 0},
      {"0.0000001e-400", 0},
      {"1e99999999", kInf},
      {"1e0000000003", 1000},
  };
  for (const auto& c : cases) EXPECT_EQ(runtime::LeadingNumber(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// 4503599627370497 is 2 to the 52nd plus 1, where doubles are whole numbers one apart. Rounding by
// adding 0.5 and cutting would move it to the next even number, so this row guards against that
// shortcut.
TEST(WholeNumbers, HalvesGoToTheEvenNeighbour) {
  const struct {
    double value;
    double expected;
  } cases[] = {
      {2.5, 2},   {3.5, 4},   {-2.5, -2}, {-3.5, -4},     {0.5, 0},       {1.5, 2},
      {2.4999, 2}, {2.5001, 3}, {-0.4, 0}, {87.5, 88},    {86.5, 86},     {1e300, 1e300},
      {4503599627370497.0, 4503599627370497.0},
  };
  for (const auto& c : cases) EXPECT_EQ(runtime::RoundHalfEven(c.value), c.expected) << c.value;
  EXPECT_TRUE(std::isnan(runtime::RoundHalfEven(kNaN)));
  EXPECT_EQ(runtime::RoundHalfEven(-kInf), -kInf);
}

// The value is rounded first and the range checked afterwards. 32767.5 goes to the even 32768 and
// overflows, while -32768.5 goes to the even -32768 and still fits. NaN and infinity give no
// value.
TEST(WholeNumbers, SixteenBitConversionDetectsOverflow) {
  const struct {
    double value;
    std::optional<qint16> expected;
  } cases[] = {
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {100, 100},
      {32767.4, 32767},
      {32767.5, std::nullopt},
      {40000, std::nullopt},
      {-32768.5, -32768},
      {-32768.6, std::nullopt},
      {-32769, std::nullopt},
      {kInf, std::nullopt},
      {kNaN, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(runtime::ToInt16(c.value), c.expected) << c.value;
}

// Rounding works on the decimal digits a reader would see, not on the stored binary value. With
// ToEven, 2.675 is an exact half whose kept digit 7 is odd, so it gives 2.68; 0.125 keeps its even
// 2; 0.1251 lies above the half and goes up to 0.13.
TEST(RoundDecimals, RoundsTheFifteenDigitText) {
  using runtime::Halves;
  const struct {
    double value;
    int places;
    Halves halves;
    double expected;
  } cases[] = {
      {8.125, 2, Halves::AwayFromZero, 8.13},
      {-8.125, 2, Halves::AwayFromZero, -8.13},
      // 1.005 is stored just below the half; its 15-digit text is exactly the half
      {1.005, 2, Halves::AwayFromZero, 1.01},
      {0.995, 2, Halves::AwayFromZero, 1.0},
      {81.25, 1, Halves::AwayFromZero, 81.3},
      {2.5, 0, Halves::AwayFromZero, 3},
      {2.5, 0, Halves::ToEven, 2},
      {0.5, 0, Halves::ToEven, 0},
      {0.125, 2, Halves::ToEven, 0.12},
      {0.135, 2, Halves::ToEven, 0.14},
      {2.675, 2, Halves::ToEven, 2.68},
      {0.1251, 2, Halves::ToEven, 0.13},
      {2.0 / 3.0, 2, Halves::AwayFromZero, 0.67},
      {0.004, 2, Halves::AwayFromZero, 0},
      {123.456, 0, Halves::AwayFromZero, 123},
      {60, 2, Halves::AwayFromZero, 60},
      {1e20, 2, Halves::AwayFromZero, 1e20},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(runtime::RoundDecimals(c.value, c.places, c.halves), c.expected) << c.value << " " << c.places;
  // Infinity has no decimals to round and passes through unchanged; a negative number of places is
  // refused with an exception.
  EXPECT_EQ(runtime::RoundDecimals(kInf, 2), kInf);
  EXPECT_THROW(runtime::RoundDecimals(1.0, -1), std::invalid_argument);
}

// Averages of decimal scores whose decimal value ends in a half at the second
// decimal: a plain running sum of the doubles lands below the half for each of
// these, and two decimals then wrote the lower neighbour.
TEST(CompensatedSum, AnAverageOfDecimalScoresRoundsAsItsDecimalValue) {
  const struct {
    int copies;
    double score;
    double last;
    const char* average;
  } cases[] = {
      {99, 54.2, 0.7, "53.67"},  // 5366.5 / 100
      {99, 0.4, 0.9, "0.41"},    // 40.5 / 100
      {99, 54.7, 0.9, "54.16"},  // 5416.2 / 100: no half, the same either way
  };
  for (const auto& c : cases) {
    // In the first row 99 times 54.2 is 5365.8, and 0.7 makes 5366.5; divided by 100 scores that
    // is 53.665, which must be written as 53.67. The odd score is added last, so the long run of
    // equal additions has already built up its error.
    runtime::CompensatedSum sum;
    for (int i = 0; i < c.copies; ++i) sum.Add(c.score);
    sum.Add(c.last);
    EXPECT_EQ(runtime::FormatNumber(sum.Value() / (c.copies + 1), "0.00").toStdString(), c.average)
        << c.copies << " x " << c.score << " and " << c.last;
  }
  runtime::CompensatedSum empty;
  EXPECT_EQ(empty.Value(), 0.0);
  // A correction worked out by subtracting infinity from infinity would be NaN, so the sum has to
  // stay infinite without being spoiled by it.
  runtime::CompensatedSum endless;
  endless.Add(1.0);
  endless.Add(kInf);
  EXPECT_EQ(endless.Value(), kInf);
}

// At most 15 significant digits are written, which turns 0.1 + 0.2 into 0.3. Plain notation lasts
// up to 999999999999999 and exponents start at 1E+15; on the small side 0.0001 is still plain and
// 0.000015 is not. Negative zero loses its sign.
TEST(NumberTexts, GeneralText) {
  const struct {
    double value;
    const char* expected;
  } cases[] = {
      {72.5, "72.5"},
      {8, "8"},
      {0, "0"},
      {-0.0, "0"},
      {-3, "-3"},
      {0.25, "0.25"},
      {-0.25, "-0.25"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667"},
      {999999999999999.0, "999999999999999"},
      {1e15, "1E+15"},
      {-1.5e15, "-1.5E+15"},
      {1e100, "1E+100"},
      {0.0001, "0.0001"},
      {0.000015, "1.5E-05"},
      {81.3, "81.3"},
      {kInf, "Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(runtime::NumberText(c.value), QString::fromUtf8(c.expected)) << c.value;
  EXPECT_EQ(runtime::NumberText(72.5, QLatin1Char(',')), QStringLiteral("72,5"));
  EXPECT_EQ(runtime::NumberText(0.000015, QLatin1Char(',')), QStringLiteral("1,5E-05"));
}

// A number that is not negative has a blank in the place of the sign, each number ends with a
// blank, and the zero before the decimal point is dropped: 0.5 becomes " .5 ".
TEST(NumberTexts, PrintStatementForm) {
  const struct {
    double value;
    const char* expected;
  } cases[] = {
      {1, " 1 "}, {-1, "-1 "}, {0, " 0 "}, {2, " 2 "}, {10, " 10 "}, {-32768, "-32768 "},
      {0.5, " .5 "}, {-0.5, "-.5 "}, {87.5, " 87.5 "}, {1e15, " 1E+15 "},
  };
  for (const auto& c : cases) EXPECT_EQ(runtime::PrintNumberText(c.value), QString::fromUtf8(c.expected)) << c.value;
}

// A 0 in the pattern forces a digit and a # writes one only when needed, but the decimal point
// stays: 3 with "#.##" gives "3.". Places before the point never cut a longer number. The 2 in
// "2000" is literal text before three digit places, so 9 gives 2009. A negative value that rounds
// to zero is written without its sign, as -0.004 shows.
TEST(FormatNumber, Patterns) {
  const struct {
    double value;
    const char* pattern;
    const char* expected;
  } cases[] = {
      {0.5, ".00", ".50"},
      {87.5, ".00", "87.50"},
      {7.0 / 8.0 * 100, ".00", "87.50"},
      {8.125, ".00", "8.13"},
      {0, ".00", ".00"},
      {100, ".00", "100.00"},
      {87.5, "0.00", "87.50"},
      {0, "0.00", "0.00"},
      {0.004, "0.00", "0.00"},
      {-0.004, "0.00", "0.00"},
      {-1.005, "0.00", "-1.01"},
      {0.995, "0.00", "1.00"},
      {88, "0.00", "88.00"},
      {3, "#.##", "3."},
      {0, "#.##", "."},
      {85.5, "#.##", "85.5"},
      {85, "#.##", "85."},
      {0.25, "#.##", ".25"},
      {2.0 / 3.0, "#.##", ".67"},
      {85.999, "#.##", "86."},
      {87.5, "0", "88"},
      {86.5, "0", "87"},
      {-0.5, "0", "-1"},
      {0.4, "0", "0"},
      {72, "0", "72"},
      {1, "00", "01"},
      {100, "00", "100"},
      {7, "00000", "00007"},
      {123456, "00000", "123456"},
      {5.5, "000.00", "005.50"},
      {100, "000.00", "100.00"},
      {100, "##.00", "100.00"},
      {0.5, "##.00", ".50"},
      {1, "0000000", "0000001"},
      {9, "2000", "2009"},
      {10, "2000", "2010"},
      {1234567, "###,###,###,##0", "1,234,567"},
      {0, "###,###,###,##0", "0"},
      {999, "#,##0", "999"},
      {1000, "#,##0", "1,000"},
      {-1234.5, "#,##0.0", "-1,234.5"},
      {12, "0 rooms", "12 rooms"},
      {-3, "0", "-3"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(runtime::FormatNumber(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected))
        << c.value << " with " << c.pattern;
  // Without a pattern the general text is written; no exception is thrown.
  EXPECT_EQ(runtime::FormatNumber(72.5, QString()), QStringLiteral("72.5"));
}

// An unsupported pattern throws, so no wrong text is written. Plain words after the digits are
// accepted, as in "0 rooms", but digit places on both sides of a word are not, nor is a pattern
// such as "1.5" that has no digit place.
TEST(FormatNumber, RefusesPatternsItCannotWrite) {
  const char* patterns[] = {"0.00%", "0;(0)", "0.0E+00", "0.0.0", "#,", "0.0,0", "abc", "\"x\"0", "\\x0", "0 x 0", "1.5"};
  for (const char* p : patterns)
    EXPECT_THROW(runtime::FormatNumber(1.0, QString::fromUtf8(p)), std::invalid_argument) << p;
}

}  // namespace
