// The prompt, comment, inspection and scheme steps, imported from generated
// sources through the Import page's button.
#include <sqlite3.h>

#include <QDate>
#include <QRadioButton>
#include <QTreeWidget>

#include <map>
#include <utility>
#include <vector>

#include "audits/audits_page.h"
#include "import/import_fixture.h"
#include "import/import_steps.h"
#include "lib/import_source.h"

namespace {

using dao::Variant;
using importtest::ImportSourceData;
using importtest::ImportTest;
using importtest::SourceRow;

// The engine's day number of a date (days since 30 December 1899).
double Day(int year, int month, int day) { return static_cast<double>(QDate(1899, 12, 30).daysTo(QDate(year, month, day))); }
// The engine's time of day: a fraction of a day.
double At(int hour, int minute) { return (hour * 60 + minute) / 1440.0; }

// The number goes into the source exactly as given. Tests rely on that to pass "301 " or "a1" and
// see what the import makes of blanks and lower case.
SourceRow RoomRow(const QString& number) { return {{"Room Number", number}, {"Schedule", "OFFICE"}}; }

// An inspection with its scores by prompt number and further fields.
SourceRow Inspection(Variant room, Variant date, Variant time, const std::vector<std::pair<int, Variant>>& scores = {},
                     const SourceRow& more = {}) {
  // The score fields of a source inspection are named by the bare prompt number. The pair {7, 5}
  // becomes field "7" with value 5, while the building stores the same prompt as "00007".
  SourceRow row = {{"Room Number", room}, {"Date", date}, {"Time", time}};
  for (const auto& [prompt, score] : scores) row.push_back({QString::number(prompt), score});
  // `more` is appended without a look at the fields already there, so it should name other fields
  // than room, date, time and the prompts in `scores`.
  row.insert(row.end(), more.begin(), more.end());
  return row;
}

// A comment row has no time. It belongs to a room, a date and a prompt, so one row can serve
// several inspections of the same room on the same day. The parameters are variants so that a test
// can give the date as a text or as a day number.
SourceRow CommentRow(Variant room, Variant date, Variant prompt, Variant code) {
  return {{"Room Number", room}, {"Date", date}, {"Prompt", prompt}, {"Comment Code", code}};
}

// Each test writes generated sources, imports them with one click and then reads the building's
// tables back with SQL. The lookups answer a missing row with -1 or an empty list, so that a row
// that was not stored shows up as a failed comparison with the expected values. The building
// starts with audits of its own, numbered up to 4, and the first imported one therefore gets 5.
class LaterStepsTest : public ImportTest {
 protected:
  // Imports `data` as RQV_12.mdb, with no sort field for the building number.
  void ImportOne(const ImportSourceData& data) {
    // The file has to be in the folder before Select runs, because Select goes through the entries
    // listed there and marks those whose names match.
    Write("RQV_12.mdb", data);
    Page().Option2[0]->setChecked(true);
    Select({"RQV_12.mdb"});
    // This expects the closing message titled "COMPLETE". An import that passes over single rows
    // ends that way too, so tests of refused rows can use this helper and then look at
    // LastMessage().
    Import();
  }

  // The rows of a query as one list of values per row.
  std::vector<dao::Variants> Rows(const QString& sql, const dao::Variants& params = {}) { return Query(sql, params).rows; }

  // "Audit_ID" of the audit of room, date and time; -1 without one.
  long long AuditId(const QString& room, const QString& date, const QString& time) {
    // Date and time are compared with the stored texts, so callers give "02:30 pm" and not
    // "14:30". Finding the audit therefore also checks how its date and time were converted.
    const auto rows =
        Rows("SELECT [Audit_ID] FROM [Audit Main] WHERE [Room Number] = ? AND [Date] = ? AND [Time] = ?", {room, date, time});
    return rows.empty() ? -1 : rows[0][0].toLong();
  }
  // "AuditorID", "Score", "Scheme Number" and "Comment" of an audit.
  dao::Variants Audit(long long id) {
    const auto rows =
        Rows("SELECT [AuditorID],[Score],[Scheme Number],[Comment] FROM [Audit Main] WHERE [Audit_ID] = ?", {id});
    return rows.empty() ? dao::Variants{} : rows[0];
  }
  std::map<QString, Variant> Scores(long long id) {
    // The map is keyed by the stored prompt code. Two rows for one prompt would fold into one
    // entry here, so tests that care about the number of stored rows use Count on the table
    // instead.
    std::map<QString, Variant> scores;
    for (const auto& r : Rows("SELECT [Prompt],[Score] FROM [Audits- Score] WHERE [Audit_ID] = ?", {id}))
      scores[r[0].toString()] = r[1];
    return scores;
  }
  // Prompt, comment code and category of each comment row, in prompt order.
  std::vector<dao::Variants> Comments(long long id) {
    // Prompt codes have leading zeros, so sorting them as text gives number order: "00002" comes
    // before "00100". The rowid settles the order of several comments on one prompt, which keeps
    // the expected lists stable.
    return Rows("SELECT [Prompt],[Prompt Comment],[Category] FROM [Audits- Prompt Comment] WHERE [Audit_ID] = ? "
                "ORDER BY [Prompt], rowid",
                {id});
  }
  long long ImportedInspections() {
    // Audits up to 4 are the building's own. An audit that a test inserts itself under a higher
    // number, such as 20, is counted as well.
    return Query("SELECT COUNT(*) FROM [Audit Main] WHERE [Audit_ID] > 4").rows.at(0).at(0).toLong();
  }
};

// ---- Prompts and comments.

TEST_F(LaterStepsTest, ItemsBecomeScorePromptsTheBuildingLacks) {
  ImportSourceData data = Source();
  // The item number is padded to five digits to make the prompt code, so 7 becomes "00007". The
  // rows cover a description to be trimmed and upper-cased, the word "available" in two spellings,
  // codes already taken, a number too long for five digits, and a null in either field.
  data.rows["Inventory Items"] = {
      {{"Item Number", 7}, {"Item Description", "Dusting "}},
      {{"Item Number", 12}, {"Item Description", " available "}},
      {{"Item Number", 13}, {"Item Description", "AVAILABLE"}},
      {{"Item Number", 1}, {"Item Description", "Mop floor"}},       // 00001 is the building's DUSTING
      {{"Item Number", 123456}, {"Item Description", "Six digits"}},
      {{"Item Number", 8}, {"Item Description", Variant()}},
      {{"Item Number", 7}, {"Item Description", "Second"}},          // 00007 is present by now
      {{"Item Number", Variant()}, {"Item Description", "No number"}},
  };
  const long long before = Count("Prompts");
  ImportOne(data);
  const auto prompt = [&](const QString& code) {
    const auto rows = Rows("SELECT [Description],[Type] FROM [Prompts] WHERE [Prompt] = ?", {code});
    // An empty list means no such prompt. That differs from a prompt whose description is null, as
    // item 8 shows: it is stored, with a null description and type "S".
    return rows.empty() ? dao::Variants{} : rows[0];
  };
  EXPECT_EQ(prompt("00007"), (dao::Variants{"DUSTING", "S"}));
  EXPECT_EQ(prompt("00001"), (dao::Variants{"DUSTING", "S"})) << "the building's prompt is kept";
  EXPECT_EQ(prompt("00008"), (dao::Variants{Variant(), "S"}));
  EXPECT_TRUE(prompt("00012").empty());
  EXPECT_TRUE(prompt("00013").empty());
  // The two new prompts are 00007 and 00008. Items 12 and 13 are "available", item 1 and the
  // second item 7 find their codes taken, and 123456 and the null number give no prompt.
  EXPECT_EQ(Count("Prompts"), before + 2);
}

TEST_F(LaterStepsTest, AnExistingPromptKeepsItsTypeWhenItsItemIsAvailable) {
  ImportSourceData data = Source();
  // Item 10 stands for prompt 00010, which the building holds with type "Q". "Available" keeps an
  // item from being added, but it must not remove or retype a prompt that is already there.
  data.rows["Inventory Items"] = {{{"Item Number", 10}, {"Item Description", "Available"}}};
  ImportOne(data);
  EXPECT_EQ(Rows("SELECT [Description],[Type] FROM [Prompts] WHERE [Prompt] = '00010'").at(0),
            (dao::Variants{"RESTROOM SUPPLIES", "Q"}));
}

TEST_F(LaterStepsTest, QualityCommentsBecomeCommentsWithoutCategory) {
  ImportSourceData data = Source();
  // Codes are compared after trimming and upper-casing: " c100 " meets the building's C100, and
  // the second "C1" meets the row that "c1" has just added. In both cases the row that was there
  // first stays.
  data.rows["Quality Comments"] = {
      {{"Comment Code", "c1"}, {"DC Description", "floor dirty"}, {"CPU Description", "the floor was not swept"}},
      {{"Comment Code", " c100 "}, {"DC Description", "other"}, {"CPU Description", "other"}},  // the building's
      {{"Comment Code", "C1"}, {"DC Description", "second"}, {"CPU Description", "second"}},
      {{"Comment Code", "C2"}, {"DC Description", Variant()}, {"CPU Description", Variant()}},
      {{"Comment Code", "C3"}, {"DC Description", "a short description of 25"}, {"CPU Description", "long"}},
      {{"Comment Code", "TOOLONG"}, {"DC Description", "x"}},
      {{"Comment Code", Variant()}, {"DC Description", "no code"}},
  };
  const long long before = Count("Comments");
  const long long categories = Count("Comments- Category");
  ImportOne(data);
  const auto comment = [&](const QString& code) {
    const auto rows = Rows("SELECT [DC Description],[PC Description] FROM [Comments] WHERE [Comment Code] = ?", {code});
    return rows.empty() ? dao::Variants{} : rows[0];
  };
  EXPECT_EQ(comment("C1"), (dao::Variants{"FLOOR DIRTY", "THE FLOOR WAS NOT SWEPT"}));
  EXPECT_EQ(comment("C100"), (dao::Variants{"DUSTY SURFACES", "SURFACES WERE NOT DUSTED"}));
  EXPECT_EQ(comment("C2"), (dao::Variants{Variant(), Variant()}));
  EXPECT_EQ(comment("C3"), (dao::Variants{Variant(), "LONG"})) << "a description too long for its field";
  // The three are C1, C2 and C3. A value that is too long has a different effect by field: an
  // overlong description is stored as null and its comment is kept, while the overlong code
  // "TOOLONG" loses the whole row, as the null code does.
  EXPECT_EQ(Count("Comments"), before + 3);
  EXPECT_EQ(Count("Comments- Category"), categories);
  EXPECT_EQ(Count("Comments- Prompts"), 5);
}

TEST_F(LaterStepsTest, TheFirstOfTwoSourcesDefiningACommentStays) {
  ImportSourceData first = Source();
  first.rows["Quality Comments"] = {{{"Comment Code", "C1"}, {"DC Description", "first"}}};
  ImportSourceData second = Source();
  second.rows["Quality Comments"] = {{{"Comment Code", "C1"}, {"DC Description", "second"}}};
  Write("RQV_1.mdb", first);
  Write("RQV_2.mdb", second);
  Select({"RQV_1.mdb", "RQV_2.mdb"});
  // One click imports both files. The fixture queues one backup question and one closing message
  // for the pair, not one for each file.
  Import();
  // The files are taken in list order, so RQV_1 adds C1 and RQV_2 then finds the code in use.
  // "SECOND" here would mean that a later source overwrites an earlier one.
  EXPECT_EQ(Rows("SELECT [DC Description] FROM [Comments] WHERE [Comment Code] = 'C1'").at(0).at(0), Variant("FIRST"));
}

TEST_F(LaterStepsTest, EmptyOrMissingSourceTablesAddNothing) {
  // One source is written without the five tables and the other gives no rows for them, so a step
  // that stops at an absent table and one that mishandles an empty table would both show. Each
  // source still brings a room, so the import has something to store.
  ImportSourceData missing = Source();
  missing.omittedTables = {"Inventory Items", "Quality Comments", "Quality Inspections", "Quality Schemes- Describe",
                           "Quality Schemes"};
  missing.rows["Room Info"] = {RoomRow("301")};
  Write("RQV_1.mdb", missing);
  ImportSourceData empty = Source();
  empty.rows["Room Info"] = {RoomRow("302")};
  Write("RQV_2.mdb", empty);
  // These are the building's tables that the steps fill: Inventory Items goes to Prompts, Quality
  // Comments to Comments, Quality Inspections to Audit Main, Quality Schemes- Describe to Scheme
  // Names and Quality Schemes to Scheme Prompts.
  const char* tables[] = {"Prompts", "Comments", "Audit Main", "Scheme Names", "Scheme Prompts"};
  std::vector<long long> before;
  for (const char* t : tables) before.push_back(Count(t));
  Select({"RQV_1.mdb", "RQV_2.mdb"});
  Import();
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(Count(tables[i]), before[i]) << tables[i];
}

// ---- Inspections.

TEST_F(LaterStepsTest, AnInspectionBecomesAnAuditOfTheStoredRoom) {
  ImportSourceData data = Source();
  // The source has no field for prompt 57, although it has fields after it. The scores expected
  // for 58 and 100 show that a gap in the prompt fields does not end the reading.
  data.omittedFields = {"Quality Inspections/57"};
  data.rows["Room Info"] = {RoomRow("101")};  // the building's 101: stored as 101-A
  const SourceRow more = {{"Inspector ID", " jdoe "}, {"Score", 87.5}, {"Scheme Number", " std "}, {"Comment", "  clean  "}};
  data.rows["Quality Inspections"] = {
      Inspection("101", "2024-05-02", At(14, 30),
                 {{1, 8}, {2, 0}, {3, 5}, {4, -1}, {5, Variant()}, {56, 7}, {58, 6}, {100, 9}}, more),
      // The same room and date: the same comments.
      Inspection(" 101", "2024-05-02", At(9, 0), {{1, 4}, {2, 3}}),
  };
  // A comment is taken when room and date match and the inspection has a stored score for its
  // prompt, and then just the first one for each prompt. For prompt 1 that is C100, so C200 is
  // left out.
  data.rows["Quality Inspections- Comments"] = {
      CommentRow("101", "2024-05-01", 1, "C400"),  // another date
      CommentRow("101", "2024-05-02", 1, " c100 "),
      CommentRow("101", "2024-05-02", 1, "C200"),  // not the first of prompt 1
      CommentRow("101", "2024-05-02", 2, "C300"),  // score 0 in the first inspection
      CommentRow("101", "2024-05-02", 100, "N100"),
      CommentRow("101", "2024-05-03", 3, "C400"),
  };
  ImportOne(data);

  const long long first = AuditId("101-A", "2024-05-02", "02:30 pm");
  EXPECT_EQ(first, 5) << "after the building's highest number, 4";
  // The three texts are treated differently. All are trimmed, but the inspector and the comment
  // are also upper-cased, while the scheme number keeps its lower case.
  EXPECT_EQ(Audit(first), (dao::Variants{"JDOE", 87.5, "std", "CLEAN"}));
  // Of the eight scores given, the 0, the -1 and the null are not stored, which leaves five rows.
  EXPECT_EQ(Scores(first), (std::map<QString, Variant>{{"00001", 8}, {"00003", 5}, {"00056", 7}, {"00058", 6}, {"00100", 9}}));
  EXPECT_EQ(Comments(first), (std::vector<dao::Variants>{{"00001", "C100", Variant()}, {"00100", "N100", Variant()}}));

  const long long second = AuditId("101-A", "2024-05-02", "09:00 am");
  EXPECT_EQ(second, 6);
  EXPECT_EQ(Audit(second), (dao::Variants{Variant(), Variant(), Variant(), Variant()}));
  EXPECT_EQ(Scores(second), (std::map<QString, Variant>{{"00001", 4}, {"00002", 3}}));
  // This inspection scored prompt 2 with 3, so it gets C300, which the first one did not get for
  // its score of 0. It has no score for prompt 100 and so no N100.
  EXPECT_EQ(Comments(second), (std::vector<dao::Variants>{{"00001", "C100", Variant()}, {"00002", "C300", Variant()}}));
  EXPECT_EQ(Scores(1).size(), 3u) << "the building's audit 1 is untouched";
}

TEST_F(LaterStepsTest, InspectionsTheBuildingCannotTakeAddNothing) {
  // An audit of 301 that the building holds already.
  auto audits = database::BuildingDb->OpenTable("Audit Main");
  // The audit is for a room that the building's Room Info does not hold yet. The source's 301
  // therefore keeps its number instead of becoming 301-A, and its inspection meets exactly this
  // audit's room, date and time.
  audits->AddNew();
  audits->Set("Audit_ID", 20);
  audits->Set("Room Number", "301");
  audits->Set("Date", "2024-05-02");
  audits->Set("Time", "02:30 pm");
  audits->Set("Score", 50.0);
  audits->Update();
  audits->Close();

  ImportSourceData data = Source();
  data.rows["Room Info"] = {RoomRow("301"), RoomRow("302")};
  data.rows["Quality Inspections"] = {
      Inspection("301", "2024-05-02", At(14, 30), {{1, 9}}, {{"Score", 90.0}}),  // the building's audit
      Inspection("999", "2024-05-02", At(8, 0), {{1, 9}}),                      // no source room
      Inspection("  ", "2024-05-02", At(8, 0), {{1, 9}}),
      Inspection(Variant(), "2024-05-02", At(8, 0), {{1, 9}}),
      Inspection("302", "2024-05-02", At(8, 0), {{1, 9}}),
      Inspection("302", "2024-05-02", At(8, 0), {{1, 5}}),  // the key of the row before
  };
  ImportOne(data);
  EXPECT_EQ(Audit(20), (dao::Variants{Variant(), 50.0, Variant(), Variant()}));
  // The audit's own fields are not the whole check: a refused inspection must not hang its scores
  // on the audit that was there before it.
  EXPECT_TRUE(Scores(20).empty());
  EXPECT_EQ(ImportedInspections(), 2) << "audit 20 and the first of 302";
  EXPECT_EQ(Scores(AuditId("302", "2024-05-02", "08:00 am")), (std::map<QString, Variant>{{"00001", 9}}));
  // The message has no "Not imported" part. Inspections whose key is taken, or whose room is blank
  // or unknown to the source, are passed over without being counted, unlike those without a date.
  EXPECT_EQ(LastMessage(), "Import from " + Sources() + "RQV_12.mdb complete.");
}

struct AuditNumberCase {
  const char* name;
  const char* prepare;  // a statement run on the building first
  std::vector<long long> expected;
};

class AuditNumberTest : public LaterStepsTest, public ::testing::WithParamInterface<AuditNumberCase> {};

TEST_P(AuditNumberTest, NewAuditsFollowTheHighestNumber) {
  // The statement must run before the import, which takes its first number from the highest one in
  // the table at that time.
  database::BuildingDb->Execute(QString::fromLatin1(GetParam().prepare));
  ImportSourceData data = Source();
  data.rows["Room Info"] = {RoomRow("301")};
  // The three differ in time alone, so each has a key of its own. They are to be numbered without
  // gaps in the order of the source's rows.
  data.rows["Quality Inspections"] = {Inspection("301", "2024-05-02", At(8, 0)),
                                      Inspection("301", "2024-05-02", At(9, 0)),
                                      Inspection("301", "2024-05-02", At(10, 0))};
  ImportOne(data);
  const std::vector<long long> ids = {AuditId("301", "2024-05-02", "08:00 am"), AuditId("301", "2024-05-02", "09:00 am"),
                                      AuditId("301", "2024-05-02", "10:00 am")};
  const std::vector<long long> expected = GetParam().expected;
  EXPECT_EQ(ids, expected);
}

// With the table emptied, numbering starts at 1. In the other case audit 4 becomes 57, so the next
// numbers are 58, 59 and 60.
INSTANTIATE_TEST_SUITE_P(Cases, AuditNumberTest,
                         ::testing::Values(AuditNumberCase{"EmptyTable", "DELETE FROM [Audit Main]", {1, 2, 3}},
                                           AuditNumberCase{"After57", "UPDATE [Audit Main] SET [Audit_ID] = 57 WHERE [Audit_ID] = 4",
                                                           {58, 59, 60}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Dates and times as typed texts in the source.
struct DateTimeCase {
  const char* name;
  Variant date;
  Variant time;
  const char* storedDate;
  const char* storedTime;
};

class InspectionDateTimeTest : public LaterStepsTest, public ::testing::WithParamInterface<DateTimeCase> {};

TEST_P(InspectionDateTimeTest, IsStoredAs) {
  const DateTimeCase& c = GetParam();
  ImportSourceData data = Source();
  // The source's date and time fields are text fields here, so unreadable entries arrive as typed
  // and are kept: "Morning" is stored as "morning" and "5/12/2009" stays as it is. In real
  // Date/Time fields the same kinds of text end differently, as DateFieldTextTest shows.
  data.textDates = true;
  data.rows["Room Info"] = {RoomRow("301")};
  data.rows["Quality Inspections"] = {Inspection("301", c.date, c.time, {{1, 7}})};
  ImportOne(data);
  const long long id = AuditId("301", c.storedDate, c.storedTime);
  EXPECT_EQ(id, 5);
  EXPECT_EQ(Scores(id).size(), 1u);
}

// Times that can be read come out in the twelve-hour form without seconds, and null or blank ones
// as "n/a". A blank date becomes "N/A" and is stored, while a null date makes the building refuse
// the audit.
INSTANTIATE_TEST_SUITE_P(
    Cases, InspectionDateTimeTest,
    ::testing::Values(DateTimeCase{"NullTime", "2024-05-02", Variant(), "2024-05-02", "n/a"},
                      DateTimeCase{"BlankTime", "2024-05-02", "   ", "2024-05-02", "n/a"},
                      DateTimeCase{"Hours24", "2024-05-02", "14:30", "2024-05-02", "02:30 pm"},
                      DateTimeCase{"WithSeconds", "2024-05-02", "14:30:00", "2024-05-02", "02:30 pm"},
                      DateTimeCase{"Afternoon", "2024-05-02", "2:30 PM", "2024-05-02", "02:30 pm"},
                      DateTimeCase{"Stored", "2024-05-02", " 02:30 pm ", "2024-05-02", "02:30 pm"},
                      DateTimeCase{"Midnight", "2024-05-02", "12:05 am", "2024-05-02", "12:05 am"},
                      DateTimeCase{"NoTime", "2024-05-02", "Morning", "2024-05-02", "morning"},
                      DateTimeCase{"BlankDate", "", "10:00", "N/A", "10:00 am"},
                      DateTimeCase{"OtherDateForm", "5/12/2009", "10:00", "5/12/2009", "10:00 am"},
                      DateTimeCase{"DateWithBlanks", " 2024-05-09 ", "10:00", "2024-05-09", "10:00 am"},
                      DateTimeCase{"DateWithTime", "2024-05-10 14:30:00", "10:00", "2024-05-10", "10:00 am"}),
    [](const auto& info) { return std::string(info.param.name); });

// Texts in the Date/Time fields of a SQLite source, as another tool may
// write them where the engine keeps day numbers.
struct DateFieldTextCase {
  const char* name;
  const char* date;
  const char* time;
  const char* storedDate;
  const char* storedTime;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it the parameter would be printed as raw bytes, pointers included.
void PrintTo(const DateFieldTextCase& c, std::ostream* os) { *os << c.name; }

class DateFieldTextTest : public LaterStepsTest, public ::testing::WithParamInterface<DateFieldTextCase> {
 protected:
  // Puts `date` and `time` as texts into every inspection of the source.
  static void WriteTexts(const QString& path, const char* date, const char* time) {
    // The generated source is a SQLite file despite its .mdb name, so it can be changed directly.
    // A failed ASSERT leaves just this function; the test that called it goes on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE \"Quality Inspections\" SET \"Date\" = ?1, \"Time\" = ?2", -1, &st, nullptr),
              SQLITE_OK);
    // The values are bound as texts, so an empty string arrives as an empty text and not as null.
    sqlite3_bind_text(st, 1, date, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, time, -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    // The statement has to be finalized first: sqlite3_close refuses to close a connection that
    // still has one, and the file would stay open while the import reads it.
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
};

TEST_P(DateFieldTextTest, IsStoredAs) {
  const DateFieldTextCase& c = GetParam();
  ImportSourceData data = Source();
  data.rows["Room Info"] = {RoomRow("301")};
  data.rows["Quality Inspections"] = {Inspection("301", Day(2024, 1, 1), At(9, 0), {{1, 7}})};
  // ImportOne does not fit here, because the texts must be put into the file after it is written
  // and before it is imported. The day numbers above are placeholders that WriteTexts replaces.
  Write("RQV_12.mdb", data);
  WriteTexts(Sources() + "RQV_12.mdb", c.date, c.time);
  Page().Option2[0]->setChecked(true);
  Select({"RQV_12.mdb"});
  Import();
  // The query asks for all new audits instead of looking one up by key, so a refused inspection or
  // an extra one fails the comparison too.
  EXPECT_EQ(Rows("SELECT [Date],[Time] FROM [Audit Main] WHERE [Audit_ID] > 4"),
            (std::vector<dao::Variants>{{Variant(c.storedDate), Variant(c.storedTime)}}));
}

// A text that is no date, including 30 February, becomes "N/A", and one that is no time becomes
// "n/a". "5/12/2009" is read month first, as 12 May. Seconds are dropped, so 14:30:05 is stored as
// "02:30 pm".
INSTANTIATE_TEST_SUITE_P(
    Cases, DateFieldTextTest,
    ::testing::Values(DateFieldTextCase{"EmptyDate", "", "10:00", "N/A", "10:00 am"},
                      DateFieldTextCase{"BlankDate", "   ", "10:00", "N/A", "10:00 am"},
                      DateFieldTextCase{"WordsForADate", "unknown", "10:00", "N/A", "10:00 am"},
                      DateFieldTextCase{"ImpossibleDate", "2024-02-30", "10:00", "N/A", "10:00 am"},
                      DateFieldTextCase{"DateText", "2024-05-02", "14:30", "2024-05-02", "02:30 pm"},
                      DateFieldTextCase{"DateAndTimeText", "2024-05-02 14:30:00", "14:30:05", "2024-05-02", "02:30 pm"},
                      DateFieldTextCase{"MonthFirstDate", "5/12/2009", "8:05", "2009-05-12", "08:05 am"},
                      DateFieldTextCase{"EmptyTime", "2024-05-02", "", "2024-05-02", "n/a"},
                      DateFieldTextCase{"WordsForATime", "2024-05-02", "morning", "2024-05-02", "n/a"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LaterStepsTest, ADateWithATimeOfDayIsStoredAndSoughtAsItsDate) {
  ImportSourceData data = Source();
  data.rows["Room Info"] = {RoomRow("301")};
  // A Date/Time value holding noon: the source gives "2024-05-02 12:00:00".
  data.rows["Quality Inspections"] = {Inspection("301", Day(2024, 5, 2) + 0.5, At(8, 0), {{1, 7}, {2, 6}})};
  // One comment row has the bare day 45414 and the other 45414.5, which is noon of that day. Both
  // must match the inspection, whose own value also has the half day, so the time of day has to be
  // dropped on both sides.
  data.rows["Quality Inspections- Comments"] = {CommentRow("301", Day(2024, 5, 2), 1, "C100"),
                                                CommentRow("301", Day(2024, 5, 2) + 0.5, 2, "C200")};
  ImportOne(data);
  const long long id = AuditId("301", "2024-05-02", "08:00 am");
  ASSERT_EQ(id, 5);
  EXPECT_EQ(Comments(id), (std::vector<dao::Variants>{{"00001", "C100", Variant()}, {"00002", "C200", Variant()}}));
}

TEST_F(LaterStepsTest, AnAuditWithoutDateIsRefusedAndCounted) {
  ImportSourceData data = Source();
  data.rows["Room Info"] = {RoomRow("301")};
  // The date is null here, not a blank text, which would be stored as "N/A". The second inspection
  // is valid and shows that the import goes on after a refused row.
  data.rows["Quality Inspections"] = {Inspection("301", Variant(), At(8, 0), {{1, 7}}),
                                      Inspection("301", "2024-05-02", At(8, 0), {{1, 7}})};
  const long long scores = Count("Audits- Score");
  ImportOne(data);
  EXPECT_EQ(ImportedInspections(), 1);
  // The one new score belongs to the valid inspection. The refused audit must not leave a score
  // row without an audit.
  EXPECT_EQ(Count("Audits- Score"), scores + 1);
  EXPECT_EQ(LastMessage(), "Import from " + Sources() +
                               "RQV_12.mdb complete.  Not imported: 0 room(s) and 1 inspection(s) that could not be "
                               "stored.");
}

// A source room stored as "301 " is imported as 301, but the source's own
// lookup of the inspection's room (301) does not find it: its inspections are
// not imported, and the completion message counts them.
TEST_F(LaterStepsTest, TheInspectionsOfARoomStoredWithABlankAfterItAreCountedAsNotImported) {
  ImportSourceData data = Source();
  data.rows["Room Info"] = {RoomRow("301 "), RoomRow("302")};
  // The first two inspections both mean room 301 and are the two counted in the message. The one
  // of 302 is stored, and the one of 999 is neither stored nor counted.
  data.rows["Quality Inspections"] = {Inspection("301 ", "2024-05-02", At(8, 0), {{1, 7}}),
                                      Inspection("301", "2024-05-03", At(8, 0), {{1, 7}}),
                                      Inspection("302", "2024-05-02", At(8, 0), {{1, 7}}),
                                      // A room the source does not hold at all adds nothing and is
                                      // no room that was imported.
                                      Inspection("999", "2024-05-02", At(8, 0), {{1, 7}})};
  ImportOne(data);
  EXPECT_EQ(Rows("SELECT [Room Number] FROM [Room Info] WHERE [Room Number] IN ('301', '302') ORDER BY 1"),
            (std::vector<dao::Variants>{{Variant("301")}, {Variant("302")}}));
  EXPECT_EQ(ImportedInspections(), 1);
  EXPECT_EQ(LastMessage(), "Import from " + Sources() +
                               "RQV_12.mdb complete.  Not imported: 0 room(s) and 2 inspection(s) that could not be "
                               "stored.");
}

TEST_F(LaterStepsTest, TextsAreUpperCasedTrimmedAndCut) {
  ImportSourceData data = Source();
  data.textDates = true;
  data.rows["Room Info"] = {RoomRow("a1"), RoomRow("a2")};
  // The text has 1 + 254 + 3 + 43 = 301 characters. Without its leading blank, the first 255 are
  // the 254 x and the blank before "yz", so a cut that is not trimmed again would leave one
  // character too many.
  const QString longComment = QStringLiteral(" ") + QString(254, QLatin1Char('x')) + QStringLiteral(" yz") + QString(43, QLatin1Char('w'));
  data.rows["Quality Inspections"] = {
      Inspection("a1", "2024-05-02", "08:00", {{1, 7}, {2, 7}}, {{"Comment", longComment}, {"Inspector ID", " zz top "}}),
      Inspection("a2", "2024-05-02", "08:00", {{1, 7}}, {{"Score", 72.5}}),
  };
  // Comment rows hold the room and date exactly as the inspection does
  // after NormalizeKey, or they give no comment.
  data.rows["Quality Inspections- Comments"] = {CommentRow("a1", "2024-05-02", 1, "C100"),
                                                CommentRow("A1", " 2024-05-02", 2, "C200"),
                                                CommentRow("A2", "2024-05-02", 1, "C300")};
  ImportOne(data);
  const long long a1 = AuditId("A1", "2024-05-02", "08:00 am");
  const dao::Variants audit = Audit(a1);
  ASSERT_EQ(audit.size(), 4u);
  EXPECT_EQ(audit[0], Variant("ZZ TOP")) << "an auditor the building does not know yet";
  EXPECT_EQ(audit[3], Variant(QString(254, QLatin1Char('X')))) << "cut to 255, the blank at its end trimmed";
  // Neither row for this room matches: the first has "a1" where "A1" is sought, and the second has
  // a blank before its date.
  EXPECT_TRUE(Comments(a1).empty());
  const long long a2 = AuditId("A2", "2024-05-02", "08:00 am");
  EXPECT_EQ(Audit(a2).at(1), Variant(72.5));
  EXPECT_EQ(Comments(a2), (std::vector<dao::Variants>{{"00001", "C300", Variant()}}));
}

TEST_F(LaterStepsTest, TheSameFileTwiceAddsItsInspectionsUnderTheSuffixedRooms) {
  ImportSourceData data = Source();
  // The first file stores 501 under its own number, and the second then finds it taken and stores
  // 501-A. The inspections would share one key without the suffix, and the second would be passed
  // over.
  data.rows["Room Info"] = {RoomRow("501")};
  data.rows["Quality Inspections"] = {Inspection("501", "2024-05-02", At(8, 0), {{1, 7}})};
  data.rows["Quality Inspections- Comments"] = {CommentRow("501", "2024-05-02", 1, "C100")};
  Write("RQV_12.mdb", data);
  Write("RQV_13.mdb", data);
  Select({"RQV_12.mdb", "RQV_13.mdb"});
  Import();
  const long long first = AuditId("501", "2024-05-02", "08:00 am");
  const long long second = AuditId("501-A", "2024-05-02", "08:00 am");
  EXPECT_EQ(first, 5);
  EXPECT_EQ(second, 6);
  // The comment row names 501, not 501-A. Comments must therefore be sought by the source's room
  // number, while the audit is stored under the building's.
  EXPECT_EQ(Comments(second), (std::vector<dao::Variants>{{"00001", "C100", Variant()}}));
}

TEST_F(LaterStepsTest, InspectionTimesAndDates) {
  EXPECT_EQ(importer::InspectionTime(Variant("14:30:00")), "02:30 pm");
  EXPECT_EQ(importer::InspectionTime(Variant("00:10:00")), "12:10 am");
  EXPECT_EQ(importer::InspectionTime(Variant("")), "n/a");
  EXPECT_EQ(importer::InspectionTime(Variant("Late")), "late");
  // A time after the date is dropped if it can be read as one. "noon" cannot, so the whole text is
  // kept as it stands. Kept dates are upper-cased and kept times lower-cased.
  EXPECT_EQ(importer::InspectionDate(" 2024-05-02 23:59:59"), "2024-05-02");
  EXPECT_EQ(importer::InspectionDate("2024-05-02 noon"), "2024-05-02 NOON");
  EXPECT_EQ(importer::InspectionDate(" "), "N/A");
}

// ---- Schemes.

TEST_F(LaterStepsTest, SchemesAndSchemePromptsTheBuildingLacks) {
  ImportSourceData data = Source();
  // S1 is new once trimmed, STD is in the building already, and the last number is too long for
  // its field, so its row is not added.
  data.rows["Quality Schemes- Describe"] = {{{"Scheme Number", " S1 "}, {"Description", "Quick Clean "}},
                                            {{"Scheme Number", "STD"}, {"Description", "Other"}},
                                            {{"Scheme Number", "TOOLONGNUMBER"}, {"Description", "x"}}};
  data.rows["Quality Schemes"] = {
      {{"Scheme Number", " S1 "}, {"Cleaning Schedule", " ab "}, {"Prompt", 7}, {"Importance", 3}},
      {{"Scheme Number", "STD"}, {"Cleaning Schedule", "office"}, {"Prompt", 1}, {"Importance", 9}},  // weight 2 stays
      {{"Scheme Number", "ZZ"}, {"Cleaning Schedule", "XX"}, {"Prompt", 99}, {"Importance", 1}},       // none exists
      {{"Scheme Number", "S1"}, {"Cleaning Schedule", Variant()}, {"Prompt", 8}, {"Importance", 1}},  // no room type
  };
  const long long schemes = Count("Scheme Names");
  const long long schemePrompts = Count("Scheme Prompts");
  ImportOne(data);

  dao::Variants s1 = Rows("SELECT * FROM [Scheme Names] WHERE [Scheme Number] = 'S1'").at(0);
  const dao::QueryResult names = Query("SELECT * FROM [Scheme Names] WHERE [Scheme Number] = 'S1'");
  // An imported scheme brings no score texts of its own, so each slot gets its number as text:
  // "Score Text 3" holds "3".
  for (int slot = 0; slot <= 9; ++slot) {
    const int column = static_cast<int>(names.fieldNames.indexOf(QStringLiteral("Score Text %1").arg(slot)));
    // indexOf gives -1 for an unknown field, which the cast to size_t below would turn into a huge
    // index. The ASSERT ends the test before that.
    ASSERT_GE(column, 0);
    EXPECT_EQ(s1[static_cast<size_t>(column)], Variant(QString::number(slot)));
  }
  EXPECT_EQ(s1[static_cast<size_t>(names.fieldNames.indexOf(QStringLiteral("Description")))], Variant("Quick Clean "));
  EXPECT_EQ(Rows("SELECT [Description],[Score Text 0] FROM [Scheme Names] WHERE [Scheme Number] = 'STD'").at(0),
            (dao::Variants{"STANDARD", "Score 1"}))
      << "the building's scheme keeps its texts";
  EXPECT_EQ(Count("Scheme Names"), schemes + 1);

  const auto weight = [&](const QString& scheme, const QString& type, const QString& prompt) {
    const auto rows = Rows("SELECT [Weight] FROM [Scheme Prompts] WHERE [Scheme Number] = ? AND [Room Type] = ? AND "
                           "[Prompt] = ?",
                           {scheme, type, prompt});
    return rows.empty() ? Variant("<none>") : rows[0][0];
  };
  EXPECT_EQ(weight("S1", "AB", "00007"), Variant(3));
  EXPECT_EQ(weight("STD", "OFFICE", "00001"), Variant(2));
  EXPECT_EQ(weight("ZZ", "XX", "00099"), Variant(1));
  // The two are S1/AB/00007 and ZZ/XX/00099. The second is stored although scheme, room type and
  // prompt are all unknown, so a weight does not need them to exist. The row with a null schedule
  // adds nothing.
  EXPECT_EQ(Count("Scheme Prompts"), schemePrompts + 2);
  // Stored exactly so: trimmed and upper-cased, not only equal without
  // regard to case.
  EXPECT_EQ(Rows("SELECT [Scheme Number],[Room Type] FROM [Scheme Prompts] WHERE [Prompt] = '00007'").at(0),
            (dao::Variants{"S1", "AB"}));
}

// ---- The demo's two sample sources.

TEST_F(LaterStepsTest, TheDemoSamplesBringAuditsTheAuditsPageLists) {
  Write("RQV_0042.mdb", tools::SampleImportSource(0, 12));
  Write("RQV_0043.mdb", tools::SampleImportSource(1, 12));
  Select({"RQV_0042.mdb", "RQV_0043.mdb"});
  const long long prompts = Count("Prompts");
  Import();
  EXPECT_EQ(LastMessage(), "Import from " + Sources() + "RQV_0043.mdb complete.");
  // Two files with 12 rooms each and two inspections for each room make 48.
  EXPECT_EQ(ImportedInspections(), 48);
  // The building's own 10 score rows and four for each imported inspection make 202.
  EXPECT_EQ(Count("Audits- Score"), 10 + 48 * 4);
  EXPECT_GT(Count("Audits- Prompt Comment"), 5);
  EXPECT_EQ(Count("Prompts"), prompts + 1) << "items 1 to 4 are the building's; 5 is available";
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM [Scheme Prompts] WHERE [Scheme Number] = '1'").at(0).at(0), Variant(12));
  EXPECT_EQ(Rows("SELECT [Name] FROM [Auditors] WHERE [AuditorID] = 'ASMITH'").size(), 1u);

  // 101 of the first sample is stored as 101-A.
  QString room = QStringLiteral("101-A");
  // The audits are read back through the page and not by SQL, which shows that room, date and time
  // are stored in a form the page can find and list.
  Form().Audits->GetInspectionData_byRoom(room);
  ASSERT_EQ(Form().Audits->ListView1->topLevelItemCount(), 2);
  QStringList dates;
  for (int i = 0; i < 2; ++i) dates << Form().Audits->ListView1->topLevelItem(i)->text(1);
  // The order in which the page lists the audits is not tested here, so the dates are sorted
  // before they are compared.
  dates.sort();
  EXPECT_EQ(dates, (QStringList{"2024-03-10", "2024-04-10"}));
}

}  // namespace
