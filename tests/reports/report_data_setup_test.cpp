/*
 * Tests the window that asks for a report's parameter values, and how those values and the
 * spreadsheet options travel on. Parameters() fills the global grid as a report definition would,
 * Open() shows the window with a function playing the user, and "Update" writes the boxes into
 * column 4 of the grid and answers "UPDATE" in FormMessage. In spreadsheet mode the window also
 * loads excelexport.ini and writes it back on closing, even after a cancel. The last tests follow
 * the stored values into the report menu and the runner. Since the grid, its count, the mode and
 * the message are globals, Parameters() has to come before Open(), and special grid contents
 * between the two.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <limits>

#include "common/lookup_box.h"
#include "program/main_state.h"
#include "program/report_options.h"
#include "reports/report_data_setup.h"
#include "reports/report_runner.h"
#include "reports/report_selection.h"
#include "reports/report_state.h"
#include "reports_fixture.h"
#include "support/layout_check.h"

namespace {

using reports::ReportDataSetup;
using reports_test::ReportsTest;

// Gives the tests a started program, a grid to fill, a window to open and direct access to the
// options file's bytes.
class DataSetupTest : public ReportsTest {
 protected:
  // The base fixture is set up first because Start() relies on it. A failed assertion in SetUp
  // keeps the test body from running.
  void SetUp() override {
    ReportsTest::SetUp();
    ASSERT_FALSE(Start().has_value());
  }
  // Fills parameters 1 to `count` as a report definition does.
  static void Parameters(int count) {
    // Clears all rows, not only the first `count`, so that captions or values of an earlier test
    // do not remain. Rows and columns both count from 1.
    for (int i = 1; i <= reports::MaxParameters; ++i) {
      for (int a = 1; a <= 4; ++a) reports::ReportParameterGrid[i][a].clear();
    }
    for (int i = 1; i <= count; ++i) {
      // Column 1 holds the caption, 2 the table, 3 the field and 4 the value. Column 4 stays empty
      // here, so tests that need an old value write it afterwards.
      reports::ReportParameterGrid[i][1] = QStringLiteral("Caption %1").arg(i);
      reports::ReportParameterGrid[i][2] = QStringLiteral("Audit Main");
      reports::ReportParameterGrid[i][3] = QStringLiteral("Date");
    }
    reports::ReportParameterCount = count;
  }
  // Opens the window as its openers do, with `act` playing the user.
  void Open(bool excel, std::function<void(ReportDataSetup&)> act) {
    // Cancelling leaves the message as it was, so it must be empty beforehand for "UPDATE" to mean
    // that this opening was confirmed.
    program::FormMessage.clear();
    reports::ExcelExportMode = excel;
    // The function is captured by value, because the registered handler may be kept after Open()
    // has returned and a reference to the parameter would then dangle.
    Ui().OnModal(QStringLiteral("ReportDataSetup"), [act](QWidget& w) {
      act(static_cast<ReportDataSetup&>(w));
      return 0;
    });
    reports::ShowReportDataSetup();
    // The mode counts for one opening only: the window must have switched it off again by the time
    // it returns.
    EXPECT_FALSE(reports::ExcelExportMode);
  }
  QString IniPath() const { return ProgramFolder() + QStringLiteral("excelexport.ini"); }
  // A missing file and an empty one both give no bytes, so tests that need to tell them apart ask
  // QFile::exists.
  QByteArray IniBytes() const {
    QFile f(IniPath());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
  }
  // Replaces the whole file, and closes it on return, so the bytes are on disk before the window
  // reads them. A failed assertion leaves only this helper, not the calling test.
  void WriteIni(const QByteArray& bytes) {
    QFile f(IniPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
};

// In both of its sizes the window ends a margin below "Update" and "Cancel"
// (there stood an empty band of about 40 px), and its frames' titles, labels
// and check boxes let the frames show through rather than stand on strips.
TEST_F(DataSetupTest, TheWindowEndsBelowItsButtonsAndItsCaptionsStandOnTheirFrames) {
  for (const bool excel : {false, true}) {
    SCOPED_TRACE(excel ? "spreadsheet mode" : "report mode");
    // Two parameters in report mode and four in spreadsheet mode, so the window is also measured
    // with its options frame and all its parameter frames showing.
    Parameters(excel ? 4 : 2);
    Open(excel, [](ReportDataSetup& w) {
      w.show();
      // Lets pending layout and show events take effect before positions are measured.
      QApplication::processEvents();
      // QRect::bottom() is the last row inside the button, hence the extra 1: if that row is 124
      // and the window is 133 high, 133 - 124 - 1 leaves 8 rows below.
      const int below = w.height() - w.Command1->geometry().bottom() - 1;
      // The margin is given in twips, 15 to a pixel, so 120 of them are 8 pixels.
      EXPECT_EQ(below, 120 / 15) << "an empty band under the buttons";
      EXPECT_EQ(w.SkinButton1->geometry().bottom(), w.Command1->geometry().bottom());
      const QStringList faults = testsupport::LabelBackgroundFaults(w) + testsupport::GroupBoxBackgroundFaults(w) +
                                 testsupport::BackgroundFaults(w) + testsupport::LayoutFaults(w);
      EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
      w.SkinButton1_Click();
    });
  }
}

// In the export's window with four parameters a screen reader tells every
// control from the others by its name and description: each "..." by the
// value it chooses, each column's heading box apart from its check box.
TEST_F(DataSetupTest, EveryControlOfTheExportWindowIsToldApart) {
  Parameters(4);
  QStringList told;
  Open(true, [&](ReportDataSetup& w) {
    w.show();
    for (QWidget* control : w.findChildren<QWidget*>()) {
      // isVisible() is true only in a shown window, which is why show() comes first. Hidden
      // controls and those that cannot take the focus are left out.
      if (!control->isVisible() || control->focusPolicy() == Qt::NoFocus) continue;
      // Check boxes are abstract buttons too, so this keeps all buttons, check boxes and line
      // edits.
      if (qobject_cast<QAbstractButton*>(control) == nullptr && qobject_cast<QLineEdit*>(control) == nullptr) continue;
      QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
      // Name and description are joined, so two controls may share one of them, as the "..."
      // buttons do, as long as the other differs.
      told << face->text(QAccessible::Name) + QStringLiteral(" | ") + face->text(QAccessible::Description);
    }
    w.hide();
  });
  // At least 14 entries: a box and a "..." for each of four parameters, and a check box and a
  // heading box for each of three columns. Without this, an empty list would pass as having no
  // repeats.
  ASSERT_GE(told.size(), 4 * 2 + 3 * 2);
  QStringList repeated;
  for (const QString& t : told)
    if (told.count(t) > 1 && !repeated.contains(t)) repeated << t;
  EXPECT_TRUE(repeated.isEmpty()) << repeated.join('\n').toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("... | choose the value of Caption 2"))) << told.join('\n').toStdString();
}

// The count is what the definition declares and shown is how many frames appear: the window has
// four, so six parameters still show four.
struct FrameCase {
  const char* name;
  int count;
  int shown;
};

class FrameTest : public DataSetupTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameTest, ShowsOneFramePerParameterAndUpdateStoresEveryBox) {
  const FrameCase& c = GetParam();
  Parameters(c.count);
  // A marker in column 4 of all rows shows afterwards which rows "Update" has written.
  for (int i = 1; i <= reports::MaxParameters; ++i) reports::ReportParameterGrid[i][4] = QStringLiteral("old");
  Open(false, [&](ReportDataSetup& w) {
    for (int k = 0; k < 4; ++k) {
      // isVisibleTo() tells whether the frame would show once its window does, so the test need
      // not show the window.
      EXPECT_EQ(w.PAD_Frame4[k]->isVisibleTo(&w), k < c.shown) << k;
      // The boxes open empty although the grid holds "old": earlier values are not offered again.
      EXPECT_TRUE(w.PAD_Text1[k]->text().isEmpty());
      if (k < c.shown) {
        EXPECT_EQ(w.PAD_Frame4[k]->title(), QStringLiteral("Caption %1").arg(k + 1));
      }
    }
    EXPECT_FALSE(w.SetupFrame->isVisibleTo(&w));
    EXPECT_EQ(w.height(), ReportDataSetup::NormalHeightTwips / 15);
    // The blanks at both ends check that values are stored untrimmed. With two parameters, rows 1
    // and 2 get the typed text, rows 3 and 4 are emptied, and rows from 5 on keep "old".
    for (int k = 0; k < c.shown; ++k) w.PAD_Text1[k]->setText(QStringLiteral(" value %1 ").arg(k + 1));
    w.Command1_Click();
  });
  EXPECT_EQ(program::FormMessage, QStringLiteral("UPDATE"));
  for (int i = 1; i <= 4; ++i) {
    // Boxes of parameters that do not exist are empty, and so are their values.
    const QString expected = i <= c.shown ? QStringLiteral(" value %1 ").arg(i) : QString();
    EXPECT_EQ(reports::ReportParameterGrid[i][4], expected) << i;
  }
  // Beyond the four boxes, values are left as the definition's reader left them.
  for (int i = 5; i <= reports::MaxParameters; ++i) EXPECT_EQ(reports::ReportParameterGrid[i][4], QStringLiteral("old"));
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameTest,
                         ::testing::Values(FrameCase{"None", 0, 0}, FrameCase{"One", 1, 1}, FrameCase{"Two", 2, 2},
                                           FrameCase{"Four", 4, 4}, FrameCase{"SixShowFour", 6, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FourthCase {
  const char* name;
  const char* text;
  int value;
};

class FourthValueTest : public DataSetupTest, public ::testing::WithParamInterface<FourthCase> {};

// The fourth box feeds two places: its number goes to ReportParameter4Value, while the grid keeps
// the text exactly as typed.
TEST_P(FourthValueTest, IsTheLeadingNumberRoundedDown) {
  const FourthCase& c = GetParam();
  Parameters(4);
  Open(false, [&](ReportDataSetup& w) {
    // The boxes count from 0 and the grid rows from 1, so index 3 is parameter 4.
    w.PAD_Text1[3]->setText(QString::fromUtf8(c.text));
    w.Command1_Click();
  });
  EXPECT_EQ(reports::ReportParameter4Value, c.value);
  EXPECT_EQ(reports::ReportParameterGrid[4][4], QString::fromUtf8(c.text));
}

// Rounding goes downwards, not towards zero: 2.7 gives 2 and -2.5 gives -3. Text after the number
// is ignored, and text without one gives 0. Values outside 16 bits stop at the limits, 32767 for
// 99999 and -32768 for -70000, instead of wrapping round.
INSTANTIATE_TEST_SUITE_P(
    Values, FourthValueTest,
    ::testing::Values(FourthCase{"Five", "5", 5}, FourthCase{"Fraction", "2.7", 2}, FourthCase{"Letters", "abc", 0},
                      FourthCase{"Empty", "", 0}, FourthCase{"NumberThenLetters", " 7 days", 7},
                      FourthCase{"NegativeFraction", "-2.5", -3},
                      FourthCase{"AboveRange", "99999", std::numeric_limits<std::int16_t>::max()},
                      FourthCase{"BelowRange", "-70000", std::numeric_limits<std::int16_t>::min()},
                      FourthCase{"Huge", "1e300", std::numeric_limits<std::int16_t>::max()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataSetupTest, CancelKeepsTheStoredValuesAndOpeningResetsTheFourthValue) {
  Parameters(4);
  for (int i = 1; i <= 4; ++i) reports::ReportParameterGrid[i][4] = QStringLiteral("before %1").arg(i);
  // A value other than 0 is needed here to show that opening the window, not "Update", sets it
  // back.
  reports::ReportParameter4Value = 9;
  Open(false, [](ReportDataSetup& w) {
    EXPECT_EQ(reports::ReportParameter4Value, 0);
    for (int k = 0; k < 4; ++k) w.PAD_Text1[k]->setText(QStringLiteral("typed"));
    w.SkinButton1_Click();
  });
  EXPECT_TRUE(program::FormMessage.isEmpty());
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(reports::ReportParameterGrid[i][4], QStringLiteral("before %1").arg(i));
  // Outside spreadsheet mode no options file is written.
  EXPECT_FALSE(QFile::exists(IniPath()));
}

// Closing from the title bar acts as a cancel: the typed date does not reach the grid and the
// message stays empty. The options file is still written, as it is after the cancel button in
// spreadsheet mode.
TEST_F(DataSetupTest, ClosingFromTheTitleBarLeavesTheOpenersEmptyAnswer) {
  Parameters(1);
  Open(true, [](ReportDataSetup& w) {
    w.PAD_Text1[0]->setText(QStringLiteral("2024-01-01"));
    w.close();
  });
  EXPECT_TRUE(program::FormMessage.isEmpty());
  EXPECT_TRUE(reports::ReportParameterGrid[1][4].isEmpty());
  EXPECT_TRUE(QFile::exists(IniPath()));
}

// ---- Lookup.

TEST_F(DataSetupTest, LookupAsksForTheFieldsDistinctValuesAndTakesTheAnswer) {
  Parameters(2);
  // The second parameter gets a table and field of its own, so the test can tell that each button
  // uses its own row.
  reports::ReportParameterGrid[2][2] = QStringLiteral("Audits- Score");
  reports::ReportParameterGrid[2][3] = QStringLiteral("Score");
  // Copies of the request and the message are taken inside the lookup, because the window clears
  // the message again before Command4_Click returns.
  std::array<QString, 11> seen;
  QString seenMessage;
  QString answer = QStringLiteral("2024-03-04");
  // This one handler answers all three lookups below. It reads `answer` by reference, so clearing
  // that variable later turns the last lookup into a cancelled one.
  Ui().OnModal(QStringLiteral("New_SelectionBox_Database"), [&](QWidget&) {
    seen = common::LookupRequest;
    seenMessage = program::FormMessage;
    // Slot 2 works both ways: it brings in the text of the box and takes back the chosen value.
    common::LookupRequest[2] = answer;
    return 0;
  });
  Open(false, [&](ReportDataSetup& w) {
    w.PAD_Text1[0]->setText(QStringLiteral(" 2024 "));
    w.Command4_Click(0);
    EXPECT_EQ(seenMessage, QStringLiteral("SQL_Defined"));
    // Table and field are set in square brackets, which names with blanks such as "Audit Main"
    // need. The grouping lists each value once.
    EXPECT_EQ(seen[1], QStringLiteral("SELECT DISTINCTROW [Date] FROM [Audit Main] GROUP BY [Date]"));
    EXPECT_EQ(seen[2], QStringLiteral(" 2024 "));
    EXPECT_EQ(seen[5], QStringLiteral("Date:"));
    EXPECT_EQ(seen[8], QStringLiteral("Audit Main"));
    EXPECT_EQ(seen[9], QStringLiteral("Date"));
    EXPECT_TRUE(seen[10].isEmpty());
    // The lookup's own message must be gone afterwards, since FormMessage also carries this
    // window's answer to its opener.
    EXPECT_TRUE(program::FormMessage.isEmpty());
    EXPECT_EQ(w.PAD_Text1[0]->text(), QStringLiteral("2024-03-04"));

    // Button 1 belongs to grid row 2.
    w.Command4_Click(1);
    EXPECT_EQ(seen[1], QStringLiteral("SELECT DISTINCTROW [Score] FROM [Audits- Score] GROUP BY [Score]"));
    EXPECT_EQ(seen[5], QStringLiteral("Score:"));
    EXPECT_EQ(w.PAD_Text1[1]->text(), QStringLiteral("2024-03-04"));

    // A cancelled lookup leaves the box as it was.
    answer.clear();
    w.PAD_Text1[1]->setText(QStringLiteral("80"));
    w.Command4_Click(1);
    EXPECT_EQ(w.PAD_Text1[1]->text(), QStringLiteral("80"));
    w.SkinButton1_Click();
  });
}

TEST_F(DataSetupTest, LookupOnANameTheDatabaseLacksQueriesNothing) {
  Parameters(1);
  // The name contains a closing bracket, which would end the bracketed table name early in the
  // query. As no table has this name, no query text may be built from it.
  reports::ReportParameterGrid[1][2] = QStringLiteral("Audit Main] ; DROP TABLE [Room Info");
  // Starts empty, so the check at the end also holds when no lookup window opens at all.
  std::array<QString, 11> seen;
  Ui().OnModal(QStringLiteral("New_SelectionBox_Database"), [&](QWidget&) {
    seen = common::LookupRequest;
    return 0;
  });
  Open(false, [](ReportDataSetup& w) {
    w.Command4_Click(0);
    w.SkinButton1_Click();
  });
  EXPECT_TRUE(seen[1].isEmpty());
}

// ---- Spreadsheet mode and excelexport.ini.

TEST_F(DataSetupTest, SpreadsheetModeWithoutAFileShowsTheDefaultsAndCancelStillSavesThem) {
  Parameters(4);
  // The defaults can only be seen without a file, so its absence is a precondition.
  ASSERT_FALSE(QFile::exists(IniPath()));
  Open(true, [](ReportDataSetup& w) {
    EXPECT_TRUE(w.SetupFrame->isVisibleTo(&w));
    EXPECT_EQ(w.SetupFrame->title(), QStringLiteral("Excel Options"));
    EXPECT_EQ(w.height(), ReportDataSetup::ExcelHeightTwips / 15);
    for (int k = 0; k < 3; ++k) {
      EXPECT_FALSE(w.Check3[k]->isChecked());
      EXPECT_FALSE(w.CustomText[k]->isEnabled());
      EXPECT_TRUE(w.CustomText[k]->text().isEmpty());
    }
    EXPECT_FALSE(w.Check1->isChecked());
    // The room score is the one option that is on by default.
    EXPECT_TRUE(w.Check2->isChecked());
    // The buttons stand below the options, inside the window.
    EXPECT_GE(w.Command1->y(), w.SetupFrame->geometry().bottom());
    EXPECT_LE(w.Command1->geometry().bottom(), w.height());
    w.SkinButton1_Click();
  });
  EXPECT_TRUE(program::FormMessage.isEmpty());
  // Eight lines: three headings, three column switches, passing prompts and room score. Switches
  // are written with a leading blank, and each line ends in carriage return and line feed.
  EXPECT_EQ(IniBytes(), QByteArray("\r\n\r\n\r\n 0\r\n 0\r\n 0\r\n 0\r\n 1\r\n"));
}

TEST_F(DataSetupTest, OptionsComeBackWholeTheNextTime) {
  Parameters(4);
  // A comma, quotes and blanks at both ends, which would be lost or split if the line were read as
  // separated values rather than whole.
  const QString heading = QStringLiteral(" Who, \"and\" when ");
  Open(true, [&](ReportDataSetup& w) {
    w.Check3[0]->setChecked(true);
    // setChecked() sends no clicked signal, so the handler that enables the heading box is called
    // by hand.
    w.Check3_Click(0);
    EXPECT_TRUE(w.CustomText[0]->isEnabled());
    w.CustomText[0]->setText(heading);
    // This column is never switched on. Its text must be saved all the same, so that switching a
    // column off loses no heading.
    w.CustomText[1]->setText(QStringLiteral("kept while off"));
    w.Check3[2]->setChecked(true);
    w.Check3_Click(2);
    w.CustomText[2]->setText(QStringLiteral("=Done"));
    w.Check3[2]->setChecked(false);
    w.Check3_Click(2);
    EXPECT_FALSE(w.CustomText[2]->isEnabled());
    EXPECT_EQ(w.CustomText[2]->text(), QStringLiteral("=Done"));
    w.Check1->setChecked(true);
    w.Check2->setChecked(false);
    w.Command1_Click();
  });
  EXPECT_EQ(program::FormMessage, QStringLiteral("UPDATE"));
  // Column 3 was switched on and off again, so its switch is 0 while its heading "=Done" remains.
  EXPECT_EQ(IniBytes(),
            QByteArray(" Who, \"and\" when \r\nkept while off\r\n=Done\r\n 1\r\n 0\r\n 0\r\n 1\r\n 0\r\n"));

  // The file is read directly first and through a new window after that, which tells a reading
  // error from one in filling the controls.
  const reports::ExcelExportOptions read = reports::ReadExcelExportOptions();
  EXPECT_EQ(read.ColumnHeading[0], heading);
  EXPECT_EQ(read.ColumnEnabled[0], 1);
  EXPECT_EQ(read.ShowRoomScore, 0);

  Open(true, [&](ReportDataSetup& w) {
    EXPECT_EQ(w.CustomText[0]->text(), heading);
    EXPECT_TRUE(w.Check3[0]->isChecked());
    EXPECT_TRUE(w.CustomText[0]->isEnabled());
    EXPECT_EQ(w.CustomText[1]->text(), QStringLiteral("kept while off"));
    EXPECT_FALSE(w.CustomText[1]->isEnabled());
    EXPECT_TRUE(w.Check1->isChecked());
    EXPECT_FALSE(w.Check2->isChecked());
    w.SkinButton1_Click();
  });
}

// The switches are the numbers as read, before the window turns them into checked or unchecked.
// The rewritten bytes show what is left after one opening and cancel.
struct IniCase {
  const char* name;
  QByteArray bytes;
  std::array<const char*, 3> headings;
  std::array<int, 5> switches;  // three columns, passing prompts, room score
  QByteArray rewritten;         // after the window closes
};

class IniTest : public DataSetupTest, public ::testing::WithParamInterface<IniCase> {};

// Checks three stages in order: the options as read, the controls filled from them, and the file
// written on closing. The file has to be in place before the first of these.
TEST_P(IniTest, ReadsEachLineWholeAndWritesEightLines) {
  const IniCase& c = GetParam();
  WriteIni(c.bytes);
  const reports::ExcelExportOptions o = reports::ReadExcelExportOptions();
  for (int k = 0; k < 3; ++k) EXPECT_EQ(o.ColumnHeading[k], QString::fromUtf8(c.headings[k])) << k;
  EXPECT_EQ(o.ColumnEnabled[0], c.switches[0]);
  EXPECT_EQ(o.ColumnEnabled[1], c.switches[1]);
  EXPECT_EQ(o.ColumnEnabled[2], c.switches[2]);
  EXPECT_EQ(o.ShowPassingPrompts, c.switches[3]);
  EXPECT_EQ(o.ShowRoomScore, c.switches[4]);

  Parameters(4);
  Open(true, [&](ReportDataSetup& w) {
    for (int k = 0; k < 3; ++k) {
      // Any number other than 0 counts as on, so 2 and -1 both check the box.
      EXPECT_EQ(w.Check3[k]->isChecked(), c.switches[k] != 0);
      EXPECT_EQ(w.CustomText[k]->isEnabled(), c.switches[k] != 0);
    }
    EXPECT_EQ(w.Check1->isChecked(), c.switches[3] != 0);
    EXPECT_EQ(w.Check2->isChecked(), c.switches[4] != 0);
    w.SkinButton1_Click();
  });
  EXPECT_EQ(IniBytes(), c.rewritten);
}

// Opening and cancelling brings a file into its standard form: bare line feeds become full line
// ends, and 2 or -1 comes back as 1. Missing lines take their defaults, so a file with only "Who"
// and "When" gets an empty third heading, four switches at 0 and the room score at 1. A switch
// line with letters, such as "yes", reads as 0.
INSTANTIATE_TEST_SUITE_P(
    Files, IniTest,
    ::testing::Values(
        IniCase{"CommasAndQuotesStay",
                "a, b\r\n\"quoted\", rest\r\n  c  \r\n 1 \r\n 0\r\n 1\r\n 0\r\n 1\r\n",
                {"a, b", "\"quoted\", rest", "  c  "},
                {1, 0, 1, 0, 1},
                "a, b\r\n\"quoted\", rest\r\n  c  \r\n 1\r\n 0\r\n 1\r\n 0\r\n 1\r\n"},
        IniCase{"LineFeedsOnly", "x\ny\nz\n0\n1\n0\n1\n0\n", {"x", "y", "z"}, {0, 1, 0, 1, 0},
                "x\r\ny\r\nz\r\n 0\r\n 1\r\n 0\r\n 1\r\n 0\r\n"},
        IniCase{"GreyedBoxCountsAsOn", "\r\n\r\n\r\n 2\r\n-1\r\n 0\r\n 2\r\n 0\r\n", {"", "", ""}, {2, -1, 0, 2, 0},
                "\r\n\r\n\r\n 1\r\n 1\r\n 0\r\n 1\r\n 0\r\n"},
        IniCase{"ShortFileTakesTheDefaults", "Who\r\nWhen\r\n", {"Who", "When", ""}, {0, 0, 0, 0, 1},
                "Who\r\nWhen\r\n\r\n 0\r\n 0\r\n 0\r\n 0\r\n 1\r\n"},
        IniCase{"ShortAmongTheSwitches", "a\r\nb\r\nc\r\n 1\r\n 1\r\n", {"a", "b", "c"}, {1, 1, 0, 0, 1},
                "a\r\nb\r\nc\r\n 1\r\n 1\r\n 0\r\n 0\r\n 1\r\n"},
        IniCase{"LettersAreOff", "a\r\nb\r\nc\r\nyes\r\n 1\r\n 0\r\nx\r\n 1\r\n", {"a", "b", "c"}, {0, 1, 0, 0, 1},
                "a\r\nb\r\nc\r\n 0\r\n 1\r\n 0\r\n 0\r\n 1\r\n"},
        IniCase{"EmptyFile", "", {"", "", ""}, {0, 0, 0, 0, 1}, "\r\n\r\n\r\n 0\r\n 0\r\n 0\r\n 0\r\n 1\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The report menu and the runner read what "Update" stored.

TEST_F(DataSetupTest, UpdateLetsTheReportGoOnWithItsValues) {
  // After three opening lines come groups of five: caption, type, table, field and an empty line.
  // Captions with "!" are asked for in the parameter window, which shows them without the mark;
  // the other two are fields of the setup window.
  WriteFile("KXReport_022.cfg", {"Audit Listings", "Detail", "Low Scoring Audits",
                                  "Date of Audit", "Date", "Audit Main", "Date", "",
                                  "Room Number", "Text", "Room Info", "Room Number", "",
                                  "!Starting room", "Text", "Room Info", "Room Number", "",
                                  "!Ending room", "Text", "Room Info", "Room Number", "",
                                  "!Highest audit score", "Number", "Audit Main", "Score", "",
                                  "!Highest prompt score", "Number", "Audits- Score", "Score", ""});
  program::CurrentReportOptions.retainSearchFormula = false;
  program::CurrentReportOptions.defaultToDateField = false;
  // Taken while "ReportSetup" is open, to show that the value typed in the earlier window has
  // already arrived there.
  QString startSeen;
  Ui().OnModal(QStringLiteral("ReportSetup"), [&](QWidget&) {
    startSeen = reports::ReportFieldTable[2][reports::ColStart];
    return 0;
  });
  // Set on purpose, so that the menu has to switch the mode off before it opens the window.
  reports::ExcelExportMode = true;
  Ui().OnModal(QStringLiteral("ReportDataSetup"), [](QWidget& w) {
    auto& window = static_cast<ReportDataSetup&>(w);
    // The report menu never opens it in spreadsheet mode.
    EXPECT_FALSE(window.SetupFrame->isVisibleTo(&window));
    EXPECT_EQ(window.PAD_Frame4[3]->title(), QStringLiteral("Highest prompt score"));
    window.PAD_Text1[0]->setText(QStringLiteral("101"));
    window.PAD_Text1[1]->setText(QStringLiteral("102"));
    window.PAD_Text1[2]->setText(QStringLiteral("80"));
    window.PAD_Text1[3]->setText(QStringLiteral("7.9"));
    window.Command1_Click();
    return 0;
  });
  reports::ReportHeading = QStringLiteral("Audit Detail Listing by ");
  // Opens both windows in turn. The setup window must be reached exactly once, as "Update" lets
  // the report go on.
  reports::PrepareReportData(22);
  EXPECT_EQ(Ui().ModalCount(QStringLiteral("ReportSetup")), 1);
  // The starting room 101 has become the start of field 2, Room Number. The fourth value, typed as
  // 7.9, is rounded down to 7.
  EXPECT_EQ(startSeen, QStringLiteral("101"));
  EXPECT_EQ(reports::ReportParameter4Value, 7);
  EXPECT_FALSE(QFile::exists(IniPath()));
}

TEST_F(DataSetupTest, TheFourthValueGivesReport21ItsActionType) {
  // Both definition files are written, so the run finds one whichever of the two names it takes.
  WriteFile("KXReport_021.rpt", {"FROM [Room Info]"});
  WriteFile("KXReport_021_q.rpt", {"FROM [Room Info]"});
  program::QuillEdition = program::ToFlag(true);
  Parameters(4);
  Open(false, [](ReportDataSetup& w) {
    w.PAD_Text1[3]->setText(QStringLiteral("5.6"));
    w.Command1_Click();
  });
  // The runner is called directly, without the menu and its setup window, so the test sets the
  // destination itself.
  reports::ReportDestination = QStringLiteral("1");
  reports::RunReport(21);
  // The typed 5.6 becomes 5, and the runner turns that number into the action type's text inside a
  // report formula.
  EXPECT_EQ(Form().CrystalReport1.Formula(0), QStringLiteral("ShowActionType= 'Attention Required'"));
}

}  // namespace
