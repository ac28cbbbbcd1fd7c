#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>

#include "common/stat_form.h"
#include "database/building_db.h"
#include "mainwindow/audit_main.h"
#include "fixtures/at_mark.h"
#include "fixtures/backup_archive.h"
#include "fixtures/marked_child.h"
#include "fixtures/started_program.h"
#include "platform/dao/dao_fixture.h"
#include "program/main_state.h"
#include "scoring/recalculate.h"
#include "support/announcements.h"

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
  // Gives audit 2 of the open sample a wrong overall score, which the
  // recalculation finds (76.7 is right).
  void SpoilScoreOfAudit2() {
    auto audits = database::BuildingDb->OpenTable("Audit Main");
    audits->SetIndex("AuditID");
    audits->Seek("=", {2});
    ASSERT_FALSE(audits->NoMatch());
    audits->Edit();
    audits->Set("Score", 50.0);
    audits->Update();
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

// The backup before the run shows its progress window over the main window,
// which takes no input meanwhile, and is heard: each stage, then the bar's
// tenths, each read as told by a client that caches names.
TEST_F(AdminRecalcTest, TheBackupShowsAndTellsItsProgressBeforeTheRun) {
  Ui().ExpectMsgBox(ui::Answer::Yes, "RECALCULATE ENTIRE DATABASE NOW?");
  Ui().ExpectMsgBox(ui::Answer::OK, "NO CHANGES MADE");
  testsupport::Announcements announcements;
  QStringList labels;
  int paintsTakingInput = 0;
  Ui().SetKeepPaintingHook([&](bool) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* form = qobject_cast<common::StatForm*>(w);
      if (form == nullptr || !form->isVisible()) continue;
      if (labels.isEmpty() || labels.back() != form->Label1->text()) labels << form->Label1->text();
      if (Form().centralWidget()->isEnabled()) ++paintsTakingInput;
    }
  });
  scoring::ADMINRECALC_Click();
  Ui().SetKeepPaintingHook({});
  EXPECT_EQ(labels.mid(0, 1), QStringList{"Backing up: copying the database"});
  EXPECT_TRUE(labels.contains("Backing up: writing the archive"));
  EXPECT_EQ(paintsTakingInput, 0);
  const QStringList news = announcements.AllNews();
  ASSERT_FALSE(news.isEmpty());
  EXPECT_EQ(news.front(), "Backing up: copying the database");
  for (const char* stage : {"Backing up: checking the copy", "Backing up: writing the archive",
                            "Backing up: copying the archive", "Backing up: copying the archive: 100%"})
    EXPECT_TRUE(news.contains(stage)) << stage;
  EXPECT_EQ(announcements.HeardNews(), news);
  // Read once the backup and the recalculation are over and their windows
  // gone, as a screen reader with a backlog reads them: each as told, to the
  // recalculation's whole.
  EXPECT_EQ(announcements.LateNews(), news);
  EXPECT_EQ(news.back(), "Recalculating all audit scores: 100%");
}

TEST_F(AdminRecalcTest, AChangedScoreIsRecalculatedAfterTheBackup) {
  SpoilScoreOfAudit2();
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

// Another PC backs up another building of the data folder while this
// recalculation takes its backup: the recalculation goes on, after a backup
// that holds its own building; the other backup holds the other building.
TEST_F(AdminRecalcTest, TheRecalculationGoesOnAfterABackupOfItsOwnBuilding) {
  database::CloseBuildingDatabase();
  fixtures::CopyBuildingAs(SamplePath(), DataFolder() + "ZNT_OTHER.MDB", "Other");
  ASSERT_FALSE(Start().has_value());
  QString ownBuilding;
  {
    auto info = database::BuildingDb->OpenTable("Building Info");
    info->MoveFirst();
    ownBuilding = info->Get("Building Name").toString();
    ASSERT_NE(ownBuilding, "Other");
  }
  SpoilScoreOfAudit2();
  // The other backup runs up to its own snapshot while this one stands just
  // after its snapshot, and ends after this one.
  fixtures::MarkedChild other;
  const fixtures::AtMark meanwhile("backup snapshot", [&] {
    ASSERT_TRUE(other.RunToMark("pause:backup snapshot",
                                {"backup", DataFolder(), "ZNT_OTHER.MDB", "2010-01-20T14:35:07"}))
        << other.reply().toStdString();
  });
  Ui().ExpectMsgBox(ui::Answer::Yes, "RECALCULATE ENTIRE DATABASE NOW?");
  Ui().ExpectMsgBox(ui::Answer::Yes, "1 CHANGES CAN BE MADE");
  Ui().ExpectMsgBox(ui::Answer::OK, "1 CHANGES MADE");
  Ui().ExpectMsgBox(ui::Answer::OK, "LOG CREATED");
  scoring::ADMINRECALC_Click();
  const QStringList otherLines = other.Finish();
  EXPECT_TRUE(otherLines.contains("written")) << otherLines.join('\n').toStdString();

  const QStringList own = QDir(DataFolder() + "winzip/archive").entryList({"*_BEFORE_RECALCULATE.zip"});
  ASSERT_EQ(own.size(), 2) << own.join(' ').toStdString();  // this building's and the other's
  for (const QString& name : own) {
    const bool isOther = name.contains("_Other_");
    EXPECT_EQ(fixtures::BuildingInArchive(DataFolder() + "winzip/archive/" + name,
                                          isOther ? "ZNT_OTHER.MDB" : "ZNT_SAMPLE.MDB"),
              isOther ? QString("Other") : ownBuilding)
        << name.toStdString();
  }
  const auto score = database::BuildingDb->OpenQuery("SELECT [Score] FROM [Audit Main] WHERE [Audit_ID] = 2");
  EXPECT_EQ(score.rows.at(0).at(0).toDouble(), 76.7);
}

// A backup whose snapshot is not of its building is no backup: the scores
// stay as they are.
TEST_F(AdminRecalcTest, NoRecalculationAfterABackupThatDoesNotHoldItsBuilding) {
  SpoilScoreOfAudit2();
  dao_test::SqliteClient other(SamplePath());
  ASSERT_TRUE(other.started() && other.open());
  // Another PC renames the building between the backup's reading of the
  // names and its snapshot.
  const fixtures::AtMark rename("backup started", [&] {
    EXPECT_EQ(other.Send("UPDATE [Building Info] SET [Building Name] = 'Annex'"), "ok");
  });
  Ui().ExpectMsgBox(ui::Answer::Yes, "RECALCULATE ENTIRE DATABASE NOW?");
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT CREATE ZIP");
  scoring::ADMINRECALC_Click();
  EXPECT_EQ(Ui().MessageBoxes().size(), 2u);
  EXPECT_TRUE(Ui().Last(testsupport::UiCallKind::MsgBox).text.contains("holds the building \"Annex\""))
      << Ui().Last(testsupport::UiCallKind::MsgBox).text.toStdString();
  const auto score = database::BuildingDb->OpenQuery("SELECT [Score] FROM [Audit Main] WHERE [Audit_ID] = 2");
  EXPECT_EQ(score.rows.at(0).at(0).toDouble(), 50.0);
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());
}

}  // namespace
