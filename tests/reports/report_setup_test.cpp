/*
 * Drives the report setup window through its widgets and checks the shared state it leaves behind,
 * such as the field table, the destination, the title and the lookup request. The base fixture
 * fills three field rows and then opens a window; a test works that window or builds a second one
 * after changing a global. Table rows count from 1 while list entries count from 0, so list entry
 * 0 edits table row 1. Message boxes and modal windows are answered by handlers registered through
 * Ui() before the click that opens them. Parameterised fixtures repeat the lookup and key tests
 * over several names and keys, and a printing seam takes the place of the printer dialog.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QKeyEvent>
#include <QTreeWidget>

#include <algorithm>
#include <tuple>
#include <stdexcept>
#include <utility>

#include "common/lookup_box.h"
#include "database/building_db.h"
#include "kit/focus_mark.h"
#include "platform/dao/dao.h"
#include "program/main_state.h"
#include "reports/formulate.h"
#include "reports/report_selection.h"
#include "reports/report_setup.h"
#include "reports_fixture.h"

namespace {

using reports_test::ReportsTest;

// Types `text` into `w` key by key.
void Type(QWidget* w, const QString& text) {
  // Each character goes as a press and a release with key code 0, so a handler sees it through the
  // event's text and not through a key constant. sendEvent delivers synchronously and takes no
  // ownership, which is why the events can live on the stack.
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &release);
  }
}

// Gives a test a shown window over three known field rows. Row 1 looks its names up in its own
// table, row 2 in another table, and row 3 has no lookup, so the three kinds of lookup are at
// hand.
class SetupWindowTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    // A value from Start() counts as failure. The fatal assertion leaves SetUp at once, and the
    // test body is then skipped, so no test runs with a null window_.
    ASSERT_FALSE(Start().has_value());
    // The heading and the rows have to be in place before the window is built, since it takes its
    // label and its list from these globals when it opens.
    reports::ReportHeading = QStringLiteral("Audit Rollup by Room");
    AddRow(1, "Room Number", "Audit Main", "Room Number", "Room Info", "Room Name");
    AddRow(2, "Auditor ID", "Audit Main", "AuditorID", "Auditors", "Name");
    AddRow(3, "Floor", "Room Info", "Sort Field 1", "", "");
    window_ = std::make_unique<reports::ReportSetup>();
    window_->show();
  }
  void TearDown() override {
    // The window is destroyed before the base fixture takes down the state that the window works
    // on.
    window_.reset();
    ReportsTest::TearDown();
  }
  // Fills row `r` and leaves its start and end empty. The row number also becomes the field count,
  // so rows must be added in ascending order for the count to cover them; calling it again with r
  // = 1 sets the count back to 1.
  void AddRow(int r, const QString& caption, const QString& t, const QString& f, const QString& lt, const QString& lf) {
    auto& row = reports::ReportFieldTable[r];
    // The order follows the table's columns: caption, table, field, lookup table, lookup field,
    // start, end, type. The whole row is replaced, so a range from earlier use does not survive.
    row = {caption, t, f, lt, lf, QString(), QString(), QStringLiteral("Text")};
    reports::ReportFieldCount = r;
  }
  std::unique_ptr<reports::ReportSetup> window_;
};

TEST_F(SetupWindowTest, OpensWithTheHeadingTheFieldsAndTheDefaultPrinter) {
  EXPECT_EQ(window_->Labelrt->text(), QStringLiteral("Audit Rollup by Room"));
  ASSERT_EQ(window_->Combo1->count(), 3);
  EXPECT_EQ(window_->Combo1->itemText(1), QStringLiteral("Auditor ID"));
  // CurrentRow() is the table row, counted from 1, so it is 1 while the list stands on entry 0.
  EXPECT_EQ(window_->CurrentRow(), 1);
  EXPECT_TRUE(window_->Option1[0]->isChecked());
  EXPECT_EQ(window_->Option1[1]->text(), QStringLiteral("Office Printer"));
  EXPECT_TRUE(window_->MainText1->isEnabled());
  // isVisibleTo asks whether the frame itself is hidden within the window, whatever the state of
  // the window on the screen.
  EXPECT_FALSE(window_->Frame2->isVisibleTo(window_.get()));
  EXPECT_TRUE(reports::ReportDestination.isEmpty());
}

TEST_F(SetupWindowTest, RangeEntryUpperCasesAndStoresTrimmedValues) {
  window_->MainText1->setFocus();
  Type(window_->MainText1, QStringLiteral("b0"));
  EXPECT_EQ(window_->MainText1->text(), QStringLiteral("B0"));
  // The handler is called directly, so storing the value does not depend on the platform
  // delivering a real focus change.
  window_->MainText1_LostFocus();
  EXPECT_EQ(reports::ReportFieldTable[1][reports::ColStart], QStringLiteral("B0"));
  // Changing the list entry loads the range of that row: row 2 has no start, so the box empties,
  // and going back to entry 0 brings "B0" back from row 1. This shows that the value lives in the
  // table and not in the box.
  window_->Combo1->setCurrentIndex(1);
  EXPECT_TRUE(window_->MainText1->text().isEmpty());
  window_->Combo1->setCurrentIndex(0);
  EXPECT_EQ(window_->MainText1->text(), QStringLiteral("B0"));
}

TEST_F(SetupWindowTest, SameAsStart) {
  // Three blanks count as no start. The button then reports with a message box and leaves the end
  // column empty. The answer must be registered before the click, because click() returns only
  // after the box has been handled.
  window_->MainText1->setText(QStringLiteral("   "));
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("NO RANGE SELECTED"));
  window_->Command5->click();
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text, QStringLiteral("Please select a Start Range."));
  EXPECT_TRUE(reports::ReportFieldTable[1][reports::ColEnd].isEmpty());

  window_->MainText1->setText(QStringLiteral("101 "));
  window_->Command5->click();
  // The end box gets an exact copy of the start box, trailing blank included, while the table gets
  // the trimmed value: "101 " is shown and "101" is stored.
  EXPECT_EQ(window_->MainText2->text(), QStringLiteral("101 "));
  EXPECT_EQ(reports::ReportFieldTable[1][reports::ColEnd], QStringLiteral("101"));
}

TEST_F(SetupWindowTest, TitleBoxRefusesApostrophesAndSixtyOneCharacters) {
  window_->Text1->setFocus();
  // The apostrophe is dropped as it is typed and the letters after it still arrive, so five
  // keystrokes leave four characters.
  Type(window_->Text1, QStringLiteral("Bob's"));
  EXPECT_EQ(window_->Text1->text(), QStringLiteral("Bobs"));
  // The limit also holds for text set by code: 70 characters go in and the first read gives 60.
  window_->Text1->setText(QString(70, QLatin1Char('x')));
  EXPECT_EQ(window_->Text1->text().size(), 60);
}

// One set of table and field names with the expected outcome. `name` becomes part of the test's
// name, so it must be unique and made of letters, digits or underscores.
struct LookupCase {
  const char* name;
  int row;
  const char* table;
  const char* field;
  const char* lookupTable;
  const char* lookupField;
  bool query;  // whether the names reach the query
};

// WithParamInterface is added to the existing fixture because SetupWindowTest already derives from
// testing::Test; TestWithParam would bring in a second Test base.
class LookupTest : public SetupWindowTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(LookupTest, AsksForTheDistinctValuesOnlyOfNamesTheDatabaseHas) {
  const LookupCase& c = GetParam();
  // Row 1 is overwritten after the window was opened, so ViewFieldSetup must read the table
  // afresh. The list keeps its old captions, which does not matter here.
  AddRow(1, "Field", c.table, c.field, c.lookupTable, c.lookupField);
  window_->ViewFieldSetup(1);
  // The table name and the caption with its colon are put in the request even when no query can be
  // built; the query text alone tells whether the names were accepted.
  EXPECT_EQ(common::LookupRequest[8], QString::fromUtf8(c.table));
  EXPECT_EQ(common::LookupRequest[5], QStringLiteral("Field:"));
  if (c.query) {
    EXPECT_TRUE(common::LookupRequest[1].startsWith(QStringLiteral("SELECT DISTINCT ")));
    EXPECT_TRUE(common::LookupRequest[1].contains(QStringLiteral("[") + c.field + "]"));
    // The text is also run against the test database, so a query that looks right but has bad
    // syntax or a bad join fails here.
    EXPECT_NO_THROW(database::BuildingDb->OpenQuery(common::LookupRequest[1]));
  } else {
    EXPECT_TRUE(common::LookupRequest[1].isEmpty());
  }
}

// The first three rows cover a plain field, a lookup in the same table and a join. The other four
// each have one name or pairing that does not fit: "Auditors" with "Name" passes for AuditorID but
// not for Date, so the linking field is checked as well as the lookup table and its column.
INSTANTIATE_TEST_SUITE_P(
    Lookups, LookupTest,
    ::testing::Values(LookupCase{"OneColumn", 1, "Room Info", "Sort Field 1", "", "", true},
                      LookupCase{"SameTable", 1, "Room Info", "Room Number", "Room Info", "Room Name", true},
                      LookupCase{"Joined", 1, "Audit Main", "AuditorID", "Auditors", "Name", true},
                      LookupCase{"UnknownTable", 1, "Audit Main]; DROP TABLE [Room Info", "Date", "", "", false},
                      LookupCase{"UnknownField", 1, "Audit Main", "Nothing", "", "", false},
                      LookupCase{"JoinFieldMissingInLookupTable", 1, "Audit Main", "Date", "Auditors", "Name", false},
                      LookupCase{"UnknownLookupField", 1, "Audit Main", "AuditorID", "Auditors", "Secret", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SetupWindowTest, RunReportCancelAndMenuCancel) {
  window_->Text1->setText(QStringLiteral("  My title "));
  window_->Option1[1]->setChecked(true);
  window_->Command1->click();
  // The destination is the index of the chosen option as text: Option1[1] gives "1". An empty
  // destination means that no report was asked for, which is what the cancel paths below must
  // leave.
  EXPECT_EQ(reports::ReportDestination, QStringLiteral("1"));
  EXPECT_EQ(reports::ReportTitle, QStringLiteral("My title"));
  EXPECT_FALSE(window_->isVisible());

  // The first pass starts with "1" left by the run above, so it shows that opening a window clears
  // the old destination. The passes then leave by the button and by the menu entry, and both must
  // close the window without setting a destination.
  for (int how = 0; how < 2; ++how) {
    auto again = std::make_unique<reports::ReportSetup>();
    again->show();
    EXPECT_TRUE(reports::ReportDestination.isEmpty());
    if (how == 0) {
      again->SkinButton2->click();
    } else {
      again->Exit->trigger();
    }
    EXPECT_FALSE(again->isVisible());
    EXPECT_TRUE(reports::ReportDestination.isEmpty());
  }
}

TEST_F(SetupWindowTest, ExtendedSelectionClearsTheRangesAndDisablesTheirBoxes) {
  reports::ReportFieldTable[1][reports::ColStart] = QStringLiteral("101");
  // The flag is read when a window opens, so it is set before a second window is built; the
  // fixture's window was opened without it.
  reports::UseExtendedSelection = true;
  reports::ReportSetup window;
  window.show();
  EXPECT_FALSE(window.MainText1->isEnabled());
  EXPECT_FALSE(window.CSCmd2->isEnabled());
  EXPECT_TRUE(window.Frame2->isVisibleTo(&window));
  // The start "101" set above is gone from the table itself, not just hidden, so a report cannot
  // combine the old range with the extended selection.
  EXPECT_TRUE(reports::ReportFieldTable[1][reports::ColStart].isEmpty());
  EXPECT_EQ(window.Combo1->count(), 3);  // the list still shows the fields
  // This button gives the extended selection up: the flag goes off and the range boxes can be used
  // again in the same window.
  window.SkinButton1->click();
  EXPECT_FALSE(reports::UseExtendedSelection);
  EXPECT_TRUE(window.MainText1->isEnabled());
}

// "Narrow report by" ignores typed characters, but Tab and Shift+Tab move the
// focus on from it as from every other control.
struct NarrowKeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  const char* text;
  bool movesOn;
};

class NarrowByKeyTest : public SetupWindowTest, public ::testing::WithParamInterface<NarrowKeyCase> {};

TEST_P(NarrowByKeyTest, TypedCharactersAreIgnoredAndTabMovesOn) {
  const NarrowKeyCase& c = GetParam();
  // Starting from entry 1 makes an unwanted search visible: in an ordinary combo box the letter
  // "f" would jump to "Floor" at entry 2.
  window_->Combo1->setCurrentIndex(1);
  window_->Combo1->setFocus();
  // The window's focusWidget() names the child that last took the focus even if the window is not
  // active, so this test does not have to activate it.
  ASSERT_EQ(window_->focusWidget(), window_->Combo1);
  QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString::fromUtf8(c.text));
  QApplication::sendEvent(window_->Combo1, &press);
  QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers, QString::fromUtf8(c.text));
  QApplication::sendEvent(window_->Combo1, &release);
  EXPECT_EQ(window_->focusWidget() != window_->Combo1, c.movesOn)
      << (window_->focusWidget() ? window_->focusWidget()->objectName().toStdString() : std::string("none"));
  EXPECT_EQ(window_->Combo1->currentIndex(), 1);
}

// Down and Up change the choice of "Narrow report by" and load the chosen
// field's range, and the focus stays on the list, where the new choice is
// heard: it moved to "Start" at once.
TEST_F(SetupWindowTest, ChangingTheFieldByTheKeysLeavesTheFocusOnTheList) {
  // The start is written to the table after the window opened. Down must therefore fetch "A1" from
  // row 2, and Up must empty the box again from row 1, which has no start.
  reports::ReportFieldTable[2][reports::ColStart] = QStringLiteral("A1");
  // Focus events reach the widgets only in an active window, and the behaviour tested here hangs
  // on them.
  QApplication::setActiveWindow(window_.get());
  window_->Combo1->setFocus();
  ASSERT_EQ(window_->Combo1->currentIndex(), 0);
  for (const auto& [key, row, start] : {std::tuple{Qt::Key_Down, 1, "A1"}, std::tuple{Qt::Key_Up, 0, ""}}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(window_->Combo1, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(window_->Combo1, &release);
    EXPECT_EQ(window_->Combo1->currentIndex(), row);
    EXPECT_EQ(window_->MainText1->text(), QString::fromUtf8(start));
    EXPECT_EQ(window_->focusWidget(), window_->Combo1)
        << (window_->focusWidget() ? window_->focusWidget()->objectName().toStdString() : std::string("none"));
  }
}

// "Run Report" runs with what both range boxes show, also when their values
// were set without the focus passing through them (through the accessibility
// interface): only the box with the focus was kept, and the report ran with
// the start alone.
TEST_F(SetupWindowTest, RunReportTakesWhatBothRangeBoxesShow) {
  QApplication::setActiveWindow(window_.get());
  // The title box takes the focus first, so setting the two range boxes through the accessibility
  // interface causes no focus change in either of them.
  window_->Text1->setFocus();
  QAccessible::queryAccessibleInterface(window_->MainText1)->setText(QAccessible::Value, QStringLiteral("101"));
  QAccessible::queryAccessibleInterface(window_->MainText2)->setText(QAccessible::Value, QStringLiteral(" 102 "));
  ASSERT_EQ(window_->MainText2->text(), QStringLiteral(" 102 "));
  // The focus passing into a box set so keeps its value.
  window_->MainText2->setFocus();
  // Taking the focus trims the box, so " 102 " becomes "102"; it does not reload the still empty
  // end from the table, which would wipe the value.
  EXPECT_EQ(window_->MainText2->text(), QStringLiteral("102"));
  window_->Text1->setFocus();
  window_->Command1->click();
  // The start box has not had the focus since its value was set, so "101" can reach the table only
  // because the run reads the box itself.
  EXPECT_EQ(reports::ReportFieldTable[1][reports::ColStart], QStringLiteral("101"));
  EXPECT_EQ(reports::ReportFieldTable[1][reports::ColEnd], QStringLiteral("102"));
}

// While the progress frame covers the window, no control under it has the
// focus or the focus frame (which stood over the progress frame as an empty
// framed button); the control has it back when the frame goes.
TEST_F(SetupWindowTest, TheProgressFrameLeavesNoFocusFrameOverIt) {
  QApplication::setActiveWindow(window_.get());
  window_->Command1->setFocus();
  // Events posted by the focus change are run before the mark is read; the same is done after the
  // frame is shown and after it is hidden.
  QApplication::processEvents();
  ASSERT_EQ(kit::FocusMarkOf(*window_), window_->Command1);
  window_->TempTableFrame->raise();
  window_->TempTableFrame->show();
  QApplication::processEvents();
  EXPECT_EQ(kit::FocusMarkOf(*window_), nullptr);
  EXPECT_EQ(window_->focusWidget(), nullptr);
  window_->TempTableFrame->hide();
  QApplication::processEvents();
  EXPECT_EQ(window_->focusWidget(), window_->Command1);
}

// Qt reports Shift+Tab as Key_Backtab, so that row uses this key together with the Shift modifier.
INSTANTIATE_TEST_SUITE_P(
    Keys, NarrowByKeyTest,
    ::testing::Values(NarrowKeyCase{"Tab", Qt::Key_Tab, Qt::NoModifier, "\t", true},
                      NarrowKeyCase{"ShiftTab", Qt::Key_Backtab, Qt::ShiftModifier, "\t", true},
                      NarrowKeyCase{"Letter", Qt::Key_F, Qt::NoModifier, "f", false},
                      NarrowKeyCase{"Digit", Qt::Key_2, Qt::NoModifier, "2", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SetupWindowTest, TheRangeBoxesAreAnnouncedByTheirLabels) {
  // The captions are tied to their boxes when the window is first shown.
  window_->show();
  for (const auto& [box, name] : {std::pair{window_->MainText1, "Start:"}, std::pair{window_->MainText2, "End:"}}) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
    // The interface can be null for an object without accessibility support, so it is checked
    // before the name is read.
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf8(name));
  }
}

TEST_F(SetupWindowTest, IgnoreRoomsWithNoScoreRewritesItsFile) {
  const QString file = DataFolder() + QStringLiteral("hidezeroscore.cfg");
  program::IgnoreRoomsWithNoScore = program::FlagOff;
  window_->IGNORE_ROOMS_NOSCORE->trigger();
  EXPECT_TRUE(window_->IGNORE_ROOMS_NOSCORE->isChecked());
  EXPECT_EQ(program::IgnoreRoomsWithNoScore, program::FlagOn);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The file is opened without text mode, so the comparison is byte for byte: a blank on each side
  // of the digit and a CR LF end. It also proves that the file is replaced, as appending would
  // leave two lines after the second trigger.
  EXPECT_EQ(f.readAll(), QByteArray(" 1 \r\n"));
  // An open QFile refuses to be opened again, so it is closed before the second round; the new
  // open then reads from the beginning.
  f.close();
  window_->IGNORE_ROOMS_NOSCORE->trigger();
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray(" 0 \r\n"));
  EXPECT_EQ(program::IgnoreRoomsWithNoScore, program::FlagOff);
}

TEST_F(SetupWindowTest, ResetFormulaEmptiesTheRangesAndTheCount) {
  window_->MainText1->setText(QStringLiteral("101"));
  window_->MainText1_LostFocus();
  window_->OPTRESETFORMULA->trigger();
  EXPECT_TRUE(window_->MainText1->text().isEmpty());
  // Resetting sets the field count to 0 but does not refill the list, which still holds its three
  // entries.
  EXPECT_EQ(reports::ReportFieldCount, 0);
  EXPECT_EQ(window_->Combo1->count(), 3);
}

// The lookup box as the user sees it: filled from the window's request; `pick`
// the row (from 0; past the end: the last) chosen, -1 cancels. Returns what
// the box showed.
struct Shown {
  QString title;
  QString startText;
  QStringList rows;  // first and second column, joined by a blank
};

class LookupRoundTripTest : public SetupWindowTest {
 protected:
  // Registers the answer for the next lookup box, so it must be called before the click that opens
  // one. `shown` is written while the box is open and has to outlive it.
  void AnswerWith(int pick, Shown* shown) {
    Ui().OnModal(QStringLiteral("New_SelectionBox_Database"), [pick, shown](QWidget& w) {
      auto& box = static_cast<common::New_SelectionBox_Database&>(w);
      // The box is filled by its activation handler, which is called by hand here, so the title,
      // start text and rows are read only afterwards.
      box.Form_Activate();
      shown->title = box.windowTitle();
      shown->startText = box.Text1->text();
      // Emptied first so that one Shown can serve several lookups in a test.
      shown->rows.clear();
      for (int r = 0; r < box.RowCount(); ++r) shown->rows << box.RowText(r, 0) + " " + box.RowText(r, 1);
      if (pick < 0) {
        box.Command1_Click();
      } else {
        // The row is clicked before the double click, because the double click accepts the row
        // chosen by the click. With three rows, a pick of 99 becomes min(99, 2) = 2, the last one.
        box.ListView1_ItemClick(box.ListView1->topLevelItem(std::min(pick, box.RowCount() - 1)));
        box.ListView1_DblClick();
      }
      return box.result();
    });
  }
};

TEST_F(LookupRoundTripTest, StartAndEndPickedFromTheValuesInTheDatabase) {
  Shown shown;
  // Pick 2 is the third row, "201 LECTURE HALL"; only its first column goes to the start box and
  // the table.
  AnswerWith(2, &shown);
  window_->CSCmd1->click();
  EXPECT_EQ(shown.title, QStringLiteral("Room Number:"));
  EXPECT_EQ(shown.rows, QStringList({"101 RECEPTION", "102 RESTROOM EAST", "201 LECTURE HALL"}));
  EXPECT_EQ(window_->MainText1->text(), QStringLiteral("201"));
  EXPECT_EQ(reports::ReportFieldTable[1][reports::ColStart], QStringLiteral("201"));
  EXPECT_TRUE(program::FormMessage.isEmpty());  // the chosen name is not kept

  // The end lookup starts at the start value while the end box is empty.
  AnswerWith(0, &shown);
  window_->CSCmd2->click();
  EXPECT_EQ(shown.startText, QStringLiteral("201"));
  // The end may lie before the start: "101" is accepted although the start is "201".
  EXPECT_EQ(window_->MainText2->text(), QStringLiteral("101"));
  EXPECT_EQ(reports::ReportFieldTable[1][reports::ColEnd], QStringLiteral("101"));

  // A cancelled lookup changes nothing; the end box's own value is its start.
  AnswerWith(-1, &shown);
  window_->CSCmd2->click();
  EXPECT_EQ(shown.startText, QStringLiteral("101"));
  EXPECT_EQ(window_->MainText2->text(), QStringLiteral("101"));
  EXPECT_EQ(reports::ReportFieldTable[1][reports::ColEnd], QStringLiteral("101"));
  EXPECT_EQ(reports::ReportFieldTable[1][reports::ColStart], QStringLiteral("201"));
}

TEST_F(LookupRoundTripTest, AFieldWithoutLookupListsItsOwnValues) {
  window_->Combo1->setCurrentIndex(2);  // "Floor": Room Info's Sort Field 1
  Shown shown;
  AnswerWith(99, &shown);
  window_->CSCmd1->click();
  EXPECT_EQ(shown.title, QStringLiteral("Floor:"));
  EXPECT_TRUE(shown.rows.contains(QStringLiteral("1 "))) << shown.rows.join('|').toStdString();
  // The query has one column here, so the second is empty and each joined row ends in a blank: "2
  // " is the row and "2" the value taken.
  EXPECT_EQ(shown.rows.last(), QStringLiteral("2 "));
  EXPECT_EQ(window_->MainText1->text(), QStringLiteral("2"));
  // List entry 2 is table row 3, and the value goes there; row 1 is checked to show that it was
  // not written instead.
  EXPECT_EQ(reports::ReportFieldTable[3][reports::ColStart], QStringLiteral("2"));
  EXPECT_TRUE(reports::ReportFieldTable[1][reports::ColStart].isEmpty());
}

// A printer seam whose setup dialog changes the default printer, fails, or
// ends the program.
class SetupDialogPrinting : public report::PdfPrinting {
 public:
  // A scoped enum does not convert to bool, so the two constructors cannot be confused; the bool
  // one merely maps to Fails or Chosen.
  enum class Outcome { Chosen, Fails, EndsTheProgram };
  SetupDialogPrinting(const QString& path, bool fails)
      : SetupDialogPrinting(path, fails ? Outcome::Fails : Outcome::Chosen) {}
  SetupDialogPrinting(const QString& path, Outcome outcome) : PdfPrinting(path, QString()), outcome_(outcome) {}
  // Empty until PrintSetup has succeeded, which makes the window start without a default printer.
  QString DefaultPrinterName() override { return chosen_; }
  bool PrintSetup(QWidget*) override {
    // Counted before the outcome is decided, so a call that throws is counted too.
    ++setups;
    if (outcome_ == Outcome::Fails) throw std::runtime_error("the dialog failed");
    if (outcome_ == Outcome::EndsTheProgram) throw ui::ProgramEnded(1);
    chosen_ = QStringLiteral("Second Printer");
    return true;
  }
  int setups = 0;

 private:
  Outcome outcome_;
  QString chosen_;
};

TEST_F(SetupWindowTest, PrinterSetupLetsTheProgramsEndThrough) {
  auto seam = std::make_unique<SetupDialogPrinting>(printed_, SetupDialogPrinting::Outcome::EndsTheProgram);
  // The plain pointer is taken before the seam is moved away. SetPrinting then owns the object, so
  // the pointer is good only while this seam stays installed.
  SetupDialogPrinting* printing = seam.get();
  report::SetPrinting(std::move(seam));
  reports::ReportSetup window;
  window.show();
  // The handler is called directly because exceptions must not travel through Qt's signal
  // delivery. ProgramEnded has to pass out of it, unlike an ordinary failure of the dialog.
  EXPECT_THROW(window.PrinterSetup_Click(), ui::ProgramEnded);
  EXPECT_EQ(printing->setups, 1);
}

TEST_F(SetupWindowTest, PrinterSetupShowsTheDialogAndRefreshesThePrinterOption) {
  for (bool fails : {false, true}) {
    auto seam = std::make_unique<SetupDialogPrinting>(printed_, fails);
    SetupDialogPrinting* printing = seam.get();
    report::SetPrinting(std::move(seam));
    // Built after the seam is installed, so its printer option shows the seam's empty default and
    // not the "Office Printer" of the fixture's window.
    reports::ReportSetup window;
    window.show();
    EXPECT_EQ(window.Option1[1]->text(), QStringLiteral("No default printer selected."));
    EXPECT_FALSE(window.Option1[1]->isEnabled());
    // The runtime_error of the failing pass has to be caught inside the handler: trigger() returns
    // normally, and the option keeps its text and stays disabled.
    window.PrinterSetup->trigger();
    EXPECT_EQ(printing->setups, 1);
    EXPECT_EQ(window.Option1[1]->text(),
              fails ? QStringLiteral("No default printer selected.") : QStringLiteral("Second Printer"));
    EXPECT_EQ(window.Option1[1]->isEnabled(), !fails);
  }
}

TEST_F(SetupWindowTest, FormulateFinishedWithoutTheSelectionKeepsTheRanges) {
  window_->MainText1->setText(QStringLiteral("101"));
  // Stores "101" in the table first, so the checks below can tell a kept range from one that was
  // cleared.
  window_->MainText1_LostFocus();
  Ui().OnModal(QStringLiteral("Formulate"), [](QWidget& w) {
    auto& formulate = static_cast<reports::Formulate&>(w);
    // With the box unchecked, finishing the modal window does not turn the extended selection on,
    // so the ranges are neither cleared nor disabled as they are when a window opens with that
    // flag set.
    formulate.Check1->setChecked(false);
    formulate.SkinButton1->click();
    return 0;
  });
  window_->SkinButton3->click();
  EXPECT_EQ(Ui().ModalCount(QStringLiteral("Formulate")), 1);
  EXPECT_FALSE(reports::UseExtendedSelection);
  EXPECT_EQ(reports::ReportFieldTable[1][reports::ColStart], QStringLiteral("101"));
  EXPECT_EQ(window_->MainText1->text(), QStringLiteral("101"));
  EXPECT_TRUE(window_->MainText1->isEnabled());
  EXPECT_TRUE(window_->CSCmd1->isEnabled());
  EXPECT_FALSE(window_->Frame2->isVisibleTo(window_.get()));
}

}  // namespace
