/*
 * Runs the recalculation of audit scores end to end: a test starts the program on a building, runs
 * the recalculation and reads back the scores, messages and log. A run over all audits asks before
 * it keeps its changes, a one-audit run commits without asking, and a run on the copy works
 * silently on a separate file and throws its failures to the caller. Message answers, hooks and
 * list selections must be set up before the run, which goes through all its dialogs before it
 * returns. Every path, failures included, must end with no transaction open.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QLineEdit>
#include <QProcess>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <vector>

#include "audits/audit_detail_page.h"
#include "audits/audits_page.h"
#include "database/building_db.h"
#include "fixtures/started_program.h"
#include "mainwindow/setup_page.h"
#include "platform/dao/dao.h"
#include "program/main_state.h"
#include "scoring/recalculate.h"
#include "scoring/score_rule.h"
#include "scoring/scoring_fixture.h"
#include "scoring/stat_form_watcher.h"
#include "support/announcements.h"

namespace {

using namespace scoringtest;
using testsupport::UiCallKind;

// The run on the building the program started with: the sample building, or
// a small building of the test's own (thresholds 1, 8, 10 and ceiling 10).
class RecalculateTest : public fixtures::StartedProgramTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(dao::TransactionDepth(), 0);
    fixtures::StartedProgramTest::TearDown();
  }

  void StartOnSample() { ASSERT_FALSE(Start().has_value()); }
  // Starts the program on a small building that `fill` completes.
  void StartOn(const std::function<void(dao::Database&)>& fill) {
    {
      // Filled and closed before the program starts, so that the program finds a complete building
      // that nothing else holds open.
      auto db = NewSmallBuilding(SmallPath());
      fill(*db);
      db->Close();
    }
    // Has to come before Start(), which opens the building named here.
    WriteZntIni(DataFolder(), "ZNT_SMALL.MDB");
    ASSERT_FALSE(Start().has_value());
  }
  QString SmallPath() const { return DataFolder() + "ZNT_SMALL.MDB"; }
  // Built from the name of the current building, for example RECALCULATE_ZNT_SAMPLE.MDB.LOG, so it
  // is right only once the program has started. A run on the copy writes to this log too.
  QString LogPath() const { return DataFolder() + "RECALCULATE_" + program::CurrentDatabaseFile + ".LOG"; }
  QString CopyPath() const { return ProgramFolder() + "TEMP_EXTENDEDFORMULA.MDB"; }
  dao::Database& Db() { return *database::BuildingDb; }

  // A log left by an earlier run.
  void WriteStaleLog() {
    // Tests that expect no log plant this one first, so that they prove the run deletes an old log
    // and does not merely fail to write one.
    QFile f(LogPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("OLD RUN\r\n");
  }
  QByteArray LogBytes() const {
    QFile f(LogPath());
    // The marker keeps a missing log apart from an empty one, which some runs do leave.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  bool LogExists() const { return QFile::exists(LogPath()); }

  void SetScore(int auditId, double score) {
    // Seek needs an index chosen first and only moves to the row; Edit must then open it before
    // Set and Update can change it. The assertion ends just this helper, not the test that called
    // it.
    auto rs = Db().OpenTable("Audit Main");
    rs->SetIndex("AuditID");
    rs->Seek("=", {auditId});
    ASSERT_FALSE(rs->NoMatch());
    rs->Edit();
    rs->Set("Score", score);
    rs->Update();
  }
  // Selects a row of the audit list made by hand, as the list fill makes them.
  void SelectListRow(const QString& room, const QString& date, const QString& time) {
    // Puts another row first, so a run that took the first row instead of the selected one would
    // rescore the wrong audit. Room, date and time together stand for the audit, since the row
    // carries no AuditID.
    Form().Audits->ListView1->clear();
    auto* other = new QTreeWidgetItem(Form().Audits->ListView1, QStringList{"102", "2024-05-01", "09:00 am"});
    auto* row = new QTreeWidgetItem(Form().Audits->ListView1, QStringList{room, date, time});
    (void)other;
    // The row is made both current and selected, as a click would leave it.
    Form().Audits->ListView1->setCurrentItem(row);
    row->setSelected(true);
  }
  // Works on the open building. Tests of the copy call scoring::RecalculateAuditScores themselves
  // with the last argument true.
  void Recalculate(bool all, bool showMessages = true) { scoring::RecalculateAuditScores(all, showMessages, false); }

  testsupport::UiCall MessageTitled(const QString& title) {
    // Gives the first message with the title. If there is none, the test is marked as failed but
    // goes on with an empty call.
    for (const auto& call : Ui().MessageBoxes())
      if (call.title == title) return call;
    ADD_FAILURE() << "no message titled " << title.toStdString();
    return {};
  }
};

// Audit 1 scored 80 but worth 90; audit 2 scored 50 but worth 80.
void TwoWrongAudits(dao::Database& db) {
  // With a single prompt of weight 1 the score is the prompt's points as a percentage of the
  // ceiling: 9 of 10 gives 90 and 8 of 10 gives 80.
  AddWeight(db, "00001", 1);
  AddAudit(db, 1, "101", "2024-05-01", "STD", 80.0);
  AddScore(db, 1, "00001", 9);
  AddAudit(db, 2, "102", "2024-05-02", "STD", 50.0);
  AddScore(db, 2, "00001", 8);
}

// ---- All audits, on the sample building.

TEST_F(RecalculateTest, ConsistentScoresAreAllCorrectAndLeaveNoLog) {
  StartOnSample();
  WriteStaleLog();
  Ui().ExpectMsgBox(ui::Answer::OK, "NO CHANGES MADE");
  Recalculate(true);
  const auto message = Ui().Last(UiCallKind::MsgBox);
  EXPECT_EQ(message.text, "All scores are correct.");
  EXPECT_EQ(message.icon, ui::Icon::Information);
  EXPECT_EQ(message.buttons, ui::Buttons::OK);
  EXPECT_FALSE(LogExists());
  // Also shows that the run removed none of the four audits, since a removed audit reads back as
  // null.
  for (int id = 1; id <= 4; ++id) EXPECT_FALSE(AuditScore(Db(), id).isNull());
  EXPECT_EQ(AuditScore(Db(), 2).toDouble(), 76.7);  // its question prompt counts once
  // The last pointer change has to be the one back to the default, or the user would be left with
  // the busy pointer.
  EXPECT_EQ(Ui().PointerChanges().back(), ui::Pointer::Default);
}

TEST_F(RecalculateTest, TheWindowsKeepPaintingAfterEveryAuditWithoutTakingInput) {
  StartOnSample();
  int hourglass = 0;
  // Only paints under the hourglass are counted, so other repaints cannot make up the number.
  Ui().SetKeepPaintingHook([&](bool modalInput) {
    EXPECT_FALSE(modalInput);
    if (Ui().MousePointer() == ui::Pointer::Hourglass) ++hourglass;
  });
  Ui().ExpectMsgBox(ui::Answer::OK, "NO CHANGES MADE");
  Recalculate(true);
  EXPECT_GE(hourglass, 4);  // the sample building's four audits, under the busy pointer
}

// The run the user waits for: a progress window from the first audit, its
// bar moving with the audits walked, busy for assistive technology all the
// while, and gone when the answer is asked.
TEST_F(RecalculateTest, TheProgressWindowFollowsTheWalkWhileBusyAndGoesBeforeTheQuestion) {
  StartOn([](dao::Database& db) {
    TwoWrongAudits(db);
    AddAudit(db, 3, "101", "2024-05-03", "STD", 90.0);
    AddScore(db, 3, "00001", 9);
    AddAudit(db, 4, "999", "2024-05-04", "STD", 90.0);  // removed: walked all the same
  });
  // Created after the start and before the run, so it sees the windows of the run alone.
  StatFormWatcher watcher;
  int paintsWithBusyWindow = 0;
  int paints = 0;
  // Called at each paint of the run. It looks for a visible progress window among the top-level
  // windows and asks the accessibility interface, as a screen reader would, whether that window is
  // busy.
  Ui().SetKeepPaintingHook([&](bool) {
    ++paints;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* form = qobject_cast<common::StatForm*>(w);
      if (!form || !form->isVisible()) continue;
      QAccessibleInterface* face = QAccessible::queryAccessibleInterface(form);
      if (face && face->state().busy) ++paintsWithBusyWindow;
    }
  });
  // Audits 1 and 2 get new scores and audit 4 is removed, which makes three; audit 3 is already
  // worth its 90.
  Ui().ExpectMsgBox(ui::Answer::No, "3 CHANGES CAN BE MADE");
  Ui().ExpectMsgBox(ui::Answer::OK, "NO CHANGES MADE");
  Ui().ExpectMsgBox(ui::Answer::OK, "LOG CREATED");
  Recalculate(true);

  EXPECT_EQ(watcher.shown, 1);
  EXPECT_EQ(watcher.caption, "Processing, please wait...");
  EXPECT_EQ(watcher.label, "Recalculating all audit scores");
  EXPECT_EQ(watcher.valueAtShow, 0);
  // One step for each of the four audits, 100 x n / 4 after audit n, with the removed audit moving
  // the bar like the others.
  EXPECT_EQ(watcher.values, (std::vector<int>{25, 50, 75, 100}));
  EXPECT_EQ(paints, 4);
  // Equal counts mean that a busy progress window was there at every paint, from the first audit
  // to the last.
  EXPECT_EQ(paintsWithBusyWindow, paints);
  EXPECT_FALSE(StatFormLeft());
}

// While the bar moves the run tells assistive technology how far it has come
// and lets every pending event run (a screen reader's questions among them),
// with the main window taking no input meanwhile.
TEST_F(RecalculateTest, TheRunTellsItsProgressAndAnswersEventsWhileTheMainWindowTakesNoInput) {
  StartOn([](dao::Database& db) {
    TwoWrongAudits(db);
    AddAudit(db, 3, "101", "2024-05-03", "STD", 90.0);
    AddScore(db, 3, "00001", 9);
    AddAudit(db, 4, "101", "2024-05-04", "STD", 90.0);
    AddScore(db, 4, "00001", 9);
  });
  testsupport::Announcements announcements;
  int yieldsWhileBusy = 0;
  int yieldsWithMainWindowTakingInput = 0;
  // Events can also run when the progress window is not there, so the hook passes over those calls
  // and counts only the ones made while the window exists.
  Ui().SetDoEventsHook([&] {
    if (!StatFormLeft()) return;
    ++yieldsWhileBusy;
    if (Form().menuBar()->isEnabled() || Form().centralWidget()->isEnabled()) ++yieldsWithMainWindowTakingInput;
  });
  // Audits 3 and 4 already hold the 90 they are worth, so only the first two count as changes, yet
  // all four move the bar.
  Ui().ExpectMsgBox(ui::Answer::No, "2 CHANGES CAN BE MADE");
  Ui().ExpectMsgBox(ui::Answer::OK, "NO CHANGES MADE");
  Ui().ExpectMsgBox(ui::Answer::OK, "LOG CREATED");
  Recalculate(true);
  // The hook refers to counters local to this test, so it is taken out before they go out of
  // scope.
  Ui().SetDoEventsHook({});

  EXPECT_EQ(announcements.AllNews(),
            (QStringList{"Recalculating all audit scores: 25%", "Recalculating all audit scores: 50%",
                         "Recalculating all audit scores: 75%", "Recalculating all audit scores: 100%"}));
  // Each read fresh by a client that caches names, not as "25%" every time,
  // and by one that reads them only once the window has gone.
  EXPECT_EQ(announcements.HeardNews(), announcements.AllNews());
  EXPECT_EQ(announcements.LateNews(), announcements.AllNews());
  EXPECT_EQ(yieldsWhileBusy, 4);  // once for each step of the bar
  EXPECT_EQ(yieldsWithMainWindowTakingInput, 0);
  // The main window was disabled for the run and must take input again afterwards, even though the
  // changes were declined.
  EXPECT_TRUE(Form().menuBar()->isEnabled());
  EXPECT_TRUE(Form().centralWidget()->isEnabled());
}

// Runs that show nothing show no progress either: on the copy, and for one
// audit.
TEST_F(RecalculateTest, SilentRunsShowNoProgressWindow) {
  StartOn(TwoWrongAudits);
  {
    StatFormWatcher watcher;
    SelectListRow("101", "2024-05-01", "09:00 am");
    Recalculate(false);
    EXPECT_EQ(AuditScore(Db(), 1).toDouble(), 90.0);
    EXPECT_EQ(watcher.shown, 0);
  }
  // The building is closed before its file is copied, and the run on the copy expects to find it
  // closed. QFile::copy refuses to overwrite, so the assertion also shows that no copy was there
  // before.
  database::CloseBuildingDatabase();
  ASSERT_TRUE(QFile::copy(SmallPath(), CopyPath()));
  // A fresh watcher, as the one in the block above has ended with its scope.
  StatFormWatcher watcher;
  scoring::RecalculateAuditScores(true, false, true);
  EXPECT_EQ(watcher.shown, 0);
  EXPECT_TRUE(Ui().MessageBoxes().empty());
}

TEST_F(RecalculateTest, AChangedScoreIsOfferedAndMadeOnYes) {
  StartOnSample();
  // The right score is 76.7, so this makes audit 2 the single change in an otherwise consistent
  // building.
  SetScore(2, 50.0);
  Ui().ExpectMsgBox(ui::Answer::Yes, "1 CHANGES CAN BE MADE");
  Ui().ExpectMsgBox(ui::Answer::OK, "1 CHANGES MADE");
  Ui().ExpectMsgBox(ui::Answer::OK, "LOG CREATED");
  Recalculate(true);

  const auto question = MessageTitled("1 CHANGES CAN BE MADE");
  // Only audit 2 moves, by 76.7 - 50 = 26.7. Spread over four audits that is 6.675, which takes
  // the average from 70.50 to 77.175, shown as 77.18.
  EXPECT_EQ(question.text,
            "1 audit scores can been updated, 0 audits can be removed due to missing rooms or schemes, 0 prompt "
            "scores can be changed for being too low or high, and 0 prompt comments can be removed due to scores no "
            "longer failing.  Making these changes will adjust the overall score in this database from 70.50 to "
            "77.18.  Do you wish to make these changes?");
  EXPECT_EQ(question.icon, ui::Icon::Question);
  EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
  // No is the default, so pressing Enter by mistake keeps the scores as they are.
  EXPECT_EQ(question.defaultButton, ui::Answer::No);
  EXPECT_EQ(MessageTitled("1 CHANGES MADE").text, "All changes have now been made.");
  EXPECT_EQ(MessageTitled("LOG CREATED").text, DataFolder() + "RECALCULATE_ZNT_SAMPLE.MDB.LOG has been created.");
  EXPECT_EQ(AuditScore(Db(), 2).toDouble(), 76.7);
  EXPECT_EQ(LogBytes(), QByteArray("102 2024-03-04 10:05 am OVERALL SCORE CHANGED FROM 50 TO 76.7\r\n"));
}

// ---- All audits, on small buildings.

TEST_F(RecalculateTest, NoKeepsEverythingAndLogsTheDeclinedChanges) {
  StartOn([](dao::Database& db) {
    AddWeight(db, "00001", 1);
    AddAudit(db, 1, "101", "2024-05-01", "STD", 0.0);
    AddScore(db, 1, "00001", 0);  // raised to the low score 1: 10
  });
  Ui().ExpectMsgBox(ui::Answer::No, "2 CHANGES CAN BE MADE");
  Ui().ExpectMsgBox(ui::Answer::OK, "NO CHANGES MADE");
  Ui().ExpectMsgBox(ui::Answer::OK, "LOG CREATED");
  Recalculate(true);

  // A raised prompt score moves the overall score too: two changes.
  EXPECT_TRUE(MessageTitled("2 CHANGES CAN BE MADE")
                  .text.startsWith("1 audit scores can been updated, 0 audits can be removed due to missing rooms or "
                                   "schemes, 1 prompt scores can be changed for being too low or high, and 0 prompt "
                                   "comments can be removed due to scores no longer failing.  Making these changes "
                                   "will adjust the overall score in this database from .00 to 10.00."));
  EXPECT_EQ(MessageTitled("NO CHANGES MADE").text, "No changes have been made.");
  EXPECT_EQ(MessageTitled("LOG CREATED").text, DataFolder() + "RECALCULATE_ZNT_SMALL.MDB.LOG has been created.");
  // Both the overall score and the prompt score are back at 0, so declining undoes the raised
  // prompt along with the score that follows from it.
  EXPECT_EQ(AuditScore(Db(), 1).toDouble(), 0.0);
  EXPECT_EQ(PromptScores(Db(), 1), QStringList({"00001=0"}));
  // The log is written on No as well. The prompt's line comes first because the overall score is
  // worked out from the raised prompt.
  EXPECT_EQ(LogBytes(), QByteArray("101 2024-05-01 09:00 am SCORE TOO LOW 0\r\n"
                                   "101 2024-05-01 09:00 am OVERALL SCORE CHANGED FROM 0 TO 10\r\n"));
}

TEST_F(RecalculateTest, AveragesLeaveTheRemovedAuditOut) {
  StartOn([](dao::Database& db) {
    AddWeight(db, "00001", 1);
    AddWeight(db, "00002", 19);
    AddAudit(db, 1, "101", "2024-05-01", "STD", 80.0);
    AddScore(db, 1, "00001", 8);
    AddAudit(db, 2, "102", "2024-05-01", "STD", 91.0);  // (10 + 9 x 19) / 20 = 9.05: 90.5
    AddScore(db, 2, "00001", 10);
    AddScore(db, 2, "00002", 9);
    AddAudit(db, 3, "999", "2024-05-01", "STD", 20.0);  // no such room
    AddDetailRows(db, 3);
  });
  // One new score for audit 2 and one removal for audit 3.
  Ui().ExpectMsgBox(ui::Answer::Yes, "2 CHANGES CAN BE MADE");
  Ui().ExpectMsgBox(ui::Answer::OK, "2 CHANGES MADE");
  Ui().ExpectMsgBox(ui::Answer::OK, "LOG CREATED");
  Recalculate(true);

  // The removed audit's 20 counts in neither average: (80 + 91) / 2 = 85.50 before and (80 + 90.5)
  // / 2 = 85.25 after. With it, the first figure would be 191 / 3 = 63.67.
  EXPECT_EQ(MessageTitled("2 CHANGES CAN BE MADE").text,
            "1 audit scores can been updated, 1 audits can be removed due to missing rooms or schemes, 0 prompt "
            "scores can be changed for being too low or high, and 0 prompt comments can be removed due to scores no "
            "longer failing.  Making these changes will adjust the overall score in this database from 85.50 to "
            "85.25.  Do you wish to make these changes?");
  EXPECT_EQ(AuditScore(Db(), 2).toDouble(), 90.5);
  EXPECT_TRUE(AuditScore(Db(), 3).isNull());
  // The detail rows must go with their audit, or they would be left pointing at an AuditID that no
  // longer exists.
  for (const char* table : kDetailTables) EXPECT_EQ(RowsOf(Db(), table, 3), 0) << table;
  // The removal has no line.
  EXPECT_EQ(LogBytes(), QByteArray("102 2024-05-01 09:00 am OVERALL SCORE CHANGED FROM 91 TO 90.5\r\n"));
}

// A run looks each reference row up once and keeps it for the audits that
// follow: audits that share some of the keys and differ in one (the room's
// type, the scheme, the room, a question's answer) still get the weights,
// points and removals of their own.
TEST_F(RecalculateTest, AuditsSharingRoomsAndSchemesAreEachScoredByTheirOwnRows) {
  StartOn([](dao::Database& db) {
    AddRow(db, "Room Types", {{"Room Type", "LAB"}, {"Description", "LABORATORY"}});
    AddRow(db, "Room Info", {{"Room Number", "103"}, {"Room Name", "LAB"}, {"Room Type", "LAB"}});
    AddRow(db, "Scheme Names", {{"Scheme Number", "ALT"}, {"Description", "ALTERNATE"}});
    // Weights belong to a scheme and a room type together, so the same prompt can weigh 1 in an
    // office and 3 in a laboratory.
    auto weight = [&db](const char* scheme, const char* type, const char* prompt, int w) {
      AddRow(db, "Scheme Prompts", {{"Scheme Number", scheme}, {"Room Type", type}, {"Prompt", prompt}, {"Weight", w}});
    };
    weight("STD", "OFFICE", "00001", 1);
    weight("STD", "OFFICE", "00002", 3);
    weight("STD", "LAB", "00001", 3);
    weight("STD", "LAB", "00002", 1);
    weight("ALT", "OFFICE", "00001", 1);  // "00002" is not weighted in this scheme
    // Audits 1 and 5 have no answer to this prompt, and its weight must stay out of their divisor:
    // 28 / 4 = 7 gives 70, while 28 / 5 = 5.6 would give 56.
    weight("STD", "OFFICE", "00010", 1);
    AddQuestion(db, "00010", 1, true, 10, 0);
    auto audit = [&db](int id, const char* room, const char* scheme) {
      // The day comes from the id, padded to two digits, so audit 3 is dated 2024-05-03. The text
      // behind qPrintable lives until the end of this statement, long enough for the call.
      AddAudit(db, id, room, qPrintable(QStringLiteral("2024-05-%1").arg(id, 2, 10, QLatin1Char('0'))), scheme, 50.0);
      AddScore(db, id, "00001", 10);
      AddScore(db, id, "00002", 6);
    };
    audit(1, "101", "STD");  // (10 x 1 + 6 x 3) / 4 = 7: 70
    audit(2, "103", "STD");  // (10 x 3 + 6 x 1) / 4 = 9: 90
    audit(3, "101", "ALT");  // 10 / 1: 100
    audit(4, "104", "STD");  // no such room: removed
    audit(5, "102", "STD");  // another room of the first one's type: 70
    audit(6, "103", "STD");  // 90 again
    AddAudit(db, 7, "101", "2024-05-07", "STD", 50.0);  // the question answered yes: 10 points
    AddAnswer(db, 7, "00010", 1, true);
    AddAudit(db, 8, "101", "2024-05-08", "STD", 50.0);  // answered no: no points, no score
    AddAnswer(db, 8, "00010", 1, false);
  });
  // Without messages there is no question to answer, and the changes are kept straight away.
  Recalculate(true, false);

  // The empty variant for audit 4 stands for a row that is gone, which is not the same as the 0.0
  // of audit 8.
  const std::vector<std::pair<int, dao::Variant>> expected = {
      {1, 70.0}, {2, 90.0}, {3, 100.0}, {4, dao::Variant()}, {5, 70.0}, {6, 90.0}, {7, 100.0}, {8, 0.0}};
  for (const auto& [id, score] : expected) EXPECT_EQ(AuditScore(Db(), id), score) << "audit " << id;
}

TEST_F(RecalculateTest, EveryAuditRemovedShowsEmptyAverages) {
  StartOn([](dao::Database& db) { AddAudit(db, 1, "999", "2024-05-01", "STD", 80.0); });
  Ui().ExpectMsgBox(ui::Answer::No, "1 CHANGES CAN BE MADE");
  Ui().ExpectMsgBox(ui::Answer::OK, "NO CHANGES MADE");
  Ui().ExpectMsgBox(ui::Answer::OK, "LOG CREATED");
  Recalculate(true);
  // No audit is left to average, and the 80 of the removed one does not count even in the figure
  // before the change. Both averages therefore come out as zero instead of a division by zero.
  EXPECT_TRUE(MessageTitled("1 CHANGES CAN BE MADE").text.endsWith("from .00 to .00.  Do you wish to make these changes?"));
  // The removal was only offered, so after No the audit is still there with its score.
  EXPECT_EQ(AuditScore(Db(), 1).toDouble(), 80.0);
  // The log exists but holds nothing, because a removal writes no line; a missing file would read
  // as "<missing>".
  EXPECT_EQ(LogBytes(), QByteArray());
}

TEST_F(RecalculateTest, AnEmptyAuditTableIsAllCorrect) {
  // With no audits at all there is nothing to average or ask about, and the run ends like one that
  // found every score correct.
  StartOn([](dao::Database&) {});
  Ui().ExpectMsgBox(ui::Answer::OK, "NO CHANGES MADE");
  Recalculate(true);
  EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).text, "All scores are correct.");
  EXPECT_FALSE(LogExists());
}

// ---- The extended-selection copy: silent, committed, closed again; the
// building database stays closed and untouched.

TEST_F(RecalculateTest, ACopyRunCommitsSilentlyAndWritesTheBuildingsLog) {
  StartOn([](dao::Database& db) {
    TwoWrongAudits(db);
    AddAudit(db, 3, "102", "2024-05-03", "STD", 0.0);  // scored 0: the purge would take it
  });
  // Switched on to show that a run on the copy leaves out the purge: audit 3, scored 0, has to be
  // there afterwards.
  program::QuillEdition = program::FlagOn;
  database::CloseBuildingDatabase();
  ASSERT_TRUE(QFile::copy(SmallPath(), CopyPath()));

  scoring::RecalculateAuditScores(true, false, true);

  EXPECT_TRUE(Ui().MessageBoxes().empty());
  // The run opens the copy in place of the building and must not reopen the building on its way
  // out.
  EXPECT_FALSE(database::BuildingDatabaseIsOpen());
  EXPECT_EQ(LogBytes(), QByteArray("101 2024-05-01 09:00 am OVERALL SCORE CHANGED FROM 80 TO 90\r\n"
                                   "102 2024-05-02 09:00 am OVERALL SCORE CHANGED FROM 50 TO 80\r\n"));
  // Opened for exclusive use, which would be refused if the run still held the copy.
  auto copy = dao::OpenDatabase(CopyPath(), true);  // closed by the run
  EXPECT_EQ(AuditScore(*copy, 1).toDouble(), 90.0);
  EXPECT_EQ(AuditScore(*copy, 2).toDouble(), 80.0);
  EXPECT_EQ(AuditScore(*copy, 3).toDouble(), 0.0);
  copy->Close();
  // The building keeps its 80, so the new scores went to the copy alone.
  auto building = dao::OpenDatabase(SmallPath());
  EXPECT_EQ(AuditScore(*building, 1).toDouble(), 80.0);
  EXPECT_EQ(AuditScore(*building, 3).toDouble(), 0.0);
  building->Close();
}

// ---- One audit: committed at once, nothing shown, no log.

TEST_F(RecalculateTest, OneAuditRunRescoresTheEditedAudits) {
  StartOn(TwoWrongAudits);
  WriteStaleLog();
  // An id without an audit is passed over and does not stop the others from being rescored.
  Form().AuditDetail->ScoresEditedAudits = {1, 999};  // 999 is not there
  SelectListRow("102", "2024-05-02", "09:00 am");  // not used while the list names audits
  Recalculate(false);
  EXPECT_TRUE(Ui().MessageBoxes().empty());
  // A one-audit run writes no log of its own and also deletes the one an earlier run left.
  EXPECT_FALSE(LogExists());
  EXPECT_EQ(AuditScore(Db(), 1).toDouble(), 90.0);
  // Audit 2 is worth 80 but keeps its 50, which shows that the selected row was ignored.
  EXPECT_EQ(AuditScore(Db(), 2).toDouble(), 50.0);
}

TEST_F(RecalculateTest, OneAuditRunRescoresTheSelectedRow) {
  StartOn(TwoWrongAudits);
  WriteStaleLog();
  // The list of edited audits is empty here, so the run falls back on the selected row.
  SelectListRow("102", "2024-05-02", "09:00 am");
  Recalculate(false);
  EXPECT_TRUE(Ui().MessageBoxes().empty());
  EXPECT_FALSE(LogExists());
  EXPECT_EQ(AuditScore(Db(), 1).toDouble(), 80.0);
  EXPECT_EQ(AuditScore(Db(), 2).toDouble(), 80.0);
}

TEST_F(RecalculateTest, OneAuditRunRemovesAnAuditWithoutRoomSilently) {
  StartOn([](dao::Database& db) {
    TwoWrongAudits(db);
    AddAudit(db, 3, "999", "2024-05-03", "STD", 70.0);
    AddDetailRows(db, 3);
  });
  SelectListRow("999", "2024-05-03", "09:00 am");
  Recalculate(false);
  EXPECT_TRUE(Ui().MessageBoxes().empty());
  EXPECT_TRUE(AuditScore(Db(), 3).isNull());
  for (const char* table : kDetailTables) EXPECT_EQ(RowsOf(Db(), table, 3), 0) << table;
  // Audit 1 would read 90 if the run had gone beyond the selected audit.
  EXPECT_EQ(AuditScore(Db(), 1).toDouble(), 80.0);
}

TEST_F(RecalculateTest, OneAuditRunWithoutASelectedAuditChangesNothing) {
  StartOn(TwoWrongAudits);
  // First a run with an empty list, then one with a row that matches no audit; neither may fall
  // back on some other audit.
  Form().Audits->ListView1->clear();
  Recalculate(false);
  // Room and time are those of audit 1 and only the date differs, so a lookup that ignored the
  // date would turn its 80 into 90.
  SelectListRow("101", "2024-12-31", "09:00 am");  // no such audit
  Recalculate(false);
  EXPECT_TRUE(Ui().MessageBoxes().empty());
  EXPECT_FALSE(LogExists());
  EXPECT_EQ(AuditScore(Db(), 1).toDouble(), 80.0);
  EXPECT_EQ(AuditScore(Db(), 2).toDouble(), 50.0);
}

// ---- The alternative edition's purge: audits scored 0 with their detail
// rows, then rooms without audits; committed before the run, also on No.

void PurgeCandidates(dao::Database& db) {
  TwoWrongAudits(db);
  AddRow(db, "Room Info", {{"Room Number", "103"}, {"Room Name", "EMPTY"}, {"Room Type", "OFFICE"}});
  // Room 102 still has audit 2 once this one is purged, so the room stays. Room 103 never had an
  // audit and goes.
  AddAudit(db, 3, "102", "2024-05-03", "STD", 0.0);
  AddDetailRows(db, 3);
}

TEST_F(RecalculateTest, TheAlternativeEditionPurgesOnAOneAuditRun) {
  StartOn(PurgeCandidates);
  // Set before the run, because the purge is part of the run and not of the start.
  program::QuillEdition = program::FlagOn;
  SelectListRow("101", "2024-05-01", "09:00 am");
  Recalculate(false);
  EXPECT_TRUE(Ui().MessageBoxes().empty());
  EXPECT_TRUE(AuditScore(Db(), 3).isNull());
  for (const char* table : kDetailTables) EXPECT_EQ(RowsOf(Db(), table, 3), 0) << table;
  const auto rooms = Db().OpenQuery("SELECT [Room Number] FROM [Room Info] ORDER BY [Room Number]");
  ASSERT_EQ(rooms.count(), 2);  // 103 had no audit
  EXPECT_EQ(rooms.rows[0][0].toString(), "101");
  EXPECT_EQ(rooms.rows[1][0].toString(), "102");
  EXPECT_EQ(AuditScore(Db(), 1).toDouble(), 90.0);
  // The purge looks at the whole building, but the rescoring stays with the selected audit, so
  // audit 2 keeps its wrong 50.
  EXPECT_EQ(AuditScore(Db(), 2).toDouble(), 50.0);
}

TEST_F(RecalculateTest, ThePurgeStaysWhenTheChangesAreDeclined) {
  StartOn(PurgeCandidates);
  program::QuillEdition = program::FlagOn;
  // The two wrong scores are the whole count; the purged audit and room are not part of the
  // question.
  Ui().ExpectMsgBox(ui::Answer::No, "2 CHANGES CAN BE MADE");
  Ui().ExpectMsgBox(ui::Answer::OK, "NO CHANGES MADE");
  Ui().ExpectMsgBox(ui::Answer::OK, "LOG CREATED");
  Recalculate(true);
  // Still gone after No: the purge was committed on its own beforehand, so undoing the run's
  // changes does not bring it back.
  EXPECT_TRUE(AuditScore(Db(), 3).isNull());
  EXPECT_EQ(RowsOf(Db(), "Audits- Score", 3), 0);
  EXPECT_EQ(Db().OpenQuery("SELECT * FROM [Room Info] WHERE [Room Number] = '103'").count(), 0);
  // The declined score change, unlike the purge, is undone.
  EXPECT_EQ(AuditScore(Db(), 1).toDouble(), 80.0);
}

TEST_F(RecalculateTest, WithoutTheAlternativeEditionNothingIsPurged) {
  StartOn(PurgeCandidates);
  // The same selection as in the purging run, so the edition flag is what makes the difference.
  SelectListRow("101", "2024-05-01", "09:00 am");
  Recalculate(false);
  EXPECT_EQ(AuditScore(Db(), 3).toDouble(), 0.0);
  EXPECT_EQ(Db().OpenQuery("SELECT * FROM [Room Info] WHERE [Room Number] = '103'").count(), 1);
}

// ---- A link planted at the log's name (the data folder is shared) is
// replaced or deleted itself; the file it points at is never written.

TEST_F(RecalculateTest, ALinkAtTheLogsNameIsNeverWrittenThrough) {
  // One case for each way a run treats the log: writing it, deleting it because every score is
  // correct, and deleting it on a one-audit run.
  struct Case {
    const char* name;
    bool all;
    std::vector<const char*> titles;  // the messages, answered Yes or OK
    bool logStays;
  };
  // In this order on one building: the first run mends both audits.
  const Case cases[] = {
      {"ChangesLogged", true, {"2 CHANGES CAN BE MADE", "2 CHANGES MADE", "LOG CREATED"}, true},
      {"AllCorrect", true, {"NO CHANGES MADE"}, false},
      {"OneAudit", false, {}, false},
  };
  StartOn(TwoWrongAudits);
  const QString victim = TempRoot() + "someone else's file";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // Written afresh for each case, so that damage done in one case cannot show up in the next.
      QFile f(victim);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write("not the program's\r\n");
    }
    // QFile::link fails if the name is taken, and the first case leaves a real log behind.
    // Removing a link removes the link itself, not the file it points at.
    QFile::remove(LogPath());
    ASSERT_TRUE(QFile::link(victim, LogPath()));
    if (!c.all) SelectListRow("101", "2024-05-01", "09:00 am");
    // Only the question has "CAN BE" in its title and needs a Yes; the other messages have just an
    // OK button.
    for (const char* title : c.titles)
      Ui().ExpectMsgBox(QString(title).contains("CAN BE") ? ui::Answer::Yes : ui::Answer::OK, QString(title));
    Recalculate(c.all);
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("not the program's\r\n"));
    const QFileInfo log(LogPath());
    // exists() follows a link, so a link left in place would pass for a log in the first case.
    // That is why the link is ruled out separately.
    EXPECT_FALSE(log.isSymLink());
    EXPECT_EQ(log.exists(), c.logStays);
    if (c.logStays) {
      EXPECT_TRUE(LogBytes().startsWith("101 2024-05-01 09:00 am OVERALL SCORE CHANGED FROM 80 TO 90\r\n"))
          << LogBytes().toStdString();
    }
    // Holds in all three cases, since the first run corrects the score and the later ones find
    // nothing to change.
    EXPECT_EQ(AuditScore(Db(), 1).toDouble(), 90.0);
    Ui().ClearCalls();
  }
}

// ---- Failures: everything of the run undone, no log, no open transaction.

// Audit 1 is changed first (no weighted prompt: 40 becomes 0), then audit 2
// needs the ceiling.
void ChangeThenDivide(dao::Database& db) {
  AddWeight(db, "00001", 1);
  // The audit that changes has to come before the one that fails. If the first audit failed, there
  // would be nothing to undo and the tests could pass without a rollback.
  AddAudit(db, 1, "101", "2024-05-01", "STD", 40.0);
  AddAudit(db, 2, "102", "2024-05-02", "STD", 50.0);
  AddScore(db, 2, "00001", 8);
}

// Shared by the all-audits and the one-audit test, since both kinds of run report this failure in
// the same words.
const char* const kCeilingFailure =
    "The scores could not be recalculated: the ceiling on the Setup page is 0.  No changes have been made.";

TEST_F(RecalculateTest, ACeilingOfZeroUndoesTheRun) {
  StartOn(ChangeThenDivide);
  // Entered on the Setup page after the start; the run takes its ceiling from this box, not from
  // the value the building was opened with.
  Form().Setup->Text9[3]->setText("0");
  WriteStaleLog();
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT RECALCULATE");
  Recalculate(true);
  const auto message = Ui().Last(UiCallKind::MsgBox);
  EXPECT_EQ(message.text, kCeilingFailure);
  EXPECT_EQ(message.icon, ui::Icon::Exclamation);
  // The failure is the only message: the run stops during the walk, before it would ask about any
  // changes.
  EXPECT_EQ(Ui().MessageBoxes().size(), 1u);
  // Still 40, although the run had already set it to 0 when audit 2 failed.
  EXPECT_EQ(AuditScore(Db(), 1).toDouble(), 40.0);
  // The failed run leaves no log at all, not even the earlier one.
  EXPECT_FALSE(LogExists());
  EXPECT_EQ(Ui().PointerChanges().back(), ui::Pointer::Default);
}

TEST_F(RecalculateTest, AOneAuditRunShowsItsFailureToo) {
  StartOn(ChangeThenDivide);
  Form().Setup->Text9[3]->setText("0");
  // Both audits are named so that one is changed before the other fails; the whole run is undone,
  // not only the failing audit.
  Form().AuditDetail->ScoresEditedAudits = {1, 2};
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT RECALCULATE");
  Recalculate(false);
  EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).text, kCeilingFailure);
  EXPECT_EQ(AuditScore(Db(), 1).toDouble(), 40.0);
}

TEST_F(RecalculateTest, ACopyRunPassesItsFailureToTheCallerAndClosesTheCopy) {
  StartOn(ChangeThenDivide);
  Form().Setup->Text9[3]->setText("0");
  database::CloseBuildingDatabase();
  ASSERT_TRUE(QFile::copy(SmallPath(), CopyPath()));
  // With messages off the failure is not swallowed but thrown, so the caller can tell it from a
  // finished run.
  EXPECT_THROW(scoring::RecalculateAuditScores(true, false, true), scoring::ScoreRuleError);
  EXPECT_TRUE(Ui().MessageBoxes().empty());
  EXPECT_FALSE(LogExists());
  // The exclusive open shows that the copy is closed on the failing path too, and the 40 shows
  // that its changes were rolled back.
  auto copy = dao::OpenDatabase(CopyPath(), true);
  EXPECT_EQ(AuditScore(*copy, 1).toDouble(), 40.0);
  copy->Close();
}

TEST_F(RecalculateTest, AMissingCopyIsTheEnginesFailure) {
  StartOn(ChangeThenDivide);
  database::CloseBuildingDatabase();
  // No copy was made, so opening it fails. The error is caught by hand instead of with
  // EXPECT_THROW because its number is checked as well.
  try {
    scoring::RecalculateAuditScores(true, false, true);
    ADD_FAILURE() << "no failure";
  } catch (const dao::Error& e) {
    EXPECT_EQ(e.number(), dao::ErrFileNotFound);
  }
  EXPECT_TRUE(Ui().MessageBoxes().empty());
}

// Another PC holds a write lock on the building: the first change waits and
// is refused.
TEST_F(RecalculateTest, ARefusalByTheDatabaseUndoesTheRun) {
  StartOn(ChangeThenDivide);
  QProcess holder;
  // A second process is used so that the lock really belongs to another user of the file. The
  // helper answers "open" once it has the building, then "ok" to each command.
  holder.start(QStringLiteral(ZNT_TEST_HELPER_DIR) + "/dao_holder", {SmallPath(), "shared"});
  ASSERT_TRUE(holder.waitForStarted());
  ASSERT_TRUE(holder.waitForReadyRead(30000));
  ASSERT_EQ(holder.readLine().trimmed(), QByteArray("open"));
  // The insert stays uncommitted, which keeps the write lock held for the whole run. Its fields
  // are separated by tabs: the table, then pairs of column and value.
  for (const char* command : {"begin\n", "insert\tAuditors\tAuditorID\tOTHER\tName\tOTHER PC\n"}) {
    holder.write(command);
    while (!holder.canReadLine()) ASSERT_TRUE(holder.waitForReadyRead(30000));
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("ok")) << command;
  }
  // Kept so that it can be put back straight after the run, since the setting is not tied to this
  // test. The low value makes the refusal come soon.
  const int previousTimeout = dao::BusyTimeout();
  dao::SetBusyTimeout(100);

  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT RECALCULATE");
  Recalculate(true);
  dao::SetBusyTimeout(previousTimeout);
  // The rollback gives up the lock and drops the inserted row; waiting for the helper to end makes
  // sure it no longer holds the file.
  holder.write("rollback\nquit\n");
  holder.closeWriteChannel();
  holder.waitForFinished(30000);

  const QString text = Ui().Last(UiCallKind::MsgBox).text;
  // Only the frame of the message and the words about the lock are compared, leaving out the rest
  // of the database's own error text.
  EXPECT_TRUE(text.startsWith("The scores could not be recalculated: ")) << text.toStdString();
  EXPECT_TRUE(text.endsWith(".  No changes have been made.")) << text.toStdString();
  EXPECT_TRUE(text.contains("is locked by another user.  No changes")) << text.toStdString();
  EXPECT_EQ(AuditScore(Db(), 1).toDouble(), 40.0);
  EXPECT_FALSE(LogExists());
}

}  // namespace
