/*
 * Checks how an audit's overall score is worked out again from its prompt scores, its answers and
 * the weights of its scheme. The fixture writes rows into a small database, puts the limits into a
 * test frame as text, stands a cursor on one audit and runs the rule. The result is then compared
 * in what the call returns and in what the tables hold afterwards. A table of cases covers the
 * arithmetic, the corrected scores and the dropped comments; separate tests cover removal, a
 * ceiling of zero, number formats and look-ups shared by several audits. Cursors and look-ups
 * carry state from one audit to the next, so their lifetime matters when a test scores more than
 * one.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QLocale>

#include <memory>
#include <vector>

#include "fixtures/test_frame.h"
#include "program/main_state.h"
#include "scoring/score_rule.h"
#include "scoring/scoring_fixture.h"
#include "support/znt_test.h"

namespace {

using namespace scoringtest;

// The rule on one audit of a small building, through cursors of the test's
// own, with the limits held by a test frame as the Setup boxes would hold them.
class ScoreRuleTest : public testsupport::ZntTest {
 protected:
  // The base class goes first because its data folder is needed for the database file. The limits
  // set here are the usual ones; tests that need others overwrite them before scoring.
  void SetUp() override {
    testsupport::ZntTest::SetUp();
    db_ = NewSmallBuilding(DataFolder() + "ZNT_RULE.MDB");
    frame_ = std::make_unique<fixtures::TestFrame>();
    SetLimits("1", "8", "10", "10");
  }
  void TearDown() override {
    // The cursors were opened from the database, so they are released before it is closed. The
    // frame goes before the base class cleans up.
    cursors_.clear();
    db_->Close();
    frame_.reset();
    testsupport::ZntTest::TearDown();
  }

  // Takes text and not numbers because reading the boxes is part of what is tested. A later call
  // replaces all four limits and counts for the next run of the rule.
  void SetLimits(const char* low, const char* acceptable, const char* high, const char* ceiling) {
    frame_->scoreLimits[0] = QString::fromLatin1(low);
    frame_->scoreLimits[1] = QString::fromLatin1(acceptable);
    frame_->scoreLimits[2] = QString::fromLatin1(high);
    frame_->scoreLimits[3] = QString::fromLatin1(ceiling);
  }

  // Opens the eleven tables and stands "Audit Main" on the audit.
  scoring::ScoreTables Tables(int auditId) {
    // The fixture keeps ownership and hands out a plain pointer. The pointer stays good while the
    // vector grows, since only the owning handles move, but not past cursors_.clear().
    auto open = [this](const char* table) {
      cursors_.push_back(db_->OpenTable(QString::fromLatin1(table)));
      return cursors_.back().get();
    };
    scoring::ScoreTables t;
    t.auditMain = open("Audit Main");
    t.roomInfo = open("Room Info");
    t.schemeNames = open("Scheme Names");
    t.auditsScore = open("Audits- Score");
    t.schemePrompts = open("Scheme Prompts");
    t.auditsPromptComment = open("Audits- Prompt Comment");
    t.promptQuestions = open("Prompt Questions");
    t.auditsAnswer = open("Audits- Answer");
    t.auditsParagraph = open("Audits- Paragraph");
    t.auditsReading = open("Audits- Reading");
    t.auditsItemComments = open("Audits- Item Comments");
    // The index has to be chosen before the seek, which looks the audit up by that index. It stays
    // chosen, so a test can seek another audit through the same cursor.
    t.auditMain->SetIndex("AuditID");
    t.auditMain->Seek("=", {auditId});
    EXPECT_FALSE(t.auditMain->NoMatch());
    return t;
  }
  // Opens a fresh set of cursors on each call, so no position is carried over from an earlier one.
  // The old set stays open until it is cleared or the test ends.
  scoring::RescoreResult Rescore(int auditId) { return scoring::RescoreAudit(Tables(auditId)); }

  std::shared_ptr<dao::Database> db_;
  std::unique_ptr<fixtures::TestFrame> frame_;
  // Owns what the plain pointers in ScoreTables refer to. Being declared last it is also destroyed
  // first, ahead of the database.
  std::vector<std::unique_ptr<dao::Recordset>> cursors_;
};

// ---- The cases of the rule, each on audit 1 of room "101".

struct Weight {
  const char* prompt;
  int weight;
};
struct Score {
  const char* prompt;
  int score;
};
struct Question {
  const char* prompt;
  int sequence;
  // A question that is not asked adds nothing, even when an answer to it is stored.
  bool asked;
  // The points a yes answer earns; the next field is what a no earns. With 10 for yes and 0 for
  // no, a single yes gives the prompt 10.
  int yes;
  int no;
};
struct Answer {
  const char* prompt;
  int sequence;
  bool yes;
};
struct Comment {
  const char* prompt;
  const char* code;
  // Comments of category "PRMPT" are the ones dropped when their prompt passes. The cases use
  // "GEN" for one that has to stay.
  const char* category;
};
struct Event {
  const char* text;
  const char* value;
};

// Each member has a default, so a case names just what differs from an audit without rows.
// Designated initializers must follow the order of declaration, so a new member has to be placed
// with that in mind.
struct RuleCase {
  const char* name;
  bool appa = false;
  const char* limits[4] = {"1", "8", "10", "10"};  // low, acceptable, high, ceiling
  std::vector<Weight> weights = {};
  std::vector<Score> scores = {};
  std::vector<Question> questions = {};
  std::vector<Answer> answers = {};
  std::vector<Comment> comments = {};
  // The score stored before the run. When it equals the new one, no change of the overall score is
  // expected among the events.
  double oldScore = 0;
  double newScore = 0;
  std::vector<Event> events = {};
  QStringList scoresAfter = {};  // "prompt=score"; empty: the scores stay as given
  // Unlike the scores above, an empty list here is meant literally: no comments may be left.
  QStringList commentsLeft = {};  // "prompt code category"
};

// Makes the test framework print the name of a case in its messages and not the bytes of the
// struct.
void PrintTo(const RuleCase& c, std::ostream* out) { *out << c.name; }

class RuleCaseTest : public ScoreRuleTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(RuleCaseTest, ScoresTheAudit) {
  const RuleCase& c = GetParam();
  // The flag is global, so it is set for the cases without APPA too; otherwise one could run with
  // the value an earlier case left.
  program::AppaScoring = program::ToFlag(c.appa);
  SetLimits(c.limits[0], c.limits[1], c.limits[2], c.limits[3]);
  AddAudit(*db_, 1, "101", "2024-05-01", "STD", c.oldScore);
  for (const Weight& w : c.weights) AddWeight(*db_, w.prompt, w.weight);
  for (const Score& s : c.scores) AddScore(*db_, 1, s.prompt, s.score);
  for (const Question& q : c.questions) AddQuestion(*db_, q.prompt, q.sequence, q.asked, q.yes, q.no);
  for (const Answer& a : c.answers) AddAnswer(*db_, 1, a.prompt, a.sequence, a.yes);
  for (const Comment& m : c.comments) AddComment(*db_, 1, m.prompt, m.code, m.category);
  // Taken before the run because the rule may rewrite score rows. It is the expected state for
  // cases that list no scores of their own.
  QStringList scoresBefore = PromptScores(*db_, 1);

  const scoring::RescoreResult r = Rescore(1);

  EXPECT_FALSE(r.removed);
  // The key is made of room, date and time. No case gives a time, so 09:00 am is the one AddAudit
  // writes.
  EXPECT_EQ(r.auditKey, "101 2024-05-01 09:00 am");
  EXPECT_EQ(r.oldScore, c.oldScore);
  EXPECT_EQ(r.newScore, c.newScore);
  // The new score has to be stored in the audit as well as returned.
  EXPECT_EQ(AuditScore(*db_, 1).toDouble(), c.newScore);
  QStringList events;
  // Text and value are joined and compared as one list, so a missing, extra or misplaced event
  // fails too.
  for (const scoring::ScoreEvent& e : r.events) events << e.text + " | " + e.value;
  QStringList expected;
  for (const Event& e : c.events) expected << QString::fromLatin1(e.text) + " | " + QString::fromLatin1(e.value);
  EXPECT_EQ(events, expected);
  EXPECT_EQ(PromptScores(*db_, 1), c.scoresAfter.isEmpty() ? scoresBefore : c.scoresAfter);
  EXPECT_EQ(PromptComments(*db_, 1), c.commentsLeft);
}

// Expected last in a case's events: the overall score is compared after the single prompts have
// been dealt with.
const char* const kChanged = "OVERALL SCORE CHANGED";

// The score is the sum of score times weight over the sum of the weights used, rounded to two
// decimals. Without APPA it then becomes a percentage of the ceiling.
// "RetrievedQuestionPromptCountsOnce" gives (8 x 2 + 9 x 1 + 7 x 3) / 6 = 7.67, so 76.7. A ceiling
// of 100 leaves the average as it is, which several cases use to make it visible.
// "AppaNineAndZeroGive2_25" gives (9 x 1 + 0 x 3) / 4, so a scored zero still brings its weight
// into the divisor.
INSTANTIATE_TEST_SUITE_P(
    Rule, RuleCaseTest,
    ::testing::Values(
        // 8 x 2 + 7 x 1 + (2 / 3 to 1) x 1 = 24; 24 / 4 = 6; 6 / 10 x 100 = 60.
        RuleCase{.name = "WorkedExample",
                 .weights = {{"00001", 2}, {"00002", 1}, {"00010", 1}},
                 .scores = {{"00001", 8}, {"00002", 7}},
                 .questions = {{"00010", 1, true, 1, 0}, {"00010", 2, true, 1, 0}, {"00010", 3, true, 1, 0}},
                 .answers = {{"00010", 1, true}, {"00010", 2, true}, {"00010", 3, false}},
                 .newScore = 60,
                 .events = {{kChanged, "FROM 0 TO 60"}}},
        // A handheld-retrieved audit: the question prompt's score row holds
        // (10 + 0 + 10) / 3 to 7; its answers do not count a second time.
        RuleCase{.name = "RetrievedQuestionPromptCountsOnce",
                 .weights = {{"00002", 2}, {"00003", 1}, {"00010", 3}},
                 .scores = {{"00002", 8}, {"00003", 9}, {"00010", 7}},
                 .questions = {{"00010", 1, true, 10, 0}, {"00010", 2, true, 10, 0}, {"00010", 3, true, 1, 10}},
                 .answers = {{"00010", 1, true}, {"00010", 2, false}, {"00010", 3, false}},
                 .oldScore = 76.7,
                 .newScore = 76.7},
        RuleCase{.name = "AppaNineAndZeroGive2_25",
                 .appa = true,
                 .limits = {"0", "8", "10", "10"},
                 .weights = {{"00001", 1}, {"00002", 3}},
                 .scores = {{"00001", 9}, {"00002", 0}},
                 .newScore = 2.25,
                 .events = {{kChanged, "FROM 0 TO 2.25"}}},
        RuleCase{.name = "ZeroPointQuestionPromptAddsNothing",
                 .limits = {"1", "8", "10", "100"},
                 .weights = {{"00001", 1}, {"00010", 3}},
                 .scores = {{"00001", 9}},
                 .questions = {{"00010", 1, true, 5, 0}, {"00010", 2, true, 5, 0}},
                 .answers = {{"00010", 1, false}, {"00010", 2, false}},
                 .oldScore = 9,
                 .newScore = 9},
        // Averages 5 / 2 = 2.5 to 2 and 7 / 2 = 3.5 to 4: (2 + 4) / 2 = 3.
        RuleCase{.name = "QuestionAveragesRoundHalfToEven",
                 .limits = {"1", "8", "10", "100"},
                 .weights = {{"00010", 1}, {"00011", 1}},
                 .questions = {{"00010", 1, true, 2, 0},
                               {"00010", 2, true, 3, 0},
                               {"00011", 1, true, 3, 0},
                               {"00011", 2, true, 4, 0}},
                 .answers = {{"00010", 1, true}, {"00010", 2, true}, {"00011", 1, true}, {"00011", 2, true}},
                 .newScore = 3,
                 .events = {{kChanged, "FROM 0 TO 3"}}},
        RuleCase{.name = "NoWeightedPromptScoresZero",
                 .weights = {{"00001", 1}},
                 .scores = {{"00005", 9}},
                 .oldScore = 72.5,
                 .newScore = 0,
                 .events = {{kChanged, "FROM 72.5 TO 0"}}},
        RuleCase{.name = "AcceptableScorePassesAndZeroKeepsItsComment",
                 .limits = {"0", "8", "10", "10"},
                 .weights = {{"00001", 1}, {"00002", 1}},
                 .scores = {{"00001", 8}, {"00002", 0}},
                 .comments = {{"00001", "C100", "PRMPT"}, {"00002", "C200", "PRMPT"}},
                 .oldScore = 40,
                 .newScore = 40,
                 .events = {{"PROMPT IS NOW PASSING-NO PROMPT COMMENT NEEDED", "00001"}},
                 .commentsLeft = {"00002 C200 PRMPT"}},
        // Raised from 2 to the low score 3, which is weighted and passes.
        RuleCase{.name = "LowScoreRaise",
                 .limits = {"3", "3", "10", "10"},
                 .weights = {{"00001", 1}},
                 .scores = {{"00001", 2}},
                 .comments = {{"00001", "C100", "PRMPT"}},
                 .oldScore = 20,
                 .newScore = 30,
                 .events = {{"SCORE TOO LOW", "2"},
                            {"PROMPT IS NOW PASSING-NO PROMPT COMMENT NEEDED", "00001"},
                            {kChanged, "FROM 20 TO 30"}},
                 .scoresAfter = {"00001=3"}},
        RuleCase{.name = "EmptyHighScoreBoxLowersEveryScoreToZero",
                 .limits = {"0", "8", "", "10"},
                 .weights = {{"00001", 1}, {"00002", 1}},
                 .scores = {{"00001", 8}, {"00002", 5}},
                 .oldScore = 65,
                 .newScore = 0,
                 .events = {{"SCORE TOO HIGH", "8"}, {"SCORE TOO HIGH", "5"}, {kChanged, "FROM 65 TO 0"}},
                 .scoresAfter = {"00001=0", "00002=0"}},
        RuleCase{.name = "AppaSeventeenOverTwoIsNoPercentage",
                 .appa = true,
                 .limits = {"0", "10", "10", "10"},
                 .weights = {{"00001", 1}, {"00002", 1}},
                 .scores = {{"00001", 9}, {"00002", 8}},
                 .oldScore = 8.5,
                 .newScore = 8.5},
        // 65 / 8 = 8.125 to 8.13 before the percentage.
        RuleCase{.name = "TwoDecimalsBeforeThePercentage",
                 .weights = {{"00001", 1}, {"00002", 7}},
                 .scores = {{"00001", 9}, {"00002", 8}},
                 .newScore = 81.3,
                 .events = {{kChanged, "FROM 0 TO 81.3"}}},
        RuleCase{.name = "UnaskedPointlessAndUnlistedAnswersChangeNothing",
                 .limits = {"1", "8", "10", "100"},
                 .weights = {{"00001", 1}, {"00010", 5}, {"00011", 5}},
                 .scores = {{"00001", 9}},
                 .questions = {{"00010", 1, false, 10, 0}, {"00011", 1, true, 0, 0}, {"00012", 1, true, 10, 0}},
                 .answers = {{"00010", 1, true}, {"00011", 1, true}, {"00012", 1, true}},
                 .oldScore = 9,
                 .newScore = 9},
        RuleCase{.name = "AnotherCategoryFoundFirstKeepsThePromptComment",
                 .weights = {{"00001", 1}},
                 .scores = {{"00001", 9}},
                 .comments = {{"00001", "N100", "GEN"}, {"00001", "C100", "PRMPT"}},
                 .oldScore = 90,
                 .newScore = 90,
                 .commentsLeft = {"00001 N100 GEN", "00001 C100 PRMPT"}},
        // Under the APPA scale lower is better: 2 passes, 5 fails.
        RuleCase{.name = "AppaPassesAtOrBelowTheAcceptableScore",
                 .appa = true,
                 .limits = {"0", "3", "10", "10"},
                 .weights = {{"00001", 1}, {"00002", 1}},
                 .scores = {{"00001", 2}, {"00002", 5}},
                 .comments = {{"00001", "C100", "PRMPT"}, {"00002", "C200", "PRMPT"}},
                 .oldScore = 3.5,
                 .newScore = 3.5,
                 .events = {{"PROMPT IS NOW PASSING-NO PROMPT COMMENT NEEDED", "00001"}},
                 .commentsLeft = {"00002 C200 PRMPT"}},
        RuleCase{.name = "AppaZeroIsNotPassing",
                 .appa = true,
                 .limits = {"0", "3", "10", "10"},
                 .weights = {{"00001", 1}},
                 .scores = {{"00001", 0}},
                 .comments = {{"00001", "C100", "PRMPT"}},
                 .commentsLeft = {"00001 C100 PRMPT"}},
        // 99 x 400 = 39600 lies beyond 16 bits.
        RuleCase{.name = "LargeWeightScoresWithoutOverflow",
                 .limits = {"1", "8", "100", "100"},
                 .weights = {{"00001", 400}},
                 .scores = {{"00001", 99}},
                 .newScore = 99,
                 .events = {{kChanged, "FROM 0 TO 99"}}}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// ---- Removal: the audit and its detail rows go, the other audit's stay.

struct RemovalCase {
  const char* name;
  // Each case gets either the room or the scheme wrong, never both, so that each lack is shown to
  // be enough for removal.
  const char* room;
  const char* scheme;
};
// Shows the case by name in failure messages.
void PrintTo(const RemovalCase& c, std::ostream* out) { *out << c.name; }

class RemovalTest : public ScoreRuleTest, public ::testing::WithParamInterface<RemovalCase> {};

// An audit whose room or scheme cannot be found is not scored but deleted, together with its
// detail rows.
TEST_P(RemovalTest, RemovesTheAuditWithItsDetailRows) {
  AddAudit(*db_, 1, GetParam().room, "2024-05-01", GetParam().scheme, 80.0);
  // A complete audit beside the one to be removed, with rows in the same tables. It would lose
  // them if the deletion reached beyond its own audit.
  AddAudit(*db_, 2, "102", "2024-05-01", "STD", 80.0);
  AddDetailRows(*db_, 1);
  AddDetailRows(*db_, 2);

  const scoring::RescoreResult r = Rescore(1);

  EXPECT_TRUE(r.removed);
  // The removal is told by the flag alone; no event is written for it.
  EXPECT_TRUE(r.events.empty());
  // A null score stands for an audit that is no longer there, which differs from a score of 0.
  EXPECT_TRUE(AuditScore(*db_, 1).isNull());
  EXPECT_EQ(AuditScore(*db_, 2).toDouble(), 80.0);
  // Looks at both audits in each detail table: the rows of audit 1 must be gone and the single row
  // of audit 2 still present.
  for (const char* table : kDetailTables) {
    EXPECT_EQ(RowsOf(*db_, table, 1), 0) << table;
    EXPECT_EQ(RowsOf(*db_, table, 2), 1) << table;
  }
}

// "GONE" is a scheme and "999" a room that the small building does not have; the other half of
// each case is valid.
INSTANTIATE_TEST_SUITE_P(Rule, RemovalTest,
                         ::testing::Values(RemovalCase{"MissingScheme", "101", "GONE"},
                                           RemovalCase{"MissingRoom", "999", "STD"}),
                         [](const ::testing::TestParamInfo<RemovalCase>& info) { return std::string(info.param.name); });

// ---- The ceiling.

TEST_F(ScoreRuleTest, ACeilingOfZeroToDivideByIsAFailure) {
  // The average is 8 x 1 / 1 = 8, so the rule gets as far as the percentage and meets the zero
  // there.
  SetLimits("1", "8", "10", "0");
  AddAudit(*db_, 1, "101", "2024-05-01", "STD", 80.0);
  AddWeight(*db_, "00001", 1);
  AddScore(*db_, 1, "00001", 8);
  try {
    Rescore(1);
    // Reached when the rule returns normally, which would otherwise let the test pass in silence.
    ADD_FAILURE() << "no failure";
  } catch (const scoring::ScoreRuleError& e) {
    // The exception is caught by hand so that its reason can be compared and not just its type.
    EXPECT_EQ(e.reason(), "the ceiling on the Setup page is 0");
  }
}

TEST_F(ScoreRuleTest, ACeilingOfZeroIsNotUsedWithoutDivision) {
  SetLimits("1", "8", "10", "0");
  AddAudit(*db_, 1, "101", "2024-05-01", "STD", 80.0);
  // Audit 2 gets no score row, so there is nothing to average and the result is 0 before the
  // ceiling comes into play.
  AddAudit(*db_, 2, "102", "2024-05-01", "STD", 0.0);
  AddWeight(*db_, "00001", 1);
  AddScore(*db_, 1, "00001", 8);
  program::AppaScoring = program::FlagOn;
  EXPECT_EQ(Rescore(1).newScore, 8.0);  // the APPA scale makes no percentage
  // Releases the cursors of the first run before the second opens the same tables again.
  cursors_.clear();
  // The flag has to be off for the second half: with the APPA scale still on, the ceiling would be
  // left out for that reason and the lack of weights would not be tested.
  program::AppaScoring = program::FlagOff;
  EXPECT_EQ(Rescore(2).newScore, 0.0);  // nothing weighted, nothing divided
}

// ---- The limits are read from the boxes: their leading number, a text without
// one as 0.

TEST_F(ScoreRuleTest, LimitsAreTheBoxesLeadingNumbers) {
  // The boxes read as 2.5, 0, 9.4 and 10: trailing text is ignored, a text without a number counts
  // as 0, and an exponent is understood.
  SetLimits("2.5 points", "abc", "9.4x", "1e1");
  AddAudit(*db_, 1, "101", "2024-05-01", "STD", 0.0);
  AddWeight(*db_, "00001", 1);
  AddWeight(*db_, "00002", 1);
  // One score lies below the low limit and one above the high limit, so both corrections are seen
  // in a single run.
  AddScore(*db_, 1, "00001", 1);
  AddScore(*db_, 1, "00002", 10);
  const scoring::RescoreResult r = Rescore(1);
  // 1 is raised to 2.5, stored as 2 (halves to even); 10 is lowered to 9.4,
  // stored as 9; (2 + 9) / 2 = 5.5 of a ceiling of 10.
  EXPECT_EQ(PromptScores(*db_, 1), QStringList({"00001=2", "00002=9"}));
  // Weighing the limits as written would give (2.5 + 9.4) / 2 = 5.95 and so 59.5. A result of 55
  // shows that the rounded scores, as stored, are what is averaged.
  EXPECT_EQ(r.newScore, 55.0);
}

// ---- Numbers in events are written with the user's decimal separator.

TEST_F(ScoreRuleTest, EventNumbersUseTheUsersDecimalSeparator) {
  // Keeps a copy of the current default locale, since the next line changes it for the whole
  // process.
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // With no weights and no scores the new score is 0, so the run produces one event, and 72.5 in
  // it has a decimal part to format.
  AddAudit(*db_, 1, "101", "2024-05-01", "STD", 72.5);
  const scoring::RescoreResult r = Rescore(1);
  // Put back before the checks, because a failed ASSERT leaves the test at once and later tests
  // would run with German number formats.
  QLocale::setDefault(previous);
  ASSERT_EQ(r.events.size(), 1u);
  EXPECT_EQ(r.events[0].value, "FROM 72,5 TO 0");
}

// ---- One run's look-ups over several audits.

// A run keeps its look-ups and goes on with the detail rows from where the
// last audit's walk stopped. In whatever order the audits come (gaps, an
// audit with rows passed over, an audit without rows, one earlier than the
// last), each is scored from its own rows, as alone.
TEST_F(ScoreRuleTest, AuditsScoredInTurnWithOneRunsLookUpsEachFindTheirOwnRows) {
  AddWeight(*db_, "00001", 1);
  AddWeight(*db_, "00002", 2);
  AddWeight(*db_, "00003", 1);
  // Prompt "00003" gets its score from an answered question. This makes the shared look-ups serve
  // the answers as well as the score rows.
  AddQuestion(*db_, "00003", 1, true, 10, 0);
  // The dates are indexed by audit number; the first entry just fills index 0, as the audits start
  // at 1. The dates differ because all five audits are in the same room.
  const char* dates[] = {"", "2024-05-01", "2024-05-02", "2024-05-03", "2024-05-04", "2024-05-05"};
  for (int id = 1; id <= 5; ++id) AddAudit(*db_, id, "101", dates[id], "STD", 0.0);
  AddScore(*db_, 1, "00001", 9);
  AddScore(*db_, 1, "00002", 5);
  // This row lies between those of audits 1 and 3. It is skipped when the run goes from 1 to 3 and
  // must still be found when audit 2 comes last.
  AddScore(*db_, 2, "00001", 3);  // passed over at first
  AddScore(*db_, 3, "00001", 6);
  // Earns 10 points, so audit 3 has 6 from its score row and 10 from its answer: (6 + 10) / 2 = 8,
  // which is 80.
  AddAnswer(*db_, 3, "00003", 1, true);
  AddScore(*db_, 5, "00002", 7);  // audit 4 has no rows

  struct Step {
    int auditId;
    double score;
  };
  // Audit 1 gives (9 x 1 + 5 x 2) / 3 = 6.33, so 63.3. Audit 4 without rows gives 0, audit 5 gives
  // 7 x 2 / 2 = 7, so 70, and the step back to audit 2 gives 30. As the scores differ, rows taken
  // from the wrong audit would show.
  const Step steps[] = {{1, 63.3}, {3, 80}, {4, 0}, {5, 70}, {2, 30}};
  // One set of cursors serves all the steps. Opening new ones for each audit would hide an error
  // in how the detail rows are carried on from the last position.
  scoring::ScoreTables tables = Tables(1);
  scoring::ScoreLookups lookups;
  for (const Step& step : steps) {
    // Moves just the audit cursor. The detail cursors stay where the audit before left them, and
    // the rule has to find its place from there.
    tables.auditMain->Seek("=", {step.auditId});
    ASSERT_FALSE(tables.auditMain->NoMatch());
    // Handing over the look-ups is what makes these steps one run; the shorter call used elsewhere
    // is given none.
    const scoring::RescoreResult r = scoring::RescoreAudit(tables, lookups);
    EXPECT_EQ(r.newScore, step.score) << "audit " << step.auditId;
  }
}

// The phases take the limits as a value: no Setup page is read.
TEST_F(ScoreRuleTest, ThePhasesScoreWithTheLimitsTheyAreGiven) {
  AddWeight(*db_, "00001", 1);
  AddAudit(*db_, 1, "101", "2024-05-01", "STD", 0.0);
  AddScore(*db_, 1, "00001", 12);
  SetLimits("0", "0", "0", "0");  // would fail the division
  const scoring::ScoreTables tables = Tables(1);
  scoring::ScoreLookups lookups;
  // The phases are called one by one in the order they depend on each other: the facts about the
  // audit, then the sums over its prompts, then the score from those sums.
  const scoring::AuditFacts audit = scoring::LookUpAudit(tables, lookups);
  // An audit that cannot be scored has nothing to hand to the next phase, so the test stops here
  // if the look-up fails.
  ASSERT_TRUE(audit.Scorable());
  scoring::ScoreLimits limits;
  limits.low = 1;
  limits.acceptable = 8;
  limits.high = 10;
  // Twice the high limit, so the best possible average comes to 50 percent. It also differs from
  // the usual ceiling of 10, which would give 100.
  limits.ceiling = 20;
  std::vector<scoring::ScoreEvent> events;
  const scoring::PromptSums sums = scoring::ScorePrompts(tables, lookups, audit, limits, events);
  // The score of 12 is lowered to 10 and reported once. There is no event for the overall score,
  // since this phase deals with prompts and does not compare the old score with the new one.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, scoring::ScoreEventKind::ScoreTooHigh);
  // The corrected 10 with weight 1 averages to 10, and 10 / 20 x 100 = 50. The zeros in the frame
  // have no part in it.
  EXPECT_EQ(scoring::AuditScore(sums, limits), 50);
}

}  // namespace
