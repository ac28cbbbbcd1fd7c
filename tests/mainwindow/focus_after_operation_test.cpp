// Where the focus is once an operation that closed the building for a while
// (and turned the main window's input off meanwhile) has ended and its
// windows have gone: back on the control the user was on, not on the first
// control of the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>

#include <functional>
#include <ostream>

#include "common/stat_form.h"
#include "fixtures/started_program.h"
#include "handheld/palm_page.h"
#include "mainwindow/audit_main.h"
#include "mainwindow/setup_page.h"
#include "platform/sync/sync.h"
#include "program/frame.h"
#include "program/main_window_disabled.h"
#include "scoring/recalculate.h"

namespace {

class FocusAfterOperationTest : public fixtures::StartedProgramTest {
 protected:
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    // A handheld user, so that the Palm page opens without its message.
    ASSERT_TRUE(handsync::AddUser(ProgramFolder(), QStringLiteral("DEMO")));
    ASSERT_FALSE(Start().has_value());
    Ui().ClearCalls();
    Form().show();
    QApplication::setActiveWindow(&Form());
    QApplication::processEvents();
  }
  // The main window active again, as after the last window over it closed.
  void BackToTheWindow() {
    // The windows of the operation have gone, the events they left run.
    QApplication::processEvents();
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&Form());
  }
  static std::string Name(const QWidget* w) { return w != nullptr ? w->objectName().toStdString() : "no focus"; }
};

struct OperationCase {
  const char* name;
  int tab;  // the page in front
  std::function<QWidget*(mainwindow::Audit_Main&)> control;
  std::function<void(testsupport::ScriptedInteraction&)> operation;
};

std::ostream& operator<<(std::ostream& os, const OperationCase& c) { return os << c.name; }

class FocusBackTest : public FocusAfterOperationTest, public ::testing::WithParamInterface<OperationCase> {};

TEST_P(FocusBackTest, TheControlTheUserWasOnHasTheFocusAgain) {
  const OperationCase& c = GetParam();
  Form().TabStrip1->SelectTab(c.tab);
  QWidget* control = c.control(Form());
  control->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), control);
  c.operation(Ui());
  BackToTheWindow();
  EXPECT_EQ(QApplication::focusWidget(), control) << Name(QApplication::focusWidget());
}

INSTANTIATE_TEST_SUITE_P(
    Operations, FocusBackTest,
    ::testing::Values(
        // "Recalculate all scores": the question, the backup's and the run's
        // progress windows and the result, the window's input off meanwhile.
        OperationCase{"RecalculationFromThePalmPage", 3,
                      [](mainwindow::Audit_Main& form) -> QWidget* { return form.Palm->List1; },
                      [](testsupport::ScriptedInteraction& ui) {
                        ui.ExpectMsgBox(ui::Answer::Yes, "RECALCULATE ENTIRE DATABASE NOW?");
                        ui.ExpectMsgBox(ui::Answer::OK, "NO CHANGES MADE");
                        scoring::ADMINRECALC_Click();
                      }},
        // Any operation with a progress window over the window while its
        // input is off.
        OperationCase{"ProgressWindowOverTheSetupPage", 5,
                      [](mainwindow::Audit_Main& form) -> QWidget* { return form.Setup->Text2[1]; },
                      [](testsupport::ScriptedInteraction&) {
                        const program::MainWindowDisabled closed;
                        common::StatForm progress(program::ModalParent());
                        progress.Label1->setText(QStringLiteral("Working"));
                        progress.ShowInFront();
                        QApplication::processEvents();
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

// A control hidden meanwhile (the page in front changed) is not given the
// focus again: the window's own choice stands.
TEST_F(FocusAfterOperationTest, AControlNoLongerShownIsPassedOver) {
  Form().TabStrip1->SelectTab(3);
  Form().Palm->List1->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), Form().Palm->List1);
  {
    const program::MainWindowDisabled closed;
    Form().TabStrip1->SelectTab(5);
  }
  EXPECT_NE(QApplication::focusWidget(), Form().Palm->List1);
  EXPECT_FALSE(Form().Palm->List1->isVisible());
}

}  // namespace
