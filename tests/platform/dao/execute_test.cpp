// Statements that change rows, written by the program with bound values.
#include "dao_fixture.h"

namespace dao_test {
namespace {

// Runs row-changing SQL through Execute and checks the returned row count, what cursors read
// afterwards, how transactions keep or undo the change, which calls are refused, and what a second
// process may write meanwhile. GoogleTest builds a new fixture for each test, so each one starts
// from the four rooms that SetUp adds. Tests read the table either through a cursor opened before
// the statement or through Rooms(), which opens a new one on db_. Transactions are begun and ended
// by free functions, not on db_.
class ExecuteTest : public DaoTest {
 protected:
  void SetUp() override {
    DaoTest::SetUp();
    db_ = MakeRooms();
    auto rs = db_->OpenTable("Rooms");
    AddRoom(*rs, "101", "Office", 1, 12.5);
    AddRoom(*rs, "102", "Store", 1, 10.0);
    AddRoom(*rs, "201", "Lab", 2, 30.0);
    // The one room without a name, so the one row that the "Is Null" delete can match.
    AddRoom(*rs, "301", Variant(), 3);
  }
  QStringList Rooms() {
    auto rs = db_->OpenTable("Rooms");
    // The expected lists rely on this order: rows come back sorted by room number, not by
    // insertion.
    rs->SetIndex("PrimaryKey");
    return Walk(*rs, "Room");
  }
  std::shared_ptr<dao::Database> db_;
};

TEST_F(ExecuteTest, ChangesRowsCountsThemAndOpenCursorsSeeTheChange) {
  auto cursor = db_->OpenTable("Rooms");
  cursor->SetIndex("PrimaryKey");
  // Reading all rows before any statement runs means the later walks must show changes made behind
  // an already used cursor.
  ASSERT_EQ(Walk(*cursor, "Room"), QStringList({"101", "102", "201", "301"}));

  struct Case {
    const char* sql;
    Variants params;
    long long changed;
    QStringList rooms;
  };
  // The cases build on each other, so their order matters: deleting floor 1 leaves 201 and 301,
  // 401 is added, 201 becomes 501 and moves to the end, and the last delete takes 301.
  const Case cases[] = {
      {"DELETE FROM [Rooms] WHERE [Floor] = ?", {Variant(1)}, 2, {"201", "301"}},
      {"DELETE FROM [Rooms] WHERE [Floor] = ?", {Variant(9)}, 0, {"201", "301"}},
      {"INSERT INTO [Rooms] ([Room],[Name],[Floor]) VALUES (?,?,?)", {Variant("401"), Variant("Hall"), Variant(4)}, 1,
       {"201", "301", "401"}},
      {"UPDATE [Rooms] SET [Room] = ? WHERE [Room] = ?", {Variant("501"), Variant("201")}, 1, {"301", "401", "501"}},
      {"  delete\nfrom [Rooms] where [Name] Is Null;", {}, 1, {"401", "501"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(db_->Execute(c.sql, c.params), c.changed);
    EXPECT_EQ(Walk(*cursor, "Room"), c.rooms);
    EXPECT_EQ(cursor->RecordCount(), c.rooms.size());
  }
  // A row changed by the statement reads with its new values through the cursor.
  cursor->Seek("=", {Variant("501")});
  ASSERT_FALSE(cursor->NoMatch());
  // The UPDATE set only the key of room 201, so its old name must still be there under 501.
  EXPECT_EQ(cursor->Get("Name"), Variant("Lab"));
}

TEST_F(ExecuteTest, TakesPartInTheEngineTransaction) {
  auto cursor = db_->OpenTable("Rooms");
  cursor->SetIndex("PrimaryKey");
  dao::BeginTrans();
  // A cursor that read inside the transaction reads afresh after the statement.
  ASSERT_EQ(Walk(*cursor, "Room"), QStringList({"101", "102", "201", "301"}));
  EXPECT_EQ(db_->Execute("DELETE FROM [Rooms] WHERE [Room] <> ?", {Variant("101")}), 3);
  EXPECT_EQ(Walk(*cursor, "Room"), QStringList({"101"}));
  EXPECT_EQ(cursor->RecordCount(), 1);
  EXPECT_EQ(Rooms(), QStringList({"101"}));
  dao::Rollback();
  EXPECT_EQ(Rooms(), QStringList({"101", "102", "201", "301"}));

  // The outer level deletes 201 and the inner one 301. Undoing the inner level brings back 301
  // alone, and the commit then makes the loss of 201 permanent.
  dao::BeginTrans();
  db_->Execute("DELETE FROM [Rooms] WHERE [Floor] = ?", {Variant(2)});
  dao::BeginTrans();
  db_->Execute("DELETE FROM [Rooms] WHERE [Floor] = ?", {Variant(3)});
  dao::Rollback();  // the inner level only
  dao::CommitTrans();
  EXPECT_EQ(Rooms(), QStringList({"101", "102", "301"}));

  // The commit is final: the file opened afresh holds it.
  db_->Close();
  // Rooms() reads through db_, so the reopened database has to be stored there.
  db_ = dao::OpenDatabase(Path("ZNT_TEST.MDB"));
  EXPECT_EQ(Rooms(), QStringList({"101", "102", "301"}));
}

TEST_F(ExecuteTest, RefusesWhatItMayNotRun) {
  struct Case {
    const char* sql;
    Variants params;
    int error;
  };
  // A second statement after the semicolon is refused, though a lone trailing semicolon is
  // accepted above. Too few and too many bound values give the same error, and renaming 101 to 102
  // collides with an existing key.
  const Case cases[] = {
      {"SELECT * FROM [Rooms]", {}, dao::ErrInvalidOperation},
      {"CREATE TABLE [Other] (x)", {}, dao::ErrInvalidOperation},
      {"DROP TABLE [Rooms]", {}, dao::ErrInvalidOperation},
      {"DELETE FROM [Rooms]; DELETE FROM [Rooms]", {}, dao::ErrInvalidOperation},
      {"", {}, dao::ErrInvalidOperation},
      {"DELETE FROM [Rooms] WHERE [Room] = ?", {}, dao::ErrInvalidArgument},
      {"DELETE FROM [Rooms] WHERE [Room] = ?", {Variant("101"), Variant("102")}, dao::ErrInvalidArgument},
      {"DELETE FROM [Nowhere] WHERE [Room] = ?", {Variant("101")}, dao::ErrQueryTableNotFound},
      {"DELETE FROM [Rooms] WHERE WHERE", {}, dao::ErrQuerySyntax},
      {"UPDATE [Rooms] SET [Room] = ? WHERE [Room] = ?", {Variant("102"), Variant("101")}, dao::ErrDuplicateKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(ErrorOf([&] { db_->Execute(c.sql, c.params); }), c.error);
  }
  // Checked once after all cases, so a refused statement that still changed a row shows up here.
  EXPECT_EQ(Rooms(), QStringList({"101", "102", "201", "301"}));

  db_->Close();
  EXPECT_EQ(ErrorOf([&] { db_->Execute("DELETE FROM [Rooms]"); }), dao::ErrObjectClosed);
  auto readOnly = dao::OpenDatabase(Path("ZNT_TEST.MDB"), false, true);
  EXPECT_EQ(ErrorOf([&] { readOnly->Execute("DELETE FROM [Rooms]"); }), dao::ErrReadOnly);
}

TEST_F(ExecuteTest, HoldsOtherProcessesOffUntilTheTransactionEnds) {
  Child holder("dao_holder", {Path("ZNT_TEST.MDB"), "shared"});
  ASSERT_TRUE(holder.open()) << holder.reply().toStdString();
  // With no waiting time, the child's blocked write answers at once.
  ASSERT_EQ(holder.Send("timeout\t0"), "ok");

  dao::BeginTrans();
  db_->Execute("DELETE FROM [Rooms] WHERE [Room] = ?", {Variant("201")});
  // The child updates 101 while the open transaction deleted 201: the lock stops writes to other
  // rows too.
  EXPECT_EQ(holder.Send("update\tRooms\tPrimaryKey\t101\tName\tHall"), QStringLiteral("error %1").arg(dao::ErrLocked));
  dao::CommitTrans();
  EXPECT_EQ(holder.Send("update\tRooms\tPrimaryKey\t101\tName\tHall"), "ok");
  EXPECT_EQ(holder.Send("delete\tRooms\tPrimaryKey\t201"), QStringLiteral("error %1").arg(dao::ErrNoCurrentRecord));

  // Without a transaction the change is committed at once, and this
  // database's cursors read the other process's change afresh as well.
  EXPECT_EQ(db_->Execute("DELETE FROM [Rooms] WHERE [Room] = ?", {Variant("102")}), 1);
  EXPECT_EQ(holder.Send("delete\tRooms\tPrimaryKey\t102"), QStringLiteral("error %1").arg(dao::ErrNoCurrentRecord));
  auto rs = db_->OpenTable("Rooms");
  rs->SetIndex("PrimaryKey");
  rs->Seek("=", {Variant("101")});
  ASSERT_FALSE(rs->NoMatch());
  EXPECT_EQ(rs->Get("Name"), Variant("Hall"));
}

}  // namespace
}  // namespace dao_test
