// The Audits and Audit Detail pages from the keyboard, on the started program
// with the sample building: Enter on an audit shows the detail page, and the
// pop-up menus of the right button open on the Menu key and Shift+F10.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <string>

#include "audits/audit_detail_page.h"
#include "audits/audits_page.h"
#include "fixtures/started_program.h"
#include "kit/form_controls.h"
#include "mainwindow/audit_main.h"
#include "program/main_state.h"

namespace {

using mainwindow::Audit_Main;

// Each test gets a started program in admin mode with the audits of room 101 loaded. The menu
// tests rely on this and load nothing further themselves.
class AuditKeysTest : public fixtures::StartedProgramTest {
 protected:
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    // A value returned by Start ends the set-up, and the test body is then not run.
    ASSERT_FALSE(Start().has_value());
    savedAdmin_ = program::AdminMode;
    // Set after Start, so that nothing done while starting can change it again. The flag is
    // program-wide, hence the saved copy that TearDown puts back.
    program::AdminMode = program::FlagOn;
    QString room = QStringLiteral("101");
    Form().Audits->GetInspectionData_byRoom(room);
  }
  void TearDown() override {
    // The menus a test may have opened are hidden before the program is taken down, as an open
    // pop-up holds on to keyboard and mouse input.
    for (QMenu* menu : {Form().POPUP_EditAudit, Form().POPUPSC, Form().POPUP_SEARCHAREAS}) menu->hide();
    program::AdminMode = savedAdmin_;
    fixtures::StartedProgramTest::TearDown();
  }
  program::Flag savedAdmin_ = program::FlagOff;
};

// Down chooses an audit and Return must then switch to the detail tab. The caption is checked as
// well, because the tab alone would not prove that the audit was loaded there.
TEST_F(AuditKeysTest, EnterOnAnAuditShowsItOnTheDetailPage) {
  QTreeWidget* list = Form().Audits->ListView1;
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(Form().TabStrip1->SelectedTab(), 2);
  EXPECT_EQ(Form().AuditDetail->Label5[4]->text(), "101 RECEPTION (MROE)");
}

// Controls and menus are named by functions and not by pointers: the cases are built before a test
// runs, when there is no main window to point into.
struct MenuCase {
  const char* name;
  std::function<QWidget*(Audit_Main&)> control;
  int downs;  // Down presses on a list first
  std::function<QMenu*(Audit_Main&)> menu;
  const char* prompt;  // the prompt taken over, for the score pop-up
};

void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

// The parameter pairs a case with the key to press, so the four cases run as eight tests.
class AuditMenuKeysTest : public AuditKeysTest,
                          public ::testing::WithParamInterface<std::tuple<MenuCase, bool>> {};

TEST_P(AuditMenuKeysTest, TheMenuKeyAndShiftF10OpenTheRightButtonsMenu) {
  const auto& [c, shiftF10] = GetParam();
  QWidget* control = c.control(Form());
  // The first Down lands on the first row, so three presses reach the third, prompt 00003.
  for (int i = 0; i < c.downs; ++i) QTest::keyClick(control, Qt::Key_Down);
  QMenu* menu = c.menu(Form());
  // The menu has to be hidden beforehand, or the check after the key press would prove nothing.
  ASSERT_FALSE(menu->isVisible());
  if (shiftF10) {
    QTest::keyClick(control, Qt::Key_F10, Qt::ShiftModifier);
  } else {
    QTest::keyClick(control, Qt::Key_Menu);
  }
  EXPECT_TRUE(menu->isVisible());
  // The score pop-up acts on the selected prompt code, so opening it from the keyboard has to set
  // that code just as choosing a row does.
  if (c.prompt) {
    EXPECT_EQ(Form().AuditDetail->SelectedPromptCode, c.prompt);
  }
}

// The two arrow buttons share one menu. They need no Down presses, since they have no rows to
// choose from.
const MenuCase kMenus[] = {
    {"RemoveAudit", [](Audit_Main& f) -> QWidget* { return f.Audits->ListView1; }, 1,
     [](Audit_Main& f) { return f.POPUP_EditAudit; }, nullptr},
    {"ScoreCorrection", [](Audit_Main& f) -> QWidget* { return f.AuditDetail->ListView3; }, 3,
     [](Audit_Main& f) { return f.POPUPSC; }, "00003"},
    {"NextRoomArrow", [](Audit_Main& f) -> QWidget* { return f.Audits->Command13[0]; }, 0,
     [](Audit_Main& f) { return f.POPUP_SEARCHAREAS; }, nullptr},
    {"PreviousRoomArrow", [](Audit_Main& f) -> QWidget* { return f.Audits->Command13[1]; }, 0,
     [](Audit_Main& f) { return f.POPUP_SEARCHAREAS; }, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Menus, AuditMenuKeysTest, ::testing::Combine(::testing::ValuesIn(kMenus), ::testing::Bool()),
                         [](const auto& info) {
                           // Gives names such as "RemoveAudit_ShiftF10", so a failure tells both
                           // the control and the key.
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_ShiftF10" : "_MenuKey");
                         });

// Through the accessibility tree: ShowMenu on a row chooses the row and opens
// the list's menu, as the right button does on it.
struct TreeMenuCase {
  const char* name;
  std::function<QTreeWidget*(Audit_Main&)> list;
  // Counted from 0, unlike the key presses in MenuCase: row 2 here is the row that three presses
  // reach.
  int row;
  std::function<QMenu*(Audit_Main&)> menu;
  const char* prompt;  // the prompt taken over, for the score pop-up
};

void PrintTo(const TreeMenuCase& c, std::ostream* os) { *os << c.name; }

class AuditTreeMenusTest : public AuditKeysTest, public ::testing::WithParamInterface<TreeMenuCase> {};

TEST_P(AuditTreeMenusTest, ShowMenuOnARowOpensTheListsMenuForIt) {
  const TreeMenuCase& c = GetParam();
  QTreeWidget* list = c.list(Form());
  // Pending events run first, so that the list is up to date before its accessible object is asked
  // for cells.
  QCoreApplication::processEvents();
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(list);
  // Every interface in this chain may be null when it is not supported, so each is asserted before
  // the next step goes through it.
  ASSERT_NE(face, nullptr);
  ASSERT_NE(face->tableInterface(), nullptr);
  QAccessibleInterface* cell = face->tableInterface()->cellAt(c.row, 0);
  ASSERT_NE(cell, nullptr);
  ASSERT_NE(cell->actionInterface(), nullptr);
  ASSERT_TRUE(cell->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
  QMenu* menu = c.menu(Form());
  ASSERT_FALSE(menu->isVisible());
  cell->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
  // Runs whatever the action may have queued before the menu and the row are checked.
  QCoreApplication::processEvents();
  EXPECT_TRUE(menu->isVisible());
  // The action must also move the list to the row it was called on; otherwise the menu would act
  // on another row.
  EXPECT_EQ(list->currentIndex().row(), c.row);
  if (c.prompt) {
    EXPECT_EQ(Form().AuditDetail->SelectedPromptCode, c.prompt);
  }
}

const TreeMenuCase kTreeMenus[] = {
    {"RemoveAudit", [](Audit_Main& f) { return f.Audits->ListView1; }, 0,
     [](Audit_Main& f) { return f.POPUP_EditAudit; }, nullptr},
    {"ScoreCorrection", [](Audit_Main& f) { return f.AuditDetail->ListView3; }, 2,
     [](Audit_Main& f) { return f.POPUPSC; }, "00003"},
};

INSTANTIATE_TEST_SUITE_P(Menus, AuditTreeMenusTest, ::testing::ValuesIn(kTreeMenus),
                         [](const auto& info) { return std::string(info.param.name); });

// The row is current but not selected, so the menu has to go by the current row and not by the
// selection.
TEST_F(AuditKeysTest, TheScorePopUpFromTheKeyboardChecksTheFocusedRowsScore) {
  QTreeWidget* prompts = Form().AuditDetail->ListView3;
  // The focus entering the list makes the first row current without choosing it.
  prompts->setCurrentItem(prompts->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
  QTest::keyClick(prompts, Qt::Key_Menu);
  ASSERT_TRUE(Form().POPUPSC->isVisible());
  EXPECT_EQ(Form().AuditDetail->SelectedPromptCode, "00001");
  // Audit 1 scored 9 on prompt 00001.
  EXPECT_TRUE(Form().POPUPMENU_SCORE[9]->isChecked());
}

}  // namespace
