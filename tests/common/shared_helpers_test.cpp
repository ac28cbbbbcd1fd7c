// The shared helpers: typed keys, code-box keys, the stored date form from
// month-first dates under any short-date pattern, and tooltips.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "common/shared_helpers.h"
#include "support/znt_test.h"

namespace {

using testsupport::UiCallKind;

// Runs the shared key, date and tooltip functions over tables of inputs and expected results,
// streaming the input so that a failure names its case. The date tests first set the short-date
// pattern that the code under test reads back, then convert texts. Message boxes are answered
// through Ui(), and the answer is queued before the call that opens the box.
class SharedHelpersTest : public testsupport::ZntTest {};

TEST_F(SharedHelpersTest, NormalizeKeyUpperCasesAndTrimsBlanks) {
  const struct {
    const char* typed;
    const char* key;
  } cases[] = {
      {"  r101 ", "R101"}, {"b01", "B01"}, {"", ""}, {"   ", ""}, {" a b ", "A B"}, {"ZONE-1", "ZONE-1"},
  };
  // Only the ends are trimmed: " a b " becomes "A B" with its inner blank kept, and a text of
  // nothing but blanks becomes the empty key.
  for (const auto& c : cases) EXPECT_EQ(common::NormalizeKey(c.typed), QString(c.key)) << c.typed;
}

TEST_F(SharedHelpersTest, FilterCodeKeyUpperCasesAndKeepsOnlyCodeCharacters) {
  const struct {
    int typed;
    int after;
    // -1 means that the key is accepted, 0 that it is refused.
    std::int16_t result;
  } cases[] = {
      {'q', 'Q', -1}, {'Q', 'Q', -1}, {'z', 'Z', -1}, {'0', '0', -1}, {'9', '9', -1}, {'-', '-', -1},
      {13, 13, -1},   {8, 8, -1},     {' ', ' ', 0},  {'_', '_', 0},  {'.', '.', 0},  {'/', '/', 0},
      {0x00E9, 0x00C9, 0},  // an accented letter is upper-cased but still refused
  };
  for (const auto& c : cases) {
    // FilterCodeKey rewrites its argument in place, so it needs a variable of its own key type,
    // not the table's int.
    std::int16_t key = static_cast<std::int16_t>(c.typed);
    EXPECT_EQ(common::FilterCodeKey(key), c.result) << c.typed;
    // The rewritten key is checked for refused keys too: 0x00E9 comes back as 0x00C9 although the
    // result is 0.
    EXPECT_EQ(key, c.after) << c.typed;
  }
}

TEST_F(SharedHelpersTest, ShortDateFormatComesFromTheOverrideOrTheLocale) {
  common::SetShortDateFormatOverride(QStringLiteral("dd.MM.yyyy"));
  EXPECT_EQ(common::GetShortDateFormat(), QStringLiteral("dd.MM.yyyy"));
  // An empty optional removes the override, and the system locale's short format applies again.
  common::SetShortDateFormatOverride(std::nullopt);
  EXPECT_EQ(common::GetShortDateFormat(), QLocale::system().dateFormat(QLocale::ShortFormat));
}

// Month-first inputs give the same stored date under year-first, month-first
// and day-first patterns: month and day are never swapped.
TEST_F(SharedHelpersTest, ConvertDateToDbFormatCutsMonthFirstTextsUnderEveryPattern) {
  // The list includes an upper-case pattern and an empty one, so the conversion may depend neither
  // on the pattern's letter case nor on there being a pattern at all.
  const char* patterns[] = {"yyyy-MM-dd", "YY/MM/DD", "M/d/yyyy", "dd/MM/yyyy", "d.M.yy", ""};
  const struct {
    const char* date;
    const char* source;
    const char* stored;
  } cases[] = {
      {"12-16-2026", "PC", "2026-12-16"},
      {"03-04-2024", "PC", "2024-03-04"},  // day and month both 12 or less
      {"07/04/09", "PALM", "2009-07-04"},
      {"01-02-10", "PALM", "2010-01-02"},
      {"12-31-1999", "PC", "1999-12-31"},  // year digits 99 from the PC: no question
      {"05-06-2099", "PC", "1999-05-06"},
  };
  // Each pattern meets every case. For example "07/04/09" is cut into month 07, day 04 and year
  // 09, and is stored as 2009-07-04 even under "dd/MM/yyyy".
  for (const char* pattern : patterns) {
    common::SetShortDateFormatOverride(QString::fromLatin1(pattern));
    for (const auto& c : cases) {
      EXPECT_EQ(common::ConvertDateToDbFormat(c.date, c.source), QString(c.stored))
          << c.date << " " << c.source << " under " << pattern;
    }
  }
  // Year digits 99 from "PC" become 1999 without a question, even when typed as 2099; the same
  // digits from "PALM" do ask, as the next test shows.
  EXPECT_TRUE(Ui().MessageBoxes().empty());
}

TEST_F(SharedHelpersTest, HandheldYear99AsksAndYesStores1999) {
  common::SetShortDateFormatOverride(QStringLiteral("dd/MM/yyyy"));
  Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("DATE FORMAT ERROR"));
  EXPECT_EQ(common::ConvertDateToDbFormat(QStringLiteral("11-05-99"), QStringLiteral("PALM")),
            QStringLiteral("1999-11-05"));
  const testsupport::UiCall box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_EQ(box.text,
            QStringLiteral("The is a problem in the Date Format configuration on this system, or audits have been "
                           "stored on the palm with the year 1999.  Would you like to continue anyway, saving the "
                           "year as 1999?"));
  EXPECT_EQ(box.buttons, ui::Buttons::YesNo);
  EXPECT_EQ(box.icon, ui::Icon::Exclamation);
  // No is the default button, so a bare Enter does not accept the year 1999.
  EXPECT_EQ(box.defaultButton, ui::Answer::No);
}

TEST_F(SharedHelpersTest, HandheldYear99AnsweredNoEndsTheProgram) {
  Ui().ExpectMsgBox(ui::Answer::No, QStringLiteral("DATE FORMAT ERROR"));
  // Ending the program surfaces here as a ui::ProgramEnded exception, so no converted date is
  // returned after a No.
  EXPECT_THROW(common::ConvertDateToDbFormat(QStringLiteral("11-05-99"), QStringLiteral("PALM")), ui::ProgramEnded);
}

TEST_F(SharedHelpersTest, ClearToolTipsEmptiesEveryControlsTooltip) {
  QWidget window;
  window.setToolTip(QStringLiteral("window"));
  auto* a = new QLabel(&window);
  // The line edit sits inside a plain widget, two levels below the window, so clearing only the
  // direct children would miss it. The window owns all of them and deletes them when it goes out
  // of scope.
  auto* b = new QLineEdit(new QWidget(&window));
  a->setToolTip(QStringLiteral("a"));
  b->setToolTip(QStringLiteral("b"));
  common::ClearToolTips(&window);
  EXPECT_TRUE(a->toolTip().isEmpty());
  EXPECT_TRUE(b->toolTip().isEmpty());
  EXPECT_EQ(window.toolTip(), QStringLiteral("window"));  // the window itself is not one of its controls
}

}  // namespace
