#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "database/building_db.h"
#include "fixtures/started_program.h"
#include "program/main_state.h"
#include "scoring/recalculate.h"

namespace {

// "Recalculate all scores": the question, then the backup taken without asking
// and the database reopened, whatever the backup's fate.
class AdminRecalcTest : public fixtures::StartedProgramTest {
 protected:
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    ASSERT_FALSE(Start().has_value());
    Ui().SetDateTime(QDateTime(QDate(2010, 1, 20), QTime(14, 35, 7)));
  }
  QStringList Archives() const {
    return QDir(DataFolder() + "winzip").entryList({"*.zip"}, QDir::Files, QDir::Name);
  }
};

TEST_F(AdminRecalcTest, NoLeavesEverythingAsItWas) {
  Ui().ExpectMsgBox(ui::Answer::No, "RECALCULATE ENTIRE DATABASE NOW?");
  scoring::ADMINRECALC_Click();
  const auto question = Ui().Last(testsupport::UiCallKind::MsgBox);
  EXPECT_EQ(question.text, "Would you like to recalculate all audit scores now?");
  EXPECT_EQ(question.icon, ui::Icon::Question);
  EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
  EXPECT_EQ(question.defaultButton, ui::Answer::No);
  EXPECT_FALSE(QDir(DataFolder() + "winzip").exists());
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());
}

TEST_F(AdminRecalcTest, YesBacksUpWithoutAskingAndReopens) {
  Ui().ExpectMsgBox(ui::Answer::Yes, "RECALCULATE ENTIRE DATABASE NOW?");
  Ui().ExpectMsgBox(ui::Answer::OK, "NO CHANGES MADE");  // the sample's scores are consistent
  scoring::ADMINRECALC_Click();
  ASSERT_EQ(Archives().size(), 1);
  EXPECT_TRUE(Archives().front().endsWith("_20100120_143507_BEFORE_RECALCULATE.zip"))
      << Archives().front().toStdString();
  // The question and the result: "CREATE ZIP?" is not asked.
  ASSERT_EQ(Ui().MessageBoxes().size(), 2u);
  EXPECT_EQ(Ui().MessageBoxes()[1].text, "All scores are correct.");
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());
  EXPECT_EQ(program::FormMessage, "");
}

TEST_F(AdminRecalcTest, AChangedScoreIsRecalculatedAfterTheBackup) {
  {
    auto audits = database::BuildingDb->OpenTable("Audit Main");
    audits->SetIndex("AuditID");
    audits->Seek("=", {2});
    ASSERT_FALSE(audits->NoMatch());
    audits->Edit();
    audits->Set("Score", 50.0);
    audits->Update();
  }
  Ui().ExpectMsgBox(ui::Answer::Yes, "RECALCULATE ENTIRE DATABASE NOW?");
  Ui().ExpectMsgBox(ui::Answer::Yes, "1 CHANGES CAN BE MADE");
  Ui().ExpectMsgBox(ui::Answer::OK, "1 CHANGES MADE");
  Ui().ExpectMsgBox(ui::Answer::OK, "LOG CREATED");
  scoring::ADMINRECALC_Click();
  ASSERT_EQ(Archives().size(), 1);
  const auto score = database::BuildingDb->OpenQuery("SELECT [Score] FROM [Audit Main] WHERE [Audit_ID] = 2");
  EXPECT_EQ(score.rows.at(0).at(0).toDouble(), 76.7);
  EXPECT_TRUE(QFile::exists(DataFolder() + "RECALCULATE_ZNT_SAMPLE.MDB.LOG"));
}

TEST_F(AdminRecalcTest, AFailedBackupIsReportedAndTheDatabaseReopened) {
  {
    QFile blocker(DataFolder() + "winzip");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  Ui().ExpectMsgBox(ui::Answer::Yes, "RECALCULATE ENTIRE DATABASE NOW?");
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT CREATE ZIP");
  scoring::ADMINRECALC_Click();
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());
  EXPECT_EQ(program::FormMessage, "");
}

}  // namespace
