// Opening the current building database: the file named or chosen, the
// version check with its one upgrade and retry, the messages that end the
// program, and what a successful open records.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>

#include <sqlite3.h>
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <vector>

#include "database/building_db.h"
#include "database/database_page.h"
#include "fixtures/started_program.h"
#include "fixtures/test_frame.h"
#include "graphs/chart_controls.h"
#include "graphs/graphs_page.h"
#include "mainwindow/setup_page.h"
#include "platform/dao/dao.h"
#include "platform/dao/dao_fixture.h"
#include "program/main_state.h"
#include "support/file_permissions.h"
#include "support/small_file_system.h"

namespace {

using fixtures::ReadLines;

class OpenTest : public fixtures::StartedProgramTest {
 protected:
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    program::ProgramFolder = ProgramFolder();
    program::DataFolder = DataFolder();
    program::CurrentDatabaseFile = QStringLiteral("ZNT_SAMPLE.MDB");
    program::RequiredDatabaseVersion = QStringLiteral("1.6.2");
    program::UpdateAdministrator = program::FlagOn;
  }
  // Starts dao_holder on the sample building in `mode` and waits until it
  // holds the file.
  void Hold(QProcess& holder, const QString& mode) {
    holder.start(QStringLiteral(ZNT_TEST_HELPER_DIR) + "/dao_holder", {SamplePath(), mode});
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(holder.waitForReadyRead(30000));
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("open"));
  }
  static void Release(QProcess& holder) {
    holder.write("quit\n");
    holder.closeWriteChannel();
    holder.waitForFinished(30000);
  }
  // Runs the open; the exit code when the program ended.
  std::optional<int> Open() {
    try {
      database::OpenBuildingDatabase();
    } catch (const ui::ProgramEnded& ended) {
      return ended.code();
    }
    return std::nullopt;
  }
  std::optional<int> OpenExpecting(const QString& title) {
    Ui().ExpectMsgBox(ui::Answer::OK, title);
    return Open();
  }
  QString LastText() { return Ui().Last(testsupport::UiCallKind::MsgBox).text; }
};

// ---- Versions: a text comparison with "1.6.2"; a lower one is upgraded once
// and the open tried again.

struct VersionCase {
  const char* name;
  const char* version;
  bool upgraded;
};

class OpenVersionTest : public OpenTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(OpenVersionTest, UpgradesOnlyVersionsLowerAsText) {
  fixtures::SetDatabaseVersion(SamplePath(), GetParam().version);
  if (GetParam().upgraded) Ui().ExpectMsgBox(ui::Answer::No, "UPDATE ALL DATABASES?");
  ASSERT_FALSE(Open().has_value());
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());
  EXPECT_NE(database::TblCommentsCategory, nullptr);
  if (GetParam().upgraded) {
    const auto question = Ui().Last(testsupport::UiCallKind::MsgBox);
    EXPECT_EQ(question.text, "The database ZNT_SAMPLE.MDB has been updated to the latest version.  Would you like to "
                             "update all databases in " + DataFolder() + " ?");
    EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(question.icon, ui::Icon::Question);
    EXPECT_EQ(database::OpenDatabaseVersion, QStringLiteral("1.6.2"));
  } else {
    EXPECT_TRUE(Ui().MessageBoxes().empty());
    EXPECT_EQ(database::OpenDatabaseVersion, QString::fromUtf8(GetParam().version));
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, OpenVersionTest,
                         ::testing::Values(VersionCase{"required", "1.6.2", false}, VersionCase{"newer", "1.6.3", false},
                                           VersionCase{"tenthIsLowerAsText", "1.6.10", true},
                                           VersionCase{"older", "1.6.1", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- What a second failure says.

TEST_F(OpenTest, AMissingTableIsNamed) {
  fixtures::DropTable(SamplePath(), "Comments- Prompts");
  ASSERT_TRUE(OpenExpecting("CANNOT BEGIN").has_value());
  EXPECT_EQ(LastText(), "The database " + SamplePath() + " cannot be opened: the table 'Comments- Prompts' is missing.");
}

TEST_F(OpenTest, AFileOfAnotherProgramIsNotABuilding) {
  {
    auto db = dao::CreateDatabase(SamplePath() + ".new");
    dao::TableDef def;
    def.name = "Things";
    dao::FieldDef field;
    field.name = "Name";
    field.type = dao::FieldType::Text;
    field.size = 10;
    def.fields.push_back(field);
    db->CreateTable(def);
    db->Close();
  }
  QFile::remove(SamplePath());
  ASSERT_TRUE(QFile::rename(SamplePath() + ".new", SamplePath()));
  ASSERT_TRUE(OpenExpecting("CANNOT BEGIN").has_value());
  EXPECT_EQ(LastText(), "The database " + SamplePath() + " cannot be opened: it is not a DA Vedir database.");
}

TEST_F(OpenTest, ADamagedFileGivesTheEngineText) {
  fixtures::WriteLines(SamplePath(), {"this is not a database file at all, just text that goes on for a while"});
  ASSERT_TRUE(OpenExpecting("CANNOT BEGIN").has_value());
  const QString text = LastText();
  EXPECT_TRUE(text.startsWith("The database " + SamplePath() + " cannot be opened: the file is damaged (")) << text.toStdString();
  EXPECT_TRUE(text.endsWith(").")) << text.toStdString();
}

// ---- A file this user may not write: the database itself, or the lock file
// that every user who changes it must write.

TEST_F(OpenTest, AFileThatCannotBeWrittenIsReportedAsSuch) {
  for (const QString& readOnly : {SamplePath(), SamplePath() + ".lck"}) {
    SCOPED_TRACE(readOnly.toStdString());
    dao::OpenDatabase(SamplePath())->Close();  // the lock file is there
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    std::optional<int> ended;
    {
      testsupport::PermissionsBind bind;
      ASSERT_TRUE(bind.ok()) << bind.error().toStdString();
      ended = OpenExpecting("CANNOT BEGIN");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0644), 0);
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(LastText(),
              "The database " + SamplePath() + " cannot be opened: it cannot be written (permission denied).");
  }
}

// ---- A user who may not update the structure: told the cause that keeps the
// file from opening, as the administrator is; only a file that an update would
// mend is referred to the administrator.

struct UserCase {
  const char* name;
  // Spoils the sample building (or its folder); returns what to put back.
  std::function<std::function<void()>(const QString& path, const QString& folder)> spoil;
  bool withoutPrivileges;  // the open runs as an ordinary user would
  const char* title;
  const char* cause;       // after "cannot be opened: "; null: the update message
};

std::function<void()> ChangeMode(const QString& path, mode_t mode, mode_t back) {
  EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
  return [path, back] { ::chmod(QFile::encodeName(path).constData(), back); };
}

const UserCase kUserCases[] = {
    {"ReadOnlyFile",
     [](const QString& path, const QString&) {
       dao::OpenDatabase(path)->Close();  // the lock file is there
       return ChangeMode(path, 0444, 0644);
     },
     true, "CANNOT BEGIN", "it cannot be written (permission denied)"},
    {"ReadOnlyFolder",
     [](const QString& path, const QString& folder) {
       QFile::remove(path + ".lck");
       return ChangeMode(folder, 0555, 0755);
     },
     true, "CANNOT BEGIN", "it cannot be written (permission denied)"},
    {"EmptyFile",
     [](const QString& path, const QString&) {
       QFile file(path);
       EXPECT_TRUE(file.resize(0));
       return std::function<void()>([] {});
     },
     false, "CANNOT BEGIN", "the file is damaged (The file %1 is not a database (it is empty))"},
    {"MissingTable",
     [](const QString& path, const QString&) {
       fixtures::DropTable(path, "Comments- Prompts");
       return std::function<void()>([] {});
     },
     false, "CANNOT BEGIN", "the table 'Comments- Prompts' is missing"},
    {"LowerVersion",
     [](const QString& path, const QString&) {
       fixtures::SetDatabaseVersion(path, "1.6.1");
       return std::function<void()>([] {});
     },
     false, "CANNOT OPEN DATABASE", nullptr},
};

class OpenByUserTest : public OpenTest, public ::testing::WithParamInterface<UserCase> {};

TEST_P(OpenByUserTest, IsToldTheCauseUnlessAnUpdateWouldMendIt) {
  const UserCase& c = GetParam();
  program::UpdateAdministrator = program::FlagOff;
  const std::function<void()> putBack = c.spoil(SamplePath(), DataFolder());
  std::optional<int> ended;
  {
    std::optional<testsupport::PermissionsBind> bind;
    if (c.withoutPrivileges) {
      bind.emplace();
      ASSERT_TRUE(bind->ok()) << bind->error().toStdString();
    }
    ended = OpenExpecting(c.title);
  }
  putBack();
  ASSERT_TRUE(ended.has_value());
  const QString expected =
      c.cause ? "The database " + SamplePath() + " cannot be opened: " + QString::fromUtf8(c.cause).arg(SamplePath()) + "."
              : "The database " + SamplePath() + " cannot be opened and may require an update.  Please ask your "
                                                 "system administrator to perform a database update.";
  EXPECT_EQ(LastText(), expected);
  EXPECT_FALSE(database::BuildingDatabaseIsOpen());
}

INSTANTIATE_TEST_SUITE_P(Causes, OpenByUserTest, ::testing::ValuesIn(kUserCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- An update that a full disk stops.

TEST_F(OpenTest, AnUpdateStoppedByAFullDiskSaysSo) {
  fixtures::SetDatabaseVersion(SamplePath(), "1.5.0");
  testsupport::SmallFileSystem volume(QFileInfo(SamplePath()).size() / 1024 + 256);
  ASSERT_TRUE(volume.ready()) << volume.why();
  const QString folder = volume.Folder();
  const QString path = folder + "ZNT_SAMPLE.MDB";
  ASSERT_TRUE(QFile::copy(SamplePath(), path));
  {
    // The lock file holds its bytes before the disk is full.
    QFile lock(path + ".lck");
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    ASSERT_EQ(lock.write(QByteArray(8, '\0')), 8);
  }
  ASSERT_TRUE(volume.Fill());
  program::DataFolder = folder;

  ASSERT_TRUE(OpenExpecting("CANNOT BEGIN").has_value());
  const QString text = LastText();
  EXPECT_TRUE(text.startsWith("The database " + path + " cannot be opened: its update to version 1.6.2 could not be "
                              "written ("))
      << text.toStdString();
  EXPECT_TRUE(text.contains(volume.EngineFullText())) << text.toStdString();
  EXPECT_TRUE(text.endsWith(").")) << text.toStdString();
  // Nothing of the update is in the file.
  auto db = dao::OpenDatabase(path, false, true);
  auto info = db->OpenTable("adbInfo");
  info->MoveFirst();
  EXPECT_EQ(info->Get("Version").toString(), "1.5.0");
  db->Close();
}

// Removes the comment-category tables, as a building older than 1.6.2 lacks
// them, and gives their room back to the file system.
void DropCategoryTables(const QString& path) {
  {
    auto db = dao::OpenDatabase(path, true);
    db->DeleteTable("Comments- Category");
    db->DeleteTable("Comments- Category- Describe");
    db->Close();
  }
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  const int rc = sqlite3_exec(raw, "VACUUM", nullptr, nullptr, nullptr);
  sqlite3_close(raw);
  ASSERT_EQ(rc, SQLITE_OK);
}

// The same at several sizes of free room: the open either finishes the
// update, every table there, or ends saying that the disk is full, with the
// file still asking for the update.
TEST_F(OpenTest, AnUpdateOnANearlyFullDiskFinishesOrSaysWhyAndKeepsTheVersion) {
  fixtures::SetDatabaseVersion(SamplePath(), "1.6.1");
  DropCategoryTables(SamplePath());
  bool stopped = false;
  for (const int freeKb : {16, 32, 48, 64, 96}) {
    SCOPED_TRACE(freeKb);
    testsupport::SmallFileSystem volume(QFileInfo(SamplePath()).size() / 1024 + 256);
    ASSERT_TRUE(volume.ready()) << volume.why();
    const QString path = volume.Path("ZNT_SAMPLE.MDB");
    ASSERT_TRUE(QFile::copy(SamplePath(), path));
    dao::OpenDatabase(path)->Close();  // the lock file holds its bytes
    ASSERT_TRUE(volume.Fill(freeKb));
    program::DataFolder = volume.Folder();

    // "UPDATE ALL DATABASES?" answered No, or the message that ends the open.
    Ui().ExpectAnyMsgBox();
    const auto ended = Open();
    database::CloseBuildingDatabase();
    volume.Empty();
    auto db = dao::OpenDatabase(path, false, true);
    auto info = db->OpenTable("adbInfo");
    info->MoveFirst();
    if (ended.has_value()) {
      stopped = true;
      const QString text = LastText();
      EXPECT_TRUE(text.contains("could not be written (")) << text.toStdString();
      EXPECT_TRUE(text.contains(volume.EngineFullText())) << text.toStdString();
      EXPECT_EQ(info->Get("Version").toString(), "1.6.1");
    } else {
      EXPECT_EQ(info->Get("Version").toString(), "1.6.2");
      EXPECT_TRUE(db->HasTable("Comments- Category"));
      EXPECT_TRUE(db->HasTable("Comments- Category- Describe"));
    }
    info->Close();
    db->Close();
  }
  EXPECT_TRUE(stopped) << "no size was too small for the update";
}

// A building that an earlier program stamped "1.6.2" over a failed step, so
// that it lacks the comment-category tables, is mended by the next
// administrator's open as a lower version is.
TEST_F(OpenTest, AFileStampedOverAFailedUpdateIsMendedByTheNextAdministratorsOpen) {
  DropCategoryTables(SamplePath());
  Ui().ExpectMsgBox(ui::Answer::No, "UPDATE ALL DATABASES?");
  ASSERT_FALSE(Open().has_value()) << LastText().toStdString();
  ASSERT_TRUE(database::BuildingDatabaseIsOpen());
  EXPECT_TRUE(database::BuildingDb->HasTable("Comments- Category"));
  EXPECT_TRUE(database::BuildingDb->HasTable("Comments- Category- Describe"));
}

// ---- A file another process holds exclusively.

TEST_F(OpenTest, AFileHeldExclusivelyByAnotherProcessCannotBegin) {
  QProcess holder;
  Hold(holder, "exclusive");
  const auto ended = OpenExpecting("CANNOT BEGIN");
  Release(holder);
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(LastText(), "Database " + SamplePath() +
                            " is already open.  Please make sure the Audit program is not already running on this "
                            "machine or another.");
  EXPECT_EQ(Ui().BeepCount(), 1);
}

// Another program (plain SQLite, knowing nothing of our lock file) holds
// SQLite's EXCLUSIVE lock: the file is healthy and is called in use, not
// damaged, for an administrator (who would otherwise try the update) and for
// a user alike.
TEST_F(OpenTest, AFileUnderAnotherProgramsExclusiveLockIsCalledInUse) {
  for (const program::Flag administrator : {program::FlagOn, program::FlagOff}) {
    SCOPED_TRACE(administrator);
    program::UpdateAdministrator = administrator;
    dao_test::SqliteClient other(SamplePath());
    ASSERT_TRUE(other.started() && other.open());
    ASSERT_EQ(other.Send("BEGIN EXCLUSIVE"), "ok");
    const int timeout = dao::BusyTimeout();
    dao::SetBusyTimeout(0);
    const auto ended = OpenExpecting("CANNOT BEGIN");
    dao::SetBusyTimeout(timeout);
    other.Quit();
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(LastText(), "The database " + SamplePath() +
                              " cannot be opened: it is in use by another program; try again when it has finished.");
  }
}

// A folder or a link where the lock file or the journal belongs is named as
// what it is.
struct StrayCase {
  const char* name;
  const char* suffix;
  bool folder;  // else a link to a file elsewhere
  const char* told;
};

class OpenStrayTest : public OpenTest, public ::testing::WithParamInterface<StrayCase> {};

TEST_P(OpenStrayTest, IsNamedAsWhatItIs) {
  const StrayCase& c = GetParam();
  const QString at = SamplePath() + c.suffix;
  QFile::remove(at);
  if (c.folder) {
    ASSERT_TRUE(QDir().mkpath(at));
  } else {
    const QString elsewhere = TempRoot() + "elsewhere";
    QFile file(elsewhere);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QFile::link(elsewhere, at));
  }
  ASSERT_TRUE(OpenExpecting("CANNOT BEGIN").has_value());
  EXPECT_EQ(LastText(), "The database " + SamplePath() + " cannot be opened: " + at + c.told + ".");
}

INSTANTIATE_TEST_SUITE_P(Strays, OpenStrayTest,
                         ::testing::Values(StrayCase{"FolderAtLockFile", ".lck", true, " is a folder, not a file"},
                                           StrayCase{"LinkAtLockFile", ".lck", false, " is a link, not a file"},
                                           StrayCase{"FolderAtJournal", "-journal", true, " is a folder, not a file"},
                                           StrayCase{"LinkAtJournal", "-journal", false, " is a link, not a file"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenTest, AnOlderFileThatAnotherUserHasOpenCannotBeUpgraded) {
  fixtures::SetDatabaseVersion(SamplePath(), "1.6.1");
  QProcess holder;
  Hold(holder, "shared");
  const auto ended = OpenExpecting("CANNOT BEGIN");
  Release(holder);
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(LastText(), "The database (version 1.6.1) requires an update (to version 1.6.2), however it is open by "
                        "another user.  Please have all DA Vedir users log off and try again.");
  EXPECT_EQ(Ui().BeepCount(), 1);
}

// ---- Recording the choice.

TEST_F(OpenTest, AZntIniThatCannotBeWrittenEndsWithItsOwnMessage) {
  QFile::remove(ProgramFolder() + "ZNT.INI");
  ASSERT_TRUE(QDir().mkpath(ProgramFolder() + "ZNT.INI"));
  ASSERT_TRUE(OpenExpecting("CANNOT BEGIN").has_value());
  EXPECT_EQ(LastText(), "The file " + ProgramFolder() +
                            "ZNT.INI cannot be written.  Please make sure the program folder is writable.");
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).icon, ui::Icon::Critical);
  EXPECT_EQ(Ui().BeepCount(), 1);
  EXPECT_FALSE(database::BuildingDatabaseIsOpen());
}

TEST_F(OpenTest, ANameInLowerCaseIsKeptInZntIniAndUpperCasedInMemory) {
  program::CurrentDatabaseFile = QStringLiteral("znt_sample.mdb");
  ASSERT_FALSE(Open().has_value());
  EXPECT_EQ(program::CurrentDatabaseFile, QStringLiteral("ZNT_SAMPLE.MDB"));
  EXPECT_EQ(ReadLines(ProgramFolder() + "ZNT.INI"), QStringList({DataFolder(), "znt_sample.mdb"}));
  EXPECT_EQ(database::LastOpenedDatabasePath, DataFolder() + "znt_sample.mdb");
}

// Once open, the building's settings load through the main window, which
// reads the names besides its own boxes; without one the open reads only the
// names.
TEST_F(OpenTest, TheSettingsLoadThroughTheFrameAndOnlyTheNamesWithoutOne) {
  {
    auto db = dao::OpenDatabase(SamplePath());
    auto info = db->OpenTable(QStringLiteral("Building Info"));
    info->MoveFirst();
    info->Edit();
    info->Set(QStringLiteral("Building Name"), dao::Variant(" EAST WING "));
    info->Set(QStringLiteral("Customer Name"), dao::Variant("ACME"));
    info->Update();
    info.reset();
    db->Close();
  }
  program::BuildingName = program::BuildingTitle = program::CurrentDatabaseName = QStringLiteral("OLD");
  ASSERT_FALSE(Open().has_value());
  EXPECT_EQ(program::BuildingName, QStringLiteral("EAST WING"));
  EXPECT_EQ(program::BuildingTitle, QStringLiteral("EAST WING ACME"));
  EXPECT_EQ(program::CurrentDatabaseName, QStringLiteral("SAMPLE"));
  database::CloseBuildingDatabase();

  fixtures::TestFrame frame;
  program::BuildingName = program::BuildingTitle = QStringLiteral("OLD");
  ASSERT_FALSE(Open().has_value());
  EXPECT_EQ(frame.settingsLoaded, 1);
  EXPECT_EQ(program::BuildingName, QStringLiteral("OLD"));
  EXPECT_EQ(program::BuildingTitle, QStringLiteral("OLD"));
}

TEST_F(OpenTest, ARootFolderWithADoubledSeparatorIsOpenedWithOne) {
  program::DataFolder = DataFolder() + "//";
  ASSERT_FALSE(Open().has_value());
  EXPECT_EQ(program::DataFolder, DataFolder());
  EXPECT_EQ(database::OpenDatabasePath, SamplePath());
}

TEST_F(OpenTest, TheOpenFileIsChosenInTheDatabaseList) {
  Form().Setup->Database->List3->addItem("ZNT_OTHER.MDB");
  Form().Setup->Database->List3->addItem("ZNT_SAMPLE.MDB");
  program::CurrentDatabaseFile = QStringLiteral("Znt_Sample.mdb");
  ASSERT_FALSE(Open().has_value());
  ASSERT_NE(Form().Setup->Database->List3->currentItem(), nullptr);
  EXPECT_EQ(Form().Setup->Database->List3->currentItem()->text(), QStringLiteral("ZNT_SAMPLE.MDB"));
}

TEST_F(OpenTest, AMissingFileAsksTheChooserAndOpensItsAnswer) {
  fixtures::CopySampleBuilding(DataFolder() + "ZNT_CHOSEN.MDB");
  program::CurrentDatabaseFile = QStringLiteral("ZNT_GONE.MDB");
  Ui().OnModal("Load_Database", [](QWidget&) {
    program::FormMessage = QStringLiteral("ZNT_CHOSEN.MDB");
    return 0;
  });
  ASSERT_FALSE(Open().has_value());
  EXPECT_EQ(database::OpenDatabasePath, DataFolder() + "ZNT_CHOSEN.MDB");
  EXPECT_TRUE(program::FormMessage.isEmpty());
}

TEST_F(OpenTest, TheExtendedSelectionCopyHidesTheChartsOnlyWhenThePathChanges) {
  fixtures::CopySampleBuilding(ProgramFolder() + "TEMP_EXTENDEDFORMULA.MDB");
  Form().Setup->Database->List3->addItem("ZNT_SAMPLE.MDB");
  ASSERT_FALSE(Open().has_value());
  Form().Setup->Database->List3->setCurrentRow(-1);
  Form().Graphs->ShownChart = 2;
  Form().Graphs->Pegoa1->show();
  Form().Graphs->Pepcoa1->show();

  database::OpenExtendedSelectionCopy = true;
  ASSERT_FALSE(Open().has_value());
  EXPECT_EQ(database::OpenDatabasePath, ProgramFolder() + "TEMP_EXTENDEDFORMULA.MDB");
  EXPECT_EQ(Form().Setup->Database->List3->currentRow(), -1);
  EXPECT_EQ(ReadLines(ProgramFolder() + "ZNT.INI"), QStringList({DataFolder(), "ZNT_SAMPLE.MDB"}));
  EXPECT_EQ(Form().Graphs->ShownChart, 0);
  EXPECT_TRUE(Form().Graphs->Pegoa1->isHidden());
  EXPECT_TRUE(Form().Graphs->Pepcoa1->isHidden());

  // The same path again leaves the charts as they are.
  Form().Graphs->Pegoa1->show();
  ASSERT_FALSE(Open().has_value());
  EXPECT_FALSE(Form().Graphs->Pegoa1->isHidden());
}

TEST_F(OpenTest, ClosingTwiceIsHarmless) {
  ASSERT_FALSE(Open().has_value());
  database::CloseBuildingDatabase();
  database::CloseBuildingDatabase();
  EXPECT_FALSE(database::BuildingDatabaseIsOpen());
  EXPECT_EQ(database::TblAdbInfo, nullptr);
}

}  // namespace

// ---- The shared cursors and the database reached while nothing is open: the
// engine's "object closed" failure, with the words the caller's message shows.

TEST_F(OpenTest, ACursorOrTheDatabaseReachedWhileClosedFailsWithTheCallersWords) {
  using database::ClosedText;
  struct Case {
    std::optional<ClosedText> text;  // nothing: the default
    const char* words;
  } cases[] = {
      {std::nullopt, "The building database is not open."},
      {ClosedText::NotOpen, "The building database is not open."},
      {ClosedText::Closed, "The building database is closed."},
      {ClosedText::NoneOpen, "No building database is open."},
  };
  ASSERT_FALSE(database::BuildingDatabaseIsOpen());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    const std::vector<std::function<void()>> reaches = {
        [&] { c.text ? database::Cursor(database::TblRoomInfo, *c.text) : database::Cursor(database::TblRoomInfo); },
        [&] { c.text ? database::Cursor(database::TblSortField(2), *c.text) : database::Cursor(database::TblSortField(2)); },
        [&] { c.text ? database::BuildingDatabase(*c.text) : database::BuildingDatabase(); },
    };
    for (const auto& reach : reaches) {
      try {
        reach();
        ADD_FAILURE() << "no failure while closed";
      } catch (const dao::Error& e) {
        EXPECT_EQ(e.number(), dao::ErrObjectClosed);
        EXPECT_EQ(e.text(), QString::fromUtf8(c.words));
      }
    }
  }

  // Once open, the same calls give the shared objects themselves.
  ASSERT_FALSE(Open().has_value());
  EXPECT_EQ(&database::Cursor(database::TblRoomInfo, ClosedText::Closed), database::TblRoomInfo.get());
  EXPECT_EQ(&database::Cursor(database::TblSortField(2)), database::TblSortField2.get());
  EXPECT_EQ(&database::BuildingDatabase(), database::BuildingDb.get());
}
