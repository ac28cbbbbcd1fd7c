// Engine-wide transactions over every open database.
#include <sqlite3.h>

#include "dao_fixture.h"
#include "platform/dao/dao_internal.h"
#include "support/damaged_file.h"

namespace dao_test {
namespace {

class TransactionsTest : public DaoTest {
 protected:
  void SetUp() override {
    DaoTest::SetUp();
    a_ = MakeRooms("ZNT_A.MDB");
    b_ = MakeRooms("ZNT_B.MDB");
  }

  // Rows of a file as another connection sees them (committed rows only).
  long long CommittedRows(const QString& name) {
    sqlite3* raw = nullptr;
    long long n = -1;
    if (sqlite3_open_v2(QFile::encodeName(Path(name)).constData(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(raw, "SELECT count(*) FROM \"Rooms\"", -1, &st, nullptr) == SQLITE_OK &&
          sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
      sqlite3_finalize(st);
    }
    sqlite3_close(raw);
    return n;
  }

  void Add(dao::Database& db, const QString& room) {
    auto rs = db.OpenTable("Rooms");
    AddRoom(*rs, room, "x", 1);
  }

  std::shared_ptr<dao::Database> a_, b_;
};

TEST_F(TransactionsTest, SpansTwoDatabasesRolledBackAndCommitted) {
  dao::BeginTrans();
  EXPECT_EQ(dao::TransactionDepth(), 1);
  Add(*a_, "A1");
  Add(*b_, "B1");
  EXPECT_EQ(CommittedRows("ZNT_A.MDB"), 0);
  dao::Rollback();
  EXPECT_EQ(dao::TransactionDepth(), 0);
  EXPECT_EQ(a_->OpenTable("Rooms")->RecordCount(), 0);
  EXPECT_EQ(b_->OpenTable("Rooms")->RecordCount(), 0);

  dao::BeginTrans();
  Add(*a_, "A1");
  Add(*b_, "B1");
  dao::CommitTrans();
  EXPECT_EQ(CommittedRows("ZNT_A.MDB"), 1);
  EXPECT_EQ(CommittedRows("ZNT_B.MDB"), 1);
}

// A database in a transaction of its own keeps out of the engine-wide
// levels, and no other database joins its transaction: each ends on its own.
TEST_F(TransactionsTest, AnOwnTransactionIsOfItsDatabaseAlone) {
  a_->BeginOwnTransaction();
  Add(*a_, "A1");
  // The engine's level takes the other database only.
  dao::BeginTrans();
  Add(*a_, "A2");
  Add(*b_, "B1");
  dao::Rollback();
  EXPECT_EQ(b_->OpenTable("Rooms")->RecordCount(), 0);
  EXPECT_EQ(a_->OpenTable("Rooms")->RecordCount(), 2);
  // Outside the engine's levels, the other database commits each write at once.
  Add(*b_, "B2");
  EXPECT_EQ(CommittedRows("ZNT_B.MDB"), 1);
  EXPECT_EQ(CommittedRows("ZNT_A.MDB"), 0);
  EXPECT_EQ(ErrorOf([&] { a_->BeginOwnTransaction(); }), dao::ErrEngineFailure);
  a_->CommitOwnTransaction();
  EXPECT_EQ(CommittedRows("ZNT_A.MDB"), 2);
  EXPECT_EQ(ErrorOf([&] { a_->CommitOwnTransaction(); }), dao::ErrNoTransaction);
  EXPECT_EQ(ErrorOf([&] { a_->RollbackOwnTransaction(); }), dao::ErrNoTransaction);

  // Undone, and committed by a close like any transaction left open.
  a_->BeginOwnTransaction();
  Add(*a_, "A3");
  a_->RollbackOwnTransaction();
  EXPECT_EQ(a_->OpenTable("Rooms")->RecordCount(), 2);
  a_->BeginOwnTransaction();
  Add(*a_, "A4");
  a_->Close();
  EXPECT_EQ(CommittedRows("ZNT_A.MDB"), 3);

  // A database inside an engine level cannot begin one of its own.
  dao::BeginTrans();
  EXPECT_EQ(ErrorOf([&] { b_->BeginOwnTransaction(); }), dao::ErrEngineFailure);
  dao::Rollback();
  EXPECT_EQ(dao::TransactionDepth(), 0);
}

TEST_F(TransactionsTest, NestedLevelsBecomeFinalWithTheOuterOne) {
  struct Case {
    const char* what;
    bool innerCommit;
    bool outerCommit;
    long long rows;  // committed rows at the end: the outer row plus the inner one
  } cases[] = {
      {"inner committed, outer committed", true, true, 2},
      {"inner rolled back, outer committed", false, true, 1},
      {"inner committed, outer rolled back", true, false, 0},
      {"both rolled back", false, false, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const long long before = CommittedRows("ZNT_A.MDB");
    dao::BeginTrans();
    Add(*a_, QStringLiteral("O%1").arg(++n));
    dao::BeginTrans();
    EXPECT_EQ(dao::TransactionDepth(), 2);
    Add(*a_, QStringLiteral("I%1").arg(n));
    if (c.innerCommit)
      dao::CommitTrans();
    else
      dao::Rollback();
    EXPECT_EQ(CommittedRows("ZNT_A.MDB"), before);  // nothing is final before the outer level ends
    EXPECT_EQ(a_->OpenTable("Rooms")->RecordCount(), before + (c.innerCommit ? 2 : 1));
    if (c.outerCommit)
      dao::CommitTrans();
    else
      dao::Rollback();
    EXPECT_EQ(CommittedRows("ZNT_A.MDB"), before + c.rows);
  }
}

TEST_F(TransactionsTest, ReadsSeeTheProgramsOwnUncommittedRows) {
  dao::BeginTrans();
  Add(*a_, "A7");
  auto rs = a_->OpenTable("Rooms");
  rs->SetIndex("PrimaryKey");
  rs->Seek("=", {"a7"});
  EXPECT_FALSE(rs->NoMatch());
  EXPECT_EQ(a_->OpenQuery("SELECT [Room] FROM [Rooms]").count(), 1);
  dao::Rollback();
  rs->Seek("=", {"a7"});
  EXPECT_TRUE(rs->NoMatch());
}

TEST_F(TransactionsTest, ADatabaseOpenedInsideATransactionJoinsIt) {
  b_->Close();
  dao::BeginTrans();
  dao::BeginTrans();
  auto late = dao::OpenDatabase(Path("ZNT_B.MDB"));
  Add(*late, "L1");
  dao::CommitTrans();
  Add(*late, "L2");
  dao::Rollback();
  EXPECT_EQ(late->OpenTable("Rooms")->RecordCount(), 0);
  EXPECT_EQ(CommittedRows("ZNT_B.MDB"), 0);
}

TEST_F(TransactionsTest, ClosingADatabaseCommitsWhatItHolds) {
  dao::BeginTrans();
  Add(*a_, "A1");
  Add(*b_, "B1");
  a_->Close();
  a_->Close();  // closing twice is harmless
  EXPECT_EQ(CommittedRows("ZNT_A.MDB"), 1);
  EXPECT_EQ(dao::TransactionDepth(), 1);
  dao::Rollback();  // still undoes the other database
  EXPECT_EQ(CommittedRows("ZNT_A.MDB"), 1);
  EXPECT_EQ(CommittedRows("ZNT_B.MDB"), 0);
  EXPECT_EQ(ErrorOf([&] { a_->OpenTable("Rooms"); }), dao::ErrObjectClosed);
}

TEST_F(TransactionsTest, CursorsOfAClosedDatabaseAreClosed) {
  auto rs = a_->OpenTable("Rooms");
  AddRoom(*rs, "A1", "x", 1);
  a_->Close();
  EXPECT_EQ(ErrorOf([&] { rs->MoveFirst(); }), dao::ErrObjectClosed);
  EXPECT_EQ(ErrorOf([&] { rs->Get("Room"); }), dao::ErrObjectClosed);
}

TEST_F(TransactionsTest, CommitOrRollbackWithoutBeginTransIsRefused) {
  EXPECT_EQ(ErrorOf([] { dao::CommitTrans(); }), dao::ErrNoTransaction);
  EXPECT_EQ(ErrorOf([] { dao::Rollback(); }), dao::ErrNoTransaction);
  dao::BeginTrans();
  dao::CommitTrans();
  EXPECT_EQ(ErrorOf([] { dao::CommitTrans(); }), dao::ErrNoTransaction);
  EXPECT_FALSE(dao::InTransaction());
}

TEST_F(TransactionsTest, RollingBackToALevelClosesEveryLevelAboveItEvenPastAFailure) {
  Add(*a_, "KEPT");
  dao::BeginTrans();
  const int depth = dao::TransactionDepth();
  Add(*a_, "A1");
  dao::BeginTrans();
  Add(*a_, "A2");
  dao::BeginTrans();
  Add(*b_, "B3");
  // The innermost level's savepoint is released behind the layer's back, so
  // its rollback fails.
  ASSERT_EQ(sqlite3_exec(a_->impl()->db, "RELEASE dao_level_3", nullptr, nullptr, nullptr), SQLITE_OK);
  const std::optional<dao::Error> failure = dao::RollbackTo(0);
  ASSERT_TRUE(failure.has_value());
  EXPECT_NE(QString::fromUtf8(failure->what()), QString());
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(dao::TransactionDepth(), 0);
  EXPECT_EQ(a_->OpenTable("Rooms")->RecordCount(), 1);
  EXPECT_EQ(b_->OpenTable("Rooms")->RecordCount(), 0);
  // Nothing is left open in the files: a new transaction commits as usual.
  dao::BeginTrans();
  Add(*a_, "A4");
  dao::CommitTrans();
  EXPECT_EQ(CommittedRows("ZNT_A.MDB"), 2);

  // Every level rolled back: no failure, and a level below the asked one stays.
  dao::BeginTrans();
  dao::BeginTrans();
  Add(*b_, "B5");
  EXPECT_FALSE(dao::RollbackTo(1).has_value());
  EXPECT_EQ(dao::TransactionDepth(), 1);
  dao::CommitTrans();
  EXPECT_EQ(CommittedRows("ZNT_B.MDB"), 0);
}

// A transaction held by a scope leaves the engine at the depth it began at,
// with the rows it found, on every way out but its commit; the caller's own
// level and its rows are never touched.
TEST_F(TransactionsTest, AScopedTransactionEndsAtTheDepthItBeganAtOnEveryWayOut) {
  enum class Exit { Commit, DatabaseError, OtherException, EarlyReturn, NestedLeftOpen, FailedRollback,
                    LevelEndedByTheWork, FailedBegin };
  struct Case {
    const char* what;
    Exit exit;
    bool kept;  // the work's rows stay (inside the caller's level)
  } cases[] = {
      {"committed", Exit::Commit, true},
      {"a database error", Exit::DatabaseError, false},
      {"another exception", Exit::OtherException, false},
      {"an early return", Exit::EarlyReturn, false},
      {"nested levels left open by the work, then an error", Exit::NestedLeftOpen, false},
      {"a rollback that fails", Exit::FailedRollback, false},
      {"the work ends the level itself", Exit::LevelEndedByTheWork, false},
      {"a begin that fails", Exit::FailedBegin, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++n;
    dao::BeginTrans();  // the caller's own level, with a row of its own
    Add(*b_, QStringLiteral("OUTER%1").arg(n));
    if (c.exit == Exit::FailedBegin) {
      // The engine undid the caller's transaction on one file: no level can
      // be begun on it until the caller rolls back.
      ASSERT_EQ(sqlite3_exec(a_->impl()->db, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    const long long rowsA = a_->OpenTable("Rooms")->RecordCount();
    const long long rowsB = b_->OpenTable("Rooms")->RecordCount();
    const auto work = [&]() {
      dao::Transaction t;
      EXPECT_EQ(t.depth(), 1);
      EXPECT_EQ(dao::TransactionDepth(), 2);
      Add(*a_, QStringLiteral("A%1").arg(n));
      Add(*b_, QStringLiteral("B%1").arg(n));
      switch (c.exit) {
        case Exit::Commit: t.Commit(); return;
        case Exit::DatabaseError: Add(*a_, QStringLiteral("A%1").arg(n)); return;  // a repeated key
        case Exit::OtherException: throw std::logic_error("not a database failure");
        case Exit::EarlyReturn: return;
        case Exit::NestedLeftOpen:
          dao::BeginTrans();
          Add(*a_, QStringLiteral("N%1").arg(n));
          {
            dao::Transaction inner;
            dao::BeginTrans();
            throw dao::Error(dao::ErrEngineFailure, "stopped");
          }
        case Exit::FailedRollback:
          dao::BeginTrans();
          Add(*a_, QStringLiteral("N%1").arg(n));
          ASSERT_EQ(sqlite3_exec(a_->impl()->db, "RELEASE dao_level_3", nullptr, nullptr, nullptr), SQLITE_OK);
          return;
        case Exit::LevelEndedByTheWork:
          dao::CommitTrans();
          EXPECT_EQ(ErrorOf([&] { t.Commit(); }), dao::ErrNoTransaction);
          return;
        case Exit::FailedBegin: return;
      }
    };
    if (c.exit == Exit::FailedBegin) {
      EXPECT_NE(ErrorOf(work), 0);
    } else {
      try {
        work();
      } catch (const std::exception&) {
      }
    }
    EXPECT_EQ(dao::TransactionDepth(), 1);
    const int added = c.kept ? 1 : 0;
    if (c.exit == Exit::LevelEndedByTheWork) {
      // Committed into the caller's level: the work's own choice.
      EXPECT_EQ(a_->OpenTable("Rooms")->RecordCount(), rowsA + 1);
    } else {
      EXPECT_EQ(a_->OpenTable("Rooms")->RecordCount(), rowsA + added);
      EXPECT_EQ(b_->OpenTable("Rooms")->RecordCount(), rowsB + added);
    }
    // The caller's level is still its own to end: rolled back, nothing of the
    // case stays; the files take new transactions as usual.
    EXPECT_FALSE(dao::RollbackTo(0).has_value());
    EXPECT_EQ(CommittedRows("ZNT_A.MDB"), 0);
    EXPECT_EQ(CommittedRows("ZNT_B.MDB"), 0);
  }
  {
    dao::Transaction last;
    Add(*a_, "LAST");
    last.Commit();
  }
  EXPECT_EQ(CommittedRows("ZNT_A.MDB"), 1);
}

TEST_F(TransactionsTest, DefinitionsChangedInATransactionAreUndoneWithIt) {
  Add(*a_, "A1");
  dao::BeginTrans();
  a_->AppendField("Rooms", Field("Extra", FieldType::Text, 5));
  a_->DeleteIndex("Rooms", "PrimaryKey");
  EXPECT_EQ(a_->GetTableDef("Rooms").fieldIndex("Extra"), 4);
  dao::Rollback();
  const TableDef t = a_->GetTableDef("Rooms");
  EXPECT_EQ(t.fieldIndex("Extra"), -1);
  EXPECT_EQ(t.indexIndex("PrimaryKey"), 0);
  auto rs = a_->OpenTable("Rooms");
  EXPECT_EQ(ErrorOf([&] { AddRoom(*rs, "a1", "x", 1); }), dao::ErrDuplicateKey);
}

TEST_F(TransactionsTest, ARolledBackChangeLeavesNoTraceInAWalk) {
  auto rs = a_->OpenTable("Rooms");
  for (const char* r : {"A1", "A2", "A3"}) AddRoom(*rs, r, "x", 1);
  rs->SetIndex("PrimaryKey");
  rs->MoveFirst();
  dao::BeginTrans();
  auto other = a_->OpenTable("Rooms");
  other->SetIndex("PrimaryKey");
  other->Seek("=", {"A2"});
  other->Delete();
  rs->MoveNext();
  EXPECT_EQ(rs->Get("Room").toString(), "A3");
  dao::Rollback();
  rs->MovePrevious();
  EXPECT_EQ(rs->Get("Room").toString(), "A2");
}

// ---- A commit over a file written and files only read.

// A file only read takes part in the transaction, and a damaged one fails its
// read and then its commit. The file written is committed only after every
// such file: the transaction stores all of its writes or none of them.
struct ReadFileCase {
  const char* name;
  bool readOnly;      // opened read-only, as an import source is
  bool openedInside;  // opened inside the transaction (joining it), as the data update's template is
};

void PrintTo(const ReadFileCase& c, std::ostream* os) { *os << c.name; }

class ReadFileCommitTest : public TransactionsTest, public ::testing::WithParamInterface<ReadFileCase> {};

TEST_P(ReadFileCommitTest, ADamagedFileOnlyReadStoresNothingOfTheWrittenOne) {
  const ReadFileCase& c = GetParam();
  {
    auto source = MakeRooms("ZNT_SOURCE.MDB");
    auto rs = source->OpenTable("Rooms");
    source->BeginOwnTransaction();
    for (int i = 0; i < 50; ++i) AddRoom(*rs, QString::number(i), "x", 1);
    source->CommitOwnTransaction();
    source->Close();
  }
  testsupport::ZeroTableRootPage(Path("ZNT_SOURCE.MDB"), "Rooms");
  std::shared_ptr<dao::Database> source;
  if (!c.openedInside) source = dao::OpenDatabase(Path("ZNT_SOURCE.MDB"), false, c.readOnly);
  dao::BeginTrans();
  if (c.openedInside) source = dao::OpenDatabase(Path("ZNT_SOURCE.MDB"), false, c.readOnly);
  Add(*a_, "A1");
  auto rooms = source->OpenTable("Rooms");
  EXPECT_EQ(ErrorOf([&] { rooms->MoveFirst(); }), dao::ErrNotADatabase);
  rooms->Close();

  EXPECT_EQ(ErrorOf([] { dao::CommitTrans(); }), dao::ErrNotADatabase);
  EXPECT_EQ(CommittedRows("ZNT_A.MDB"), 0) << "nothing of the written file is on disk";
  EXPECT_TRUE(a_->inTransaction());
  EXPECT_EQ(dao::TransactionDepth(), 1);
  EXPECT_FALSE(dao::RollbackTo(0).has_value());
  EXPECT_EQ(CommittedRows("ZNT_A.MDB"), 0);
  EXPECT_EQ(a_->OpenTable("Rooms")->RecordCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Opens, ReadFileCommitTest,
                         ::testing::Values(ReadFileCase{"ReadOnlyBeforeTheBegin", true, false},
                                           ReadFileCase{"ReadOnlyInside", true, true},
                                           ReadFileCase{"WritableBeforeTheBegin", false, false},
                                           ReadFileCase{"WritableInside", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two files written: when the second's commit fails after the first's, the
// failure says that the first was committed, and the second stays in the
// transaction for a rollback.
TEST_F(TransactionsTest, ACommitThatFailsAfterAWrittenFileSaysWhichWereCommitted) {
  dao::BeginTrans();
  Add(*a_, "A1");
  Add(*b_, "B1");
  // Another program reads B, so that its commit cannot take the file.
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(Path("ZNT_B.MDB")).constData(), &reader, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM \"Rooms\";", nullptr, nullptr, nullptr), SQLITE_OK);
  const int busy = dao::BusyTimeout();
  dao::SetBusyTimeout(0);
  std::optional<dao::Error> failure;
  try {
    dao::CommitTrans();
  } catch (const dao::Error& e) {
    failure = e;
  }
  dao::SetBusyTimeout(busy);
  sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(reader);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->number(), dao::ErrPartlyCommitted);
  EXPECT_EQ(failure->text(), "The transaction was committed only in part: the changes to " + a_->path() +
                                 " were committed, those to " + b_->path() +
                                 " were not (committing the transaction: the database " + b_->path() +
                                 " is locked by another user).")
      << failure->text().toStdString();
  EXPECT_EQ(CommittedRows("ZNT_A.MDB"), 1);
  EXPECT_FALSE(a_->inTransaction());
  EXPECT_TRUE(b_->inTransaction());
  EXPECT_EQ(dao::TransactionDepth(), 1);
  dao::Rollback();
  EXPECT_EQ(dao::TransactionDepth(), 0);
  EXPECT_EQ(CommittedRows("ZNT_B.MDB"), 0);
  EXPECT_EQ(CommittedRows("ZNT_A.MDB"), 1);
}

}  // namespace
}  // namespace dao_test
