// The transfer window: its activation in each mode, the transfer events, the
// closing wait and the cancel.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSet>

#include "database/building_db.h"
#include "handheld/load_palm.h"
#include "handheld/retrieve/palm_saved_audits.h"
#include "handheld/send/prepare_tables.h"
#include "program/main_state.h"
#include "send_fixture.h"
#include "support/announcements.h"
#include "support/layout_check.h"
#include "support/znt_test.h"

namespace {

using namespace handheldtest;

// Each test gets a new window that is loaded but not yet activated. The tests call the window's
// handlers directly and read the outcome from its widgets, from program::FormMessage and
// FormMessage2, and from the file queue kept for the program folder.
class LoadPalmTest : public testsupport::ZntTest {
 protected:
  void SetUp() override {
    testsupport::ZntTest::SetUp();
    // The folders are prepared before the building database is opened, and the user's name is in
    // FormMessage2 before the window is loaded. The retrieve test finds that name again in Label7
    // and in each queued file.
    PrepareSendFolders(ProgramFolder(), DataFolder());
    database::OpenBuildingDatabase();
    program::FormMessage2 = kUser;
    window_ = std::make_unique<handheld::LoadPalm>();
    window_->Form_Load();
  }
  void TearDown() override {
    // The window is destroyed before the base class tears down, so its destructor still runs in
    // the surroundings that SetUp made.
    window_.reset();
    testsupport::ZntTest::TearDown();
  }
  // Activated and waiting for the synchronisation, in `mode`.
  void Activate(const QString& mode) {
    // The mode reaches the window through the program-wide FormMessage, so it must be set before
    // Form_Activate. The window may replace it: "LOADRANDOMYES" reads back as "LOAD", and a
    // stopped send leaves "NOAUDITORS".
    program::FormMessage = mode;
    window_->Form_Activate();
  }
  // Returns the one frame that is not hidden, or null when all four are. It asks isHidden, which
  // is the frame's own state; isVisible would be false for all four frames as long as the window
  // itself is not shown, as in most of these tests.
  QGroupBox* ShownFrame() const {
    QGroupBox* shown = nullptr;
    for (QGroupBox* f : {window_->Frame1, window_->Frame2, window_->Frame3, window_->Frame4}) {
      if (!f->isHidden()) {
        // This is EXPECT because a fatal assertion cannot be used in a function that returns a
        // value. After a failure the loop goes on and the last shown frame is returned.
        EXPECT_EQ(shown, nullptr) << "two frames shown";
        shown = f;
      }
    }
    return shown;
  }

  std::unique_ptr<handheld::LoadPalm> window_;
};

TEST_F(LoadPalmTest, ARetrieveAsksForTheNineFilesForItsUser) {
  Activate(QStringLiteral("RETRIEVE"));
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("Retrieve and save audits"));
  EXPECT_EQ(window_->Label3->text(), QStringLiteral("retrieving data"));
  EXPECT_EQ(window_->Label7->text(), kUser);
  EXPECT_FALSE(window_->SkinButton1->isHidden());
  EXPECT_EQ(ShownFrame(), window_->Frame2);
  EXPECT_EQ(program::FormMessage, QStringLiteral("RETRIEVE"));
  const auto queued = handsync::QueuedFiles(ProgramFolder());
  QStringList names;
  for (const auto& f : queued) {
    EXPECT_EQ(f.direction, handsync::Direction::CopyBack);
    EXPECT_EQ(f.user, kUser);
    // Keeps the part after the last slash, so the comparison does not depend on where the test's
    // folder lies.
    names << f.path.section('/', -1);
  }
  // Lists compare element by element, so this fixes the order of the queue as well as its
  // contents.
  EXPECT_EQ(names, QStringList({"KX_MAIN.MDB", "KX_AREAD.MDB", "KX_AUANS.MDB", "KX_AUSCRE.MDB", "KX_AUPCMT.MDB",
                                "KX_PARA.MDB", "KX_BLDG.MDB", "KX_ALLBLDG.MDB", "KX_ROOMS.MDB"}));
}

// The waiting frame shows a picture of a synchronisation beside its words:
// its box is drawn, not left empty.
TEST_F(LoadPalmTest, TheWaitingFrameShowsItsPicture) {
  Activate(QStringLiteral("RETRIEVE"));
  ASSERT_EQ(ShownFrame(), window_->Frame2);
  const QPixmap picture = window_->Image1->pixmap();
  // A null pixmap measures 0 by 0 and would pass both size checks below, so the test stops here if
  // there is no picture.
  ASSERT_FALSE(picture.isNull());
  EXPECT_LE(picture.height(), window_->Image1->height());
  EXPECT_LE(picture.width(), window_->Image1->width());
  const QImage grab = window_->Image1->grab().toImage();
  QSet<QRgb> colours;
  // Every second pixel in both directions is sampled and the set keeps the distinct colours. More
  // than four means that a picture was really painted; a plain background with a simple border
  // would yield fewer.
  for (int y = 0; y < grab.height(); y += 2)
    for (int x = 0; x < grab.width(); x += 2) colours.insert(grab.pixel(x, y));
  EXPECT_GT(colours.size(), 4);
}

TEST_F(LoadPalmTest, ASecondActivationStartsNothingAgain) {
  Activate(QStringLiteral("RETRIEVE"));
  window_->Form_Activate();
  EXPECT_EQ(QueueCallsOf(*window_, "KX_MAIN.MDB"), 1);
  // Even a changed mode is ignored once the window has been activated. The single KX_BLDG.MDB call
  // is the one made by the retrieve, and FormMessage stays as Activate left it.
  Activate(QStringLiteral("LOAD"));
  EXPECT_EQ(QueueCallsOf(*window_, "KX_BLDG.MDB"), 1);
  EXPECT_EQ(program::FormMessage, QStringLiteral("LOAD"));
}

TEST_F(LoadPalmTest, ASendPreparesAndWaitsInSendMode) {
  // The send list is filled from row 1. A row holds the building's database file and the scheme to
  // send with it.
  handheld::PalmDatabaseList[1] = {QStringLiteral("ZNT_SAMPLE.MDB"), QStringLiteral("QUICK")};
  Activate(QStringLiteral("LOADRANDOMYES"));
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("PALM DATA WILL BE LOST!"));
  EXPECT_EQ(window_->Label3->text(), QStringLiteral("sending data to palm"));
  EXPECT_EQ(program::FormMessage, QStringLiteral("LOAD"));
  EXPECT_EQ(ShownFrame(), window_->Frame2);
  EXPECT_FALSE(window_->Closed());
  EXPECT_EQ(QueuedNames(ProgramFolder()).size(), 26);
}

TEST_F(LoadPalmTest, ASendStoppedOnABuildingWithoutAuditorsClosesAtOnce) {
  // The table is emptied in the file, and the database is then closed and opened again so that the
  // program works on the changed file.
  EmptyTable(DataFolder() + "ZNT_SAMPLE.MDB", QStringLiteral("Auditors"));
  database::CloseBuildingDatabase();
  database::OpenBuildingDatabase();
  handheld::PalmDatabaseList[1] = {QStringLiteral("ZNT_SAMPLE.MDB"), QStringLiteral("QUICK")};
  // The answer must be arranged before Activate, because the message box comes up during the
  // activation.
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT LOAD PALM"));
  Activate(QStringLiteral("LOAD"));
  EXPECT_TRUE(window_->Closed());
  EXPECT_EQ(program::FormMessage, QStringLiteral("NOAUDITORS"));
  EXPECT_TRUE(window_->SkinButton1->isHidden());
  // With the control disabled and the window already closed, no transfer is waited for.
  EXPECT_FALSE(window_->SatFormsControl->Enabled());
}

TEST_F(LoadPalmTest, TheTransferEventsTurnTheFrames) {
  Activate(QStringLiteral("RETRIEVE"));
  // These statuses leave the waiting frame in place. Status 1 turns to Frame3 without closing the
  // window or touching FormMessage2, and status 2, tried in TransferFinishedTest, ends the
  // transfer.
  for (int status : {0, 3, -1}) {
    window_->SatFormsControl_TransferEvent(status, 0);
    EXPECT_EQ(ShownFrame(), window_->Frame2) << status;
  }
  window_->SatFormsControl_TransferEvent(1, 0);
  EXPECT_EQ(ShownFrame(), window_->Frame3);
  EXPECT_FALSE(window_->Closed());
  EXPECT_EQ(program::FormMessage2, kUser);
}

// A HotSync of the user heard before the transfer has queued its files (the
// window still prepares) is not its end: the window goes on and says
// nothing; the HotSync after the files are queued ends the transfer.
TEST_F(LoadPalmTest, AHotSyncBeforeTheFilesAreQueuedDoesNotEndTheTransfer) {
  // The clock moves on while "- complete -" stands.
  Ui().SetDoEventsStep(0.05);
  // Only Form_Load has run at this point, so the window still shows Frame1 and has queued nothing.
  ASSERT_TRUE(handsync::Synchronise(ProgramFolder(), kUser));
  window_->SatFormsControl->CheckTransfer();
  EXPECT_FALSE(window_->Closed());
  EXPECT_EQ(ShownFrame(), window_->Frame1);
  EXPECT_EQ(program::FormMessage2, kUser);
  EXPECT_TRUE(Ui().MessageBoxes().empty());

  handheld::PalmDatabaseList[1] = {QStringLiteral("ZNT_SAMPLE.MDB"), QStringLiteral("QUICK")};
  Activate(QStringLiteral("LOAD"));
  EXPECT_EQ(ShownFrame(), window_->Frame2);
  ASSERT_TRUE(handsync::Synchronise(ProgramFolder(), kUser));
  // The same call that changed nothing before the activation now finds the queued files delivered,
  // and it returns with the window closed.
  window_->SatFormsControl->CheckTransfer();
  EXPECT_TRUE(window_->Closed());
  EXPECT_EQ(program::FormMessage2, QStringLiteral("***success***"));
  EXPECT_EQ(handsync::HandheldFiles(ProgramFolder(), kUser).size(), 26);
}

// One finished transfer: the mode it ran in and the clock time at which it ended. The times matter
// because the closing wait is measured on a clock that starts again from zero at midnight.
struct FinishCase {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* mode;
  double startSeconds;  // time of day when the transfer finishes
  bool acrossMidnight = false;  // the wait ends when the clock passes midnight
};

class TransferFinishedTest : public LoadPalmTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(TransferFinishedTest, ReportsSuccessAndClosesAboutASecondLater) {
  const FinishCase& c = GetParam();
  const bool retrieve = QString::fromUtf8(c.mode) == QLatin1String("RETRIEVE");
  handheld::PalmDatabaseList[1] = {QStringLiteral("ZNT_SAMPLE.MDB"), QStringLiteral("QUICK")};
  Activate(QString::fromUtf8(c.mode));
  // The clock is set after the activation so that the finish starts exactly at the case's time.
  // Each DoEvents pass then moves it on by 0.05 s, the same amount the hook adds to elapsed.
  Ui().SetTimer(c.startSeconds);
  Ui().SetDoEventsStep(0.05);
  double elapsed = 0;
  bool waiting = false;
  // The end is announced while "- complete -" stands, as the wait begins.
  testsupport::Announcements announced;
  // Minus one means that the wait has not begun. The first pass of the wait stores the number of
  // announcements made by then, and later passes leave it alone.
  int completeAtWait = -1;
  Ui().SetDoEventsHook([&] {
    // A retrieve's merge lets events run before the wait; the wait begins
    // with the word of success, which then stays while the frame shows
    // "- complete -".
    if (program::FormMessage2 == QLatin1String("***success***")) waiting = true;
    if (!waiting) return;
    if (completeAtWait < 0) completeAtWait = announced.Count(QAccessible::NameChanged, window_->Label5);
    elapsed += 0.05;
    EXPECT_EQ(program::FormMessage2, QStringLiteral("***success***"));
  });
  // The whole finish, including the closing wait, runs inside this call, so the hook is the one
  // place where the test can look at the window while it waits.
  window_->SatFormsControl_TransferEvent(2, 0);
  // The hook refers to local variables of this test, so it is removed before they go out of scope.
  Ui().SetDoEventsHook({});

  EXPECT_TRUE(window_->Closed());
  EXPECT_EQ(ShownFrame(), window_->Frame4);
  EXPECT_EQ(completeAtWait, 1) << "the end announced before the wait";
  EXPECT_EQ(announced.Count(QAccessible::NameChanged, window_->Label5), 1);
  EXPECT_EQ(announced.News(window_->window()), QStringList{QStringLiteral("- complete -")})
      << "the end is the transfer window's news, spoken wherever the focus is";
  EXPECT_EQ(window_->Label5->text(), QStringLiteral("- complete -"));
  EXPECT_TRUE(window_->SkinButton1->isHidden());
  EXPECT_EQ(program::FormMessage2, QStringLiteral("***success***"));
  if (!c.acrossMidnight) {
    // At 0.05 s a pass, the bounds of 0.2 and 1.2 s stand for 4 to 24 passes. The 1e-9 allows for
    // the rounding of repeated additions of 0.05. Midnight can cut the wait shorter: from 86399.9
    // it is 0.1 s away, two passes, so there only a wait above zero is asked for.
    EXPECT_GE(elapsed, 0.2 - 1e-9);
  }
  EXPECT_GT(elapsed, 0.0);
  EXPECT_LE(elapsed, 1.2 + 1e-9);
  // A retrieve runs the merge, which loads its results window; a send does not.
  EXPECT_TRUE(Ui().MessageBoxes().empty());
  EXPECT_EQ(handheld::SavedAuditsWindowLoaded(), retrieve);
}

// 37800 is 10:30:00. The send cases start on a full second and just to either side of a half
// second, and the midnight cases start 0.1 and 0.5 s before 86400.
INSTANTIATE_TEST_SUITE_P(Cases, TransferFinishedTest,
                         ::testing::Values(FinishCase{"sendOnTheSecond", "LOAD", 37800.0},
                                           FinishCase{"sendJustBeforeAHalf", "LOAD", 37800.45},
                                           FinishCase{"sendJustAfterAHalf", "LOAD", 37800.55},
                                           FinishCase{"retrieve", "RETRIEVE", 37800.2},
                                           FinishCase{"acrossMidnight", "LOAD", 86399.9, true},
                                           FinishCase{"justBeforeMidnight", "LOAD", 86399.5, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadPalmTest, NoToEndProgramKeepsWaiting) {
  Activate(QStringLiteral("RETRIEVE"));
  Ui().ExpectMsgBox(ui::Answer::No, QStringLiteral("END PROGRAM?"));
  window_->SkinButton1_Click();
  const auto box = Ui().Last(testsupport::UiCallKind::MsgBox);
  EXPECT_EQ(box.text, QStringLiteral("Canceling this process will close the Kestrix Audit module.  Do you wish to "
                                     "continue?"));
  EXPECT_EQ(box.buttons, ui::Buttons::YesNo);
  EXPECT_EQ(box.icon, ui::Icon::Question);
  // With No as the default, pressing Enter without choosing leaves the transfer running.
  EXPECT_EQ(box.defaultButton, ui::Answer::No);
  EXPECT_EQ(ShownFrame(), window_->Frame2);
  EXPECT_FALSE(window_->Closed());
  EXPECT_EQ(handsync::QueuedFiles(ProgramFolder()).size(), 9u);
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());
}

TEST_F(LoadPalmTest, YesToEndProgramTakesBackTheQueueAndEnds) {
  handheld::PalmDatabaseList[1] = {QStringLiteral("ZNT_SAMPLE.MDB"), QStringLiteral("QUICK")};
  Activate(QStringLiteral("LOAD"));
  ASSERT_EQ(handsync::QueuedFiles(ProgramFolder()).size(), 26u);
  // Taken with the queue already filled, so the comparison below shows that cancelling leaves the
  // same file names in the folder. QDir sorts the entries by name, which makes the two lists
  // comparable.
  const QStringList before = QDir(ProgramFolder()).entryList(QDir::Files);
  Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("END PROGRAM?"));
  // In the tests the end of the program arrives as an exception, so the state it leaves behind can
  // still be checked.
  EXPECT_THROW(window_->SkinButton1_Click(), ui::ProgramEnded);
  EXPECT_TRUE(handsync::QueuedFiles(ProgramFolder()).empty());
  EXPECT_FALSE(database::BuildingDatabaseIsOpen());
  EXPECT_EQ(QDir(ProgramFolder()).entryList(QDir::Files), before);
}

TEST_F(LoadPalmTest, EachPageIsOnePanelWithoutStripsUnderItsLabels) {
  for (const char* mode : {"LOAD", "RETRIEVE"}) {
    SCOPED_TRACE(mode);
    Activate(QString::fromLatin1(mode));
    window_->show();
    for (QGroupBox* page : {window_->Frame1, window_->Frame2, window_->Frame3, window_->Frame4}) {
      // All four pages are hidden before one is shown, so that the check sees each page alone.
      for (QGroupBox* other : {window_->Frame1, window_->Frame2, window_->Frame3, window_->Frame4}) other->hide();
      page->show();
      // Pending show and layout events are handled first; otherwise the labels could be checked
      // before they have their final places.
      QCoreApplication::processEvents();
      const QStringList faults = testsupport::LabelBackgroundFaults(*window_);
      EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    }
    window_->hide();
  }
}

}  // namespace

// The keyboard and a screen reader start on the window's one control.
TEST_F(LoadPalmTest, TheTransferWindowStartsOnItsCancel) {
  window_->show();
  // Qt reports a focus widget only for the active window, so the window is shown and made active
  // before Form_Activate runs.
  QApplication::setActiveWindow(window_.get());
  Activate(QStringLiteral("LOAD"));
  ASSERT_FALSE(window_->SkinButton1->isHidden());
  EXPECT_EQ(QApplication::focusWidget(), window_->SkinButton1);
}
