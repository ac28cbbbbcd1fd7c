// Read-only queries in the engine's dialect, with the sizes of their fields.
#include "dao_fixture.h"

namespace dao_test {
namespace {

// On top of the four rooms the fixture adds two tables linked by Audit_ID. An audit points to its
// room through Room Number, which lets one query join all three. The names with spaces and a
// hyphen can be used in SQL only within brackets.
class QueryTest : public DaoTest {
 protected:
  void SetUp() override {
    DaoTest::SetUp();
    db_ = MakeRooms();
    auto rs = db_->OpenTable("Rooms");
    AddRoom(*rs, "101", "Office", 1, 12.5);
    AddRoom(*rs, "102", "office", 1, 10.0);
    AddRoom(*rs, "201", "Lab", 2, 30.0);
    AddRoom(*rs, "301", Variant(), 3);

    TableDef audits;
    audits.name = "Audit Main";
    audits.fields = {Field("Audit_ID", FieldType::Long), Field("Room Number", FieldType::Text, 10),
                     Field("Date", FieldType::Text, 10)};
    db_->CreateTable(audits);
    TableDef scores;
    scores.name = "Audits- Score";
    scores.fields = {Field("Audit_ID", FieldType::Long), Field("Prompt", FieldType::Text, 5),
                     Field("Score", FieldType::Integer), Field("Done", FieldType::Boolean), Field("Memo", FieldType::Memo)};
    db_->CreateTable(scores);
    auto a = db_->OpenTable("Audit Main");
    auto s = db_->OpenTable("Audits- Score");
    int id = 0;
    // Audit 1 belongs to room 101 and audit 2 to room 201. Rooms 102 and 301 have none, so an
    // inner join drops them.
    for (const char* room : {"101", "201"}) {
      a->AddNew();
      a->Set("Audit_ID", ++id);
      a->Set("Room Number", room);
      a->Set("Date", "2024-01-0" + QString::number(id));
      a->Update();
      for (int p = 1; p <= 2; ++p) {
        s->AddNew();
        s->Set("Audit_ID", id);
        // A one-digit p gives five characters, such as 00001, which just fills the Text 5 field.
        s->Set("Prompt", QStringLiteral("0000%1").arg(p));
        // The scores are 11, 12, 21 and 22: the tens name the audit and the units the prompt, so a
        // value shows which row it came from.
        s->Set("Score", id * 10 + p);
        s->Update();
      }
    }
  }
  std::shared_ptr<dao::Database> db_;
};

TEST_F(QueryTest, TheLookupsGroupedQueryReportsItsFieldsSizesAndRows) {
  const dao::QueryResult r =
      db_->OpenQuery("SELECT DISTINCTROW [Room],[Name] FROM [Rooms] GROUP BY [Room],[Name]");
  EXPECT_EQ(r.fieldNames, QStringList({"Room", "Name"}));
  // The sizes are those the fields were defined with, not the lengths of the values found.
  EXPECT_EQ(r.fieldSizes, std::vector<int>({10, 24}));
  ASSERT_EQ(r.count(), 4);
  EXPECT_EQ(r.rows[0][0], Variant("101"));
  EXPECT_EQ(r.rows[3][1], Variant());

  // Names group without regard to case.
  const dao::QueryResult names = db_->OpenQuery("SELECT DISTINCTROW [Name] FROM [Rooms] GROUP BY [Name]");
  EXPECT_EQ(names.count(), 3);  // Null, Lab, Office
  const dao::QueryResult distinct = db_->OpenQuery("select distinctrow Name from Rooms where Name is not null");
  // Three rooms have a name, but Office and office count as one, which leaves two. There is no
  // GROUP BY here, so DISTINCTROW itself has to drop the repeat. Lower-case keywords and names
  // without brackets are accepted too.
  EXPECT_EQ(distinct.count(), 2);
}

TEST_F(QueryTest, FieldSizesComeFromTheFieldsTheColumnsComeFrom) {
  // Every plain column is also grouped on, so each of the four score rows stays a group of its
  // own.
  const dao::QueryResult r = db_->OpenQuery(
      "SELECT [Audits- Score].[Audit_ID], [Prompt], [Score], [Done], [Memo], [Area], [Room Number] AS Place, "
      "count(*) AS N, [Score] * 2 AS Twice "
      "FROM ([Audits- Score] INNER JOIN [Audit Main] ON [Audits- Score].[Audit_ID] = [Audit Main].[Audit_ID]) "
      "INNER JOIN [Rooms] ON [Rooms].[Room] = [Audit Main].[Room Number] "
      "GROUP BY [Audits- Score].[Audit_ID], [Prompt], [Score], [Done], [Memo], [Area], [Room Number]");
  // A column qualified by its table reports the bare field name, and one with an alias reports the
  // alias.
  EXPECT_EQ(r.fieldNames, QStringList({"Audit_ID", "Prompt", "Score", "Done", "Memo", "Area", "Place", "N", "Twice"}));
  // Fixed types report their width: Long 4, Integer 2, Boolean 1, Area 8. Text reports its defined
  // length, and Place keeps the 10 of Room Number despite the alias. Memo gives 0, as do N and
  // Twice, which come from no single field.
  EXPECT_EQ(r.fieldSizes, std::vector<int>({4, 5, 2, 1, 0, 8, 10, 0, 0}));
  ASSERT_EQ(r.count(), 4);
  // The first row is audit 1, prompt 1: 1 * 10 + 1 = 11, with the area of room 101.
  EXPECT_EQ(r.rows[0][2], Variant(11));
  EXPECT_EQ(r.rows[0][5], Variant(12.5));
  EXPECT_EQ(r.rows[3][6], Variant("201"));
}

TEST_F(QueryTest, ValuesTravelAsParameters) {
  // The text with quotes is compared as one whole name and matches nothing; pasted into the SQL it
  // would have matched every room. Null finds no row either, although room 301 has a Null name,
  // because = is never true for Null.
  struct Case {
    Variant value;
    int rows;
  } cases[] = {
      {"OFFICE", 2},  // compared without regard to case
      {"x' OR '1'='1", 0},
      {"Lab", 1},
      {Variant(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.toString().toStdString());
    EXPECT_EQ(db_->OpenQuery("SELECT [Room] FROM [Rooms] WHERE [Name] = ?", {c.value}).count(), c.rows);
  }
  EXPECT_EQ(ErrorOf([&] { db_->OpenQuery("SELECT [Room] FROM [Rooms] WHERE [Name] = ?"); }), dao::ErrInvalidArgument);
}

TEST_F(QueryTest, OnlyReadingQueriesAreRun) {
  // Whatever is not a single reading query gives ErrInvalidOperation, even a SELECT with a second
  // statement behind it. Reading queries that can't be resolved tell a missing table apart from
  // the rest: an unknown field counts as a syntax error.
  struct Case {
    const char* sql;
    int error;
  } cases[] = {
      {"DELETE FROM [Rooms]", dao::ErrInvalidOperation},
      {"UPDATE [Rooms] SET [Name] = 'x'", dao::ErrInvalidOperation},
      {"SELECT 1; DELETE FROM [Rooms]", dao::ErrInvalidOperation},
      {"PRAGMA data_version", dao::ErrInvalidOperation},
      {"SELECT [Room] FROM [No Such Table]", dao::ErrQueryTableNotFound},
      {"SELECT [No Such Field] FROM [Rooms]", dao::ErrQuerySyntax},
      {"SELECT FROM WHERE", dao::ErrQuerySyntax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(ErrorOf([&] { db_->OpenQuery(c.sql); }), c.error);
  }
  // Both DELETE cases have been tried by now, and the count shows that neither reached the table.
  EXPECT_EQ(db_->OpenTable("Rooms")->RecordCount(), 4);
  // The word inside a quoted text or a bracketed name stays as it is.
  const dao::QueryResult r = db_->OpenQuery("SELECT 'DISTINCTROW' AS [DISTINCTROW x]");
  EXPECT_EQ(r.fieldNames, QStringList({"DISTINCTROW x"}));
  EXPECT_EQ(r.rows[0][0], Variant("DISTINCTROW"));
}

}  // namespace
}  // namespace dao_test
