// A disk that fills during a transaction: SQLite undoes the whole transaction
// itself, and every later write is refused until the caller rolls back, so a
// change run in one transaction is kept whole or not at all. The disk is made
// full by a page limit on the connection (PRAGMA max_page_count).
#include <sqlite3.h>

#include "dao_fixture.h"
#include "database/one_transaction.h"
#include "kit/pass_over.h"
#include "platform/dao/dao_internal.h"
#include "support/page_limit.h"

namespace dao_test {
namespace {

class FullDiskTest : public DaoTest {
 protected:
  static void AddNumberedRoom(dao::Recordset& rs, int n) {
    AddRoom(rs, QStringLiteral("R%1").arg(n, 5, 10, QLatin1Char('0')), QStringLiteral("Room %1 of the wing").arg(n), n % 30,
            n * 1.5);
  }
};

// The failing row comes at one, two or three levels of transaction; rolling
// back the inner levels does not bring the writes back, the outer one does.
class UndoneTransactionTest : public FullDiskTest, public ::testing::WithParamInterface<int> {};

TEST_P(UndoneTransactionTest, WritesAreRefusedUntilTheOuterLevelIsRolledBack) {
  const int levels = GetParam();
  auto db = MakeRooms();
  auto rs = db->OpenTable("Rooms");
  AddRoom(*rs, "K1", "Kept", 1);
  testsupport::LimitPageGrowth(*db, 2);
  for (int i = 0; i < levels; ++i) dao::BeginTrans();
  int failure = 0;
  for (int n = 0; n < 5000 && failure == 0; ++n) failure = ErrorOf([&] { AddNumberedRoom(*rs, n); });
  ASSERT_EQ(failure, dao::ErrDiskError);
  ASSERT_NE(sqlite3_get_autocommit(db->impl()->db), 0) << "the engine kept the transaction";

  const auto expectRefused = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(ErrorOf([&] { AddRoom(*rs, "Z1", "Later", 1); }), dao::ErrDiskError);
    EXPECT_EQ(ErrorOf([&] { rs->AddNew(); }), dao::ErrDiskError);
    EXPECT_EQ(ErrorOf([&] { db->Execute("DELETE FROM [Rooms] WHERE [Room] = ?", {Variant("K1")}); }), dao::ErrDiskError);
    EXPECT_EQ(ErrorOf([&] { db->AppendField("Rooms", Field("Later", FieldType::Integer)); }), dao::ErrDiskError);
    const int depth = dao::TransactionDepth();
    EXPECT_NE(ErrorOf([] { dao::BeginTrans(); }), 0);
    EXPECT_NE(ErrorOf([] { dao::CommitTrans(); }), 0);
    EXPECT_EQ(dao::TransactionDepth(), depth);
  };
  expectRefused("right after the failure");
  for (int inner = levels; inner > 1; --inner) {
    dao::Rollback();
    expectRefused("after rolling back an inner level");
  }
  try {
    db->Execute("DELETE FROM [Rooms] WHERE [Room] = ?", {Variant("K1")});
  } catch (const dao::Error& e) {
    EXPECT_TRUE(e.text().contains("full")) << "the refusal names the cause: " << e.text().toStdString();
  }
  dao::Rollback();
  EXPECT_EQ(dao::TransactionDepth(), 0);
  EXPECT_EQ(Walk(*rs, "Room"), QStringList({"K1"}));
  AddRoom(*rs, "K2", "After", 2);
  EXPECT_EQ(Walk(*rs, "Room"), QStringList({"K1", "K2"}));
}

INSTANTIATE_TEST_SUITE_P(Levels, UndoneTransactionTest, ::testing::Values(1, 2, 3));

// A change that passes over its failing rows, run in one transaction at page
// limits that fill at different rows: the file holds every row of it or none.
TEST_F(FullDiskTest, AChangeRunInOneTransactionIsKeptWholeOrNotAtAll) {
  constexpr int kRows = 400;
  bool filled = false;
  for (const int more : {1, 2, 3, 5, 8, 400}) {
    SCOPED_TRACE(more);
    const QString name = QStringLiteral("ZNT_%1.MDB").arg(more);
    auto db = MakeRooms(name);
    auto rs = db->OpenTable("Rooms");
    AddRoom(*rs, "K1", "Kept", 1);
    testsupport::LimitPageGrowth(*db, more);
    int failed = 0;
    try {
      database::RunInOneTransaction([&] {
        for (int n = 0; n < kRows; ++n) {
          kit::PassOverDatabaseFailure([&] {
            try {
              AddNumberedRoom(*rs, n);
            } catch (const dao::Error&) {
              ++failed;
              throw;
            }
          });
        }
      });
    } catch (const dao::Error&) {
    }
    EXPECT_EQ(dao::TransactionDepth(), 0);
    const QStringList rows = Walk(*rs, "Room");
    if (failed == 0) {
      EXPECT_EQ(rows.size(), kRows + 1);
    } else {
      filled = true;
      EXPECT_EQ(rows.join(',').toStdString(), "K1") << failed << " rows failed, " << rows.size() - 1 << " were kept";
    }
    rs->Close();
    db->Close();
  }
  EXPECT_TRUE(filled) << "no page limit filled the file";
}

}  // namespace
}  // namespace dao_test
