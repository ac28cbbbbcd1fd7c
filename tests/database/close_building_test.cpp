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
  sqlite3* db = nullptr;
  QString name = QStringLiteral("<unreadable>");
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT [Building Name] FROM [Building Info]", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return name;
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
