// The building's names read from its "Building Info" row, and the database's
// name taken from its file name.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "database/building_db.h"
#include "database/building_names.h"
#include "lib/sample_building.h"
#include "platform/dao/dao.h"
#include "program/main_state.h"
#include "support/znt_test.h"

namespace {

// Each test gets a sample building in its own data folder and opens it through the same globals
// the program uses, because LoadBuildingNames takes no arguments. The file is named before it is
// written, as the path is built from CurrentDatabaseFile.
class BuildingNamesTest : public testsupport::ZntTest {
 protected:
  void SetUp() override {
    testsupport::ZntTest::SetUp();
    program::CurrentDatabaseFile = QStringLiteral("ZNT_EAST WING.MDB");
    const QString path = DataFolder() + program::CurrentDatabaseFile;
    tools::WriteSampleBuilding(path);
    database::BuildingDb = dao::OpenDatabase(path);
    database::TblBuildingInfo = database::BuildingDb->OpenTable(QStringLiteral("Building Info"));
  }
  void TearDown() override {
    // The table is let go before its database is closed. The database pointer is tested because a
    // case may already have closed it and reset it to null.
    database::TblBuildingInfo.reset();
    if (database::BuildingDb) database::BuildingDb->Close();
    database::BuildingDb.reset();
    testsupport::ZntTest::TearDown();
  }

  // Sets the two names of the building's row as another program would.
  static void SetNames(const dao::Variant& building, const dao::Variant& customer) {
    // The row is changed through a second recordset, so LoadBuildingNames has to pick up values
    // that were stored behind the back of TblBuildingInfo.
    auto rs = database::BuildingDb->OpenTable(QStringLiteral("Building Info"));
    rs->MoveFirst();
    rs->Edit();
    rs->Set(QStringLiteral("Building Name"), building);
    rs->Set(QStringLiteral("Customer Name"), customer);
    rs->Update();
  }
  // Fills the four globals with a marker, so that a name which was not written shows up as "OLD"
  // instead of passing by chance.
  static void ForgetNames() {
    program::BuildingName = program::CustomerName = program::BuildingTitle = program::CurrentDatabaseName =
        QStringLiteral("OLD");
  }
};

// Blanks around a name are cut and a tab inside it stays. The title is building, one space,
// customer, even when a part is empty: null and "ACME" give " ACME", and two empty names give a
// single space.
TEST_F(BuildingNamesTest, TheNamesFollowTheRowWhateverItHolds) {
  const dao::Variant null;
  const struct {
    dao::Variant building, customer;
    const char* buildingName;
    const char* customerName;
    const char* title;
  } cases[] = {
      {dao::Variant("  EAST WING "), dao::Variant(" ACME "), "EAST WING", "ACME", "EAST WING ACME"},
      {dao::Variant("EAST\tWING"), dao::Variant("ACME"), "EAST\tWING", "ACME", "EAST\tWING ACME"},
      {dao::Variant("   "), null, "", "", " "},
      {null, dao::Variant("ACME"), "", "ACME", " ACME"},
  };
  for (const auto& c : cases) {
    // A previous building's names never stay behind.
    ForgetNames();
    SetNames(c.building, c.customer);
    EXPECT_TRUE(database::LoadBuildingNames());
    EXPECT_EQ(program::BuildingName, QString::fromLatin1(c.buildingName)) << c.title;
    EXPECT_EQ(program::CustomerName, QString::fromLatin1(c.customerName)) << c.title;
    EXPECT_EQ(program::BuildingTitle, QString::fromLatin1(c.title));
    EXPECT_EQ(program::CurrentDatabaseName, QStringLiteral("EAST WING"));
  }
}

// Without a row, or without an open building, the names keep what they held;
// the database's name still follows the file.
TEST_F(BuildingNamesTest, NamesThatCannotBeReadKeepWhatTheyHeld) {
  const struct {
    const char* what;
    void (*prepare)();
  } cases[] = {
      {"no row",
       [] {
         auto rs = database::BuildingDb->OpenTable(QStringLiteral("Building Info"));
         rs->MoveFirst();
         rs->Delete();
       }},
      {"closed",
       [] {
         database::TblBuildingInfo.reset();
         database::BuildingDb->Close();
         database::BuildingDb.reset();
       }},
  };
  for (const auto& c : cases) {
    // The cases run in order on one building: the first deletes its row, the second then closes
    // the database. The names are set to "OLD" after that, just before the call under test.
    c.prepare();
    ForgetNames();
    program::CurrentDatabaseFile = QStringLiteral("ZNT_North Wing.mdb");
    EXPECT_FALSE(database::LoadBuildingNames()) << c.what;
    EXPECT_EQ(program::BuildingName, QStringLiteral("OLD")) << c.what;
    EXPECT_EQ(program::CustomerName, QStringLiteral("OLD")) << c.what;
    EXPECT_EQ(program::BuildingTitle, QStringLiteral("OLD")) << c.what;
    EXPECT_EQ(program::CurrentDatabaseName, QStringLiteral("North Wing")) << c.what;
  }
}

// The prefix and the extension must both be there, the extension in upper, lower or mixed case.
// "ZNT_A.Mdb" gives "A", while "ab.mdb" lacks the prefix, "ZNT_MAIN" lacks the extension, and
// "ZNT_.mdb" has nothing between them, so all three give an empty name.
TEST_F(BuildingNamesTest, DatabaseNameIsTheFileNameBetweenPrefixAndExtension) {
  const struct {
    const char* file;
    const char* name;
  } cases[] = {
      {"ZNT_MAIN.MDB", "MAIN"}, {"ZNT_North Wing.mdb", "North Wing"}, {"ZNT_A.Mdb", "A"},
      {"ZNT_.mdb", ""},         {"ab.mdb", ""},                       {"ZNT_MAIN", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(database::DatabaseNameOf(c.file), QString(c.name)) << c.file;
}

}  // namespace
