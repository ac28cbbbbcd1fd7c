// What a field accepts when it is set, and what a row needs to be saved.
#include "dao_fixture.h"

namespace dao_test {
namespace {

// Exercises the value rules of the DAO layer from the single Variant up to the saved row. The
// fixture creates a database whose "Kinds" table has fields of several types, a primary key and a
// unique index, and the row tests drive it through a table cursor: AddNew or Edit opens a pending
// row, Set converts or refuses a value, and Update checks the whole row before storing it. Some
// tests then seek the row or query it in SQL, to compare what was stored with what was set. The
// plain tests at the middle and end need no database, as they check Variant conversions and field
// and index definitions alone.
class ValuesTest : public DaoTest {
 protected:
  void SetUp() override {
    DaoTest::SetUp();
    db_ = dao::CreateDatabase(Path("values.mdb"));
    TableDef t;
    t.name = "Kinds";
    // The number is the text size, so "abcde" fits in Free and "abcdef" does not. The last
    // argument decides whether zero-length text may be saved: refused in Code, accepted in Free.
    t.fields = {Field("Code", FieldType::Text, 5, false), Field("Small", FieldType::Integer), Field("Big", FieldType::Long),
                Field("Real", FieldType::Double), Field("Flag", FieldType::Boolean), Field("Notes", FieldType::Memo),
                Field("Free", FieldType::Text, 5, true)};
    // The third argument makes an index primary, the fourth makes it unique. Big therefore cannot
    // repeat a number, though several rows may hold Null in it.
    t.indexes = {IndexDef::Make("PrimaryKey", "Code", true), IndexDef::Make("Unique", "Big", false, true)};
    db_->CreateTable(t);
  }
  std::shared_ptr<dao::Database> db_;
};

// Each case gets a new row with known contents before its own value is set, so a refusal can be
// told from a conversion.
TEST_F(ValuesTest, SettingConvertsOrRefusesAndARefusedFieldKeepsItsValue) {
  struct Case {
    const char* field;
    Variant value;
    int error;       // 0: accepted; otherwise the field keeps what it held
    Variant stored;  // what an accepted value is stored as
  } cases[] = {
      {"Free", "abcde", 0, "abcde"},
      {"Free", "abcdef", dao::ErrTextTooLong, Variant()},
      {"Free", 12345, 0, "12345"},
      {"Free", 123456, dao::ErrTextTooLong, Variant()},
      {"Free", 1.5, 0, "1.5"},
      {"Free", Variant(), 0, Variant()},
      {"Small", 32767, 0, 32767},
      {"Small", -32768, 0, -32768},
      {"Small", 32768, dao::ErrNumericOverflow, Variant()},
      {"Small", -32769, dao::ErrNumericOverflow, Variant()},
      {"Small", 32767.5, dao::ErrNumericOverflow, Variant()},  // rounds to 32768
      {"Small", 2.5, 0, 2},                            // a half goes to the even neighbour
      {"Small", 3.5, 0, 4},
      {"Small", -2.5, 0, -2},
      {"Small", 0.49, 0, 0},
      {"Small", " 12 ", 0, 12},
      {"Small", "1e3", 0, 1000},
      {"Small", "12abc", dao::ErrTypeConversion, Variant()},
      {"Small", "", dao::ErrTypeConversion, Variant()},
      {"Small", true, 0, -1},
      {"Big", 2147483647LL, 0, 2147483647LL},
      {"Big", 2147483648LL, dao::ErrNumericOverflow, Variant()},
      {"Big", -2147483649LL, dao::ErrNumericOverflow, Variant()},
      {"Big", 1.5, 0, 2},
      {"Big", 0.5, 0, 0},
      {"Big", "x", dao::ErrTypeConversion, Variant()},
      {"Real", "1.25", 0, 1.25},
      {"Real", 3, 0, 3.0},
      {"Real", "one", dao::ErrTypeConversion, Variant()},
      {"Flag", 5, 0, -1},
      {"Flag", 0, 0, 0},
      {"Flag", "Yes", 0, -1},
      {"Flag", "false", 0, 0},
      {"Flag", "maybe", dao::ErrTypeConversion, Variant()},
      {"Notes", QString(300, 'x'), 0, QString(300, 'x')},
  };
  auto rs = db_->OpenTable("Kinds");
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 <- %2").arg(c.field, c.value.toString()).toStdString());
    rs->AddNew();
    rs->Set("Code", QString::number(++row));
    // Both indexed fields need a fresh value in each row, or Update would fail on a duplicate.
    // Counting from 1001 also keeps clear of the values 2147483647, 2 and 0 that the Big cases
    // store.
    rs->Set("Big", row + 1000);
    rs->Set("Free", "prev");
    rs->Set("Small", 7);
    rs->Set("Real", 7.0);
    rs->Set("Flag", true);
    const Variant before = rs->Get(c.field);
    EXPECT_EQ(ErrorOf([&] { rs->Set(c.field, c.value); }), c.error);
    // Setting Free to "abcdef" is refused, so "prev" is expected to remain; setting Small to 2.5
    // is accepted and 2 is expected.
    const Variant expected = c.error ? before : c.stored;
    EXPECT_EQ(rs->Get(c.field), expected);
    // A refused value does not stop the row from being saved with what it holds.
    rs->Update();
    rs->SetIndex("PrimaryKey");
    // Finding the row again by its key makes the second comparison read the saved value instead of
    // the pending one.
    rs->Seek("=", {QString::number(row)});
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Get(c.field), expected);
    // Equality alone is too weak here, since Variant(3) equals Variant(3.0); comparing kinds shows
    // that Real turned the integer 3 into a double.
    EXPECT_EQ(rs->Get(c.field).kind(), expected.kind());
  }
}

// The row A1 with Big 1 is saved first so that later cases can collide with it, "a1" through the
// primary key and 1 through the unique index.
TEST_F(ValuesTest, SavingRefusesWhatTheRowCannotHoldAndLeavesItPending) {
  auto rs = db_->OpenTable("Kinds");
  rs->AddNew();
  rs->Set("Code", "A1");
  rs->Set("Big", 1);
  rs->Update();

  struct Case {
    const char* what;
    const char* code;
    Variant big;
    const char* free;
    int error;
  } cases[] = {
      {"zero-length text where not allowed", "", 2, "x", dao::ErrZeroLength},
      {"zero-length text where allowed", "Z1", 3, "", 0},
      {"Null in the primary key", nullptr, 4, "x", dao::ErrNullInPrimaryKey},
      {"repeated primary key, other case", "a1", 5, "x", dao::ErrDuplicateKey},
      {"repeated unique key", "B1", 1, "x", dao::ErrDuplicateKey},
      {"Null twice in a unique index", "N1", Variant(), "x", 0},
      {"Null twice in a unique index", "N2", Variant(), "x", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const long long before = rs->RecordCount();
    rs->AddNew();
    // A null pointer stands for Null and "" for zero-length text; the two are refused with
    // different errors.
    rs->Set("Code", c.code ? Variant(c.code) : Variant());
    rs->Set("Big", c.big);
    rs->Set("Free", c.free);
    EXPECT_EQ(ErrorOf([&] { rs->Update(); }), c.error);
    if (c.error) {
      EXPECT_EQ(rs->RecordCount(), before);
      EXPECT_TRUE(rs->EditMode());  // still pending: it can be mended and saved
      // The keys are built from the row count, which grows by one per case, so mended rows do not
      // collide: the first case sees one row and is saved as M1 with Big 101.
      rs->Set("Code", QStringLiteral("M%1").arg(before));
      rs->Set("Big", 100 + before);
      rs->Update();
    }
    EXPECT_EQ(rs->RecordCount(), before + 1);
  }

  // An edit that would repeat a key leaves the row as it was.
  rs->SetIndex("PrimaryKey");
  // Z1 was saved by the second case above, and A1 is taken by the first row, so this edit must
  // fail.
  rs->Seek("=", {"Z1"});
  rs->Edit();
  rs->Set("Code", "A1");
  EXPECT_EQ(ErrorOf([&] { rs->Update(); }), dao::ErrDuplicateKey);
  rs->CancelUpdate();
  rs->Seek("=", {"Z1"});
  EXPECT_FALSE(rs->NoMatch());
}

// Defaults are already readable in the pending row after AddNew. Needed has no default, so the
// first Update is refused, and the same pending row can be saved once Needed is set.
TEST_F(ValuesTest, RequiredFieldsAndDefaults) {
  TableDef t;
  t.name = "Defaults";
  FieldDef needed = Field("Needed", FieldType::Text, 10);
  needed.required = true;
  FieldDef count = Field("Count", FieldType::Integer);
  count.defaultValue = 10;
  FieldDef label = Field("Label", FieldType::Text, 10);
  label.defaultValue = "none";
  t.fields = {needed, count, label};
  db_->CreateTable(t);
  auto rs = db_->OpenTable("Defaults");
  rs->AddNew();
  EXPECT_EQ(rs->Get("Count"), Variant(10));
  EXPECT_EQ(rs->Get("Label"), Variant("none"));
  EXPECT_EQ(ErrorOf([&] { rs->Update(); }), dao::ErrFieldRequired);
  rs->Set("Needed", "yes");
  rs->Update();
  rs->MoveFirst();
  EXPECT_EQ(rs->Get("Count"), Variant(10));
  EXPECT_EQ(rs->Get("Label"), Variant("none"));
}

// The table is still empty, so Edit and Delete find no current record, while Set and Update fail
// earlier for want of a pending row.
TEST_F(ValuesTest, ChangesNeedAddNewOrEdit) {
  auto rs = db_->OpenTable("Kinds");
  EXPECT_EQ(ErrorOf([&] { rs->Set("Code", "x"); }), dao::ErrUpdateWithoutEdit);
  EXPECT_EQ(ErrorOf([&] { rs->Update(); }), dao::ErrUpdateWithoutEdit);
  EXPECT_EQ(ErrorOf([&] { rs->Edit(); }), dao::ErrNoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { rs->Delete(); }), dao::ErrNoCurrentRecord);
}

// Conversions for reading do not fail: text that is no number reads as 0. Halves go to the even
// neighbour, also from text, so "87.5" gives 88 and "86.5" gives 86. "True" is true as a flag but
// 0 as a number.
TEST(VariantTest, ReadsValuesAsTheProgramNeedsThem) {
  struct Case {
    Variant v;
    QString text;
    long long whole;
    double real;
    bool flag;
  } cases[] = {
      {Variant(), "", 0, 0, false},
      {Variant(-1), "-1", -1, -1, true},
      {Variant(true), "-1", -1, -1, true},
      {Variant(false), "0", 0, 0, false},
      {Variant(2.5), "2.5", 2, 2.5, true},
      {Variant(3.5), "3.5", 4, 3.5, true},
      {Variant("87.5"), "87.5", 88, 87.5, true},
      {Variant("86.5"), "86.5", 86, 86.5, true},
      {Variant("abc"), "abc", 0, 0, false},
      {Variant("True"), "True", 0, 0, true},
      {Variant(""), "", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(c.v.toString(), c.text);
    EXPECT_EQ(c.v.toLong(), c.whole);
    EXPECT_DOUBLE_EQ(c.v.toDouble(), c.real);
    EXPECT_EQ(c.v.toBool(), c.flag);
  }
  // Numbers compare by value across kinds, but a number never equals its text, nor Null an empty
  // text. Text comparison is case-sensitive here, unlike the primary key, where "a1" repeats "A1".
  EXPECT_EQ(Variant(3), Variant(3.0));
  EXPECT_FALSE(Variant(3) == Variant("3"));
  EXPECT_FALSE(Variant() == Variant(""));
  EXPECT_FALSE(Variant("a") == Variant("A"));
  EXPECT_EQ(Variant(), Variant());
}

// A text is stored as UTF-8 text whatever it holds and however long it is:
// read back whole, found again by a seek, and as many bytes in the file as
// its UTF-8 form has.
TEST_F(ValuesTest, TextsOfEveryKindAreStoredAsTheirUtf8) {
  // Character and byte counts differ on purpose: 255 letters plus one two-byte character make 256
  // characters but 257 bytes. The literal is split before "e" because a hex escape would otherwise
  // take that letter as another digit.
  const QString texts[] = {
      "",
      "plain",
      QString::fromUtf8("Gr\xc3\xb6\xc3\x9f" "e"),
      QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac"),
      QString(255, 'a'),
      QString(256, 'b'),
      QString(257, 'c'),
      QString(255, 'd') + QString::fromUtf8("\xc3\xa9"),
      QString(300, 'e') + QString::fromUtf8("\xc3\xa9"),
  };
  auto rs = db_->OpenTable("Kinds");
  rs->SetIndex("PrimaryKey");
  int n = 0;
  for (const QString& text : texts) {
    rs->AddNew();
    rs->Set("Code", QStringLiteral("k%1").arg(n++));
    rs->Set("Big", n);
    rs->Set("Notes", text);
    rs->Update();
  }
  // Restarting the counter rebuilds the codes k0, k1 and so on in the order in which the texts
  // were saved.
  n = 0;
  for (const QString& text : texts) {
    SCOPED_TRACE(n);
    const QString code = QStringLiteral("k%1").arg(n++);
    rs->Seek("=", {code});
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Get("Notes").toString(), text);
    // SQLite's length() counts characters for text, so the cast to BLOB is what yields bytes.
    // Matching on Notes as well proves that the stored text equals the bound one.
    const dao::QueryResult stored = db_->OpenQuery(
        "SELECT typeof([Notes]), length(CAST([Notes] AS BLOB)) FROM [Kinds] WHERE [Code] = ? AND [Notes] = ?",
        {code, text});
    ASSERT_EQ(stored.count(), 1);
    EXPECT_EQ(stored.rows[0][0].toString(), "text");
    EXPECT_EQ(stored.rows[0][1].toLong(), text.toUtf8().size());
  }
}

// A row whose only texts are empty, the first a new cursor saves, stores
// empty texts, never Null.
TEST_F(ValuesTest, EmptyTextsAreStoredAsTextsWhenTheyAreARowsOnlyTexts) {
  TableDef t;
  t.name = "Blanks";
  t.fields = {Field("N", FieldType::Long), Field("Free", FieldType::Text, 5, true), Field("More", FieldType::Memo)};
  db_->CreateTable(t);
  auto rs = db_->OpenTable("Blanks");
  // The second pass repeats the save on the same cursor, so both a first and a later save are
  // covered.
  for (int n = 1; n <= 2; ++n) {
    rs->AddNew();
    rs->Set("N", n);
    // One text is a null QString and the other an empty one; both must be stored as text, where
    // typeof would report "null" for a Null.
    rs->Set("Free", QString());
    rs->Set("More", QStringLiteral(""));
    rs->Update();
  }
  const dao::QueryResult stored = db_->OpenQuery("SELECT typeof([Free]), typeof([More]) FROM [Blanks] ORDER BY [N]");
  ASSERT_EQ(stored.count(), 2);
  for (const dao::Variants& row : stored.rows) {
    EXPECT_EQ(row[0].toString(), "text");
    EXPECT_EQ(row[1].toString(), "text");
  }
}

// Only Text takes its defined size from the given one; the other types listed have a fixed size,
// which is 0 for Memo.
TEST(DefinitionValuesTest, DefinedSizesAndIndexFieldLists) {
  struct Case {
    FieldType type;
    int size;
    int defined;
  } cases[] = {
      {FieldType::Text, 10, 10}, {FieldType::Integer, 0, 2}, {FieldType::Long, 0, 4}, {FieldType::Double, 0, 8},
      {FieldType::Boolean, 0, 1}, {FieldType::Date, 0, 8},   {FieldType::Memo, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Field("F", c.type, c.size).definedSize(), c.defined);

  // Blanks around a name are dropped, "-" marks a descending field and "+" an ascending one. Since
  // ascending is the default, fieldList() writes the list back without the plus, as "a;-b;c".
  const IndexDef ix = IndexDef::Make("K", " a ;-b;+c", true);
  ASSERT_EQ(ix.fields.size(), 3u);
  EXPECT_EQ(ix.fields[0].name, "a");
  EXPECT_FALSE(ix.fields[0].descending);
  EXPECT_TRUE(ix.fields[1].descending);
  EXPECT_FALSE(ix.fields[2].descending);
  EXPECT_TRUE(ix.unique);  // a primary index is unique
  EXPECT_EQ(ix.fieldList(), "a;-b;c");
}

}  // namespace
}  // namespace dao_test
