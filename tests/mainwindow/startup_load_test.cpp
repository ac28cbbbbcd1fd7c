// The main window's start-up driven headless: folders and ZNT.INI, the
// building database, the handheld users, the restored Palm page and the final
// wait.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>

#include <cmath>
#include <ostream>
#include <string>

#include "audits/audits_page.h"
#include "database/building_db.h"
#include "database/database_page.h"
#include "fixtures/started_program.h"
#include "graphs/graphs_page.h"
#include "handheld/palm_page.h"
#include "import/import_page.h"
#include "mainwindow/setup_page.h"
#include "platform/sync/sync.h"
#include "program/file_system_lists.h"

namespace {

using fixtures::ReadLines;
using fixtures::WriteLines;
using testsupport::UiCallKind;

// These tests arrange the program and data folders, run the start-up through Start() and then read
// the globals, the form, ZNT.INI and the message boxes it left. Start() gives an empty optional
// when the window came up and a value when the program ended, so ASSERT_FALSE(Start().has_value())
// asks for success. Files and dialog answers have to be in place before Start(), because dialogs
// are answered while it runs. StartExpecting announces a box, and ExpectEndedWithMessage checks
// the recorded one afterwards. The clock cases call the final wait directly, without a start.
class StartupTest : public fixtures::StartedProgramTest {
 protected:
  // The one message box of a start-up that ended.
  void ExpectEndedWithMessage(const std::optional<int>& ended, const QString& title, ui::Icon icon,
                              const QString& text) {
    ASSERT_TRUE(ended.has_value());
    const auto boxes = Ui().MessageBoxes();
    // The size is asserted so that boxes[0] is never read from an empty list. An ASSERT here
    // leaves only this helper; the calling test goes on.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, title);
    EXPECT_EQ(boxes[0].icon, icon);
    EXPECT_EQ(boxes[0].text, text);
  }
  // Starts with one message box expected, answered with OK.
  std::optional<int> StartExpecting(const QString& title) {
    // The answer has to be queued first, since the box appears while Start() is still running.
    Ui().ExpectMsgBox(ui::Answer::OK, title);
    return Start();
  }
  // Numbers run from 1 and are padded to three digits, so a count of 102 makes USER001 to USER102.
  // A count of 0 adds nobody.
  void AddUsers(int count) {
    for (int i = 1; i <= count; ++i) {
      ASSERT_TRUE(handsync::AddUser(ProgramFolder(), QStringLiteral("USER%1").arg(i, 3, 10, QLatin1Char('0'))));
    }
  }
};

TEST_F(StartupTest, OpensTheNamedBuildingOnTheAuditsPage) {
  ASSERT_FALSE(Start().has_value());
  EXPECT_TRUE(Ui().MessageBoxes().empty());
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());
  EXPECT_EQ(database::OpenDatabasePath, SamplePath());
  EXPECT_EQ(program::CurrentDatabaseFile, QStringLiteral("ZNT_SAMPLE.MDB"));
  // The left side is the program's global as the start set it, the right side the fixture's own
  // path.
  EXPECT_EQ(program::DataFolder, DataFolder());
  EXPECT_EQ(program::RequiredDatabaseVersion, QStringLiteral("1.6.2"));
  EXPECT_EQ(program::PalmCreatorId, QStringLiteral("TVL2"));
  // The page number, the page in front and the selected tab are read separately, because all three
  // have to agree after a start.
  EXPECT_EQ(program::CurrentMainPage, 1);
  EXPECT_EQ(Form().FrontPage(), Form().Audits);
  EXPECT_EQ(Form().PageFrames().size(), 6u);
  EXPECT_EQ(Form().TabStrip1->SelectedTab(), 1);
  // The database list shows the folder's buildings with the open one chosen.
  ASSERT_EQ(Form().Setup->Database->List3->count(), 1);
  EXPECT_EQ(Form().Setup->Database->List3->currentItem()->text(), QStringLiteral("ZNT_SAMPLE.MDB"));
  EXPECT_EQ(Form().Graphs->Combo2->currentText(), QStringLiteral("Bar"));
  EXPECT_EQ(Form().Palm->Combo4->currentIndex(), 0);
  EXPECT_EQ(Form().Graphs->Combo1->count(), 7);
  EXPECT_TRUE(Form().Palm->Combo3->isHidden());
  // The splash stands until the first activation.
  ASSERT_NE(Form().Splash(), nullptr);
  EXPECT_EQ(Ui().MousePointer(), ui::Pointer::Hourglass);
  // Called by hand in place of the window system's activation. It takes down the splash and turns
  // the hourglass back, which the start itself leaves undone.
  Form().Form_Activate();
  EXPECT_EQ(Form().Splash(), nullptr);
  EXPECT_EQ(Ui().MousePointer(), ui::Pointer::Default);
}

// The Import tab's folder list starts where the sources are put: the program
// folder's "import" folder (found whatever the case of its name), or the
// home folder when there is none.
TEST_F(StartupTest, TheImportFolderListStartsInTheProgramFoldersImportFolder) {
  ASSERT_TRUE(QDir().mkpath(ProgramFolder() + QStringLiteral("Import")));
  ASSERT_FALSE(Start().has_value());
  // canonicalPath resolves links and trailing separators, so two spellings of one folder compare
  // equal. It gives an empty string for a folder that does not exist, hence the asserted mkpath
  // above.
  EXPECT_EQ(QDir(Form().Setup->Import->Dir2->Path()).canonicalPath(),
            QDir(ProgramFolder() + QStringLiteral("Import")).canonicalPath());
}

TEST_F(StartupTest, WithoutAnImportFolderTheImportFolderListStartsAtHome) {
  ASSERT_FALSE(Start().has_value());
  EXPECT_EQ(QDir(Form().Setup->Import->Dir2->Path()).canonicalPath(), QDir::home().canonicalPath());
}

TEST_F(StartupTest, ASecondCopyEndsSilentlyBeforeTouchingAnything) {
  // Plays a copy that is already running. The two locals are destroyed in reverse order, so the
  // scoped guard goes while this object still exists.
  files::FixedInstanceGuard running(true);
  files::ScopedInstanceGuard guard(running);
  // A start that gets as far as the settings writes a missing ZNT.INI anew. With the file removed
  // here, its absence afterwards shows that the start ended before that step.
  QFile::remove(ProgramFolder() + "ZNT.INI");
  const auto ended = Start();
  ASSERT_TRUE(ended.has_value());
  EXPECT_TRUE(Ui().MessageBoxes().empty());
  EXPECT_FALSE(QFile::exists(ProgramFolder() + "ZNT.INI"));
  EXPECT_FALSE(database::BuildingDatabaseIsOpen());
}

TEST_F(StartupTest, AProgramFolderWithoutTheProgramEnds) {
  // The folder itself stays. Losing the znaudit file inside it is enough for the start to report
  // the path as missing or inaccessible.
  QFile::remove(ProgramFolder() + "znaudit");
  ExpectEndedWithMessage(StartExpecting("CANNOT LOAD"), "CANNOT LOAD", ui::Icon::Critical,
                         "The path " + ProgramFolder() + " does not exist or you do not have access to the folder.");
}

TEST_F(StartupTest, MissingZntIniUsesTheProgramFolderAndAsksForADatabase) {
  QFile::remove(ProgramFolder() + "ZNT.INI");
  // Without ZNT.INI the program folder becomes the data folder, so the name chosen below is looked
  // up here.
  fixtures::CopySampleBuilding(ProgramFolder() + "ZNT_SAMPLE.MDB");
  // Stays -1 if the chooser is never shown, so the later 2 proves both that the handler ran and
  // that two lines were already written.
  int chooserSaw = -1;
  Ui().OnModal("Load_Database", [&](QWidget&) {
    // ZNT.INI was written with the program folder and an empty line first.
    chooserSaw = static_cast<int>(ReadLines(ProgramFolder() + "ZNT.INI").size());
    EXPECT_EQ(ReadLines(ProgramFolder() + "ZNT.INI"), QStringList({ProgramFolder(), QString()}));
    // The choice travels back through this global, not through the handler's return value.
    program::FormMessage = QStringLiteral("ZNT_SAMPLE.MDB");
    return 0;
  });
  ASSERT_FALSE(Start().has_value());
  EXPECT_EQ(chooserSaw, 2);
  EXPECT_EQ(Ui().ModalCount("Load_Database"), 1);
  EXPECT_EQ(program::DataFolder, ProgramFolder());
  // The chosen name has replaced the empty second line, so the next start need not ask.
  EXPECT_EQ(ReadLines(ProgramFolder() + "ZNT.INI"), QStringList({ProgramFolder(), "ZNT_SAMPLE.MDB"}));
}

// The handler returns without touching program::FormMessage, which counts as no choice. The start
// then ends after a single showing instead of asking again.
TEST_F(StartupTest, NoChoiceInTheChooserEndsWithoutAMessage) {
  WriteZntIni(DataFolder(), QString());
  // The data folder holds a building, yet an empty name always asks.
  Ui().OnModal("Load_Database", [](QWidget&) { return 0; });
  const auto ended = Start();
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(Ui().ModalCount("Load_Database"), 1);
  EXPECT_TRUE(Ui().MessageBoxes().empty());
}

TEST_F(StartupTest, DataFolderWithoutTheTemplateFallsBackToTheProgramFolder) {
  // ZNT.INI still names the data folder, and the program folder keeps its own ZNTORIG.MDB, which
  // is what makes the fallback possible.
  QFile::remove(DataFolder() + "ZNTORIG.MDB");
  // The building's name is kept when the folder changes, so a building of that name has to exist
  // in the program folder too.
  fixtures::CopySampleBuilding(ProgramFolder() + "ZNT_SAMPLE.MDB");
  ASSERT_FALSE(Start().has_value());
  EXPECT_TRUE(Ui().MessageBoxes().empty());
  EXPECT_EQ(program::DataFolder, ProgramFolder());
  EXPECT_EQ(database::OpenDatabasePath, ProgramFolder() + "ZNT_SAMPLE.MDB");
  // The fallback is also stored: the first line now names the program folder.
  EXPECT_EQ(ReadLines(ProgramFolder() + "ZNT.INI"), QStringList({ProgramFolder(), "ZNT_SAMPLE.MDB"}));
}

TEST_F(StartupTest, NoTemplateAnywhereEnds) {
  QFile::remove(DataFolder() + "ZNTORIG.MDB");
  // Both templates have to go. With this one left, the start would fall back as in the test above.
  QFile::remove(ProgramFolder() + "ZNTORIG.MDB");
  ExpectEndedWithMessage(StartExpecting("CANNOT LOAD"), "CANNOT LOAD", ui::Icon::Critical,
                         "The path " + DataFolder() + " specified in " + ProgramFolder() + "ZNT.INI is invalid.");
}

// A data folder that cannot be looked into is left for the program folder,
// whether that holds the template or not; one that is merely missing needs the
// program folder's template. The fault is a file standing where ZNT.INI names
// a folder: the look-up fails for root as well, whom folder permissions would
// not stop.
struct DataFolderCase {
  const char* name;
  const char* dataFolder;  // below the test's data folder, as ZNT.INI names it
  bool programTemplate;    // whether the program folder holds ZNTORIG.MDB
  bool ends;               // ends with "The path ... is invalid."
};

// Lets GoogleTest show a case by its name in failure messages instead of dumping its bytes.
std::ostream& operator<<(std::ostream& os, const DataFolderCase& c) { return os << c.name; }

// StartupTest is already a test fixture, so only WithParamInterface is added, which supplies
// GetParam(). TestWithParam would bring in a second Test base.
class StartupDataFolder : public StartupTest, public ::testing::WithParamInterface<DataFolderCase> {};

TEST_P(StartupDataFolder, FallsBackToTheProgramFolderAsTheLookUpAllows) {
  const DataFolderCase& c = GetParam();
  {
    // The inner block ends the QFile's life and so closes the empty file before the start looks at
    // it. The file is made in every case, though the "nowhere/" paths do not touch it.
    QFile blocker(DataFolder() + "blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  if (!c.programTemplate) {
    ASSERT_TRUE(QFile::remove(ProgramFolder() + "ZNTORIG.MDB"));
  }
  fixtures::CopySampleBuilding(ProgramFolder() + "ZNT_SAMPLE.MDB");
  // For "blocked/sub/" the path runs through an ordinary file, so the system reports that a
  // component is not a directory. For "nowhere/" it reports that nothing is there. The start
  // treats these two answers differently.
  const QString named = DataFolder() + QString::fromLatin1(c.dataFolder);
  WriteZntIni(named, "ZNT_SAMPLE.MDB");

  if (c.ends) {
    ExpectEndedWithMessage(StartExpecting("CANNOT LOAD"), "CANNOT LOAD", ui::Icon::Critical,
                           "The path " + named + " specified in " + ProgramFolder() + "ZNT.INI is invalid.");
    return;
  }
  ASSERT_FALSE(Start().has_value());
  EXPECT_TRUE(Ui().MessageBoxes().empty());
  EXPECT_EQ(program::DataFolder, ProgramFolder());
  EXPECT_EQ(database::OpenDatabasePath, ProgramFolder() + "ZNT_SAMPLE.MDB");
  EXPECT_EQ(ReadLines(ProgramFolder() + "ZNT.INI"), QStringList({ProgramFolder(), "ZNT_SAMPLE.MDB"}));
}

// The "blocked/" rows fall back with the template and without it. The "nowhere/" rows differ only
// in the template: false ends the start, true lets it fall back. The names become part of the test
// names, so they hold only letters.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupDataFolder,
    ::testing::Values(DataFolderCase{"AFileInItsPlace", "blocked/", false, false},
                      DataFolderCase{"AFileInItsPath", "blocked/sub/", false, false},
                      DataFolderCase{"AFileInItsPlaceWithTheProgramTemplate", "blocked/", true, false},
                      DataFolderCase{"MissingWithoutTheProgramTemplate", "nowhere/", false, true},
                      DataFolderCase{"MissingWithTheProgramTemplate", "nowhere/", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, AZntIniThatCannotBeWrittenWithoutTemplateEnds) {
  // A folder stands where ZNT.INI should be, so it can be neither read nor
  // written, and the program folder holds no template. The folder is refused
  // as a settings file first, naming it.
  QFile::remove(ProgramFolder() + "ZNT.INI");
  // Without a template here the fallback cannot rescue the start, so the second box follows the
  // first.
  QFile::remove(ProgramFolder() + "ZNTORIG.MDB");
  // The file of that name had to be removed before this, since mkpath cannot make a folder where a
  // file stands.
  ASSERT_TRUE(QDir().mkpath(ProgramFolder() + "ZNT.INI"));
  Ui().ExpectMsgBox(ui::Answer::OK, "SETTINGS FILE NOT READ");
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT LOAD");
  ASSERT_TRUE(Start().has_value());
  const auto boxes = Ui().MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, ProgramFolder() + "ZNT.INI is a folder, not a file.  The settings file has not been read: "
                                             "its settings keep their defaults.");
  EXPECT_EQ(boxes[1].icon, ui::Icon::Critical);
  EXPECT_EQ(boxes[1].text, "The file " + ProgramFolder() +
                               "ZNT.INI cannot be located or does not contain a readable copy of ZNTORIG.MDB.");
}

TEST_F(StartupTest, ADoubledTrailingSeparatorIsDropped) {
  // DataFolder() already ends with a separator, so this line of ZNT.INI ends with two. The start
  // has to keep exactly one, or the joined database path would differ from SamplePath().
  WriteZntIni(DataFolder() + "/", "ZNT_SAMPLE.MDB");
  ASSERT_FALSE(Start().has_value());
  EXPECT_EQ(program::DataFolder, DataFolder());
  EXPECT_EQ(database::OpenDatabasePath, SamplePath());
}

TEST_F(StartupTest, AFileHeldByTheSameProgramElsewhereCannotBegin) {
  // Another copy of the program (here: this process) holds it exclusively.
  auto holder = dao::OpenDatabase(SamplePath(), true);
  const auto ended = StartExpecting("CANNOT BEGIN");
  // The start is over and its box recorded, so the exclusive hold can be released before the
  // checks below.
  holder->Close();
  ExpectEndedWithMessage(ended, "CANNOT BEGIN", ui::Icon::Critical,
                         "Database " + SamplePath() +
                             " is already open.  Please make sure the Audit program is not already running on this "
                             "machine or another.");
  EXPECT_EQ(Ui().BeepCount(), 1);
}

// ---- Handheld users.

struct UsersCase {
  const char* name;
  int users;
  bool ends;
};

class StartupUsersTest : public StartupTest, public ::testing::WithParamInterface<UsersCase> {};

// The limit refuses, it does not cut off: 101 users are all listed, while 102 end the start with a
// message.
TEST_P(StartupUsersTest, ListsAtMost101Users) {
  AddUsers(GetParam().users);
  const auto ended = GetParam().ends ? StartExpecting("CANNOT LOAD") : Start();
  if (GetParam().ends) {
    ExpectEndedWithMessage(ended, "CANNOT LOAD", ui::Icon::Critical, "Invalid Palm configuration.  ");
    return;
  }
  ASSERT_FALSE(ended.has_value());
  EXPECT_EQ(Form().Palm->List1->count(), GetParam().users);
  // Without a lastpalmuser.cfg the first user is chosen.
  EXPECT_EQ(Form().Palm->List1->currentRow(), GetParam().users > 0 ? 0 : -1);
}

// 101 and 102 stand on either side of the limit. The empty case covers the row -1, since there is
// no first user to choose.
INSTANTIATE_TEST_SUITE_P(Counts, StartupUsersTest,
                         ::testing::Values(UsersCase{"none", 0, false}, UsersCase{"one", 1, false},
                                           UsersCase{"most", 101, false}, UsersCase{"tooMany", 102, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, AnUnreadableSyncFolderEnds) {
  QDir().mkpath(ProgramFolder() + "Palm Pilot");
  // An ordinary file takes the place of the folder, so its users cannot be listed. The message is
  // the same as for too many users.
  WriteLines(ProgramFolder() + "Palm Pilot/HotSync", {"not a folder"});
  ExpectEndedWithMessage(StartExpecting("CANNOT LOAD"), "CANNOT LOAD", ui::Icon::Critical, "Invalid Palm configuration.  ");
}

TEST_F(StartupTest, TheLastUserIsChosenAndShowsTheirActivity) {
  ASSERT_TRUE(handsync::AddUser(ProgramFolder(), "HANDHELD1"));
  ASSERT_TRUE(handsync::AddUser(ProgramFolder(), "HANDHELD2"));
  // The second user is named on purpose: the first would be chosen even without this file.
  WriteLines(ProgramFolder() + "lastpalmuser.cfg", {"HANDHELD2"});
  ASSERT_FALSE(Start().has_value());
  ASSERT_NE(Form().Palm->List1->currentItem(), nullptr);
  EXPECT_EQ(Form().Palm->List1->currentItem()->text(), QStringLiteral("HANDHELD2"));
  EXPECT_EQ(Form().Palm->Label12->text(), QStringLiteral("Recent Activity for HANDHELD2"));
  ASSERT_EQ(Form().Palm->ListView2->topLevelItemCount(), 1);
  EXPECT_EQ(Form().Palm->ListView2->topLevelItem(0)->text(0), QStringLiteral("0000003"));
}

TEST_F(StartupTest, AnUnknownLastUserLeavesNoSelection) {
  ASSERT_TRUE(handsync::AddUser(ProgramFolder(), "HANDHELD1"));
  WriteLines(ProgramFolder() + "lastpalmuser.cfg", {"SOMEONE ELSE"});
  ASSERT_FALSE(Start().has_value());
  // A name that matches nobody does not fall back to the first row, as a missing file does. The
  // activity list stays empty with it.
  EXPECT_EQ(Form().Palm->List1->currentRow(), -1);
  EXPECT_EQ(Form().Palm->ListView2->topLevelItemCount(), 0);
}

TEST_F(StartupTest, TheLastSchemeAndSendModeAreRestored) {
  WriteLines(ProgramFolder() + "lastscheme.cfg", {"STD"});
  // The number stands between blanks, as the shutdown writes it, so reading has to accept them.
  // The value 5 leaves the box without a chosen entry, index -1.
  WriteLines(ProgramFolder() + "palmloaddefault.ini", {" 5 "});
  ASSERT_FALSE(Start().has_value());
  EXPECT_EQ(program::SelectedSchemeNumber, QStringLiteral("STD"));
  // The global holds the bare code from the file; the box shows the same code padded and followed
  // by its description.
  EXPECT_EQ(Form().Palm->Combo3->currentText(), QStringLiteral("STD      (STANDARD)"));
  EXPECT_EQ(Form().Palm->Combo4->currentIndex(), -1);
}

// ---- The final wait.

struct WaitCase {
  const char* name;
  // Seconds since midnight. The clock goes back to 0 at 86400.
  double start;
  bool endsAtMidnight;
};

class StartupWaitTest : public StartupTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(StartupWaitTest, WaitsPastTheNextWholeSecond) {
  Ui().SetTimer(GetParam().start);
  Form().WaitForStartSecond();
  const double now = ui::Timer();
  EXPECT_EQ(Ui().MousePointer(), ui::Pointer::Hourglass);
  if (GetParam().endsAtMidnight) {
    // The clock has started again at 0, and the wait has to notice this instead of waiting for a
    // second that never comes.
    EXPECT_LT(now, 1.0);
  } else {
    // The start is rounded to the nearest second and one is added. From 36000.2 the bound is 36000
    // + 1 = 36001; from 36000.6 it is 36001 + 1 = 36002. The wait has to end past it, yet within
    // three seconds of the start.
    EXPECT_GT(now, std::floor(GetParam().start + 0.5) + 1);
    EXPECT_LT(now, GetParam().start + 3);
  }
}

// The middle rows sit on either side of the turn. 86398.4 rounds to 86398, so the wait aims at
// 86399, still before midnight. 86398.6 rounds to 86399 and aims at 86400, which the clock does
// not reach.
INSTANTIATE_TEST_SUITE_P(Clock, StartupWaitTest,
                         ::testing::Values(WaitCase{"morning", 36000.2, false}, WaitCase{"roundsUp", 36000.6, false},
                                           WaitCase{"beforeLastSecondAndAHalf", 86398.4, false},
                                           WaitCase{"lastSecondAndAHalf", 86398.6, true},
                                           WaitCase{"lastSecond", 86399.5, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
