// Records written into a table and read back: Null stays Null and apart from
// the empty text, Yes/No becomes -1/0, arrays land in their numbered fields, and
// an older file is served field by field.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "database/records.h"
#include "database/schema.h"

// Texts in failure messages as texts.
[[maybe_unused]] static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using namespace database;
using schema::Layout;

// Each test builds its own database from the schema definitions in a temporary folder. The folder
// belongs to the fixture, so it outlives the database pointers that the test bodies hold.
class RecordsTest : public ::testing::Test {
 protected:
  std::shared_ptr<dao::Database> Create(Layout layout) {
    EXPECT_TRUE(dir_.isValid());
    auto db = dao::CreateDatabase(dir_.filePath(layout == Layout::Current ? "current.mdb" : "older.mdb"));
    for (const dao::TableDef& def : schema::LayoutDefs(layout)) db->CreateTable(def);
    return db;
  }

  // Adds the record as the only row of its table and reads that row back.
  template <class R>
  R RoundTrip(dao::Database& db, const QString& table, const R& record) {
    // MoveFirst finds the added row only because the table holds no other, and the Delete at the
    // end keeps that true for the next record sent through the same table.
    auto rs = db.OpenTable(table);
    rs->AddNew();
    record.Write(*rs);
    rs->Update();
    rs->MoveFirst();
    R back = R::Read(*rs);
    rs->Delete();
    rs->Close();
    return back;
  }
  template <class R>
  R RoundTrip(dao::Database& db, const R& record) {
    // For records that name their own table. SortFieldRecord is passed with an explicit table name
    // instead, because its table is picked by number.
    return RoundTrip(db, QString::fromUtf8(R::Table), record);
  }

  QTemporaryDir dir_;
};

TEST_F(RecordsTest, RoundTripKeepsNullsEmptyTextsAndNumbers) {
  auto db = Create(Layout::Current);

  RoomInfoRecord room;
  room.roomNumber = "101";
  room.roomName = "";  // the empty text, not Null
  room.roomType = "OFFICE";
  // Values and Nulls alternate, so a field written or read one place off would come back
  // different.
  room.sortField = {QString("1"), std::nullopt, QString("ADM"), std::nullopt};
  EXPECT_EQ(RoundTrip(*db, room), room);

  AuditMainRecord audit;
  audit.auditId = 70000;  // beyond 16 bits
  audit.roomNumber = "101";
  audit.date = "2024-03-04";
  audit.time = "09:15 am";
  audit.schemeNumber = "STD";
  audit.score = 76.7;
  audit.timeEnd = "09:40 am";
  EXPECT_EQ(RoundTrip(*db, audit), audit);

  SchemeNamesRecord scheme;
  scheme.schemeNumber = "QUICK";
  scheme.score[0] = 2;
  // Elements at both ends of the array are set, with different values, so that a shift in the
  // field numbering cannot go unnoticed.
  scheme.score[9] = -3;
  scheme.show510Prompts = 5;
  scheme.scoreText[0] = "Pass";
  scheme.scoreText[8] = "Fail - Prompt List";
  EXPECT_EQ(RoundTrip(*db, scheme), scheme);

  PromptQuestionsRecord question;
  question.prompt = "00010";
  question.sequenceNumber = 2;
  question.status = true;
  question.question = "ANY LEAKS?";
  question.preferredAnswer = false;
  question.scoreNo = 10;
  EXPECT_EQ(RoundTrip(*db, question), question);

  BuildingInfoRecord building;
  building.buildingName = "EAST WING";
  building.qcCeiling = 87.5;
  building.qcLowScore = 0;
  building.sortFieldDesc[3] = "Zone";
  building.usageDatabaseVersion = "Version 6C";
  EXPECT_EQ(RoundTrip(*db, building), building);

  SavedFormulasDescribeRecord formula;
  formula.code = 3;
  formula.option[10] = 0;
  formula.option[4] = 1;
  EXPECT_EQ(RoundTrip(*db, formula), formula);

  SavedFormulasRecord value{3, 7, QString("LECTURE")};
  EXPECT_EQ(RoundTrip(*db, value), value);

  SortFieldRecord sortValue{"E", std::nullopt};
  EXPECT_EQ(RoundTrip(*db, schema::SortFieldTable(2), sortValue), sortValue);
}

TEST_F(RecordsTest, YesNoIsStoredAsMinusOneAndZero) {
  auto db = Create(Layout::Current);
  auto rs = db->OpenTable(AuditsAnswerRecord::Table);
  for (bool answer : {true, false}) {
    rs->AddNew();
    // The two rows share their first two values and differ in the third, 1 for true and 2 for
    // false. The checks below count on the true row coming first under the "AuditIDPrompt" index.
    AuditsAnswerRecord{1, "00010", answer ? 1 : 2, answer}.Write(*rs);
    rs->Update();
  }
  rs->SetIndex("AuditIDPrompt");
  rs->MoveFirst();
  // The raw field value is checked beside the record's own reading, since a round trip alone would
  // pass with whatever number stood for Yes.
  EXPECT_EQ(rs->Get("Answer").toLong(), -1);
  EXPECT_TRUE(AuditsAnswerRecord::Read(*rs).answer);
  rs->MoveNext();
  EXPECT_EQ(rs->Get("Answer").toLong(), 0);
  EXPECT_FALSE(AuditsAnswerRecord::Read(*rs).answer);
}

TEST_F(RecordsTest, OlderFileIsServedFieldByField) {
  auto db = Create(Layout::Older);
  AuditMainRecord audit;
  audit.auditId = 1;
  audit.roomNumber = "101";
  audit.date = "2024-03-04";
  audit.time = "09:15 am";
  audit.timeEnd = "09:40 am";  // the older "Audit Main" has no end time
  audit.palmRoomNum = "101";

  auto rs = db->OpenTable(AuditMainRecord::Table);
  rs->AddNew();
  try {
    // Without RecordFields::Present, Write insists on every field and fails at one that the older
    // table lacks.
    audit.Write(*rs);
    ADD_FAILURE() << "writing every field into an older table must fail";
  } catch (const dao::Error& e) {
    EXPECT_EQ(e.number(), dao::ErrItemNotFound);
  }
  // Drops the row that the failed Write left half filled, so that the next AddNew starts anew and
  // MoveFirst later meets only the complete row.
  rs->CancelUpdate();

  rs->AddNew();
  // With RecordFields::Present the fields that the table lacks are passed over, in writing here
  // and in reading below.
  audit.Write(*rs, RecordFields::Present);
  rs->Update();
  rs->MoveFirst();
  const AuditMainRecord back = AuditMainRecord::Read(*rs, RecordFields::Present);
  AuditMainRecord expected = audit;
  // Both fields were set before writing, but the older table has no place for them, so they are
  // expected back as Null while the rest must match.
  expected.timeEnd.reset();
  expected.palmRoomNum.reset();
  EXPECT_EQ(back, expected);
}

}  // namespace
