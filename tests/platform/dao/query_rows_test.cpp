// Queries whose rows are handed over one at a time.
#include "dao_fixture.h"

namespace dao_test {
namespace {

// The fixture fills four rooms that the tests share: two on floor 1 whose names differ only in
// case, one on floor 2, and room 301 on floor 3 with a Null name.
class QueryRowsTest : public DaoTest {
 protected:
  void SetUp() override {
    DaoTest::SetUp();
    db_ = MakeRooms();
    auto rs = db_->OpenTable("Rooms");
    AddRoom(*rs, "101", "Office", 1, 12.5);
    AddRoom(*rs, "102", "office", 1, 10.0);
    AddRoom(*rs, "201", "Lab", 2, 30.0);
    AddRoom(*rs, "301", Variant(), 3);
  }

  std::shared_ptr<dao::Database> db_;
};

TEST_F(QueryRowsTest, RowsCarryTheValuesOpenQueryGives) {
  // The bound 3 keeps floors 1 and 2, so rooms 101, 102 and 201 come back in that order. Twice is
  // computed and belongs to no field of the table; for room 201 it is 2 * 2 = 4.
  const QString sql = "SELECT [Room], [Name], [Floor], [Area], [Floor] * 2 AS [Twice] FROM [Rooms] WHERE [Floor] < ? ORDER BY [Room]";
  const dao::QueryResult whole = db_->OpenQuery(sql, {Variant(3)});
  std::vector<Variants> rows;
  QStringList texts;
  db_->ForEachRow(sql, {Variant(3)}, [&](const dao::QueryRow& row) {
    Variants values;
    // Values are copied out while the callback has its row, so that they can be compared once the
    // walk has ended.
    for (int c = 0; c < row.count(); ++c) {
      values.push_back(row.Value(c));
      // Just Room and Name hold text here, so three rows give six texts; the numbers and the
      // computed column add none.
      if (row.IsText(c)) texts << QString::fromUtf8(row.Utf8(c));
    }
    rows.push_back(values);
  });
  EXPECT_EQ(rows, whole.rows);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][3], Variant(12.5));
  EXPECT_EQ(rows[2][4], Variant(4LL));
  EXPECT_EQ(texts, QStringList({"101", "Office", "102", "office", "201", "Lab"}));
}

TEST_F(QueryRowsTest, Refusals) {
  auto none = [](const dao::QueryRow&) {};
  EXPECT_EQ(ErrorOf([&] { db_->ForEachRow("DELETE FROM [Rooms]", {}, none); }), dao::ErrInvalidOperation);
  // A placeholder left without a value is an error; it is not read as Null, which would quietly
  // match no row.
  EXPECT_EQ(ErrorOf([&] { db_->ForEachRow("SELECT * FROM [Rooms] WHERE [Floor] = ?", {}, none); }), dao::ErrInvalidArgument);
  EXPECT_EQ(ErrorOf([&] { db_->ForEachRow("SELECT * FROM [Nothing]", {}, none); }), dao::ErrQueryTableNotFound);
  EXPECT_EQ(ErrorOf([&] { db_->ForEachRow("SELECT [Nope] FROM [Rooms]", {}, none); }), dao::ErrQuerySyntax);
  // Still four rows: the DELETE above was refused without having removed anything.
  EXPECT_EQ(db_->OpenQuery("SELECT count(*) FROM [Rooms]").rows[0][0].toLong(), 4);
}

// The same query run again, with other values, inside its own rows, and after
// another program changed the definitions, reads what a first run would.
TEST_F(QueryRowsTest, AQueryRunAgainReadsWhatAFirstRunWould) {
  const QString byFloor = "SELECT [Room] FROM [Rooms] WHERE [Floor] = ? ORDER BY [Room]";
  // Each call sends the same query text and changes just the bound floor, so every call after the
  // first is a repeat of a known query.
  const auto rooms = [&](int floor) {
    QStringList found;
    db_->ForEachRow(byFloor, {Variant(floor)}, [&](const dao::QueryRow& row) { found << row.Value(0).toString(); });
    return found;
  };
  // The floors run 1, 3, 1, 3. A value or a row left over from the run before would show up in the
  // next list.
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(rooms(1), QStringList({"101", "102"}));
    EXPECT_EQ(rooms(3), QStringList({"301"}));
  }
  // Inside its own rows the query has a statement of its own.
  QStringList pairs;
  // The outer walk stands on room 101 while the same text runs for floor 2. Sharing one statement
  // would rebind and reset the outer walk, and the pair for room 102 would be lost or wrong.
  db_->ForEachRow(byFloor, {Variant(1)}, [&](const dao::QueryRow& outer) {
    const QString room = outer.Value(0).toString();
    for (const QString& upstairs : rooms(2)) pairs << room + "/" + upstairs;
  });
  EXPECT_EQ(pairs, QStringList({"101/201", "102/201"}));
  // Earlier runs did bind a floor, yet a run without a value is still refused: the old value is
  // not used again.
  EXPECT_EQ(ErrorOf([&] { db_->ForEachRow(byFloor, {}, [](const dao::QueryRow&) {}); }), dao::ErrInvalidArgument);
  EXPECT_EQ(rooms(2), QStringList({"201"}));

  SqliteClient other(Path("ZNT_TEST.MDB"));
  ASSERT_TRUE(other.open()) << other.reply().toStdString();
  ASSERT_EQ(other.Send("CREATE TABLE Extra (N INTEGER)"), "ok");
  ASSERT_EQ(other.Send("INSERT INTO Extra VALUES (7)"), "ok");
  const QString extra = "SELECT * FROM [Extra]";
  const auto rows = [&] { return db_->OpenQuery(extra).rows; };
  EXPECT_EQ(rows(), std::vector<Variants>({{Variant(7LL)}}));
  EXPECT_EQ(rows(), std::vector<Variants>({{Variant(7LL)}}));
  // A query that has run holds no read of the file: another program writes
  // at once.
  ASSERT_EQ(other.Send("PRAGMA busy_timeout=0"), "ok");
  // With the timeout at zero SQLite reports a lock at once rather than waiting for it, so "ok"
  // means no read lock was in the way.
  EXPECT_EQ(other.Send("INSERT INTO Extra VALUES (8)"), "ok");
  ASSERT_EQ(other.Send("DROP TABLE Extra"), "ok");
  // The text has already run twice with success, but it must now fail on the dropped table instead
  // of giving remembered rows.
  EXPECT_EQ(ErrorOf([&] { rows(); }), dao::ErrQueryTableNotFound);
  // The new table has the old name and a text column in front, so SELECT * must be worked out
  // afresh: two columns, not the earlier one.
  ASSERT_EQ(other.Send("CREATE TABLE Extra (M TEXT, N INTEGER)"), "ok");
  ASSERT_EQ(other.Send("INSERT INTO Extra VALUES ('x', 9)"), "ok");
  EXPECT_EQ(rows(), std::vector<Variants>({{Variant(QStringLiteral("x")), Variant(9LL)}}));
}

}  // namespace
}  // namespace dao_test
