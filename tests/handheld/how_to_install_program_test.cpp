// The handheld program installation: "Load audit program" on the Palm page,
// the wizard's waits for the installer and for the HotSync, its cancel and
// the activity row it writes. The installer is a recording launcher whose
// "still running" answers are scripted; the HotSync is a synchronisation of a
// registered user, heard through the wizard's own synchronisation control.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <sqlite3.h>

#include <functional>

#include "database/building_db.h"
#include "fixtures/started_program.h"
#include "handheld/activity_log.h"
#include "handheld/how_to_install_program.h"
#include "handheld/palm_page.h"
#include "platform/files/files.h"
#include "platform/sync/sync.h"
#include "support/layout_check.h"
#include "program/main_state.h"

namespace {

using handheld::HowToInstallProgram;
using testsupport::UiCallKind;

const QString kWizard = QStringLiteral("HowToInstallProgram");
const QString kLoaded = QStringLiteral("Palm program loaded");
// Enough looks for any wait of these tests; a wizard still waiting then has
// missed its end.
constexpr int kMostDoEvents = 20000;

class InstallProgramTest : public fixtures::StartedProgramTest {
 protected:
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    for (const char* user : {"DEMO", "HANDHELD1"}) {
      ASSERT_TRUE(handsync::AddUser(ProgramFolder(), user));
    }
    ASSERT_FALSE(Start().has_value());
    ASSERT_EQ(program::ProgramFolder, ProgramFolder());
    ASSERT_EQ(Page().List1->count(), 2);
    SelectUser("DEMO");
    Ui().ClearCalls();
    Ui().SetDoEventsStep(0.1);
    before_ = ActivityRows();
  }
  void TearDown() override {
    Ui().SetDoEventsHook({});
    fixtures::StartedProgramTest::TearDown();
  }

  handheld::PalmPage& Page() { return *Form().Palm; }
  void SelectUser(const QString& user) {
    const auto found = Page().List1->findItems(user, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    Page().List1->setCurrentItem(found.front());
  }

  // "PalmUserID|ActionTaken" of every row of "Activity_Palm", in stored order.
  static QStringList ActivityRows() {
    QStringList rows;
    auto rs = database::BuildingDb->OpenTable(QStringLiteral("Activity_Palm"));
    if (rs->RecordCount() == 0) return rows;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
      rows << rs->Get("PalmUserID").toString() + "|" + rs->Get("ActionTaken").toString();
    }
    return rows;
  }
  QStringList NewActivityRows() const { return ActivityRows().mid(before_.size()); }
  QStringList ActivityShown() {
    QStringList rows;
    for (int i = 0; i < Page().ListView2->topLevelItemCount(); ++i) rows << Page().ListView2->topLevelItem(i)->text(3);
    return rows;
  }

  // The wizard as the user meets it: `play` runs with the wizard shown (it
  // usually presses "Next"); `hook` runs at every DoEvents meanwhile.
  void OnWizard(std::function<void(HowToInstallProgram&)> play, std::function<void(HowToInstallProgram&)> hook = {}) {
    Ui().OnModal(kWizard, [this, play, hook](QWidget& window) {
      auto& w = static_cast<HowToInstallProgram&>(window);
      userSeen_ = program::FormMessage2;
      int calls = 0;
      Ui().SetDoEventsHook([&w, &calls, hook] {
        if (++calls > kMostDoEvents) {
          if (calls == kMostDoEvents + 1) ADD_FAILURE() << "the wizard went on waiting";
          w.Command2_Click();
          return;
        }
        if (hook) hook(w);
      });
      play(w);
      Ui().SetDoEventsHook({});
      EXPECT_TRUE(w.Closed());
      EXPECT_FALSE(w.SyncControl->Enabled());
      return 0;
    });
  }
  // The handheld user's synchronisation, heard by the wizard's control.
  void Synchronise(HowToInstallProgram& w, const QString& user = QStringLiteral("DEMO")) {
    EXPECT_TRUE(handsync::Synchronise(ProgramFolder(), user));
    w.SyncControl->CheckTransfer();
  }
  // A synchronisation that has started and not finished yet, heard by the
  // wizard's control.
  void StartSynchronisation(HowToInstallProgram& w) {
    QFile marker(handsync::SyncFolder(ProgramFolder()) + "hotsync.started");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    w.SyncControl->CheckTransfer();
  }
  static bool ShowsHotSyncPrompt(const HowToInstallProgram& w) {
    return !w.Frame1->isHidden() && !w.Label2[3]->isHidden() && w.Label2[4]->isHidden();
  }
  static bool ShowsInstalling(const HowToInstallProgram& w) {
    return !w.Frame1->isHidden() && w.Label2[3]->isHidden() && !w.Label2[4]->isHidden();
  }
  void ClickLoadAuditProgram() { Form().PREPARE_PALM_LOAD_PROG->trigger(); }

  files::RecordingLauncher launcher_;
  files::ScopedLauncher useLauncher_{launcher_};
  QStringList before_;
  QString userSeen_;
};

struct RoadCase {
  const char* name;
  double startSeconds;      // time of day when "Next" is pressed
  bool otherUserMeanwhile;  // HANDHELD1 is chosen on the Palm page during the waits
  bool oneShortSync;        // the synchronisation starts and ends between two looks
};

class InstallRoadTest : public InstallProgramTest, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(InstallRoadTest, LogsOneRowForTheUserChosenAtTheClickAndCloses) {
  const RoadCase& c = GetParam();
  Ui().SetTimer(c.startSeconds);
  // Not running yet at the first look, then running, then ended.
  launcher_.running = {false, true, true, false};
  Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("RE-LOAD PALM?"));
  int phase = 0;
  bool sawPrompt = false;
  bool sawInstalling = false;
  bool endedInstalling = false;
  OnWizard([&](HowToInstallProgram& w) {
             w.Command1_Click();
             endedInstalling = ShowsInstalling(w);
           },
           [&](HowToInstallProgram& w) {
             if (w.Frame1->isHidden()) {
               // Waiting for the installer: nothing is said about the HotSync.
               EXPECT_TRUE(w.Label2[4]->isHidden());
               return;
             }
             EXPECT_TRUE(launcher_.running.empty()) << "the prompt came before the installer ended";
             // The wait for the HotSync is over (the row is being written).
             if (!w.SyncControl->Enabled()) return;
             if (phase == 0) {
               sawPrompt = ShowsHotSyncPrompt(w);
               // The prompt covers the wizard but for its Cancel button.
               EXPECT_EQ(w.childAt(w.Command2->geometry().center()), w.Command2);
               EXPECT_NE(w.childAt(w.Command1->geometry().center()), w.Command1);
               if (c.otherUserMeanwhile) SelectUser("HANDHELD1");
               // Another handheld's synchronisation counts as well: the
               // HotSync of whichever user installs the package.
               if (c.oneShortSync) {
                 Synchronise(w);
               } else {
                 StartSynchronisation(w);
               }
               phase = 1;
             } else if (phase == 1 && ShowsInstalling(w)) {
               sawInstalling = true;
               EXPECT_TRUE(NewActivityRows().isEmpty()) << "logged before the HotSync finished";
               if (!c.oneShortSync) Synchronise(w);
               phase = 2;
             }
           });
  ClickLoadAuditProgram();

  EXPECT_EQ(Ui().ModalCount(kWizard), 1);
  EXPECT_EQ(userSeen_, QStringLiteral("DEMO"));
  EXPECT_TRUE(sawPrompt);
  // The labels switch at the start of the synchronisation; a short one ends
  // the wait at the same look.
  EXPECT_EQ(sawInstalling, !c.oneShortSync);
  EXPECT_TRUE(endedInstalling);
  ASSERT_EQ(NewActivityRows(), QStringList({"DEMO|" + kLoaded}));
  EXPECT_TRUE(program::FormMessage2.isEmpty());
  const auto box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_EQ(box.text, QStringLiteral("Warning!  This operation will erase any Audit data already in the Palm.  Do you "
                                     "wish to continue?"));
  EXPECT_EQ(box.buttons, ui::Buttons::YesNo);
  EXPECT_EQ(box.icon, ui::Icon::Question);
  EXPECT_EQ(box.defaultButton, ui::Answer::No);
  EXPECT_EQ(launcher_.calls.size(), 1u);
  // The activity list is filled again for the user chosen now.
  const QString shown = c.otherUserMeanwhile ? QStringLiteral("HANDHELD1") : QStringLiteral("DEMO");
  EXPECT_EQ(Page().Label12->text(), "Recent Activity for " + shown);
  QStringList rowsOfShown;
  for (const QString& row : ActivityRows()) {
    if (row.section('|', 0, 0) == shown) rowsOfShown << row.section('|', 1);
  }
  EXPECT_EQ(ActivityShown(), rowsOfShown);
  if (!c.otherUserMeanwhile) {
    EXPECT_EQ(ActivityShown(), QStringList({kLoaded}));
  }
  // The row's date and time are those of the moment it was written.
  auto rs = database::BuildingDb->OpenTable(QStringLiteral("Activity_Palm"));
  rs->MoveLast();
  EXPECT_EQ(rs->Get("Date").toString(), Ui().Today().toString("yyyy-MM-dd"));
  EXPECT_EQ(rs->Get("Time").toString(), handheld::ActivityTime(Ui().Now().time()));
}

INSTANTIATE_TEST_SUITE_P(Cases, InstallRoadTest,
                         ::testing::Values(RoadCase{"wholeRoad", 37800.0, false, false},
                                           RoadCase{"anotherUserChosenMeanwhile", 37800.0, true, false},
                                           RoadCase{"aSyncWithinOnePause", 37800.0, false, true},
                                           RoadCase{"acrossMidnight", 86399.45, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstallProgramTest, NoToReloadClosesAndStartsAndLogsNothingButRefillsTheActivity) {
  Page().ListView2->clear();
  Page().Label12->clear();
  Ui().ExpectMsgBox(ui::Answer::No, QStringLiteral("RE-LOAD PALM?"));
  OnWizard([](HowToInstallProgram& w) { w.Command1_Click(); });
  ClickLoadAuditProgram();
  EXPECT_TRUE(launcher_.calls.empty());
  EXPECT_EQ(launcher_.runningQueries, 0);
  EXPECT_TRUE(NewActivityRows().isEmpty());
  EXPECT_TRUE(program::FormMessage2.isEmpty());
  EXPECT_EQ(Page().Label12->text(), QStringLiteral("Recent Activity for DEMO"));
}

TEST_F(InstallProgramTest, CancelBeforeNextClosesAndDoesNothing) {
  OnWizard([](HowToInstallProgram& w) { w.Command2_Click(); });
  ClickLoadAuditProgram();
  EXPECT_TRUE(launcher_.calls.empty());
  EXPECT_TRUE(NewActivityRows().isEmpty());
  EXPECT_TRUE(Ui().MessageBoxes().empty());
}

enum class CancelAt { InstallerNotYetRunning, InstallerRunning, HotSyncNotStarted, HotSyncStarted };

struct CancelCase {
  const char* name;
  CancelAt at;
};

class InstallCancelTest : public InstallProgramTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(InstallCancelTest, EndsTheWaitAtOnceAndLogsNothing) {
  const CancelAt at = GetParam().at;
  launcher_.running = {false, false, true, true, false};
  Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("RE-LOAD PALM?"));
  int queriesAtCancel = -1;
  int doEventsAtCancel = -1;
  int promptLooks = 0;
  bool started = false;
  OnWizard([](HowToInstallProgram& w) { w.Command1_Click(); },
           [&](HowToInstallProgram& w) {
             if (queriesAtCancel >= 0) return;
             bool now = false;
             switch (at) {
               case CancelAt::InstallerNotYetRunning:
                 now = launcher_.runningQueries == 1;
                 break;
               case CancelAt::InstallerRunning:
                 now = launcher_.runningQueries == 3;
                 break;
               case CancelAt::HotSyncNotStarted:
                 // A while after the prompt, with no synchronisation.
                 now = ShowsHotSyncPrompt(w) && ++promptLooks == 30;
                 break;
               case CancelAt::HotSyncStarted:
                 if (ShowsHotSyncPrompt(w) && !started) {
                   StartSynchronisation(w);
                   started = true;
                 }
                 now = ShowsInstalling(w);
                 break;
             }
             if (!now) return;
             queriesAtCancel = launcher_.runningQueries;
             doEventsAtCancel = Ui().DoEventsCount();
             w.Command2_Click();
           });
  ClickLoadAuditProgram();

  ASSERT_GE(queriesAtCancel, 0) << "never cancelled";
  // Nothing more was looked at after the cancel: Next returned at once.
  EXPECT_EQ(launcher_.runningQueries, queriesAtCancel);
  EXPECT_EQ(Ui().DoEventsCount(), doEventsAtCancel);
  EXPECT_TRUE(NewActivityRows().isEmpty());
  EXPECT_TRUE(program::FormMessage2.isEmpty());
  // A synchronisation after the cancel is not the wizard's any more.
  EXPECT_TRUE(handsync::Synchronise(ProgramFolder(), QStringLiteral("DEMO")));
  EXPECT_TRUE(NewActivityRows().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, InstallCancelTest,
                         ::testing::Values(CancelCase{"installerNotYetRunning", CancelAt::InstallerNotYetRunning},
                                           CancelCase{"installerRunning", CancelAt::InstallerRunning},
                                           CancelCase{"hotSyncNotStarted", CancelAt::HotSyncNotStarted},
                                           CancelCase{"hotSyncStarted", CancelAt::HotSyncStarted}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstallProgramTest, AnInstallerThatCannotBeStartedKeepsTheWizardWaitingUntilCancel) {
  launcher_.result = false;
  launcher_.running = {true, false};  // not used: nothing was started
  Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("RE-LOAD PALM?"));
  int looks = 0;
  OnWizard([](HowToInstallProgram& w) { w.Command1_Click(); },
           [&](HowToInstallProgram& w) {
             EXPECT_TRUE(w.Frame1->isHidden());
             // Forty looks, a pause of 0.8 seconds each, and still waiting.
             if (launcher_.runningQueries >= 40 && looks == 0) {
               looks = launcher_.runningQueries;
               w.Command2_Click();
             }
           });
  ClickLoadAuditProgram();
  EXPECT_EQ(launcher_.calls.size(), 1u);
  EXPECT_EQ(looks, 40);
  EXPECT_EQ(launcher_.running.size(), 2u);
  EXPECT_TRUE(NewActivityRows().isEmpty());
}

TEST_F(InstallProgramTest, NextDuringARunIsIgnored) {
  launcher_.running = {true, false};
  Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("RE-LOAD PALM?"));
  int pressed = 0;
  OnWizard([](HowToInstallProgram& w) { w.Command1_Click(); },
           [&](HowToInstallProgram& w) {
             // Next pressed again in each wait; nothing asks a second time.
             if ((pressed == 0 && w.Frame1->isHidden()) || (pressed == 1 && ShowsHotSyncPrompt(w))) {
               ++pressed;
               w.Command1_Click();
               EXPECT_TRUE(w.Running());
               if (pressed == 2) Synchronise(w);
             }
           });
  ClickLoadAuditProgram();
  EXPECT_EQ(pressed, 2);
  EXPECT_EQ(Ui().MessageBoxes().size(), 1u);
  EXPECT_EQ(launcher_.calls.size(), 1u);
  EXPECT_EQ(NewActivityRows(), QStringList({"DEMO|" + kLoaded}));
}

struct PathCase {
  const char* name;
  const char* onDisk;  // the installer's folder and file below "Palm Pilot/"; "" when there is none
  const char* started;  // what the launcher receives, below "Palm Pilot/"
  const char* folder;   // its working folder, below "Palm Pilot/"
};

class InstallerPathTest : public InstallProgramTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(InstallerPathTest, StartsTheInstallerByItsWholePathInItsFolderWithoutChangingTheCurrentFolder) {
  const PathCase& c = GetParam();
  if (*c.onDisk) {
    const QString path = ProgramFolder() + "Palm Pilot/" + QString::fromUtf8(c.onDisk);
    ASSERT_TRUE(QDir().mkpath(path.section('/', 0, -2)));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const QString current = QDir::currentPath();
  Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("RE-LOAD PALM?"));
  OnWizard([](HowToInstallProgram& w) { w.Command1_Click(); },
           [&](HowToInstallProgram& w) {
             EXPECT_EQ(QDir::currentPath(), current);
             if (launcher_.runningQueries >= 2) w.Command2_Click();
           });
  ClickLoadAuditProgram();
  ASSERT_EQ(launcher_.calls.size(), 1u);
  const auto& call = launcher_.calls[0];
  EXPECT_EQ(call.kind, files::RecordingLauncher::Call::StartProgram);
  EXPECT_EQ(call.path, ProgramFolder() + "Palm Pilot/" + QString::fromUtf8(c.started));
  EXPECT_EQ(call.arguments, QStringList({"install.ini", "-instprc", "-noprcwait"}));
  EXPECT_EQ(call.workingFolder, ProgramFolder() + "Palm Pilot/" + QString::fromUtf8(c.folder));
  EXPECT_EQ(QDir::currentPath(), current);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InstallerPathTest,
    ::testing::Values(PathCase{"asNamed", "Install/rdkinst", "Install/rdkinst", "Install/"},
                      PathCase{"otherCase", "INSTALL/RdkInst", "INSTALL/RdkInst", "INSTALL/"},
                      PathCase{"missing", "", "Install/rdkinst", "Install/"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstallProgramTest, ARowThatCannotBeAddedStillClosesTheWizard) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(SamplePath()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db,
                              "CREATE TRIGGER refuse_activity BEFORE INSERT ON \"Activity_Palm\" "
                              "BEGIN SELECT RAISE(ABORT, 'no activity rows'); END",
                              nullptr, nullptr, &error);
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK);

  launcher_.running = {true, false};
  Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("RE-LOAD PALM?"));
  OnWizard([](HowToInstallProgram& w) { w.Command1_Click(); },
           [&](HowToInstallProgram& w) {
             if (ShowsHotSyncPrompt(w)) Synchronise(w);
           });
  ClickLoadAuditProgram();
  EXPECT_EQ(Ui().MessageBoxes().size(), 1u);
  EXPECT_TRUE(NewActivityRows().isEmpty());
  EXPECT_TRUE(program::FormMessage2.isEmpty());
}

TEST_F(InstallProgramTest, TheWizardShowsItsStepsAndKeepsCancelWithinReach) {
  HowToInstallProgram w(&Form());
  w.Form_Load();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Loading the DA Vedir program to your Palm Pilot"));
  // No minimise or maximise button; the close button (asked for, as without
  // it the window system draws all three) cancels.
  EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(w.windowFlags().testFlag(Qt::CustomizeWindowHint));
  EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  QStringList texts;
  for (int i = 0; i <= 2; ++i) texts << w.Label1[i]->text() + " " + w.Label2[i]->text();
  EXPECT_EQ(texts, QStringList({"Step 1: Click 'Next' at the bottom right corner of this screen.",
                                "Step 2: Select your Palm User ID from the User Name Dropdown list.",
                                "Step 3: Click the 'Install' button to prepare your palm for the program."}));
  EXPECT_EQ(w.Label2[3]->text(), QStringLiteral("please hotsync the palm"));
  EXPECT_EQ(w.Label2[4]->text(), QStringLiteral("installing DA Vedir program to the palm"));
  EXPECT_EQ(w.Command1->text(), QStringLiteral("Next"));
  EXPECT_EQ(w.Command2->text(), QStringLiteral("Cancel"));
  EXPECT_TRUE(w.Frame1->isHidden());
  EXPECT_TRUE(w.Label2[4]->isHidden());
  EXPECT_EQ(w.Frame1->geometry(), w.rect());
  const QRect inside = w.rect();
  for (QWidget* c : std::initializer_list<QWidget*>{w.Label1[0], w.Label1[2], w.Label2[0], w.Label2[1], w.Label2[2],
                                                     w.Image1[0], w.Image1[1], w.Command1, w.Command2}) {
    EXPECT_TRUE(inside.contains(c->geometry())) << c->objectName().toStdString();
  }
  for (int i = 0; i <= 2; ++i) EXPECT_FALSE(w.Image1[i]->pixmap().isNull()) << i;
  // The steps' texts do not run into their pictures.
  EXPECT_FALSE(w.Label2[1]->geometry().intersects(w.Image1[0]->geometry()));
  EXPECT_FALSE(w.Label2[2]->geometry().intersects(w.Image1[1]->geometry()));
  // Escape does not close it.
  w.reject();
  EXPECT_FALSE(w.Closed());
}

TEST_F(InstallProgramTest, TheStepsAndTheHotSyncPageAreOnePanelWithoutStrips) {
  HowToInstallProgram w(&Form());
  w.Form_Load();
  w.show();
  QCoreApplication::processEvents();
  QStringList faults = testsupport::LabelBackgroundFaults(w);
  EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
  w.Frame1->show();
  w.Frame1->raise();
  QCoreApplication::processEvents();
  faults = testsupport::LabelBackgroundFaults(w);
  EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

TEST_F(InstallProgramTest, TheWindowSystemsCloseButtonCancelsAsCancelDoes) {
  HowToInstallProgram w(&Form());
  w.Form_Load();
  w.show();
  // What the close button sends.
  QCloseEvent close;
  QCoreApplication::sendEvent(&w, &close);
  EXPECT_TRUE(w.Closed());
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(w.SyncControl->Enabled());
}

}  // namespace
