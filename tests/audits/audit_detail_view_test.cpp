// What the Audit Detail page shows of one audit, read apart from the page:
// the prompt rows by type, option and scale, the caption, the overall comment
// and the audit's number.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "audit_building.h"
#include "audits/audit_detail_view.h"

namespace {

using audits::AuditDetailQuery;
using audits::RowColour;
using audittest::T;

// An expected row cut down to what the tables compare. The defaulted comparison covers all four
// members, so a wrong colour fails a case just as a wrong score does.
struct Row {
  std::string prompt, weight, score;
  RowColour colour;
  bool operator==(const Row&) const = default;
};

// GoogleTest calls this to print a row when a comparison fails. The names are picked by the
// numeric value of RowColour, so their order has to follow the enumerators.
void PrintTo(const Row& r, std::ostream* os) {
  static const char* colours[] = {"black", "grey", "red"};
  *os << r.prompt << " " << r.weight << " " << r.score << " " << colours[static_cast<int>(r.colour)];
}

// Keeps the order of the prompts, so comparing the result with an expected list checks the order
// too.
std::vector<Row> Rows(const audits::AuditDetail& d) {
  std::vector<Row> rows;
  for (const auto& p : d.prompts)
    rows.push_back({p.prompt.toStdString(), p.weight.toStdString(), p.score.toStdString(), p.colour});
  return rows;
}

// Starts each test with room 101 and its audit 1, the audit that Query() asks for unless a test
// changes the key.
class AuditDetailTest : public audittest::AuditBuildingTest {
 protected:
  void SetUp() override {
    AuditBuildingTest::SetUp();
    Room("101", "Main Lobby", "OFFICE");
    Audit(1, "101", "2009-01-15", "09:00 am", 80.0, "  NEEDS WORK  ");
  }
  // The acceptable score is passed as text, so a case can also leave it empty. Room, date and time
  // together are the audit's key.
  static AuditDetailQuery Query(const char* acceptable = "8", bool showAll = false, bool appa = false) {
    AuditDetailQuery q;
    q.roomNumber = "101";
    q.date = "2009-01-15";
    q.time = "09:00 am";
    q.acceptableText = T(acceptable);
    q.showAllPrompts = showAll;
    q.appaScale = appa;
    return q;
  }
};

// The caption joins room number, room name and the auditor in brackets; "JS1" is the default
// auditor of the Audit helper. The blanks stored around the comment must be gone.
TEST_F(AuditDetailTest, ReadsTheNumberCaptionAndTrimmedComment) {
  const auto d = audits::ReadAuditDetail(Query());
  EXPECT_TRUE(d.found);
  EXPECT_EQ(d.auditId, "1");
  EXPECT_EQ(d.comment, "NEEDS WORK");
  ASSERT_TRUE(d.caption.has_value());
  EXPECT_EQ(*d.caption, "101 Main Lobby (JS1)");
}

// With no room name and no auditor the caption keeps its fixed parts: "102", a blank, nothing, a
// blank and "()", hence two blanks in a row. The "<kept>" fallback tells a caption that was not
// set from one that is empty.
TEST_F(AuditDetailTest, NullTextsShowAsEmpty) {
  Room("102", nullptr, "OFFICE");
  Audit(2, "102", "2009-01-16", "09:00 am", 80.0, nullptr, "STD", nullptr);
  AuditDetailQuery q = Query();
  q.roomNumber = "102";
  q.date = "2009-01-16";
  const auto d = audits::ReadAuditDetail(q);
  EXPECT_TRUE(d.found);
  EXPECT_EQ(d.comment, "");
  EXPECT_EQ(d.caption.value_or("<kept>"), "102  ()");
}

struct MissCase {
  const char* name;
  const char* room;
  const char* date;
  const char* time;
};

std::ostream& operator<<(std::ostream& os, const MissCase& c) { return os << c.name; }

// WithParamInterface adds GetParam() to a fixture that already has a base class of its own.
class AuditDetailMissTest : public AuditDetailTest, public ::testing::WithParamInterface<MissCase> {};

// An audit that is not found, or found under a key that differs from the
// list row's in letter case, is not shown, and its number is not kept: the
// page's edits must not reach an audit other than the one it shows.
TEST_P(AuditDetailMissTest, ShowsNothingAndKeepsNoNumber) {
  AuditDetailQuery q = Query();
  q.roomNumber = T(GetParam().room);
  q.date = T(GetParam().date);
  q.time = T(GetParam().time);
  const auto d = audits::ReadAuditDetail(q);
  EXPECT_FALSE(d.found);
  EXPECT_EQ(d.auditId, "");
  EXPECT_TRUE(d.prompts.empty());
  EXPECT_FALSE(d.caption.has_value());
}

// Both cases differ from audit 1 in the time alone. The first names no stored audit; the second
// names the stored "09:00 am" in capitals, which a seek blind to letter case would still find.
INSTANTIATE_TEST_SUITE_P(Cases, AuditDetailMissTest,
                         ::testing::Values(MissCase{"noSuchAudit", "101", "2009-01-15", "10:00 am"},
                                           MissCase{"timeDiffersInCase", "101", "2009-01-15", "09:00 AM"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The audit itself is found, so its number and comment are shown. Its prompts depend on the type
// of its room, and room 999 has no row to give one. The prompt, scheme row and score are added so
// that the empty list can come from the missing room and not from missing data. A caption without
// a value differs from an empty one: there is no new text to show.
TEST_F(AuditDetailTest, AnAuditWhoseRoomIsMissingListsNoPromptsAndKeepsTheCaption) {
  Prompt("00001", "DUSTING", "S");
  SchemePrompt("STD", "OFFICE", "00001", 2);
  Score(3, "00001", 9);
  Audit(3, "999", "2009-01-15", "09:00 am", 90.0, "GONE");
  AuditDetailQuery q = Query();
  q.roomNumber = "999";
  const auto d = audits::ReadAuditDetail(q);
  EXPECT_TRUE(d.found);
  EXPECT_EQ(d.auditId, "3");
  EXPECT_TRUE(d.prompts.empty());
  EXPECT_EQ(d.comment, "GONE");
  EXPECT_FALSE(d.caption.has_value());
}

// ---- The prompts by type, under both options and both scales.

class PromptTypeTest : public AuditDetailTest {
 protected:
  // Sets up prompts of each type for audit 1, some with a result and some without, so that one set
  // of rows serves both options and both scales.
  void SetUp() override {
    AuditDetailTest::SetUp();
    struct P {
      const char* code;
      const char* type;
      int weight;
    };
    // The last entry has a small "s" as its type. It gets a score below, yet it is expected as a
    // grey row with dashes, and just when all prompts are shown: types are matched by exact
    // letter.
    for (const P& p : {P{"00001", "S", 2}, P{"00002", "S", 2}, P{"00003", "S", 1}, P{"00004", "S", 1},
                       P{"00005", "S", 1}, P{"00006", "S", 1}, P{"00007", "S", 1}, P{"00010", "Q", 3},
                       P{"00011", "Q", 1}, P{"00012", "Q", 1}, P{"00020", "R", 1}, P{"00021", "R", 1},
                       P{"00030", "P", 1}, P{"00031", "P", 1}, P{"00040", "s", 1}}) {
      Prompt(p.code, "PROMPT", p.type);
      SchemePrompt("STD", "OFFICE", p.code, p.weight);
    }
    // In the scheme without a "Prompts" row: never listed.
    SchemePrompt("STD", "OFFICE", "00050", 1);
    // Another room type's prompts are not this audit's.
    Prompt("00060", "OTHER", "S");
    SchemePrompt("STD", "REST", "00060", 1);
    // Audit 1 even has a score for this prompt, which shows that a score alone does not bring a
    // prompt into the list.
    Score(1, "00060", 9);

    Score(1, "00001", 9);
    Score(1, "00002", 5);
    Score(1, "00003", 10);
    PromptComment(1, "00004", "N100", "GEN");     // unscored with a general comment
    PromptComment(1, "00005", "C100", "PRMPT");   // unscored with a prompt comment only
    PromptComment(1, "00006", "C200", nullptr);   // unscored with a comment without category
    // A stored 0 counts as not inspected, so the prompt is missing from the short list. With all
    // prompts shown it is black, while prompts with no score row at all are grey.
    Score(1, "00007", 0);
    // Prompt 00010 has an answer and a score and shows weight 3 and score 6. Prompt 00011 has an
    // answer alone: it is listed as inspected, with dashes in both columns.
    Answer(1, "00010");
    Score(1, "00010", 6);
    Answer(1, "00011");
    // One reading and one paragraph make 00020 and 00030 inspected. Their partners 00021 and 00031
    // get nothing and appear in grey when all prompts are shown.
    Reading(1, "00020");
    Paragraph(1, "00030");
    Score(1, "00040", 3);
  }
};

struct TypeCase {
  const char* name;
  bool showAll;
  bool appa;
  std::vector<Row> rows;
};

std::ostream& operator<<(std::ostream& os, const TypeCase& c) { return os << c.name; }

class PromptTypeTableTest : public PromptTypeTest, public ::testing::WithParamInterface<TypeCase> {};

// The acceptable score is 8 in all the cases, so a change of colour between two tables comes from
// the scale alone.
TEST_P(PromptTypeTableTest, ListsAndColoursEachType) {
  const TypeCase& c = GetParam();
  EXPECT_EQ(Rows(audits::ReadAuditDetail(Query("8", c.showAll, c.appa))), c.rows);
}

constexpr RowColour B = RowColour::Black;
// Grey marks a listed prompt that has no result of its type. Prompt 00040 is grey in spite of its
// score, as its type is not recognised.
constexpr RowColour G = RowColour::DarkGrey;
constexpr RowColour R = RowColour::Red;

// The short list has 8 rows and the full one 15. On the normal scale scores below 8 are red, here
// 5 and 6; on the APPA scale those above 8 are, here 9 and 10. Of the unscored prompts with a
// comment, 00004 with category "GEN" is in the short list, while 00005 with "PRMPT" and 00006 with
// no category appear in the full one.
INSTANTIATE_TEST_SUITE_P(
    Cases, PromptTypeTableTest,
    ::testing::Values(
        TypeCase{"inspectedNormal", false, false,
                 {{"00001", "2", "9", B}, {"00002", "2", "5", R}, {"00003", "1", "10", B}, {"00004", "1", "0", G},
                  {"00010", "3", "6", R}, {"00011", "-", "-", B}, {"00020", "-", "-", B}, {"00030", "-", "-", B}}},
        TypeCase{"inspectedAppa", false, true,
                 {{"00001", "2", "9", R}, {"00002", "2", "5", B}, {"00003", "1", "10", R}, {"00004", "1", "0", G},
                  {"00010", "3", "6", B}, {"00011", "-", "-", B}, {"00020", "-", "-", B}, {"00030", "-", "-", B}}},
        TypeCase{"allNormal", true, false,
                 {{"00001", "2", "9", B}, {"00002", "2", "5", R}, {"00003", "1", "10", B}, {"00004", "1", "0", G},
                  {"00005", "1", "0", G}, {"00006", "1", "0", G}, {"00007", "1", "0", B}, {"00010", "3", "6", R},
                  {"00011", "-", "-", B}, {"00012", "-", "-", G}, {"00020", "-", "-", B}, {"00021", "-", "-", G},
                  {"00030", "-", "-", B}, {"00031", "-", "-", G}, {"00040", "-", "-", G}}},
        TypeCase{"allAppa", true, true,
                 {{"00001", "2", "9", R}, {"00002", "2", "5", B}, {"00003", "1", "10", R}, {"00004", "1", "0", G},
                  {"00005", "1", "0", G}, {"00006", "1", "0", G}, {"00007", "1", "0", B}, {"00010", "3", "6", B},
                  {"00011", "-", "-", B}, {"00012", "-", "-", G}, {"00020", "-", "-", B}, {"00021", "-", "-", G},
                  {"00030", "-", "-", B}, {"00031", "-", "-", G}, {"00040", "-", "-", G}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The first row is prompt 00001, stored with type "S". The row count is asserted first, because
// indexing an empty list would be undefined.
TEST_F(PromptTypeTest, RowsCarryDescriptionAndType) {
  const auto d = audits::ReadAuditDetail(Query());
  ASSERT_FALSE(d.prompts.empty());
  EXPECT_EQ(d.prompts[0].description, "PROMPT");
  EXPECT_EQ(d.prompts[0].type, "S");
}

// ---- A score prompt's score against the acceptable score.

struct ScoreCase {
  const char* name;
  // Given to the Score helper as it stands, before the field turns it into a whole number.
  double stored;
  const char* acceptable;
  bool appa;
  bool showAll;
  const char* shown;  // nullptr: not listed
  // Not compared when the prompt is expected to be missing from the list.
  RowColour colour;
};

std::ostream& operator<<(std::ostream& os, const ScoreCase& c) { return os << c.name; }

class ScorePromptTest : public AuditDetailTest, public ::testing::WithParamInterface<ScoreCase> {};

// The scheme holds a single prompt, so the list has either one row or none, and the one row is the
// prompt under test.
TEST_P(ScorePromptTest, ShowsTheWholeNumberAndTestsIt) {
  const ScoreCase& c = GetParam();
  Prompt("00001", "DUSTING", "S");
  SchemePrompt("STD", "OFFICE", "00001", 2);
  Score(1, "00001", c.stored);
  const auto d = audits::ReadAuditDetail(Query(c.acceptable, c.showAll, c.appa));
  // A case without an expected text ends here, since there is no row whose score or colour could
  // be read.
  if (!c.shown) {
    EXPECT_TRUE(d.prompts.empty());
    return;
  }
  ASSERT_EQ(d.prompts.size(), 1u);
  EXPECT_EQ(d.prompts[0].score, T(c.shown));
  EXPECT_EQ(d.prompts[0].colour, c.colour);
}

// Equal scores pass on both scales, and a 0 stays black even below an acceptable 7. The fraction
// case shows which number is tested: 4 is below 4.1 and turns red, while 4.2 would have passed. An
// empty acceptable score acts as 0, so a 1 is not below it on the normal scale but is above it on
// the APPA scale.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScorePromptTest,
    ::testing::Values(ScoreCase{"belowAcceptable", 5, "7", false, false, "5", R},
                      ScoreCase{"atAcceptable", 7, "7", false, false, "7", B},
                      ScoreCase{"aboveAcceptable", 9, "7", false, false, "9", B},
                      ScoreCase{"zeroNotInspected", 0, "7", false, false, nullptr, B},
                      ScoreCase{"zeroWithAllPrompts", 0, "7", false, true, "0", B},
                      ScoreCase{"appaAboveAcceptable", 5, "3", true, false, "5", R},
                      ScoreCase{"appaAtAcceptable", 3, "3", true, false, "3", B},
                      ScoreCase{"appaBelowAcceptable", 1, "3", true, false, "1", B},
                      // The stored field holds whole numbers: 4.2 is kept as 4.
                      ScoreCase{"fractionShownAndTestedWhole", 4.2, "4.1", false, false, "4", R},
                      ScoreCase{"emptyAcceptableNeverFails", 1, "", false, false, "1", B},
                      ScoreCase{"emptyAcceptableAppaFailsEveryScore", 1, "", true, false, "1", R}),
    [](const auto& info) { return std::string(info.param.name); });

// "REST" follows "OFFICE" within the same scheme and "STX" follows "STD", so each is a place where
// a walk that checks too little of the key would run on. All prompts are asked for, so that prompt
// 00002 cannot be missing merely for want of a score.
TEST_F(AuditDetailTest, SchemeWalkStopsAtTheNextSchemeOrRoomType) {
  Prompt("00001", "DUSTING", "S");
  Prompt("00002", "FLOORS", "S");
  SchemePrompt("STD", "OFFICE", "00001", 1);
  SchemePrompt("STD", "REST", "00002", 1);
  SchemePrompt("STX", "OFFICE", "00002", 1);
  const auto d = audits::ReadAuditDetail(Query("8", true));
  ASSERT_EQ(d.prompts.size(), 1u);
  EXPECT_EQ(d.prompts[0].prompt, "00001");
}

}  // namespace
