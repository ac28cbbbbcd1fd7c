// The rows of a handheld table written in one transaction.
#include <gtest/gtest.h>

#include <stdexcept>

#include <sqlite3.h>

#include "handheld/handheld_rows.h"
#include "platform/dao/dao.h"
#include "platform/dao/dao_internal.h"
#include "support/znt_test.h"

namespace {

class WriteInOneTransactionTest : public testsupport::ZntTest {
 protected:
  void SetUp() override {
    ZntTest::SetUp();
    db_ = dao::CreateDatabase(DataFolder() + QStringLiteral("KX_ROWS.MDB"));
    dao::TableDef def;
    def.name = QStringLiteral("Rows");
    dao::FieldDef key;
    key.name = QStringLiteral("Key");
    key.size = 10;
    def.fields = {key};
    def.indexes = {dao::IndexDef::Make(QStringLiteral("PrimaryKey"), QStringLiteral("Key"), true)};
    db_->CreateTable(def);
  }
  void TearDown() override {
    dao::RollbackTo(0);
    db_->Close();
    ZntTest::TearDown();
  }
  void Add(const QString& key) {
    auto rs = db_->OpenTable(QStringLiteral("Rows"));
    rs->AddNew();
    rs->Set(QStringLiteral("Key"), key);
    rs->Update();
  }
  long long Rows() { return db_->OpenTable(QStringLiteral("Rows"))->RecordCount(); }

  std::shared_ptr<dao::Database> db_;
};

// Whatever stops the writing, the rows go and the caller's levels are as
// they were; a begin that fails stops the writing before any row is written.
TEST_F(WriteInOneTransactionTest, EveryFailureLeavesTheTransactionsAsTheyWere) {
  enum class Failure { Database, Other, LevelLeftOpen, Begin };
  const struct Case {
    const char* what;
    Failure failure;
  } cases[] = {
      {"a database error", Failure::Database},
      {"another exception", Failure::Other},
      {"a level the work left open, then an error", Failure::LevelLeftOpen},
      {"a begin that fails", Failure::Begin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dao::BeginTrans();  // the send's own level
    Add(QStringLiteral("OUTER"));
    if (c.failure == Failure::Begin) {
      // The engine undid the send's transaction (a full disk): no level can
      // be begun on the file until it is rolled back.
      ASSERT_EQ(sqlite3_exec(db_->impl()->db, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    const long long before = Rows();
    bool ran = false;
    bool threw = false;
    try {
      handheld::WriteInOneTransaction([&] {
        ran = true;
        Add(QStringLiteral("ROW"));
        switch (c.failure) {
          case Failure::Database: Add(QStringLiteral("ROW")); break;  // a repeated key
          case Failure::Other: throw std::bad_alloc();
          case Failure::LevelLeftOpen:
            dao::BeginTrans();
            Add(QStringLiteral("INNER"));
            throw dao::Error(dao::ErrEngineFailure, QStringLiteral("stopped"));
          case Failure::Begin: break;
        }
      });
    } catch (const std::exception&) {
      threw = true;
    }
    EXPECT_TRUE(threw);
    EXPECT_EQ(ran, c.failure != Failure::Begin);
    EXPECT_EQ(dao::TransactionDepth(), 1);
    EXPECT_EQ(Rows(), before);
    EXPECT_FALSE(dao::RollbackTo(0).has_value());
    EXPECT_EQ(Rows(), 0);
  }
}

}  // namespace
