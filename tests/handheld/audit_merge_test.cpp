// The finished audits of a retrieve: which handheld rows are taken, the skips
// and their log lines, the new audit numbers, the "Audit Main" row, the
// answers and scores with the overall score, the paragraphs, prompt comments
// and readings, and the first-audit-save room codes.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>

#include "database/building_db.h"
#include "fixtures/handheld_results.h"
#include "handheld/retrieve/audit_acceptance.h"
#include "handheld/retrieve/first_audit_save.h"
#include "handheld/retrieve/merge_cache.h"
#include "handheld/retrieve/palm_saved_audits.h"
#include "handheld/retrieve/retrieve_run.h"
#include "platform/files/files.h"
#include "program/main_state.h"
#include "retrieve_fixture.h"

namespace {

using fixtures::AuditRow;
using fixtures::BuildingListRow;
using fixtures::BuildingRow;
using fixtures::HandheldRow;
using fixtures::RoomRow;

// Runs the whole retrieve of finished audits and compares what reaches the building with what the
// handheld held. A test shapes the building with Sql or SetBuilding, writes the handheld's tables
// with Hand or WriteRawHandheldFile, calls handheld::RetrievePalmAudits and then reads the
// building's tables, the results rows, the log and the activity rows. The scoring scale and the
// first-audit-save mode are program globals, so they must be set before the run and are reset in
// TearDown. Most rules are tables of cases, with one parameterised test per table.
const QString kSample = QStringLiteral("ZNT_SAMPLE.MDB");
// This number only ties the handheld's tables to each other. In the building the audit gets a
// number of its own.
constexpr double kHandheldAudit = 12;  // AUDIT_ID of the handheld's audit
// The lowest free number is taken, so with 1 to 4 in use the first audit saved becomes 5 and a
// second one 6.
constexpr int kNewAudit = 5;           // the sample holds the audits 1 to 4

// Detail rows of the handheld's audit 12.
HandheldRow Answer(const char* prompt, const dao::Variant& seq, const dao::Variant& answer,
                   const dao::Variant& id = kHandheldAudit) {
  // The values are Variants so that a case can put a Null, a fraction such as 1.5 or another
  // audit's number in a column.
  return {{"AUDIT_ID", id}, {"PROMPT", prompt}, {"SEQNUM", seq}, {"ANSWER", answer}};
}
HandheldRow Score(const char* prompt, const dao::Variant& score, const dao::Variant& id = kHandheldAudit) {
  return {{"AUDIT_ID", id}, {"PROMPT", prompt}, {"SCORE", score}};
}
HandheldRow Comment(const char* prompt, const dao::Variant& code, const dao::Variant& category,
                    const dao::Variant& id = kHandheldAudit) {
  return {{"AUDIT_ID", id}, {"PROMPT", prompt}, {"PCOMMENT", code}, {"CATEGORY", category}};
}
HandheldRow Paragraph(const char* prompt, const dao::Variant& text, const dao::Variant& id = kHandheldAudit) {
  return {{"AUDIT_ID", id}, {"PROMPT", prompt}, {"PARAGRAPH", text}};
}
HandheldRow Reading(const char* prompt, const dao::Variant& value, const dao::Variant& id = kHandheldAudit) {
  return {{"AUDIT_ID", id}, {"PROMPT", prompt}, {"READING", value}};
}
// The audit row of the fixture with some columns replaced.
HandheldRow Audit(const HandheldRow& changes, double id = kHandheldAudit, const QString& room = "101") {
  // The third argument is STATUS, and 1 marks a finished audit, the only kind the retrieve takes.
  HandheldRow row = AuditRow("01", id, 1, room);
  for (const auto& [column, value] : changes) {
    // A column the fixture row already has is overwritten in place and a new one is appended, so
    // no column is given twice.
    auto it = std::find_if(row.begin(), row.end(), [&](const auto& c) { return c.first == column; });
    if (it == row.end()) {
      row.emplace_back(column, value);
    } else {
      it->second = value;
    }
  }
  return row;
}

class AuditMergeTest : public handheldtest::RetrieveTest {
 protected:
  void SetUp() override {
    handheldtest::RetrieveTest::SetUp();
    // The list ties the sample file to the handheld's building number "01", which the audit and
    // room rows carry as BLDG_ID.
    Hand("KX_ALLBLDG.MDB", {BuildingListRow(kSample, "01")});
    // The last value is the score ceiling. With 10, an average of 8 becomes an overall score of
    // 80.
    Hand("KX_BLDG.MDB", {BuildingRow("01", "STD", 10)});
    // Question prompts and weights for the score cases (room 101 is an OFFICE).
    Sql("INSERT INTO \"Prompt Questions\" (Prompt,\"Sequence Number\",Status,Question,\"Preferred Answer\","
        "Score_YES,Score_NO) VALUES ('00040',1,-1,'Q',-1,10,1),('00040',2,-1,'Q',-1,10,1),"
        "('00040',3,-1,'Q',-1,10,1),('00041',1,-1,'Q',-1,5,0),('00041',2,-1,'Q',-1,5,0),"
        "('00042',1,-1,'Q',-1,10,0),('00042',2,-1,'Q',-1,4,0),('00043',1,-1,'Q',-1,0,5),"
        "('00044',1,-1,'Q',-1,10,0),('00045',1,0,'Q',-1,10,0)");
    // Prompts 00040 to 00043 weigh 1, so alone they make the average equal to their own score.
    // 00044 has a question but no weight here, and 00045 has a weight but an inactive question.
    // The cases also lean on weights the sample brings for an OFFICE: 2 for 00001 and 00002, 1 for
    // 00003 and 00020.
    Sql("INSERT INTO \"Scheme Prompts\" (\"Scheme Number\",\"Room Type\",Prompt,Weight) VALUES "
        "('STD','OFFICE','00040',1),('STD','OFFICE','00041',1),('STD','OFFICE','00042',1),"
        "('STD','OFFICE','00043',1),('STD','OFFICE','00045',1),('STD','OFFICE','00050',5),"
        "('STD','OFFICE','00051',3),('STD','RISK3','00020',4)");
  }
  void TearDown() override {
    // Both modes are globals, and without the reset a test that switches one on would change the
    // scores of the tests after it.
    program::AppaScoring = 0;
    program::FirstAuditSaveMode = 0;
    handheldtest::RetrieveTest::TearDown();
  }

  // A change to the sample building in plain SQL, before the retrieve.
  void Sql(const QString& sql, const QString& file = kSample) {
    sqlite3* db = nullptr;
    // The building is opened directly as an SQLite file in spite of its .MDB name. sqlite3_open
    // creates a file that does not exist, so a wrong name shows up as a failed statement, not
    // here. The ASSERT leaves only this helper, and the calling test runs on.
    ASSERT_EQ(sqlite3_open(files::ResolvePath(DataFolder() + file).toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << " in " << sql.toStdString();
    // The message belongs to SQLite and must be released with its own function, which accepts a
    // null pointer when there was no error.
    sqlite3_free(error);
    sqlite3_close(db);
  }

  // The "Audit Main" row of an audit: Room|Date|Time|Time_End|Scheme|Auditor|Score|Comment ("" when absent).
  QString AuditMain(int id, const QString& file = kSample) {
    const QStringList rows = Detail("Audit Main", id,
                                    {"Room Number", "Date", "Time", "Time_End", "Scheme Number", "AuditorID",
                                     "Score", "Comment"},
                                    file);
    // Two rows under one number would give two lines and fail the comparison, instead of the
    // second going unnoticed.
    return rows.isEmpty() ? QString() : rows.join('\n');
  }
  // The rows of an audit in a table, in the order of its index "AuditID".
  QStringList Detail(const QString& table, int id, const QStringList& fields, const QString& file = kSample) {
    QStringList rows;
    auto db = dao::OpenDatabase(DataFolder() + file, false, true);
    auto rs = db->OpenTable(table);
    rs->SetIndex("AuditID");
    rs->Seek("=", {dao::Variant(id)});
    // The index keeps the rows of one audit together, so the loop may stop at the first row with
    // another number.
    while (rs->HasCurrent() && rs->Get("Audit_ID").toLong() == id) {
      QStringList values;
      for (const QString& f : fields) values << (rs->Get(f).isNull() ? QStringLiteral("~") : rs->Get(f).toString());
      rows << values.join('|');
      rs->MoveNext();
    }
    rs->Close();
    db->Close();
    return rows;
  }
  QStringList Scores(int id = kNewAudit) {
    QStringList rows = Detail("Audits- Score", id, {"Prompt", "Score"});
    for (QString& r : rows) r.replace('|', '=');
    // Sorted by prompt, so the expected lists do not depend on the order in which question scores
    // and direct scores were written. Answers and Comments keep the order of the index.
    rows.sort();
    return rows;
  }
  QStringList Answers(int id = kNewAudit) { return Detail("Audits- Answer", id, {"Prompt", "Sequence", "Answer"}); }
  QStringList Comments(int id = kNewAudit) {
    return Detail("Audits- Prompt Comment", id, {"Prompt", "Prompt Comment", "Category"});
  }
  double OverallScore(int id = kNewAudit) {
    const QStringList rows = Detail("Audit Main", id, {"Score"});
    return rows.isEmpty() ? -1 : rows[0].toDouble();
  }
  long long Count(const QString& table, const QString& file = kSample) {
    auto db = dao::OpenDatabase(DataFolder() + file, false, true);
    auto rs = db->OpenTable(table);
    // Counts the whole table, which also catches rows stored under a number the test did not think
    // of.
    const long long n = rs->RecordCount();
    rs->Close();
    db->Close();
    return n;
  }
  void SetBuilding(const char* field, double value) {
    Sql(QStringLiteral("UPDATE \"Building Info\" SET \"%1\" = %2").arg(QString::fromUtf8(field)).arg(value));
  }
};

// ---- Which rows belong to which audit.

TEST_F(AuditMergeTest, DetailRowsFollowTheFinishedAuditsNumberAsANumberOrAText) {
  // Only the first audit has status 1. The other two, with status 0 and Null, are neither saved
  // nor counted as skipped.
  Hand("KX_MAIN.MDB", {AuditRow("01", 12.0), AuditRow("01", 13, 0, "102"), AuditRow("01", 14, dao::Variant(), "201")});
  // Scores with AUDIT_ID as texts; readings with numbers.
  fixtures::WriteRawHandheldFile(ProgramFolder(), "KX_AUSCRE.MDB", {"AUDIT_ID", "PROMPT", "SCORE"},
                                 {{{"AUDIT_ID", "12"}, {"PROMPT", "00001"}, {"SCORE", "9"}},
                                  {{"AUDIT_ID", " 12 "}, {"PROMPT", "00002"}, {"SCORE", "7"}},
                                  {{"AUDIT_ID", "12.5"}, {"PROMPT", "00003"}, {"SCORE", "4"}},
                                  {{"AUDIT_ID", "13"}, {"PROMPT", "00003"}, {"SCORE", "5"}},
                                  {{"AUDIT_ID", ""}, {"PROMPT", "00003"}, {"SCORE", "6"}},
                                  {{"AUDIT_ID", "x12"}, {"PROMPT", "00003"}, {"SCORE", "3"}}});
  Hand("KX_AREAD.MDB", {Reading("00020", 21.5), Reading("00020", 30.0, 14), Reading("00021", 5.0, 99)});
  // Taken before the run, so that the later comparison proves that just one reading was added
  // under whatever number.
  const long long readingsBefore = Count("Audits- Reading");
  handheld::RetrievePalmAudits();
  // The second and third fields are the audits saved and the audits skipped.
  EXPECT_EQ(Results(), QStringList({"SAMPLE|1|0|1"}));
  // Blanks around the number are ignored, so " 12 " matches. "12.5" is not cut down to 12 on a
  // detail row, and "x12" and an empty text match no audit.
  EXPECT_EQ(Scores(), QStringList({"00001=9", "00002=7"}));
  EXPECT_EQ(Detail("Audits- Reading", kNewAudit, {"Prompt", "Reading"}), QStringList({"00020|21.5"}));
  EXPECT_EQ(Count("Audits- Reading"), readingsBefore + 1);
  EXPECT_EQ(AuditMain(6), "");
}

// ---- Acceptance, the skips and the "Audit Main" row.

struct AcceptCase {
  const char* name;
  HandheldRow changes;  // to the fixture's audit row of room 101
  const char* results;  // the building's results row
  const char* log;
  const char* row;      // the new "Audit Main" row; "" none
  // Stays empty for a saved audit and also for one that is passed over without counting as a skip,
  // such as an unfinished one.
  const char* reason = "";  // PalmSkipReason after the run
};

class AcceptTest : public AuditMergeTest, public ::testing::WithParamInterface<AcceptCase> {};

TEST_P(AcceptTest, TakesOrSkipsTheAudit) {
  const AcceptCase& c = GetParam();
  // With the sample's activity rows gone, the run must leave exactly one row of its own.
  ClearActivity(kSample);
  // A new room goes along in every case, so the run has something to save and to log even when it
  // takes no audit.
  Hand("KX_ROOMS.MDB", {RoomRow("01", "101A", 1, {{"RMTYPE", "OFFICE"}})});
  Hand("KX_MAIN.MDB", {Audit(c.changes)});
  handheld::RetrievePalmAudits();
  EXPECT_EQ(Results(), QStringList({QString::fromUtf8(c.results)}));
  EXPECT_EQ(Log(1), QString::fromUtf8(c.log));
  EXPECT_EQ(AuditMain(kNewAudit), QString::fromUtf8(c.row));
  EXPECT_EQ(program::PalmSkipReason, QString::fromUtf8(c.reason));
  const QStringList activity = Activity(kSample);
  ASSERT_EQ(activity.size(), 1);
  // Counter, user, date and time fill the fields 0 to 3. Everything from field 4 on is the action
  // text.
  const QString text = activity[0].section('|', 4);
  // Three texts are possible: an audit saved, an audit skipped with its reason, and no audit to
  // take at all, where no reason is given.
  if (*c.row) {
    EXPECT_EQ(text, "Retrieved 1 audit, 1 room change saved.");
  } else if (*c.reason) {
    EXPECT_EQ(text, QStringLiteral("No audits retrieved, ") + c.reason + ", 1 room change saved.");
  } else {
    EXPECT_EQ(text, "No audits retrieved, 1 room change saved.");
  }
}

// The log line of the fixture's audit once it is saved. Several later tests build their expected
// log on it.
const char* const kLine = "101 (2024-05-06 @ 10:00 am), Saved.\r\n";

// Dates arrive as month-day-year, so "03-04-24" is 2024-03-04, and times are brought to the form
// "02:05 pm". An absent end time takes the start time. A text that is no time is kept in capitals
// if it fits, as NOON does, while "about ten" with nine characters causes a skip. The stored
// comment is in capitals and ends in one blank, with tab, carriage return and line feed each
// turned into a blank. Skips for bad data log just the room, since the date or time may be the
// very value that is unusable.
INSTANTIATE_TEST_SUITE_P(
    Cases, AcceptTest,
    ::testing::Values(
        AcceptCase{"Plain", {}, "SAMPLE|1|0|1", kLine, "101|2024-05-06|10:00 am|10:00 am|STD|JDOE|0| "},
        AcceptCase{"OtherBuilding", {{"BLDG_ID", "02"}}, "SAMPLE|0|0|1", "", ""},
        AcceptCase{"NotFinished", {{"STATUS", 0}}, "SAMPLE|0|0|1", "", ""},
        AcceptCase{"StatusNull", {{"STATUS", dao::Variant()}}, "SAMPLE|0|0|1", "", ""},
        AcceptCase{"RoomWithBlanksAndLowerCase",
                   {{"ROOMNUM", " 101a "}},
                   "SAMPLE|1|0|1",
                   "101A (2024-05-06 @ 10:00 am), Saved.\r\n",
                   "101A|2024-05-06|10:00 am|10:00 am|STD|JDOE|0| "},
        AcceptCase{"TwelveHourTime",
                   {{"TIME", "2:05 PM"}, {"TIME_END", "2:40 PM"}},
                   "SAMPLE|1|0|1",
                   "101 (2024-05-06 @ 02:05 pm), Saved.\r\n",
                   "101|2024-05-06|02:05 pm|02:40 pm|STD|JDOE|0| "},
        AcceptCase{"TwentyFourHourTime",
                   {{"TIME", "14:05"}, {"TIME_END", dao::Variant()}},
                   "SAMPLE|1|0|1",
                   "101 (2024-05-06 @ 02:05 pm), Saved.\r\n",
                   "101|2024-05-06|02:05 pm|02:05 pm|STD|JDOE|0| "},
        AcceptCase{"CommentOk", {{"COMMENT", "ok"}}, "SAMPLE|1|0|1", kLine,
                   "101|2024-05-06|10:00 am|10:00 am|STD|JDOE|0|OK "},
        AcceptCase{"CommentWithTabAndLineBreak", {{"COMMENT", "clean\tthe\r\nsink\t"}}, "SAMPLE|1|0|1", kLine,
                   "101|2024-05-06|10:00 am|10:00 am|STD|JDOE|0|CLEAN THE  SINK "},
        AcceptCase{"AuditorNormalised", {{"EMPLOYEE", " mroe "}}, "SAMPLE|1|0|1", kLine,
                   "101|2024-05-06|10:00 am|10:00 am|STD|MROE|0| "},
        AcceptCase{"MissingRoom", {{"ROOMNUM", "999"}}, "SAMPLE|0|1|1", "999, Room number does not exist.\r\n", "",
                   "Room(s) do not exist"},
        AcceptCase{"AlreadyThere",
                   {{"DATE", "03-04-24"}, {"TIME", "9:15 AM"}},
                   "SAMPLE|0|1|1",
                   "101 (2024-03-04 @ 09:15 am), Audit already exists.\r\n",
                   "",
                   "Audit(s) already exist"},
        AcceptCase{"DateNull", {{"DATE", dao::Variant()}}, "SAMPLE|0|1|1", "101, Audit data cannot be stored.\r\n",
                   "", "Audit data cannot be stored"},
        AcceptCase{"DateBlank", {{"DATE", "   "}}, "SAMPLE|0|1|1", "101, Audit data cannot be stored.\r\n", "",
                   "Audit data cannot be stored"},
        AcceptCase{"TimeNull", {{"TIME", dao::Variant()}}, "SAMPLE|0|1|1", "101, Audit data cannot be stored.\r\n",
                   "", "Audit data cannot be stored"},
        AcceptCase{"TimeTooLong", {{"TIME", "about ten"}}, "SAMPLE|0|1|1", "101, Audit data cannot be stored.\r\n",
                   "", "Audit data cannot be stored"},
        AcceptCase{"EndTimeTooLong", {{"TIME_END", "much later"}}, "SAMPLE|0|1|1",
                   "101, Audit data cannot be stored.\r\n", "", "Audit data cannot be stored"},
        AcceptCase{"ShortTextTimeKept", {{"TIME", "noon"}}, "SAMPLE|1|0|1", "101 (2024-05-06 @ NOON), Saved.\r\n",
                   "101|2024-05-06|NOON|NOON|STD|JDOE|0| "},
        AcceptCase{"AuditorTooLong", {{"EMPLOYEE", "ABCDEFGHIJ"}}, "SAMPLE|0|1|1",
                   "101, Audit data cannot be stored.\r\n", "", "Audit data cannot be stored"},
        AcceptCase{"AuditIdNull", {{"AUDIT_ID", dao::Variant()}}, "SAMPLE|0|1|1",
                   "101, Audit data cannot be stored.\r\n", "", "Audit data cannot be stored"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AuditMergeTest, ALongCommentIsCutTo254CharactersAndABlank) {
  // A handheld audit table whose COMMENT holds more than 255 characters.
  const QString path = files::ResolvePath(ProgramFolder() + "Palm Pilot/KX_MAIN.MDB");
  // The fixture's own file has to go before a table with other column types can be created under
  // the same path.
  dao::DeleteDatabaseFile(path);
  auto db = dao::CreateDatabase(path);
  dao::TableDef def;
  def.name = "SFTable";
  for (const char* column :
       {"BLDG_ID", "STATUS", "ROOMNUM", "DATE", "TIME", "TIME_END", "EMPLOYEE", "AUDIT_ID", "COMMENT"}) {
    dao::FieldDef field;
    field.name = column;
    // Only COMMENT becomes a memo, which takes no size. The other columns are texts of 255
    // characters.
    field.type = QString(column) == "COMMENT" ? dao::FieldType::Memo : dao::FieldType::Text;
    field.size = field.type == dao::FieldType::Text ? 255 : 0;
    def.fields.push_back(field);
  }
  db->CreateTable(def);
  db->Close();
  // The text is 301 characters long. Its leading blank is trimmed, 254 letters are kept and the
  // closing blank brings the stored comment to 255.
  Hand("KX_MAIN.MDB", {Audit({{"COMMENT", " " + QString(300, 'x')}})});
  handheld::RetrievePalmAudits();
  EXPECT_EQ(AuditMain(kNewAudit),
            "101|2024-05-06|10:00 am|10:00 am|STD|JDOE|0|" + QString(254, 'X') + " ");
}

TEST_F(AuditMergeTest, AnAuditIdThatIsNoNumberIsSkipped) {
  fixtures::WriteRawHandheldFile(
      ProgramFolder(), "KX_MAIN.MDB",
      {"BLDG_ID", "STATUS", "ROOMNUM", "DATE", "TIME", "TIME_END", "EMPLOYEE", "AUDIT_ID", "COMMENT"},
      {{{"BLDG_ID", "01"}, {"STATUS", "1"}, {"ROOMNUM", "101"}, {"DATE", "05-06-24"}, {"TIME", "10:00"},
        {"EMPLOYEE", "JDOE"}, {"AUDIT_ID", "n/a"}},
       {{"BLDG_ID", "01"}, {"STATUS", "1"}, {"ROOMNUM", "102"}, {"DATE", "05-06-24"}, {"TIME", "10:00"},
        {"EMPLOYEE", "JDOE"}, {"AUDIT_ID", " 12.9"}}});
  // The second score row belongs to audit 0. It would be picked up if "n/a" were read as the
  // number 0 and the audit taken.
  Hand("KX_AUSCRE.MDB", {Score("00002", 9), Score("00002", 5, 0.0)});
  handheld::RetrievePalmAudits();
  EXPECT_EQ(Results(), QStringList({"SAMPLE|1|1|1"}));
  // The log follows the order of the handheld's rows, and a skipped audit does not stop the one
  // after it.
  EXPECT_EQ(Log(1), "101, Audit data cannot be stored.\r\n102 (2024-05-06 @ 10:00 am), Saved.\r\n");
  // The integer part of 12.9 ties the score rows of 12 to the audit.
  EXPECT_EQ(Scores(), QStringList({"00002=9"}));
}

TEST_F(AuditMergeTest, TheSecondAuditOfOneRoomDateAndTimeIsSkipped) {
  ClearActivity(kSample);
  // The second audit writes its time as "10:00" where the fixture's reads 10:00 am in the log.
  // Both come to the same text, so the duplicate is found only when times are compared after
  // conversion. It is also found against an audit saved earlier in the same run.
  Hand("KX_MAIN.MDB", {Audit({}), Audit({{"TIME", "10:00"}}, 13)});
  Hand("KX_AUSCRE.MDB", {Score("00001", 9), Score("00001", 3, 13)});
  handheld::RetrievePalmAudits();
  EXPECT_EQ(Results(), QStringList({"SAMPLE|1|1|1"}));
  EXPECT_EQ(Log(1), QString::fromUtf8(kLine) + "101 (2024-05-06 @ 10:00 am), Audit already exists.\r\n");
  // The score of 3 belongs to the skipped audit 13 and must not reach the audit that was saved.
  EXPECT_EQ(Scores(), QStringList({"00001=9"}));
  EXPECT_EQ(AuditMain(6), "");
  EXPECT_EQ(Activity(kSample).size(), 1);
  EXPECT_TRUE(Activity(kSample)[0].endsWith("|Retrieved 1 audit"));
}

TEST_F(AuditMergeTest, ABuildingWhoseOnlyAuditExistsAlreadySaysSo) {
  ClearActivity(kSample);
  // The sample already holds an audit of room 101 at this date and time, as its number 1.
  Hand("KX_MAIN.MDB", {Audit({{"DATE", "03-04-24"}, {"TIME", "09:15 am"}})});
  Hand("KX_AUSCRE.MDB", {Score("00001", 1)});
  EXPECT_EQ(handheld::RetrievePalmAudits(), 0);
  EXPECT_EQ(Results(), QStringList({"SAMPLE|0|1|1"}));
  EXPECT_EQ(Activity(kSample), QStringList({"0000001|DEMO|2026-03-09|2:05 pm|No audits retrieved, Audit(s) already exist"}));
  // The existing audit keeps its 9 for prompt 00001. The handheld's 1 is dropped together with the
  // skipped audit.
  EXPECT_EQ(Scores(1), QStringList({"00001=9", "00002=6", "00003=8"}));
}

struct YearCase {
  const char* name;
  // Yes accepts the year as 1999. No ends the program in the middle of the run.
  ui::Answer answer;
};

class CenturyQuestionTest : public AuditMergeTest, public ::testing::WithParamInterface<YearCase> {};

TEST_P(CenturyQuestionTest, TheYear99IsAskedAbout) {
  Hand("KX_MAIN.MDB", {Audit({{"DATE", "05-06-99"}})});
  // The answer has to be queued before the retrieve starts, because the box comes up while the
  // date is being read.
  Ui().ExpectMsgBox(GetParam().answer, QStringLiteral("DATE FORMAT ERROR"));
  if (GetParam().answer == ui::Answer::Yes) {
    EXPECT_EQ(handheld::RetrievePalmAudits(), 1);
    EXPECT_EQ(AuditMain(kNewAudit), "101|1999-05-06|10:00 am|10:00 am|STD|JDOE|0| ");
  } else {
    EXPECT_THROW(handheld::RetrievePalmAudits(), ui::ProgramEnded);
    while (dao::InTransaction()) dao::Rollback();
    handheld::CloseMergeBuilding();
    EXPECT_EQ(AuditMain(kNewAudit), "");
  }
  // With No as the default button, a stray Enter does not store an audit under 1999.
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).defaultButton, ui::Answer::No);
}

INSTANTIATE_TEST_SUITE_P(Cases, CenturyQuestionTest,
                         ::testing::Values(YearCase{"Yes", ui::Answer::Yes}, YearCase{"No", ui::Answer::No}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The new audit number and the rows it had.

struct FreeIdCase {
  const char* name;
  const char* ids;  // the audit numbers in "Audit Main" ("" none; "N" a Null)
  std::vector<long long> expected;  // the numbers of three audits found one after the other
};

class FreeAuditIdTest : public AuditMergeTest, public ::testing::WithParamInterface<FreeIdCase> {};

// Fills "Audit Main" with the numbers of the case and then asks for three numbers in a row, as a
// run with three new audits would.
TEST_P(FreeAuditIdTest, FollowsTheWalkOfTheAuditNumbers) {
  Sql("DELETE FROM \"Audit Main\"");
  int n = 0;
  // Empty parts are skipped, so the case without numbers leaves the table empty.
  for (const QString& id : QString::fromUtf8(GetParam().ids).split(',', Qt::SkipEmptyParts)) {
    // The running hour gives every row a time of its own, so no two rows share room, date and time
    // even where their numbers repeat.
    Sql(QStringLiteral("INSERT INTO \"Audit Main\" (Audit_ID,\"Room Number\",Date,Time) VALUES (%1,'101','2020-01-01',"
                       "'%2')")
            .arg(id == "N" ? QStringLiteral("NULL") : id)
            .arg(QStringLiteral("%1:00 am").arg(++n, 2, 10, QLatin1Char('0'))));
  }
  // The rows were written through a separate SQLite connection, so the program's database is
  // opened afresh before the search.
  database::CloseBuildingDatabase();
  database::OpenBuildingDatabase();
  // One run serves all the searches, since the numbers already given out are remembered in the
  // cache that belongs to it.
  handheld::RetrieveRun run;
  std::vector<long long> found;
  for (size_t i = 0; i < GetParam().expected.size(); ++i) {
    const std::int64_t id = handheld::FindFreeAuditId(run);
    found.push_back(id);
    // No audit row is written here. Without this note in the cache the next search would return
    // the same number again.
    handheld::MergeCache(run).AddAuditId(id);
  }
  EXPECT_EQ(found, GetParam().expected);
}

// The results fit a walk that counts the sorted rows from 1 and stops at the first number above
// its count. For 2,4,7 it stops at once and gives 1. For 1,1,3 the counts 1, 2 and 3 are not
// exceeded, so 4 comes next although 2 is free.
INSTANTIATE_TEST_SUITE_P(Cases, FreeAuditIdTest,
                         ::testing::Values(FreeIdCase{"Gap", "1,2,4", {3, 5, 6}},
                                           FreeIdCase{"Empty", "", {1, 2, 3}},
                                           FreeIdCase{"NoOne", "2,3", {1, 4, 5}},
                                           FreeIdCase{"Full", "1,2,3", {4, 5, 6}},
                                           FreeIdCase{"TwoGaps", "2,4,7", {1, 3, 5}},
                                           // The walk's own answers where numbers repeat or lie below 1.
                                           FreeIdCase{"RepeatedNumber", "1,1,3", {4, 5, 6}},
                                           FreeIdCase{"ZeroAndNull", "N,0,2", {4, 5, 6}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AuditMergeTest, RowsLeftUnderTheNewNumberAreRemovedFirst) {
  // Audit 3 leaves "Audit Main" but keeps its detail rows.
  Sql("DELETE FROM \"Audit Main\" WHERE Audit_ID = 3");
  // These leftovers hang on number 3, which is now the lowest free number and will go to the new
  // audit. If they stayed, they would appear as its answers and comments.
  Sql("INSERT INTO \"Audits- Answer\" (Audit_ID,Prompt,Sequence,Answer) VALUES (3,'00010',1,-1)");
  Sql("INSERT INTO \"Audits- Paragraph\" (Audit_ID,Prompt,Paragraph) VALUES (3,'00030','OLD')");
  Sql("INSERT INTO \"Audits- Item Comments\" (Audit_ID,Prompt,Type,Comment) VALUES (3,'00001','A','OLD')");
  Hand("KX_MAIN.MDB", {Audit({})});
  Hand("KX_AUSCRE.MDB", {Score("00001", 7)});
  Hand("KX_PARA.MDB", {Paragraph("00030", "NEW")});
  handheld::RetrievePalmAudits();
  // The 70 is the new score of 7 against the ceiling of 10, so none of the old scores entered the
  // average.
  EXPECT_EQ(AuditMain(3), "101|2024-05-06|10:00 am|10:00 am|STD|JDOE|70| ");
  EXPECT_EQ(Scores(3), QStringList({"00001=7"}));
  EXPECT_TRUE(Answers(3).isEmpty());
  EXPECT_TRUE(Comments(3).isEmpty());
  EXPECT_EQ(Detail("Audits- Paragraph", 3, {"Paragraph"}), QStringList({"NEW"}));
  EXPECT_TRUE(Detail("Audits- Reading", 3, {"Reading"}).isEmpty());  // the sample's 19 of audit 3
  // The new audit brings no rows for this table, yet the old ones must be cleared from it as well.
  EXPECT_TRUE(Detail("Audits- Item Comments", 3, {"Comment"}).isEmpty());
}

// ---- Answers, question points and prompt scores.

struct ScoreCase {
  const char* name;
  std::vector<HandheldRow> answers;
  std::vector<HandheldRow> scores;
  QStringList scoreRows;   // prompt=score
  QStringList answerRows;  // prompt|sequence|answer
  double overall;
  // Both switches default to off, so that a case names them only when it needs them.
  bool appa = false;
  bool firstAuditSave = false;
};

class ScoreTest : public AuditMergeTest, public ::testing::WithParamInterface<ScoreCase> {};

// An answer of 1 is stored as -1 for yes, and any other number below 2 as 0 for no: 0.5 becomes a
// no. From 2 upwards the question counts as not answered and no row is stored. An answer also
// needs an active question with exactly its sequence number, so 1.5 finds none.
TEST_P(ScoreTest, StoresAndWeighsThePrompts) {
  const ScoreCase& c = GetParam();
  // The program's switches use -1 for on and 0 for off.
  program::AppaScoring = c.appa ? -1 : 0;
  program::FirstAuditSaveMode = c.firstAuditSave ? -1 : 0;
  Hand("KX_MAIN.MDB", {Audit({})});
  Hand("KX_AUANS.MDB", c.answers);
  Hand("KX_AUSCRE.MDB", c.scores);
  handheld::RetrievePalmAudits();
  EXPECT_EQ(Results(), QStringList({"SAMPLE|1|0|1"}));
  EXPECT_EQ(Scores(), c.scoreRows);
  EXPECT_EQ(Answers(), c.answerRows);
  EXPECT_DOUBLE_EQ(OverallScore(), c.overall);
}

// A question prompt scores the rounded mean of its points, halves going to the even number:
// (10+1)/2 = 5.5 gives 6, (5+0)/2 = 2.5 gives 2. A result of 0 is not stored. The overall score is
// the weighted mean, rounded to two places with halves away from zero, then taken as a percentage
// of the ceiling: (10*1 + 5*2)/3 = 6.67 gives 66.7, and (10*5 + 5*3)/8 = 8.125 becomes 8.13 and
// gives 81.3. On the Appa scale the mean itself is stored. Prompts without a weight do not count.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScoreTest,
    ::testing::Values(
        ScoreCase{"YesAndNoHalfUp", {Answer("00040", 1, 1), Answer("00040", 2, 0)}, {}, {"00040=6"},
                  {"00040|1|-1", "00040|2|0"}, 60},
        ScoreCase{"YesAndTwoNo",
                  {Answer("00040", 1, 1), Answer("00040", 2, 0), Answer("00040", 3, 0)},
                  {},
                  {"00040=4"},
                  {"00040|1|-1", "00040|2|0", "00040|3|0"},
                  40},
        ScoreCase{"HalfToEven", {Answer("00041", 1, 1), Answer("00041", 2, 0)}, {}, {"00041=2"},
                  {"00041|1|-1", "00041|2|0"}, 20},
        ScoreCase{"AllNoWorthNothing", {Answer("00041", 1, 0), Answer("00041", 2, 0)}, {Score("00001", 8)},
                  {"00001=8"}, {"00041|1|0", "00041|2|0"}, 80},
        ScoreCase{"YesWorthNothing", {Answer("00043", 1, 1)}, {}, {}, {"00043|1|-1"}, 0},
        ScoreCase{"NotAnswered", {Answer("00040", 1, 2), Answer("00040", 2, 7)}, {}, {}, {}, 0},
        ScoreCase{"MissingOrInactiveQuestion", {Answer("00040", 9, 1), Answer("00045", 1, 1), Answer("00040", 1.5, 1)},
                  {}, {}, {}, 0},
        ScoreCase{"TwoQuestionsOwnPoints", {Answer("00042", 1, 1), Answer("00042", 2, 1)}, {}, {"00042=7"},
                  {"00042|1|-1", "00042|2|-1"}, 70},
        ScoreCase{"OtherAnswerBelowTwoIsNo", {Answer("00040", 1, 0.5), Answer("00040", 2, 1)}, {}, {"00040=6"},
                  {"00040|1|0", "00040|2|-1"}, 60},
        ScoreCase{"UnweightedPrompts", {Answer("00044", 1, 1)}, {Score("00010", 7)}, {"00010=7"}, {"00044|1|-1"}, 0},
        ScoreCase{"UnansweredQuestionPromptNotWeighed", {}, {Score("00001", 8)}, {"00001=8"}, {}, 80},
        ScoreCase{"PercentageOfTheRoundedAverage", {}, {Score("00003", 10), Score("00001", 5)},
                  {"00001=5", "00003=10"}, {}, 66.7},
        ScoreCase{"AppaKeepsTheAverage", {}, {Score("00003", 10), Score("00001", 5)}, {"00001=5", "00003=10"}, {},
                  6.67, true},
        ScoreCase{"AverageHalfAwayFromZero", {}, {Score("00050", 10), Score("00051", 5)}, {"00050=10", "00051=5"}, {},
                  81.3},
        ScoreCase{"ZeroAndNegativeScoresDropped", {}, {Score("00001", 0), Score("00002", -3), Score("00003", dao::Variant())},
                  {}, {}, 0},
        ScoreCase{"RoomCodePromptsCountWithoutTheMode", {},
                  {Score("00001", 9), Score("00002", 9), Score("00003", 9), Score("00020", 5)},
                  {"00001=9", "00002=9", "00003=9", "00020=5"}, {}, 83.3},
        ScoreCase{"RoomCodePromptsLeftOutInTheMode", {},
                  {Score("00001", 9), Score("00002", 9), Score("00003", 9), Score("00020", 5)}, {"00020=5"}, {}, 50,
                  false, true},
        // One score row per prompt: the first stands, a later one is neither
        // stored nor weighed.
        ScoreCase{"DirectScoreOfAQuestionPrompt", {Answer("00040", 1, 1)}, {Score("00040", 3), Score("00001", 6)},
                  {"00001=6", "00040=10"}, {"00040|1|-1"}, 73.3},
        ScoreCase{"TwoDirectScores", {}, {Score("00001", 5), Score("00001", 9)}, {"00001=5"}, {}, 50},
        ScoreCase{"AZeroScoreDoesNotHoldThePrompt", {}, {Score("00001", 0), Score("00001", 9)}, {"00001=9"}, {}, 90}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AuditMergeTest, EachAuditStartsItsTotalsAfresh) {
  // The second audit is an hour later in the same room, which keeps it from being skipped as a
  // duplicate.
  Hand("KX_MAIN.MDB", {Audit({}), Audit({{"TIME", "11:00"}}, 13)});
  Hand("KX_AUSCRE.MDB", {Score("00001", 10), Score("00002", 4, 13)});
  Hand("KX_AUANS.MDB", {Answer("00040", 1, 1), Answer("00040", 1, 0, 13)});
  handheld::RetrievePalmAudits();
  EXPECT_EQ(Scores(5), QStringList({"00001=10", "00040=10"}));
  // Both prompts stand at 10, so their weights of 2 and 1 do not matter: (10*2 + 10*1)/3 = 10. Had
  // these sums been carried on, the next audit would come out well above its 30.
  EXPECT_DOUBLE_EQ(OverallScore(5), 100);
  EXPECT_EQ(Scores(6), QStringList({"00002=4", "00040=1"}));
  EXPECT_DOUBLE_EQ(OverallScore(6), 30);  // (4*2 + 1*1) / 3 = 3 -> 30
}

// ---- The ceiling, large numbers and values a field cannot hold.

struct CeilingCase {
  const char* name;
  // A Variant, because an empty ceiling on the handheld is a case of its own beside 0 and a
  // negative one.
  dao::Variant handheldCeiling;
  double buildingCeiling;
  bool appa;
  double overall;  // -1: the building is not merged
};

class CeilingTest : public AuditMergeTest, public ::testing::WithParamInterface<CeilingCase> {};

TEST_P(CeilingTest, APercentageNeedsACeiling) {
  const CeilingCase& c = GetParam();
  program::AppaScoring = c.appa ? -1 : 0;
  SetBuilding("QC Ceiling", c.buildingCeiling);
  Hand("KX_BLDG.MDB", {BuildingRow("01", "STD", c.handheldCeiling)});
  // The new room shows whether a refused building is taken back as a whole or only loses its
  // audits.
  Hand("KX_ROOMS.MDB", {RoomRow("01", "900", 1)});
  Hand("KX_MAIN.MDB", {Audit({})});
  Hand("KX_AUSCRE.MDB", {Score("00001", 8)});
  handheld::RetrievePalmAudits();
  if (c.overall < 0) {
    EXPECT_EQ(Results(), QStringList({"SAMPLE|0|1|1"}));
    EXPECT_EQ(Log(1), "Not merged: the building has no score ceiling.\r\n");
    EXPECT_EQ(AuditMain(kNewAudit), "");
    // The room changes are undone along with the audits, so the building is either merged with
    // both or left as it was.
    EXPECT_TRUE(Room(kSample, "900").isEmpty());
  } else {
    EXPECT_EQ(Results(), QStringList({"SAMPLE|1|0|1"}));
    EXPECT_DOUBLE_EQ(OverallScore(), c.overall);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CeilingTest,
                         ::testing::Values(CeilingCase{"Handhelds", 20, 10, false, 40},
                                           CeilingCase{"ZeroTakesTheBuildings", 0, 10, false, 80},
                                           CeilingCase{"EmptyTakesTheBuildings", dao::Variant(), 12.5, false, 64},
                                           CeilingCase{"NegativeTakesTheBuildings", -5, 10, false, 80},
                                           CeilingCase{"NoneAtAll", 0, 0, false, -1},
                                           CeilingCase{"NoneNeededOnTheAppaScale", 0, 0, true, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// A building rolled back by a failure is named in the box shown after the
// results window; a building the run passes over on purpose is not.
TEST_F(AuditMergeTest, BuildingsRolledBackAreToldOnceAfterTheRun) {
  AddBuilding("ZNT_EAST.MDB");
  AddBuilding("ZNT_WEST.MDB");
  // Both ceilings must be 0, here and in the handheld's building rows, or the fallback would find
  // one and the merge would succeed.
  SetBuilding("QC Ceiling", 0);
  Sql("UPDATE \"Building Info\" SET \"QC Ceiling\" = 0", "ZNT_WEST.MDB");
  // The sample is listed twice, as 01 and as 04. Both entries fail, and the results and the
  // message must still name it once.
  Hand("KX_ALLBLDG.MDB", {BuildingListRow(kSample, "01"), BuildingListRow("ZNT_EAST.MDB", "02"),
                          BuildingListRow("ZNT_WEST.MDB", "03"), BuildingListRow(kSample, "04")});
  // Building 02 has a scheme that its database does not know. That is the case passed over on
  // purpose: its audit counts as skipped, but the box does not mention it.
  Hand("KX_BLDG.MDB", {BuildingRow("01", "STD", 0), BuildingRow("02", "NOSUCH", 10), BuildingRow("03", "STD", 0),
                       BuildingRow("04", "STD", 0)});
  Hand("KX_MAIN.MDB", {AuditRow("01", 12), AuditRow("02", 13), AuditRow("03", 14), AuditRow("04", 15)});
  Hand("KX_AUSCRE.MDB", {Score("00001", 8), Score("00001", 8, 13), Score("00001", 8, 14), Score("00001", 8, 15)});
  handheld::RetrievePalmAudits();
  // The two audits of the sample, from its entries 01 and 04, are added up in a single row.
  EXPECT_EQ(Results(), QStringList({"SAMPLE|0|2|1", "EAST|0|1|2", "WEST|0|1|3"}));
  // The sample and WEST. EAST is absent because it was not rolled back by a failure.
  ASSERT_EQ(handheld::NotMergedBuildings().size(), 2u);
  const QString text =
      "The audits of SAMPLE were not merged: the building has no score ceiling.\n"
      "The audits of WEST were not merged: the building has no score ceiling.\n\n"
      "They are still on the handheld. Mend the cause and retrieve again before the next send to this handheld, "
      "which would erase them.";
  EXPECT_EQ(handheld::AuditsNotMergedText(), text);

  Ui().ExpectMsgBox(ui::Answer::OK, "AUDITS NOT MERGED");
  // Showing the box also uses up the list, which is why the second call below stays silent.
  handheld::ShowAuditsNotMerged();
  const testsupport::UiCall box = Ui().Last(testsupport::UiCallKind::MsgBox);
  EXPECT_EQ(box.text, text);
  EXPECT_EQ(box.icon, ui::Icon::Exclamation);
  EXPECT_EQ(box.buttons, ui::Buttons::OK);
  // Told once: a second call shows nothing.
  handheld::ShowAuditsNotMerged();
  EXPECT_EQ(Ui().MessageBoxes().size(), 1u);

  // A run that merges every building forgets the failures of the one before.
  SetBuilding("QC Ceiling", 10);
  Sql("UPDATE \"Building Info\" SET \"QC Ceiling\" = 10", "ZNT_WEST.MDB");
  handheld::RetrievePalmAudits();
  // EAST still has its unknown scheme in this run, and that still does not put it on the list.
  EXPECT_TRUE(handheld::NotMergedBuildings().empty());
  handheld::ShowAuditsNotMerged();
  EXPECT_EQ(Ui().MessageBoxes().size(), 1u);
}

TEST_F(AuditMergeTest, NoCeilingIsNeededWithoutAWeightedPrompt) {
  SetBuilding("QC Ceiling", 0);
  Hand("KX_BLDG.MDB", {BuildingRow("01", "STD", 0)});
  Hand("KX_MAIN.MDB", {Audit({})});
  // Prompt 00010 has no weight for this room, so there is no average to turn into a percentage.
  // The score is stored, the overall score stays 0 and the absent ceiling does not matter.
  Hand("KX_AUSCRE.MDB", {Score("00010", 8)});
  handheld::RetrievePalmAudits();
  EXPECT_EQ(Results(), QStringList({"SAMPLE|1|0|1"}));
  EXPECT_DOUBLE_EQ(OverallScore(), 0);
}

TEST_F(AuditMergeTest, LargeWeightsAndManyQuestionPromptsAreSummedWhole) {
  // 1,200 question prompts of weight 30,000, each answered yes for 10 points,
  // and one direct score of 9 at the same weight.
  QStringList questions, weights;
  std::vector<HandheldRow> answers;
  // The codes run from Q0000 to Q1199. With five characters they are as long as the other prompts
  // and fit the field.
  for (int p = 0; p < 1200; ++p) {
    const QString code = QStringLiteral("Q%1").arg(p, 4, 10, QLatin1Char('0'));
    questions << QStringLiteral("('%1',1,-1,'Q',-1,10,0)").arg(code);
    weights << QStringLiteral("('STD','OFFICE','%1',30000)").arg(code);
    // Written out by hand because Answer takes a plain character pointer, while the code here is a
    // QString.
    answers.push_back({{"AUDIT_ID", kHandheldAudit}, {"PROMPT", code}, {"SEQNUM", 1}, {"ANSWER", 1}});
  }
  Sql("INSERT INTO \"Prompt Questions\" (Prompt,\"Sequence Number\",Status,Question,\"Preferred Answer\","
      "Score_YES,Score_NO) VALUES " + questions.join(','));
  Sql("INSERT INTO \"Scheme Prompts\" (\"Scheme Number\",\"Room Type\",Prompt,Weight) VALUES " + weights.join(',') +
      ",('STD','OFFICE','00060',30000)");
  Hand("KX_MAIN.MDB", {Audit({})});
  Hand("KX_AUANS.MDB", answers);
  Hand("KX_AUSCRE.MDB", {Score("00060", 9)});
  handheld::RetrievePalmAudits();
  EXPECT_EQ(Results(), QStringList({"SAMPLE|1|0|1"}));
  // One score for each of the 1,200 question prompts and the direct one. A single product of 10 *
  // 30000 is already beyond 16 bits, so the sums need a wider type.
  EXPECT_EQ(Scores().size(), 1201);
  // (1200 * 10 * 30000 + 9 * 30000) / (1201 * 30000) = 9.99917 -> 10.00 -> 100
  EXPECT_DOUBLE_EQ(OverallScore(), 100);
}

// A row of a handheld result table whose value its field cannot hold is left
// out with a line in the log; the rest of the audit and of the building is
// merged. Every file is written with text columns, as a handheld may return it.
struct LeftOutCase {
  const char* name;
  const char* file;
  QStringList columns;
  std::vector<HandheldRow> rows;
  const char* table;     // the building's table the rows go to
  QStringList fields;    // of that table, read for the new audit
  QStringList stored;    // the new audit's rows there
  const char* leftOut;   // what follows "101 (2024-05-06 @ 10:00 am), prompt " in the log
};

class LeftOutTest : public AuditMergeTest, public ::testing::WithParamInterface<LeftOutCase> {};

// Each case mixes one value that cannot be stored with at least one row that can, and expects a
// single extra log line while the audit, the room and the other row go in.
TEST_P(LeftOutTest, ARowWithAValueItsFieldCannotHoldIsLeftOutAndLogged) {
  const LeftOutCase& c = GetParam();
  ClearActivity(kSample);
  Hand("KX_ROOMS.MDB", {RoomRow("01", "900", 1)});
  Hand("KX_MAIN.MDB", {Audit({})});
  // The columns are all texts, which lets a case hand over values that a number column on the
  // handheld could not carry.
  fixtures::WriteRawHandheldFile(ProgramFolder(), c.file, c.columns, c.rows);
  EXPECT_EQ(handheld::RetrievePalmAudits(), 1);
  EXPECT_EQ(Results(), QStringList({"SAMPLE|1|0|1"}));
  EXPECT_EQ(Log(1), QString::fromUtf8(kLine) + "101 (2024-05-06 @ 10:00 am), prompt " + QString::fromUtf8(c.leftOut) +
                        " cannot be stored and was left out.\r\n");
  EXPECT_EQ(Detail(c.table, kNewAudit, c.fields), c.stored);
  // The new room proves that one bad detail row does not roll the building back.
  EXPECT_FALSE(Room(kSample, "900").isEmpty());
  EXPECT_EQ(Activity(kSample).size(), 1);
  EXPECT_TRUE(Activity(kSample).value(0).endsWith("|Retrieved 1 audit, 1 room change saved."));
  // A row left out is not a failure of the building, so the box after the run has nothing to tell.
  EXPECT_TRUE(handheld::NotMergedBuildings().empty());
  EXPECT_FALSE(dao::InTransaction());
}

// These lists name the columns of the raw files, since such a file is built from scratch and not
// from a fixture table.
const QStringList kScoreColumns = {"AUDIT_ID", "PROMPT", "SCORE"};
const QStringList kReadingColumns = {"AUDIT_ID", "PROMPT", "READING"};
const QStringList kCommentColumns = {"AUDIT_ID", "PROMPT", "PCOMMENT", "CATEGORY"};
const QStringList kParagraphColumns = {"AUDIT_ID", "PROMPT", "PARAGRAPH"};
const QStringList kAnswerColumns = {"AUDIT_ID", "PROMPT", "ANSWER", "SEQNUM"};

// The audit number is a text here, to suit the raw file's columns. The retrieve still ties it to
// audit 12.
HandheldRow TextScore(const char* prompt, const dao::Variant& score) {
  return {{"AUDIT_ID", "12"}, {"PROMPT", prompt}, {"SCORE", score}};
}
HandheldRow TextReading(const char* prompt, const dao::Variant& value) {
  return {{"AUDIT_ID", "12"}, {"PROMPT", prompt}, {"READING", value}};
}

// The log names the prompt and then, in quotes, the value that did not fit. A score must be a
// whole text of a number within 16 bits, so "7 points" is refused and not cut to 7, and 99999 is
// too large. Scores such as "0", "-3" or a blank are dropped without a line, which is why they can
// stand beside the bad value. A prompt may have five characters, so "000001" is itself the
// offending value. A row without a prompt shows an empty text in both places.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeftOutTest,
    ::testing::Values(
        LeftOutCase{"ScoreBeyond16Bits", "KX_AUSCRE.MDB", kScoreColumns,
                    {TextScore("00001", "99999"), TextScore("00002", "7")}, "Audits- Score", {"Prompt", "Score"},
                    {"00002|7"}, "00001: \"99999\""},
        LeftOutCase{"ScoreBeyondEveryNumberField", "KX_AUSCRE.MDB", kScoreColumns,
                    {TextScore("00001", "1e308"), TextScore("00002", "7")}, "Audits- Score", {"Prompt", "Score"},
                    {"00002|7"}, "00001: \"1e308\""},
        LeftOutCase{"ScoreThatIsNoNumber", "KX_AUSCRE.MDB", kScoreColumns,
                    {TextScore("00001", "7 points"), TextScore("00002", "7")}, "Audits- Score",
                    {"Prompt", "Score"}, {"00002|7"}, "00001: \"7 points\""},
        // The number rule reads a text without a number as 0, and a score of
        // 0 or less is passed over without a line; the text is no score of 0.
        LeftOutCase{"ScoreTextWithoutANumber", "KX_AUSCRE.MDB", kScoreColumns,
                    {TextScore("00001", "ten"), TextScore("00003", "0"), TextScore("00004", " "),
                     TextScore("00002", "7")},
                    "Audits- Score", {"Prompt", "Score"}, {"00002|7"}, "00001: \"ten\""},
        LeftOutCase{"ScoreInfinity", "KX_AUSCRE.MDB", kScoreColumns,
                    {TextScore("00001", "inf"), TextScore("00002", "7")}, "Audits- Score", {"Prompt", "Score"},
                    {"00002|7"}, "00001: \"inf\""},
        LeftOutCase{"ScoreNotANumber", "KX_AUSCRE.MDB", kScoreColumns,
                    {TextScore("00001", "nan"), TextScore("00002", "-3"), TextScore("00003", "7")}, "Audits- Score",
                    {"Prompt", "Score"}, {"00003|7"}, "00001: \"nan\""},
        LeftOutCase{"PromptTooLong", "KX_AUSCRE.MDB", kScoreColumns,
                    {TextScore("000001", "5"), TextScore("00002", "7")}, "Audits- Score", {"Prompt", "Score"},
                    {"00002|7"}, "000001: \"000001\""},
        LeftOutCase{"ReadingThatIsNoNumber", "KX_AREAD.MDB", kReadingColumns,
                    {TextReading("00020", "warm"), TextReading("00021", "19.5")}, "Audits- Reading",
                    {"Prompt", "Reading"}, {"00021|19.5"}, "00020: \"warm\""},
        // The key holds one reading per prompt: a second one may take the place
        // of a first one that was left out.
        LeftOutCase{"ReadingLeftOutLeavesItsPromptFree", "KX_AREAD.MDB", kReadingColumns,
                    {TextReading("00020", "warm"), TextReading("00020", "21")}, "Audits- Reading",
                    {"Prompt", "Reading"}, {"00020|21"}, "00020: \"warm\""},
        LeftOutCase{"ReadingWithoutAPrompt", "KX_AREAD.MDB", kReadingColumns,
                    {TextReading("00021", "19.5"), {{"AUDIT_ID", "12"}, {"READING", "4"}}}, "Audits- Reading",
                    {"Prompt", "Reading"}, {"00021|19.5"}, ": \"\""},
        LeftOutCase{"CommentCodeTooLong", "KX_AUPCMT.MDB", kCommentColumns,
                    {{{"AUDIT_ID", "12"}, {"PROMPT", "00020"}, {"PCOMMENT", "C123456"}, {"CATEGORY", "GEN"}},
                     {{"AUDIT_ID", "12"}, {"PROMPT", "00020"}, {"PCOMMENT", "C1"}, {"CATEGORY", "GEN"}}},
                    "Audits- Prompt Comment", {"Prompt", "Prompt Comment", "Category"}, {"00020|C1|GEN"},
                    "00020: \"C123456\""},
        LeftOutCase{"CategoryTooLong", "KX_AUPCMT.MDB", kCommentColumns,
                    {{{"AUDIT_ID", "12"}, {"PROMPT", "00020"}, {"PCOMMENT", "C1"}, {"CATEGORY", "GENERAL"}},
                     {{"AUDIT_ID", "12"}, {"PROMPT", "00020"}, {"PCOMMENT", "C2"}, {"CATEGORY", "GEN"}}},
                    "Audits- Prompt Comment", {"Prompt", "Prompt Comment", "Category"}, {"00020|C2|GEN"},
                    "00020: \"GENERAL\""},
        LeftOutCase{"ParagraphPromptTooLong", "KX_PARA.MDB", kParagraphColumns,
                    {{{"AUDIT_ID", "12"}, {"PROMPT", "0000030"}, {"PARAGRAPH", "ONE"}},
                     {{"AUDIT_ID", "12"}, {"PROMPT", "00031"}, {"PARAGRAPH", "TWO"}}},
                    "Audits- Paragraph", {"Prompt", "Paragraph"}, {"00031|TWO"}, "0000030: \"0000030\""},
        // The question is found by the leading number of SEQNUM, which its
        // field cannot take as it comes; the answer earns no points either.
        LeftOutCase{"SequenceThatIsNoNumber", "KX_AUANS.MDB", kAnswerColumns,
                    {{{"AUDIT_ID", "12"}, {"PROMPT", "00040"}, {"ANSWER", "1"}, {"SEQNUM", "1st"}},
                     {{"AUDIT_ID", "12"}, {"PROMPT", "00040"}, {"ANSWER", "0"}, {"SEQNUM", "2"}}},
                    "Audits- Answer", {"Prompt", "Sequence", "Answer"}, {"00040|2|0"}, "00040: \"1st\""}),
    [](const auto& info) { return std::string(info.param.name); });

// A reading left blank on the handheld is stored as no reading, as a missing
// one is, and the audit and the building are merged.
TEST_F(AuditMergeTest, ABlankReadingIsStoredAsNoReading) {
  ClearActivity(kSample);
  Hand("KX_MAIN.MDB", {Audit({})});
  Hand("KX_AUSCRE.MDB", {Score("00001", 8)});
  // An empty text and one of blanks only are both tried, next to a proper reading.
  fixtures::WriteRawHandheldFile(ProgramFolder(), "KX_AREAD.MDB", kReadingColumns,
                                 {TextReading("00020", ""), TextReading("00021", "   "), TextReading("00022", "21.5")});
  EXPECT_EQ(handheld::RetrievePalmAudits(), 1);
  EXPECT_EQ(Results(), QStringList({"SAMPLE|1|0|1"}));
  // The log holds nothing but the saved line. A blank is not reported as left out, in contrast to
  // a text such as "warm".
  EXPECT_EQ(Log(1), QString::fromUtf8(kLine));
  EXPECT_EQ(Detail("Audits- Reading", kNewAudit, {"Prompt", "Reading"}),
            QStringList({"00020|~", "00021|~", "00022|21.5"}));
  EXPECT_EQ(Scores(), QStringList({"00001=8"}));
  EXPECT_EQ(Activity(kSample).size(), 1);
}

// ---- Paragraphs, prompt comments and readings.

struct CommentCase {
  const char* name;
  // The building's "QC Acceptable Score", the limit that decides whether a prompt has failed.
  double acceptable;
  bool appa;
  bool firstAuditSave;
  std::vector<HandheldRow> scores;
  std::vector<HandheldRow> comments;
  QStringList expected;  // prompt|code|category, in "AuditID" order (stored order)
};

class PromptCommentTest : public AuditMergeTest, public ::testing::WithParamInterface<CommentCase> {};

// The limit applies only to comments of the category PRMPT. Where a prompt has two score rows the
// first one decides: 9 is above the limit of 7, so the comment is dropped although the later row
// says 5.
TEST_P(PromptCommentTest, StoresTheCommentsOfFailingPrompts) {
  const CommentCase& c = GetParam();
  program::AppaScoring = c.appa ? -1 : 0;
  program::FirstAuditSaveMode = c.firstAuditSave ? -1 : 0;
  SetBuilding("QC Acceptable Score", c.acceptable);
  Hand("KX_MAIN.MDB", {Audit({})});
  Hand("KX_AUSCRE.MDB", c.scores);
  Hand("KX_AUPCMT.MDB", c.comments);
  handheld::RetrievePalmAudits();
  EXPECT_EQ(Results(), QStringList({"SAMPLE|1|0|1"}));
  EXPECT_EQ(Comments(), c.expected);
}

// A PRMPT comment needs a score row for its prompt, at or below the limit: with 7, a score of 7
// keeps it and 8 drops it. A score of 0 also counts here, although it is not stored as a score. On
// the Appa scale the test turns round, so with 3 the scores 3 and 5 keep the comment and 2 drops
// it. Other categories go in whatever the score; the match is exact, so "prmpt" is one of them. In
// the first-audit-save mode a PRMPT comment on a room code prompt such as 00002 is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, PromptCommentTest,
    ::testing::Values(
        CommentCase{"AtOrBelowTheAcceptableScore", 7, false, false,
                    {Score("00001", 7), Score("00002", 8), Score("00003", 0)},
                    {Comment("00001", "C100", "PRMPT"), Comment("00002", "C200", "PRMPT"),
                     Comment("00003", "C300", "PRMPT"), Comment("00020", "C400", "PRMPT")},
                    {"00001|C100|PRMPT", "00003|C300|PRMPT"}},
        CommentCase{"AtOrAboveOnTheAppaScale", 3, true, false,
                    {Score("00001", 3), Score("00002", 2), Score("00003", 5), Score("00020", 0)},
                    {Comment("00001", "C100", "PRMPT"), Comment("00002", "C200", "PRMPT"),
                     Comment("00003", "C300", "PRMPT"), Comment("00020", "C400", "PRMPT")},
                    {"00001|C100|PRMPT", "00003|C300|PRMPT"}},
        CommentCase{"TheFirstScoreRowDecides", 7, false, false, {Score("00001", 9), Score("00001", 5)},
                    {Comment("00001", "C100", "PRMPT")}, {}},
        CommentCase{"OtherCategoriesWhateverTheScore", 7, false, false, {Score("00001", 9)},
                    {Comment("00001", "N100", "GEN"), Comment("00001", "C100", "prmpt"),
                     Comment("00002", "C200", dao::Variant()), Comment("00002", "C210", "")},
                    {"00001|N100|GEN", "00001|C100|prmpt", "00002|C200|~", "00002|C210|~"}},
        CommentCase{"BlankCommentsDropped", 7, false, false, {Score("00001", 2)},
                    {Comment("00001", dao::Variant(), "GEN"), Comment("00001", "   ", "PRMPT")}, {}},
        CommentCase{"SameCodeTwice", 7, false, false, {Score("00001", 2)},
                    {Comment("00001", "C100", "PRMPT"), Comment("00001", "C100", "PRMPT")},
                    {"00001|C100|PRMPT", "00001|C100|PRMPT"}},
        CommentCase{"OtherAuditsAndEmptyIdsNeverWritten", 7, false, false, {Score("00001", 2)},
                    {Comment("00001", "C100", "GEN", 13), Comment("00001", "C101", "GEN", dao::Variant())}, {}},
        CommentCase{"RoomCodePromptsInTheMode", 7, false, true,
                    {Score("00002", 0), Score("00004", 5), Score("00001", 1)},
                    {Comment("00002", "C200", "PRMPT"), Comment("00002", "N100", "GEN"),
                     Comment("00004", "C400", "PRMPT"), Comment("00001", "R01", "ROOM")},
                    {"00002|N100|GEN", "00004|C400|PRMPT", "00001|R01|ROOM"}},
        CommentCase{"RoomCodePromptsWithoutTheMode", 7, false, false, {Score("00002", 0)},
                    {Comment("00002", "C200", "PRMPT")}, {"00002|C200|PRMPT"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AuditMergeTest, ParagraphsAndReadingsGoInAsTheyCome) {
  Hand("KX_MAIN.MDB", {Audit({})});
  // Blank and Null paragraphs are dropped, and of two for one prompt the first stays. The blanks
  // around a text are kept, unlike those around the audit's own comment.
  Hand("KX_PARA.MDB", {Paragraph("00030", "  windows need cleaning  "), Paragraph("00031", "    "),
                       Paragraph("00032", dao::Variant()), Paragraph("00030", "a second one"),
                       Paragraph("00033", "other audit", 13)});
  // A Null reading is stored as an empty one, while a second reading of the same prompt is
  // dropped. A row without an audit number belongs to no audit.
  Hand("KX_AREAD.MDB", {Reading("00020", 21.5), Reading("00021", dao::Variant()), Reading("00020", 30.0),
                        Reading("00022", 4.0, dao::Variant())});
  handheld::RetrievePalmAudits();
  EXPECT_EQ(Results(), QStringList({"SAMPLE|1|0|1"}));
  EXPECT_EQ(Detail("Audits- Paragraph", kNewAudit, {"Prompt", "Paragraph"}),
            QStringList({"00030|  windows need cleaning  "}));
  EXPECT_EQ(Detail("Audits- Reading", kNewAudit, {"Prompt", "Reading"}), QStringList({"00020|21.5", "00021|~"}));
}

// ---- First-audit-save room codes.

TEST(PalmCodeTest, TranslatesByTheTablesCharacterForCharacter) {
  // Kind 1 looks up room types and kind 3 room names. Kind 2 has no table and returns the trimmed
  // text itself, and kind 4 gives nothing.
  struct Case {
    int kind;
    const char* code;
    const char* value;  // "" an empty value
    const char* trimmed;
  };
  // Codes match by case, so "r03" finds nothing. The values are compared letter by letter, so the
  // spelling here has to stay equal to that of the table.
  const Case cases[] = {
      {1, "R03", "RISK3", "R03"},     {1, " R01 ", "RISK1", "R01"},  {1, "r03", "", "r03"},
      {1, "R05", "", "R05"},          {3, " N07 ", "FOOD PREPERATION", "N07"},
      {3, "N25", "TREATEMENT \\ DIAGOSTIC", "N25"},                   {3, "N26", "WAITING", "N26"},
      {3, "N27", "", "N27"},          {2, " East wing 2 ", "East wing 2", "East wing 2"},
      {4, "R01", "", "R01"},
  };
  for (const Case& c : cases) {
    // A variable and not a literal, because the function also trims the code in place, even when
    // it finds no value for it.
    QString code = QString::fromUtf8(c.code);
    EXPECT_EQ(handheld::TranslatePalmCode(static_cast<std::int16_t>(c.kind), code), QString::fromUtf8(c.value))
        << c.kind << " " << c.code;
    EXPECT_EQ(code, QString::fromUtf8(c.trimmed));
  }
}

struct RoomCodeCase {
  const char* name;
  std::vector<HandheldRow> comments;
  // In the order room number, name, type and sort field, followed by columns that the codes leave
  // alone.
  const char* room;  // 101's row afterwards
  QStringList scores;
  double overall;
};

class RoomCodeTest : public AuditMergeTest, public ::testing::WithParamInterface<RoomCodeCase> {};

// In this mode the prompts 00001, 00002 and 00003 carry the room's type, sort field and name and
// not a quality score. That is why the 9 for 00001 is neither stored nor weighed and only 00020
// remains.
TEST_P(RoomCodeTest, TheCodesDescribeTheRoom) {
  program::FirstAuditSaveMode = -1;
  Hand("KX_MAIN.MDB", {Audit({})});
  Hand("KX_AUSCRE.MDB", {Score("00001", 9), Score("00020", 5)});
  Hand("KX_AUPCMT.MDB", GetParam().comments);
  handheld::RetrievePalmAudits();
  EXPECT_EQ(Results(), QStringList({"SAMPLE|1|0|1"}));
  EXPECT_EQ(Room(kSample, "101"), QString::fromUtf8(GetParam().room));
  EXPECT_EQ(Scores(), GetParam().scores);
  EXPECT_DOUBLE_EQ(OverallScore(), GetParam().overall);
}

// The room is updated before the weights are chosen, so a new type already applies to this audit.
// The last code for a prompt counts even if it is unknown: R03 followed by R09 leaves the type at
// OFFICE and does not fall back to RISK3. The sort field holds six characters, so "East wing 2"
// becomes "East w".
INSTANTIATE_TEST_SUITE_P(
    Cases, RoomCodeTest,
    ::testing::Values(
        RoomCodeCase{"TypeNameAndSortField",
                     {Comment("00001", "R03", "RM"), Comment("00003", " N07 ", "RM"), Comment("00002", "Ew2", "RM")},
                     "101|FOOD PREPERATION|RISK3|Ew2|E|ADM|Z1|MAIN ENTRANCE",
                     {"00020=5"},
                     50},  // weighted as a RISK3 room: 5*4 / 4
        RoomCodeCase{"UnknownCodesLeaveTheRoom",
                     {Comment("00001", "r03", "RM"), Comment("00003", "N99", "RM")},
                     "101|RECEPTION|OFFICE|1|E|ADM|Z1|MAIN ENTRANCE",
                     {"00020=5"},
                     50},  // weighted as an OFFICE: 5*1 / 1
        RoomCodeCase{"ALaterCodeReplacesAnEarlierOne",
                     {Comment("00001", "R03", "RM"), Comment("00001", "R09", "RM")},
                     "101|RECEPTION|OFFICE|1|E|ADM|Z1|MAIN ENTRANCE",
                     {"00020=5"},
                     50},
        RoomCodeCase{"ALongSortFieldIsCut",
                     {Comment("00002", "East wing 2", "RM")},
                     "101|RECEPTION|OFFICE|East w|E|ADM|Z1|MAIN ENTRANCE",
                     {"00020=5"},
                     50},
        RoomCodeCase{"NoCodes", {}, "101|RECEPTION|OFFICE|1|E|ADM|Z1|MAIN ENTRANCE", {"00020=5"}, 50},
        RoomCodeCase{"CodesOfAnotherAudit",
                     {Comment("00001", "R03", "RM", 13)},
                     "101|RECEPTION|OFFICE|1|E|ADM|Z1|MAIN ENTRANCE",
                     {"00020=5"},
                     50}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AuditMergeTest, ALongRoomCodeIsNotKeptAsAComment) {
  program::FirstAuditSaveMode = -1;
  Hand("KX_MAIN.MDB", {Audit({})});
  // The first code is free text for the sort field and too long for a comment code. The second is
  // short enough, so it is stored as a comment besides naming the room.
  Hand("KX_AUPCMT.MDB", {Comment("00002", "East wing 2", "RM"), Comment("00003", "N07", "RM")});
  handheld::RetrievePalmAudits();
  EXPECT_EQ(Results(), QStringList({"SAMPLE|1|0|1"}));
  EXPECT_EQ(Comments(), QStringList({"00003|N07|RM"}));
}

TEST_F(AuditMergeTest, ASkippedAuditLeavesTheRoomAsItWas) {
  program::FirstAuditSaveMode = -1;
  // The date and time of the sample's audit 1, so this audit is skipped as a duplicate.
  Hand("KX_MAIN.MDB", {Audit({{"DATE", "03-04-24"}, {"TIME", "09:15 am"}})});
  Hand("KX_AUPCMT.MDB", {Comment("00001", "R03", "RM"), Comment("00003", "N07", "RM")});
  handheld::RetrievePalmAudits();
  EXPECT_EQ(Results(), QStringList({"SAMPLE|0|1|1"}));
  // The codes would have made the room a RISK3 with a new name. They take effect only together
  // with an audit that is saved.
  EXPECT_EQ(Room(kSample, "101"), "101|RECEPTION|OFFICE|1|E|ADM|Z1|MAIN ENTRANCE");
}

TEST_F(AuditMergeTest, ARoomWithoutATypeIsWeighedWithNone) {
  // Weights are found by scheme and room type, so a Null type matches none of them.
  Sql("UPDATE \"Room Info\" SET \"Room Type\" = NULL WHERE \"Room Number\" = '101'");
  Hand("KX_MAIN.MDB", {Audit({})});
  Hand("KX_AUSCRE.MDB", {Score("00001", 9)});
  handheld::RetrievePalmAudits();
  EXPECT_EQ(Scores(), QStringList({"00001=9"}));
  // The score itself is still stored. With no weight to count it by, the overall score is 0 and
  // the building is merged all the same.
  EXPECT_DOUBLE_EQ(OverallScore(), 0);
}

}  // namespace
