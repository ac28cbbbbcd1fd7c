// Queries whose rows are handed over one at a time.
#include "dao_fixture.h"

namespace dao_test {
namespace {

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
  const QString sql = "SELECT [Room], [Name], [Floor], [Area], [Floor] * 2 AS [Twice] FROM [Rooms] WHERE [Floor] < ? ORDER BY [Room]";
  const dao::QueryResult whole = db_->OpenQuery(sql, {Variant(3)});
  std::vector<Variants> rows;
  QStringList texts;
  db_->ForEachRow(sql, {Variant(3)}, [&](const dao::QueryRow& row) {
    Variants values;
    for (int c = 0; c < row.count(); ++c) {
      values.push_back(row.Value(c));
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
  EXPECT_EQ(ErrorOf([&] { db_->ForEachRow("SELECT * FROM [Rooms] WHERE [Floor] = ?", {}, none); }), dao::ErrInvalidArgument);
  EXPECT_EQ(ErrorOf([&] { db_->ForEachRow("SELECT * FROM [Nothing]", {}, none); }), dao::ErrQueryTableNotFound);
  EXPECT_EQ(ErrorOf([&] { db_->ForEachRow("SELECT [Nope] FROM [Rooms]", {}, none); }), dao::ErrQuerySyntax);
  EXPECT_EQ(db_->OpenQuery("SELECT count(*) FROM [Rooms]").rows[0][0].toLong(), 4);
}

}  // namespace
}  // namespace dao_test
