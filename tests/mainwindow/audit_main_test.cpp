// The main window: its menu tree, page switching, the layout that the switches
// choose, the resize layout, the settings kept in its menus, and a rendering
// under the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

#include <memory>

#include "audits/audit_detail_page.h"
#include "audits/audits_page.h"
#include "database/database_page.h"
#include "graphs/chart_controls.h"
#include "graphs/graphs_page.h"
#include "handheld/palm_page.h"
#include "import/import_page.h"
#include "mainwindow/audit_main.h"
#include "mainwindow/setup_page.h"
#include "mainwindow/umpc_page.h"
#include "mainwindow_fixture.h"
#include "platform/runtime/units.h"
#include "program/frame.h"
#include "program/main_state.h"
#include "program/report_options.h"
#include "program/switches.h"

namespace {

using namespace mainwindow;
using namespace kit;
using namespace program;
using testsupport::UiCallKind;

// A twip is 1/1440 of an inch, so a pixel at 96 dots per inch is 15 twips and 6975 twips are 465
// pixels. Expected sizes go through the program's own conversion so that they follow the screen's
// resolution.
int Px(int twips) { return runtime::TwipsToPixels(twips); }

// A main window that counts the Setup page's saves and the pending score
// edits it applies, and notes which page was in front at that moment.
class ProbeMain : public Audit_Main {
 public:
  // Counts the call and then runs the real handler, so a test that reads `saves` still gets
  // whatever the handler does.
  void Command2_Click() override {
    ++saves;
    Audit_Main::Command2_Click();
  }
  // Replaces the real step without calling it, so no edited scores are applied here. It answers
  // true and records the front page, because the tests are about when the step runs, not about its
  // result.
  bool ApplyPendingScoreEdits() override {
    ++pendingEdits;
    frontAtPendingEdits = FrontPage();
    return true;
  }
  int saves = 0;
  int pendingEdits = 0;
  // Stays null until the first pending edit is applied. It points to one of the window's own pages
  // and owns nothing.
  QWidget* frontAtPendingEdits = nullptr;
};

// Clicks a tab with the mouse, as the user does.
void ClickTab(QTabBar* strip, int number) {
  // The program numbers its tabs from 1 and QTabBar from 0, so tab 3 is found at index 2.
  const QPoint at = strip->tabRect(number - 1).center();
  // sendEvent delivers straight away, so the strip's handlers have run when ClickTab returns. Each
  // test that calls it shows the window first.
  QMouseEvent press(QEvent::MouseButtonPress, at, strip->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // In a release event the list of buttons still held is empty, as the button that caused the
  // event no longer counts. The press above names the left button in both places.
  QMouseEvent release(QEvent::MouseButtonRelease, at, strip->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(strip, &press);
  QCoreApplication::sendEvent(strip, &release);
}

class AuditMainTest : public mwtest::MainWindowTest {
 protected:
  // The base fixture is set up before the window is built, and TearDown goes the other way round,
  // so the window's constructor and destructor both run while the fixture's surroundings stand.
  void SetUp() override {
    mwtest::MainWindowTest::SetUp();
    w = std::make_unique<ProbeMain>();
  }
  void TearDown() override {
    // The window goes first, while the base fixture is still in place. A test may already have
    // reset `w` itself; resetting an empty pointer does nothing.
    w.reset();
    mwtest::MainWindowTest::TearDown();
  }
  // The command line's layout: both switch groups and what they show.
  void StartWith(const QString& commandLine) {
    // The words must be installed before a command line is evaluated, or the bracketed words in
    // the cases would have nothing to match. The first group then decides the APPA layout, the
    // second group its own effects, and the administrator layout comes last.
    InstallShippedSwitchWords();
    QString line = commandLine;
    if (EvaluateFirstSwitches(line, ProgramFolder())) w->ApplyAppaLayout();
    w->ApplySwitchEffects(EvaluateRemainingSwitches(line));
    w->ApplyAdministratorLayout();
  }
  // Stands in for registered handhelds by filling the Palm page's user list directly. With that
  // list empty the main window refuses to open the Palm page.
  void AddUsers(const QStringList& names) {
    for (const QString& n : names) w->Palm->List1->addItem(n);
  }
  std::unique_ptr<ProbeMain> w;
};

// ---------------------------------------------------------------------------
// Menu tree

// The menu (or menu bar) that holds an item.
QString HolderName(QAction* action) {
  // Goes through the objects the action was added to and returns the first menu or menu bar,
  // passing over other kinds. The two names in angle brackets cannot be mistaken for a menu's
  // object name when a comparison fails.
  for (QObject* o : action->associatedObjects()) {
    if (auto* menu = qobject_cast<QMenu*>(o)) return menu->objectName();
    if (qobject_cast<QMenuBar*>(o)) return QStringLiteral("<bar>");
  }
  return QStringLiteral("<none>");
}

struct MenuItemCase {
  const char* name;
  const char* caption;  // "-" for a separator line
  const char* holder;
  // The item's own flag, not whether a user could reach it: ADMIN_Updatedatabase is true although
  // the menu that holds it, ADMIN_UpdateDB, is false.
  bool visible;
};

// Lets googletest print the case's name in a failure instead of the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const MenuItemCase& c) { return os << c.name; }

// The fixture already derives from a test class, so the parameter comes in through
// WithParamInterface. Deriving from TestWithParam as well would bring in a second test base.
class MenuTree : public AuditMainTest, public ::testing::WithParamInterface<MenuItemCase> {};

TEST_P(MenuTree, ItemStandsInItsPlace) {
  const MenuItemCase& c = GetParam();
  const QList<QAction*> found = w->findChildren<QAction*>(QString::fromUtf8(c.name));
  // The search covers the window's whole object tree, so a missing item and a name used twice both
  // fail here. It has to be an ASSERT, because first() on an empty list is not allowed.
  ASSERT_EQ(found.size(), 1) << c.name;
  QAction* a = found.first();
  if (QByteArray(c.caption) == "-") {
    EXPECT_TRUE(a->isSeparator());
  } else {
    EXPECT_EQ(a->text(), QString::fromUtf8(c.caption));
  }
  EXPECT_EQ(HolderName(a), QString::fromUtf8(c.holder));
  EXPECT_EQ(a->isVisible(), c.visible);
}

// MenuTree does not call StartWith, so the last column is the state in which the window is built,
// before a command line has changed the menus. That is why the administrator items are expected to
// be hidden.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuTree,
    ::testing::Values(
        MenuItemCase{"OPT", "&Options", "<bar>", true}, MenuItemCase{"ADMIN1", "Admin functions", "OPT", false},
        MenuItemCase{"ADMINRECALC", "Recalculate all scores", "ADMIN1", true},
        MenuItemCase{"ADMINCHANGEROOMNUMBER", "Change room number", "ADMIN1", true},
        MenuItemCase{"ADMIN_UpdateDB", "Update databases", "ADMIN1", false},
        MenuItemCase{"ADMIN_Updatedatabase", "In current data folder", "ADMIN_UpdateDB", true},
        MenuItemCase{"ADMIN2", "-", "OPT", false}, MenuItemCase{"SYSTEMSETUP", "&Setup", "OPT", true},
        MenuItemCase{"OPTR1", "Reports", "SYSTEMSETUP", true},
        MenuItemCase{"KX_SET_1", "Retain search formula", "OPTR1", true},
        MenuItemCase{"DFLT_DATE", "Default to date field", "OPTR1", true},
        MenuItemCase{"OPTR2", "Default zoom level", "OPTR1", true}, MenuItemCase{"KX_SET_2", "75%", "OPTR2", true},
        MenuItemCase{"KX_SET_3", "100%", "OPTR2", true}, MenuItemCase{"KX_SET_4", "125%", "OPTR2", true},
        MenuItemCase{"REPORT_CUSTOM_FOOTER", "Custom footer", "OPTR1", true},
        MenuItemCase{"HIDEconfidential", "Hide confidential information", "OPTR1", true},
        MenuItemCase{"EDIT_TABLES", "Edit &tables", "OPT", true}, MenuItemCase{"EDIT_ROOMS", "Rooms", "EDIT_TABLES", true},
        MenuItemCase{"EDIT_ROOM_TYPES", "Room types", "EDIT_TABLES", true},
        MenuItemCase{"EDITPROMPTCOMMENTS", "Comments", "EDIT_TABLES", true},
        MenuItemCase{"EDITCATEGORIES", "Comment categories", "EDIT_TABLES", true},
        MenuItemCase{"EDIT_SORT_FIELDS", "Sort fields", "EDIT_TABLES", true},
        MenuItemCase{"EDITSF1", "Sort field 1", "EDIT_SORT_FIELDS", true},
        MenuItemCase{"EDITSF4", "Sort field 4", "EDIT_SORT_FIELDS", true},
        MenuItemCase{"EDIT_AUDITORS", "Auditors", "EDIT_TABLES", true},
        MenuItemCase{"EDIT_PROMPTS", "Prompts", "EDIT_TABLES", true},
        MenuItemCase{"EDIT_SCHEMES", "Schemes", "EDIT_TABLES", true},
        MenuItemCase{"EDIT_PRMPTGROUPS", "Question groups", "EDIT_TABLES", true},
        MenuItemCase{"OPT_PERFORMAUDITS", "Perform audits (Tablet PC)", "OPT", false},
        MenuItemCase{"EXCELEXPORT_Mnu", "Export to excel", "OPT", true},
        MenuItemCase{"EXCELEXPORT_MAIN", "Corrective action", "EXCELEXPORT_Mnu", true},
        MenuItemCase{"PALM_MENU", "Palm pilot", "OPT", true},
        MenuItemCase{"PALM_RETRIEVE_DATA", "Retrieve data", "PALM_MENU", true},
        MenuItemCase{"PALM_SEND_DATABASE", "Send database", "PALM_MENU", true},
        MenuItemCase{"MNU_DUM1", "-", "PALM_MENU", false},
        MenuItemCase{"RECENTACTPALM", "Clear recent activity", "PALM_MENU", false},
        MenuItemCase{"PREPARE_PALM_LOAD_PROG", "Load audit program", "PALM_MENU", false},
        MenuItemCase{"PPO", "Setup", "PALM_MENU", true}, MenuItemCase{"PALM_AUDIT_STYLE", "Audit style", "PPO", true},
        MenuItemCase{"PALMSETADPROMPT", "Automatically advance prompt", "PALM_AUDIT_STYLE", true},
        MenuItemCase{"QFS", "Question font size", "PPO", true}, MenuItemCase{"QAK", "Auto keyboard", "PPO", true},
        MenuItemCase{"QCB", "Audit save button location", "PPO", true}, MenuItemCase{"Duml9", "-", "OPT", false},
        MenuItemCase{"OPTUPDATEDB", "Update databases in current folder", "OPT", false},
        MenuItemCase{"DELETEDATABASE", "Delete current database", "OPT", false},
        MenuItemCase{"EXT", "E&xit", "OPT", true}, MenuItemCase{"RPT", "&Reports", "<bar>", true},
        MenuItemCase{"TMPAUD", "Audit history", "RPT", true}, MenuItemCase{"TMPRUP", "Rollup", "TMPAUD", true},
        MenuItemCase{"TMPSUM", "Summary", "TMPAUD", true}, MenuItemCase{"TMPDTL", "Detail", "TMPAUD", true},
        MenuItemCase{"TMPTBL", "Table listings", "RPT", true}, MenuItemCase{"CHGDB", "&Database", "<bar>", true},
        MenuItemCase{"CHANGECURRENTDB", "Change current database", "CHGDB", true},
        MenuItemCase{"Duml11", "-", "CHGDB", false},
        MenuItemCase{"ZIPDATABASE", "Backup current database", "CHGDB", true},
        MenuItemCase{"HLP", "&Help", "<bar>", true}, MenuItemCase{"VERSION", "Version", "HLP", true}));

// Covers the menu items held in arrays, which are reached by index and not by object name: the
// four report menus, the building switches and the pop-up menus.
TEST_F(AuditMainTest, NumberedMenuItems) {
  struct Group {
    ControlArray<QAction>* items;
    const char* holder;
  };
  const Group reports[] = {{&w->OPTAUDRPTRUP, "TMPRUP"},
                           {&w->OPTAUDRPTSUM, "TMPSUM"},
                           {&w->OPTAUDRPTDTL, "TMPDTL"},
                           {&w->OPTAUDRPTSTBLST, "TMPTBL"}};
  for (const Group& g : reports) {
    // The loops below index from 1 to 20, so the bounds are asserted first; with other bounds the
    // later accesses could run outside the array.
    ASSERT_EQ(g.items->LBound(), 1);
    ASSERT_EQ(g.items->UBound(), 20);
    // The first item reads "-" (a separator line) until the catalogue names it.
    EXPECT_TRUE((*g.items)[1]->isSeparator()) << g.holder;
    EXPECT_TRUE((*g.items)[1]->isVisible()) << g.holder;
    for (int i = 2; i <= 20; ++i) EXPECT_FALSE((*g.items)[i]->isVisible()) << g.holder << " " << i;
    // Looking at the far end of the array shows that the hidden items too were put into the right
    // menu.
    EXPECT_EQ(HolderName((*g.items)[20]), g.holder);
  }
  // Item 11 is included although it is a separator: with no items to divide, the line is hidden as
  // well.
  for (int i = 1; i <= 11; ++i) EXPECT_FALSE(w->OPT_SWITCHTO[i]->isVisible()) << "OPT_SWITCHTO " << i;
  EXPECT_TRUE(w->OPT_SWITCHTO[11]->isSeparator());

  EXPECT_EQ(w->POPUP_SFR[1]->text(), "1 audit");
  EXPECT_EQ(w->POPUP_SFR[10]->text(), "10 audits");
  EXPECT_TRUE(w->POPUP_SFR[11]->isSeparator());
  EXPECT_EQ(w->POPUP_SFR[12]->text(), "All areas");
  EXPECT_TRUE(w->POPUP_SFR[12]->isChecked());
  EXPECT_FALSE(w->POP_EditAudit[1]->isVisible());
  EXPECT_FALSE(w->POP_EditAudit[1]->isEnabled());
  EXPECT_FALSE(w->POP_EditAudit[2]->isVisible());
  EXPECT_EQ(w->POP_EditAudit[3]->text(), "Remove Audit");
  // For the digits the index is the score itself, 0 to 9. "Other" stands at 11.
  EXPECT_EQ(w->POPUPMENU_SCORE[0]->text(), "0");
  EXPECT_EQ(w->POPUPMENU_SCORE[9]->text(), "9");
  EXPECT_EQ(w->POPUPMENU_SCORE[11]->text(), "Other");
  EXPECT_EQ(w->CLEARPALMACTITIVY[0]->text(), "Current user");
  EXPECT_EQ(w->CLEARPALMACTITIVY[1]->text(), "All users");
  EXPECT_EQ(w->QSButtonLocation[1]->text(), "Bottom");
  // The item carries its own array index as a property, which must agree with its place in the
  // array.
  EXPECT_EQ(w->QSButtonLocation[1]->property("Index").toInt(), 1);
  // The pop-up menus are not on the menu bar.
  for (QAction* a : w->menuBar()->actions()) EXPECT_NE(a->menu(), w->POPUPSC);
}

// Qt flips the mark of a checkable action when it is triggered. OnMenuClick has to leave the mark
// as it was before the click, so that the handler alone decides it; KX_SET_1, whose handler only
// counts, must stay unmarked.
TEST_F(AuditMainTest, MenuClickLeavesTheCheckMarkToItsHandler) {
  int clicks = 0;
  OnMenuClick(w->KX_SET_1, [&] { ++clicks; });
  OnMenuClick(w->HIDEconfidential, [&] { ++clicks; });
  // This handler inverts the mark itself. Starting from marked, one inversion gives unmarked; if
  // Qt's own flip were kept as well, the two would cancel out and the mark would come back.
  OnMenuClick(w->PALMSETADPROMPT, [&] { w->PALMSETADPROMPT->setChecked(!w->PALMSETADPROMPT->isChecked()); });
  w->KX_SET_1->setChecked(false);
  w->KX_SET_1->trigger();
  EXPECT_FALSE(w->KX_SET_1->isChecked());
  w->HIDEconfidential->trigger();
  EXPECT_EQ(clicks, 2);
  w->PALMSETADPROMPT->setChecked(true);
  w->PALMSETADPROMPT->trigger();
  EXPECT_FALSE(w->PALMSETADPROMPT->isChecked());
  w->PALMSETADPROMPT->trigger();
  EXPECT_TRUE(w->PALMSETADPROMPT->isChecked());
}

// The same item goes from separator to named item and back, so SetMenuCaption has to clear the
// separator state as well as set it.
TEST_F(AuditMainTest, MenuCaptionDashMakesASeparator) {
  QAction* item = w->OPTAUDRPTRUP[1];
  SetMenuCaption(item, "Rooms by type");
  EXPECT_FALSE(item->isSeparator());
  EXPECT_EQ(item->text(), "Rooms by type");
  SetMenuCaption(item, "-");
  EXPECT_TRUE(item->isSeparator());
}

// ---------------------------------------------------------------------------
// Tab strips

TEST_F(AuditMainTest, TabStripClickFollowsEveryChangeAndARepeatedClick) {
  TabStrip* strip = w->TabStrip1;
  w->show();
  int clicks = 0;
  QObject::connect(strip, &TabStrip::Click, [&] { ++clicks; });
  CurrentMainPage = 4;  // no page switch work of interest here
  // Selecting by code raises Click only when the tab changes, while a mouse click raises it on the
  // selected tab too. The count therefore goes 1, 1, 2 and, with the change to tab 2, 3.
  strip->SelectTab(4);
  EXPECT_EQ(clicks, 1);
  strip->SelectTab(4);  // no change by code: no click
  EXPECT_EQ(clicks, 1);
  ClickTab(strip, 4);  // the user clicks the selected tab again
  EXPECT_EQ(clicks, 2);
  ClickTab(strip, 2);
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(strip->SelectedTab(), 2);
  // The blanks at the end belong to the caption and are returned with it.
  EXPECT_EQ(strip->SelectedCaption(), "Audit Detail     ");
}

// Tab 1 is not among the cases: the window starts there, so selecting it by code would be no
// change and raise no click. BackToTheAuditsPage reaches it from another tab.
struct PageCase {
  int tab;
  int page;
  const char* frame;
};

std::ostream& operator<<(std::ostream& os, const PageCase& c) { return os << "tab " << c.tab; }

class PageSwitch : public AuditMainTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageSwitch, BringsThePageToFront) {
  const PageCase& c = GetParam();
  // Tab 3 needs a handheld user, or the switch ends in a message box; for the other tabs the entry
  // makes no difference.
  AddUsers({"Ann"});
  w->TabStrip1->SelectTab(c.tab);
  EXPECT_EQ(CurrentMainPage, c.page);
  ASSERT_NE(w->FrontPage(), nullptr);
  EXPECT_EQ(w->FrontPage()->objectName(), c.frame);
  int shown = 0;
  // The window itself is not shown here, so isVisible() would be false for the pages altogether.
  // isHidden() reads the page's own state and works without showing the window.
  for (QWidget* page : w->PageFrames()) shown += page->isHidden() ? 0 : 1;
  EXPECT_EQ(shown, 1);
  // The strip lies over the page.
  EXPECT_EQ(TopMost({w->FrontPage(), w->TabStrip1}), w->TabStrip1);
}

INSTANTIATE_TEST_SUITE_P(Cases, PageSwitch,
                         ::testing::Values(PageCase{2, 2, "AuditDetail_Frame"}, PageCase{3, 3, "Palm_Frame"},
                                           PageCase{4, 4, "Graph_Frame"}, PageCase{5, 5, "Setup_Frame"},
                                           PageCase{6, 6, "UMPCAudit_Frame"}));

TEST_F(AuditMainTest, BackToTheAuditsPage) {
  // Moving away first makes the next selection a real change; otherwise SelectTab(1) would raise
  // no click and the test would pass without a switch.
  w->TabStrip1->SelectTab(4);
  w->TabStrip1->SelectTab(1);
  EXPECT_EQ(CurrentMainPage, 1);
  EXPECT_EQ(w->FrontPage(), w->Audits);
}

TEST_F(AuditMainTest, PalmPageRefusedWithoutHandheldUsers) {
  w->TabStrip1->SelectTab(4);
  for (int attempt = 1; attempt <= 2; ++attempt) {
    // The answer is queued before the tab is chosen, since the box opens and is answered inside
    // the click. Each attempt needs an answer of its own.
    Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("PALM INTERFACE DISABLED"));
    if (attempt == 1) {
      w->TabStrip1->SelectTab(3);
    } else {
      w->show();
      ClickTab(w->TabStrip1, 3);  // choosing it again repeats the message
    }
    const testsupport::UiCall box = Ui().Last(UiCallKind::MsgBox);
    EXPECT_EQ(box.text,
              "There are no palm users registered on this pc.  Please hotsync a palm to create an account and try "
              "again.");
    EXPECT_EQ(box.icon, ui::Icon::Exclamation);
    EXPECT_EQ(box.buttons, ui::Buttons::OK);
    EXPECT_EQ(CurrentMainPage, 4);
    EXPECT_EQ(w->FrontPage(), w->Graphs);
    // After a refusal the strip and the page differ: tab 3 stays selected while page 4 stays in
    // front. Selecting tab 3 by code would then be no change, so the second attempt has to use the
    // mouse.
    EXPECT_EQ(w->TabStrip1->SelectedTab(), 3);
    EXPECT_FALSE(w->PREPARE_PALM_LOAD_PROG->isVisible());
  }
  EXPECT_EQ(Ui().MessageBoxes().size(), 2u);
}

struct PalmMenuCase {
  bool admin;
  bool clearActivityShown;
};

// Runs once as an ordinary user and once as administrator; only "Clear recent activity" depends on
// the mode, the separator and "Load audit program" show in both.
class PalmMenuItems : public AuditMainTest, public ::testing::WithParamInterface<PalmMenuCase> {};

TEST_P(PalmMenuItems, FollowThePalmPage) {
  // The mode is set before the tab is chosen, because it is read while the page is being switched.
  AdminMode = ToFlag(GetParam().admin);
  AddUsers({"Ann"});
  w->TabStrip1->SelectTab(3);
  EXPECT_TRUE(w->MNU_DUM1->isVisible());
  EXPECT_TRUE(w->PREPARE_PALM_LOAD_PROG->isVisible());
  EXPECT_EQ(w->RECENTACTPALM->isVisible(), GetParam().clearActivityShown);
  // Leaving the Palm page hides the three items again, in administrator mode too.
  w->TabStrip1->SelectTab(4);
  EXPECT_FALSE(w->MNU_DUM1->isVisible());
  EXPECT_FALSE(w->PREPARE_PALM_LOAD_PROG->isVisible());
  EXPECT_FALSE(w->RECENTACTPALM->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Cases, PalmMenuItems, ::testing::Values(PalmMenuCase{false, false}, PalmMenuCase{true, true}));

TEST_F(AuditMainTest, SetupPageIsSavedWheneverATabIsChosenWhileItIsInFront) {
  struct Step {
    int tab;
    bool reclick;
    // The running total after the step, not the saves made by it.
    int saves;
  };
  // Arriving on Setup saves nothing (0). Clicking its tab again saves (1), and so does leaving it
  // for tab 4 (2). Going on to tab 1 and back to 5 adds nothing, and leaving for tab 2 makes 3.
  const Step steps[] = {{5, false, 0}, {5, true, 1}, {4, false, 2}, {1, false, 2}, {5, false, 2}, {2, false, 3}};
  w->show();
  for (const Step& s : steps) {
    if (s.reclick) {
      ClickTab(w->TabStrip1, s.tab);
    } else {
      w->TabStrip1->SelectTab(s.tab);
    }
    EXPECT_EQ(w->saves, s.saves) << "after tab " << s.tab;
  }
}

TEST_F(AuditMainTest, PendingScoreEditsRunBeforeThePageChanges) {
  // Marks edits as waiting. The probe's ApplyPendingScoreEdits leaves this flag alone, so the page
  // switch has to clear it.
  w->AuditDetail->ScoresEdited = FlagOn;
  w->TabStrip1->SelectTab(4);
  EXPECT_EQ(w->pendingEdits, 1);
  // The old page must still be in front when the edits are applied; running the step after the
  // switch would record Graphs here.
  EXPECT_EQ(w->frontAtPendingEdits, w->Audits);
  EXPECT_EQ(w->AuditDetail->ScoresEdited, FlagOff);
  // With the flag cleared the second switch applies nothing, and the count stays at 1.
  w->TabStrip1->SelectTab(1);
  EXPECT_EQ(w->pendingEdits, 1);
}

TEST_F(AuditMainTest, DetailPanelsHideWhenAnotherPageIsChosen) {
  w->TabStrip1->SelectTab(2);
  // Two of the panels are opened by hand, as an edit on the page would leave them. The last loop
  // then goes over the whole array, so the ones that were not opened must be hidden too.
  w->AuditDetail->Frame4[0]->show();
  w->AuditDetail->Frame4[2]->show();
  w->TabStrip1->SelectTab(2);  // no change: the panels stay
  EXPECT_FALSE(w->AuditDetail->Frame4[0]->isHidden());
  w->TabStrip1->SelectTab(1);
  for (QGroupBox* panel : w->AuditDetail->Frame4.Items()) EXPECT_TRUE(panel->isHidden()) << panel->title().toStdString();
}

TEST_F(AuditMainTest, ArrowsOnTheTabStripKeepTheFocusThereAClickMovesItIntoThePage) {
  w->show();
  // Qt reports a focus widget only for the active window, so without this line the focus checks
  // below could not succeed.
  QApplication::setActiveWindow(w.get());
  w->TabStrip1->SelectTab(4);
  w->TabStrip1->setFocus();
  ASSERT_TRUE(w->TabStrip1->hasFocus());
  struct Step {
    Qt::Key key;
    int page;
  };
  // From page 4 the keys lead to 5, back to 4 and to 5 again. If a page took the focus on its way
  // to the front, the next arrow key would no longer move along the tabs.
  for (const Step& s : {Step{Qt::Key_Right, 5}, Step{Qt::Key_Left, 4}, Step{Qt::Key_Right, 5}}) {
    QTest::keyClick(w->TabStrip1, s.key);
    EXPECT_EQ(CurrentMainPage, s.page);
    EXPECT_EQ(QApplication::focusWidget(), w->TabStrip1) << s.page;
  }
  // Chosen by the mouse, the pages put the focus into their first box.
  w->Graphs->setFocus();
  // The window is on page 5 at this point, so the click on tab 1 and the one on tab 5 after it are
  // both real page changes.
  ClickTab(w->TabStrip1, 1);
  EXPECT_EQ(QApplication::focusWidget(), w->Audits->Text1);
  ClickTab(w->TabStrip1, 5);
  EXPECT_EQ(QApplication::focusWidget(), w->Setup->Text2[0]);
}

TEST_F(AuditMainTest, SetupPageShowsTheDataFolder) {
  // Has blanks at both ends, a closing slash and a blank inside. The first two are dropped for
  // display, while the blank in "audit data" belongs to the path and stays.
  program::DataFolder = "  /srv/audit data/  ";
  w->TabStrip1->SelectTab(5);
  EXPECT_EQ(w->Setup->Database->Text3->text(), "/srv/audit data");
}

TEST_F(AuditMainTest, DatabaseMenuItemsFollowTheDatabaseSubPage) {
  StartWith("");
  // `shown` and `hidden` each ask for all three items, so they are not each other's opposite: if
  // one item lagged behind the rest, both would be false and the check would fail either way.
  auto shown = [&] { return w->Duml9->isVisible() && w->OPTUPDATEDB->isVisible() && w->DELETEDATABASE->isVisible(); };
  auto hidden = [&] {
    return !w->Duml9->isVisible() && !w->OPTUPDATEDB->isVisible() && !w->DELETEDATABASE->isVisible();
  };
  w->TabStrip1->SelectTab(5);
  EXPECT_TRUE(hidden());
  EXPECT_EQ(w->FrontSetupPage(), w->Setup->SetupFrameQC);
  w->TabStrip4->SelectTab(2);
  // The items depend on two things together, Setup being the main page and "Database" being the
  // chosen sub-tab. The steps below change one at a time.
  EXPECT_TRUE(shown());
  EXPECT_EQ(w->FrontSetupPage(), w->Setup->Database);
  EXPECT_EQ(TopMost({w->Setup->Database, w->TabStrip4}), w->TabStrip4);
  w->TabStrip1->SelectTab(1);
  EXPECT_TRUE(hidden());
  // Back on Setup with "Database" still selected: shown without a sub-tab click.
  w->TabStrip1->SelectTab(5);
  EXPECT_TRUE(shown());
  w->TabStrip4->SelectTab(1);
  EXPECT_TRUE(hidden());
  EXPECT_EQ(w->FrontSetupPage(), w->Setup->SetupFrameQC);
  // The administrator strip is hidden here: its clicks change nothing.
  w->TabStrip2->SelectTab(2);
  EXPECT_TRUE(hidden());
  EXPECT_EQ(w->FrontSetupPage(), w->Setup->SetupFrameQC);
}

TEST_F(AuditMainTest, AdministratorSubTabs) {
  // This command line shows the administrator strip TabStrip2 and hides TabStrip4, as the
  // SwitchLayout cases check.
  StartWith("[KORVELIN]");
  w->TabStrip1->SelectTab(5);
  struct Step {
    int subTab;
    bool itemsShown;
    QWidget* front;
  };
  // Only sub-tab 2 shows the database items. It is visited twice, so the items have to come back
  // after Import has hidden them.
  const Step steps[] = {{2, true, w->Setup->Database}, {3, false, w->Setup->Import}, {2, true, w->Setup->Database}, {1, false, w->Setup->SetupFrameQC}};
  for (const Step& s : steps) {
    w->TabStrip2->SelectTab(s.subTab);
    EXPECT_EQ(w->OPTUPDATEDB->isVisible(), s.itemsShown) << "sub-tab " << s.subTab;
    EXPECT_EQ(w->DELETEDATABASE->isVisible(), s.itemsShown) << "sub-tab " << s.subTab;
    EXPECT_EQ(w->FrontSetupPage(), s.front) << "sub-tab " << s.subTab;
  }
  // A database switch selects the first tab of the hidden two-tab strip: the
  // page the administrator strip chose stays.
  w->TabStrip2->SelectTab(3);
  w->TabStrip4->SelectTab(2);
  w->TabStrip4->SelectTab(1);
  EXPECT_EQ(w->FrontSetupPage(), w->Setup->Import);
}

TEST_F(AuditMainTest, UmpcTabAfterTheListWasLaunchedReopensTheList) {
  int shown = 0;
  // Takes the place of the audit list's modal window: it counts the opening and closes at once
  // with 0, so the test goes on without a user.
  Ui().OnModal("UMPC_Audit", [&](QWidget&) {
    ++shown;
    return 0;
  });
  // Before the list has been launched, the tab simply brings up its page and opens nothing.
  w->TabStrip1->SelectTab(6);
  EXPECT_EQ(CurrentMainPage, 6);
  EXPECT_EQ(shown, 0);
  w->Umpc->Command22_Click();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(UmpcModeLaunched, FlagOn);

  w->TabStrip1->SelectTab(1);
  // Now that the launch flag is on, choosing the tab opens the list again. Once the list closes,
  // the window is back on tab 1, so the page number, the selected tab and the front page must
  // agree on Audits.
  w->TabStrip1->SelectTab(6);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(CurrentMainPage, 1);
  EXPECT_EQ(w->TabStrip1->SelectedTab(), 1);
  EXPECT_EQ(w->FrontPage(), w->Audits);
  EXPECT_FALSE(w->TabStrip1->isHidden());
}

TEST_F(AuditMainTest, HiddenMainStripSwitchesNothing) {
  w->TabStrip1->hide();
  // The strip still takes the new selection, but the page switch does not act on it while the
  // strip is hidden.
  w->TabStrip1->SelectTab(4);
  EXPECT_EQ(CurrentMainPage, 1);
  EXPECT_EQ(w->FrontPage(), w->Audits);
}

// ---------------------------------------------------------------------------
// Clearing the pages before another building is shown

// A row for one of the pages' lists.
void AddRow(QTreeWidget* list) { list->addTopLevelItem(new QTreeWidgetItem(QStringList{"101", "2024-05-06"})); }

// Gives the count as text, so that it fits into the same string list as the contents of the boxes.
QString Count(QTreeWidget* list) { return QString::number(list->topLevelItemCount()); }

// `shown` is read twice, before and after `clear`, and compared with `cleared` both times. The
// order of the values in `cleared` must therefore match the order in which `shown` lists them.
struct PageClearCase {
  const char* name;
  // Fills what the page shows of a building.
  void (*fill)(Audit_Main&);
  void (*clear)(Audit_Main&);
  // What the page shows, and what it must show once cleared.
  QStringList (*shown)(Audit_Main&);
  QStringList cleared;
};

std::ostream& operator<<(std::ostream& os, const PageClearCase& c) { return os << c.name; }

void FillGraphLists(Audit_Main& w, int storedStyle) {
  w.Graphs->Combo1->addItems({"Date", "Room Type", "Floor"});
  w.Graphs->Combo1->setCurrentIndex(2);
  w.Graphs->Combo2->addItems({"Bar", "Line", "Area", "Plot", "Pie Chart", "Side Line"});
  w.Graphs->Combo2->setCurrentIndex(1);
  // Set last on purpose: choosing a style in Combo2 runs the list's handler, which stores the
  // chosen index. Set any earlier, the stored style would be replaced by 1.
  GraphStyleIndex = static_cast<std::int16_t>(storedStyle);
}

// Position in the first list, position in the style list, and the stored style. After Clear the
// last two agree: 4 and 4 when the list holds the style, -1 and -1 for 6, as the six styles have
// the indexes 0 to 5.
QStringList GraphLists(Audit_Main& w) {
  return {QString::number(w.Graphs->Combo1->currentIndex()), QString::number(w.Graphs->Combo2->currentIndex()),
          QString::number(GraphStyleIndex)};
}

const PageClearCase kPageClearCases[] = {
    {"GraphsToTheStoredStyle", [](Audit_Main& w) { FillGraphLists(w, 4); },
     [](Audit_Main& w) { w.Graphs->Clear(); }, GraphLists, {"0", "4", "4"}},
    // A stored style the list does not hold selects none, and the style
    // list's handler stores that.
    {"GraphsToNoStyle", [](Audit_Main& w) { FillGraphLists(w, 6); },
     [](Audit_Main& w) { w.Graphs->Clear(); }, GraphLists, {"0", "-1", "-1"}},
    {"Audits",
     [](Audit_Main& w) {
       audits::AuditsPage& p = *w.Audits;
       for (QLineEdit* box : {p.Text1, p.Text5, p.Text6}) box->setText("101");
       for (QLabel* label : {p.Label1, p.Label7, p.Label21}) label->setText("RECEPTION");
       AddRow(p.ListView1);
     },
     [](Audit_Main& w) { w.Audits->Clear(); },
     [](Audit_Main& w) -> QStringList {
       const audits::AuditsPage& p = *w.Audits;
       return {p.Text1->text(),  p.Label1->text(),  p.Text5->text(), p.Label7->text(),
               p.Text6->text(), p.Label21->text(), Count(p.ListView1)};
     },
     {"", "", "", "", "", "", "0"}},
    {"AuditDetail",
     [](Audit_Main& w) {
       audits::AuditDetailPage& p = *w.AuditDetail;
       p.Label22->setText("Reading 12");
       p.Text7->setPlainText("DUSTY");
       p.Text8->setPlainText("A paragraph");
       p.Label5[4]->setText("101 RECEPTION");
       for (QTreeWidget* list : {p.ListView3, p.ListView4, p.ListView5}) AddRow(list);
       // Clearing resets the sort columns as well, and to different values: 0 for ListView3 and 3
       // for ListView4. The 2 and 1 set here differ from both, so a column left alone would be
       // noticed.
       p.ListView3Sort.column = 2;
       p.ListView4Sort.column = 1;
     },
     [](Audit_Main& w) { w.AuditDetail->Clear(); },
     [](Audit_Main& w) -> QStringList {
       const audits::AuditDetailPage& p = *w.AuditDetail;
       return {p.Label22->text(),   p.Text7->toPlainText(), p.Text8->toPlainText(),
               p.Label5[4]->text(), Count(p.ListView3),     Count(p.ListView4),
               Count(p.ListView5),  QString::number(p.ListView3Sort.column), QString::number(p.ListView4Sort.column)};
     },
     {"", "", "", "", "0", "0", "0", "0", "3"}},
    // The lowest passing room score Text9(4) keeps its value.
    {"Setup",
     [](Audit_Main& w) {
       SetupPage& p = *w.Setup;
       for (int i = 0; i < 2; ++i) p.Text10[i]->setText(QString("Name %1").arg(i));
       for (int i = 0; i < 4; ++i) p.Text2[i]->setText(QString("Field %1").arg(i + 1));
       // Writes 60 to 64, a different number into each box, so the 64 expected at the end can only
       // be the untouched value of Text9[4].
       for (int i = 0; i <= 4; ++i) p.Text9[i]->setText(QString::number(60 + i));
     },
     [](Audit_Main& w) { w.Setup->Clear(); },
     [](Audit_Main& w) -> QStringList {
       const SetupPage& p = *w.Setup;
       QStringList texts{p.Text10[0]->text(), p.Text10[1]->text()};
       for (int i = 0; i < 4; ++i) texts << p.Text2[i]->text();
       for (int i = 0; i <= 4; ++i) texts << p.Text9[i]->text();
       return texts;
     },
     {"", "", "", "", "", "", "", "", "", "", "64"}},
};

class PageClear : public AuditMainTest, public ::testing::WithParamInterface<PageClearCase> {};

TEST_P(PageClear, EmptiesWhatThePageShowsOfTheBuilding) {
  const PageClearCase& c = GetParam();
  c.fill(*w);
  // Makes sure that the fill changed something the page shows. Without it, a case whose fill had
  // no effect would pass even if Clear did nothing.
  ASSERT_NE(c.shown(*w), c.cleared);
  c.clear(*w);
  EXPECT_EQ(c.shown(*w), c.cleared);
}

INSTANTIATE_TEST_SUITE_P(Cases, PageClear, ::testing::ValuesIn(kPageClearCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The pages' own clearing chooses no option: the options' handlers switch the
// tab and load the Detail page, which the main window runs once every page
// is empty.
TEST_F(AuditMainTest, PageClearingLeavesTheOptionsToTheMainWindow) {
  w->TabStrip1->SelectTab(5);
  w->Audits->Option1[2]->click();
  w->AuditDetail->Option3[1]->click();
  // Read after the two option clicks, so that saves made by their handlers are not counted against
  // the clearing below.
  const int saves = w->saves;
  w->Audits->Clear();
  w->AuditDetail->Clear();
  EXPECT_TRUE(w->Audits->Option1[2]->isChecked());
  EXPECT_TRUE(w->AuditDetail->Option3[1]->isChecked());
  EXPECT_EQ(w->saves, saves);
  // Clearing the whole window does set both option groups back to their first choice, and it saves
  // the Setup page exactly once on the way.
  w->ClearEntireScreen();
  EXPECT_TRUE(w->Audits->Option1[0]->isChecked());
  EXPECT_TRUE(w->AuditDetail->Option3[0]->isChecked());
  EXPECT_EQ(w->saves, saves + 1);
}

// ---------------------------------------------------------------------------
// Layout chosen by the command line

struct LayoutCase {
  const char* commandLine;
  bool adminMenu;       // ADMIN1 and ADMIN2
  bool updateDatabases; // ADMIN_UpdateDB
  bool adminStrip;      // TabStrip2 shown, TabStrip4 hidden
  bool addressBox;
  bool versionHeader;
};

std::ostream& operator<<(std::ostream& os, const LayoutCase& c) { return os << '"' << c.commandLine << '"'; }

class SwitchLayout : public AuditMainTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(SwitchLayout, ShowsWhatTheSwitchesTurnOn) {
  const LayoutCase& c = GetParam();
  StartWith(QString::fromUtf8(c.commandLine));
  EXPECT_EQ(w->ADMIN1->isVisible(), c.adminMenu);
  EXPECT_EQ(w->ADMIN2->isVisible(), c.adminMenu);
  EXPECT_EQ(w->ADMIN_UpdateDB->isVisible(), c.updateDatabases);
  // The two strips take turns: where the administrator strip shows, the ordinary two-tab strip is
  // hidden. TabStrip3 stays hidden in each case.
  EXPECT_EQ(!w->TabStrip2->isHidden(), c.adminStrip);
  EXPECT_EQ(w->TabStrip4->isHidden(), c.adminStrip);
  EXPECT_TRUE(w->TabStrip3->isHidden());
  EXPECT_EQ(!w->Setup->Text4->isHidden(), c.addressBox);
  EXPECT_EQ(!w->Setup->Frame10->isHidden(), c.versionHeader);
  // The overall comment is editable, with its border, only in administrator mode.
  EXPECT_EQ(w->AuditDetail->Text7->isEnabled(), c.adminStrip);
  EXPECT_EQ(w->AuditDetail->Text7->frameShape() != QFrame::NoFrame, c.adminStrip);
  // The width is checked in both modes, because removing the border must not resize the box.
  EXPECT_EQ(w->AuditDetail->Text7->width(), Px(6975));
  EXPECT_TRUE(w->AuditDetail->Command14->Enabled());
  EXPECT_TRUE(w->AuditDetail->Command19->Enabled());
  EXPECT_FALSE(w->AuditDetail->Command20->isHidden());
}

// The cases separate settings that could be confused. The administrator menu appears with and
// without the administrator strip, and so does the address box; "Update databases" follows the
// strip throughout.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwitchLayout,
    ::testing::Values(LayoutCase{"", false, false, false, false, false},
                      // Administrator mode alone leaves "Admin functions" hidden.
                      LayoutCase{"[KORVELIN]", false, true, true, false, false},
                      // The admin menu without administrator mode lacks "Update databases".
                      LayoutCase{"[BRINDLEWAXY]", true, false, false, false, false},
                      LayoutCase{"[GARNOLD TUX]", false, true, true, true, false},
                      LayoutCase{"[GARNOLD TUX RIVET]", true, true, true, true, false},
                      LayoutCase{"[QUARTZELM] [PLUMEFORGEWATTLES]", false, false, false, true, true}));

TEST_F(AuditMainTest, AppaLayoutOfTheSetupPage) {
  // A value other than 0 is put in first, so that the "0" found afterwards must come from the APPA
  // layout and not from the way the box starts.
  w->Setup->Text9[3]->setText("100");
  StartWith("[KROZWTWUFET]");
  EXPECT_EQ(w->Setup->Text9[3]->text(), "0");
  EXPECT_TRUE(w->Setup->Text9[3]->isHidden());
  EXPECT_TRUE(w->Setup->Label13[4]->isHidden());
  EXPECT_TRUE(w->Setup->Label13[6]->isHidden());
  EXPECT_EQ(w->Setup->Label13[4]->text(), "Ceiling");
  QLabel* note = w->Setup->Label14[3];
  EXPECT_EQ(note->text(), "APPA Scoring System Enabled");
  EXPECT_TRUE(note->font().bold());
  EXPECT_EQ(note->palette().color(QPalette::WindowText), QColor(0, 128, 0));
  // The neighbouring box must stay: the layout takes away the ceiling score alone.
  EXPECT_FALSE(w->Setup->Text9[2]->isHidden());
}

TEST_F(AuditMainTest, WithoutTheAppaSwitchTheCeilingStays) {
  StartWith("");
  EXPECT_FALSE(w->Setup->Text9[3]->isHidden());
  EXPECT_FALSE(w->Setup->Label13[6]->isHidden());
  // The same label that carries the APPA note in the other layout; without the switch it keeps its
  // ordinary text.
  EXPECT_EQ(w->Setup->Label14[3]->text(), "Score used as 100% in reports");
}

// ---------------------------------------------------------------------------
// Resize layout

class ResizeTest : public AuditMainTest {
 protected:
  // `h` is the form height in twips. The expected heights and positions are `h` less a fixed
  // distance, so extra height goes to the lists while the space around them stays. At 9135 the
  // audit list is 9135 - 3945 = 5190 twips high, which is 346 pixels at 96 dots per inch.
  void ExpectLayout(int h) {
    EXPECT_EQ(w->FormHeight(), h);
    EXPECT_EQ(w->FormWidth(), Audit_Main::FixedWidth);
    for (QWidget* page : w->PageFrames()) {
      // The UMPC Audit page too: at its own height it ran past the window.
      EXPECT_EQ(page->height(), Px(h - 1185)) << page->objectName().toStdString() << " at " << h;
    }
    EXPECT_EQ(w->Audits->ListView1->height(), Px(h - 3945)) << h;
    EXPECT_EQ(w->Audits->Label17->y(), Px(h - 1485)) << h;
    EXPECT_EQ(w->AuditDetail->ListView4->height(), Px(h - 7200)) << h;
    // The chart is 5790 twips high at a form height of 9135 and grows by the same amount as the
    // form.
    EXPECT_EQ(w->Graphs->Pegoa1->height(), Px(h - 9135 + 5790)) << h;
    EXPECT_EQ(w->Graphs->Pepcoa1->height(), Px(h - 9135 + 5790)) << h;
    EXPECT_EQ(w->SkinLabel1->y(), Px(h - 975)) << h;
    EXPECT_TRUE(w->SkinLabel1->text().contains("2009"));
    // The Palm page's lists start 120 twips lower than drawn, below the
    // explanation, and keep their foot.
    EXPECT_EQ(w->Palm->List1->height(), Px(h - 5775)) << h;
    EXPECT_EQ(w->Palm->ListView2->height(), Px(h - 5775)) << h;
    // The graph buttons stand inside the page frame's foot.
    for (PushButton* b : w->Graphs->XPButton1.Items()) {
      EXPECT_EQ(b->y(), Px(h - 1680)) << h;
      EXPECT_LE(b->geometry().bottom(), w->Graphs->height()) << h;
    }
    // Everything the layout moves stays inside the client area.
    EXPECT_LT(w->SkinLabel1->geometry().bottom(), Px(h - Audit_Main::NonClientHeight));
    // The page must end above the label at the window's foot, or one would cover part of the
    // other.
    EXPECT_LE(w->Audits->geometry().bottom(), w->SkinLabel1->y());
  }
};

// From 9135 to 10635 is 1500 twips, or 100 pixels at 96 dots per inch. The last step returns to
// 9135, so the layout must shrink as well as grow. Form_Resize is called directly, because Qt
// holds back the resize event of a window that is not shown.
TEST_F(ResizeTest, HeightFollowsTheWindowAboveTheMinimum) {
  // Heights whose client area is a whole number of pixels.
  for (int h : {9135, 10635, 12135, 9135}) {
    w->SetFormSize(Audit_Main::FixedWidth, h);
    w->Form_Resize();
    ExpectLayout(h);
  }
}

TEST_F(ResizeTest, TooSmallSpringsBackAndWidthIsFixed) {
  // Even when the window system lets the window shrink, the layout restores it.
  w->setMinimumSize(0, 0);
  // Lifting both limits lets the small size through; otherwise Qt would clamp it and Form_Resize
  // would have nothing to correct.
  w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  w->SetFormSize(7000, 6000);
  // Confirms that the window really became too low. If it had not, the check after Form_Resize
  // would prove nothing.
  ASSERT_LT(w->FormHeight(), Audit_Main::MinimumHeight);
  w->Form_Resize();
  ExpectLayout(Audit_Main::MinimumHeight);
}

TEST_F(ResizeTest, WindowSystemKeepsTheMinimumToo) {
  // Here the limits are left in place and Form_Resize is not called: the widget's own minimum and
  // maximum sizes must hold the width and height. The call asks for too much width and too little
  // height at once.
  w->resize(w->width() + 200, 100);
  EXPECT_EQ(w->FormHeight(), Audit_Main::MinimumHeight);
  EXPECT_EQ(w->FormWidth(), Audit_Main::FixedWidth);
}

TEST_F(ResizeTest, MessageWordGuardsAndIsEmptied) {
  // With this word set, Form_Resize leaves without laying out and leaves the word in place. The
  // untouched state shows in the empty label and in a list height that does not match 12135.
  FormMessage = "DONTRESIZE";
  w->SetFormSize(Audit_Main::FixedWidth, 12135);
  w->Form_Resize();
  EXPECT_EQ(FormMessage, "DONTRESIZE");
  EXPECT_EQ(w->SkinLabel1->text(), "");
  EXPECT_NE(w->Audits->ListView1->height(), Px(12135 - 3945));

  // A word another window left behind is emptied by the next resize.
  FormMessage = "USERCLICK";
  // No new size is set, so this run lays out for the 12135 given above. It also shows that the
  // earlier call skipped the work and had not finished it.
  w->Form_Resize();
  EXPECT_EQ(FormMessage, "");
  ExpectLayout(12135);
}

TEST_F(ResizeTest, FirstResizeCentresTheWindowAtTheMinimumHeightWithinTheScreen) {
  // The start position has to be worked out before the first Form_Resize, which moves the window
  // there.
  w->ComputeStartPosition();
  w->Form_Resize();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The window is centred by its design width, not by the width it opens with, so half the design
  // width is added to reach the centre. One pixel is allowed for rounding.
  EXPECT_NEAR(w->x() + Px(Audit_Main::DesignWidth) / 2, screen.center().x(), 1);
  // Centred where it fits; on a screen lower than the window, at its top.
  if (screen.height() >= Px(Audit_Main::MinimumHeight)) {
    EXPECT_NEAR(w->y() + Px(Audit_Main::DesignHeight) / 2, screen.center().y(), 1);
  } else {
    EXPECT_EQ(w->y(), screen.top());
  }
  ExpectLayout(Audit_Main::MinimumHeight);
}

// The frame's corner is centred with the design size, then pulled back until the frame around the
// opening size fits, but not beyond the area's top left. On 1024 x 768 this gives (1024 - 622) / 2
// = 201 and (768 - 578) / 2 = 95. No window is needed, so this is a plain TEST.
TEST(StartPlace, CentredAtTheDesignSizeWithItsFrameInsideTheFreeAreaAtTheOpeningSize) {
  struct Case {
    const char* name;
    QRect available;
    QMargins frame;
    QPoint place;  // of the frame
  };
  // Designed 622 x 578, opening with a client area of 629 x 583 (as the main
  // window at 96 dots per inch); openbox's frame adds a 20-px title bar, a
  // 5-px foot and a 1-px border at each side.
  const QSize design(622, 578);
  // Under openbox this makes a frame of 631 x 608. A free height of 608 therefore leaves 0 at the
  // top and 609 leaves 1, though centring alone would give 15 in both cases.
  const QSize opens(629, 583);
  const QMargins none;
  const QMargins openbox(1, 20, 1, 5);
  for (const Case& c : {Case{"large screen", QRect(0, 0, 1024, 768), none, QPoint(201, 95)},
                        Case{"large screen under a window manager", QRect(0, 0, 1024, 768), openbox, QPoint(201, 95)},
                        Case{"panel above", QRect(0, 40, 1024, 728), openbox, QPoint(201, 115)},
                        Case{"800 x 600", QRect(0, 0, 800, 600), none, QPoint(89, 11)},
                        Case{"800 x 600 under a window manager", QRect(0, 0, 800, 600), openbox, QPoint(89, 0)},
                        Case{"800 x 600 with a panel below", QRect(0, 0, 800, 570), openbox, QPoint(89, 0)},
                        Case{"800 x 600 with a panel above", QRect(0, 30, 800, 570), openbox, QPoint(89, 30)},
                        Case{"frame just fits", QRect(0, 0, 800, 608), openbox, QPoint(89, 0)},
                        Case{"frame fits with a pixel to spare", QRect(0, 0, 800, 609), openbox, QPoint(89, 1)},
                        Case{"frame a pixel wider than the area", QRect(0, 0, 630, 800), openbox, QPoint(0, 111)},
                        Case{"narrow", QRect(0, 0, 600, 800), openbox, QPoint(0, 111)},
                        Case{"right edge", QRect(0, 0, 640, 800), openbox, QPoint(9, 111)},
                        Case{"second screen", QRect(1024, 0, 1280, 1024), openbox, QPoint(1353, 223)}}) {
    // In the narrow cases the width decides. At 640 both rules give 9, as (640 - 622) / 2 and 640
    // - 631 are equal; at 630 the frame is a pixel too wide and goes to the left edge, 0.
    EXPECT_EQ(StartPlace(c.available, design, opens, c.frame), c.place) << c.name;
  }
}

// ---------------------------------------------------------------------------
// Rendering

TEST_F(AuditMainTest, GrabShowsTheLaidOutWindow) {
  w->show();
  // Lets the events queued by show() run, so that the resize layout is finished before the window
  // is measured and drawn.
  QApplication::processEvents();
  EXPECT_EQ(w->FormHeight(), Audit_Main::MinimumHeight);
  const QImage image = w->grab().toImage();
  ASSERT_FALSE(image.isNull());
  // On a scaled screen the grabbed image has more pixels than the widget has units, so sizes and
  // sample points are multiplied by this ratio.
  const qreal ratio = image.devicePixelRatio();
  EXPECT_EQ(image.width(), qRound(w->width() * ratio));
  EXPECT_EQ(image.height(), qRound(w->height() * ratio));

  // Maps a point from a child widget to the window, then scales it to the image, so the samples
  // can be given in the child's own coordinates.
  auto pixel = [&](QWidget* in, QPoint at) {
    const QPoint p = in->mapTo(w.get(), at);
    return image.pixelColor(qRound(p.x() * ratio), qRound(p.y() * ratio));
  };
  // A bare spot of the Audits page (right of its list) is the page's white.
  EXPECT_EQ(pixel(w->Audits, QPoint(Px(8655), Px(4000))), QColor(Qt::white));
  // Left of the pages the window's own background shows.
  EXPECT_NE(pixel(w->Form, QPoint(Px(150), Px(4000))), QColor(Qt::white));
  // Every page exists; the Audits page is the one shown.
  ASSERT_EQ(w->PageFrames().size(), 6u);
  EXPECT_EQ(w->FrontPage(), w->Audits);
  EXPECT_TRUE(w->Audits->isVisible());
  EXPECT_TRUE(w->TabStrip1->isVisible());
  EXPECT_EQ(w->TabStrip1->count(), 6);
}

// ---------------------------------------------------------------------------
// Settings kept in the menus

struct MenuFilesCase {
  const char* name;
  // Files in the program folder before the start (nullptr: missing).
  const char* kxsetup;
  // Holds the opposite of the menu mark: -1 leaves "Default to date field" unmarked, while a
  // missing file or a 1 marks it and is written back as 0.
  const char* kxrptdte;
  // Also turned round: 1 means the prompt does not advance by itself. With the file missing the
  // item is marked, and 0 is written.
  const char* adprmpt1;
  // Four lines in this order: audit style, question font size, auto keyboard, save button
  // location.
  const char* palm1;
  const char* graphs;
  // Check marks after the start.
  bool retain, zoom75, zoom100, zoom125, defaultDate, autoAdvance;
  // Indexes into the item arrays, with 0 for the first item. The file's value and the marked item
  // can differ: 7 in the style line marks item 1.
  int styleItem, fontItem, keyboardItem, buttonItem;  // the marked item, -1 none
  int graphStyle;
  // Files written at shutdown.
  const char* kxsetupOut;
  const char* palm1Out;
  const char* kxrptdteOut;
  const char* adprmpt1Out;
  const char* graphsOut;
};

std::ostream& operator<<(std::ostream& os, const MenuFilesCase& c) { return os << c.name; }

class MenuSettingsFiles : public AuditMainTest, public ::testing::WithParamInterface<MenuFilesCase> {
 protected:
  // Returns the index of the marked item, or -1 for none. These items work as a choice of one, so
  // a second mark is reported as a failure. EXPECT is used because ASSERT cannot stand in a
  // function that returns a value.
  static int Marked(ControlArray<QAction>& items) {
    int marked = -1;
    for (int i = items.LBound(); i <= items.UBound(); ++i) {
      if (items[i]->isChecked()) {
        EXPECT_EQ(marked, -1) << "two items marked";
        marked = i;
      }
    }
    return marked;
  }
};

TEST_P(MenuSettingsFiles, RestoreAndWriteBack) {
  const MenuFilesCase& c = GetParam();
  const std::pair<const char*, const char*> inputs[] = {{"KXSETUP.CFG", c.kxsetup},
                                                        {"KXRPTDTE.CFG", c.kxrptdte},
                                                        {"ADPRMPT1.CFG", c.adprmpt1},
                                                        {"PALM1.CFG", c.palm1},
                                                        {"GRAPHS.CFG", c.graphs}};
  for (const auto& [file, bytes] : inputs) {
    // A null entry leaves the file out altogether, which is a different case from an empty file.
    if (bytes) WriteBytes(ProgramFolder() + file, bytes);
  }
  w->RestoreMenuSettings();
  EXPECT_EQ(w->KX_SET_1->isChecked(), c.retain);
  EXPECT_EQ(w->KX_SET_2->isChecked(), c.zoom75);
  EXPECT_EQ(w->KX_SET_3->isChecked(), c.zoom100);
  EXPECT_EQ(w->KX_SET_4->isChecked(), c.zoom125);
  EXPECT_EQ(w->DFLT_DATE->isChecked(), c.defaultDate);
  EXPECT_EQ(w->PALMSETADPROMPT->isChecked(), c.autoAdvance);
  // The reports read the restored marks from the options.
  const program::ReportOptions& options = program::CurrentReportOptions;
  EXPECT_EQ(options.retainSearchFormula, c.retain);
  EXPECT_EQ(options.zoom75, c.zoom75);
  EXPECT_EQ(options.zoom100, c.zoom100);
  EXPECT_EQ(options.zoom125, c.zoom125);
  EXPECT_EQ(options.defaultToDateField, c.defaultDate);
  // None of the cases sets this mark, so restoring the others must leave it off.
  EXPECT_FALSE(options.hideConfidentialInformation);
  EXPECT_EQ(Marked(w->PALMPROGTYPE), c.styleItem);
  EXPECT_EQ(Marked(w->QSTFONTSIZE), c.fontItem);
  EXPECT_EQ(Marked(w->QSAutoKey), c.keyboardItem);
  EXPECT_EQ(Marked(w->QSButtonLocation), c.buttonItem);
  EXPECT_EQ(GraphStyleIndex, c.graphStyle);

  // Nothing changes between restoring and writing, so a difference between input and output is the
  // program's own tidying. Numbers come out with a place for the sign and a blank after them: "0"
  // is read and " 0 " is written.
  w->WriteReportMenuFile();
  w->WriteMenuFiles();
  EXPECT_EQ(ReadBytes(ProgramFolder() + "KXSETUP.CFG"), QByteArray(c.kxsetupOut));
  EXPECT_EQ(ReadBytes(ProgramFolder() + "PALM1.CFG"), QByteArray(c.palm1Out));
  EXPECT_EQ(ReadBytes(ProgramFolder() + "KXRPTDTE.CFG"), QByteArray(c.kxrptdteOut));
  EXPECT_EQ(ReadBytes(ProgramFolder() + "ADPRMPT1.CFG"), QByteArray(c.adprmpt1Out));
  EXPECT_EQ(ReadBytes(ProgramFolder() + "GRAPHS.CFG"), QByteArray(c.graphsOut));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuSettingsFiles,
    ::testing::Values(
        MenuFilesCase{"no files", nullptr, nullptr, nullptr, nullptr, nullptr,
                      false, false, true, false, true, true, 1, 1, 1, 0, 0,
                      " 0 \r\n 0 \r\n-1 \r\n 0 \r\n", " 1 \r\n 1 \r\n 1 \r\n 0 \r\n", " 0 \r\n", " 0 \r\n", " 0 \r\n"},
        MenuFilesCase{"every value changed", "-1\r\n0\r\n0\r\n-1\r\n", "-1\r\n", "1\r\n", "0\r\n0\r\n0\r\n1\r\n",
                      "5\r\n", true, false, false, true, false, false, 0, 0, 0, 1, 5,
                      "-1 \r\n 0 \r\n 0 \r\n-1 \r\n", " 0 \r\n 0 \r\n 0 \r\n 1 \r\n", "-1 \r\n", " 1 \r\n", " 5 \r\n"},
        // Any non-zero value marks the second item and is written back as 1;
        // a save-button location of 2 marks nothing and is kept.
        MenuFilesCase{"odd handheld values", nullptr, "1\r\n", nullptr, "7\r\n-1\r\n1\r\n2\r\n", nullptr,
                      false, false, true, false, true, true, 1, 1, 1, -1, 0,
                      " 0 \r\n 0 \r\n-1 \r\n 0 \r\n", " 1 \r\n 1 \r\n 1 \r\n 2 \r\n", " 0 \r\n", " 0 \r\n", " 0 \r\n"},
        // A short PALM1.CFG keeps auto keyboard on and the save button on top.
        MenuFilesCase{"short handheld file", " 0 \r\n 0 \r\n", nullptr, nullptr, " 0 \r\n 0 \r\n", nullptr,
                      false, false, true, false, true, true, 0, 0, 1, 0, 0,
                      " 0 \r\n 0 \r\n-1 \r\n 0 \r\n", " 0 \r\n 0 \r\n 1 \r\n 0 \r\n", " 0 \r\n", " 0 \r\n", " 0 \r\n"}));

TEST_F(AuditMainTest, HandheldMenuMarksDecideWhatIsWritten) {
  // With no files present this marks item 1 for style, font and keyboard. The test then moves the
  // style and keyboard marks to item 0 by hand, one unmarked and the other marked.
  w->RestoreMenuSettings();
  w->PALMPROGTYPE[1]->setChecked(false);
  w->PALMPROGTYPE[0]->setChecked(true);
  w->QSAutoKey[1]->setChecked(false);
  w->QSAutoKey[0]->setChecked(true);
  // The location is written from this variable and not from its menu marks, which are left alone
  // here; that gives the 1 in the last line of the file. The font line keeps its restored 1.
  PalmSaveButtonLocation = 1;
  w->WriteMenuFiles();
  EXPECT_EQ(ReadBytes(ProgramFolder() + "PALM1.CFG"), QByteArray(" 0 \r\n 1 \r\n 0 \r\n 1 \r\n"));
  // Writing also copies the marks into the program's variables, so both have moved from 1 to 0.
  EXPECT_EQ(PalmAuditStyle, 0);
  EXPECT_EQ(PalmAutoKeyboard, 0);
}

// ---------------------------------------------------------------------------
// Palm page choices

struct LastUserCase {
  const char* name;
  QStringList users;
  const char* file;  // nullptr: missing
  const char* selected;  // nullptr: none
  const char* written;
};

std::ostream& operator<<(std::ostream& os, const LastUserCase& c) { return os << c.name; }

class LastPalmUser : public AuditMainTest, public ::testing::WithParamInterface<LastUserCase> {};

TEST_P(LastPalmUser, RestoredAndWritten) {
  const LastUserCase& c = GetParam();
  // The users must be in the list before the restore, which looks for the stored name among them.
  AddUsers(c.users);
  if (c.file) WriteBytes(ProgramFolder() + "lastpalmuser.cfg", c.file);
  w->RestoreLastPalmUser();
  QListWidgetItem* current = w->Palm->List1->currentItem();
  if (c.selected) {
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->text(), c.selected);
  } else {
    EXPECT_EQ(w->Palm->List1->currentRow(), -1);
  }
  // Writes the current choice back at once. With users listed but none selected the file becomes
  // an empty line, so an unknown name such as "Zed" does not survive a restart.
  w->WriteLastPalmUserFile();
  EXPECT_EQ(ReadBytes(ProgramFolder() + "lastpalmuser.cfg"), QByteArray(c.written));
}

// "<missing>" is what ReadBytes answers for a file that does not exist, so the last case shows
// that none was created. In "no file" the choice falls on Ann, although Bob was added before her.
INSTANTIATE_TEST_SUITE_P(
    Cases, LastPalmUser,
    ::testing::Values(LastUserCase{"named user", {"Bob", "Ann"}, "Bob\r\n", "Bob", "Bob\r\n"},
                      LastUserCase{"no file", {"Bob", "Ann"}, nullptr, "Ann", "Ann\r\n"},
                      LastUserCase{"unknown user", {"Bob", "Ann"}, "Zed\r\n", nullptr, "\r\n"},
                      // A name with a comma is read up to the comma, so nobody is selected.
                      LastUserCase{"comma in name", {"Lee, Ann", "Bob"}, "Lee, Ann\r\n", nullptr, "\r\n"},
                      // Without users the file is neither read nor written.
                      LastUserCase{"no users", {}, "Bob\r\n", nullptr, "Bob\r\n"},
                      LastUserCase{"no users, no file", {}, nullptr, nullptr, "<missing>"}));

struct SendModeCase {
  const char* file;  // nullptr: missing
  int selected;
  const char* written;
};

std::ostream& operator<<(std::ostream& os, const SendModeCase& c) { return os << (c.file ? c.file : "missing"); }

class SendMode : public AuditMainTest, public ::testing::WithParamInterface<SendModeCase> {};

TEST_P(SendMode, RestoredAndWritten) {
  const SendModeCase& c = GetParam();
  if (c.file) WriteBytes(ProgramFolder() + "palmloaddefault.ini", c.file);
  // An entry from before must be gone after the restore. If the modes were added to it, the count
  // would be 4 and the stored number would select the wrong line.
  w->Palm->Combo4->addItem("left over");
  w->RestoreSendMode();
  EXPECT_TRUE(w->Palm->Combo3->isHidden());
  EXPECT_TRUE(w->Palm->Label19->isHidden());
  ASSERT_EQ(w->Palm->Combo4->count(), 3);
  EXPECT_EQ(w->Palm->Combo4->itemText(0), "Multiple Buildings");
  EXPECT_EQ(w->Palm->Combo4->itemText(1), "Current Building");
  EXPECT_EQ(w->Palm->Combo4->itemText(2), "Range of Rooms");
  // The stored number is an index from 0 to 2. A 5 is outside the list, selects nothing and is
  // written back as -1, while a missing file selects the first mode.
  EXPECT_EQ(w->Palm->Combo4->currentIndex(), c.selected);
  // Set after the restore, so the value in the scheme file comes from here. It is written as plain
  // text, "3", without the blanks that surround the mode number.
  SelectedSchemeNumber = "3";
  w->WritePalmPageFiles();
  EXPECT_EQ(ReadBytes(ProgramFolder() + "palmloaddefault.ini"), QByteArray(c.written));
  EXPECT_EQ(ReadBytes(ProgramFolder() + "lastscheme.cfg"), QByteArray("3\r\n"));
}

// The last case feeds in the -1 that the case before it wrote, so a choice of none is kept from
// one run to the next.
INSTANTIATE_TEST_SUITE_P(Cases, SendMode,
                         ::testing::Values(SendModeCase{nullptr, 0, " 0 \r\n"}, SendModeCase{" 2 \r\n", 2, " 2 \r\n"},
                                           SendModeCase{" 5 \r\n", -1, "-1 \r\n"},
                                           SendModeCase{"-1 \r\n", -1, "-1 \r\n"}));

TEST_F(AuditMainTest, MainFormIsTheWindowThatExists) {
  EXPECT_EQ(MainForm(), w.get());
  // The window is cast to its Frame base before the comparison, because a base class part can lie
  // at another address than the object itself.
  EXPECT_EQ(program::CurrentFrame(), static_cast<program::Frame*>(w.get()));
  EXPECT_EQ(program::ModalParent(), static_cast<QWidget*>(w.get()));
  // Destroys the window in the middle of the test. The lookups must then give null and not the old
  // address, as code that opens a dialog asks them for its parent.
  w.reset();
  EXPECT_EQ(MainForm(), nullptr);
  EXPECT_EQ(program::CurrentFrame(), nullptr);
  EXPECT_EQ(program::ModalParent(), nullptr);
}

}  // namespace
