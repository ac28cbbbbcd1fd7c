// The building schema as data: the tables the program opens, the types, sizes,
// positions and indexes that code relies on, the properties of the fields that
// the upgrade creates, the older layout, and the record structs that mirror the
// tables.
#include "database/schema.h"

#include <gtest/gtest.h>

#include <QSet>

#include "database/records.h"

// Texts in failure messages as texts.
[[maybe_unused]] static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using dao::FieldType;
using database::schema::Basis;
using database::schema::FindTable;
using database::schema::Layout;
using database::schema::SchemaTable;

// Gives a type its readable name, so that a failed comparison shows "Text" against "Memo" instead
// of two enumerator numbers. A type that is put into the expected tables below needs its own case
// here: types without one all become "?" and would compare as equal to each other.
const char* TypeName(FieldType t) {
  switch (t) {
    case FieldType::Boolean:
      return "Yes/No";
    case FieldType::Integer:
      return "Integer";
    case FieldType::Long:
      return "Long";
    case FieldType::Double:
      return "Double";
    case FieldType::Date:
      return "Date";
    case FieldType::Text:
      return "Text";
    case FieldType::Memo:
      return "Memo";
  }
  return "?";
}

// Keeps the stored order of the fields, so comparing the result with an expected list checks the
// names, their number and their positions in one step.
QStringList FieldNames(const dao::TableDef& def) {
  QStringList names;
  for (const auto& f : def.fields) names << f.name;
  return names;
}

// Works like FieldNames for the indexes. Only the names are taken; the key fields of an index come
// from FieldList.
QStringList IndexNames(const dao::TableDef& def) {
  QStringList names;
  for (const auto& ix : def.indexes) names << ix.name;
  return names;
}

// Writes the key of an index as one string, in key order, with "-" before a descending field. An
// index on Audit_ID and then Prompt gives "Audit_ID;Prompt", and the descending index on Counter
// gives "-Counter".
QString FieldList(const dao::IndexDef& ix) {
  QStringList parts;
  for (const auto& f : ix.fields) parts << (f.descending ? QStringLiteral("-") : QString()) + f.name;
  return parts.join(QLatin1Char(';'));
}

// The whole list is compared, so a table that is added, dropped, renamed or moved in the schema
// fails here until the expected list is changed with it.
TEST(BuildingSchema, ThirtyTwoTablesInTheOrderTheProgramOpensThem) {
  // The names must match exactly, including the hyphen followed by a space in names such as
  // "Audits- Answer".
  const QStringList expected = {"adbInfo",
                                "Room Info",
                                "Audit Main",
                                "Audits- Answer",
                                "Audits- Paragraph",
                                "Audits- Prompt Comment",
                                "Audits- Reading",
                                "Audits- Score",
                                "Audits- Item Comments",
                                "Prompts",
                                "Prompt Paragraphs",
                                "Scheme Prompts",
                                "Scheme Names",
                                "Sort Field 1",
                                "Sort Field 2",
                                "Sort Field 3",
                                "Sort Field 4",
                                "Prompt Types",
                                "Room Types",
                                "Comments",
                                "Comments- Prompts",
                                "Question Groups- Describe",
                                "Question Groups",
                                "Prompt Questions",
                                "Prompt Readings",
                                "Building Info",
                                "Auditors",
                                "Activity_Palm",
                                "Saved Formulas- Describe",
                                "Saved Formulas",
                                "Comments- Category- Describe",
                                "Comments- Category"};
  QStringList actual;
  for (const SchemaTable& t : database::schema::Tables()) actual << t.name;
  EXPECT_EQ(actual, expected);
}

// Types and sizes that the program's code relies on.
TEST(BuildingSchema, GivenTypesAndSizes) {
  struct Case {
    const char* table;
    const char* field;
    FieldType type;
    // This is compared with definedSize(), not with the size member. For text it is the length
    // limit; the other types have one fixed value each: 1 for Yes/No, 2 for Integer, 4 for Long, 8
    // for Double and 0 for Memo.
    int size;  // the defined size
  };
  // Numbered runs are checked at their ends only, such as Score0 and Score9 or Sort Field 1 and
  // Sort Field 4. The names between the ends of the score run are covered by WholeFieldLists, but
  // not their types.
  const Case cases[] = {
      {"adbInfo", "Version", FieldType::Text, 25},
      {"Room Info", "Room Number", FieldType::Text, 10},
      {"Room Info", "Room Name", FieldType::Text, 24},
      {"Room Info", "Room Type", FieldType::Text, 6},
      {"Room Info", "Sort Field 1", FieldType::Text, 6},
      {"Room Info", "Sort Field 4", FieldType::Text, 6},
      {"Room Info", "Notes", FieldType::Memo, 0},
      {"Audit Main", "Audit_ID", FieldType::Long, 4},
      {"Audit Main", "Room Number", FieldType::Text, 10},
      {"Audit Main", "Score", FieldType::Double, 8},
      {"Audit Main", "Comment", FieldType::Text, 255},
      {"Audit Main", "Time_End", FieldType::Text, 8},
      {"Audit Main", "PalmUserID", FieldType::Text, 30},
      {"Audit Main", "PalmRoomNum", FieldType::Text, 10},
      {"Audits- Answer", "Audit_ID", FieldType::Long, 4},
      {"Audits- Answer", "Answer", FieldType::Boolean, 1},
      {"Audits- Score", "Audit_ID", FieldType::Long, 4},
      {"Audits- Score", "Prompt", FieldType::Text, 5},
      {"Audits- Score", "Score", FieldType::Integer, 2},
      {"Audits- Prompt Comment", "Category", FieldType::Text, 5},
      {"Audits- Item Comments", "Audit_ID", FieldType::Long, 4},
      {"Audits- Item Comments", "Prompt", FieldType::Text, 5},
      {"Audits- Item Comments", "Type", FieldType::Text, 1},
      {"Audits- Item Comments", "Comment", FieldType::Text, 255},
      {"Prompts", "Prompt", FieldType::Text, 5},
      {"Prompts", "Help", FieldType::Text, 255},
      {"Prompt Paragraphs", "Paragraph Header", FieldType::Text, 50},
      {"Scheme Prompts", "Weight", FieldType::Integer, 2},
      {"Scheme Names", "Scheme Number", FieldType::Text, 8},
      {"Scheme Names", "Description", FieldType::Text, 25},
      {"Scheme Names", "Score0", FieldType::Integer, 2},
      {"Scheme Names", "Score9", FieldType::Integer, 2},
      {"Scheme Names", "Show510Prompts", FieldType::Integer, 2},
      {"Scheme Names", "Score Text 0", FieldType::Text, 28},
      {"Scheme Names", "Score Text 9", FieldType::Text, 28},
      {"Sort Field 1", "Sort Field", FieldType::Text, 6},
      {"Sort Field 1", "Description", FieldType::Text, 25},
      {"Sort Field 4", "Description", FieldType::Text, 25},
      {"Room Types", "Room Type", FieldType::Text, 6},
      {"Room Types", "Description", FieldType::Text, 20},
      {"Auditors", "AuditorID", FieldType::Text, 9},
      {"Auditors", "Name", FieldType::Text, 20},
      {"Comments", "Comment Code", FieldType::Text, 5},
      {"Comments", "DC Description", FieldType::Text, 20},
      {"Comments", "PC Description", FieldType::Text, 100},
      {"Comments- Prompts", "Comment Code", FieldType::Text, 5},
      {"Comments- Prompts", "Prompt", FieldType::Text, 5},
      {"Question Groups- Describe", "Group Code", FieldType::Text, 5},
      {"Question Groups- Describe", "Description", FieldType::Text, 25},
      {"Question Groups", "Sequence Number", FieldType::Integer, 2},
      {"Question Groups", "Preferred Answer", FieldType::Boolean, 1},
      {"Question Groups", "Score_YES", FieldType::Integer, 2},
      {"Question Groups", "Score_NO", FieldType::Integer, 2},
      {"Prompt Questions", "Sequence Number", FieldType::Integer, 2},
      {"Prompt Questions", "Status", FieldType::Boolean, 1},
      {"Prompt Questions", "Question", FieldType::Text, 255},
      {"Prompt Questions", "Preferred Answer", FieldType::Boolean, 1},
      {"Prompt Questions", "Score_NO", FieldType::Integer, 2},
      {"Prompt Readings", "Lowest Range", FieldType::Double, 8},
      {"Prompt Readings", "Target Reading", FieldType::Double, 8},
      {"Prompt Readings", "Highest Range", FieldType::Double, 8},
      {"Building Info", "Address", FieldType::Memo, 0},
      {"Building Info", "QC Low Room Score", FieldType::Double, 8},
      {"Building Info", "Usage_CompanyName", FieldType::Text, 25},
      {"Building Info", "Usage_DatabaseVersion", FieldType::Text, 25},
      {"Activity_Palm", "Counter", FieldType::Text, 10},
      {"Saved Formulas- Describe", "Code", FieldType::Integer, 2},
      {"Saved Formulas- Describe", "Description", FieldType::Text, 50},
      {"Saved Formulas- Describe", "Option10", FieldType::Integer, 2},
      {"Saved Formulas", "Code", FieldType::Integer, 2},
      {"Saved Formulas", "Array", FieldType::Integer, 2},
      {"Saved Formulas", "Value", FieldType::Text, 30},
      {"Comments- Category- Describe", "Category", FieldType::Text, 5},
      {"Comments- Category- Describe", "Description", FieldType::Text, 20},
      {"Comments- Category", "Category", FieldType::Text, 5},
      {"Comments- Category", "Comment Code", FieldType::Text, 5},
  };
  for (const Case& c : cases) {
    // All rows share the same checks, so the trace is what tells which row failed, for example
    // "Room Info.Notes".
    SCOPED_TRACE(std::string(c.table) + "." + c.field);
    const SchemaTable* t = FindTable(c.table);
    // An ASSERT is needed because the pointer is used on the next line. It ends the whole test, so
    // the rows after an unknown table are not checked in that run.
    ASSERT_NE(t, nullptr);
    const auto* f = t->field(c.field);
    ASSERT_NE(f, nullptr);
    // The types are compared through their names for the sake of the message; EXPECT_STREQ
    // compares the characters, not the pointers.
    EXPECT_STREQ(TypeName(f->def.type), TypeName(c.type));
    EXPECT_EQ(f->def.definedSize(), c.size);
  }
}

// Fields that the program reads by position must stand where it reads them.
TEST(BuildingSchema, FieldsReadByPosition) {
  struct Case {
    const char* table;
    // Counted from 0, so position 10 of Building Info is its eleventh field.
    int position;
    const char* field;
  };
  // A new field put in front of one of these shifts it and fails here. A field added after the
  // last listed position of a table leaves these rows as they are.
  const Case cases[] = {
      {"Room Info", 0, "Room Number"},
      {"Room Info", 1, "Room Name"},
      {"Room Info", 2, "Room Type"},
      {"Room Info", 3, "Sort Field 1"},
      {"Room Info", 6, "Sort Field 4"},
      {"Building Info", 0, "Building Number"},
      {"Building Info", 1, "Building Name"},
      {"Building Info", 2, "Customer Name"},
      {"Building Info", 3, "QC Low Score"},
      {"Building Info", 4, "QC Acceptable Score"},
      {"Building Info", 5, "QC High Score"},
      {"Building Info", 6, "QC Ceiling"},
      {"Building Info", 7, "Sort Field 1 Desc"},
      {"Building Info", 10, "Sort Field 4 Desc"},
      {"Prompts", 0, "Prompt"},
      {"Prompts", 1, "Description"},
      {"Prompts", 2, "Type"},
      {"Prompt Types", 0, "Prompt Type"},
      {"Prompt Types", 1, "Description"},
      {"Sort Field 1", 0, "Sort Field"},
      {"Sort Field 3", 1, "Description"},
      {"Room Types", 0, "Room Type"},
      {"Room Types", 1, "Description"},
      {"Auditors", 0, "AuditorID"},
      {"Auditors", 1, "Name"},
      {"Comments- Category- Describe", 0, "Category"},
      {"Comments- Category- Describe", 1, "Description"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " position " + std::to_string(c.position));
    const SchemaTable* t = FindTable(c.table);
    ASSERT_NE(t, nullptr);
    // The subscript below does no range check, so a table that is too short has to stop the test
    // here. Position 6 of Room Info needs at least seven fields. The cast avoids comparing a
    // signed with an unsigned number.
    ASSERT_LT(c.position, static_cast<int>(t->fields.size()));
    EXPECT_EQ(t->fields[c.position].def.name, QString::fromUtf8(c.field));
  }
}

// Tables whose whole field list is fixed, in stored order.
TEST(BuildingSchema, WholeFieldLists) {
  struct Case {
    const char* table;
    QStringList fields;
  };
  // The list grows to 23 names: the two given here, Score0 to Score9, Show510Prompts, and Score
  // Text 0 to Score Text 9.
  QStringList scheme = {"Scheme Number", "Description"};
  for (int k = 0; k <= 9; ++k) scheme << QStringLiteral("Score%1").arg(k);
  // This field stands between the scores and their texts, not at the end, so it has to be added
  // between the two loops.
  scheme << "Show510Prompts";
  for (int k = 0; k <= 9; ++k) scheme << QStringLiteral("Score Text %1").arg(k);
  QStringList formulas = {"Code", "Description"};
  // Runs to 10 inclusive, which gives eleven options and, with Code and Description, 13 names.
  for (int k = 0; k <= 10; ++k) formulas << QStringLiteral("Option%1").arg(k);
  const Case cases[] = {
      {"Scheme Names", scheme},
      {"Saved Formulas- Describe", formulas},
      {"Building Info",
       {"Building Number", "Building Name", "Customer Name", "QC Low Score", "QC Acceptable Score", "QC High Score",
        "QC Ceiling", "Sort Field 1 Desc", "Sort Field 2 Desc", "Sort Field 3 Desc", "Sort Field 4 Desc", "Address",
        "QC Low Room Score", "Usage_CompanyName", "Usage_DatabaseVersion"}},
      {"Audit Main",
       {"Audit_ID", "Room Number", "Date", "Time", "Scheme Number", "AuditorID", "Score", "Comment", "Time_End",
        "PalmUserID", "PalmRoomNum"}},
      {"Prompt Questions",
       {"Prompt", "Sequence Number", "Status", "Question", "Preferred Answer", "Score_YES", "Score_NO"}},
      {"Question Groups", {"Group Code", "Sequence Number", "Question", "Preferred Answer", "Score_YES", "Score_NO"}},
      {"Audits- Item Comments", {"Audit_ID", "Prompt", "Type", "Comment"}},
      {"Activity_Palm", {"Counter", "PalmUserID", "Date", "Time", "ActionTaken"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    const SchemaTable* t = FindTable(c.table);
    ASSERT_NE(t, nullptr);
    // Def() without an argument gives the current layout: Show510Prompts is expected here,
    // although the older layout lacks it. The result is dereferenced without a test, so the table
    // must exist in that layout.
    EXPECT_EQ(FieldNames(*t->Def()), c.fields);
  }
}

// Checks that each listed index exists with exactly this key and these flags. An index that is in
// the schema but not listed here does not fail this test.
TEST(BuildingSchema, Indexes) {
  struct Case {
    const char* table;
    const char* index;
    // Several fields are separated by semicolons and stand in key order, in the form that
    // FieldList produces.
    const char* fields;  // "-" marks a descending field
    bool primary;
    bool unique;
  };
  // Names are looked up as they are stored, CetegoryComment included, so a change of spelling in
  // the schema has to be made here too. Where two indexes of a table start with the same field, as
  // PromptSequence and Prompt do, each has its own row.
  const Case cases[] = {
      {"Room Info", "PrimaryKey", "Room Number", true, true},
      {"Room Info", "RoomType", "Room Type", false, false},
      {"Room Info", "SF1", "Sort Field 1", false, false},
      {"Room Info", "SF4", "Sort Field 4", false, false},
      {"Room Info", "RoomName", "Room Name", false, false},
      {"Audit Main", "PrimaryKey", "Room Number;Date;Time", true, true},
      {"Audit Main", "AuditID", "Audit_ID", false, false},
      {"Audit Main", "Room", "Room Number", false, false},
      {"Audit Main", "Date", "Date", false, false},
      {"Audit Main", "AuditorID", "AuditorID", false, false},
      {"Audits- Score", "PrimaryKey", "Audit_ID;Prompt", true, true},
      {"Audits- Score", "AuditID", "Audit_ID", false, false},
      {"Audits- Score", "Prompt", "Prompt", false, false},
      {"Audits- Answer", "AuditIDPrompt", "Audit_ID;Prompt", false, false},
      {"Audits- Paragraph", "PrimaryKey", "Audit_ID;Prompt", true, true},
      {"Audits- Reading", "PrimaryKey", "Audit_ID;Prompt", true, true},
      {"Audits- Prompt Comment", "AuditIDPrompt", "Audit_ID;Prompt", false, false},
      {"Audits- Prompt Comment", "Category", "Category", false, false},
      {"Audits- Prompt Comment", "Comment", "Prompt Comment", false, false},
      {"Audits- Item Comments", "PrimaryKey", "Audit_ID;Prompt;Type", true, true},
      {"Audits- Item Comments", "AuditID", "Audit_ID", false, false},
      {"Prompts", "PrimaryKey", "Prompt", true, true},
      {"Prompt Questions", "PromptSequence", "Prompt;Sequence Number", false, false},
      {"Prompt Questions", "Prompt", "Prompt", false, false},
      {"Question Groups", "GroupSequence", "Group Code;Sequence Number", false, false},
      {"Question Groups", "GroupCode", "Group Code", false, false},
      {"Scheme Names", "PrimaryKey", "Scheme Number", true, true},
      {"Scheme Prompts", "PrimaryKey", "Scheme Number;Room Type;Prompt", true, true},
      {"Scheme Prompts", "SchemeType", "Scheme Number;Room Type", false, false},
      {"Scheme Prompts", "SchemeNumber", "Scheme Number", false, false},
      {"Sort Field 2", "PrimaryKey", "Sort Field", true, true},
      {"Auditors", "Name", "Name", false, false},
      {"Comments- Prompts", "CommentPrompt", "Comment Code;Prompt", false, false},
      {"Comments- Category", "CetegoryComment", "Category;Comment Code", false, false},
      {"Comments- Category- Describe", "PrimaryKey", "Category", true, true},
      {"Activity_Palm", "Counter", "-Counter", false, false},
      {"Activity_Palm", "PalmUserID", "PalmUserID", false, false},
      {"Saved Formulas- Describe", "PrimaryKey", "Code", true, true},
      {"Saved Formulas", "CodeArray", "Code;Array", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " / " + c.index);
    const SchemaTable* t = FindTable(c.table);
    ASSERT_NE(t, nullptr);
    // The definition is copied into a local variable because the index is read from it over
    // several statements, after the optional that Def() returned is gone.
    const dao::TableDef def = *t->Def();
    const int i = def.indexIndex(c.index);
    // indexIndex gives a negative number for an unknown name, which must not reach the subscripts
    // below.
    ASSERT_GE(i, 0);
    // The order of the key counts: "Room Number;Date;Time" would not match the same three fields
    // with Date first. A changed sort direction fails as well, because of the "-" mark.
    EXPECT_EQ(FieldList(def.indexes[i]), QString::fromUtf8(c.fields));
    EXPECT_EQ(def.indexes[i].primary, c.primary);
    EXPECT_EQ(def.indexes[i].unique, c.unique);
  }
}

// Goes through all indexes of these tables rather than a chosen few, so a unique index added later
// is caught even if nobody lists it. Such an index would refuse the second row with the same key,
// for example a second comment on one prompt of an audit.
TEST(BuildingSchema, NoPrimaryKeyWhereSeveralRowsShareAKey) {
  for (const char* table : {"Audits- Prompt Comment", "Audits- Answer", "Comments- Prompts", "Comments- Category",
                            "Saved Formulas", "Activity_Palm"}) {
    // The result of FindTable is used at once, so each name in the list above must be a table of
    // the schema.
    const dao::TableDef def = *FindTable(table)->Def();
    for (const auto& ix : def.indexes) {
      // The table and index are put into the message because this loop sets no trace.
      EXPECT_FALSE(ix.primary) << table << " / " << ix.name.toStdString();
      EXPECT_FALSE(ix.unique) << table << " / " << ix.name.toStdString();
    }
  }
}

// Every definition is sound: unique names, indexes on existing fields, text sizes
// the engine accepts, and the properties that follow from who creates a field.
TEST(BuildingSchema, DefinitionsAreConsistent) {
  for (const SchemaTable& t : database::schema::Tables()) {
    SCOPED_TRACE(t.name.toStdString());
    // Holds the names in lower case, so "Prompt" and "prompt" would count as the same field. The
    // index checks further down look up their fields in this set, so it must be complete before
    // they run.
    QSet<QString> fields;
    for (const auto& f : t.fields) {
      SCOPED_TRACE(f.def.name.toStdString());
      // The test has to come before the insert, or each name would find itself and fail.
      EXPECT_FALSE(fields.contains(f.def.name.toLower()));
      fields.insert(f.def.name.toLower());
      if (f.def.type == FieldType::Text) {
        // Only text has a length to choose, so other types skip this check. Both limits are
        // allowed: the Type field of Audits- Item Comments has size 1 and its Comment field has
        // 255.
        EXPECT_GE(f.def.size, 1);
        EXPECT_LE(f.def.size, 255);
      }
      // Each field must carry a note. A null pointer fails too, since fromUtf8 turns it into an
      // empty string.
      EXPECT_FALSE(QString::fromUtf8(f.note).isEmpty());
      // Holds in one direction only: a field with this basis must be marked as created by the
      // upgrade, but a field so marked may rest on another basis.
      if (f.basis == Basis::Upgrade) {
        EXPECT_TRUE(f.byUpgrade);
      }
      if (f.byUpgrade) {
        // The upgrade defines fields with the engine's defaults.
        EXPECT_FALSE(f.def.allowZeroLength);
        EXPECT_TRUE(f.def.defaultValue.isNull());
      } else {
        // A field that the upgrade does not create has to accept the empty text, the opposite of
        // the branch above. A new field therefore needs the right byUpgrade mark, or its
        // allowZeroLength value fails here.
        EXPECT_TRUE(f.def.allowZeroLength);
      }
      // Applies to both kinds of field: no field of the schema may be required.
      EXPECT_FALSE(f.def.required);
    }
    // A table that the upgrade creates cannot have fields from before it. The reverse is not
    // demanded, since an existing table can gain single fields, as Room Info gains Notes.
    if (t.byUpgrade) {
      for (const auto& f : t.fields) EXPECT_TRUE(f.byUpgrade) << f.def.name.toStdString();
    }
    QSet<QString> indexes;
    for (const auto& ix : t.indexes) {
      SCOPED_TRACE(ix.def.name.toStdString());
      EXPECT_FALSE(indexes.contains(ix.def.name.toLower()));
      indexes.insert(ix.def.name.toLower());
      // An index without fields would pass the loop below unnoticed, because there would be
      // nothing to look up.
      ASSERT_FALSE(ix.def.fields.empty());
      for (const auto& f : ix.def.fields) EXPECT_TRUE(fields.contains(f.name.toLower())) << f.name.toStdString();
      // A primary index must be unique, but a unique index need not be primary.
      if (ix.def.primary) {
        EXPECT_TRUE(ix.def.unique);
      }
      // Works both ways: a primary index must have this exact name, and no other index may use it.
      // Together with the check for repeated names this leaves at most one primary index in a
      // table.
      EXPECT_EQ(ix.def.primary, ix.def.name == QLatin1String("PrimaryKey"));
    }
  }
}

// Everything the upgrade adds to an older file, and what older files already have.
TEST(OlderLayout, LacksEveryAdditionOfTheUpgrade) {
  // Selects the check in the first loop and the list to shorten in the second. The kind is needed
  // because one name can be both: Audits- Prompt Comment gains a field and an index called
  // Category.
  enum Kind { Table, Field, Index };
  struct Case {
    Kind kind;
    const char* table;
    const char* name;  // the field or index; unused for a table
  };
  // The list is used twice. First each entry must be absent from the older layout; then all
  // entries are taken away from the current layout, and the older one must remain. A wrong entry
  // fails the first part, and an addition left out of the list fails the second.
  const Case additions[] = {
      {Table, "Comments- Prompts", ""},
      {Table, "Audits- Item Comments", ""},
      {Field, "Prompts", "Help"},
      {Field, "Scheme Names", "Show510Prompts"},
      {Index, "Audits- Prompt Comment", "AuditIDPrompt"},
      {Field, "Building Info", "Address"},
      {Index, "Room Info", "RoomName"},
      {Index, "Audit Main", "AuditorID"},
      {Table, "Saved Formulas- Describe", ""},
      {Table, "Saved Formulas", ""},
      {Field, "Prompt Questions", "Score_YES"},
      {Field, "Prompt Questions", "Score_NO"},
      {Field, "Building Info", "QC Low Room Score"},
      {Table, "Comments- Category- Describe", ""},
      {Table, "Comments- Category", ""},
      {Field, "Audits- Prompt Comment", "Category"},
      {Index, "Audits- Prompt Comment", "Category"},
      {Field, "Question Groups", "Score_YES"},
      {Field, "Question Groups", "Score_NO"},
      {Index, "Audits- Prompt Comment", "Comment"},
      {Field, "Room Info", "Notes"},
      {Field, "Audit Main", "Time_End"},
      {Field, "Building Info", "Usage_CompanyName"},
      {Field, "Building Info", "Usage_DatabaseVersion"},
      {Field, "Audit Main", "PalmUserID"},
      {Field, "Audit Main", "PalmRoomNum"},
  };
  for (const Case& c : additions) {
    SCOPED_TRACE(std::string(c.table) + " " + c.name);
    const SchemaTable* t = FindTable(c.table);
    ASSERT_NE(t, nullptr);
    const auto current = t->Def(Layout::Current);
    const auto older = t->Def(Layout::Older);
    // Whatever the kind of addition, the current layout must have the table, since the cases below
    // read its definition.
    ASSERT_TRUE(current.has_value());
    switch (c.kind) {
      case Table:
        // A table that older files do not have gives an empty optional. Its fields and indexes are
        // not listed as separate additions, because they come with the table.
        EXPECT_FALSE(older.has_value());
        break;
      case Field:
        ASSERT_TRUE(older.has_value());
        // The name must be found in the current layout as well. Without this, a misspelled entry
        // would pass simply because the older layout does not know it either.
        EXPECT_GE(current->fieldIndex(c.name), 0);
        EXPECT_LT(older->fieldIndex(c.name), 0);
        break;
      case Index:
        ASSERT_TRUE(older.has_value());
        // As with fields, the index must exist now and be absent before; a position below 0 means
        // not found.
        EXPECT_GE(current->indexIndex(c.name), 0);
        EXPECT_LT(older->indexIndex(c.name), 0);
        break;
    }
  }

  // Nothing else differs: removing the additions from the current structure
  // gives the older layout, apart from the older names and the older primary key.
  int olderTables = 0;
  for (const SchemaTable& t : database::schema::Tables()) {
    SCOPED_TRACE(t.name.toStdString());
    const auto older = t.Def(Layout::Older);
    bool tableAdded = false;
    // Starts from the current names and strikes out the additions in the loop below, which leaves
    // what an older file should have.
    QStringList fields = FieldNames(*t.Def(Layout::Current));
    QStringList indexes = IndexNames(*t.Def(Layout::Current));
    for (const Case& c : additions) {
      // The list covers all tables, so entries of other tables are skipped. Otherwise the Category
      // entry of one table could remove a field of the same name from another.
      if (t.name != QLatin1String(c.table)) continue;
      if (c.kind == Table) tableAdded = true;
      if (c.kind == Field) fields.removeAll(c.name);
      if (c.kind == Index) indexes.removeAll(c.name);
    }
    // Checks both directions: an added table must have no older definition, and any other table
    // must have one.
    EXPECT_EQ(older.has_value(), !tableAdded);
    // Nothing is left to compare for an added table, and reading the empty optional below would be
    // undefined behaviour.
    if (!older) continue;
    ++olderTables;
    // For Prompt Questions the older list has six names and five without Weight. The current list
    // has seven and also comes to five, without Score_YES and Score_NO.
    QStringList olderFields = FieldNames(*older);
    // The older question weight is the field that now holds the yes points.
    if (t.name == QLatin1String("Prompt Questions")) olderFields.removeAll("Weight");
    QStringList olderIndexes = IndexNames(*older);
    // The upgrade also takes something away here: the older primary key is gone from the current
    // layout. Without it the older indexes are AuditID and Prompt, which is what the current ones
    // must come to without AuditIDPrompt, Category and Comment.
    if (t.name == QLatin1String("Audits- Prompt Comment")) olderIndexes.removeAll("PrimaryKey");
    // The order is compared too, so the fields that both layouts share must stand in the same
    // sequence. An addition may sit in the middle, as Show510Prompts does, since removing it
    // closes the gap.
    EXPECT_EQ(olderFields, fields);
    EXPECT_EQ(olderIndexes, indexes);
  }
  // Of the 32 tables, six are listed above as added, which leaves 26. The count also shows that
  // the loop did compare tables and did not skip them all.
  EXPECT_EQ(olderTables, 26);
}

// Writes out the older structure where it is more than the current one with the additions removed.
// The test before drops Weight and the older primary key from its comparison, so their details are
// checked only here.
TEST(OlderLayout, KeepsItsOwnShape) {
  QStringList scheme = {"Scheme Number", "Description"};
  for (int k = 0; k <= 9; ++k) scheme << QStringLiteral("Score%1").arg(k);
  // The texts follow the scores directly, with no Show510Prompts between them: 2 names, 10 scores
  // and 10 texts make 22.
  for (int k = 0; k <= 9; ++k) scheme << QStringLiteral("Score Text %1").arg(k);
  const dao::TableDef schemeNames = *FindTable("Scheme Names")->Def(Layout::Older);
  EXPECT_EQ(FieldNames(schemeNames), scheme);
  EXPECT_EQ(schemeNames.fields.size(), 22u);
  EXPECT_EQ(IndexNames(schemeNames), QStringList{"PrimaryKey"});

  const dao::TableDef questions = *FindTable("Prompt Questions")->Def(Layout::Older);
  // The parentheses around the list keep the preprocessor from taking the commas inside the braces
  // as separators of macro arguments. A list with one name, as for the index above, does without
  // them.
  EXPECT_EQ(FieldNames(questions),
            (QStringList{"Prompt", "Sequence Number", "Status", "Question", "Preferred Answer", "Weight"}));
  // The last field is Weight, as the list just compared shows; the Score_YES and Score_NO fields
  // that stand there in the current layout are Integer too.
  EXPECT_EQ(questions.fields.back().type, FieldType::Integer);

  const dao::TableDef comments = *FindTable("Audits- Prompt Comment")->Def(Layout::Older);
  EXPECT_EQ(IndexNames(comments), (QStringList{"PrimaryKey", "AuditID", "Prompt"}));
  // The first index is PrimaryKey according to the order checked above. With this key an older
  // file holds one comment for each prompt of an audit.
  EXPECT_EQ(FieldList(comments.indexes[0]), "Audit_ID;Prompt");
  EXPECT_TRUE(comments.indexes[0].primary);
  const dao::TableDef currentComments = *FindTable("Audits- Prompt Comment")->Def(Layout::Current);
  // The current layout must not have this key, so that several comments can share one Audit_ID and
  // Prompt.
  EXPECT_LT(currentComments.indexIndex("PrimaryKey"), 0);

  // A table that the upgrade leaves alone has an older definition too, here with its single field.
  const dao::TableDef adb = *FindTable("adbInfo")->Def(Layout::Older);
  EXPECT_EQ(FieldNames(adb), QStringList{"Version"});

  // In an older file every field is the template's own and allows the empty text.
  for (const dao::TableDef& def : database::schema::LayoutDefs(Layout::Older))
    for (const auto& f : def.fields)
      EXPECT_TRUE(f.allowZeroLength) << def.name.toStdString() << "." << f.name.toStdString();
}

// Each record reads and writes exactly its table's fields, in stored order.
TEST(Records, MirrorTheirTables) {
  using namespace database;
  struct Case {
    QString table;
    QStringList recordFields;
  };
  // A record normally names its own table. SortFieldRecord serves four tables, so their names are
  // written out and the same field list is checked against each.
  const Case cases[] = {
      {AdbInfoRecord::Table, AdbInfoRecord::FieldNames()},
      {RoomInfoRecord::Table, RoomInfoRecord::FieldNames()},
      {AuditMainRecord::Table, AuditMainRecord::FieldNames()},
      {AuditsAnswerRecord::Table, AuditsAnswerRecord::FieldNames()},
      {AuditsParagraphRecord::Table, AuditsParagraphRecord::FieldNames()},
      {AuditsPromptCommentRecord::Table, AuditsPromptCommentRecord::FieldNames()},
      {AuditsReadingRecord::Table, AuditsReadingRecord::FieldNames()},
      {AuditsScoreRecord::Table, AuditsScoreRecord::FieldNames()},
      {AuditsItemCommentsRecord::Table, AuditsItemCommentsRecord::FieldNames()},
      {PromptsRecord::Table, PromptsRecord::FieldNames()},
      {PromptParagraphsRecord::Table, PromptParagraphsRecord::FieldNames()},
      {SchemePromptsRecord::Table, SchemePromptsRecord::FieldNames()},
      {SchemeNamesRecord::Table, SchemeNamesRecord::FieldNames()},
      {"Sort Field 1", SortFieldRecord::FieldNames()},
      {"Sort Field 2", SortFieldRecord::FieldNames()},
      {"Sort Field 3", SortFieldRecord::FieldNames()},
      {"Sort Field 4", SortFieldRecord::FieldNames()},
      {PromptTypesRecord::Table, PromptTypesRecord::FieldNames()},
      {RoomTypesRecord::Table, RoomTypesRecord::FieldNames()},
      {CommentsRecord::Table, CommentsRecord::FieldNames()},
      {CommentsPromptsRecord::Table, CommentsPromptsRecord::FieldNames()},
      {QuestionGroupsDescribeRecord::Table, QuestionGroupsDescribeRecord::FieldNames()},
      {QuestionGroupsRecord::Table, QuestionGroupsRecord::FieldNames()},
      {PromptQuestionsRecord::Table, PromptQuestionsRecord::FieldNames()},
      {PromptReadingsRecord::Table, PromptReadingsRecord::FieldNames()},
      {BuildingInfoRecord::Table, BuildingInfoRecord::FieldNames()},
      {AuditorsRecord::Table, AuditorsRecord::FieldNames()},
      {ActivityPalmRecord::Table, ActivityPalmRecord::FieldNames()},
      {SavedFormulasDescribeRecord::Table, SavedFormulasDescribeRecord::FieldNames()},
      {SavedFormulasRecord::Table, SavedFormulasRecord::FieldNames()},
      {CommentsCategoryDescribeRecord::Table, CommentsCategoryDescribeRecord::FieldNames()},
      {CommentsCategoryRecord::Table, CommentsCategoryRecord::FieldNames()},
  };
  // A set, so a table listed twice above counts once and cannot hide one that was forgotten.
  QSet<QString> covered;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table.toStdString());
    const schema::SchemaTable* t = schema::FindTable(c.table);
    ASSERT_NE(t, nullptr);
    // Order matters as much as the names: a record whose fields are swapped fails even if it has
    // them all.
    EXPECT_EQ(c.recordFields, FieldNames(*t->Def()));
    covered.insert(c.table);
  }
  // Each covered name was found in the schema, so equal counts mean that every table has a record.
  // A new table fails here until its record is added to the list.
  EXPECT_EQ(covered.size(), static_cast<qsizetype>(schema::Tables().size()));
}

}  // namespace
