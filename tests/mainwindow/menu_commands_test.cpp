// The main window's menu commands: the Edit tables hand-over, the refresh after
// the rooms editor, Help > Version, the handheld and report option marks with
// the files they write, the custom footer, and which commands the switches
// make reachable.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>

#include <functional>
#include <memory>
#include <ostream>

#include "audits/audits_page.h"
#include "database/building_db.h"
#include "fixtures/program_folder.h"
#include "fixtures/started_program.h"
#include "handheld/palm_page.h"
#include "mainwindow/audit_main.h"
#include "mainwindow_fixture.h"
#include "program/main_state.h"
#include "program/report_options.h"
#include "program/settings_files.h"
#include "program/switches.h"
#include "tables/editors.h"

namespace {

using namespace mainwindow;
using namespace kit;
using namespace program;
using testsupport::UiCallKind;

// A main window that notes every audit listing its Audits page begins, with
// the shared words as they stood at that moment.
class ListingProbe : public Audit_Main {
 public:
  // The base constructor has already built the Audits page, so the connection can be made here.
  // Sender and receiver live in one thread, so the lambda runs inside the emission and Note sees
  // the shared words before the listing goes any further.
  ListingProbe() {
    QObject::connect(Audits, &audits::AuditsPage::FillStarted, Audits,
                     [this](const QString& kind, const QString& text, int sortField) {
                       // Only a sort field listing carries a number: option index 2 with "NORTH"
                       // is logged as "SORTFIELD 3 NORTH", while a room listing is logged as "ROOM
                       // A1" and its sortField is ignored.
                       Note(kind == QLatin1String("SORTFIELD") ? QStringLiteral("SORTFIELD %1 %2").arg(sortField).arg(text)
                                                               : kind + QStringLiteral(" ") + text);
                     });
  }
  // The log grows with each listing, but the two snapshots are overwritten, so they describe the
  // latest listing only. A test that reads them should also check that the log holds a single
  // entry.
  void Note(const QString& what) {
    log.push_back(what);
    formMessageAtListing = FormMessage;
    roomToEditAtListing = RoomToEdit;
  }
  QStringList log;
  QString formMessageAtListing;
  QString roomToEditAtListing;
};

class MenuCommandsTest : public mwtest::MainWindowTest {
 protected:
  void SetUp() override {
    mwtest::MainWindowTest::SetUp();
    // The window is made after the base has set ProgramFolder and DataFolder. It is neither
    // started nor shown here, so tests set its marks and boxes themselves and check flags, not
    // what is on the screen.
    w = std::make_unique<ListingProbe>();
  }
  void TearDown() override {
    // The window goes first, while the folders and shared state it was built on still stand; the
    // base's own clean-up follows.
    w.reset();
    mwtest::MainWindowTest::TearDown();
  }
  // Clicks a menu item as the user does: Qt's own toggling of a checkable
  // item runs first, then the connected command.
  static void Click(QAction* item) {
    // Triggering a disabled action does nothing, so without this check a dead item would look like
    // a command without effect. The assertion leaves only this helper: the calling test runs on
    // and reports its own failures too.
    ASSERT_TRUE(item->isEnabled()) << item->objectName().toStdString();
    item->trigger();
  }
  std::unique_ptr<ListingProbe> w;
};

// ---------------------------------------------------------------------------
// Edit tables

struct EditorCase {
  const char* item;    // objectName of the menu item
  const char* window;  // the editor shown
  const char* during;  // FormMessage while it is open ("PRIOR": left as it was)
  const char* after;   // FormMessage after it closed
};

// GoogleTest prints a parameter with this operator, so a failed case is listed by its menu item
// instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const EditorCase& c) { return os << c.item; }

class EditTablesHandOver : public MenuCommandsTest, public ::testing::WithParamInterface<EditorCase> {};

// The scripted handler stands in for the user while the editor is open. It samples FormMessage at
// that moment, and the value after the click shows whether the command cleaned up behind itself.
TEST_P(EditTablesHandOver, ShowsItsEditorModallyWithItsWords) {
  const EditorCase& c = GetParam();
  auto* item = w->findChild<QAction*>(QString::fromLatin1(c.item));
  ASSERT_NE(item, nullptr);
  // A word that no command sets: if it is still there, the command left FormMessage alone, which
  // an empty start value could not tell from a command that empties it.
  FormMessage = QStringLiteral("PRIOR");
  QString during;
  Ui().OnModal(QString::fromLatin1(c.window), [&](QWidget&) {
    during = FormMessage;
    return 0;
  });
  Click(item);
  const auto modals = Ui().Calls(UiCallKind::Modal);
  // Exactly one modal window, so a command that opened its editor twice, or another window beside
  // it, fails here.
  ASSERT_EQ(modals.size(), 1u);
  EXPECT_EQ(modals[0].window, c.window);
  EXPECT_EQ(during, c.during);
  EXPECT_EQ(FormMessage, c.after);
}

// The rows show four habits. EDIT_ROOMS sets its own name and empties it afterwards; EDIT_SCHEMES
// empties the word before its editor opens; the four EDITSF items share one editor, which learns
// the field from "Sort Field 1" to "Sort Field 4", and leave that word standing; the others do not
// touch it.
INSTANTIATE_TEST_SUITE_P(
    Items, EditTablesHandOver,
    ::testing::Values(EditorCase{"EDIT_ROOMS", tables::RoomsEditorName, "EDIT_ROOMS", ""},
                      EditorCase{"EDIT_ROOM_TYPES", tables::RoomTypesEditorName, "PRIOR", "PRIOR"},
                      EditorCase{"EDITPROMPTCOMMENTS", tables::PromptCommentsEditorName, "PRIOR", "PRIOR"},
                      EditorCase{"EDITCATEGORIES", tables::CategoriesEditorName, "PRIOR", "PRIOR"},
                      EditorCase{"EDITSF1", tables::SortFieldsEditorName, "Sort Field 1", "Sort Field 1"},
                      EditorCase{"EDITSF2", tables::SortFieldsEditorName, "Sort Field 2", "Sort Field 2"},
                      EditorCase{"EDITSF3", tables::SortFieldsEditorName, "Sort Field 3", "Sort Field 3"},
                      EditorCase{"EDITSF4", tables::SortFieldsEditorName, "Sort Field 4", "Sort Field 4"},
                      EditorCase{"EDIT_AUDITORS", tables::AuditorsEditorName, "PRIOR", "PRIOR"},
                      EditorCase{"EDIT_PROMPTS", tables::PromptsEditorName, "PRIOR", "PRIOR"},
                      EditorCase{"EDIT_SCHEMES", tables::SchemesEditorName, "", ""},
                      EditorCase{"EDIT_PRMPTGROUPS", tables::PromptGroupsEditorName, "PRIOR", "PRIOR"}));

// The method is called directly, with no menu item involved, so this covers the way in that other
// code uses. Only the single opening of the editor is checked.
TEST_F(MenuCommandsTest, TheHandheldSendOpensTheAuditorsEditorAsAProcedure) {
  Ui().OnModal(tables::AuditorsEditorName, [](QWidget&) { return 0; });
  w->ShowAuditorsEditor();
  EXPECT_EQ(Ui().ModalCount(tables::AuditorsEditorName), 1);
}

struct RoomsCase {
  const char* name;
  const char* room;  // Text1
  const char* date;  // Text5
  const char* value; // Text6
  // The index is zero-based while the listing's sort field counts from one: 2 here gives
  // "SORTFIELD 3".
  int option;        // Option1 set (0 to 3), -1 none
  const char* handedOver;  // RoomToEdit while the editor is open
  const char* listing;     // the listing after it closed, "" for none
};

std::ostream& operator<<(std::ostream& os, const RoomsCase& c) { return os << c.name; }

class RoomsEditorRefresh : public MenuCommandsTest, public ::testing::WithParamInterface<RoomsCase> {};

// The boxes are filled first, the editor's handler notes what it was handed, and the probe's log
// then shows which search, if any, the window ran again once the editor had closed.
TEST_P(RoomsEditorRefresh, HandsOverTheRoomAndListsTheFirstSearchAgain) {
  const RoomsCase& c = GetParam();
  w->Audits->Text1->setText(QString::fromLatin1(c.room));
  w->Audits->Text5->setText(QString::fromLatin1(c.date));
  w->Audits->Text6->setText(QString::fromLatin1(c.value));
  for (int n = 0; n <= 3; ++n) {
    // Qt does not let the checked button of an auto-exclusive group be unchecked. Without this
    // line a case with option -1 could keep a button set from before, and would then list by sort
    // field.
    w->Audits->Option1[n]->setAutoExclusive(false);
    w->Audits->Option1[n]->setChecked(n == c.option);
  }
  // A value that no case expects, so an editor that never opened is not mistaken for one that was
  // handed an empty room.
  QString handedOver = QStringLiteral("<not shown>");
  Ui().OnModal(tables::RoomsEditorName, [&](QWidget&) {
    handedOver = RoomToEdit;
    // The refresh has to come after the editor closes; a listing begun earlier would still show
    // the rooms as they were before the edit.
    EXPECT_TRUE(w->log.isEmpty()) << "listed before the editor closed";
    return 0;
  });
  Click(w->EDIT_ROOMS);

  EXPECT_EQ(handedOver, c.handedOver);
  EXPECT_EQ(RoomToEdit, "");
  EXPECT_EQ(FormMessage, "");
  const QString expected = QString::fromLatin1(c.listing);
  // The whole log is compared, so with several boxes filled a second listing after the right one
  // fails as well.
  EXPECT_EQ(w->log, expected.isEmpty() ? QStringList() : QStringList{expected});
  // The snapshots are filled only by a listing. In the cases that list nothing they stay empty,
  // and the FormMessage check below would fail for no reason.
  if (!expected.isEmpty()) {
    // RoomToEdit is emptied before the listing; FormMessage only after it.
    EXPECT_EQ(w->roomToEditAtListing, "");
    EXPECT_EQ(w->formMessageAtListing, "EDIT_ROOMS");
  }
}

// Date comes before room and room before sort field, and a box of blanks counts as empty. The room
// is handed over even when the date wins. It is trimmed and put in upper case for the editor but
// only trimmed for the listing: "  b-101 " gives "B-101" and "ROOM b-101".
INSTANTIATE_TEST_SUITE_P(
    Boxes, RoomsEditorRefresh,
    ::testing::Values(
        RoomsCase{"RoomPaddedLowerCase", "  b-101 ", "", "", 0, "B-101", "ROOM b-101"},
        RoomsCase{"DateWinsOverRoom", "b-101", "2024-03-01", "", 0, "B-101", "DATE 2024-03-01"},
        RoomsCase{"DateWinsOverEverything", "A1", " 2024-03-01 ", "NORTH", 2, "A1", "DATE 2024-03-01"},
        RoomsCase{"RoomWinsOverSortField", "A1", "   ", "NORTH", 2, "A1", "ROOM A1"},
        RoomsCase{"SortFieldOfTheThirdOption", "", "", " NORTH ", 2, "", "SORTFIELD 3 NORTH"},
        RoomsCase{"SortFieldOfTheFirstOption", " ", "", "EAST", 0, "", "SORTFIELD 1 EAST"},
        RoomsCase{"SortFieldOfTheFourthOption", "", "", "EAST", 3, "", "SORTFIELD 4 EAST"},
        RoomsCase{"AllBlankListsNothing", "  ", " ", "   ", 0, "", ""},
        RoomsCase{"SortFieldWithoutAnOptionListsNothing", "", "", "EAST", -1, "", ""}));

// ---------------------------------------------------------------------------
// Help > Version

TEST_F(MenuCommandsTest, VersionShowsTheAboutBoxAndEmptiesFormMessageAfterwards) {
  // Starting from the hourglass means the default pointer seen in the box must have been set by
  // the command. The variable pointerDuring also starts as the hourglass, so a box that never
  // opens fails too.
  ui::SetMousePointer(ui::Pointer::Hourglass);
  FormMessage = QStringLiteral("LEFT OVER");
  QString during;
  ui::Pointer pointerDuring = ui::Pointer::Hourglass;
  Ui().OnModal(QStringLiteral("VersionForm"), [&](QWidget&) {
    during = FormMessage;
    pointerDuring = ui::MousePointer();
    return 0;
  });
  Click(w->VERSION);
  EXPECT_EQ(Ui().ModalCount(QStringLiteral("VersionForm")), 1);
  EXPECT_EQ(during, "USERCLICK");
  EXPECT_EQ(pointerDuring, ui::Pointer::Default);
  EXPECT_EQ(FormMessage, "");
}

// ---------------------------------------------------------------------------
// Handheld options

struct PalmOptionCase {
  const char* name;
  // The cases are built before any window exists, so a case can only name the member; the test
  // applies it to its own window. The value beside it is a global and can be pointed at directly.
  ControlArray<QAction> Audit_Main::*items;
  std::int16_t* value;
  int marked;   // item marked before the click, -1 none
  int clicked;
  const char* palmFile;  // PALM1.CFG written at shutdown afterwards
};

std::ostream& operator<<(std::ostream& os, const PalmOptionCase& c) { return os << c.name; }

class PalmOptionClick : public MenuCommandsTest, public ::testing::WithParamInterface<PalmOptionCase> {};

TEST_P(PalmOptionClick, MovesTheMarkAndSetsTheValue) {
  const PalmOptionCase& c = GetParam();
  // The defaults: Automated, Large, On, Top.
  PalmAuditStyle = 1;
  PalmQuestionFontSize = 1;
  PalmAutoKeyboard = 1;
  PalmSaveButtonLocation = 0;
  // Three groups have item 1 as their default. The save button's group has item 0 and is set
  // separately below.
  for (auto* group : {&w->PALMPROGTYPE, &w->QSTFONTSIZE, &w->QSAutoKey}) {
    (*group)[0]->setChecked(false);
    (*group)[1]->setChecked(true);
  }
  w->QSButtonLocation[0]->setChecked(true);
  w->QSButtonLocation[1]->setChecked(false);
  ControlArray<QAction>& items = (*w).*(c.items);
  // This overrides the defaults for the group under test only, so the other three lines of the
  // file show whether the click disturbed a neighbour.
  items[0]->setChecked(c.marked == 0);
  items[1]->setChecked(c.marked == 1);
  *c.value = static_cast<std::int16_t>(c.marked);

  Click(items[c.clicked]);

  // Clicking the item that is already marked is the hard case: Qt's toggle has just taken the mark
  // away, and the command has to put it back. "StyleAutomatedAgain" goes from 1 to 1 this way.
  EXPECT_EQ(items[0]->isChecked(), c.clicked == 0);
  EXPECT_EQ(items[1]->isChecked(), c.clicked == 1);
  EXPECT_EQ(*c.value, c.clicked);
  w->WriteMenuFiles();
  EXPECT_EQ(ReadBytes(ProgramFolder() + "PALM1.CFG"), QByteArray(c.palmFile));
}

// The file holds one value a line, in the order style, font size, keyboard, save button.
// "KeyboardOff" changes only the third line, giving 1, 1, 0, 0. Each number has a blank on both
// sides and the line ends in CR LF, and the comparison is byte for byte.
INSTANTIATE_TEST_SUITE_P(
    Items, PalmOptionClick,
    ::testing::Values(
        PalmOptionCase{"StyleList", &Audit_Main::PALMPROGTYPE, &PalmAuditStyle, 1, 0,
                       " 0 \r\n 1 \r\n 1 \r\n 0 \r\n"},
        PalmOptionCase{"StyleAutomatedAgain", &Audit_Main::PALMPROGTYPE, &PalmAuditStyle, 1, 1,
                       " 1 \r\n 1 \r\n 1 \r\n 0 \r\n"},
        PalmOptionCase{"FontStandard", &Audit_Main::QSTFONTSIZE, &PalmQuestionFontSize, 1, 0,
                       " 1 \r\n 0 \r\n 1 \r\n 0 \r\n"},
        PalmOptionCase{"FontLarge", &Audit_Main::QSTFONTSIZE, &PalmQuestionFontSize, 0, 1,
                       " 1 \r\n 1 \r\n 1 \r\n 0 \r\n"},
        PalmOptionCase{"KeyboardOff", &Audit_Main::QSAutoKey, &PalmAutoKeyboard, 1, 0,
                       " 1 \r\n 1 \r\n 0 \r\n 0 \r\n"},
        PalmOptionCase{"SaveButtonBottom", &Audit_Main::QSButtonLocation, &PalmSaveButtonLocation, 0, 1,
                       " 1 \r\n 1 \r\n 1 \r\n 1 \r\n"},
        PalmOptionCase{"SaveButtonTopAgain", &Audit_Main::QSButtonLocation, &PalmSaveButtonLocation, 0, 0,
                       " 1 \r\n 1 \r\n 1 \r\n 0 \r\n"},
        // A save-button value of 2 marks no item; a click marks one again.
        PalmOptionCase{"SaveButtonFromNone", &Audit_Main::QSButtonLocation, &PalmSaveButtonLocation, -1, 1,
                       " 1 \r\n 1 \r\n 1 \r\n 1 \r\n"}));

// The file holds the opposite of the mark: 0 when the item is marked, 1 when it is not.
struct AutoAdvanceCase {
  bool markedBefore;
  bool markedAfter;
  const char* file;  // ADPRMPT1.CFG right after the click
};

std::ostream& operator<<(std::ostream& os, const AutoAdvanceCase& c) {
  return os << (c.markedBefore ? "marked" : "unmarked");
}

class AutoAdvanceClick : public MenuCommandsTest, public ::testing::WithParamInterface<AutoAdvanceCase> {};

TEST_P(AutoAdvanceClick, TogglesAndWritesTheFileAtOnce) {
  const AutoAdvanceCase& c = GetParam();
  w->PALMSETADPROMPT->setChecked(c.markedBefore);
  Click(w->PALMSETADPROMPT);
  EXPECT_EQ(w->PALMSETADPROMPT->isChecked(), c.markedAfter);
  // No shutdown writer is called before this read, unlike for PALM1.CFG; the click alone must have
  // written the file.
  EXPECT_EQ(ReadBytes(ProgramFolder() + "ADPRMPT1.CFG"), QByteArray(c.file));
  EXPECT_EQ(ReadAutoAdvanceMark(ProgramFolder()), c.markedAfter);
}

INSTANTIATE_TEST_SUITE_P(States, AutoAdvanceClick,
                         ::testing::Values(AutoAdvanceCase{true, false, " 1 \r\n"},
                                           AutoAdvanceCase{false, true, " 0 \r\n"}));

// The old file says 1, which is unmarked. Three clicks go marked, unmarked, marked, so the last
// state differs from the old file and reading it back proves the rewrite. The check goes through
// ReadAutoAdvanceMark because the old file has a lower-case name.
TEST_F(MenuCommandsTest, AutoAdvanceRewritesAnOlderFile) {
  WriteBytes(ProgramFolder() + "adprmpt1.cfg", " 1 \r\n");
  w->PALMSETADPROMPT->setChecked(false);
  Click(w->PALMSETADPROMPT);
  Click(w->PALMSETADPROMPT);
  Click(w->PALMSETADPROMPT);
  EXPECT_TRUE(w->PALMSETADPROMPT->isChecked());
  EXPECT_TRUE(ReadAutoAdvanceMark(ProgramFolder()));
}

// ---------------------------------------------------------------------------
// Report options

struct ReportMarks {
  bool retain, zoom75, zoom100, zoom125, date, hide;
  // Lets one EXPECT_EQ compare all six marks, so a click that changes an unrelated mark fails as
  // well.
  bool operator==(const ReportMarks&) const = default;
};

std::ostream& operator<<(std::ostream& os, const ReportMarks& m) {
  return os << "retain " << m.retain << " 75 " << m.zoom75 << " 100 " << m.zoom100 << " 125 " << m.zoom125
            << " date " << m.date << " hide " << m.hide;
}

// ReportOptions has the date field ahead of the zooms, while ReportMarks has it after them. Naming
// the members keeps the bools from being swapped silently. Marks below is the inverse, and a new
// option must be added to both.
ReportOptions Options(const ReportMarks& m) {
  return {.retainSearchFormula = m.retain,
          .defaultToDateField = m.date,
          .zoom75 = m.zoom75,
          .zoom100 = m.zoom100,
          .zoom125 = m.zoom125,
          .hideConfidentialInformation = m.hide};
}

ReportMarks Marks(const ReportOptions& o) {
  return {o.retainSearchFormula, o.zoom75, o.zoom100, o.zoom125, o.defaultToDateField, o.hideConfidentialInformation};
}

struct ReportCase {
  const char* name;
  const char* item;
  const char* formMessage;
  ReportMarks before;
  ReportMarks after;
  const char* setupFile;  // KXSETUP.CFG written at shutdown afterwards
  const char* dateFile;   // KXRPTDTE.CFG written at shutdown afterwards
};

std::ostream& operator<<(std::ostream& os, const ReportCase& c) { return os << c.name; }

class ReportOptionClick : public MenuCommandsTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ReportOptionClick, ChangesTheMarksAsItsRuleSays) {
  const ReportCase& c = GetParam();
  // The items stand in the same order as the values in before; the loop pairs them by index alone.
  QAction* items[] = {w->KX_SET_1, w->KX_SET_2, w->KX_SET_3, w->KX_SET_4, w->DFLT_DATE, w->HIDEconfidential};
  const bool before[] = {c.before.retain, c.before.zoom75, c.before.zoom100,
                         c.before.zoom125, c.before.date,  c.before.hide};
  for (int i = 0; i < 6; ++i) items[i]->setChecked(before[i]);
  // Marks and options start out equal, so a difference after the click comes from the command and
  // not from the set-up.
  CurrentReportOptions = Options(c.before);
  FormMessage = QString::fromLatin1(c.formMessage);

  Click(w->findChild<QAction*>(QString::fromLatin1(c.item)));

  const ReportMarks after{w->KX_SET_1->isChecked(), w->KX_SET_2->isChecked(), w->KX_SET_3->isChecked(),
                          w->KX_SET_4->isChecked(), w->DFLT_DATE->isChecked(), w->HIDEconfidential->isChecked()};
  EXPECT_EQ(after, c.after);
  // The options that the reports read follow the marks.
  EXPECT_EQ(Marks(CurrentReportOptions), c.after);
  // The restoring word is only read by these commands: "NONO" must still be there for the items
  // that follow.
  EXPECT_EQ(FormMessage, c.formMessage);
  w->WriteReportMenuFile();
  w->WriteMenuFiles();
  // KXSETUP.CFG has the four KX_SET marks in order, -1 for on and 0 for off. KXRPTDTE.CFG is the
  // other way round, with -1 when the date mark is off. The hide mark changes neither file.
  EXPECT_EQ(ReadBytes(ProgramFolder() + "KXSETUP.CFG"), QByteArray(c.setupFile));
  EXPECT_EQ(ReadBytes(ProgramFolder() + "KXRPTDTE.CFG"), QByteArray(c.dateFile));
}

constexpr ReportMarks kStart{false, false, true, false, true, false};  // the start-up's defaults

// "Zoom125From75" shows that the zooms exclude each other: 75 goes off as 125 goes on. In the
// restoring cases Qt has already toggled the clicked item when the command runs, so unchanged
// marks mean the command undid the toggle and did not merely return.
INSTANTIATE_TEST_SUITE_P(
    Items, ReportOptionClick,
    ::testing::Values(
        ReportCase{"RetainOn", "KX_SET_1", "", kStart, {true, false, true, false, true, false},
                   "-1 \r\n 0 \r\n-1 \r\n 0 \r\n", " 0 \r\n"},
        ReportCase{"RetainOff", "KX_SET_1", "", {true, false, true, false, true, false}, kStart,
                   " 0 \r\n 0 \r\n-1 \r\n 0 \r\n", " 0 \r\n"},
        ReportCase{"RetainIgnoredWhileRestoring", "KX_SET_1", "NONO", kStart, kStart,
                   " 0 \r\n 0 \r\n-1 \r\n 0 \r\n", " 0 \r\n"},
        ReportCase{"RetainWithAnotherWord", "KX_SET_1", "EDIT_ROOMS", kStart, {true, false, true, false, true, false},
                   "-1 \r\n 0 \r\n-1 \r\n 0 \r\n", " 0 \r\n"},
        ReportCase{"Zoom75", "KX_SET_2", "", kStart, {false, true, false, false, true, false},
                   " 0 \r\n-1 \r\n 0 \r\n 0 \r\n", " 0 \r\n"},
        ReportCase{"Zoom125From75", "KX_SET_4", "", {false, true, false, false, true, false},
                   {false, false, false, true, true, false}, " 0 \r\n 0 \r\n 0 \r\n-1 \r\n", " 0 \r\n"},
        ReportCase{"CheckedZoomStaysChecked", "KX_SET_3", "", kStart, kStart, " 0 \r\n 0 \r\n-1 \r\n 0 \r\n",
                   " 0 \r\n"},
        ReportCase{"ZoomIgnoredWhileRestoring", "KX_SET_2", "NONO", kStart, kStart,
                   " 0 \r\n 0 \r\n-1 \r\n 0 \r\n", " 0 \r\n"},
        ReportCase{"Zoom100IgnoredWhileRestoring", "KX_SET_3", "NONO", {false, false, false, true, true, false},
                   {false, false, false, true, true, false}, " 0 \r\n 0 \r\n 0 \r\n-1 \r\n", " 0 \r\n"},
        ReportCase{"DateFieldOff", "DFLT_DATE", "", kStart, {false, false, true, false, false, false},
                   " 0 \r\n 0 \r\n-1 \r\n 0 \r\n", "-1 \r\n"},
        // The restoring word holds back only the four KX_SET items.
        ReportCase{"DateFieldOnWhileRestoring", "DFLT_DATE", "NONO", {false, false, true, false, false, false},
                   kStart, " 0 \r\n 0 \r\n-1 \r\n 0 \r\n", " 0 \r\n"},
        ReportCase{"HideConfidentialOn", "HIDEconfidential", "", kStart, {false, false, true, false, true, true},
                   " 0 \r\n 0 \r\n-1 \r\n 0 \r\n", " 0 \r\n"},
        ReportCase{"HideConfidentialOff", "HIDEconfidential", "", {false, false, true, false, true, true}, kStart,
                   " 0 \r\n 0 \r\n-1 \r\n 0 \r\n", " 0 \r\n"}));

struct FooterCase {
  const char* name;
  const char* current;
  const char* answer;  // "" is also what Cancel gives
  const char* file;
};

std::ostream& operator<<(std::ostream& os, const FooterCase& c) { return os << c.name; }

class CustomFooter : public MenuCommandsTest, public ::testing::WithParamInterface<FooterCase> {};

TEST_P(CustomFooter, AsksAndRewritesTheFile) {
  const FooterCase& c = GetParam();
  ReportCustomFooter = QString::fromUtf8(c.current);
  // The old footer is on disk beforehand, so the byte comparison shows that the new text replaces
  // it and is not added after it.
  WriteBytes(ProgramFolder() + "reportcustomfooter.ini", QByteArray(c.current) + "\r\n");
  ui::SetMousePointer(ui::Pointer::Hourglass);
  Ui().ExpectInputBox(QString::fromUtf8(c.answer), QStringLiteral("DEFINE CUSTOM REPORT FOOTER"));

  Click(w->REPORT_CUSTOM_FOOTER);

  const auto box = Ui().Last(UiCallKind::InputBox);
  EXPECT_EQ(box.text,
            "Enter the text you would like to appear at the bottom left of each page in all system reports.");
  // The box offers the current footer, so confirming it untouched keeps the text.
  EXPECT_EQ(box.defaultText, QString::fromUtf8(c.current));
  EXPECT_EQ(ui::MousePointer(), ui::Pointer::Default);
  EXPECT_EQ(ReportCustomFooter, QString::fromUtf8(c.answer));
  EXPECT_EQ(ReadBytes(ProgramFolder() + "reportcustomfooter.ini"), QByteArray(c.file));
  // The next start-up reads the same footer back.
  EXPECT_EQ(ReadReportCustomFooter(ProgramFolder()), QString::fromUtf8(c.answer));
}

// The answer is stored as typed, with quotes, commas and blanks neither escaped nor trimmed. An
// empty answer does not delete the file: it leaves a bare line end, which reads back as no footer.
INSTANTIATE_TEST_SUITE_P(
    Answers, CustomFooter,
    ::testing::Values(FooterCase{"NewFooter", "", "Facilities, North Campus", "Facilities, North Campus\r\n"},
                      FooterCase{"ReplacesTheOld", "Old footer", "\"Quoted\", with commas", "\"Quoted\", with commas\r\n"},
                      FooterCase{"OnlyBlanksAsTyped", "Old footer", "   ", "   \r\n"},
                      FooterCase{"CancelRemovesTheFooter", "Old footer", "", "\r\n"}));

// ---------------------------------------------------------------------------
// The menu tree with the switches

// Whether the user can reach `item`: it and every menu above it are shown.
bool Reachable(const QAction* item) {
  // A hidden item settles the question at once. Otherwise the search climbs from menu to menu, and
  // one hidden menu on the way is enough to make everything below it unreachable.
  if (!item->isVisible()) return false;
  for (QObject* holder : item->associatedObjects()) {
    if (qobject_cast<QMenuBar*>(holder)) return true;
    if (auto* menu = qobject_cast<QMenu*>(holder)) {
      // The first menu with an action of its own decides the result; further holders are not
      // tried. The comparison with item keeps a menu's own action from calling itself without end.
      if (QAction* above = menu->menuAction(); above && above != item) return Reachable(above);
    }
  }
  // An item that hangs in no menu and no menu bar cannot be reached, even if it is itself visible.
  return false;
}

struct ReachCase {
  const char* commandLine;
  bool recalc;      // "Recalculate all scores" and "Change room number"
  bool updateAll;   // "In current data folder"
};

std::ostream& operator<<(std::ostream& os, const ReachCase& c) { return os << '"' << c.commandLine << '"'; }

class MenuReach : public MenuCommandsTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(MenuReach, TheSwitchesDecideWhichAdministratorCommandsCanBeReached) {
  const ReachCase& c = GetParam();
  // The words must be in the program folder before the first evaluation, which is given that
  // folder. The same line then goes through the second evaluation, and the layout is applied once
  // the switch effects are in place.
  InstallShippedSwitchWords();
  QString line = QString::fromLatin1(c.commandLine);
  EvaluateFirstSwitches(line, ProgramFolder());
  w->ApplySwitchEffects(EvaluateRemainingSwitches(line));
  w->ApplyAdministratorLayout();

  EXPECT_EQ(Reachable(w->ADMINRECALC), c.recalc);
  EXPECT_EQ(Reachable(w->ADMINCHANGEROOMNUMBER), c.recalc);
  EXPECT_EQ(Reachable(w->ADMIN_Updatedatabase[1]), c.updateAll);
  // Whatever the switches: the Edit tables items, Version and Exit are there;
  // the tablet item never is; the database items wait for the Database page.
  for (QAction* item : {w->EDIT_ROOMS, w->EDITSF4, w->EDIT_PRMPTGROUPS, w->VERSION, w->EXT, w->KX_SET_2,
                        w->REPORT_CUSTOM_FOOTER, w->PALMSETADPROMPT, w->QSButtonLocation[1]}) {
    EXPECT_TRUE(Reachable(item)) << item->objectName().toStdString();
  }
  for (QAction* item : {w->OPT_PERFORMAUDITS, w->OPTUPDATEDB, w->DELETEDATABASE}) {
    EXPECT_FALSE(Reachable(item)) << item->objectName().toStdString();
  }
}

// The second word opens the administrator menu and the first shows the update item inside it, so
// that item needs both. The last line's single switch gives the same result as the two together.
INSTANTIATE_TEST_SUITE_P(Cases, MenuReach,
                         ::testing::Values(ReachCase{"", false, false},
                                           // "Update databases" sits inside the hidden "Admin functions".
                                           ReachCase{"[KORVELIN]", false, false},
                                           ReachCase{"[BRINDLEWAXY]", true, false},
                                           ReachCase{"[KORVELIN] [BRINDLEWAXY]", true, true},
                                           ReachCase{"[GARNOLD TUX RIVET]", true, true}));

TEST_F(MenuCommandsTest, UpdateDatabasesInCurrentFolderAsksFirst) {
  // Shown with the Database page; a hidden item cannot be clicked.
  EXPECT_FALSE(w->OPTUPDATEDB->isEnabled());
  // In Qt a hidden action counts as disabled, so showing the item also makes it clickable, and
  // Click's own check passes.
  w->OPTUPDATEDB->setVisible(true);
  Ui().ExpectMsgBox(ui::Answer::No, QStringLiteral("PERFORM UPDATE?"));
  Click(w->OPTUPDATEDB);
  EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).text, "Would you like to update all databases in " + DataFolder() + " ?");
}

// ---------------------------------------------------------------------------
// The scheme list after the prompt and scheme editors, on a started program

class SchemeListRefresh : public fixtures::StartedProgramTest,
                          public ::testing::WithParamInterface<const char*> {};

TEST_P(SchemeListRefresh, ShowsTheSchemesAddedInTheEditor) {
  // Start gives a value only when the start fails. It has to succeed first, because the handler
  // below writes through the scheme table that the started program holds open.
  ASSERT_FALSE(Start().has_value());
  const int before = Form().Palm->Combo3->count();
  Ui().OnModal(QString::fromLatin1(GetParam()), [](QWidget&) {
    dao::Recordset* schemes = database::TblSchemeNames.get();
    // AddNew opens a new record, Set fills it, and only Update stores it. Without the last call
    // the new scheme would be dropped and the list would stay as it was.
    schemes->AddNew();
    schemes->Set("Scheme Number", QStringLiteral("ZZNEW"));
    schemes->Set("Description", QStringLiteral("Added in the editor"));
    schemes->Update();
    return 0;
  });
  // The parameter is a plain C string. Wrapping the other side in QLatin1String compares the text;
  // two bare pointers would compare addresses.
  QAction* item = GetParam() == QLatin1String(tables::PromptsEditorName) ? Form().EDIT_PROMPTS : Form().EDIT_SCHEMES;
  item->trigger();
  // One more than before means the list was filled afresh: entries added on top of the old ones
  // would give a higher count. It also stops the test before the last entry is read from a list
  // that did not grow.
  ASSERT_EQ(Form().Palm->Combo3->count(), before + 1);
  EXPECT_EQ(Form().Palm->Combo3->itemText(Form().Palm->Combo3->count() - 1), "ZZNEW    (Added in the editor)");
}

INSTANTIATE_TEST_SUITE_P(Editors, SchemeListRefresh,
                         ::testing::Values(tables::PromptsEditorName, tables::SchemesEditorName));

}  // namespace
