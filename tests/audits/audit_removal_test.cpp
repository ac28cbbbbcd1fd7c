// The removal of an audit from the Audits page on the started program with
// the sample building: the pop-up, the question, the six detail tables and the
// audit row deleted together, and the list filled again.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>

#include <map>
#include <string>

#include "audits/audits_page.h"
#include "database/building_db.h"
#include "database/records.h"
#include "fixtures/started_program.h"
#include "mainwindow/audit_main.h"
#include "mainwindow/setup_page.h"
#include "program/main_state.h"
#include "support/locking_pc.h"

namespace {

using audits::AuditsPage;
using program::FlagOff;
using program::FlagOn;

// Each name must be a table with an [Audit_ID] column, since Rows counts in all of them by that
// field. A table missing from this list would drop out of every before-and-after comparison
// without any test failing.
const char* const kTables[] = {"Audits- Answer",  "Audits- Paragraph", "Audits- Prompt Comment", "Audits- Reading",
                               "Audits- Score",   "Audits- Item Comments", "Audit Main"};

// The tests list a room, queue the answers to the coming message boxes, call the pop-up's handler
// and compare the row counts of Rows before and after. The program runs in administrator mode
// unless a test switches it off, because the pop-up does not open without it.
class AuditRemovalTest : public fixtures::StartedProgramTest {
 protected:
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    ASSERT_FALSE(Start().has_value());
    // Read after Start, so TearDown puts back the value the started program had. AdminMode is
    // global and would otherwise carry over into the next test.
    savedAdmin_ = program::AdminMode;
    program::AdminMode = FlagOn;
  }
  void TearDown() override {
    // Some tests leave the pop-up open, so it is hidden while the form still exists.
    Form().POPUP_EditAudit->hide();
    program::AdminMode = savedAdmin_;
    fixtures::StartedProgramTest::TearDown();
  }
  AuditsPage& Page() { return *Form().Audits; }
  void ShowRoom(const QString& room) {
    Page().Text1->setText(room);
    // The handler takes the key by reference and so needs a variable. 13 is Enter, which starts
    // the search.
    int key = 13;
    Page().Text1_KeyPress(key);
  }
  // Rows per table of one audit, as "table=count" for every table.
  static std::map<std::string, int> Rows(int audit) {
    std::map<std::string, int> out;
    for (const char* table : kTables) {
      // COUNT(*) gives one row even when nothing matches, so front() is valid for an audit without
      // rows. A table name cannot be bound as a parameter and is put into the text; the audit
      // number is bound.
      out[table] = static_cast<int>(database::BuildingDb
                       ->OpenQuery(QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [Audit_ID] = ?").arg(table),
                                   {dao::Variant(audit)})
                       .rows.front()[0]
                       .toLong());
    }
    return out;
  }
  // Gives audits 1 and 2 a row in every detail table they lack.
  static void FillEveryTable() {
    // Audit 2 gets a row as well, so that a removal reaching past audit 1 shows in the neighbour's
    // counts.
    for (int audit : {1, 2}) {
      database::AuditsItemCommentsRecord item;
      item.auditId = audit;
      item.prompt = QStringLiteral("00002");
      item.type = QStringLiteral("S");
      item.comment = QStringLiteral("SCUFFED");
      dao::Recordset& rs = *database::TblAuditsItemComments;
      // AddNew must come first and Update last: Write only fills the new row, and Update stores
      // it.
      rs.AddNew();
      item.Write(rs);
      rs.Update();
    }
    database::AuditsAnswerRecord answer;
    answer.auditId = 1;
    answer.prompt = QStringLiteral("00010");
    answer.sequence = 1;
    answer.answer = true;
    dao::Recordset& rs = *database::TblAuditsAnswer;
    rs.AddNew();
    answer.Write(rs);
    rs.Update();
  }

 private:
  // Has a start value because googletest runs TearDown even when the assertion in SetUp ends it
  // before AdminMode is read.
  program::Flag savedAdmin_ = FlagOff;
};

TEST_F(AuditRemovalTest, NoPopupOutsideAdministratorModeOrOnAnEmptyList) {
  // Room 101 has audits, so in the first two steps only the mode or the mouse button can keep the
  // pop-up closed. The last step repeats the right click with every condition met.
  ShowRoom("101");
  program::AdminMode = FlagOff;
  Page().ListView1_MouseUp(Qt::RightButton, QPoint(5, 5));
  EXPECT_FALSE(Form().POPUP_EditAudit->isVisible());
  program::AdminMode = FlagOn;
  Page().ListView1_MouseUp(Qt::LeftButton, QPoint(5, 5));
  EXPECT_FALSE(Form().POPUP_EditAudit->isVisible());
  ShowRoom("B01");  // no audits
  Page().ListView1_MouseUp(Qt::RightButton, QPoint(5, 5));
  EXPECT_FALSE(Form().POPUP_EditAudit->isVisible());
  ShowRoom("101");
  Page().ListView1_MouseUp(Qt::RightButton, QPoint(5, 5));
  EXPECT_TRUE(Form().POPUP_EditAudit->isVisible());
}

TEST_F(AuditRemovalTest, YesRemovesTheAuditFromEveryTableAndListsTheRoomAgain) {
  FillEveryTable();
  // Counted after the filling and before the removal, so any later difference comes from the
  // removal alone.
  const std::map<std::string, int> neighbour = Rows(2);
  const std::map<std::string, int> other = Rows(3);
  ShowRoom("101");  // audits 1 and 3; audit 1 first
  ASSERT_EQ(Page().ListView1->topLevelItemCount(), 2);
  // Queued before the click, because the question is asked and answered inside the handler.
  Ui().ExpectMsgBox(ui::Answer::Yes, "REMOVE AUDIT?");
  Page().POP_EditAudit_Click(3);
  const testsupport::UiCall box = Ui().Last(testsupport::UiCallKind::MsgBox);
  EXPECT_EQ(box.text, "Would you like to remove this audit of 101, performed on 2024-03-04 at 09:15 am?");
  EXPECT_EQ(box.icon, ui::Icon::Question);
  // With No as the default, pressing Enter without reading keeps the audit.
  EXPECT_EQ(box.defaultButton, ui::Answer::No);

  for (const auto& [table, count] : Rows(1)) EXPECT_EQ(count, 0) << table;
  EXPECT_EQ(Rows(2), neighbour);
  EXPECT_EQ(Rows(3), other);
  // Of the two audits of room 101 only audit 3, dated 2024-04-08, is left.
  ASSERT_EQ(Page().ListView1->topLevelItemCount(), 1);
  EXPECT_EQ(Page().ListView1->topLevelItem(0)->text(1), "2024-04-08");
}

TEST_F(AuditRemovalTest, NoChangesNothing) {
  FillEveryTable();
  const std::map<std::string, int> before = Rows(1);
  ShowRoom("101");
  Ui().ExpectMsgBox(ui::Answer::No, "REMOVE AUDIT?");
  Page().POP_EditAudit_Click(3);
  EXPECT_EQ(Rows(1), before);
  EXPECT_EQ(Page().ListView1->topLevelItemCount(), 2);
}

TEST_F(AuditRemovalTest, TheRoomsOnlyAuditLeavesListAndCountLineEmpty) {
  ShowRoom("102");
  Ui().ExpectMsgBox(ui::Answer::Yes, "REMOVE AUDIT?");
  Page().POP_EditAudit_Click(3);
  // Audit 2 is the only one of room 102, so the refill finds nothing and must also empty the count
  // line.
  for (const auto& [table, count] : Rows(2)) EXPECT_EQ(count, 0) << table;
  EXPECT_EQ(Page().ListView1->topLevelItemCount(), 0);
  EXPECT_EQ(Page().Label17->text(), "");
}

TEST_F(AuditRemovalTest, WithEmptySearchBoxesTheScreenIsClearedAndTheBuildingBoxesLoadedAgain) {
  const QString acceptable = Form().Setup->Text9[1]->text();
  // Two empty texts would make the comparison at the end pass without proving anything.
  ASSERT_FALSE(acceptable.isEmpty());
  ShowRoom("101");
  // Clearing the box leaves the list and its selected row alone: there is still an audit to
  // remove, but no key to fill the list with afterwards.
  Page().Text1->clear();
  Ui().ExpectMsgBox(ui::Answer::Yes, "REMOVE AUDIT?");
  Page().POP_EditAudit_Click(3);
  EXPECT_EQ(Rows(1)["Audit Main"], 0);
  EXPECT_EQ(Page().ListView1->topLevelItemCount(), 0);
  EXPECT_EQ(Form().Setup->Text9[1]->text(), acceptable);
}

TEST_F(AuditRemovalTest, ARemovalThatMeetsAnotherPcsLockDeletesNothing) {
  const std::map<std::string, int> before = Rows(1);
  ShowRoom("101");
  {
    // The other PC holds its lock only inside this block; the counts below are read once it has
    // ended.
    testsupport::LockingPc other(SamplePath());
    ASSERT_TRUE(other.ok());
    // The boxes are answered in this order, the question first and then the refusal, so Last
    // returns the refusal.
    Ui().ExpectMsgBox(ui::Answer::Yes, "REMOVE AUDIT?");
    Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT DELETE");
    Page().POP_EditAudit_Click(3);
    const testsupport::UiCall box = Ui().Last(testsupport::UiCallKind::MsgBox);
    EXPECT_TRUE(box.text.startsWith("Nothing has been deleted: ")) << box.text.toStdString();
    EXPECT_EQ(box.icon, ui::Icon::Exclamation);
  }
  // Equal counts in all seven tables show that no part of the removal was kept.
  EXPECT_EQ(Rows(1), before);
  EXPECT_EQ(Page().ListView1->topLevelItemCount(), 2);
}

TEST_F(AuditRemovalTest, AListBySortFieldIsFilledAgainByTheSameFieldAndValue) {
  // The option buttons count from 0 and the sort fields from 1, so button 1 is sort field 2.
  Page().Option1[1]->click();  // sort field 2
  Page().Text6->setText("E");
  int key = 13;
  Page().Text6_KeyPress(key);
  ASSERT_EQ(Page().ListView1->topLevelItemCount(), 3);  // audits 1, 2 and 3
  Ui().ExpectMsgBox(ui::Answer::Yes, "REMOVE AUDIT?");
  Page().POP_EditAudit_Click(3);
  // Three audits less the removed one. A refill by room or date would give another count or change
  // the mode checked next.
  EXPECT_EQ(Page().ListView1->topLevelItemCount(), 2);
  EXPECT_EQ(Form().Audits->LastSearchMode, "SORTFIELD");
  EXPECT_EQ(Page().SelectedSortField(), 2);
  EXPECT_EQ(Page().Text6->text(), "E");
}

}  // namespace
