// Closing the building database while a transaction is open whose commit
// fails: what cannot be committed is rolled back, so that the building opened
// next starts outside any transaction and its writes reach the file.
#include <gtest/gtest.h>

#include <QFile>

#include <sqlite3.h>

#include "database/building_db.h"
#include "fixtures/started_program.h"
#include "platform/dao/dao.h"
#include "support/damaged_file.h"

namespace {

// "Building Name" as the file holds it, read by a connection of its own:
// only what was committed.
QString CommittedBuildingName(const QString& path) {
  return testsupport::CommittedText(path, "SELECT [Building Name] FROM [Building Info]");
}

class CloseBuildingTest : public fixtures::StartedProgramTest {};

TEST_F(CloseBuildingTest, AfterACommitThatFailsTheNextBuildingsWritesAreStored) {
  ASSERT_FALSE(Start().has_value());
  database::CloseBuildingDatabase();
  testsupport::ZeroIndexRootPage(SamplePath(), "Audit Main.Room");
  database::OpenBuildingDatabase();
  ASSERT_TRUE(database::BuildingDatabaseIsOpen());

  // A transaction over a read of the damaged index: its commit fails.
  dao::BeginTrans();
  bool readFailed = false;
  try {
    dao::Recordset& audits = database::Cursor(database::TblAuditMain);
    audits.SetIndex(QStringLiteral("Room"));
    audits.Seek(QStringLiteral("="), {dao::Variant(QStringLiteral("101"))});
    while (!audits.IsEOF()) audits.MoveNext();
  } catch (const dao::Error&) {
    readFailed = true;
  }
  ASSERT_TRUE(readFailed) << "the damaged index was read without a failure";

  database::CloseBuildingDatabase();
  EXPECT_EQ(dao::TransactionDepth(), 0);
  EXPECT_FALSE(database::BuildingDatabaseIsOpen());

  database::OpenBuildingDatabase();
  ASSERT_TRUE(database::BuildingDatabaseIsOpen());
  EXPECT_EQ(dao::TransactionDepth(), 0);
  dao::Recordset& info = database::Cursor(database::TblBuildingInfo);
  info.MoveFirst();
  info.Edit();
  info.Set(QStringLiteral("Building Name"), QStringLiteral("Stored after the close"));
  info.Update();
  EXPECT_EQ(CommittedBuildingName(SamplePath()), QStringLiteral("Stored after the close"));
}

}  // namespace
