// A source that cannot be read in full is not imported: its rows already
// written stay out of the building, and the message names the table and the
// cause. A commit that fails after the building's part was committed says
// that the file is stored. An import into a building made by Setup > Database
// > New stores the file's building information.
#include <sqlite3.h>

#include <QAccessible>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>

#include "database/database_page.h"
#include "import/import_fixture.h"
#include "mainwindow/setup_page.h"
#include "platform/files/files.h"
#include "support/damaged_file.h"
#include "support/page_limit.h"

namespace {

using importtest::Dump;
using importtest::ImportSourceData;
using importtest::ImportTest;
using testsupport::UiCallKind;

struct DamagedCase {
  const char* name;
  const char* type;    // "table" or "index"
  const char* object;  // the SQLite object whose root page is zeroed
  const char* table;   // the table the message names
};

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedSourceTest : public ImportTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedSourceTest, StoresNothingOfTheFileAndNamesTheTable) {
  const DamagedCase& c = GetParam();
  Write("RQV_1.mdb", tools::SampleImportSource(0, 6));
  testsupport::ZeroRootPage(Sources() + "RQV_1.mdb", c.type, QString::fromLatin1(c.object));
  const Dump before = DumpBuilding();
  Select({"RQV_1.mdb"});
  Import("CANNOT IMPORT");

  const testsupport::UiCall box = Ui().Last(UiCallKind::MsgBox);
  const QString start = "The file " + Sources() + "RQV_1.mdb cannot be imported: its table \"" +
                        QString::fromLatin1(c.table) + "\" cannot be read (";
  EXPECT_TRUE(box.text.startsWith(start)) << box.text.toStdString();
  EXPECT_TRUE(box.text.contains("is not a database or is damaged")) << box.text.toStdString();
  EXPECT_TRUE(box.text.endsWith(").  Nothing of the file was stored.")) << box.text.toStdString();
  EXPECT_EQ(box.icon, ui::Icon::Warning);
  EXPECT_EQ(Ui().MessageBoxes().size(), 2u) << "no \"complete\"";
  EXPECT_EQ(dao::TransactionDepth(), 0);
  EXPECT_EQ(SelectedNames(), QStringList{"RQV_1.mdb"});
  const Dump after = DumpBuilding();
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [table, rows] : before)
    EXPECT_EQ(after.at(table), rows) << "table " << table.toStdString();
}

// From the first step's table to the last's: the later the table, the more
// the steps before it have written. An index of a table fails its table. The
// layer's own definitions of the tables, their fields and their indexes (and
// the index they are read by) fail the first table the import looks for.
INSTANTIATE_TEST_SUITE_P(
    Tables, DamagedSourceTest,
    ::testing::Values(
        DamagedCase{"BuildingInformation", "table", "Building Information", "Building Information"},
        DamagedCase{"RoomInfo", "table", "Room Info", "Room Info"},
        DamagedCase{"QualityInspections", "table", "Quality Inspections", "Quality Inspections"},
        DamagedCase{"QualitySchemes", "table", "Quality Schemes", "Quality Schemes"},
        DamagedCase{"RoomIndex", "index", "Room Info.PrimaryKey", "Room Info"},
        DamagedCase{"CommentIndex", "index", "Quality Inspections- Comments.RoomDate", "Quality Inspections- Comments"},
        DamagedCase{"TableDefinitions", "table", "_dao_tables", "Building Information"},
        DamagedCase{"FieldDefinitions", "table", "_dao_fields", "Building Information"},
        DamagedCase{"IndexDefinitions", "table", "_dao_indexes", "Building Information"},
        DamagedCase{"IndexDefinitionsIndex", "index", "sqlite_autoindex__dao_indexes_1", "Building Information"}),
    [](const auto& info) { return std::string(info.param.name); });

// A table that the inspections step reads by its index cannot be read
// without it: the file stops there, as on a damaged table, rather than its
// inspections being counted as refused by the building or stored without
// their comments.
TEST_F(ImportTest, ASourceTableWithoutTheIndexItIsReadByStopsTheFile) {
  const struct Case {
    const char* file;
    const char* table;
    const char* index;
  } cases[] = {{"RQV_1.mdb", "Room Info", "PrimaryKey"}, {"RQV_2.mdb", "Quality Inspections- Comments", "RoomDate"}};
  const Dump before = DumpBuilding();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    Ui().ClearCalls();
    const QString file = QString::fromLatin1(c.file);
    Write(file, tools::SampleImportSource(0, 6));
    {
      std::shared_ptr<dao::Database> source = dao::OpenDatabase(Sources() + file);
      source->DeleteIndex(QString::fromLatin1(c.table), QString::fromLatin1(c.index));
      source->Close();
    }
    Select({file});
    Import("CANNOT IMPORT");
    EXPECT_EQ(LastMessage(), "The file " + Sources() + file + " cannot be imported: its table \"" +
                                 QString::fromLatin1(c.table) + "\" cannot be read (The table '" +
                                 QString::fromLatin1(c.table) + "' has no index '" + QString::fromLatin1(c.index) +
                                 "').  Nothing of the file was stored.");
    EXPECT_EQ(dao::TransactionDepth(), 0);
    EXPECT_EQ(SelectedNames(), QStringList{file});
    EXPECT_EQ(DumpBuilding(), before);
  }
}

// A second file that stops leaves nothing of itself, its names and
// thresholds included: the end of the run shows and saves the first file's.
TEST_F(ImportTest, ASecondFileThatStopsLeavesTheFirstFilesNames) {
  Write("RQV_1.mdb", Source("First Hall"));
  ImportSourceData second = tools::SampleImportSource(1, 6);
  second.rows["Building Information"] = {};
  second.rows["Building Information"].push_back( {{"Building Name", "Second Hall"}, {"Customer Name", "Other Town"},
                                            {"QC Ceiling", 50.0},            {"QC Low Score", 3.0},
                                            {"QC Acceptable Score", 7.0},    {"QC High Score", 20.0}});
  Write("RQV_2.mdb", second);
  testsupport::ZeroTableRootPage(Sources() + "RQV_2.mdb", QStringLiteral("Quality Schemes"));
  Select({"RQV_1.mdb", "RQV_2.mdb"});
  Import("CANNOT IMPORT");
  EXPECT_TRUE(LastMessage().startsWith("The file " + Sources() +
                                       "RQV_2.mdb cannot be imported: its table \"Quality Schemes\" cannot be read ("))
      << LastMessage().toStdString();
  EXPECT_EQ(SelectedNames(), QStringList{"RQV_2.mdb"});
  const struct {
    const char* field;
    dao::Variant stored;
    QLineEdit* box;
    const char* shown;
  } expected[] = {{"Building Number", dao::Variant("1"), nullptr, ""},
                  {"Building Name", dao::Variant("First Hall"), Form().Setup->Text10[0], "First Hall"},
                  {"Customer Name", dao::Variant("Harbour City"), Form().Setup->Text10[1], "Harbour City"},
                  {"QC Low Score", dao::Variant(2.0), Form().Setup->Text9[0], "2"},
                  {"QC Acceptable Score", dao::Variant(6.0), Form().Setup->Text9[1], "6"},
                  {"QC High Score", dao::Variant(10.0), Form().Setup->Text9[2], "10"},
                  {"QC Ceiling", dao::Variant(100.0), Form().Setup->Text9[3], "100"}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.field);
    EXPECT_EQ(BuildingInfo(QString::fromLatin1(e.field)), e.stored);
    if (e.box) {
      EXPECT_EQ(e.box->text(), QString::fromLatin1(e.shown));
    }
  }
}

// The settings save at the end of the run that cannot store a value (here a
// sort-field name typed longer than its field) is told, and the run is not
// called complete: the file itself is stored.
TEST_F(ImportTest, ASettingsSaveThatCannotStoreAValueIsToldNotCalledComplete) {
  Write("RQV_5.mdb", Source("Fifth Hall"));
  Form().Setup->Text2[0]->setText(QString(60, QLatin1Char('L')));
  Select({"RQV_5.mdb"});
  Import("IMPORT INCOMPLETE");
  const testsupport::UiCall box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_TRUE(box.text.startsWith("Import from " + Sources() +
                                  "RQV_5.mdb is stored in the building.  The building settings were saved, but not "
                                  "Sort Field Definitions (1) ("))
      << box.text.toStdString();
  EXPECT_TRUE(box.text.endsWith(").  The page shows what is stored.")) << box.text.toStdString();
  EXPECT_FALSE(box.text.contains("complete")) << box.text.toStdString();
  EXPECT_EQ(box.icon, ui::Icon::Warning);
  EXPECT_EQ(BuildingInfo("Building Number"), dao::Variant("5"));
  EXPECT_EQ(BuildingInfo("Building Name"), dao::Variant("Fifth Hall"));
  EXPECT_EQ(SelectedNames(), QStringList{});
}

// The source fails its commit after the building's writes, every row of it
// read: a table that the import does not read is found damaged just before
// the commit. Nothing of the file stays.

QString sourceToSpoil;

void SpoilTheSourceBeforeItsCommit(const QString& mark) {
  if (!mark.endsWith(QLatin1String(" step 10"))) return;
  testsupport::SpoilWhileOpen(sourceToSpoil, QStringLiteral("Not Imported"));
}

TEST_F(ImportTest, ASourceWhoseCommitFailsStoresNothingOfTheFile) {
  Write("RQV_1.mdb", tools::SampleImportSource(0, 6));
  sourceToSpoil = Sources() + "RQV_1.mdb";
  testsupport::AddUnreadTable(sourceToSpoil, QStringLiteral("Not Imported"));
  const Dump before = DumpBuilding();
  Select({"RQV_1.mdb"});
  files::SetMarkHandler(&SpoilTheSourceBeforeItsCommit);
  Import("CANNOT IMPORT");
  files::SetMarkHandler(nullptr);
  const QString text = LastMessage();
  EXPECT_TRUE(text.startsWith("The file " + Sources() + "RQV_1.mdb cannot be imported: ")) << text.toStdString();
  EXPECT_TRUE(text.endsWith("  Nothing of the file was stored.")) << text.toStdString();
  EXPECT_EQ(dao::TransactionDepth(), 0);
  EXPECT_EQ(SelectedNames(), QStringList{"RQV_1.mdb"});
  const Dump after = DumpBuilding();
  for (const auto& [table, rows] : before)
    EXPECT_EQ(after.at(table), rows) << "table " << table.toStdString();
}

// While a file's transaction is open and the events run between its steps,
// the window takes no input: a building name typed on the Setup page and its
// "Update" clicked then, with the mouse or through the accessibility tree,
// are refused, so that no save joins the file's transaction to be undone
// with it unseen when the file stops. The page shows what the disk holds.
TEST_F(ImportTest, AnUpdateTriedWhileAFileIsImportedIsRefusedAndThePageShowsWhatIsStored) {
  Write("RQV_1.mdb", tools::SampleImportSource(0, 6));
  testsupport::ZeroTableRootPage(Sources() + "RQV_1.mdb", QStringLiteral("Quality Schemes"));
  const QString stored = BuildingInfo("Building Name").toString();
  ASSERT_EQ(Form().Setup->Text10[0]->text(), stored);
  QLineEdit* name = Form().Setup->Text10[0];
  QWidget* update = Form().Setup->Command2;
  bool tried = false;
  bool tookInput = true;
  bool pressOffered = true;
  Ui().SetDoEventsHook([&] {
    if (tried || dao::TransactionDepth() == 0) return;
    tried = true;
    tookInput = name->isEnabled() || update->isEnabled() || Form().menuBar()->isEnabled();
    QTest::keyClicks(name, QStringLiteral(" TYPED"));
    QTest::mouseClick(update, Qt::LeftButton);
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(update);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->actionInterface(), nullptr);
    pressOffered = !button->state().disabled;
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The accessible press runs once its call has returned, as the event
    // loop serves it.
    QCoreApplication::processEvents();
  });
  Select({"RQV_1.mdb"});
  Import("CANNOT IMPORT");
  Ui().SetDoEventsHook({});
  ASSERT_TRUE(tried);
  EXPECT_FALSE(tookInput);
  EXPECT_FALSE(pressOffered);
  EXPECT_TRUE(LastMessage().endsWith("  Nothing of the file was stored.")) << LastMessage().toStdString();
  EXPECT_EQ(Ui().MessageBoxes().size(), 2u) << "the backup question and the refusal only";
  EXPECT_EQ(BuildingInfo("Building Name").toString(), stored);
  EXPECT_EQ(name->text(), BuildingInfo("Building Name").toString());
  EXPECT_EQ(dao::TransactionDepth(), 0);
  // The window takes input again once the file is undone.
  EXPECT_TRUE(name->isEnabled());
  EXPECT_TRUE(update->isEnabled());
  EXPECT_TRUE(Form().menuBar()->isEnabled());
}

// Another file written in the same transaction (no input of the window can
// write one while it is open) fails its commit after the building's: the
// file is stored whole, and the message says so and names the file whose
// changes were not stored, under a title that does not call the import
// impossible.
QString otherFile;
std::shared_ptr<dao::Database> otherDatabase;
sqlite3* otherReader = nullptr;

void WriteTheOtherFileInTheFilesTransaction(const QString& mark) {
  if (!mark.endsWith(QLatin1String(" step 1")) || otherReader) return;
  otherDatabase = dao::OpenDatabase(otherFile);
  auto auditors = otherDatabase->OpenTable("Auditors");
  auditors->AddNew();
  auditors->Set("AuditorID", dao::Variant("OTHER"));
  auditors->Update();
  // Another program reads the other file, so that its commit cannot take
  // the row.
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(otherFile).constData(), &otherReader, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(otherReader, "BEGIN; SELECT count(*) FROM \"Auditors\";", nullptr, nullptr, nullptr),
            SQLITE_OK);
}

TEST_F(ImportTest, ACommitThatFailsAfterTheBuildingsSaysTheFileIsStoredAndWhatIsNot) {
  Write("RQV_1.mdb", tools::SampleImportSource(0, 6));
  const long long rooms = Count("Room Info");
  otherFile = TempRoot() + "ZNT_OTHER.MDB";
  otherDatabase.reset();
  otherReader = nullptr;
  ASSERT_TRUE(QFile::copy(DataFolder() + "ZNTORIG.MDB", otherFile));
  const int busy = dao::BusyTimeout();
  dao::SetBusyTimeout(0);
  Select({"RQV_1.mdb"});
  files::SetMarkHandler(&WriteTheOtherFileInTheFilesTransaction);
  Import("IMPORT INCOMPLETE");
  files::SetMarkHandler(nullptr);
  dao::SetBusyTimeout(busy);
  ASSERT_NE(otherReader, nullptr);
  sqlite3_exec(otherReader, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(otherReader);
  otherReader = nullptr;
  otherDatabase->Close();
  otherDatabase.reset();

  const testsupport::UiCall box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_TRUE(box.text.startsWith("The file " + Sources() +
                                  "RQV_1.mdb was imported: all of it is stored in the building.  The transaction was "
                                  "committed only in part: "))
      << box.text.toStdString();
  EXPECT_TRUE(box.text.contains("those to " + otherFile + " were not")) << box.text.toStdString();
  EXPECT_EQ(box.icon, ui::Icon::Warning);
  EXPECT_EQ(dao::TransactionDepth(), 0);
  EXPECT_EQ(Count("Room Info"), rooms + 6);
  EXPECT_EQ(BuildingInfo("Building Number"), dao::Variant("1"));
  EXPECT_EQ(SelectedNames(), QStringList{}) << "the stored file is deselected";
  EXPECT_EQ(testsupport::CommittedText(otherFile, "SELECT COUNT(*) FROM \"Auditors\" WHERE \"AuditorID\" = 'OTHER'"),
            "0");
}

// ---- A building made by Setup > Database > New.

class NewBuildingImportTest : public ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    if (HasFatalFailure()) return;
    Ui().ExpectInputBox("Fresh", "PLEASE ENTER A DATABASE IDENTIFIER");
    Ui().ExpectMsgBox(ui::Answer::OK, "NEW DATABASE CREATED");
    Form().Setup->Database->Command4_Click();
    ASSERT_EQ(database::OpenDatabasePath, DataFolder() + "ZNT_FRESH.MDB");
    Ui().ClearCalls();
  }
};

TEST_F(NewBuildingImportTest, StoresTheBuildingNumberAndTheScoreLimits) {
  ASSERT_TRUE(Form().Setup->Text4->toPlainText().trimmed().isEmpty()) << "a new building has no address";
  Write("RQV_0042.mdb", Source("Main Hall"));
  Select({"RQV_0042.mdb"});
  Import();
  EXPECT_EQ(LastMessage(), "Import from " + Sources() + "RQV_0042.mdb complete.");
  EXPECT_EQ(BuildingInfo("Building Number"), dao::Variant("0042"));
  EXPECT_EQ(BuildingInfo("Building Name"), dao::Variant("Main Hall"));
  EXPECT_EQ(BuildingInfo("Customer Name"), dao::Variant("Harbour City"));
  EXPECT_EQ(BuildingInfo("QC Low Score").toDouble(), 2.0);
  EXPECT_EQ(BuildingInfo("QC Acceptable Score").toDouble(), 6.0);
  EXPECT_EQ(BuildingInfo("QC High Score").toDouble(), 10.0);
  EXPECT_EQ(BuildingInfo("QC Ceiling").toDouble(), 100.0);
  EXPECT_EQ(Form().Setup->Text2[3]->text(), "Building Number");
}

// A "Building Info" row that the building still refuses stops the file.
TEST_F(NewBuildingImportTest, ABuildingInfoRowThatCannotBeStoredStopsTheFile) {
  Write("RQV_0042.mdb", tools::SampleImportSource(0, 6));
  const Dump before = DumpBuilding();
  // An address too long for the pages left to the file.
  Form().Setup->Text4->setPlainText(QString(20000, QLatin1Char('x')));
  testsupport::LimitPageGrowth(*database::BuildingDb, 0);
  Select({"RQV_0042.mdb"});
  Import("CANNOT IMPORT");
  testsupport::LimitPageGrowth(*database::BuildingDb, 1 << 20);
  const QString text = LastMessage();
  EXPECT_TRUE(text.startsWith("The file " + Sources() +
                              "RQV_0042.mdb cannot be imported: its building information cannot be stored in \"Building "
                              "Info\" ("))
      << text.toStdString();
  EXPECT_TRUE(text.endsWith(").  Nothing of the file was stored.")) << text.toStdString();
  EXPECT_EQ(dao::TransactionDepth(), 0);
  const Dump after = DumpBuilding();
  for (const auto& [table, rows] : before)
    EXPECT_EQ(after.at(table), rows) << "table " << table.toStdString();
}

}  // namespace
