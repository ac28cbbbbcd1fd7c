// The sample building: it opens, holds the rows it promises, and its rows relate
// (every detail row hangs on an existing audit, every code names an existing
// row), in the current structure and in the older layout.
#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>

#include "database/records.h"
#include "database/schema.h"
#include "lib/sample_building.h"
#include "lib/template_builder.h"

// Texts in failure messages as texts.
[[maybe_unused]] static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using database::RecordFields;
using database::schema::Layout;

// Reads a whole table in the recordset's own order, which HoldsItsRows relies on when it compares
// row by row. The last argument decides whether R expects all its fields or takes those that are
// there.
template <class R>
std::vector<R> ReadAll(dao::Database& db, const QString& table, RecordFields which = RecordFields::All) {
  std::vector<R> rows;
  auto rs = db.OpenTable(table);
  // An empty table returns here, so MoveFirst is never called without a row to stand on.
  if (rs->RecordCount() == 0) return rows;
  for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) rows.push_back(R::Read(*rs, which));
  return rows;
}
// Takes the table name from the record type, so a caller can't pair a record with the wrong table.
template <class R>
std::vector<R> ReadAll(dao::Database& db, RecordFields which = RecordFields::All) {
  return ReadAll<R>(db, QString::fromUtf8(R::Table), which);
}

// Each test writes its own building in the layout of its parameter and opens it; the expected rows
// come from tools::SampleBuilding(), the same data in memory.
class SampleBuildingTest : public ::testing::TestWithParam<Layout> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath("ZNT_SAMPLE.MDB");
    if (GetParam() == Layout::Current)
      tools::WriteSampleBuilding(path_);
    else
      tools::WriteOlderSampleBuilding(path_, "1.6.1");
    db_ = dao::OpenDatabase(path_, false, true);
  }
  bool Older() const { return GetParam() == Layout::Older; }
  // The older layout lacks some fields that the records know. Reading with Present leaves their
  // optionals empty, which HoldsItsRows checks.
  RecordFields Which() const { return Older() ? RecordFields::Present : RecordFields::All; }

  QTemporaryDir dir_;
  QString path_;
  std::shared_ptr<dao::Database> db_;
};

// Every child row's key names a row of its parent table.
TEST_P(SampleBuildingTest, RowsRelate) {
  struct Relation {
    const char* child;
    // A key may have several fields; their order has to follow the fields of parentIndex, as with
    // "Prompt" and "Sequence" for "PromptSequence".
    QStringList childFields;
    const char* parent;
    const char* parentIndex;
  };
  const Relation relations[] = {
      {"Audits- Score", {"Audit_ID"}, "Audit Main", "AuditID"},
      {"Audits- Answer", {"Audit_ID"}, "Audit Main", "AuditID"},
      {"Audits- Reading", {"Audit_ID"}, "Audit Main", "AuditID"},
      {"Audits- Paragraph", {"Audit_ID"}, "Audit Main", "AuditID"},
      {"Audits- Prompt Comment", {"Audit_ID"}, "Audit Main", "AuditID"},
      {"Audits- Score", {"Prompt"}, "Prompts", "PrimaryKey"},
      {"Audits- Answer", {"Prompt", "Sequence"}, "Prompt Questions", "PromptSequence"},
      {"Audits- Reading", {"Prompt"}, "Prompt Readings", "PrimaryKey"},
      {"Audits- Paragraph", {"Prompt"}, "Prompt Paragraphs", "PrimaryKey"},
      {"Audits- Prompt Comment", {"Prompt"}, "Prompts", "PrimaryKey"},
      {"Audits- Prompt Comment", {"Prompt Comment"}, "Comments", "PrimaryKey"},
      {"Audits- Prompt Comment", {"Category"}, "Comments- Category- Describe", "PrimaryKey"},
      {"Audit Main", {"Room Number"}, "Room Info", "PrimaryKey"},
      {"Audit Main", {"Scheme Number"}, "Scheme Names", "PrimaryKey"},
      {"Audit Main", {"AuditorID"}, "Auditors", "PrimaryKey"},
      {"Room Info", {"Room Type"}, "Room Types", "PrimaryKey"},
      {"Room Info", {"Sort Field 1"}, "Sort Field 1", "PrimaryKey"},
      {"Room Info", {"Sort Field 2"}, "Sort Field 2", "PrimaryKey"},
      {"Room Info", {"Sort Field 3"}, "Sort Field 3", "PrimaryKey"},
      {"Room Info", {"Sort Field 4"}, "Sort Field 4", "PrimaryKey"},
      {"Scheme Prompts", {"Scheme Number"}, "Scheme Names", "PrimaryKey"},
      {"Scheme Prompts", {"Room Type"}, "Room Types", "PrimaryKey"},
      {"Scheme Prompts", {"Prompt"}, "Prompts", "PrimaryKey"},
      {"Prompts", {"Type"}, "Prompt Types", "PrimaryKey"},
      {"Prompt Questions", {"Prompt"}, "Prompts", "PrimaryKey"},
      {"Prompt Readings", {"Prompt"}, "Prompts", "PrimaryKey"},
      {"Prompt Paragraphs", {"Prompt"}, "Prompts", "PrimaryKey"},
      {"Question Groups", {"Group Code"}, "Question Groups- Describe", "PrimaryKey"},
      {"Comments- Category", {"Category"}, "Comments- Category- Describe", "PrimaryKey"},
      {"Comments- Category", {"Comment Code"}, "Comments", "PrimaryKey"},
      {"Comments- Prompts", {"Comment Code"}, "Comments", "PrimaryKey"},
      {"Comments- Prompts", {"Prompt"}, "Prompts", "PrimaryKey"},
  };
  int checked = 0;
  for (const Relation& r : relations) {
    SCOPED_TRACE(std::string(r.child) + " -> " + r.parent);
    // A missing child table is handled first because its definition is read next. In the current
    // layout a missing table is a failure, not a reason to skip.
    if (!db_->HasTable(r.child)) {
      EXPECT_TRUE(Older()) << "only the older layout lacks tables";
      continue;
    }
    const dao::TableDef childDef = db_->GetTableDef(r.child);
    // One absent child field is enough to skip the relation, since a shorter key would no longer
    // stand for the same parent row. As above, only the older layout may get here with something
    // missing.
    bool fieldsPresent = true;
    for (const QString& f : r.childFields) fieldsPresent = fieldsPresent && childDef.fieldIndex(f) >= 0;
    if (!fieldsPresent || !db_->HasTable(r.parent)) {
      EXPECT_TRUE(Older());
      continue;
    }
    auto child = db_->OpenTable(r.child);
    auto parent = db_->OpenTable(r.parent);
    parent->SetIndex(r.parentIndex);
    // An empty child table would pass without a single check.
    ASSERT_GT(child->RecordCount(), 0);
    for (child->MoveFirst(); !child->IsEOF(); child->MoveNext()) {
      dao::Variants key;
      for (const QString& f : r.childFields) key.push_back(child->Get(f));
      if (key.front().isNull()) continue;  // an optional code
      parent->Seek("=", key);
      EXPECT_FALSE(parent->NoMatch()) << key.front().toString().toStdString();
      ++checked;
    }
  }
  // Relations may be skipped and null codes passed over, so this makes sure that a fair number of
  // keys were really sought.
  EXPECT_GT(checked, 40);
}

// Prompts of each type carry what their type needs.
TEST_P(SampleBuildingTest, PromptsOfEachTypeCarryTheirActions) {
  const auto& d = tools::SampleBuilding();
  QSet<QString> types;
  auto prompts = db_->OpenTable("Prompts");
  // Seek works on the index set here; the loop below looks up prompts by their code through it.
  prompts->SetIndex("PrimaryKey");
  for (const auto& p : d.prompts) types.insert(*p.type);
  // Comparing whole sets means that all four types occur and no other does.
  EXPECT_EQ(types, (QSet<QString>{"S", "Q", "R", "P"}));

  struct Case {
    const char* table;
    const char* type;
  };
  // "S" has no table in this list. For the other types, the prompt behind each row has to be of
  // the table's type, so a question can't hang on a reading prompt.
  for (const Case& c : {Case{"Prompt Questions", "Q"}, Case{"Prompt Readings", "R"}, Case{"Prompt Paragraphs", "P"}}) {
    SCOPED_TRACE(c.table);
    auto rs = db_->OpenTable(c.table);
    ASSERT_GT(rs->RecordCount(), 0);
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
      prompts->Seek("=", {rs->Get("Prompt")});
      ASSERT_FALSE(prompts->NoMatch());
      EXPECT_EQ(prompts->Get("Type").toString(), c.type);
    }
  }
}

TEST_P(SampleBuildingTest, HoldsItsRows) {
  const auto& d = tools::SampleBuilding();
  const RecordFields which = Which();

  // Rows as the file holds them equal the data, in the order written.
  auto same = [](const auto& expected, const auto& actual, const char* table) {
    SCOPED_TRACE(table);
    // Stops before the loop when the sizes differ, as it would otherwise index past the shorter
    // list. This leaves only the lambda; the test goes on with the next table.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << "row " << i;
  };

  auto rooms = ReadAll<database::RoomInfoRecord>(*db_, which);
  auto audits = ReadAll<database::AuditMainRecord>(*db_, which);
  auto scores = ReadAll<database::AuditsScoreRecord>(*db_, which);
  auto answers = ReadAll<database::AuditsAnswerRecord>(*db_, which);
  auto readings = ReadAll<database::AuditsReadingRecord>(*db_, which);
  auto paragraphs = ReadAll<database::AuditsParagraphRecord>(*db_, which);
  auto comments = ReadAll<database::AuditsPromptCommentRecord>(*db_, which);
  auto schemes = ReadAll<database::SchemeNamesRecord>(*db_, which);

  if (!Older()) {
    same(d.rooms, rooms, "Room Info");
    same(d.audits, audits, "Audit Main");
    same(d.promptComments, comments, "Audits- Prompt Comment");
    same(d.schemes, schemes, "Scheme Names");
    EXPECT_EQ(ReadAll<database::BuildingInfoRecord>(*db_).at(0), d.buildingInfo);
    EXPECT_EQ(ReadAll<database::PromptQuestionsRecord>(*db_).size(), d.promptQuestions.size());
    EXPECT_EQ(ReadAll<database::CommentsCategoryRecord>(*db_).size(), d.commentCategories.size());
    // "PRMPT" from the template, then the sample's own categories.
    EXPECT_EQ(ReadAll<database::CommentsCategoryDescribeRecord>(*db_).size(), d.categories.size() + 1);
  } else {
    // Whole records can't be equal here, because fields the older layout lacks read back empty. So
    // some fields that both hold are compared one by one, and the missing ones must be empty.
    ASSERT_EQ(rooms.size(), d.rooms.size());
    for (std::size_t i = 0; i < rooms.size(); ++i) {
      EXPECT_EQ(rooms[i].roomNumber, d.rooms[i].roomNumber);
      EXPECT_FALSE(rooms[i].notes.has_value());
    }
    ASSERT_EQ(audits.size(), d.audits.size());
    for (std::size_t i = 0; i < audits.size(); ++i) {
      EXPECT_EQ(audits[i].auditId, d.audits[i].auditId);
      EXPECT_EQ(audits[i].time, d.audits[i].time);
      EXPECT_EQ(audits[i].score, d.audits[i].score);
      EXPECT_FALSE(audits[i].timeEnd.has_value());  // the upgrade fills it from "Time"
    }
    // One comment per audit and prompt: the second comment on a prompt is left out.
    EXPECT_EQ(comments.size(), d.promptComments.size() - 1);
    for (const auto& c : comments) EXPECT_FALSE(c.category.has_value());
    ASSERT_EQ(schemes.size(), d.schemes.size());
    for (const auto& s : schemes) EXPECT_FALSE(s.show510Prompts.has_value());

    // The question weight stands where the points are in the current structure.
    auto rs = db_->OpenTable("Prompt Questions");
    std::size_t i = 0;
    // File and data are walked in step, i moving with the recordset. The ASSERT stops a file with
    // more rows than the data before the index runs out; the check after the loop catches one with
    // fewer.
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext(), ++i) {
      ASSERT_LT(i, d.promptQuestions.size());
      // scoreYes is optional and is read without a check, so the sample's questions must all carry
      // one.
      EXPECT_EQ(rs->Get("Weight").toLong(), *d.promptQuestions[i].scoreYes);
    }
    EXPECT_EQ(i, d.promptQuestions.size());

    const auto adb = ReadAll<database::AdbInfoRecord>(*db_);
    ASSERT_EQ(adb.size(), 1u);
    EXPECT_EQ(adb[0].version, QString("1.6.1"));
  }
  // These four tables must match in both layouts, record by record and in order.
  EXPECT_EQ(scores, d.scores);
  EXPECT_EQ(answers, d.answers);
  EXPECT_EQ(readings, d.readings);
  EXPECT_EQ(paragraphs, d.paragraphs);
}

// The sample offers what tests of the other windows lean on.
TEST_P(SampleBuildingTest, CoversTheCasesItPromises) {
  const auto& d = tools::SampleBuilding();
  EXPECT_GE(d.schemes.size(), 2u);
  EXPECT_GE(d.auditors.size(), 2u);
  bool nullSortField = false;
  // One room with an empty sort field is enough; it gives RowsRelate a null code to pass over.
  for (const auto& r : d.rooms)
    for (const auto& sf : r.sortField) nullSortField = nullSortField || !sf.has_value();
  EXPECT_TRUE(nullSortField);

  QSet<QString> keys;
  bool twoOnOnePrompt = false;
  bool prmpt = false;
  for (const auto& c : d.promptComments) {
    // The slash keeps pairs apart: audit 1 with prompt "12" gives "1/12", audit 11 with prompt "2"
    // gives "11/2"; joined directly both would be "112".
    const QString key = QString::number(c.auditId) + "/" + c.prompt;
    // The lookup has to come before the insert, or each key would find itself. This second comment
    // on one prompt is the row that the older layout leaves out.
    twoOnOnePrompt = twoOnOnePrompt || keys.contains(key);
    keys.insert(key);
    // An empty category compares unequal, so it needs no check of its own.
    prmpt = prmpt || c.category == QString("PRMPT");
  }
  EXPECT_TRUE(twoOnOnePrompt);
  EXPECT_TRUE(prmpt);

  for (const char* table : {"Audits- Score", "Audits- Answer", "Audits- Reading", "Audits- Paragraph",
                            "Audits- Prompt Comment", "Room Types", "Sort Field 1", "Auditors", "Comments"})
    EXPECT_GT(db_->OpenTable(table)->RecordCount(), 0) << table;
}

INSTANTIATE_TEST_SUITE_P(Layouts, SampleBuildingTest, ::testing::Values(Layout::Current, Layout::Older),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                           return info.param == Layout::Current ? std::string("Current") : std::string("Older");
                         });

TEST(SampleBuildingFile, OpensWithAllTablesOfTheProgram) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("ZNT_EASTWING.MDB");
  tools::WriteSampleBuilding(path);
  auto db = dao::OpenDatabase(path);  // shared, read and write, as the program opens it
  for (const auto& t : database::schema::Tables()) {
    // Opening by the schema's list catches a table that is missing, and the field count one whose
    // definition has drifted from the schema.
    auto rs = db->OpenTable(t.name);
    EXPECT_EQ(rs->FieldCount(), static_cast<int>(t.fields.size())) << t.name.toStdString();
  }
}

}  // namespace
