// Definitions: tables, fields and indexes changed on tables that hold rows,
// kept across reopening, and files that any SQLite tool can read.
#include <sqlite3.h>

#include <QFileInfo>

#include "dao_fixture.h"
#include "support/damaged_file.h"

namespace dao_test {
namespace {

// Changes tables, fields and indexes in a database that already holds three rows, then checks what
// the dao layer reports, either at once or after closing and reopening the file. SetUp builds
// "Rooms" and fills it, and the tests work through db_, which they close and replace as needed.
// Several tests close the layer's handle, alter or read the same file with the SQLite C API, and
// open it again to see how the layer copes with a table or definition it did not expect. Expected
// failures are compared as dao error numbers, and lists of names are compared in order.
class DefinitionsTest : public DaoTest {
 protected:
  void SetUp() override {
    DaoTest::SetUp();
    db_ = MakeRooms();
    auto rs = db_->OpenTable("Rooms");
    AddRoom(*rs, "A1", "Lobby", 1, 10.5);
    AddRoom(*rs, "B1", "Lab", 2, 20.0);
    // C1 has a Null name and, as the last argument is left out, a Null area. Later tests rely on
    // both: Null sorts first in an index on "Area", and it bars a primary key on "Name".
    AddRoom(*rs, "C1", Variant(), 3);
  }

  // Reopens the file, so what follows reads the definitions back from it.
  void Reopen() {
    // Closing first and taking a new Database object means the definitions must come from the
    // file, not from what the old object remembered.
    db_->Close();
    db_ = dao::OpenDatabase(Path("ZNT_TEST.MDB"));
  }

  // Keeps the table's own field order, so comparing the list also checks positions.
  static QStringList Names(const TableDef& t) {
    QStringList n;
    for (const FieldDef& f : t.fields) n << f.name;
    return n;
  }

  // Packs an index into one string, such as "PrimaryKey:Room:P:U" for a unique primary key or
  // "FloorRoom:Floor;-Room" for a plain one. A minus before a field stays in the list, so a lost
  // direction shows up as a difference.
  static QStringList IndexNames(const TableDef& t) {
    QStringList n;
    for (const IndexDef& i : t.indexes) n << i.name + ":" + i.fieldList() + (i.primary ? ":P" : "") + (i.unique ? ":U" : "");
    return n;
  }

  // As a member of the derived class it is destroyed before the base's temporary folder, so the
  // fixture lets go of the database before the folder is removed.
  std::shared_ptr<dao::Database> db_;
};

TEST_F(DefinitionsTest, DefinitionsSurviveReopening) {
  FieldDef memo = Field("Notes", FieldType::Memo);
  db_->AppendField("Rooms", memo);
  // The last argument forbids zero-length text, which is not the helper's default; this makes the
  // flag's survival visible.
  FieldDef strict = Field("Code", FieldType::Text, 5, false);
  strict.defaultValue = "X";
  db_->AppendField("Rooms", strict);
  Reopen();
  // The lookup ignores case, yet the name comes back as it was spelled at creation.
  const TableDef t = db_->GetTableDef("rooms");
  EXPECT_EQ(t.name, "Rooms");
  EXPECT_EQ(Names(t), QStringList({"Room", "Name", "Floor", "Area", "Notes", "Code"}));
  // Listed in field order. A size of 0 is what the helper gives a field made without a size, and
  // it must come back as 0.
  struct Expect {
    FieldType type;
    int size;
    bool zeroLength;
  } expect[] = {{FieldType::Text, 10, true},  {FieldType::Text, 24, true}, {FieldType::Integer, 0, true},
                {FieldType::Double, 0, true}, {FieldType::Memo, 0, true},  {FieldType::Text, 5, false}};
  for (size_t i = 0; i < t.fields.size(); ++i) {
    SCOPED_TRACE(t.fields[i].name.toStdString());
    EXPECT_EQ(t.fields[i].type, expect[i].type);
    EXPECT_EQ(t.fields[i].size, expect[i].size);
    EXPECT_EQ(t.fields[i].allowZeroLength, expect[i].zeroLength);
  }
  EXPECT_EQ(t.fields[5].defaultValue, Variant("X"));
  EXPECT_EQ(IndexNames(t), QStringList({"PrimaryKey:Room:P:U", "Name:Name", "FloorRoom:Floor;-Room"}));
  EXPECT_EQ(db_->TableNames(), QStringList({"Rooms"}));  // the layer's own tables stay hidden
}

TEST_F(DefinitionsTest, AppendingAFieldKeepsTheRowsAndTheFieldsRules) {
  db_->AppendField("Rooms", Field("Code", FieldType::Text, 5, false));
  auto rs = db_->OpenTable("Rooms");
  EXPECT_EQ(rs->RecordCount(), 3);
  rs->SetIndex("PrimaryKey");
  // Seek works through the index chosen just before it and leaves the cursor on B1, which the
  // reads and the edit below depend on.
  rs->Seek("=", {"B1"});
  EXPECT_EQ(rs->Get("Name").toString(), "Lab");
  EXPECT_TRUE(rs->Get("Code").isNull());  // old rows hold Null in the new field
  rs->Edit();
  // The two text rules act at different moments: Set takes the empty string and Update refuses it,
  // while a text that is too long ("toolong", 7 characters for a size of 5) is refused by Set
  // itself.
  rs->Set("Code", "");
  EXPECT_EQ(ErrorOf([&] { rs->Update(); }), dao::ErrZeroLength);
  EXPECT_EQ(ErrorOf([&] { rs->Set("Code", "toolong"); }), dao::ErrTextTooLong);
  // No second Edit is needed, because neither refusal ended the edit. The new value replaces the
  // rejected one and Update stores it.
  rs->Set("Code", "K");
  rs->Update();
  EXPECT_EQ(rs->Get("Code").toString(), "K");

  // "code" clashes with the "Code" added above, since field names ignore case; the different type
  // makes no difference.
  EXPECT_EQ(ErrorOf([&] { db_->AppendField("Rooms", Field("code", FieldType::Long)); }), dao::ErrFieldExists);
  EXPECT_EQ(ErrorOf([&] { db_->AppendField("Nowhere", Field("X", FieldType::Long)); }), dao::ErrTableNotFound);
}

TEST_F(DefinitionsTest, AppendingIndexesToATableWithRows) {
  // The cases run in order on one table: "area" collides only because the first case has already
  // added "Area". The last case also names a field holding a Null, but the existing primary key is
  // what gets reported.
  struct Case {
    const char* what;
    IndexDef index;
    int error;
  } cases[] = {
      {"plain index", IndexDef::Make("Area", "Area"), 0},
      {"same name, other case", IndexDef::Make("area", "Floor"), dao::ErrIndexExists},
      {"unique over distinct rows", IndexDef::Make("FloorUnique", "Floor", false, true), 0},
      {"missing field", IndexDef::Make("Bad", "Nope"), dao::ErrItemNotFound},
      {"second primary key", IndexDef::Make("Other", "Name", true), dao::ErrPrimaryKeyExists},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ErrorOf([&] { db_->AppendIndex("Rooms", c.index); }), c.error);
  }
  auto rs = db_->OpenTable("Rooms");
  rs->SetIndex("Area");
  // C1 has a Null area and comes first, followed by 10.5 (A1) and 20.0 (B1).
  EXPECT_EQ(Walk(*rs, "Room"), QStringList({"C1", "A1", "B1"}));
  // The new unique index holds from now on.
  EXPECT_EQ(ErrorOf([&] { AddRoom(*rs, "D1", "Dup", 2); }), dao::ErrDuplicateKey);
  // The refused Update left the new row pending, with floor 2 clashing with B1. Changing only the
  // floor to 4 and updating again stores that same row, which brings the count from 3 to 4.
  rs->Set("Floor", 4);
  rs->Update();
  EXPECT_EQ(rs->RecordCount(), 4);
}

TEST_F(DefinitionsTest, UniqueAndPrimaryIndexesAreRefusedOverRowsThatBreakThem) {
  auto rs = db_->OpenTable("Rooms");
  AddRoom(*rs, "D1", "lab", 4);  // "Lab" and "lab" repeat each other
  EXPECT_EQ(ErrorOf([&] { db_->AppendIndex("Rooms", IndexDef::Make("NameUnique", "Name", false, true)); }),
            dao::ErrDuplicateKey);
  // The old key has to go first, or the next append would be refused for a second primary key
  // before its rows mattered.
  db_->DeleteIndex("Rooms", "PrimaryKey");
  // "Name" now holds both a repeat ("Lab", "lab") and a Null; the Null is the error reported.
  EXPECT_EQ(ErrorOf([&] { db_->AppendIndex("Rooms", IndexDef::Make("PrimaryKey", "Name", true)); }),
            dao::ErrNullInPrimaryKey);  // C1 has no name
  // Neither refused index left a definition behind, and the deleted key is gone.
  const TableDef t = db_->GetTableDef("Rooms");
  EXPECT_EQ(IndexNames(t), QStringList({"Name:Name", "FloorRoom:Floor;-Room"}));
}

TEST_F(DefinitionsTest, DeletingThePrimaryKeyAllowsRepeatedKeys) {
  auto rs = db_->OpenTable("Rooms");
  AddRoom(*rs, "E1", "x", 5);
  // Keys compare without regard to case, so "e1" repeats "E1".
  EXPECT_EQ(ErrorOf([&] { AddRoom(*rs, "e1", "y", 5); }), dao::ErrDuplicateKey);
  db_->DeleteIndex("Rooms", "primarykey");
  // A fresh cursor starts without the refused row, which the old one still held pending.
  rs = db_->OpenTable("Rooms");
  AddRoom(*rs, "e1", "y", 5);
  AddRoom(*rs, Variant(), "z", 5);  // no primary key: Null is allowed
  // Three rows from SetUp, then "E1", "e1" and the row with a Null key.
  EXPECT_EQ(rs->RecordCount(), 6);
  EXPECT_EQ(ErrorOf([&] { rs->SetIndex("PrimaryKey"); }), dao::ErrItemNotFound);
  EXPECT_EQ(ErrorOf([&] { db_->DeleteIndex("Rooms", "PrimaryKey"); }), dao::ErrItemNotFound);
  Reopen();
  // indexIndex gives -1 for a name it does not find, so this shows the deletion reached the file.
  EXPECT_EQ(db_->GetTableDef("Rooms").indexIndex("PrimaryKey"), -1);
}

TEST_F(DefinitionsTest, RenamingAFieldKeepsItsTypeSizePositionFlagsValuesAndIndexes) {
  FieldDef weight = Field("Weight", FieldType::Integer);
  // The flag has no use for an Integer; it is set away from the default so that losing it in the
  // rename would show.
  weight.allowZeroLength = false;
  db_->AppendField("Rooms", weight);
  // A field behind the renamed one shows that the rename keeps position 4 instead of moving the
  // field to the end.
  db_->AppendField("Rooms", Field("After", FieldType::Long));
  db_->AppendIndex("Rooms", IndexDef::Make("ByWeight", "-Weight;Room"));
  {
    // The inner block ends this cursor before the field it wrote to is renamed.
    auto rs = db_->OpenTable("Rooms");
    rs->SetIndex("PrimaryKey");
    rs->Seek("=", {"A1"});
    rs->Edit();
    rs->Set("Weight", 87);
    rs->Update();
  }
  db_->RenameField("Rooms", "weight", "Score_YES");
  Reopen();
  const TableDef t = db_->GetTableDef("Rooms");
  EXPECT_EQ(Names(t), QStringList({"Room", "Name", "Floor", "Area", "Score_YES", "After"}));
  EXPECT_EQ(t.fields[4].type, FieldType::Integer);
  EXPECT_FALSE(t.fields[4].allowZeroLength);
  // The field was made with size 0; an Integer reports its own two bytes here.
  EXPECT_EQ(t.fields[4].definedSize(), 2);
  // The index follows the rename, and its minus sign and second field stay in place.
  EXPECT_EQ(t.indexes[t.indexIndex("ByWeight")].fieldList(), "-Score_YES;Room");
  auto rs = db_->OpenTable("Rooms");
  rs->SetIndex("ByWeight");
  // One value is enough for this two-field index: the search matches on the leading field, and A1
  // is the row given 87.
  rs->Seek("=", {87});
  ASSERT_FALSE(rs->NoMatch());
  EXPECT_EQ(rs->Get("Room").toString(), "A1");
  EXPECT_EQ(rs->Get(4), Variant(87));
  // Outside an edit the missing Edit is reported, even though 40000 would not fit either. Once
  // Edit has been called, the same value fails for its range, as an Integer ends at 32767.
  EXPECT_EQ(ErrorOf([&] { rs->Set("Score_YES", 40000); }), dao::ErrUpdateWithoutEdit);
  rs->Edit();
  EXPECT_EQ(ErrorOf([&] { rs->Set("Score_YES", 40000); }), dao::ErrNumericOverflow);  // still an Integer
  rs->CancelUpdate();

  EXPECT_EQ(ErrorOf([&] { db_->RenameField("Rooms", "Weight", "W2"); }), dao::ErrItemNotFound);
  // "name" clashes with the existing "Name", so a rename ignores case just as an append does.
  EXPECT_EQ(ErrorOf([&] { db_->RenameField("Rooms", "After", "name"); }), dao::ErrFieldExists);
}

TEST_F(DefinitionsTest, CreatingAndDeletingTables) {
  TableDef t;
  // The space and the hyphen make this a name that must be quoted in SQL.
  t.name = "Audits- Score";
  t.fields = {Field("Audit_ID", FieldType::Long), Field("Prompt", FieldType::Text, 5), Field("Score", FieldType::Double)};
  t.indexes = {IndexDef::Make("PrimaryKey", "Audit_ID;Prompt", true), IndexDef::Make("AuditID", "Audit_ID")};
  db_->CreateTable(t);
  EXPECT_EQ(ErrorOf([&] { db_->CreateTable(t); }), dao::ErrTableExists);
  TableDef other = t;
  other.name = "ROOMS";
  EXPECT_EQ(ErrorOf([&] { db_->CreateTable(other); }), dao::ErrTableExists);
  // A name not yet in use keeps the duplicate check from answering first, so the empty field list
  // is what gets refused.
  other.name = "NoFields";
  other.fields.clear();
  other.indexes.clear();
  EXPECT_EQ(ErrorOf([&] { db_->CreateTable(other); }), dao::ErrNoFields);
  EXPECT_EQ(db_->TableNames(), QStringList({"Rooms", "Audits- Score"}));
  EXPECT_TRUE(db_->HasTable("audits- score"));

  db_->DeleteTable("Rooms");
  EXPECT_FALSE(db_->HasTable("Rooms"));
  EXPECT_EQ(ErrorOf([&] { db_->OpenTable("Rooms"); }), dao::ErrTableNotFound);
  EXPECT_EQ(ErrorOf([&] { db_->DeleteTable("Rooms"); }), dao::ErrTableNotFound);
  EXPECT_EQ(ErrorOf([&] { db_->GetTableDef("Rooms"); }), dao::ErrTableNotFound);
  // The same name can be made again, with nothing left of the old table.
  other.name = "Rooms";
  other.fields = {Field("Only", FieldType::Long)};
  db_->CreateTable(other);
  Reopen();
  // "Rooms" was first before it was deleted; made again, it is listed after the older table.
  EXPECT_EQ(db_->TableNames(), QStringList({"Audits- Score", "Rooms"}));
  EXPECT_EQ(Names(db_->GetTableDef("Rooms")), QStringList({"Only"}));
  EXPECT_TRUE(db_->GetTableDef("Rooms").indexes.empty());
}

TEST_F(DefinitionsTest, FilesStayReadableWithPlainSqlite) {
  TableDef t;
  t.name = "Audits- Score";
  t.fields = {Field("Audit_ID", FieldType::Long), Field("Prompt", FieldType::Text, 5)};
  t.indexes = {IndexDef::Make("PrimaryKey", "Audit_ID;Prompt", true)};
  db_->CreateTable(t);
  auto rs = db_->OpenTable("Audits- Score");
  rs->AddNew();
  rs->Set("Audit_ID", 7);
  rs->Set("Prompt", "a1");
  rs->Update();
  // The layer lets go of the file before a second connection opens it.
  db_->Close();

  sqlite3* raw = nullptr;
  // Without the create flag a wrong path fails here, where SQLite would otherwise make a new empty
  // database.
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(Path("ZNT_TEST.MDB")).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT \"Audit_ID\", \"Prompt\" FROM \"Audits- Score\"", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 7);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), "a1");
  sqlite3_finalize(st);
  // Texts compare without regard to case in the file itself.
  EXPECT_EQ(sqlite3_exec(raw, "INSERT INTO \"Audits- Score\" VALUES (7, 'A1')", nullptr, nullptr, nullptr) & 0xff,
            SQLITE_CONSTRAINT);
  // "delete" is SQLite's rollback journal, removed when a transaction ends, so the database does
  // not depend on a write-ahead log beside it.
  ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "delete");
  // Statements must be finalized before sqlite3_close, which otherwise refuses with SQLITE_BUSY
  // and keeps the connection open.
  sqlite3_finalize(st);
  sqlite3_close(raw);
}

TEST_F(DefinitionsTest, TablesMadeByAnotherToolAreReadAndTakenOver) {
  db_->Close();
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(Path("ZNT_TEST.MDB")).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
  // The layer has no definitions of its own for this table and must derive them from the SQL:
  // VARCHAR(8) becomes Text of size 8, INTEGER becomes Long, and TEXT without a length becomes
  // Memo.
  ASSERT_EQ(sqlite3_exec(raw,
                         "CREATE TABLE \"Plain\" (code VARCHAR(8) COLLATE NOCASE NOT NULL, qty INTEGER, note TEXT);"
                         "CREATE UNIQUE INDEX plain_code ON \"Plain\" (code);"
                         "INSERT INTO \"Plain\" VALUES ('b', 2, NULL), ('A', 1, 'x'), ('c', 3, NULL);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  db_ = dao::OpenDatabase(Path("ZNT_TEST.MDB"));
  EXPECT_EQ(db_->TableNames(), QStringList({"Rooms", "Plain"}));
  TableDef t = db_->GetTableDef("Plain");
  ASSERT_EQ(t.fields.size(), 3u);
  EXPECT_EQ(t.fields[0].type, FieldType::Text);
  EXPECT_EQ(t.fields[0].size, 8);
  EXPECT_EQ(t.fields[1].type, FieldType::Long);
  EXPECT_EQ(t.fields[2].type, FieldType::Memo);
  auto rs = db_->OpenTable("Plain");
  rs->SetIndex("plain_code");
  // The rows went in as b, A, c. The index sorts by the column's NOCASE collation, so the walk
  // gives A, b, c.
  EXPECT_EQ(Walk(*rs, "code"), QStringList({"A", "b", "c"}));
  // These are the first changes the layer makes to the foreign table. After reopening, its own
  // column and index must still be described correctly beside the new field and the new name.
  db_->AppendField("Plain", Field("extra", FieldType::Text, 3, false));
  db_->RenameField("Plain", "qty", "Quantity");
  Reopen();
  t = db_->GetTableDef("Plain");
  EXPECT_EQ(Names(t), QStringList({"code", "Quantity", "note", "extra"}));
  EXPECT_FALSE(t.fields[3].allowZeroLength);
  EXPECT_EQ(IndexNames(t), QStringList({"plain_code:code:U"}));
}

// Rows of the layer's own definition tables that describe `table`, as any
// SQLite tool reads them.
int DefinitionRows(const QString& path, const char* table) {
  sqlite3* raw = nullptr;
  // Stays -1 when the file cannot be opened or the query fails, so a failure is not mistaken for
  // zero rows.
  int n = -1;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(raw,
                           "SELECT (SELECT count(*) FROM \"_dao_tables\" WHERE name = ?1)"
                           " + (SELECT count(*) FROM \"_dao_fields\" WHERE tbl = ?1)"
                           " + (SELECT count(*) FROM \"_dao_indexes\" WHERE tbl = ?1)",
                           -1, &st, nullptr) == SQLITE_OK) {
      // SQLITE_STATIC makes no copy, so the text must outlive the statement. The one binding
      // serves all three uses of ?1.
      sqlite3_bind_text(st, 1, table, -1, SQLITE_STATIC);
      if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int(st, 0);
    }
    // Finalizing a null statement does nothing, so this also covers a failed prepare.
    sqlite3_finalize(st);
  }
  // Reached after a failed open too, since SQLite usually hands back a handle that still has to be
  // closed.
  sqlite3_close(raw);
  return n;
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Another SQLite tool drops a table that the layer made (and so knows only
// SQLite's side of it): the layer's definitions of it must not outlive it.
TEST_F(DefinitionsTest, ATableDroppedByAnotherToolCanBeMadeAgain) {
  db_->Close();
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(Path("ZNT_TEST.MDB")).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, "DROP TABLE \"Rooms\"", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(raw);
  // Sets the scene: the plain DROP TABLE left the layer's definition rows behind. Without them the
  // checks below would prove nothing.
  ASSERT_GT(DefinitionRows(Path("ZNT_TEST.MDB"), "Rooms"), 0);

  // A read-only open changes nothing: the table is simply not there.
  db_ = dao::OpenDatabase(Path("ZNT_TEST.MDB"), false, true);
  EXPECT_FALSE(db_->HasTable("Rooms"));
  db_->Close();
  // Asked in lower case on purpose: the definition rows match without regard to case, so the
  // leftovers of "Rooms" are found as "rooms".
  EXPECT_GT(DefinitionRows(Path("ZNT_TEST.MDB"), "rooms"), 0);

  // An open for changes writes nothing either (a program may refuse the file
  // for the missing table, and a refused file stays as it was) ...
  const QByteArray bytes = FileBytes(Path("ZNT_TEST.MDB"));
  db_ = dao::OpenDatabase(Path("ZNT_TEST.MDB"));
  EXPECT_FALSE(db_->HasTable("Rooms"));
  db_->Close();
  // Comparing inside EXPECT_TRUE keeps a failure to the short message, without printing the
  // contents of both files.
  EXPECT_TRUE(FileBytes(Path("ZNT_TEST.MDB")) == bytes) << "the open changed the file";

  // ... and the table can be made anew, with its new definitions alone.
  db_ = dao::OpenDatabase(Path("ZNT_TEST.MDB"));
  TableDef t;
  // The new spelling differs from the old only in case, so leftover definitions would match it.
  // The checks below would then show the old fields, sizes or indexes.
  t.name = "ROOMS";
  t.fields = {Field("Code", FieldType::Text, 4), Field("Count", FieldType::Integer)};
  t.indexes = {IndexDef::Make("PrimaryKey", "Code", true)};
  db_->CreateTable(t);
  auto rs = db_->OpenTable("Rooms");
  rs->AddNew();
  rs->Set("Code", "X1");
  rs->Update();
  Reopen();
  t = db_->GetTableDef("Rooms");
  EXPECT_EQ(t.name, "ROOMS");
  EXPECT_EQ(Names(t), QStringList({"Code", "Count"}));
  EXPECT_EQ(t.fields[0].size, 4);
  EXPECT_EQ(IndexNames(t), QStringList({"PrimaryKey:Code:P:U"}));
}

// Another SQLite tool rebuilds a table that the layer made, without one of
// its fields or with one more: a cursor on it would read Null (or a field's
// own name) from a field that is not there, so the table is refused, naming
// the file, the table and the field. The file's other tables open as before.
// A damaged page of the layer's own definition tables, or of the index they
// are read by, makes every look at the definitions fail as a damaged file
// does: the tables are never described in part (a table without its fields,
// an index under the engine's own name instead of its own).
TEST_F(DefinitionsTest, ADamagedDefinitionTableFailsAsADamagedFile) {
  const struct Case {
    const char* type;
    const char* name;
  } cases[] = {{"table", "_dao_tables"},
               {"table", "_dao_fields"},
               {"table", "_dao_indexes"},
               {"index", "sqlite_autoindex__dao_indexes_1"}};
  db_->Close();
  // Taken after the close, so the copy is a complete file with no open connection behind it.
  const QByteArray sound = FileBytes(Path("ZNT_TEST.MDB"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // Restores the sound copy, so damage does not add up from case to case. The braces close the
      // file, and so flush it, before the next step opens it by path.
      QFile file(Path("ZNT_TEST.MDB"));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      ASSERT_EQ(file.write(sound), sound.size());
    }
    testsupport::ZeroRootPage(Path("ZNT_TEST.MDB"), c.type, QString::fromLatin1(c.name));
    // The open itself must succeed, since an exception here would fail the test; the damage is
    // reported at the first look at the definitions.
    auto db = dao::OpenDatabase(Path("ZNT_TEST.MDB"), false, true);
    EXPECT_EQ(ErrorOf([&] { db->HasTable("Rooms"); }), dao::ErrNotADatabase);
    // Either call may throw: the damage can surface on opening the table or when the index is
    // looked up by name.
    EXPECT_EQ(ErrorOf([&] { db->OpenTable("Rooms")->SetIndex("PrimaryKey"); }), dao::ErrNotADatabase);
    EXPECT_EQ(ErrorOf([&] { db->TableNames(); }), dao::ErrNotADatabase);
    db->Close();
  }
}

// One way of rebuilding "Rooms" behind the layer's back, with the error that opening it must then
// give.
struct RebuiltTableCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores, and must
  // differ between cases.
  const char* name;
  const char* change;  // run by plain SQLite on "Rooms"
  int number;
  // The column that the message must show in quotes. It is kept apart from fieldNamed because the
  // error can mention a column in its text and still give an empty field().
  const char* field;
  const char* fieldNamed;  // what Error::field() gives
};

// Takes the filled database from DefinitionsTest and adds GetParam, so a case starts from the same
// three rows.
class RebuiltTableTest : public DefinitionsTest, public ::testing::WithParamInterface<RebuiltTableCase> {};

TEST_P(RebuiltTableTest, ATableWhoseColumnsDifferFromItsDefinitionIsNotOpened) {
  const RebuiltTableCase& c = GetParam();
  // A second table that the change leaves alone, to show that the refusal covers only the rebuilt
  // one.
  TableDef other;
  other.name = "Floors";
  other.fields = {Field("Floor", FieldType::Integer)};
  db_->CreateTable(other);
  db_->Close();
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(Path("ZNT_TEST.MDB")).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(raw, c.change, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
  sqlite3_close(raw);

  // The read-write pass comes first, so the read-only pass also shows that the earlier open did
  // not quietly adapt the definitions to the changed table.
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "read-write");
    db_ = dao::OpenDatabase(Path("ZNT_TEST.MDB"), false, readOnly);
    try {
      // Opened in lower case, while the message is expected to use the stored spelling 'Rooms'. A
      // plain try block is used because ErrorOf would keep only the number, not the text and the
      // field.
      db_->OpenTable("rooms");
      ADD_FAILURE() << "the table was opened";
    } catch (const dao::Error& e) {
      EXPECT_EQ(e.number(), c.number);
      EXPECT_EQ(e.field(), QString::fromUtf8(c.fieldNamed));
      EXPECT_TRUE(e.text().contains(QFileInfo(Path("ZNT_TEST.MDB")).fileName())) << e.text().toStdString();
      EXPECT_TRUE(e.text().contains("'Rooms'")) << e.text().toStdString();
      EXPECT_TRUE(e.text().contains(QStringLiteral("'%1'").arg(c.field))) << e.text().toStdString();
    }
    EXPECT_EQ(ErrorOf([&] { db_->OpenTable("Floors"); }), 0);
    db_->Close();
  }
}

// DROP COLUMN works on "Area" because no index uses it. CREATE TABLE AS SELECT copies columns and
// rows but no indexes, so the second case loses those as well, yet the missing field is still what
// gets reported. An added column has no definition in the layer, so the third case expects an
// engine failure with an empty field() and "Colour" only in the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, RebuiltTableTest,
    ::testing::Values(RebuiltTableCase{"FieldDropped", "ALTER TABLE \"Rooms\" DROP COLUMN \"Area\"", dao::ErrItemNotFound,
                                       "Area", "Area"},
                      RebuiltTableCase{"TableMadeAgainWithoutAField",
                                       "CREATE TABLE copy AS SELECT \"Room\", \"Name\", \"Floor\" FROM \"Rooms\";"
                                       "DROP TABLE \"Rooms\"; ALTER TABLE copy RENAME TO \"Rooms\"",
                                       dao::ErrItemNotFound, "Area", "Area"},
                      RebuiltTableCase{"FieldAdded", "ALTER TABLE \"Rooms\" ADD COLUMN \"Colour\" TEXT",
                                       dao::ErrEngineFailure, "Colour", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dao_test
