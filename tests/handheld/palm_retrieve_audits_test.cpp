// A whole retrieve of audits made with the handheld tool: the Palm page's
// retrieve button, the transfer window and the synchronisation, two buildings
// merged with their audits, scores, comments, readings and paragraphs, their
// activity rows and the results window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTimer>
#include <QTreeWidget>

#include "platform/ui/qt_interaction.h"

#include "fixtures/handheld_results.h"
#include "fixtures/started_program.h"
#include "handheld/load_palm.h"
#include "handheld/palm_page.h"
#include "handheld/retrieve/palm_saved_audits.h"
#include "platform/sync/sync.h"
#include "program/main_state.h"
#include "send_fixture.h"

namespace {

using namespace handheldtest;
using fixtures::BuildingListRow;
using fixtures::BuildingRow;
using fixtures::RoomRow;

class PalmRetrieveAuditsTest : public fixtures::StartedProgramTest {
 protected:
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    PrepareSendFolders(ProgramFolder(), DataFolder());
    ASSERT_FALSE(Start().has_value());
    Ui().ClearCalls();
    Form().Palm->List1->setCurrentRow(0);
  }

  // Puts the handheld's copies of the send tables on the user's handheld,
  // with the six result tables empty, as a send leaves them.
  void LoadHandheld() {
    fixtures::WriteHandheldRows(ProgramFolder(), "KX_ALLBLDG.MDB",
                                {BuildingListRow("ZNT_SAMPLE.MDB", "01"), BuildingListRow("ZNT_B2.MDB", "02")});
    fixtures::WriteHandheldRows(ProgramFolder(), "KX_BLDG.MDB", {BuildingRow("01", "STD", 10), BuildingRow("02", "QUICK", 10)});
    fixtures::WriteHandheldRows(ProgramFolder(), "KX_ROOMS.MDB",
                                {RoomRow("01", "101", 0), RoomRow("02", "301", 1, {{"RMNAME", "NEW ROOM"}, {"RMTYPE", "OFFICE"}})});
    const QString handheld = handsync::HandheldFolder(ProgramFolder(), kUser);
    QDir().mkpath(handheld);
    for (const char* file : {"KX_MAIN.MDB", "KX_AREAD.MDB", "KX_AUANS.MDB", "KX_AUSCRE.MDB", "KX_AUPCMT.MDB",
                             "KX_PARA.MDB", "KX_BLDG.MDB", "KX_ALLBLDG.MDB", "KX_ROOMS.MDB", "KX_ALLGLOB.MDB"}) {
      const QString target = handheld + file;
      if (QFile::exists(target)) QFile::remove(target);
      ASSERT_TRUE(QFile::copy(ProgramFolder() + "Palm Pilot/" + file, target)) << file;
    }
  }

  int Tool(const QStringList& args) {
    QProcess tool;
    tool.start(QStringLiteral(ZNT_TEST_HELPER_DIR "/../tools/znt_handheld"), QStringList{ProgramFolder()} + args);
    EXPECT_TRUE(tool.waitForFinished(60000));
    toolError_ = QString::fromLocal8Bit(tool.readAllStandardError()).toStdString();
    return tool.exitCode();
  }

  QStringList Handheld(const char* file, const QStringList& columns) {
    return TableRows(handsync::HandheldFolder(ProgramFolder(), kUser) + file, "SFTable", columns);
  }

  // The retrieve as the user runs it, the results window noted when shown.
  void Retrieve() {
    Ui().OnModal("LoadPalm", [this](QWidget& window) {
      auto& w = static_cast<handheld::LoadPalm&>(window);
      w.Form_Activate();
      EXPECT_TRUE(handsync::Synchronise(ProgramFolder(), kUser));
      w.SatFormsControl->CheckTransfer();
      EXPECT_TRUE(w.Closed());
      return 0;
    });
    Ui().OnModal("PalmSavedAudits", [this](QWidget& window) {
      auto& w = static_cast<handheld::PalmSavedAudits&>(window);
      for (int i = 0; i < w.ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = w.ListView1->topLevelItem(i);
        shownRows_ << QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join('|');
      }
      shownLogs_ << w.LogText(1) << w.LogText(2);
      return 0;
    });
    Form().Palm->Command8_Click();
  }

  QStringList shownRows_;
  QStringList shownLogs_;
  std::string toolError_;
};

TEST_F(PalmRetrieveAuditsTest, AuditsMadeOnTheHandheldReachTheirBuildings) {
  LoadHandheld();
  ASSERT_EQ(Tool({"audit", kUser, "01", "101", "JDOE", "--comment", "windows done", "S:00001=9", "S:00002=5",
                  "C:00002=C200/PRMPT", "C:00001=C100/PRMPT", "P:00030=FRESH PAINT", "R:00020=21.5"}),
            0)
      << toolError_;
  ASSERT_EQ(Tool({"audit", kUser, "01", "999", "JDOE", "S:00001=9"}), 0) << toolError_;
  ASSERT_EQ(Tool({"audit", kUser, "02", "102", "MROE", "A:00010/1=1", "A:00010/2=0"}), 0) << toolError_;
  EXPECT_NE(Tool({"audit", kUser, "01", "101", "JDOE", "X:00001=1"}), 0);
  EXPECT_NE(Tool({"audit", "NOBODY", "01", "101", "JDOE"}), 0);
  EXPECT_EQ(Handheld("KX_MAIN.MDB", {"BLDG_ID", "STATUS", "ROOMNUM", "EMPLOYEE", "AUDIT_ID", "COMMENT"}),
            QStringList({"01|1|101|JDOE|1|windows done", "01|1|999|JDOE|2|~", "02|1|102|MROE|3|~"}));
  EXPECT_EQ(Handheld("KX_AUANS.MDB", {"AUDIT_ID", "PROMPT", "SEQNUM", "ANSWER"}),
            QStringList({"3|00010|1|1", "3|00010|2|0"}));

  Retrieve();

  EXPECT_EQ(shownRows_, QStringList({"SAMPLE|1|1|1", "B2|1|0|2"}));
  ASSERT_EQ(shownLogs_.size(), 2);
  const QStringList sampleLog = shownLogs_[0].split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(sampleLog.size(), 2) << shownLogs_[0].toStdString();
  EXPECT_TRUE(sampleLog[0].startsWith("101 (") && sampleLog[0].endsWith("), Saved.")) << sampleLog[0].toStdString();
  EXPECT_EQ(sampleLog[1], "999, Room number does not exist.");
  EXPECT_TRUE(shownLogs_[1].startsWith("102 (") && shownLogs_[1].endsWith("), Saved.\r\n"));

  const QString sample = DataFolder() + "ZNT_SAMPLE.MDB";
  const QString b2 = DataFolder() + "ZNT_B2.MDB";
  const QStringList sampleAudits =
      TableRows(sample, "Audit Main", {"Audit_ID", "Room Number", "Scheme Number", "AuditorID", "Score", "Comment"});
  EXPECT_EQ(sampleAudits.last(), "5|101|STD|JDOE|70|WINDOWS DONE ");
  EXPECT_TRUE(TableRows(sample, "Audits- Score", {"Audit_ID", "Prompt", "Score"}).contains("5|00002|5"));
  // 00001 scored 9 passes the acceptable 8: its prompt comment stays behind.
  const QStringList comments = TableRows(sample, "Audits- Prompt Comment", {"Audit_ID", "Prompt Comment", "Category"});
  EXPECT_TRUE(comments.contains("5|C200|PRMPT"));
  EXPECT_FALSE(comments.contains("5|C100|PRMPT"));
  EXPECT_TRUE(TableRows(sample, "Audits- Paragraph", {"Audit_ID", "Paragraph"}).contains("5|FRESH PAINT"));
  EXPECT_TRUE(TableRows(sample, "Audits- Reading", {"Audit_ID", "Reading"}).contains("5|21.5"));
  EXPECT_EQ(TableRows(b2, "Audit Main", {"Audit_ID", "Room Number", "Scheme Number", "Score"}).last(), "5|102|QUICK|50");
  EXPECT_TRUE(TableRows(b2, "Room Info", {"Room Number", "Room Name"}).contains("301|NEW ROOM"));

  EXPECT_EQ(SendActivity(sample).last(), QStringList({kUser, "Retrieved 1 audit"}).join('|'));
  EXPECT_EQ(SendActivity(b2).last(), QStringList({kUser, "Retrieved 1 audit, 1 room change saved."}).join('|'));
  EXPECT_EQ(Ui().ModalCount("PalmSavedAudits"), 1);

  // The same result tables a second time: every audit is there already.
  shownRows_.clear();
  shownLogs_.clear();
  Retrieve();
  EXPECT_EQ(shownRows_, QStringList({"SAMPLE|0|2|1", "B2|0|1|2"}));
  EXPECT_EQ(SendActivity(b2).last(),
            QStringList({kUser, "No audits retrieved, Audit(s) already exist"}).join('|'));
  EXPECT_EQ(SendActivity(sample).last(), QStringList({kUser, "No audits retrieved, Room(s) do not exist"}).join('|'));
}

// A building whose merge is rolled back is told in a box of its own once the
// results window has closed: its audits stay on the handheld, and the next
// send would erase them.
TEST_F(PalmRetrieveAuditsTest, ABuildingNotMergedIsToldAfterTheResultsWindowHasClosed) {
  LoadHandheld();
  // B2 has no score ceiling, on the handheld nor in its database, so its
  // audit's percentage cannot be formed.
  fixtures::WriteHandheldRows(ProgramFolder(), "KX_BLDG.MDB", {BuildingRow("01", "STD", 10), BuildingRow("02", "QUICK", 0)});
  const QString handheldBuildings = handsync::HandheldFolder(ProgramFolder(), kUser) + "KX_BLDG.MDB";
  QFile::remove(handheldBuildings);
  ASSERT_TRUE(QFile::copy(ProgramFolder() + "Palm Pilot/KX_BLDG.MDB", handheldBuildings));
  const QString b2 = DataFolder() + "ZNT_B2.MDB";
  {
    auto db = dao::OpenDatabase(b2);
    auto info = db->OpenTable("Building Info");
    info->MoveFirst();
    info->Edit();
    info->Set("QC Ceiling", dao::Variant(0));
    info->Update();
    info->Close();
    db->Close();
  }
  ASSERT_EQ(Tool({"audit", kUser, "01", "101", "JDOE", "S:00001=9"}), 0) << toolError_;
  ASSERT_EQ(Tool({"audit", kUser, "02", "102", "MROE", "A:00010/1=1", "A:00010/2=0"}), 0) << toolError_;
  const QStringList b2Audits = TableRows(b2, "Audit Main", {"Audit_ID", "Room Number"});

  Ui().ExpectMsgBox(ui::Answer::OK, "AUDITS NOT MERGED");
  Retrieve();

  EXPECT_EQ(shownRows_, QStringList({"SAMPLE|1|0|1", "B2|0|1|2"}));
  ASSERT_EQ(shownLogs_.size(), 2);
  EXPECT_EQ(shownLogs_[1], "Not merged: the building has no score ceiling.\r\n");
  EXPECT_EQ(TableRows(b2, "Audit Main", {"Audit_ID", "Room Number"}), b2Audits);
  // The box comes after the results window.
  int results = -1;
  int box = -1;
  const std::vector<testsupport::UiCall>& calls = Ui().Calls();
  for (int i = 0; i < static_cast<int>(calls.size()); ++i) {
    if (calls[i].kind == testsupport::UiCallKind::Modal && calls[i].window == "PalmSavedAudits") results = i;
    if (calls[i].kind == testsupport::UiCallKind::MsgBox && calls[i].title == "AUDITS NOT MERGED") box = i;
  }
  ASSERT_GE(results, 0);
  ASSERT_GT(box, results);
  EXPECT_EQ(calls[static_cast<size_t>(box)].text,
            "The audits of B2 were not merged: the building has no score ceiling.\n\n"
            "They are still on the handheld. Mend the cause and retrieve again before the next send to this "
            "handheld, which would erase them.");
  EXPECT_EQ(calls[static_cast<size_t>(box)].icon, ui::Icon::Exclamation);
}

// The audit table comes back from the handheld cut inside its last page:
// the retrieve says the file is damaged and merges nothing, and the audits
// stay on the handheld, so that a retrieve of a sound copy brings them in.
TEST_F(PalmRetrieveAuditsTest, ACutAuditTableIsDamagedAndItsAuditsStayOnTheHandheld) {
  LoadHandheld();
  ASSERT_EQ(Tool({"audit", kUser, "01", "101", "JDOE", "S:00001=9"}), 0) << toolError_;
  const QString onHandheld = handsync::HandheldFolder(ProgramFolder(), kUser) + "KX_MAIN.MDB";
  QFile whole(onHandheld);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QByteArray sound = whole.readAll();
  whole.close();
  ASSERT_GT(sound.size(), 4096);
  const QByteArray cut = sound.left(sound.size() - 768);
  {
    QFile file(onHandheld);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(cut), cut.size());
  }
  const QString sample = DataFolder() + "ZNT_SAMPLE.MDB";
  const QStringList auditsBefore = TableRows(sample, "Audit Main", {"Audit_ID", "Room Number"});

  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT RETRIEVE");
  Retrieve();
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text,
            "The handheld file " + ProgramFolder() + "Palm Pilot/KX_MAIN.MDB cannot be read: the file " +
                ProgramFolder() + "Palm Pilot/KX_MAIN.MDB is not a database or is damaged (its size of " +
                QString::number(cut.size()) + " bytes is not a whole number of its 4096-byte pages).");
  EXPECT_EQ(Ui().ModalCount("PalmSavedAudits"), 0);
  EXPECT_EQ(TableRows(sample, "Audit Main", {"Audit_ID", "Room Number"}), auditsBefore);
  {
    QFile file(onHandheld);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), cut);
  }

  // The handheld's sound copy: its audit is merged.
  {
    QFile file(onHandheld);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(sound), sound.size());
  }
  Retrieve();
  EXPECT_EQ(shownRows_, QStringList({"SAMPLE|1|0|1", "B2|0|0|2"}));
  EXPECT_EQ(TableRows(sample, "Audit Main", {"Audit_ID", "Room Number"}).size(), auditsBefore.size() + 1);
}

// The results window shown for real and closed with Esc: the focus is then
// on the user list, so the Space pressed next starts no second transfer.
TEST_F(PalmRetrieveAuditsTest, EscOnTheResultsThenSpaceStartsNoSecondTransfer) {
  LoadHandheld();
  ASSERT_EQ(Tool({"audit", kUser, "01", "101", "JDOE", "S:00001=9"}), 0) << toolError_;
  Form().show();
  Form().activateWindow();
  ASSERT_TRUE(Form().ShowPalmPageForTransfer());
  QApplication::processEvents();
  Form().Palm->Command8->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), Form().Palm->Command8);

  int transfers = 0;
  Ui().OnModal("LoadPalm", [this, &transfers](QWidget& window) {
    ++transfers;
    auto& w = static_cast<handheld::LoadPalm&>(window);
    w.Form_Activate();
    handsync::Synchronise(ProgramFolder(), kUser);
    w.SatFormsControl->CheckTransfer();
    return 0;
  });
  bool shown = false;
  Ui().OnModal("PalmSavedAudits", [&shown](QWidget& window) {
    // Esc pressed in the window once it is shown and active.
    QTimer user;
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, &window, [&window, &shown, &user] {
      if (QApplication::activeWindow() != &window || !window.isVisible()) return;
      shown = true;
      user.stop();
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(window.focusWidget() != nullptr ? window.focusWidget() : &window, &esc);
    });
    user.start();
    return ui::QtInteraction().ShowModal(&window);
  });
  Form().Palm->Command8_Click();
  ASSERT_TRUE(shown);
  ASSERT_EQ(transfers, 1);

  // The window manager gives the main window back its activation.
  Form().activateWindow();
  QApplication::processEvents();
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus, Form().Palm->List1);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  QApplication::sendEvent(focus, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
  QApplication::sendEvent(focus, &release);
  EXPECT_EQ(transfers, 1);
}

}  // namespace
