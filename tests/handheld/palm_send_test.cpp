// The Palm page's send in its three modes and its retrieve, through the
// transfer window, from a started program with a registered handheld user.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTreeWidget>

#include <functional>
#include <optional>

#include "audits/audits_page.h"
#include "database/building_announcer.h"
#include "database/building_db.h"
#include "fixtures/started_program.h"
#include "handheld/load_palm.h"
#include "handheld/palm_page.h"
#include "handheld/retrieve/palm_retrieve.h"
#include "handheld/send/palm_load_database.h"
#include "handheld/send/prepare_tables.h"
#include "platform/sync/sync.h"
#include "program/main_state.h"
#include "platform/dao/dao_fixture.h"
#include "randomrooms/room_range.h"
#include "send_fixture.h"

namespace {

using namespace handheldtest;
using handheld::LoadPalm;
using handheld::PalmDatabaseList;
using testsupport::UiCallKind;

// The tests run the Palm page in a started program whose message boxes and modal windows are
// answered by script. A test first registers the expected boxes and what each window is to do,
// then clicks; the click runs the whole transfer before it returns, so nothing can be registered
// afterwards except from inside a window's handler. The outcome is read from the recorded calls,
// the HotSync queue, the handheld's files, the activity stored in the building and the activity
// the page lists.
class PalmSendTest : public fixtures::StartedProgramTest {
 protected:
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    PrepareSendFolders(ProgramFolder(), DataFolder());
    ASSERT_FALSE(Start().has_value());
    // Boxes and windows from the start of the program are forgotten, so that counts and Last()
    // speak only of what the test itself does.
    Ui().ClearCalls();
    ASSERT_EQ(Page().List1->count(), 1);
    // A user must be selected, or each send and retrieve would stop at "NO PALM USER".
    Page().List1->setCurrentRow(0);
    // Every announcement of changed activity the runs make, whoever listens.
    QObject::connect(&database::Announcer(), &database::BuildingAnnouncer::BuildingDataChanged, &announcements_,
                     [this](database::DataChanges changes) {
                       // The changes arrive as a set of flags. An announcement counts once if
                       // handheld activity is among them and not at all otherwise.
                       if (changes.testFlag(database::DataChange::HandheldActivity)) ++activityAnnounced_;
                     });
  }
  handheld::PalmPage& Page() { return *Form().Palm; }
  // Mode 0 opens the selection of buildings, 1 sends the current building and 2 goes through the
  // room range window.
  void Send(int mode) {
    Page().Combo4->setCurrentIndex(mode);
    Page().Command7_Click();
  }
  // The transfer window as the user meets it: activated, then (with `sync`)
  // the handheld's synchronisation and the control's events.
  void OnTransfer(bool sync, std::function<void(LoadPalm&)> more = {}) {
    // The handler runs later, when the window opens, after this method has returned. It therefore
    // holds its own copies of `sync` and `more`.
    Ui().OnModal("LoadPalm", [this, sync, more](QWidget& window) {
      auto& w = static_cast<LoadPalm&>(window);
      // The mode word is read before the window is activated, since the runs leave
      // program::FormMessage empty when they end.
      modeSeen_ = program::FormMessage;
      w.Form_Activate();
      // The window can close itself while it is activated, when the send or retrieve cannot go
      // ahead; then there is nothing to synchronise.
      if (sync && !w.Closed()) {
        EXPECT_EQ(w.Label2->text(), QStringLiteral("please hotsync the palm"));
        EXPECT_EQ(w.Label7->text(), kUser);
        // Synchronise() does the handheld's part with the queued files. The window learns of it
        // only when the control checks the transfer, and then closes.
        EXPECT_TRUE(handsync::Synchronise(ProgramFolder(), kUser));
        w.SatFormsControl->CheckTransfer();
        EXPECT_TRUE(w.Closed());
      }
      // Runs after the synchronisation but before the modal window returns to its caller, so a
      // test can still look at or add to what the page will find.
      if (more) more(w);
      return 0;
    });
  }
  // Sends the current building where the transfer window stops at the queue
  // with "CANNOT LOAD PALM", the overwrite question answered: whether the
  // window closed itself.
  bool SendStoppedByTheQueue() {
    // The boxes are expected in this order: the question comes before the transfer window opens,
    // the stop from within it.
    Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("OVERWRITE PALM DATA?"));
    Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT LOAD PALM"));
    return TransferClosedAtItsStart([this] { Send(1); });
  }
  // Runs `start`, which opens the transfer window: whether the window closed
  // itself as it was activated.
  bool TransferClosedAtItsStart(const std::function<void()>& start) {
    bool closed = false;
    // Captures by reference are valid here because start() runs the window to its end before this
    // method returns.
    Ui().OnModal("LoadPalm", [&](QWidget& window) {
      auto& w = static_cast<LoadPalm&>(window);
      w.Form_Activate();
      closed = w.Closed();
      return 0;
    });
    start();
    return closed;
  }
  QStringList ActivityShown() {
    QStringList rows;
    // Column 3 of the activity list holds the description, such as "Loaded with QUICK
    // (Automated)".
    for (int i = 0; i < Page().ListView2->topLevelItemCount(); ++i) rows << Page().ListView2->topLevelItem(i)->text(3);
    return rows;
  }
  QString Db(const char* file) const { return DataFolder() + QString::fromUtf8(file); }

  // Set by OnTransfer() alone; it stays empty if the window never opens.
  QString modeSeen_;
  QObject announcements_;  // the connection to the announcer lives as long as the test
  int activityAnnounced_ = 0;
};

TEST_F(PalmSendTest, TheCurrentBuildingReachesTheHandheldAtItsSynchronisation) {
  EXPECT_EQ(Page().Label8->text(), QStringLiteral("Select a Palm User ID"));
  EXPECT_TRUE(Page().Label9->text().startsWith("Use this interface to transfer data between the PC and the palm."));
  Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("OVERWRITE PALM DATA?"));
  OnTransfer(true);
  Send(1);

  const auto question = Ui().Last(UiCallKind::MsgBox);
  EXPECT_EQ(question.text, QStringLiteral("Loading data into the Palm will erase any audits not yet retrieved.  Are you "
                                          "sure you want to overwrite any audits in the Palm?"));
  EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
  EXPECT_EQ(question.icon, ui::Icon::Exclamation);
  // No is the default answer, so Enter alone does not erase the audits on the handheld.
  EXPECT_EQ(question.defaultButton, ui::Answer::No);
  EXPECT_EQ(modeSeen_, QStringLiteral("LOAD"));
  // The send list counts from 1, and each row pairs a database file with the scheme it is sent
  // with.
  EXPECT_EQ(PalmDatabaseList[1], (handheld::SendListRow{"ZNT_SAMPLE.MDB", "QUICK"}));
  EXPECT_EQ(handsync::HandheldFiles(ProgramFolder(), kUser).size(), 26);
  // The synchronisation takes the files off the queue, so a second HotSync would not install them
  // again.
  EXPECT_TRUE(handsync::QueuedFiles(ProgramFolder()).empty());
  ASSERT_FALSE(ActivityShown().isEmpty());
  EXPECT_EQ(ActivityShown().last(), QStringLiteral("Loaded with QUICK (Automated)"));
  // Both messages are shared by the whole program and must be empty after a run, or a later window
  // would read a stale mode or user.
  EXPECT_TRUE(program::FormMessage.isEmpty());
  EXPECT_TRUE(program::FormMessage2.isEmpty());
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());
}

TEST_F(PalmSendTest, TheMenuCommandsSendAndRetrieveFromThePalmPage) {
  Ui().ExpectMsgBox(ui::Answer::No, QStringLiteral("OVERWRITE PALM DATA?"));
  // The menu command has no mode of its own and follows the one chosen on the page.
  Page().Combo4->setCurrentIndex(1);
  Form().PALM_SEND_DATABASE_Click();
  EXPECT_EQ(program::CurrentMainPage, 3);
  EXPECT_EQ(Ui().ModalCount("LoadPalm"), 0);
  // Answering No keeps the send list.
  EXPECT_EQ(PalmDatabaseList[1][0], QStringLiteral("ZNT_SAMPLE.MDB"));

  // Gives the handheld something to hand back, since the send above was refused and put nothing
  // there.
  PutSentFilesOnHandheld(ProgramFolder());
  OnTransfer(true);
  Form().PALM_RETRIEVE_DATA_Click();
  EXPECT_EQ(modeSeen_, QStringLiteral("RETRIEVE"));
  // The count covers both commands: the refused send opened no transfer window, the retrieve
  // opened one.
  EXPECT_EQ(Ui().ModalCount("LoadPalm"), 1);
}

TEST_F(PalmSendTest, TheMenuCommandsStopWhenThePalmPageIsRefused) {
  // With an empty user list the page refuses to open, and both menu commands must stop there
  // instead of going on to a transfer.
  Page().List1->clear();
  Page().Combo4->setCurrentIndex(1);
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("PALM INTERFACE DISABLED"));
  Form().PALM_SEND_DATABASE_Click();
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("PALM INTERFACE DISABLED"));
  Form().PALM_RETRIEVE_DATA_Click();
  EXPECT_EQ(Ui().MessageBoxes().size(), 2u);
  EXPECT_EQ(Ui().ModalCount("LoadPalm"), 0);
}

TEST_F(PalmSendTest, WithoutASelectedUserNothingIsTransferred) {
  Page().List1->setCurrentRow(-1);
  // The user is checked before the mode matters, so all three modes end with the same box.
  for (int mode : {0, 1, 2}) {
    Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("NO PALM USER"));
    Send(mode);
  }
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("NO PALM USER"));
  Page().Command8_Click();
  const auto box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_EQ(box.text, QStringLiteral("Please select a Palm User ID and try again."));
  EXPECT_EQ(box.icon, ui::Icon::Exclamation);
  // No window at all was opened, neither the transfer window nor the selection or room range
  // window that modes 0 and 2 would start with.
  EXPECT_TRUE(Ui().Calls(UiCallKind::Modal).empty());
}

TEST_F(PalmSendTest, WithoutAModeTheSendButtonDoesNothing) {
  // Index -1 stands for no choice. The empty call list rules out message boxes as well as windows.
  Page().Combo4->setCurrentIndex(-1);
  Page().Command7_Click();
  EXPECT_TRUE(Ui().Calls().empty());
}

TEST_F(PalmSendTest, ACurrentBuildingWithoutSchemesIsNotSent) {
  // Rows left over from an earlier send. The refused send must clear them, or they could be taken
  // for buildings to load.
  for (int k = 1; k <= 3; ++k) PalmDatabaseList[k] = {QStringLiteral("ZNT_B%1.MDB").arg(k), "STD"};
  EmptyTable(Db("ZNT_SAMPLE.MDB"), QStringLiteral("Scheme Names"));
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("NO SCHEMES DEFINED"));
  Send(1);
  EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).text,
            QStringLiteral("There are no schemes defined in the current building.  Please create at least one scheme "
                           "and try again."));
  EXPECT_EQ(handheld::CountSendList(), 0);
  // The last old row is looked at directly, since its scheme has to go along with its file name.
  EXPECT_TRUE(PalmDatabaseList[3][1].isEmpty());
  EXPECT_EQ(Ui().ModalCount("LoadPalm"), 0);
}

// Another program holds the current building under SQLite's exclusive lock:
// its schemes cannot be read, which is no proof that it has none. The send
// says the building is in use and offers to try again; nothing is queued
// while the lock lasts, and the send goes through once it has ended.
TEST_F(PalmSendTest, ACurrentBuildingLockedByAnotherProgramIsInUseNotWithoutSchemes) {
  const int timeout = dao::BusyTimeout();
  // Without a waiting time the locked read fails at once instead of holding up the test. The old
  // value comes back through Restore even when an ASSERT leaves the test early.
  dao::SetBusyTimeout(0);
  struct Restore {
    int timeout;
    ~Restore() { dao::SetBusyTimeout(timeout); }
  } restore{timeout};
  dao_test::SqliteClient other(Db("ZNT_SAMPLE.MDB"));
  ASSERT_TRUE(other.started() && other.open());
  // While this transaction lasts, the program cannot read the scheme table over its own
  // connection, although the building stays open.
  ASSERT_EQ(other.Send(QStringLiteral("BEGIN EXCLUSIVE")), "ok");

  // Yes tries again and meets the lock again; No stops the send.
  Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("DATABASE IN USE"));
  Ui().ExpectMsgBox(ui::Answer::No, QStringLiteral("DATABASE IN USE"));
  Send(1);
  const auto boxes = Ui().MessageBoxes();
  // Two boxes show that Yes really read the table again and that No ended the attempts.
  ASSERT_EQ(boxes.size(), 2u);
  for (const auto& box : boxes) {
    EXPECT_EQ(box.text, "The database " + Db("ZNT_SAMPLE.MDB") +
                            " cannot be read: it is in use by another program.  Would you like to try again?");
    EXPECT_EQ(box.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(box.icon, ui::Icon::Exclamation);
    EXPECT_EQ(box.defaultButton, ui::Answer::Yes);
  }
  EXPECT_EQ(handheld::CountSendList(), 0);
  EXPECT_EQ(Ui().ModalCount("LoadPalm"), 0);
  EXPECT_TRUE(handsync::QueuedFiles(ProgramFolder()).empty());
  // A refused read does not close the building; the second send below relies on it still being
  // open.
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());

  // Ends the lock without changing any data, so the same send now finds its scheme and delivers
  // the files.
  ASSERT_EQ(other.Send(QStringLiteral("ROLLBACK")), "ok");
  Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("OVERWRITE PALM DATA?"));
  OnTransfer(true);
  Send(1);
  EXPECT_EQ(PalmDatabaseList[1], (handheld::SendListRow{"ZNT_SAMPLE.MDB", "QUICK"}));
  EXPECT_EQ(handsync::HandheldFiles(ProgramFolder(), kUser).size(), 26);
}

// The building was left closed by another program's exclusive hold (its
// reopen after an operation was given up): the send opens it again, with the
// offer to try again while the hold lasts, and never reads a closed building
// as one without schemes.
TEST_F(PalmSendTest, ACurrentBuildingLeftClosedByAnExclusiveHoldIsOpenedAgainForTheSend) {
  // Closed before the holder takes the file, so that the send has to open the building itself.
  database::CloseBuildingDatabase();
  {
    dao_test::Holder holder(Db("ZNT_SAMPLE.MDB"), QStringLiteral("exclusive"));
    ASSERT_TRUE(holder.started() && holder.open()) << holder.reply().toStdString();
    // No gives up the opening, and a second box then says that the building remains closed.
    // Neither box mentions schemes.
    Ui().ExpectMsgBox(ui::Answer::No, QStringLiteral("DATABASE IN USE"));
    Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("DATABASE CLOSED"));
    Send(1);
    // The first box is the question. Its wording differs from the one for a locked table, because
    // here the file could not even be opened.
    EXPECT_EQ(Ui().MessageBoxes().front().text,
              "The database " + Db("ZNT_SAMPLE.MDB") +
                  " could not be opened again: another program has it open exclusively.  Would you like to try again?");
    EXPECT_EQ(Ui().MessageBoxes().size(), 2u);
    EXPECT_FALSE(database::BuildingDatabaseIsOpen());
    EXPECT_EQ(handheld::CountSendList(), 0);
    EXPECT_EQ(Ui().ModalCount("LoadPalm"), 0);
    EXPECT_TRUE(handsync::QueuedFiles(ProgramFolder()).empty());
  }
  Ui().ClearCalls();
  // The holder ended with the block above. Reaching this question proves that the building was
  // opened and its scheme read, so No is enough and nothing need be transferred.
  Ui().ExpectMsgBox(ui::Answer::No, QStringLiteral("OVERWRITE PALM DATA?"));
  Send(1);
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());
  EXPECT_EQ(PalmDatabaseList[1], (handheld::SendListRow{"ZNT_SAMPLE.MDB", "QUICK"}));
  EXPECT_EQ(Ui().ModalCount("LoadPalm"), 0);
}

// A scheme table that cannot be read for another reason stops the send with
// its cause; it is not taken for a building without schemes either.
TEST_F(PalmSendTest, ASchemeTableThatCannotBeReadStopsTheSendWithItsCause) {
  database::CloseBuildingDatabase();
  {
    auto db = dao::OpenDatabase(Db("ZNT_SAMPLE.MDB"));
    // Without this index the table can no longer be read, though its rows are still there and no
    // other program holds the file. That gives a cause which is neither a lock nor a lack of
    // schemes.
    db->DeleteIndex(QStringLiteral("Scheme Names"), QStringLiteral("PrimaryKey"));
    db->Close();
  }
  // The send must meet an open building, so that the failure comes from reading the table and not
  // from opening the file.
  database::OpenBuildingDatabase();
  Ui().ClearCalls();
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT LOAD PALM"));
  Send(1);
  const QString text = Ui().Last(UiCallKind::MsgBox).text;
  // The cause stands between these two parts and is not compared, only the fixed text around it.
  EXPECT_TRUE(text.startsWith("The database " + Db("ZNT_SAMPLE.MDB") + " cannot be read: ")) << text.toStdString();
  EXPECT_TRUE(text.endsWith(".  Nothing has been sent to the palm.")) << text.toStdString();
  EXPECT_EQ(handheld::CountSendList(), 0);
  EXPECT_EQ(Ui().ModalCount("LoadPalm"), 0);
}

TEST_F(PalmSendTest, ASelectionClosedWithNothingChosenStopsSilently) {
  // The window is closed without writing a row to the send list, and the send takes the empty list
  // as a change of mind, not as an error.
  Ui().OnModal("Palm_Load_Database", [](QWidget&) { return 0; });
  Send(0);
  EXPECT_TRUE(Ui().MessageBoxes().empty());
  EXPECT_EQ(Ui().ModalCount("LoadPalm"), 0);
}

TEST_F(PalmSendTest, ABuildingWithoutAuditorsOpensTheAuditorEditorOnIt) {
  EmptyTable(Db("ZNT_B2.MDB"), QStringLiteral("Auditors"));
  // The number of stored activities before the send. Comparing against it shows whether the
  // current building recorded a load, whatever it held already.
  const qsizetype before = SendActivity(Db("ZNT_SAMPLE.MDB")).size();
  // Works the real selection window through its handlers, so the send list is filled as it would
  // be for a user.
  Ui().OnModal("Palm_Load_Database", [](QWidget& window) {
    auto& w = static_cast<handheld::Palm_Load_Database&>(window);
    w.Form_Activate();
    w.SkinButton2_Click();
    w.SkinButton1_Click();
    return 0;
  });
  Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("OVERWRITE PALM DATA?"));
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT LOAD PALM"));
  // No synchronisation: the transfer window is expected to stop by itself at the building without
  // auditors.
  OnTransfer(false);
  QString editedOn;
  Ui().OnModal("EditTables_Auditors", [&](QWidget&) {
    // Noted while the editor is open, since the building is changed back before Send() returns.
    editedOn = database::BuildingDb ? database::BuildingDb->path() : QString();
    return 0;
  });
  Send(0);
  EXPECT_TRUE(Ui().Last(UiCallKind::MsgBox).text.contains("BUILDING TWO"));
  // The editor works on the building that lacks auditors, and afterwards the current building is
  // open again, tables included. Otherwise later work would go into the wrong building.
  EXPECT_EQ(editedOn, Db("ZNT_B2.MDB"));
  ASSERT_TRUE(database::BuildingDatabaseIsOpen());
  EXPECT_EQ(database::BuildingDb->path(), Db("ZNT_SAMPLE.MDB"));
  EXPECT_NE(database::TblAuditMain, nullptr);
  EXPECT_FALSE(ActivityShown().contains("Loaded with Multiple Buildings (Automated)"));
  // The current building was prepared before the stop; it records no load.
  EXPECT_EQ(SendActivity(Db("ZNT_SAMPLE.MDB")).size(), before);
  EXPECT_TRUE(program::FormMessage.isEmpty());
}

// A building records its load only once the handheld has taken the files:
// while the transfer window waits for the synchronisation, nothing is
// recorded or listed; a cancelled transfer records nothing, a finished one
// the row, which the page lists.
struct TransferEndCase {
  const char* name;
  bool cancel;  // Cancel (and Yes to ending the program), else the synchronisation
};

class TransferEndTest : public PalmSendTest, public ::testing::WithParamInterface<TransferEndCase> {};

TEST_P(TransferEndTest, OnlyAFinishedTransferRecordsTheLoad) {
  const TransferEndCase& c = GetParam();
  const qsizetype before = SendActivity(Db("ZNT_SAMPLE.MDB")).size();
  const QStringList shownBefore = ActivityShown();
  QStringList recordedWhileWaiting;
  QStringList shownWhileWaiting;
  Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("OVERWRITE PALM DATA?"));
  Ui().OnModal("LoadPalm", [&](QWidget& window) {
    auto& w = static_cast<LoadPalm&>(window);
    w.Form_Activate();
    EXPECT_EQ(w.Label2->text(), QStringLiteral("please hotsync the palm"));
    // mid(before) leaves just the rows added since the start of the test.
    recordedWhileWaiting = SendActivity(Db("ZNT_SAMPLE.MDB")).mid(before);
    shownWhileWaiting = ActivityShown();
    if (c.cancel) {
      // Cancelling asks whether to end the program, and Yes leaves Send() through ui::ProgramEnded
      // instead of a normal return.
      Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("END PROGRAM?"));
      w.SkinButton1_Click();
    } else {
      EXPECT_TRUE(handsync::Synchronise(ProgramFolder(), kUser));
      w.SatFormsControl->CheckTransfer();
      EXPECT_TRUE(w.Closed());
    }
    return 0;
  });
  if (c.cancel) {
    EXPECT_THROW(Send(1), ui::ProgramEnded);
  } else {
    Send(1);
  }
  EXPECT_TRUE(recordedWhileWaiting.isEmpty());
  EXPECT_EQ(shownWhileWaiting, shownBefore);
  const QStringList recorded = SendActivity(Db("ZNT_SAMPLE.MDB")).mid(before);
  if (c.cancel) {
    EXPECT_TRUE(recorded.isEmpty());
    // The cancelled files must leave the queue, or the next HotSync would still install them on
    // the handheld.
    EXPECT_TRUE(handsync::QueuedFiles(ProgramFolder()).empty());
    EXPECT_TRUE(handsync::HandheldFiles(ProgramFolder(), kUser).isEmpty());
  } else {
    // A stored activity reads as user, bar and description.
    EXPECT_EQ(recorded, QStringList{kUser + QStringLiteral("|Loaded with QUICK (Automated)")});
    // One send, one announcement of the activity it wrote.
    EXPECT_EQ(activityAnnounced_, 1);
    ASSERT_EQ(ActivityShown().size(), shownBefore.size() + 1);
    EXPECT_EQ(ActivityShown().last(), QStringLiteral("Loaded with QUICK (Automated)"));
  }
}

// The case's name becomes the end of the test's name, so a failure shows which of the two endings
// went wrong.
INSTANTIATE_TEST_SUITE_P(Cases, TransferEndTest,
                         ::testing::Values(TransferEndCase{"cancelled", true}, TransferEndCase{"finished", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A send whose files cannot all be queued, or whose synchronisation does not
// carry them all, records no load: the user is told which file and why.
struct TransferStopCase {
  const char* name;
  const char* blocked;  // a folder made at this path below the program folder
  bool queueRefused;    // the queue cannot be written (else a file cannot be installed)
  const char* named;    // what the message names
};

class TransferStopTest : public PalmSendTest, public ::testing::WithParamInterface<TransferStopCase> {};

TEST_P(TransferStopTest, ASendNotAllQueuedOrCarriedRecordsNoLoad) {
  const TransferStopCase& c = GetParam();
  const QString blocked = ProgramFolder() + QString::fromUtf8(c.blocked);
  // A folder where a file belongs cannot be written as a file. Depending on the case it blocks the
  // queue itself or one file on the handheld.
  ASSERT_TRUE(QDir().mkpath(blocked));
  const qsizetype before = SendActivity(Db("ZNT_SAMPLE.MDB")).size();
  Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("OVERWRITE PALM DATA?"));
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT LOAD PALM"));
  QStringList recordedAfterFailure;
  std::vector<handsync::QueuedFile> queuedAfterFailure;
  Ui().OnModal("LoadPalm", [&](QWidget& window) {
    auto& w = static_cast<LoadPalm&>(window);
    w.Form_Activate();
    // When the queue is refused the window has already closed during its activation, and there is
    // no HotSync to follow.
    if (c.queueRefused) {
      EXPECT_TRUE(w.Closed());
      return 0;
    }
    handsync::SyncReport report;
    EXPECT_TRUE(handsync::Synchronise(ProgramFolder(), kUser, &report));
    // One blocked file does not hold up the others: all but that one are installed in the first
    // HotSync.
    EXPECT_EQ(report.failed.size(), 1);
    EXPECT_EQ(report.installed.size(), handheld::AllHandheldFiles().size() - 1);
    w.SatFormsControl->CheckTransfer();
    // The window waits for another HotSync with the file that did not travel
    // still queued.
    EXPECT_FALSE(w.Closed());
    EXPECT_FALSE(w.Frame2->isHidden());
    // Noted between the two HotSyncs, because once the send is finished the load is recorded and
    // the queue is empty.
    recordedAfterFailure = SendActivity(Db("ZNT_SAMPLE.MDB")).mid(before);
    queuedAfterFailure = handsync::QueuedFiles(ProgramFolder());
    // Once the file can travel, the next HotSync finishes the send.
    QDir(blocked).removeRecursively();
    EXPECT_TRUE(handsync::Synchronise(ProgramFolder(), kUser, &report));
    // The second report lists only the file that was left over, so the files already installed do
    // not travel again.
    EXPECT_EQ(report.installed, QStringList{handheld::KxRoomsFile});
    EXPECT_TRUE(report.failed.isEmpty());
    w.SatFormsControl->CheckTransfer();
    EXPECT_TRUE(w.Closed());
    return 0;
  });
  Send(1);
  // Box 0 is the overwrite question, box 1 the message that the transfer stopped.
  const testsupport::UiCall stop = Ui().MessageBoxes().at(1);
  EXPECT_TRUE(stop.text.contains(ProgramFolder() + QString::fromUtf8(c.named))) << stop.text.toStdString();
  EXPECT_EQ(stop.icon, ui::Icon::Warning);
  EXPECT_TRUE(program::FormMessage.isEmpty());
  const QStringList recorded = SendActivity(Db("ZNT_SAMPLE.MDB")).mid(before);
  // A refused queue ends the send for good, with nothing recorded, announced or left queued. A
  // file that did not travel only delays it.
  if (c.queueRefused) {
    EXPECT_TRUE(stop.text.endsWith(QStringLiteral(".  Nothing has been sent to the palm."))) << stop.text.toStdString();
    EXPECT_TRUE(recorded.isEmpty());
    EXPECT_EQ(activityAnnounced_, 0);
    EXPECT_TRUE(handsync::QueuedFiles(ProgramFolder()).empty());
  } else {
    EXPECT_TRUE(stop.text.startsWith(QStringLiteral("The HotSync did not install every file on the palm.  These files "
                                                    "did not reach it:\n") +
                                     handheld::HandheldFilePath(handheld::KxRoomsFile) + "\n\nThe cause: "))
        << stop.text.toStdString();
    EXPECT_TRUE(stop.text.endsWith(QStringLiteral(".\n\nThey stay queued: please hotsync the palm again.")))
        << stop.text.toStdString();
    EXPECT_TRUE(recordedAfterFailure.isEmpty());
    ASSERT_EQ(queuedAfterFailure.size(), 1u);
    EXPECT_EQ(queuedAfterFailure[0].path, handheld::HandheldFilePath(handheld::KxRoomsFile));
    // Two HotSyncs, but one send: the load is recorded and announced once, after the last file has
    // arrived.
    EXPECT_EQ(recorded, QStringList{kUser + QStringLiteral("|Loaded with QUICK (Automated)")});
    EXPECT_EQ(activityAnnounced_, 1);
    EXPECT_TRUE(handsync::QueuedFiles(ProgramFolder()).empty());
  }
}

// In the second case the blocked path and the named path differ: the folder sits in the handheld's
// copy, while the message names the file in the program's folder that could not be installed.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransferStopTest,
    ::testing::Values(TransferStopCase{"queueIsAFolder", "Palm Pilot/HotSync/queue.txt", true,
                                       "Palm Pilot/HotSync/queue.txt"},
                      TransferStopCase{"fileNotInstalled", "Palm Pilot/HotSync/HANDHELD1/Handheld/KX_ROOMS.MDB", false,
                                       "Palm Pilot/KX_ROOMS.MDB"}),
    [](const auto& info) { return std::string(info.param.name); });

// A link planted at the queue's lock file stops the send with a message that
// names it; nothing is made at the link's target and no load is recorded.
TEST_F(PalmSendTest, ALinkAtTheQueueLockStopsTheSendSayingSo) {
  const QString lock = ProgramFolder() + "Palm Pilot/HotSync/queue.lock";
  const QString target = DataFolder() + "made through the link";
  // A link cannot be created where a file already exists, so a lock file that may be there is
  // removed first.
  QFile::remove(lock);
  // The target does not exist. Opening the lock for writing through the link would create it,
  // which the check for the target below would show.
  ASSERT_TRUE(QFile::link(target, lock));
  const qsizetype before = SendActivity(Db("ZNT_SAMPLE.MDB")).size();
  EXPECT_TRUE(SendStoppedByTheQueue());
  const testsupport::UiCall stop = Ui().Last(UiCallKind::MsgBox);
  EXPECT_EQ(stop.text, QStringLiteral("The HotSync queue could not be written: ") + lock +
                           QStringLiteral(" is a link, not a file.  Nothing has been sent to the palm."));
  EXPECT_EQ(stop.icon, ui::Icon::Warning);
  EXPECT_FALSE(QFileInfo::exists(target));
  EXPECT_EQ(SendActivity(Db("ZNT_SAMPLE.MDB")).size(), before);
  EXPECT_EQ(activityAnnounced_, 0);
}

// A link to /dev/zero planted at the queue itself ended the send with an
// uncaught std::bad_alloc once the memory was full: it is refused unread, and
// the send stops with its queue message as at the lock.
TEST_F(PalmSendTest, ALinkToADeviceAtTheQueueStopsTheSendSayingSo) {
  const QString queue = ProgramFolder() + "Palm Pilot/HotSync/queue.txt";
  QFile::remove(queue);
  // Reading this device never comes to an end, so the queue's kind has to be checked before its
  // contents are read.
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), queue));
  const qsizetype before = SendActivity(Db("ZNT_SAMPLE.MDB")).size();
  EXPECT_TRUE(SendStoppedByTheQueue());
  EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).text,
            QStringLiteral("The HotSync queue could not be written: ") + queue +
                QStringLiteral(" is not a regular file.  Nothing has been sent to the palm."));
  // The link is still in place: the refused send neither replaced nor removed it.
  EXPECT_EQ(QFileInfo(queue).symLinkTarget(), QStringLiteral("/dev/zero"));
  EXPECT_TRUE(handsync::HandheldFiles(ProgramFolder(), kUser).isEmpty());
  EXPECT_EQ(SendActivity(Db("ZNT_SAMPLE.MDB")).size(), before);
  EXPECT_EQ(activityAnnounced_, 0);
}

// A HotSync that carried none of the transfer's files (the queue was emptied
// behind the window's back, as an earlier build's cut-off HotSync left it)
// records no load and merges nothing: the window says so and waits, with the
// files queued again, and the next HotSync ends the transfer.
struct EmptySyncCase {
  const char* name;
  bool retrieve;
};

class EmptySyncTest : public PalmSendTest, public ::testing::WithParamInterface<EmptySyncCase> {};

TEST_P(EmptySyncTest, AHotSyncThatCarriedNoneOfItsFilesIsNotTheTransfer) {
  const EmptySyncCase& c = GetParam();
  const QString title = c.retrieve ? QStringLiteral("CANNOT RETRIEVE") : QStringLiteral("CANNOT LOAD PALM");
  // A retrieve needs files on the handheld to copy back; a load brings its own.
  if (c.retrieve) PutSentFilesOnHandheld(ProgramFolder());
  const qsizetype before = SendActivity(Db("ZNT_SAMPLE.MDB")).size();
  // Only a load overwrites the handheld, so a retrieve asks nothing beforehand.
  if (!c.retrieve) Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("OVERWRITE PALM DATA?"));
  Ui().ExpectMsgBox(ui::Answer::OK, title);
  // These start with the values that fail the checks below, so a transfer window that never opened
  // cannot pass unnoticed.
  bool waiting = false;
  bool merged = true;
  QString word;
  QStringList recorded;
  QStringList queuedAgain;
  Ui().OnModal("LoadPalm", [&](QWidget& window) {
    auto& w = static_cast<LoadPalm&>(window);
    w.Form_Activate();
    const QStringList queued = QueuedNames(ProgramFolder());
    EXPECT_FALSE(queued.isEmpty());
    EXPECT_TRUE(QFile::remove(ProgramFolder() + "Palm Pilot/HotSync/queue.txt"));
    // The HotSync itself succeeds even with nothing to carry. Its success alone must therefore not
    // be taken for the end of the transfer.
    EXPECT_TRUE(handsync::Synchronise(ProgramFolder(), kUser));
    w.SatFormsControl->CheckTransfer();
    // Waiting means that the window is open and still shows its frame and its button.
    waiting = !w.Closed() && !w.Frame2->isHidden() && !w.SkinButton1->isHidden();
    // Merging audits would have loaded the results window, so its absence shows that no merge was
    // begun.
    merged = handheld::SavedAuditsWindowLoaded();
    // The second message still holds the user while the window waits, as the next HotSync needs to
    // be matched to the same one.
    word = program::FormMessage2;
    recorded = SendActivity(Db("ZNT_SAMPLE.MDB")).mid(before);
    queuedAgain = QueuedNames(ProgramFolder());
    // The window itself queued the same files again, so the user needs only another HotSync and
    // not a new send or retrieve.
    EXPECT_EQ(queuedAgain, queued);
    // The next HotSync carries the files and ends the transfer.
    EXPECT_TRUE(handsync::Synchronise(ProgramFolder(), kUser));
    w.SatFormsControl->CheckTransfer();
    EXPECT_TRUE(w.Closed());
    return 0;
  });
  if (c.retrieve) {
    Page().Command8_Click();
  } else {
    Send(1);
  }
  EXPECT_TRUE(waiting);
  EXPECT_FALSE(merged);
  EXPECT_EQ(word, kUser);
  EXPECT_TRUE(recorded.isEmpty());
  EXPECT_FALSE(queuedAgain.isEmpty());
  // The load has the overwrite question before the warning, the retrieve has the warning alone.
  ASSERT_EQ(Ui().MessageBoxes().size(), c.retrieve ? 1u : 2u);
  const testsupport::UiCall told = Ui().MessageBoxes().back();
  EXPECT_EQ(told.title, title);
  EXPECT_EQ(told.icon, ui::Icon::Warning);
  EXPECT_EQ(told.text, c.retrieve ? QStringLiteral("The HotSync copied no file of this transfer back from the palm: no "
                                                   "audits have been retrieved.\n\nThe files stay queued: please "
                                                   "hotsync the palm again.")
                                  : QStringLiteral("The HotSync installed no file of this transfer on the palm: nothing "
                                                   "has been loaded.\n\nThe files stay queued: please hotsync the "
                                                   "palm again."));
  EXPECT_TRUE(handsync::QueuedFiles(ProgramFolder()).empty());
  if (!c.retrieve) {
    EXPECT_EQ(SendActivity(Db("ZNT_SAMPLE.MDB")).mid(before),
              QStringList{kUser + QStringLiteral("|Loaded with QUICK (Automated)")});
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EmptySyncTest,
                         ::testing::Values(EmptySyncCase{"send", false}, EmptySyncCase{"retrieve", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PalmSendTest, ABuildingThatCannotBeOpenedOpensNoEditor) {
  Ui().OnModal("Palm_Load_Database", [](QWidget&) {
    // Puts a file that does not exist into the send list, as the selection window would enter a
    // chosen building.
    PalmDatabaseList[1] = {QStringLiteral("ZNT_GONE.MDB"), QStringLiteral("QUICK")};
    return 0;
  });
  Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("OVERWRITE PALM DATA?"));
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT LOAD PALM"));
  OnTransfer(false);
  Send(0);
  // The auditor editor belongs to a building that opened but has no auditors. Here there is no
  // building to edit, so the send just stops and the current building is opened again.
  EXPECT_EQ(Ui().ModalCount("EditTables_Auditors"), 0);
  ASSERT_TRUE(database::BuildingDatabaseIsOpen());
  EXPECT_EQ(database::BuildingDb->path(), Db("ZNT_SAMPLE.MDB"));
  EXPECT_TRUE(program::FormMessage.isEmpty());
}

TEST_F(PalmSendTest, TheRoomsChosenInTheRoomRangeWindowAreTheOnesMadeVisible) {
  QString answerAtOpening;
  Ui().OnModal("RoomRange", [&](QWidget& window) {
    auto& w = static_cast<randomrooms::RoomRange&>(window);
    // Read before anything is chosen: "NOROOMS" is the answer that stands if the window is closed
    // without a choice.
    answerAtOpening = program::FormMessage;
    w.Command1_Click();
    w.Option1[0]->setChecked(true);
    w.Option1_Click(0);
    w.Text1[0]->setText(QStringLiteral("2"));
    w.Command2_Click();
    for (int i = 0; i < w.ListView1->topLevelItemCount(); ++i) {
      QTreeWidgetItem* line = w.ListView1->topLevelItem(i);
      // Each line is set one way or the other, so the result does not depend on which rooms the
      // window ticked beforehand.
      const bool chosen = line->text(0) == QLatin1String("101") || line->text(0) == QLatin1String("201");
      line->setCheckState(0, chosen ? Qt::Checked : Qt::Unchecked);
    }
    w.Command4_Click();
    return w.result();
  });
  Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("OVERWRITE PALM DATA?"));
  QStringList visible;
  // Read from the handheld's file once the synchronisation is done, so this is what the user would
  // see on the device.
  OnTransfer(true, [&](LoadPalm&) { visible = HandheldRows(handheld::KxRoomsFile, {"ROOMNUM", "VISIBLE"}); });
  Send(2);
  EXPECT_EQ(answerAtOpening, QStringLiteral("NOROOMS"));
  EXPECT_EQ(modeSeen_, QStringLiteral("LOADRANDOMYES"));
  // All five rooms are sent, and the choice decides only their VISIBLE value: 1 for 101 and 201, 0
  // for the rest.
  EXPECT_EQ(visible, QStringList({"101|1", "102|0", "201|1", "202|0", "B01|0"}));
  EXPECT_TRUE(program::FormMessage.isEmpty());
}

TEST_F(PalmSendTest, ClosingTheRoomRangeWindowSendsNothing) {
  // The window leaves its opening answer "NOROOMS" in place, and the send ends before the
  // overwrite question.
  Ui().OnModal("RoomRange", [](QWidget&) { return 0; });
  Send(2);
  EXPECT_EQ(Ui().ModalCount("RoomRange"), 1);
  EXPECT_EQ(Ui().ModalCount("LoadPalm"), 0);
}

struct RangeCase {
  const char* name;
  bool schemeRow;              // the selection wrote send-list row 1
  // No value means that the send must stop before it asks at all.
  std::optional<ui::Answer> answer;  // to "OVERWRITE PALM DATA?"
  bool sent;
};

class RangeOfRoomsTest : public PalmSendTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RangeOfRoomsTest, AsksBeforeOverwritingAndNeedsAScheme) {
  const RangeCase& c = GetParam();
  // Stands in for the whole room range window by leaving behind what the send reads from it: the
  // chosen rooms, row 1 of the send list and the answer in program::FormMessage.
  Ui().OnModal("RoomRange", [&](QWidget&) {
    handheld::SetChosenRooms({"101", "201"});
    if (c.schemeRow) PalmDatabaseList[1] = {program::CurrentDatabaseFile, QStringLiteral("QUICK")};
    program::FormMessage = QStringLiteral("LOADRANDOMYES");
    return 0;
  });
  // A missing scheme is reported before the overwrite question, so this case meets one box only.
  if (!c.schemeRow) Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("NO SCHEMES DEFINED"));
  if (c.answer) Ui().ExpectMsgBox(*c.answer, QStringLiteral("OVERWRITE PALM DATA?"));
  QStringList visible;
  // Registered for each case, but it runs only when the send gets as far as the transfer window.
  OnTransfer(true, [&](LoadPalm&) { visible = HandheldRows(handheld::KxRoomsFile, {"ROOMNUM", "VISIBLE"}); });
  Send(2);
  EXPECT_EQ(Ui().ModalCount("LoadPalm"), c.sent ? 1 : 0);
  // The answer must be cleared after a refused send too, or "LOADRANDOMYES" would linger for the
  // next window.
  EXPECT_TRUE(program::FormMessage.isEmpty());
  if (c.sent) {
    EXPECT_EQ(modeSeen_, QStringLiteral("LOADRANDOMYES"));
    EXPECT_EQ(visible, QStringList({"101|1", "102|0", "201|1", "202|0", "B01|0"}));
    ASSERT_FALSE(ActivityShown().isEmpty());
    EXPECT_EQ(ActivityShown().last(), QStringLiteral("Loaded with QUICK (Automated)"));
  }
  EXPECT_EQ(activityAnnounced_, c.sent ? 1 : 0);
}

// The first case stops for lack of a scheme, the second at the question, and only the third
// reaches the handheld.
INSTANTIATE_TEST_SUITE_P(Cases, RangeOfRoomsTest,
                         ::testing::Values(RangeCase{"noScheme", false, std::nullopt, false},
                                           RangeCase{"answeredNo", true, ui::Answer::No, false},
                                           RangeCase{"answeredYes", true, ui::Answer::Yes, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A retrieve whose requests cannot be queued says so and closes its window:
// no HotSync would bring the results back.
TEST_F(PalmSendTest, ARetrieveWhoseQueueCannotBeWrittenStopsSayingWhy) {
  // A folder in the queue's place makes the requests impossible to write.
  ASSERT_TRUE(QDir().mkpath(ProgramFolder() + "Palm Pilot/HotSync/queue.txt"));
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT RETRIEVE"));
  EXPECT_TRUE(TransferClosedAtItsStart([this] { Page().Command8_Click(); }));
  const testsupport::UiCall stop = Ui().Last(UiCallKind::MsgBox);
  EXPECT_EQ(stop.text, QStringLiteral("The HotSync queue could not be written: ") + ProgramFolder() +
                           "Palm Pilot/HotSync/queue.txt is a folder, not a file.  Nothing has been requested from the "
                           "palm.");
  EXPECT_TRUE(handsync::QueuedFiles(ProgramFolder()).empty());
  EXPECT_TRUE(program::FormMessage.isEmpty());
  EXPECT_EQ(activityAnnounced_, 0);
}

TEST_F(PalmSendTest, ARetrieveRefillsTheAuditListAndShowsResultsOnlyWithARow) {
  PutSentFilesOnHandheld(ProgramFolder());
  // The list is emptied by hand with room 101 entered, so rows found in it afterwards can only
  // come from the retrieve's own refill.
  Form().Audits->Text1->setText("101");
  Form().Audits->ListView1->clear();
  OnTransfer(true);
  Page().Command8_Click();
  EXPECT_GT(Form().Audits->ListView1->topLevelItemCount(), 0);
  EXPECT_EQ(Ui().ModalCount("PalmSavedAudits"), 0);
  // With no result to show, the window is not even created, let alone opened.
  EXPECT_FALSE(handheld::SavedAuditsWindowLoaded());
  EXPECT_TRUE(program::FormMessage.isEmpty());
  EXPECT_TRUE(program::FormMessage2.isEmpty());

  OnTransfer(true, [](LoadPalm&) {
    // Adds a result row while the transfer window is still open, before the page decides whether
    // to show the results. The tree given as parent owns the item.
    new QTreeWidgetItem(handheld::SavedAuditsWindow().ListView1, QStringList({"SAMPLE", "1", "0", "1"}));
  });
  Ui().OnModal("PalmSavedAudits", [](QWidget&) { return 0; });
  Page().Command8_Click();
  // A single row is enough for the page to open the results window after the transfer.
  EXPECT_EQ(Ui().ModalCount("PalmSavedAudits"), 1);
}

}  // namespace
