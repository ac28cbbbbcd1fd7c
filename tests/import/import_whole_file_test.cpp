// A file is imported whole or not at all: its ten steps are one transaction,
// so a crash, an abort, the end of the program or a failed commit half-way
// leaves the building as it was before the file, and a rerun ends where an
// uninterrupted run ends. A database that is no cleaning-system building is
// refused before anything of it is written.
#include <sqlite3.h>

#include <QFile>
#include <QLabel>
#include <QProgressBar>

#include <memory>

#include "fixtures/marked_child.h"
#include "import/import_fixture.h"
#include "import/import_run.h"
#include "import/import_steps.h"
#include "support/locking_pc.h"

namespace {

using importtest::Dump;
using importtest::ImportSourceData;
using importtest::ImportTest;
using testsupport::UiCallKind;

class WholeFileTest : public ImportTest {
 protected:
  // Compares two dumps table by table.
  static void ExpectSameTables(const Dump& actual, const Dump& expected, const QString& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what.toStdString();
    for (const auto& [table, rows] : expected) {
      const auto it = actual.find(table);
      ASSERT_NE(it, actual.end()) << table.toStdString();
      EXPECT_EQ(it->second, rows) << what.toStdString() << ": table " << table.toStdString();
    }
  }

  // Two sources of one run whose rooms partly clash, with inspections,
  // comments and schemes.
  void WriteTwoSources() {
    Write("RQV_1.mdb", tools::SampleImportSource(0, 6));
    Write("RQV_2.mdb", tools::SampleImportSource(1, 6));
  }

  // Puts the building file back as `copy` holds it and opens it again, the
  // Setup page reloaded from it.
  void RestoreBuilding(const QString& copy) {
    database::CloseBuildingDatabase();
    dao::DeleteDatabaseFile(SamplePath());
    ASSERT_TRUE(QFile::copy(copy, SamplePath()));
    database::OpenBuildingDatabase();
    ASSERT_TRUE(database::BuildingDatabaseIsOpen());
  }
  QString SaveBuilding() {
    const QString copy = TempRoot() + QStringLiteral("before.mdb");
    database::CloseBuildingDatabase();
    EXPECT_TRUE(QFile::copy(SamplePath(), copy));
    database::OpenBuildingDatabase();
    return copy;
  }
};

// ---- Cut off at a mark, then run again.

struct KillCase {
  const char* name;
  const char* mark;      // where the child process is killed
  bool firstFileStored;  // whether the first file was committed before it
  QStringList rerun;     // the files the user imports again
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class ImportKillTest : public WholeFileTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(ImportKillTest, ARerunEndsWhereAnUninterruptedRunEnds) {
  const KillCase& c = GetParam();
  WriteTwoSources();
  const QString before = SaveBuilding();
  const Dump untouched = DumpBuilding();

  Select({"RQV_1.mdb", "RQV_2.mdb"});
  Import();
  const Dump clean = DumpBuilding();
  ASSERT_GT(clean.at("Audit Main").size(), untouched.at("Audit Main").size()) << "the sources hold inspections";
  RestoreBuilding(before);
  Ui().ClearCalls();

  // The run in a child process, cut off at the mark.
  database::CloseBuildingDatabase();
  {
    fixtures::MarkedChild child;
    ASSERT_TRUE(child.RunToMark(c.mark, {"import", DataFolder(), "ZNT_SAMPLE.MDB", "4", Sources(), "RQV_1.mdb",
                                         "RQV_2.mdb"}))
        << child.reply().toStdString();
    child.Kill();
  }
  database::OpenBuildingDatabase();
  ASSERT_TRUE(database::BuildingDatabaseIsOpen());
  const Dump afterKill = DumpBuilding();
  if (!c.firstFileStored) {
    ExpectSameTables(afterKill, untouched, QStringLiteral("after the kill"));
  } else {
    EXPECT_GT(afterKill.at("Room Info").size(), untouched.at("Room Info").size()) << "the first file stays";
  }

  Select(c.rerun);
  Import();
  ExpectSameTables(DumpBuilding(), clean, QStringLiteral("after the rerun"));
}

INSTANTIATE_TEST_SUITE_P(
    Marks, ImportKillTest,
    ::testing::Values(KillCase{"AfterStep2OfTheFirstFile", "import RQV_1.mdb step 2", false, {"RQV_1.mdb", "RQV_2.mdb"}},
                      KillCase{"AfterStep8OfTheFirstFile", "import RQV_1.mdb step 8", false, {"RQV_1.mdb", "RQV_2.mdb"}},
                      KillCase{"BetweenTheTwoFiles", "import RQV_1.mdb imported", true, {"RQV_2.mdb"}},
                      KillCase{"AfterStep2OfTheSecondFile", "import RQV_2.mdb step 2", true, {"RQV_2.mdb"}},
                      KillCase{"AfterStep8OfTheSecondFile", "import RQV_2.mdb step 8", true, {"RQV_2.mdb"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Cut off just after a file's commit.

// The auditor IDs of "Audit Main" that "Auditors" lacks.
QStringList AuditorsWithoutRow(dao::Database& db) {
  QStringList ids;
  for (const dao::Variants& row :
       db.OpenQuery("SELECT DISTINCT [AuditorID] FROM [Audit Main] WHERE [AuditorID] <> '' AND [AuditorID] NOT IN "
                    "(SELECT [AuditorID] FROM [Auditors])")
           .rows)
    ids << row.at(0).toString();
  return ids;
}

class CommittedFileKillTest : public WholeFileTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Imports both sources into the closed sample in a child killed at the mark.
  void ImportKilledAtTheMark() {
    fixtures::MarkedChild child;
    ASSERT_TRUE(child.RunToMark(GetParam(), {"import", DataFolder(), "ZNT_SAMPLE.MDB", "4", Sources(), "RQV_1.mdb",
                                             "RQV_2.mdb"}))
        << child.reply().toStdString();
    child.Kill();
  }
};

TEST_P(CommittedFileKillTest, HoldsEveryAuditorOfTheFile) {
  WriteTwoSources();
  const long long audits = Count("Audit Main");
  database::CloseBuildingDatabase();
  ImportKilledAtTheMark();
  if (HasFatalFailure()) return;
  database::OpenBuildingDatabase();
  ASSERT_TRUE(database::BuildingDatabaseIsOpen());
  EXPECT_GT(Count("Audit Main"), audits) << "the file's audits are committed";
  EXPECT_EQ(Query("SELECT [Name] FROM [Auditors] WHERE [AuditorID] = 'ASMITH'").rows,
            (std::vector<dao::Variants>{{dao::Variant("ASMITH")}}))
      << "the file's own auditor";
  EXPECT_EQ(AuditorsWithoutRow(*database::BuildingDb), QStringList{});
}

// The file's names and sort-field name go into "Building Info" with the
// file's commit, not after the run: a file committed is never imported again
// for want of them.
TEST_P(CommittedFileKillTest, HoldsTheFilesNamesInBuildingInfo) {
  WriteTwoSources();
  const QString sql = "SELECT [Building Name], [Sort Field 4 Desc] FROM [Building Info]";
  ASSERT_NE(Query(sql).rows.at(0).at(1).toString(), "Building Number") << "the sample names its fourth field";
  database::CloseBuildingDatabase();
  ImportKilledAtTheMark();
  if (HasFatalFailure()) return;
  const int variant = QString::fromLatin1(GetParam()).contains("RQV_2") ? 1 : 0;
  QString name;
  const ImportSourceData source = tools::SampleImportSource(variant, 6);
  for (const auto& [field, value] : source.rows.at("Building Information").at(0))
    if (field == "Building Name") name = value.toString().trimmed();
  ASSERT_FALSE(name.isEmpty());
  database::OpenBuildingDatabase();
  ASSERT_TRUE(database::BuildingDatabaseIsOpen());
  EXPECT_EQ(Query(sql).rows, (std::vector<dao::Variants>{{dao::Variant(name), dao::Variant("Building Number")}}));
}

INSTANTIATE_TEST_SUITE_P(Marks, CommittedFileKillTest,
                         ::testing::Values("import RQV_1.mdb committed", "import RQV_1.mdb imported",
                                           "import RQV_2.mdb committed"),
                         [](const auto& info) {
                           QString name = QString::fromLatin1(info.param).mid(7);
                           name.remove(QLatin1Char('.')).remove(QLatin1Char(' ')).remove(QLatin1Char('_'));
                           return name.toStdString();
                         });

// ---- Another user holds the building.

struct LockCase {
  const char* name;
  QStringList files;       // selected, in list order
  const char* lockedFile;  // the file during which the other user takes the building
  bool firstFileStored;    // whether RQV_1.mdb was committed before
};

void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

class ImportLockTest : public WholeFileTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(ImportLockTest, EndsTheFileUndoneAndNamesTheLock) {
  const LockCase& c = GetParam();
  WriteTwoSources();
  const Dump before = DumpBuilding();
  const long long rooms = Count("Room Info");
  Select(c.files);
  // The other user writes from the moment the run reaches the locked file
  // (the files before it are deselected by then).
  std::unique_ptr<testsupport::LockingPc> other;
  Ui().SetDoEventsHook([&] {
    if (other || !Page().ProgressBar1->isVisibleTo(Page().ProgressBar1->parentWidget())) return;
    for (const QString& name : c.files) {
      if (name == c.lockedFile) break;
      if (SelectedNames().contains(name)) return;
    }
    other = std::make_unique<testsupport::LockingPc>(SamplePath());
  });
  Import("CANNOT IMPORT");
  Ui().SetDoEventsHook({});
  ASSERT_TRUE(other && other->ok());
  const testsupport::UiCall box = Ui().Last(UiCallKind::MsgBox);
  const QString start = "The file " + Sources() + c.lockedFile + " cannot be imported: ";
  EXPECT_TRUE(box.text.startsWith(start)) << box.text.toStdString();
  EXPECT_TRUE(box.text.contains(" is locked by another user.  Please try again when the other user has finished."))
      << box.text.toStdString();
  EXPECT_FALSE(box.text.contains("..")) << box.text.toStdString();
  EXPECT_EQ(box.icon, ui::Icon::Warning);
  EXPECT_EQ(Ui().BeepCount(), 1);
  EXPECT_EQ(Ui().MessageBoxes().size(), 2u) << "no \"complete\"";
  EXPECT_EQ(SelectedNames(), QStringList{c.lockedFile});
  EXPECT_TRUE(Page().Command10->isEnabled());
  EXPECT_EQ(dao::TransactionDepth(), 0);
  other.reset();

  if (!c.firstFileStored) {
    ExpectSameTables(DumpBuilding(), before, QStringLiteral("after the lock"));
  } else {
    // The first file's six rooms (101 to 106) stay; none of the second's
    // (107 to 109, and 104 to 106 suffixed).
    EXPECT_EQ(Count("Room Info"), rooms + 6);
    EXPECT_TRUE(Room("107").empty());
    EXPECT_TRUE(Room("104-A").empty());
    EXPECT_EQ(BuildingInfo("Building Number"), dao::Variant("1"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImportLockTest,
    ::testing::Values(LockCase{"OneFile", {"RQV_1.mdb"}, "RQV_1.mdb", false},
                      LockCase{"TheSecondOfTwo", {"RQV_1.mdb", "RQV_2.mdb"}, "RQV_2.mdb", true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Ended or refused inside the file.

TEST_F(WholeFileTest, TheEndOfTheProgramHalfWayUndoesTheWholeFile) {
  Write("RQV_12.mdb", tools::SampleImportSource(0, 4));
  const Dump before = DumpBuilding();
  Select({"RQV_12.mdb"});
  // The program ends while the events run before step 3, steps 1 and 2
  // done.
  int passes = 0;
  Ui().SetDoEventsHook([&] {
    if (Page().ProgressBar1->isVisibleTo(Page().ProgressBar1->parentWidget()) && ++passes == 3) ui::EndProgram(0);
  });
  Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("FYI"));
  try {
    Page().Command10_Click();
    ADD_FAILURE() << "the program went on";
  } catch (const ui::ProgramEnded&) {
  }
  Ui().SetDoEventsHook({});
  EXPECT_EQ(passes, 3);
  EXPECT_EQ(dao::TransactionDepth(), 0);
  // Neither the building information of step 1 nor the rooms of step 2
  // stay.
  ExpectSameTables(DumpBuilding(), before, QStringLiteral("after the end"));
}

// A database that is no cleaning-system building, with the table it lacks.
struct ForeignCase {
  const char* name;
  QStringList omitted;   // tables left out of a generated source
  enum Kind { Source, BuildingCopy, OtherSqlite } kind;
  const char* missing;   // the table the message names
};

// A database of some other program: plain SQLite tables, none of ours.
void WriteOtherProgramsDatabase(const QString& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE Customers (Id INTEGER PRIMARY KEY, Name TEXT, City TEXT);"
                         "INSERT INTO Customers (Name, City) VALUES ('Ada', 'Oslo'), ('Ben', 'Rome');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

void PrintTo(const ForeignCase& c, std::ostream* os) { *os << c.name; }

class ForeignDatabaseTest : public WholeFileTest, public ::testing::WithParamInterface<ForeignCase> {};

TEST_P(ForeignDatabaseTest, IsRefusedBeforeItsFirstStep) {
  const ForeignCase& c = GetParam();
  Write("RQV_1.mdb", Source("First"));
  if (c.kind == ForeignCase::BuildingCopy) {
    ASSERT_TRUE(QFile::copy(DataFolder() + "ZNTORIG.MDB", Sources() + "RQV_2.mdb"));
  } else if (c.kind == ForeignCase::OtherSqlite) {
    WriteOtherProgramsDatabase(Sources() + "RQV_2.mdb");
  } else {
    ImportSourceData data = tools::SampleImportSource(1, 4);
    data.omittedTables = c.omitted;
    Write("RQV_2.mdb", data);
  }
  Write("RQV_3.mdb", Source("Third"));
  Page().Option2[4]->setChecked(true);

  // Alone: nothing of the building changes.
  const Dump before = DumpBuilding();
  Select({"RQV_2.mdb"});
  Import("CANNOT IMPORT");
  const testsupport::UiCall box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_EQ(box.text, "The file " + Sources() + "RQV_2.mdb cannot be imported: it has no table \"" +
                          QString(c.missing) + "\".");
  EXPECT_EQ(box.icon, ui::Icon::Warning);
  EXPECT_EQ(Ui().BeepCount(), 1);
  EXPECT_EQ(Ui().MessageBoxes().size(), 2u) << "no \"complete\"";
  ExpectSameTables(DumpBuilding(), before, QStringLiteral("refused alone"));
  EXPECT_EQ(Form().Setup->Text2[3]->text(), "Zone") << "sort field 4 keeps its name";
  EXPECT_EQ(SelectedNames(), QStringList{"RQV_2.mdb"});
  EXPECT_TRUE(Page().Command10->isEnabled());
  EXPECT_TRUE(Page().Label20->isHidden());

  // Among others: the file before stays imported, it and the one after stay
  // selected.
  Ui().ClearCalls();
  Select({"RQV_1.mdb", "RQV_2.mdb", "RQV_3.mdb"});
  Import("CANNOT IMPORT");
  EXPECT_EQ(LastMessage(), "The file " + Sources() + "RQV_2.mdb cannot be imported: it has no table \"" +
                               QString(c.missing) + "\".");
  EXPECT_EQ(BuildingInfo("Building Number"), dao::Variant("1"));
  EXPECT_EQ(BuildingInfo("Building Name"), dao::Variant("First"));
  EXPECT_EQ(SelectedNames(), (QStringList{"RQV_2.mdb", "RQV_3.mdb"}));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ForeignDatabaseTest,
    ::testing::Values(
        ForeignCase{"NoBuildingInformation", {"Building Information"}, ForeignCase::Source, "Building Information"},
        ForeignCase{"NoRoomInfo", {"Room Info"}, ForeignCase::Source, "Room Info"},
        ForeignCase{"BothMissingNamesTheFirst", {"Room Info", "Building Information"}, ForeignCase::Source,
                    "Building Information"},
        ForeignCase{"OurOwnBuildingTemplate", {}, ForeignCase::BuildingCopy, "Building Information"},
        ForeignCase{"AnotherProgramsDatabase", {}, ForeignCase::OtherSqlite, "Building Information"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WholeFileTest, OtherMissingTablesOnlySkipTheirSteps) {
  ImportSourceData data = tools::SampleImportSource(0, 4);
  data.omittedTables = {"Quality Inspections", "Quality Schemes", "Inventory Items"};
  Write("RQV_5.mdb", data);
  const long long rooms = Count("Room Info");
  const long long audits = Count("Audit Main");
  Select({"RQV_5.mdb"});
  Import();
  EXPECT_EQ(LastMessage(), "Import from " + Sources() + "RQV_5.mdb complete.");
  EXPECT_EQ(Count("Room Info"), rooms + 4);
  EXPECT_EQ(Count("Audit Main"), audits);
}

// A commit that the building refuses (another user reads it while the file's
// changes wait to be written) stores nothing and is not called imported.
TEST_F(WholeFileTest, AFailedCommitLeavesTheFileUnimported) {
  Write("RQV_1.mdb", tools::SampleImportSource(0, 4));
  const Dump before = DumpBuilding();
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open_v2(SamplePath().toUtf8().constData(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM \"Room Info\";", nullptr, nullptr, nullptr), SQLITE_OK);
  const int busy = dao::BusyTimeout();
  dao::SetBusyTimeout(0);
  Select({"RQV_1.mdb"});
  Import("CANNOT IMPORT");
  dao::SetBusyTimeout(busy);
  sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(reader);
  EXPECT_TRUE(LastMessage().startsWith("The file " + Sources() + "RQV_1.mdb cannot be imported: "))
      << LastMessage().toStdString();
  EXPECT_EQ(dao::TransactionDepth(), 0);
  EXPECT_EQ(SelectedNames(), QStringList{"RQV_1.mdb"});
  ExpectSameTables(DumpBuilding(), before, QStringLiteral("after the refused commit"));
}

}  // namespace
