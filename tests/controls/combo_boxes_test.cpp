// The program's combo boxes set through the accessibility tree alone, on the
// started program: each item is an action of the box, and choosing it makes
// the program do what choosing it with the mouse does.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>

#include "fixtures/started_program.h"
#include "graphs/graphs_page.h"
#include "handheld/palm_page.h"
#include "handheld/retrieve/palm_saved_audits.h"
#include "kit/accessible_controls.h"
#include "mainwindow/audit_main.h"
#include "platform/sync/sync.h"
#include "program/main_state.h"
#include "reports/report_setup.h"
#include "reports/report_state.h"

namespace {

// Chooses `text` in `combo` as a screen reader does: through the box's own
// action, then lets the call return.
void ChooseThroughTheTree(QComboBox* combo, const QString& text) {
  // findText gives -1 for a missing text. A failed ASSERT here leaves only this helper, and the
  // calling test goes on.
  const int item = combo->findText(text);
  ASSERT_GE(item, 0) << text.toStdString() << " is not an item";
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(combo);
  ASSERT_NE(face, nullptr);
  ASSERT_NE(face->actionInterface(), nullptr);
  // The action's name is built by the same kit function that the program's code offers, so the
  // helper does not hard-code its wording.
  const QString action = kit::ChooseItemAction(*combo, item);
  ASSERT_TRUE(face->actionInterface()->actionNames().contains(action)) << action.toStdString();
  face->actionInterface()->doAction(action);
  // Runs whatever the action has left queued before the box's text and its accessible value are
  // compared.
  QApplication::processEvents();
  EXPECT_EQ(combo->currentText(), text);
  EXPECT_EQ(face->text(QAccessible::Value), text);
}

class ComboBoxesTest : public fixtures::StartedProgramTest {
 protected:
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    // The user is added before the program starts; the send test needs at least one row in the
    // Palm page's List1.
    ASSERT_TRUE(handsync::AddUser(ProgramFolder(), QStringLiteral("DEMO")));
    ASSERT_FALSE(Start().has_value());
    Ui().AllowLeftovers();
    Form().show();
    QApplication::setActiveWindow(&Form());
  }
  void TearDown() override {
    // The saved audits window is discarded while the started program still exists, before the base
    // class takes that down.
    handheld::DiscardSavedAuditsWindow();
    fixtures::StartedProgramTest::TearDown();
  }
};

TEST_F(ComboBoxesTest, TheSendModeIsChosenForTheNextSend) {
  Form().TabStrip1->SelectTab(3);
  handheld::PalmPage& palm = *Form().Palm;
  ASSERT_GE(palm.List1->count(), 1);
  palm.List1->setCurrentRow(0);
  // What each mode's send opens first; each is closed without sending.
  Ui().OnModal("Palm_Load_Database", [](QWidget&) { return 0; });
  Ui().OnModal("RoomRange", [](QWidget&) { return 0; });
  struct Mode {
    const char* text;
    // Null stands for the mode that opens no window but asks a question.
    const char* opens;  // the modal window the send opens, else it asks "OVERWRITE PALM DATA?"
  };
  for (const Mode& m : {Mode{"Current Building", nullptr}, Mode{"Range of Rooms", "RoomRange"},
                        Mode{"Multiple Buildings", "Palm_Load_Database"}}) {
    SCOPED_TRACE(m.text);
    ChooseThroughTheTree(palm.Combo4, QString::fromUtf8(m.text));
    const QString opens = m.opens ? QString::fromUtf8(m.opens) : QString();
    // The modal counts run on across the rounds, so each round notes them first and checks only
    // the difference.
    const int selections = Ui().ModalCount("Palm_Load_Database");
    const int ranges = Ui().ModalCount("RoomRange");
    // The answer is queued only for the mode that asks, and No stops that send before any data is
    // overwritten.
    if (!m.opens) Ui().ExpectMsgBox(ui::Answer::No, QStringLiteral("OVERWRITE PALM DATA?"));
    palm.Command7_Click();
    EXPECT_EQ(Ui().ModalCount("Palm_Load_Database") - selections, opens == "Palm_Load_Database" ? 1 : 0);
    EXPECT_EQ(Ui().ModalCount("RoomRange") - ranges, opens == "RoomRange" ? 1 : 0);
    EXPECT_EQ(Ui().Pending(), 0);
    // In no mode does the send get as far as the LoadPalm window, since every first step was
    // closed or declined.
    EXPECT_EQ(Ui().ModalCount("LoadPalm"), 0);
  }
}

TEST_F(ComboBoxesTest, TheGraphStyleAndTrendAreChosenOnTheGraphsPage) {
  Form().TabStrip1->SelectTab(4);
  graphs::GraphsPage& page = *Form().Graphs;
  // The last style is taken, so the index expected below is count - 1, whatever number of styles
  // the box holds.
  const QString style = page.Combo2->itemText(page.Combo2->count() - 1);
  ChooseThroughTheTree(page.Combo2, style);
  EXPECT_EQ(program::GraphStyleIndex, page.Combo2->count() - 1);

  ASSERT_GE(page.Combo1->count(), 2);
  // Hidden beforehand, so that finding it shown later can only come from the choice of a trend.
  page.Frame5->hide();
  // Picks an item other than the current one, because a QComboBox reports no index change when its
  // current item is chosen again.
  const QString trend = page.Combo1->itemText(page.Combo1->currentIndex() == 0 ? 1 : 0);
  ChooseThroughTheTree(page.Combo1, trend);
  // isHidden() looks at the frame's own state, not at whether its parents are on screen.
  EXPECT_FALSE(page.Frame5->isHidden()) << "the graph setup was not shown for the new trend";
}

TEST_F(ComboBoxesTest, TheReportIsNarrowedByTheChosenField) {
  // Two fields of a report, each with its own range.
  reports::ReportFieldCount = 2;
  // The fields are filled from row 1, so a count of 2 means rows 1 and 2.
  reports::ReportFieldTable[1][reports::ColCaption] = QStringLiteral("Room Number");
  reports::ReportFieldTable[1][reports::ColStart] = QStringLiteral("101");
  reports::ReportFieldTable[2][reports::ColCaption] = QStringLiteral("Date");
  reports::ReportFieldTable[2][reports::ColStart] = QStringLiteral("2020-01-10");
  bool shown = false;
  // The handler runs inside ShowReportSetup, while the window exists, so the choices and their
  // checks have to be made here. The cast relies on the window name "ReportSetup" belonging to
  // that class.
  Ui().OnModal(QStringLiteral("ReportSetup"), [&shown](QWidget& window) {
    auto& setup = static_cast<reports::ReportSetup&>(window);
    setup.show();
    QApplication::setActiveWindow(&setup);
    QApplication::processEvents();
    shown = true;
    EXPECT_EQ(setup.MainText1->text(), QStringLiteral("101"));
    ChooseThroughTheTree(setup.Combo1, QStringLiteral("Date"));
    EXPECT_EQ(setup.MainText1->text(), QStringLiteral("2020-01-10"));
    // Going back shows that the first field kept its own start value while the second was
    // displayed.
    ChooseThroughTheTree(setup.Combo1, QStringLiteral("Room Number"));
    EXPECT_EQ(setup.MainText1->text(), QStringLiteral("101"));
    setup.hide();
    return 0;
  });
  reports::ShowReportSetup();
  // Without this the test would pass even if the window had never opened and none of the handler's
  // checks had run.
  EXPECT_TRUE(shown);
  // The count is global to the program, so it is put back to 0 to keep these two fields out of
  // later tests in the same process.
  reports::ReportFieldCount = 0;
}

}  // namespace
