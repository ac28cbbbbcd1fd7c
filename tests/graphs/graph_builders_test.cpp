// The three graphs drawn through the Graphs page's "Graph" button on small
// buildings, read back from the chart controls: the trend by audit cycle, the
// graph by room type or sort-field code and the lowest performing prompts.
#include <gtest/gtest.h>

#include <QDate>

#include "graphs_fixture.h"

namespace {

using graphstest::GraphsTest;
using graphstest::T;

// Fills small tables by hand, draws a graph and checks the points, titles and message boxes
// against averages and counts worked out beforehand. Tests put in rooms, codes, prompts and audits
// first, set ranges or text boxes next, then call Draw with the number of a graph and read the bar
// and pie controls. When a draw should be refused, the message box is announced before Draw, which
// then returns false. Tests that loop over cases with different audits empty the tables in
// between, because audit numbers start again at 1.
constexpr int kTrend = 0;
// Sort-field graphs are numbered from here: kRoomType + 1 groups by the first sort field and
// kRoomType + 2 by the second, which fills the gap up to kPrompts.
constexpr int kRoomType = 1;
constexpr int kPrompts = 6;

// ---- The trend by audit cycle

class TrendTest : public GraphsTest {
 protected:
  // The base fixture is set up before the room is added. All trend audits refer to this one room,
  // so only dates and scores differ between cases.
  void SetUp() override {
    GraphsTest::SetUp();
    Room("101", "OFFICE");
  }
};

// Text that is not a number is refused with the same message as zero and negative numbers.
TEST_F(TrendTest, DaysInCycleBelowOneDrawsNothing) {
  Audit(1, "101", "2024-01-02", 80);
  for (const char* days : {"0", "-3", "abc"}) {
    // Clearing the recorded calls lets the comparison below expect exactly one message per round.
    Ui().ClearCalls();
    Page().Text11->setText(T(days));
    Ui().ExpectMsgBox();
    EXPECT_FALSE(Draw(kTrend)) << days;
    EXPECT_EQ(Messages(), (std::vector<std::string>{"ENTER VALID NUMBER: Days in audit cycle must be at least 1 day."}))
        << days;
  }
}

// An empty audit table has its own message; audits that are all filtered out, all score 0 or have
// no readable date share the other one.
TEST_F(TrendTest, NoInspectionsOrNoDataGivesItsMessage) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, double>> audits;  // date, score
    const char* rangeStart;
    const char* message;
  };
  // The last row's date is not in year-month-day form, so the audit counts as undated and leaves
  // nothing to plot, although its score is 80.
  const Case cases[] = {
      {"empty Audit Main", {}, "", "CANNOT GENERATE GRAPH: There are no inspections on file."},
      {"nothing in range", {{"2024-01-02", 80}}, "2025-01-01", "CANNOT GENERATE GRAPH: There is no data to generate graph."},
      {"all scores 0", {{"2024-01-02", 0}, {"2024-03-02", 0}}, "", "CANNOT GENERATE GRAPH: There is no data to generate graph."},
      {"no date at all", {{"02/01/2024", 80}}, "", "CANNOT GENERATE GRAPH: There is no data to generate graph."},
  };
  for (const Case& c : cases) {
    Empty(*database::TblAuditMain);
    Ui().ClearCalls();
    int id = 1;
    for (const auto& [date, score] : c.audits) Audit(id++, "101", date, score);
    Page().Command16_Click();
    Range(0, c.rangeStart, "");
    Ui().ExpectMsgBox();
    EXPECT_FALSE(Draw(kTrend)) << c.name;
    EXPECT_EQ(Messages(), (std::vector<std::string>{c.message})) << c.name;
    EXPECT_EQ(Page().ShownChart, 0) << c.name;
  }
}

// With the cycle length left as the fixture has it, a cycle covers seven days counted from its
// first audit: January 1 and 7 share one, January 8 opens the next. A new year also opens one,
// even three days after the previous audit.
TEST_F(TrendTest, CyclesGroupTheAuditsOfOneYear) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, double>> audits;
    std::vector<std::string> points;
  };
  // Points read as label=value. A zero counts in an average when its cycle has other scores, (80 +
  // 90 + 0) / 3 = 56.67, but a cycle that sums to 0 is dropped and the following cycles are
  // numbered without a gap.
  const Case cases[] = {
      {"80 and 91 in one cycle", {{"2024-01-01", 80}, {"2024-01-05", 91}}, {"Audit 1 (85.5)=85.5"}},
      {"two years never share a cycle", {{"2023-12-30", 80}, {"2024-01-02", 90}}, {"Audit 1 (80)=80", "Audit 2 (90)=90"}},
      {"day 6 is in the cycle", {{"2024-01-01", 80}, {"2024-01-07", 90}}, {"Audit 1 (85)=85"}},
      {"the boundary day starts a new cycle", {{"2024-01-01", 80}, {"2024-01-08", 90}},
       {"Audit 1 (80)=80", "Audit 2 (90)=90"}},
      {"a zero-sum cycle gives no point and no gap",
       {{"2024-01-01", 0}, {"2024-02-01", 80}, {"2024-03-01", 90}},
       {"Audit 1 (80)=80", "Audit 2 (90)=90"}},
      {"an audit without a date is passed over", {{"2024-01-01", 80}, {"garbage", 10}}, {"Audit 1 (80)=80"}},
      {"a zero lowers the average", {{"2024-01-01", 80}, {"2024-01-02", 90}, {"2024-01-03", 0}},
       {"Audit 1 (56.67)=56.67"}},
  };
  for (const Case& c : cases) {
    Empty(*database::TblAuditMain);
    int id = 1;
    for (const auto& [date, score] : c.audits) Audit(id++, "101", date, score);
    EXPECT_TRUE(Draw(kTrend)) << c.name;
    EXPECT_EQ(Points(Graph()), c.points) << c.name;
    EXPECT_EQ(Points(Pie()), c.points) << c.name;
  }
}

// Audits exactly seven days apart never share a cycle, so 150 audits over almost three years must
// give 150 points, with no upper limit cutting them off. Scores start at 50, so no cycle is
// dropped for summing to 0.
TEST_F(TrendTest, EveryWeeklyCycleIsAPoint) {
  const QDate first(2022, 1, 3);
  for (int week = 0; week < 150; ++week)
    Audit(week + 1, "101", first.addDays(7 * week).toString(Qt::ISODate).toUtf8().constData(), 50 + week % 40);
  ASSERT_TRUE(Draw(kTrend));
  ASSERT_EQ(Graph().PointCount(), 150);
  // The last score is 50 + 149 % 40 = 79, so the label reads "Audit 150 (79)".
  EXPECT_EQ(Graph().PointLabel(149).toStdString(), "Audit 150 (" + std::to_string(50 + 149 % 40) + ")");
}

TEST_F(TrendTest, TheAcceptableScoreBecomesAPercentageAndTheReferenceLine) {
  Audit(1, "101", "2024-01-02", 80);
  struct Case {
    const char* box;
    const char* acceptable;
    const char* high;
    const char* roomScore;
    const char* expected;
  };
  // A box of 0 falls back to the acceptable score as a share of the highest, 3 / 4 = 75.00. A box
  // with a leading number keeps that number, 82.50. With an empty box and a highest score of 0
  // there is nothing to divide by, and the room score of 66 is used.
  const Case cases[] = {
      {"0", "3", "4", "80.00", "75.00"},
      {"82.5abc", "3", "4", "80.00", "82.50"},
      {"", "3", "0", "66", "66.00"},
  };
  for (const Case& c : cases) {
    Thresholds(c.acceptable, c.high, c.roomScore);
    // Draw writes the resulting percentage back into this box, so it has to be set again for each
    // case.
    Page().Text12->setText(T(c.box));
    ASSERT_TRUE(Draw(kTrend)) << c.box;
    EXPECT_EQ(Page().Text12->text(), c.expected) << c.box;
    EXPECT_TRUE(Graph().ReferenceLinesShown());
    EXPECT_EQ(Graph().ReferenceLineType(), 5);
    EXPECT_DOUBLE_EQ(Graph().ReferenceLineValue(), QString::fromUtf8(c.expected).toDouble()) << c.box;
    EXPECT_EQ(Graph().ReferenceLineText(), QString::fromUtf8(c.expected) + "% Acceptable Score") << c.box;
  }
}

// A header of blanks trims to nothing and leaves the default title in place. The trimmed text is
// also written back to the box.
TEST_F(TrendTest, TheHeaderReplacesTheTitleTrimmed) {
  Audit(1, "101", "2024-01-02", 80);
  Page().TitleText->setText("   ");
  ASSERT_TRUE(Draw(kTrend));
  EXPECT_EQ(Graph().ChartTitle(), "Audits by Audit Cycle");
  EXPECT_EQ(Pie().ChartTitle(), "Audits by Audit Cycle");
  EXPECT_EQ(Page().TitleText->text(), "");
  Page().TitleText->setText("  North wing  ");
  ASSERT_TRUE(Draw(kTrend));
  EXPECT_EQ(Graph().ChartTitle(), "North wing");
  EXPECT_EQ(Pie().ChartTitle(), "North wing");
  EXPECT_EQ(Page().TitleText->text(), "North wing");
  EXPECT_EQ(Graph().ValueAxisText(), "Overall Score");
  EXPECT_EQ(Graph().SeriesColour(), QColor(0, 128, 0));
}

// ---- By room type or sort-field code

class TypeTest : public GraphsTest {};

TEST_F(TypeTest, MissingRowsGiveTheirMessage) {
  struct Case {
    const char* name;
    bool audit;
    bool code;
    const char* message;
  };
  // The first row lacks both audits and codes and still gets the inspections message, so that
  // check comes before the one for codes.
  const Case cases[] = {
      {"no audits and no codes", false, false, "There are no inspections on file."},
      {"no codes", true, false, "There is no data in this table."},
      {"codes without audits in range", true, true, "There is no data to generate graph."},
  };
  for (const Case& c : cases) {
    Empty(*database::TblAuditMain);
    Empty(*database::TblRoomTypes);
    Empty(*database::TblRoomInfo);
    Ui().ClearCalls();
    Room("101", "OFFICE");
    if (c.audit) Audit(1, "101", "2024-01-02", 80);
    if (c.code) Code(0, "OFFICE");
    Range(0, "2030-01-01", "");
    Ui().ExpectMsgBox();
    EXPECT_FALSE(Draw(kRoomType)) << c.name;
    EXPECT_EQ(Messages(), (std::vector<std::string>{std::string("CANNOT GENERATE GRAPH: ") + c.message})) << c.name;
    EXPECT_EQ(Page().ShownChart, 0) << c.name;
  }
}

// OFFICE averages over the audits of both its rooms, not over room averages: (80 + 90 + 0) / 3 =
// 56.67. STORE and ZERO give no point, and the two audits scored 99 belong to no listed code, so
// they must not show up anywhere.
TEST_F(TypeTest, EachCodeAveragesItsRoomsAudits) {
  Code(0, "LAB");
  Code(0, "OFFICE");
  Code(0, "STORE");  // no rooms
  Code(0, "ZERO");   // only audits scored 0
  Room("101", "OFFICE");
  Room("102", "OFFICE");
  Room("201", "LAB");
  Room("301", "XX");  // a code the table does not know
  Room("401", "ZERO");
  Audit(1, "101", "2024-01-02", 80);
  Audit(2, "102", "2024-01-03", 90);
  Audit(3, "102", "2024-01-04", 0);
  Audit(4, "201", "2024-01-05", 70);
  Audit(5, "301", "2024-01-06", 99);
  Audit(6, "999", "2024-01-07", 99);  // a room missing from "Room Info"
  Audit(7, "401", "2024-01-08", 0);
  ASSERT_TRUE(Draw(kRoomType));
  EXPECT_EQ(Points(Graph()), (std::vector<std::string>{"LAB (70.00)=70", "OFFICE (56.67)=56.67"}));
  EXPECT_EQ(Points(Pie()), Points(Graph()));
  EXPECT_EQ(Graph().ChartTitle(), "Audits by Room Type");
  EXPECT_EQ(Graph().ValueAxisText(), "Overall Score");
}

TEST_F(TypeTest, TheHighestAndLowestSlicesAreMarked) {
  struct Case {
    std::vector<double> scores;
    std::vector<int> marked;
  };
  // Among equal scores the first slice is marked: 90 at index 1, not 2. When all scores are equal,
  // the highest and the lowest are the same slice and only one index is returned.
  const Case cases[] = {
      {{70, 90, 90, 60}, {1, 3}},
      {{100, 100, 100}, {0}},
  };
  for (const Case& c : cases) {
    Empty(*database::TblAuditMain);
    Empty(*database::TblRoomTypes);
    Empty(*database::TblRoomInfo);
    // One room and one audit per code make a code's average equal to its score, so the position in
    // the scores is also the index of the slice.
    for (std::size_t i = 0; i < c.scores.size(); ++i) {
      const std::string code = "T" + std::to_string(i);
      Code(0, code.c_str());
      Room(code.c_str(), code.c_str());
      Audit(int(i) + 1, code.c_str(), "2024-01-02", c.scores[i]);
    }
    ASSERT_TRUE(Draw(kRoomType));
    EXPECT_EQ(Marked(Pie()), c.marked);
  }
}

// The name of the second sort field sits at index 1 of Text2, while its codes are stored under 2
// and its graph is kRoomType + 2.
TEST_F(TypeTest, ASortFieldIsTitledByItsNameAndTheHeaderServesBothControls) {
  Form().Setup->Text2[1]->setText("Floor");
  Code(2, "F1");
  Room("101", "OFFICE", {nullptr, "F1", nullptr, nullptr});
  Audit(1, "101", "2024-01-02", 80);
  ASSERT_TRUE(Draw(kRoomType + 2));
  EXPECT_EQ(Graph().ChartTitle(), "Audits by Floor");
  EXPECT_EQ(Points(Graph()), (std::vector<std::string>{"F1 (80.00)=80"}));
  Page().TitleText->setText("Floors");
  ASSERT_TRUE(Draw(kRoomType + 2));
  EXPECT_EQ(Graph().ChartTitle(), "Floors");
  EXPECT_EQ(Pie().ChartTitle(), "Floors");
}

// A building whose rooms and audits the walk by code meets in index order:
// rooms and audits whose key differs from the one sought only in letter case
// end the walk there (the seek finds them, the walk compares exactly), an
// audit with no score is counted as 0, and each audit is tested against the
// ranges with its own room's fields.
class TypeWalkTest : public GraphsTest {
 protected:
  void SetUp() override {
    GraphsTest::SetUp();
    Code(0, "LAB");
    Code(0, "OFFICE");
    Code(0, "STORE");
    Code(1, "F1");
    Code(1, "F2");
    Room("101", "OFFICE", {"F1", nullptr, nullptr, nullptr});
    Room("102", "office", {"F2", nullptr, nullptr, nullptr});  // ends the walk of OFFICE
    Room("103", "OFFICE", {"F1", nullptr, nullptr, nullptr});  // after the end
    Room("201", "LAB", {"F2", nullptr, nullptr, nullptr});
    Room("2A", "LAB", {"F1", nullptr, nullptr, nullptr});
    Room("301", "STORE");
    Audit(1, "101", "2024-01-02", 80);
    Audit(2, "101", "2024-02-02", 90, "AB2");
    Audit(3, "102", "2024-01-03", 50);
    Audit(4, "103", "2024-01-04", 40);
    Audit(5, "201", "2024-01-05", 70, "AB2");
    Audit(6, "2A", "2024-01-06", 60);
    // Dated before audit 6 but met after it: audit 6 still counts, so the walk does not follow the
    // dates.
    Audit(7, "2a", "2023-12-01", 10);   // ends the walk of room 2A's audits, even outside the dates
    Audit(8, "2A", "2024-01-07", 100);  // after the end
    Audit(9, "201", "2024-03-01", std::nullopt);
    Audit(10, "301", "2024-01-08", 30);
  }
};

// Without a range, LAB takes audits 5, 6 and 9: (70 + 60 + 0) / 3 = 43.33. OFFICE stops at room
// 102 and takes only audits 1 and 2, giving 85.
TEST_F(TypeWalkTest, EachCodeCountsTheAuditsItsIndexWalkMeetsInsideTheRanges) {
  // Field 0 is the audit date, 1 the room number, 2 the first sort field, 6 the room type and 7
  // the auditor. An empty start or end leaves that side open.
  struct Bound {
    int field;
    const char* start;
    const char* end;
  };
  struct Case {
    const char* name;
    int trend;
    std::vector<Bound> ranges;
    std::vector<std::string> points;
  };
  const Case cases[] = {
      {"no range", kRoomType, {}, {"LAB (43.33)=43.33", "OFFICE (85.00)=85", "STORE (30.00)=30"}},
      {"a month of dates", kRoomType, {{0, "2024-01-01", "2024-01-31"}},
       {"LAB (65.00)=65", "OFFICE (80.00)=80", "STORE (30.00)=30"}},
      {"dates from a start on", kRoomType, {{0, "2024-01-06", ""}}, {"LAB (30.00)=30", "OFFICE (90.00)=90",
                                                                     "STORE (30.00)=30"}},
      {"dates up to an end", kRoomType, {{0, "", "2024-01-05"}}, {"LAB (70.00)=70", "OFFICE (80.00)=80"}},
      {"a bound that is not plain ASCII", kRoomType, {{0, "2024-02", "2024-02\u00ff"}}, {"OFFICE (90.00)=90"}},
      {"the room types from M on", kRoomType, {{6, "M", "Z"}}, {"OFFICE (85.00)=85", "STORE (30.00)=30"}},
      {"a sort-field value of the rooms", kRoomType, {{2, "F1", "F1"}}, {"LAB (60.00)=60", "OFFICE (85.00)=85"}},
      {"an auditor", kRoomType, {{7, "AB2", "AB2"}}, {"LAB (70.00)=70", "OFFICE (90.00)=90"}},
      {"room numbers", kRoomType, {{1, "2", "2Z"}}, {"LAB (43.33)=43.33"}},
      {"by the first sort field", kRoomType + 1, {}, {"F1 (67.50)=67.5", "F2 (40.00)=40"}},
      {"by the first sort field inside a room-type range", kRoomType + 1, {{6, "LAB", "LAB"}},
       {"F1 (60.00)=60", "F2 (35.00)=35"}},
  };
  for (const Case& c : cases) {
    Page().Combo1->setCurrentIndex(c.trend);
    // Ranges of the previous case would otherwise still narrow this one.
    Page().ResetGraphRange();
    for (const Bound& b : c.ranges) Range(b.field, b.start, b.end);
    ASSERT_TRUE(Draw(c.trend)) << c.name;
    EXPECT_EQ(Points(Graph()), c.points) << c.name;
  }
}

// ---- The lowest performing prompts

class PromptTest : public GraphsTest {
 protected:
  // An acceptable score of 3 out of 4 makes 0, 1 and 2 failing scores in the tests below.
  void SetUp() override {
    GraphsTest::SetUp();
    Thresholds("3", "4");
    Room("101", "OFFICE");
  }
  // `audits` audits, 1 to `audits`.
  void Audits(int audits) {
    // Audit i is dated i days after January 1, so audit 1 falls on January 2; the range test
    // relies on this.
    for (int i = 1; i <= audits; ++i)
      Audit(i, "101", QDate(2024, 1, 1).addDays(i).toString(Qt::ISODate).toUtf8().constData(), 80);
  }
};

TEST_F(PromptTest, OnlyFailingScoresOfScorePromptsInRangeCount) {
  Audits(5);
  Prompt("00001", "Floors", "S");
  Prompt("00002", "Questions", "Q");
  Prompt("00003", "Reading", "R");
  Prompt("00004", "Paragraph", "P");
  for (int audit = 1; audit <= 4; ++audit) Score(audit, "00001", audit - 1);  // 0, 1, 2 fail; 3 does not
  // These scores of 0 would fail, but their prompts are not of type S and so stay out of the
  // count.
  for (const char* other : {"00002", "00003", "00004"}) Score(1, other, 0);
  Score(77, "00001", 0);  // no such audit
  ASSERT_TRUE(Draw(kPrompts));
  EXPECT_EQ(Points(Graph()), (std::vector<std::string>{"Floors (3)=3"}));
  EXPECT_EQ(Graph().ChartTitle(), "1 lowest performing prompts (by occurrence)");
  EXPECT_EQ(Graph().ValueAxisText(), "Occurrences");
  EXPECT_FALSE(Graph().ReferenceLinesShown());
  ASSERT_EQ(Page().ListView6->topLevelItemCount(), 1);
  // The list pads the count to seven digits, while the chart label shows it plain.
  EXPECT_EQ(Page().ListView6->topLevelItem(0)->text(2), "0000003");

  // An audit outside the ranges is not counted.
  Range(0, "2024-01-03", "");
  ASSERT_TRUE(Draw(kPrompts));
  EXPECT_EQ(Points(Graph()), (std::vector<std::string>{"Floors (2)=2"}));

  // The APPA scale counts the same scores.
  program::AppaScoring = program::FlagOn;
  ASSERT_TRUE(Draw(kPrompts));
  EXPECT_EQ(Points(Graph()), (std::vector<std::string>{"Floors (2)=2"}));
}

// The chart stops at ten prompts, and its title gives the number actually drawn; the list keeps
// them all.
TEST_F(PromptTest, TheTenMostFrequentComeFirstAndTiesKeepTheirOrder) {
  struct Case {
    int prompts;
    int points;
    const char* title;
  };
  for (const Case c : {Case{12, 10, "10 lowest performing prompts (by occurrence)"},
                       Case{3, 3, "3 lowest performing prompts (by occurrence)"}}) {
    Empty(*database::TblAuditMain);
    Empty(*database::TblPrompts);
    Empty(*database::TblAuditsScore);
    Audits(12);
    // Prompt p fails in p audits, except that the last two tie with 1.
    for (int p = 1; p <= c.prompts; ++p) {
      const std::string code = QString::asprintf("%05d", p).toStdString();
      const std::string description = "Prompt " + std::to_string(p);
      Prompt(code.c_str(), description.c_str(), "S");
      // With 12 prompts the counts are 1 to 10, then 1 and 1, so prompt 10 leads and three prompts
      // tie at the end. With 3 prompts all counts are 1 and the reading order decides alone.
      const int fails = p >= c.prompts - 1 ? 1 : p;
      for (int a = 1; a <= fails; ++a) Score(a, code.c_str(), 1);
    }
    ASSERT_TRUE(Draw(kPrompts));
    EXPECT_EQ(Graph().PointCount(), c.points);
    EXPECT_EQ(Graph().ChartTitle(), c.title);
    EXPECT_EQ(Page().ListView6->topLevelItemCount(), c.prompts);
    if (c.prompts == 12) {
      EXPECT_EQ(Graph().PointLabel(0), "Prompt 10 (10)");
      // The ones of 1: prompt 1, then 11 and 12 in the order they were read.
      EXPECT_EQ(Page().ListView6->topLevelItem(9)->text(0), "00001");
      EXPECT_EQ(Page().ListView6->topLevelItem(10)->text(0), "00011");
      EXPECT_EQ(Page().ListView6->topLevelItem(11)->text(0), "00012");
    } else {
      EXPECT_EQ(Points(Graph()), (std::vector<std::string>{"Prompt 1 (1)=1", "Prompt 2 (1)=1", "Prompt 3 (1)=1"}));
    }
  }
}

TEST_F(PromptTest, ALabelShowsTheDescriptionAndItsCount) {
  Audits(12);
  Prompt("00001", "Floors clean", "S");
  for (int a = 1; a <= 12; ++a) Score(a, "00001", 0);
  ASSERT_TRUE(Draw(kPrompts));
  EXPECT_EQ(Points(Graph()), (std::vector<std::string>{"Floors clean (12)=12"}));
}

TEST_F(PromptTest, TheHighestAndLowestSlicesAreMarkedWhateverTheCounts) {
  struct Case {
    std::vector<int> counts;
    std::vector<int> marked;
  };
  // Both counts in the second row are above 100, so a search for the lowest that started from 100,
  // enough for percentages, would find no slice.
  const Case cases[] = {
      {{9, 7, 7, 2}, {0, 3}},
      {{150, 120}, {0, 1}},
  };
  for (const Case& c : cases) {
    Empty(*database::TblAuditMain);
    Empty(*database::TblPrompts);
    Empty(*database::TblAuditsScore);
    // The first count is the largest, so there is an audit for every score; scores of absent
    // audits would not be counted.
    Audits(c.counts.front());
    for (std::size_t p = 0; p < c.counts.size(); ++p) {
      const std::string code = QString::asprintf("%05d", int(p) + 1).toStdString();
      Prompt(code.c_str(), code.c_str(), "S");
      for (int a = 1; a <= c.counts[p]; ++a) Score(a, code.c_str(), 0);
    }
    ASSERT_TRUE(Draw(kPrompts));
    EXPECT_EQ(Marked(Pie()), c.marked);
  }
}

// A score equal to the acceptable 3 does not fail, so the second draw finds nothing to count.
// Calls are not cleared in between, which is why both messages are compared together, in order.
TEST_F(PromptTest, NoInspectionsOrNoFailingScoreGivesItsMessage) {
  Prompt("00001", "Floors", "S");
  Ui().ExpectMsgBox();
  EXPECT_FALSE(Draw(kPrompts));
  Audits(2);
  Score(1, "00001", 3);
  Ui().ExpectMsgBox();
  EXPECT_FALSE(Draw(kPrompts));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"CANNOT GENERATE GRAPH: There are no inspections on file.",
                                                  "CANNOT GENERATE GRAPH: There is no data to generate graph."}));
}

}  // namespace
