// The generated template: its tables, fields and indexes as the schema lists
// them, the rows it carries, the refusals its definitions cause, and the older
// layout that upgrade tests start from.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

#include "database/records.h"
#include "database/schema.h"
#include "lib/template_builder.h"

// Texts in failure messages as texts.
[[maybe_unused]] static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using database::schema::Layout;

// Flattens an index to one text such as "-Counter", with "-" marking a descending field and ";"
// between fields, so a single comparison covers field count, order and direction and prints both
// sides on a mismatch.
QString FieldList(const dao::IndexDef& ix) {
  QStringList parts;
  for (const auto& f : ix.fields) parts << (f.descending ? QStringLiteral("-") : QString()) + f.name;
  return parts.join(QLatin1Char(';'));
}

// The file's definition of each table matches the schema's, field by field and
// index by index.
void ExpectDefinitionsAsListed(dao::Database& db, Layout layout) {
  const std::vector<dao::TableDef> expected = database::schema::LayoutDefs(layout);
  QStringList expectedNames;
  for (const auto& def : expected) expectedNames << def.name;
  QStringList names = db.TableNames();
  // The lists are compared in order, so a table in the wrong place fails as well as a missing one.
  // A mismatch is not fatal: the loop below still runs.
  EXPECT_EQ(names, expectedNames);

  for (const dao::TableDef& want : expected) {
    SCOPED_TRACE(want.name.toStdString());
    const dao::TableDef got = db.GetTableDef(want.name);
    // Fatal, because the loop below indexes got.fields by the positions of want.fields and would
    // read past the end of a shorter list. ASSERT returns from this function only, so later tables
    // go unchecked but the calling test continues.
    ASSERT_EQ(got.fields.size(), want.fields.size());
    for (std::size_t i = 0; i < want.fields.size(); ++i) {
      SCOPED_TRACE(want.fields[i].name.toStdString());
      EXPECT_EQ(got.fields[i].name, want.fields[i].name);
      EXPECT_EQ(got.fields[i].type, want.fields[i].type);
      EXPECT_EQ(got.fields[i].definedSize(), want.fields[i].definedSize());
      EXPECT_EQ(got.fields[i].allowZeroLength, want.fields[i].allowZeroLength);
      // Only the presence of a default is compared, not its value.
      EXPECT_EQ(got.fields[i].defaultValue.isNull(), want.fields[i].defaultValue.isNull());
    }
    ASSERT_EQ(got.indexes.size(), want.indexes.size());
    for (std::size_t i = 0; i < want.indexes.size(); ++i) {
      SCOPED_TRACE(want.indexes[i].name.toStdString());
      EXPECT_EQ(got.indexes[i].name, want.indexes[i].name);
      EXPECT_EQ(FieldList(got.indexes[i]), FieldList(want.indexes[i]));
      EXPECT_EQ(got.indexes[i].primary, want.indexes[i].primary);
      EXPECT_EQ(got.indexes[i].unique, want.indexes[i].unique);
    }
  }
}

// Turns a whole table into records through R::Read, in the order the table gives its rows when no
// index is set. An empty table returns before MoveFirst, which would have no row to go to.
template <class R>
std::vector<R> ReadAll(dao::Database& db, const QString& table,
                       database::RecordFields which = database::RecordFields::All) {
  std::vector<R> rows;
  auto rs = db.OpenTable(table);
  if (rs->RecordCount() == 0) return rows;
  for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) rows.push_back(R::Read(*rs, which));
  return rows;
}

// googletest builds a new fixture for each test, so each has its own folder and file names may
// repeat between tests. The folder goes with the fixture, after the databases a test body holds in
// local variables have been released.
class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
  QTemporaryDir dir_;
};

TEST_F(TemplateTest, HasEveryTableFieldAndIndexAsListed) {
  const QString path = Path(tools::TemplateFileName);
  tools::WriteTemplate(path);
  auto db = dao::OpenDatabase(path, false, true);
  // The count is written out because the next check takes its expectation from the schema itself:
  // a table lost from the schema would vanish from both sides there, but not here.
  EXPECT_EQ(db->TableNames().size(), 32);
  ExpectDefinitionsAsListed(*db, Layout::Current);
}

TEST_F(TemplateTest, CarriesItsRows) {
  const QString path = Path(tools::TemplateFileName);
  tools::WriteTemplate(path);
  auto db = dao::OpenDatabase(path, false, true);

  const auto adb = ReadAll<database::AdbInfoRecord>(*db, "adbInfo");
  ASSERT_EQ(adb.size(), 1u);
  EXPECT_EQ(adb[0].version, QString("1.6.2"));

  const auto building = ReadAll<database::BuildingInfoRecord>(*db, "Building Info");
  ASSERT_EQ(building.size(), 1u);
  EXPECT_EQ(building[0], tools::TemplateBuildingInfo());

  QStringList types;
  // The order is part of the check: types collects the rows as read and is compared as a list, so
  // S, Q, R, P in another order fails.
  for (const auto& t : ReadAll<database::PromptTypesRecord>(*db, "Prompt Types")) {
    types << t.promptType;
    EXPECT_TRUE(t.description.has_value() && !t.description->isEmpty());
  }
  EXPECT_EQ(types, (QStringList{"S", "Q", "R", "P"}));

  const auto categories = ReadAll<database::CommentsCategoryDescribeRecord>(*db, "Comments- Category- Describe");
  ASSERT_EQ(categories.size(), 1u);
  EXPECT_EQ(categories[0].category, "PRMPT");
  EXPECT_EQ(categories[0].description, QString("PROMPT COMMENTS"));

  // Every table outside the skip list must be empty, so a template table that gains rows has to be
  // added here, along with its own check above.
  for (const QString& table : db->TableNames()) {
    if (table == "adbInfo" || table == "Building Info" || table == "Prompt Types" ||
        table == "Comments- Category- Describe")
      continue;
    EXPECT_EQ(db->OpenTable(table)->RecordCount(), 0) << table.toStdString();
  }
}

// What the definitions make the engine refuse, at the moment it refuses it.
TEST_F(TemplateTest, DefinitionsRefuseWhatDoesNotFit) {
  const QString path = Path(tools::TemplateFileName);
  tools::WriteTemplate(path);
  auto db = dao::OpenDatabase(path);

  struct Key {
    const char* field;
    dao::Variant value;
  };
  // One value tried on one field, with the two stages checked apart: 25 letters in "Room Name"
  // fail at Set with ErrTextTooLong, yet Update expects 0 because the row saves without the name;
  // an empty "Notes" passes Set and fails only at Update.
  struct Case {
    const char* table;
    std::vector<Key> row;  // a valid row apart from the field under test
    const char* field;
    dao::Variant value;
    int refusedAtSet;     // error number, 0 when Set accepts
    int refusedAtUpdate;  // error number, 0 when the row saves
  };
  // Each base row saves by itself, so a refusal at Update can be put down to the field under test.
  const std::vector<Key> room = {{"Room Number", "R1"}};
  const std::vector<Key> audit = {{"Audit_ID", 1}, {"Room Number", "R1"}, {"Date", "2024-01-02"}, {"Time", "09:00 am"}};
  const std::vector<Key> scheme = {{"Scheme Number", "S1"}};
  // The eleven characters for "Room Number" show both stages at once: Set refuses them, the key
  // stays null, and Update fails for that reason. The numbers tell column ranges apart: 40000
  // overflows "Score0" but fits "QC Ceiling", and "Audit_ID" takes 70000.
  const Case cases[] = {
      {"Room Info", room, "Room Name", QString(24, 'N'), 0, 0},
      {"Room Info", room, "Room Name", QString(25, 'N'), dao::ErrTextTooLong, 0},
      {"Room Info", {}, "Room Number", "12345678901", dao::ErrTextTooLong, dao::ErrNullInPrimaryKey},
      {"Room Info", room, "Sort Field 1", "1234567", dao::ErrTextTooLong, 0},
      // The template's own fields take the empty text; the upgrade's do not.
      {"Room Info", room, "Room Name", "", 0, 0},
      {"Room Info", room, "Notes", "", 0, dao::ErrZeroLength},
      {"Audit Main", audit, "Comment", "", 0, 0},
      {"Audit Main", audit, "Comment", QString(256, 'C'), dao::ErrTextTooLong, 0},
      {"Audit Main", audit, "Time_End", "", 0, dao::ErrZeroLength},
      {"Audit Main", audit, "Time_End", "10:00 am", 0, 0},
      {"Audit Main", audit, "PalmUserID", QString(31, 'U'), dao::ErrTextTooLong, 0},
      {"Audit Main", audit, "Score", 87.25, 0, 0},
      {"Audit Main", {{"Room Number", "R1"}, {"Date", "2024-01-02"}, {"Time", "09:00 am"}}, "Audit_ID", 70000, 0, 0},
      {"Scheme Names", scheme, "Description", "", 0, dao::ErrZeroLength},
      {"Scheme Names", scheme, "Score0", 40000, dao::ErrNumericOverflow, 0},
      {"Scheme Names", scheme, "Score Text 0", QString(29, 'T'), dao::ErrTextTooLong, 0},
      {"Prompts", {{"Prompt", "00001"}}, "Help", "", 0, dao::ErrZeroLength},
      {"Comments- Category", {{"Comment Code", "C1"}}, "Category", "PRMPTX", dao::ErrTextTooLong, 0},
      {"Building Info", {}, "QC Ceiling", 40000, 0, 0},
      {"Building Info", {}, "Usage_CompanyName", "", 0, dao::ErrZeroLength},
  };
  for (const Case& c : cases) {
    // The value is cut to 12 characters so that a 256-letter text does not flood the failure
    // message.
    SCOPED_TRACE(std::string(c.table) + "." + c.field + " = " + c.value.toString().left(12).toStdString());
    // Each case runs in a transaction that is rolled back, since several cases save the same key,
    // such as room "R1"; without the rollback the second would meet the row of the first.
    dao::BeginTrans();
    auto rs = db->OpenTable(c.table);
    rs->AddNew();
    for (const Key& k : c.row) rs->Set(k.field, k.value);
    int atSet = 0;
    try {
      rs->Set(c.field, c.value);
    } catch (const dao::Error& e) {
      atSet = e.number();
    }
    EXPECT_EQ(atSet, c.refusedAtSet);
    int atUpdate = 0;
    try {
      // Update runs even after a refused Set, which shows that the refusal left the pending row
      // usable.
      rs->Update();
    } catch (const dao::Error& e) {
      atUpdate = e.number();
      rs->CancelUpdate();
    }
    EXPECT_EQ(atUpdate, c.refusedAtUpdate);
    rs->Close();
    dao::Rollback();
  }
}

TEST_F(TemplateTest, ActivityCounterIndexListsTheHighestFirst) {
  const QString path = Path(tools::TemplateFileName);
  tools::WriteTemplate(path);
  auto db = dao::OpenDatabase(path);
  auto rs = db->OpenTable("Activity_Palm");
  // Added out of order, so insertion order cannot pass for index order. The zero padding matters
  // because the counters are texts: "0000010" sorts above "0000009", while "10" would sort below
  // "9".
  for (const char* counter : {"0000002", "0000010", "0000001", "0000009"}) {
    rs->AddNew();
    rs->Set("Counter", counter);
    rs->Update();
  }
  rs->SetIndex("Counter");
  QStringList order;
  for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) order << rs->Get("Counter").toString();
  EXPECT_EQ(order, (QStringList{"0000010", "0000009", "0000002", "0000001"}));
}

// The lookup box sizes its columns from the defined sizes of the fields it lists.
TEST_F(TemplateTest, LookupColumnsGetTheirFieldSizes) {
  const QString path = Path(tools::TemplateFileName);
  tools::WriteTemplate(path);
  auto db = dao::OpenDatabase(path, false, true);
  // The template holds no rooms, so the sizes can come only from the field definitions, not from
  // data.
  const dao::QueryResult rooms = db->OpenQuery(
      "SELECT DISTINCTROW [Room Number],[Room Name] FROM [Room Info] GROUP BY [Room Number],[Room Name]");
  EXPECT_EQ(rooms.fieldSizes, (std::vector<int>{10, 24}));
  const dao::TableDef sortField = db->GetTableDef("Sort Field 1");
  EXPECT_EQ(sortField.fields[0].definedSize(), 6);
  EXPECT_EQ(sortField.fields[1].definedSize(), 25);
}

TEST_F(TemplateTest, AnExistingFileIsKept) {
  const QString path = Path(tools::TemplateFileName);
  tools::WriteTemplate(path);
  {
    // The inner scope releases the recordset and the database before WriteTemplate is tried again,
    // so the refusal concerns an existing file and not an open one.
    auto db = dao::OpenDatabase(path);
    auto rs = db->OpenTable("Room Types");
    rs->AddNew();
    rs->Set("Room Type", "KEEP");
    rs->Update();
  }
  try {
    tools::WriteTemplate(path);
    ADD_FAILURE() << "an existing file must be refused";
  } catch (const dao::Error& e) {
    EXPECT_EQ(e.number(), dao::ErrDatabaseExists);
  }
  auto db = dao::OpenDatabase(path, false, true);
  // One row proves that the old file survived: the "Room Types" of a new template is empty.
  EXPECT_EQ(db->OpenTable("Room Types")->RecordCount(), 1);
}

TEST_F(TemplateTest, AFailureHalfWayLeavesNoFile) {
  const QString path = Path("ZNT_BROKEN.MDB");
  int refused = 0;
  try {
    // The first row is accepted, so the failure comes when the file, its tables and one row
    // already exist; the second has an 11-character code that its field refuses.
    tools::detail::BuildDatabase(path, Layout::Current, "1.6.2", [](dao::Database& db) {
      tools::AddRow(db, database::RoomTypesRecord{"OFFICE", QString("OFFICE")});
      tools::AddRow(db, database::RoomTypesRecord{"TOOLONGCODE", QString("TOO LONG FOR ITS FIELD")});
    });
  } catch (const dao::Error& e) {
    refused = e.number();
  }
  EXPECT_EQ(refused, dao::ErrTextTooLong);
  EXPECT_FALSE(QFile::exists(path));
  // The name is free again for a new attempt.
  tools::WriteTemplate(path);
  EXPECT_TRUE(QFile::exists(path));
}

TEST_F(TemplateTest, OlderLayoutHasExactlyItsShape) {
  const QString path = Path("ZNT_OLD.MDB");
  tools::WriteOlderTemplate(path, "1.6.1");
  auto db = dao::OpenDatabase(path, false, true);
  EXPECT_EQ(db->TableNames().size(), 26);
  ExpectDefinitionsAsListed(*db, Layout::Older);

  const auto adb = ReadAll<database::AdbInfoRecord>(*db, "adbInfo");
  ASSERT_EQ(adb.size(), 1u);
  EXPECT_EQ(adb[0].version, QString("1.6.1"));
  // Like the table count, these facts are spelled out apart from the schema's own list. fieldIndex
  // gives a negative number for a field that is absent.
  EXPECT_EQ(db->GetTableDef("Scheme Names").fields.size(), 22u);
  const dao::TableDef questions = db->GetTableDef("Prompt Questions");
  EXPECT_GE(questions.fieldIndex("Weight"), 0);
  EXPECT_LT(questions.fieldIndex("Score_YES"), 0);
  EXPECT_LT(questions.fieldIndex("Score_NO"), 0);
  EXPECT_EQ(db->OpenTable("Building Info")->RecordCount(), 1);
  EXPECT_EQ(db->OpenTable("Prompt Types")->RecordCount(), 4);
}

// The older primary key allows one comment per audit and prompt; the current
// structure allows several.
TEST_F(TemplateTest, OnlyTheCurrentStructureTakesSeveralCommentsOnOnePrompt) {
  struct Case {
    const char* file;
    bool older;
    int secondRefusedWith;
  };
  const Case cases[] = {{"current.mdb", false, 0}, {"older.mdb", true, dao::ErrDuplicateKey}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const QString path = Path(c.file);
    if (c.older)
      tools::WriteOlderTemplate(path, "1.5");
    else
      tools::WriteTemplate(path);
    auto db = dao::OpenDatabase(path);
    auto rs = db->OpenTable("Audits- Prompt Comment");
    int refused = 0;
    // The two rows agree in audit and prompt and differ only in the comment code. With the older
    // structure the first saves and the second hits the primary key; refused stays 0 when both
    // save.
    for (const char* code : {"C200", "C210"}) {
      rs->AddNew();
      rs->Set("Audit_ID", 1);
      rs->Set("Prompt", "00002");
      rs->Set("Prompt Comment", code);
      try {
        rs->Update();
      } catch (const dao::Error& e) {
        refused = e.number();
        rs->CancelUpdate();
      }
    }
    EXPECT_EQ(refused, c.secondRefusedWith);
  }
}

TEST_F(TemplateTest, OlderLayoutNeedsAnOlderVersion) {
  struct Case {
    const char* version;
    bool accepted;
  };
  // Versions compare as texts: "1.6.10" is lower than "1.6.2".
  const Case cases[] = {{"1.6.1", true}, {"1.6.10", true}, {"1.5", true},  {"", true},
                        {"1.6.2", false}, {"1.6.3", false}, {"1.7", false}, {"2", false}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // A fresh name for each version, "ZNT_V1.MDB", "ZNT_V2.MDB" and so on, keeps the existence
    // check below about this case alone.
    const QString path = dir_.filePath(QStringLiteral("ZNT_V%1.MDB").arg(++n));
    bool threw = false;
    try {
      tools::WriteOlderTemplate(path, c.version);
    } catch (const std::invalid_argument&) {
      threw = true;
    }
    EXPECT_EQ(threw, !c.accepted);
    // A refused version must leave no file, and an accepted one, the empty text included, must
    // read back from "adbInfo" unchanged.
    EXPECT_EQ(QFile::exists(path), c.accepted);
    if (c.accepted) {
      auto db = dao::OpenDatabase(path, false, true);
      EXPECT_EQ(ReadAll<database::AdbInfoRecord>(*db, "adbInfo").at(0).version, QString(c.version));
    }
  }
}

}  // namespace
