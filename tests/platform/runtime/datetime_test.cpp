/*
 * Checks the conversions between dates or times and their texts. Each test is a table of inputs
 * and expected results run through one loop, and the text streamed after a check names the failing
 * row. Dates have one stored form, which is read back strictly, while a time is accepted in many
 * spellings and written in a few fixed forms. The tests share no state, so their order does not
 * matter.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/runtime/datetime.h"

namespace {

// The year is padded to four digits and month and day to two, so the year 999 becomes 0999-07-04.
// An invalid date gives an empty text.
TEST(DateTexts, StoredForm) {
  const struct {
    QDate date;
    const char* stored;
  } cases[] = {
      {QDate(2010, 1, 20), "2010-01-20"},
      {QDate(1999, 12, 31), "1999-12-31"},
      {QDate(2009, 2, 3), "2009-02-03"},
      {QDate(999, 7, 4), "0999-07-04"},
      {QDate(), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(runtime::DateText(c.date), QString::fromUtf8(c.stored)) << c.stored;
}

// Only the exact padded form is read. 2010-02-30 has the right shape but names no day, so it gives
// no value, as do a missing zero or a leading blank. The empty text written for an invalid date
// also reads back as no value, not as an invalid QDate.
TEST(DateTexts, StoredFormReadBack) {
  const struct {
    const char* text;
    std::optional<QDate> expected;
  } cases[] = {
      {"2010-01-20", QDate(2010, 1, 20)},
      {"2000-02-29", QDate(2000, 2, 29)},
      {"2010-02-30", std::nullopt},
      {"2010-1-20", std::nullopt},
      {"20100120", std::nullopt},
      {" 2010-01-20", std::nullopt},
      {"N/A", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(runtime::DateFromText(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// Seconds are cut off, not rounded: 12:30:59 stays 12:30. Hour 0 is written as 12 am and hour 12
// as 12 pm.
TEST(TimeTexts, EveryFormOfATime) {
  const struct {
    QTime time;
    const char* twelve;
    const char* twelveUpper;
    const char* twentyFour;
    const char* withSeconds;
    const char* compact;
  } cases[] = {
      {QTime(14, 35, 7), "02:35 pm", "02:35 PM", "14:35", "14:35:07", "1435"},
      {QTime(0, 5, 0), "12:05 am", "12:05 AM", "00:05", "00:05:00", "0005"},
      {QTime(12, 30, 59), "12:30 pm", "12:30 PM", "12:30", "12:30:59", "1230"},
      {QTime(9, 5, 0), "09:05 am", "09:05 AM", "09:05", "09:05:00", "0905"},
      {QTime(11, 59, 0), "11:59 am", "11:59 AM", "11:59", "11:59:00", "1159"},
      {QTime(23, 0, 1), "11:00 pm", "11:00 PM", "23:00", "23:00:01", "2300"},
      {QTime(), "", "", "", "", ""},
  };
  for (const auto& c : cases) {
    // The label for a failing row; it is empty for the invalid time in the last row.
    const QString at = c.time.toString(QStringLiteral("HH:mm:ss"));
    EXPECT_EQ(runtime::Time12Text(c.time), QString::fromUtf8(c.twelve)) << at.toStdString();
    EXPECT_EQ(runtime::Time12UpperText(c.time), QString::fromUtf8(c.twelveUpper)) << at.toStdString();
    EXPECT_EQ(runtime::Time24Text(c.time), QString::fromUtf8(c.twentyFour)) << at.toStdString();
    EXPECT_EQ(runtime::Time24SecondsText(c.time), QString::fromUtf8(c.withSeconds)) << at.toStdString();
    EXPECT_EQ(runtime::Time24CompactText(c.time), QString::fromUtf8(c.compact)) << at.toStdString();
  }
}

TEST(TimeTexts, BackupNameStampsOnceBlanksColonsAndHyphensAreRemoved) {
  // Takes its text by value and removes each occurrence: 2010-01-20_02:35 PM loses two hyphens, a
  // colon and a blank, while the underscore stays as the divider.
  auto strip = [](QString s) {
    for (const char* c : {" ", ":", "-", "."}) s.remove(QLatin1String(c));
    return s;
  };
  const QDate day(2010, 1, 20);
  EXPECT_EQ(strip(runtime::DateText(day) + QLatin1Char('_') + runtime::Time12UpperText(QTime(14, 35, 7))),
            QStringLiteral("20100120_0235PM"));
  EXPECT_EQ(strip(runtime::DateText(day) + QLatin1Char('_') + runtime::Time24SecondsText(QTime(14, 35, 7))),
            QStringLiteral("20100120_143507"));
}

// An hour alone counts only with a marker: "2 PM" is 14:00, but "14" is no time. With a marker,
// hour 12 turns to 0 for am and stays 12 for pm; 0:30 am is accepted, 13:00 pm is not.
TEST(TimeTexts, ReadingATime) {
  const struct {
    const char* text;
    std::optional<QTime> expected;
  } cases[] = {
      {"14:05", QTime(14, 5)},
      {"2:05 PM", QTime(14, 5)},
      {"2:05 pm", QTime(14, 5)},
      {"2:05pm", QTime(14, 5)},
      {"02:05 Pm", QTime(14, 5)},
      {"2:05 p", QTime(14, 5)},
      {"9:05 am", QTime(9, 5)},
      {"9:05 A", QTime(9, 5)},
      {"12:00 am", QTime(0, 0)},
      {"12:30 PM", QTime(12, 30)},
      {"0:30 am", QTime(0, 30)},
      {"2 PM", QTime(14, 0)},
      {"14:05:33", QTime(14, 5, 33)},
      {"2:05:33 pm", QTime(14, 5, 33)},
      {"  9:5  ", QTime(9, 5)},
      {"00:00", QTime(0, 0)},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"n/a", std::nullopt},
      {"14", std::nullopt},
      {"25:00", std::nullopt},
      {"14:60", std::nullopt},
      {"14:05:60", std::nullopt},
      {"13:00 pm", std::nullopt},
      {"2:05 xm", std::nullopt},
      {"2:05 pmx", std::nullopt},
      {"1/1/2000", std::nullopt},
      {"14.05", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(runtime::TimeFromText(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// A text that reads as no time comes back untouched, blanks included, so free text in a time field
// survives. A text already in the 12-hour form is unchanged, so normalizing twice does no harm.
TEST(TimeTexts, NormalizingKeepsWhatIsNoTime) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"2:05 PM", "02:05 pm"}, {"14:05", "02:05 pm"}, {"14:30", "02:30 pm"}, {"00:15", "12:15 am"},
      {"02:35 pm", "02:35 pm"}, {"n/a", "n/a"},     {"", ""},             {"  ", "  "},
      {"noon", "noon"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(runtime::NormalizeTimeText(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

}  // namespace
