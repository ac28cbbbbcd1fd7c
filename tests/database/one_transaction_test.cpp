/*
 * Runs changes through database::RunInOneTransaction on a new copy of the template database and
 * checks which rows survive. Each test adds to "Room Types" through the connection that SetUp
 * opened and then counts the rows, so the expected numbers rely on the template holding none.
 * Transaction depth is asked of dao itself rather than of the connection, and a test must bring it
 * back to 0 before TearDown closes the file.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "database/one_transaction.h"
#include "fixtures/program_folder.h"
#include "platform/dao/dao.h"
#include "support/znt_test.h"

namespace {

// A change in one transaction: kept whole or undone whole.
class OneTransactionTest : public testsupport::ZntTest {
 protected:
  void SetUp() override {
    testsupport::ZntTest::SetUp();
    fixtures::CopyTemplate(DataFolder() + "ZNT_T.MDB");
    db_ = dao::OpenDatabase(DataFolder() + "ZNT_T.MDB");
  }
  void TearDown() override {
    EXPECT_EQ(dao::TransactionDepth(), 0);
    db_->Close();
    testsupport::ZntTest::TearDown();
  }
  void AddRoomType(const char* code) {
    auto rs = db_->OpenTable("Room Types");
    rs->AddNew();
    rs->Set("Room Type", code);
    rs->Update();
  }
  int RoomTypes() { return static_cast<int>(db_->OpenQuery("SELECT COUNT(*) FROM [Room Types]").rows[0][0].toLong()); }

  std::shared_ptr<dao::Database> db_;
};

TEST_F(OneTransactionTest, ACompletedChangeIsCommitted) {
  database::RunInOneTransaction([&] {
    EXPECT_EQ(dao::TransactionDepth(), 1);
    AddRoomType("A");
    AddRoomType("B");
  });
  EXPECT_EQ(RoomTypes(), 2);
}

TEST_F(OneTransactionTest, TheChangeDecidesBetweenCommitAndRollback) {
  database::RunInOneTransaction([&] {
    AddRoomType("A");
    return database::TransactionEnd::Rollback;
  });
  EXPECT_EQ(RoomTypes(), 0);
  database::RunInOneTransaction([&] {
    AddRoomType("B");
    return database::TransactionEnd::Commit;
  });
  EXPECT_EQ(RoomTypes(), 1);
}

TEST_F(OneTransactionTest, AFailureUndoesEveryRowAndIsPassedOn) {
  try {
    database::RunInOneTransaction([&] {
      AddRoomType("A");
      dao::BeginTrans();  // an inner level left open by the failure
      AddRoomType("B");
      AddRoomType("a");  // repeats "A": the engine refuses the row
    });
    ADD_FAILURE() << "no failure";
  } catch (const dao::Error& e) {
    EXPECT_EQ(e.number(), dao::ErrDuplicateKey);
  }
  // Neither A, from the outer level, nor B, from the inner one, is left; TearDown then checks that
  // the inner level was closed too.
  EXPECT_EQ(RoomTypes(), 0);
}

TEST_F(OneTransactionTest, AnOuterTransactionStaysOpen) {
  dao::BeginTrans();
  EXPECT_THROW(database::RunInOneTransaction([&] {
                 AddRoomType("A");
                 throw std::runtime_error("stop");
               }),
               std::runtime_error);
  // The level opened by the test is still there, so B can be added and committed. The final count
  // of 1 is B alone, because A was undone with the failed change.
  EXPECT_EQ(dao::TransactionDepth(), 1);
  AddRoomType("B");
  dao::CommitTrans();
  EXPECT_EQ(RoomTypes(), 1);
}

}  // namespace
