// The audit history list apart from the page: the three walks over the shared
// cursors, the row texts and colours, and the count and average line.
#include <gtest/gtest.h>

#include <QLocale>

#include <ostream>
#include <string>
#include <vector>

#include "audit_building.h"
#include "audits/audit_list.h"

namespace {

using audits::AuditListQuery;
using audits::RowColour;
using audits::SearchKind;
using audittest::T;

// The keys of the listed rows, "room date time" each.
std::vector<std::string> Keys(const audits::AuditListFill& fill) {
  // The rows stay in list order, so comparing these keys also checks the order of the walk.
  std::vector<std::string> keys;
  for (const auto& row : fill.rows)
    keys.push_back((row.roomNumber + " " + row.date + " " + row.time).toStdString());
  return keys;
}

// Sets up three rooms and four audits. Sort field 1 groups R101 with R102, and sort field 2 groups
// R101 with R103, so searches on different fields give different rooms.
class AuditListTest : public audittest::AuditBuildingTest {
 protected:
  void SetUp() override {
    AuditBuildingTest::SetUp();
    Room("R101", "MAIN LOBBY", "OFFICE", {"1", "E", nullptr, "Z1"});
    Room("R102", "EAST HALL", "OFFICE", {"1", "W", nullptr, nullptr});
    Room("R103", "STORE", "OFFICE", {"2", "E", nullptr, nullptr});  // no audits
    // Added in this order, so that each index's ties stand in the order added.
    Audit(3, "R101", "2009-01-20", "10:00 am", 90.0);
    // Dated earlier than audit 3 but added after it, so a list sorted by date would differ from
    // one in the order added.
    Audit(1, "R101", "2009-01-15", "09:00 am", 85.5);
    Audit(2, "R102", "2009-01-15", "10:30 am", 80.0);
    // A room missing from "Room Info".
    Audit(4, "R999", "2009-01-15", "11:00 am", 70.0);
  }
  // Searches with a threshold of 80 on the normal scale. sortField is the number of the field,
  // from 1 to 4, and matters to the sort-field search.
  static audits::AuditListFill Find(SearchKind kind, const char* key, int sortField = 1) {
    AuditListQuery q;
    q.kind = kind;
    q.boxText = T(key);
    q.sortField = sortField;
    q.thresholdText = QStringLiteral("80");
    return audits::FindAudits(q);
  }
};

struct WalkCase {
  const char* name;
  SearchKind kind;
  const char* key;
  int sortField;
  std::vector<std::string> keys;
};

std::ostream& operator<<(std::ostream& os, const WalkCase& c) { return os << c.name; }

class AuditWalkTest : public AuditListTest, public ::testing::WithParamInterface<WalkCase> {};

// The failure flag is checked along with the keys, because a walk ended by a database error could
// also leave an empty list.
TEST_P(AuditWalkTest, ListsTheMatchingAuditsInIndexOrder) {
  const WalkCase& c = GetParam();
  const auto fill = Find(c.kind, c.key, c.sortField);
  EXPECT_TRUE(fill.searched);
  EXPECT_FALSE(fill.failure);
  EXPECT_EQ(Keys(fill), c.keys);
}

// Keys are trimmed and matched whatever their letter case: "  r101 " finds R101 and "z1" finds
// "Z1". Audit 4 exists under R999, but that room has no row in "Room Info", so neither the room
// search nor the date search lists it. The value "W" is stored in sort field 2 alone and must not
// be found through field 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, AuditWalkTest,
    ::testing::Values(
        // "Room" orders by room number, then in the order added.
        WalkCase{"roomInLowerCaseWithBlanks", SearchKind::Room, "  r101 ", 1,
                 {"R101 2009-01-20 10:00 am", "R101 2009-01-15 09:00 am"}},
        WalkCase{"roomWithoutAudits", SearchKind::Room, "R103", 1, {}},
        WalkCase{"roomMissingFromRoomInfo", SearchKind::Room, "R999", 1, {}},
        WalkCase{"dateLeavesOutAuditsOfMissingRooms", SearchKind::Date, "2009-01-15", 1,
                 {"R101 2009-01-15 09:00 am", "R102 2009-01-15 10:30 am"}},
        WalkCase{"dateWithoutAudits", SearchKind::Date, "2009-01-16", 1, {}},
        WalkCase{"sortFieldRoomByRoom", SearchKind::SortField, "1", 1,
                 {"R101 2009-01-20 10:00 am", "R101 2009-01-15 09:00 am", "R102 2009-01-15 10:30 am"}},
        WalkCase{"sortFieldValueLowerCase", SearchKind::SortField, "z1", 4,
                 {"R101 2009-01-20 10:00 am", "R101 2009-01-15 09:00 am"}},
        WalkCase{"valueOnlyInSortField2NotFoundInField1", SearchKind::SortField, "W", 1, {}},
        WalkCase{"valueOnlyInSortField2FoundThere", SearchKind::SortField, "W", 2, {"R102 2009-01-15 10:30 am"}},
        WalkCase{"sortFieldValueOfARoomWithoutAudits", SearchKind::SortField, "2", 1, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Keys are sought without regard to case, then compared exactly: a walk
// stops at the first room or audit whose key differs in letter case.
TEST_F(AuditListTest, WalksStopAtAKeyThatDiffersInLetterCase) {
  // In sort field 2 this "w" follows the "W" of R102, so the walk for "W" ends before it reaches
  // audit 6.
  Room("R104", "ANNEX", "OFFICE", {"3", "w", nullptr, nullptr});
  Audit(6, "R104", "2009-03-01", "08:00 am", 75.0);
  // Stands next to the audits of R101 when letter case is ignored. It ends the audit walk of that
  // room, but the sort-field search below still goes on to R102.
  Audit(7, "r101", "2009-03-01", "08:00 am", 50.0);
  EXPECT_EQ(Keys(Find(SearchKind::SortField, "W", 2)), (std::vector<std::string>{"R102 2009-01-15 10:30 am"}));
  EXPECT_EQ(Keys(Find(SearchKind::SortField, "1", 1)),
            (std::vector<std::string>{"R101 2009-01-20 10:00 am", "R101 2009-01-15 09:00 am",
                                      "R102 2009-01-15 10:30 am"}));
  EXPECT_EQ(Keys(Find(SearchKind::Room, "R101")),
            (std::vector<std::string>{"R101 2009-01-20 10:00 am", "R101 2009-01-15 09:00 am"}));
  // A room without audits stops the walk as well.
  Room("R105", "CLOSET", "OFFICE", {"4", "e", nullptr, nullptr});
  Room("R106", "ATTIC", "OFFICE", {"4", "E", nullptr, nullptr});
  Audit(8, "R106", "2009-03-02", "08:00 am", 60.0);
  EXPECT_EQ(Keys(Find(SearchKind::SortField, "E", 2)),
            (std::vector<std::string>{"R101 2009-01-20 10:00 am", "R101 2009-01-15 09:00 am"}));
}

// The sort-field walk goes room by room: rooms without audits between rooms
// with audits add nothing, and each room's audits carry that room's cells.
TEST_F(AuditListTest, SortFieldWalkPassesRoomsWithoutAuditsAndKeepsEachRoomsCells) {
  Room("R110", "WEST HALL", "OFFICE", {"7", "A", "X", nullptr});
  Room("R111", "PANTRY", "OFFICE", {"7", "B", nullptr, nullptr});  // no audits
  Room("R112", "NORTH HALL", "OFFICE", {"7", "C", "Y", nullptr});
  Room("R113", "DEPOT", "OFFICE", {"7", "D", nullptr, nullptr});  // no audits
  // The audits of R112 are added before and after the one of R110, so the expected list proves the
  // grouping by room. Within R112 the one added first comes first, although its date is later.
  Audit(20, "R112", "2009-04-02", "09:00 am", 60.0);
  Audit(21, "R110", "2009-04-01", "09:00 am", 90.0);
  Audit(22, "R112", "2009-04-01", "10:00 am", 70.0);
  const auto fill = Find(SearchKind::SortField, "7", 1);
  EXPECT_FALSE(fill.failure);
  EXPECT_EQ(Keys(fill), (std::vector<std::string>{"R110 2009-04-01 09:00 am", "R112 2009-04-02 09:00 am",
                                                  "R112 2009-04-01 10:00 am"}));
  ASSERT_EQ(fill.rows.size(), 3u);
  // The fourth cell is null in both rooms and must read as empty text. Cells carried over from the
  // room before would show here as "A" and "X" in the rows of R112.
  EXPECT_EQ(fill.rows[0].sortFields, (std::array<QString, 4>{"7", "A", "X", ""}));
  EXPECT_EQ(fill.rows[1].sortFields, (std::array<QString, 4>{"7", "C", "Y", ""}));
  EXPECT_EQ(fill.rows[2].sortFields, (std::array<QString, 4>{"7", "C", "Y", ""}));
  EXPECT_EQ(fill.rows[0].scoreText, "90.00");
  // This score is 60, below the threshold of 80 set by Find.
  EXPECT_EQ(fill.rows[1].colour, RowColour::Red);
}

// A search not made is told from one without a match: here searched is false, while a key that
// matches nothing gives true and no rows.
TEST_F(AuditListTest, ABlankKeySearchesNothing) {
  for (SearchKind kind : {SearchKind::Room, SearchKind::Date, SearchKind::SortField}) {
    const auto fill = Find(kind, "   ");
    EXPECT_FALSE(fill.searched);
    EXPECT_TRUE(fill.rows.empty());
  }
}

// The date has three audits, but audit 4 belongs to a room that is not in "Room Info", which
// leaves two rows. The score 85.5 is filled up to "85.50".
TEST_F(AuditListTest, RowsCarryTheRoomsSortFieldsAndTheScoreWithTwoDecimals) {
  const auto fill = Find(SearchKind::Date, "2009-01-15");
  ASSERT_EQ(fill.rows.size(), 2u);
  const auto& first = fill.rows[0];
  EXPECT_EQ(first.sortFields, (std::array<QString, 4>{"1", "E", "", "Z1"}));
  EXPECT_EQ(first.scoreText, "85.50");
  EXPECT_EQ(first.colour, RowColour::Black);
  // 80 against a threshold of 80: equal is not failing.
  EXPECT_EQ(fill.rows[1].scoreText, "80.00");
  EXPECT_EQ(fill.rows[1].colour, RowColour::Black);
}

// R103 has no other audit, so the search gives just this row. Null is taken as 0, which is below
// 80 and therefore red.
TEST_F(AuditListTest, ANullScoreShowsAndColoursAsZero) {
  Audit(5, "R103", "2009-02-01", "08:00 am", std::nullopt);
  const auto fill = Find(SearchKind::Room, "R103");
  ASSERT_EQ(fill.rows.size(), 1u);
  EXPECT_EQ(fill.rows[0].scoreText, "0.00");
  EXPECT_EQ(fill.rows[0].colour, RowColour::Red);
  // The average is written without needless zeros on either side of the point, so an average of 0
  // leaves the point alone.
  EXPECT_EQ(audits::CountAndAverageLine({fill.rows[0].scoreText}),
            "1 inspection listed with an average score of . ");
}

// The error must not leave FindAudits as an exception: it is reported by the failure flag, while
// searched stays true because the key was not blank.
TEST_F(AuditListTest, AFailingDatabaseEndsTheWalkSilently) {
  // The audit walk starts; the first seek into "Room Info" fails.
  database::TblRoomInfo->Close();
  audits::AuditListFill fill;
  EXPECT_NO_THROW(fill = Find(SearchKind::Date, "2009-01-15"));
  EXPECT_TRUE(fill.searched);
  EXPECT_TRUE(fill.failure);
  EXPECT_TRUE(fill.rows.empty());
}

// ---- The row colour.

struct ColourCase {
  // One audit with its threshold and scale. The expected text stands beside the colour because the
  // two can seem to disagree once the score is rounded for display.
  const char* name;
  const char* threshold;  // the Setup page's text
  double score;
  bool appa;
  const char* scoreText;
  RowColour colour;
};

std::ostream& operator<<(std::ostream& os, const ColourCase& c) { return os << c.name; }

class RowColourTest : public AuditListTest, public ::testing::WithParamInterface<ColourCase> {};

// The audit goes to R103, which has none in the fixture, so the search returns exactly one row.
// The query is built here and not by Find, which fixes the threshold and the scale.
TEST_P(RowColourTest, ColoursByTheStoredScore) {
  const ColourCase& c = GetParam();
  Audit(9, "R103", "2010-05-05", "08:00 am", c.score);
  AuditListQuery q;
  q.kind = SearchKind::Room;
  q.boxText = "R103";
  q.thresholdText = T(c.threshold);
  q.appaScale = c.appa;
  const auto fill = audits::FindAudits(q);
  ASSERT_EQ(fill.rows.size(), 1u);
  EXPECT_EQ(fill.rows[0].scoreText, T(c.scoreText));
  EXPECT_EQ(fill.rows[0].colour, c.colour);
}

// The stored score decides and not the text: 84.996 shows as "85.00" yet is red against 85, and
// 85.004 is red on the APPA scale. A threshold text is read up to its first unsuitable character,
// so "85.5 %" counts as 85.5. An empty one counts as 0, which 0.5 exceeds on the APPA scale.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowColourTest,
    ::testing::Values(
        ColourCase{"belowThreshold", "85", 84.996, false, "85.00", RowColour::Red},
        ColourCase{"aboveThreshold", "85", 90, false, "90.00", RowColour::Black},
        ColourCase{"equalNormal", "85", 85, false, "85.00", RowColour::Black},
        ColourCase{"equalAppa", "85", 85, true, "85.00", RowColour::Black},
        ColourCase{"aboveThresholdAppa", "85", 85.004, true, "85.00", RowColour::Red},
        ColourCase{"belowThresholdAppa", "85", 60, true, "60.00", RowColour::Black},
        ColourCase{"thresholdTextWithTrailingWords", "85.5 %", 85.4, false, "85.40", RowColour::Red},
        ColourCase{"emptyThresholdNormalZero", "", 0, false, "0.00", RowColour::Black},
        ColourCase{"emptyThresholdNormal", "", 50, false, "50.00", RowColour::Black},
        ColourCase{"emptyThresholdAppaZero", "", 0, true, "0.00", RowColour::Black},
        ColourCase{"emptyThresholdAppa", "", 0.5, true, "0.50", RowColour::Red}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The count and average line.

struct CountCase {
  const char* name;
  // The scores as the list shows them, since the line is worked out from texts.
  QStringList scores;
  const char* line;
};

std::ostream& operator<<(std::ostream& os, const CountCase& c) { return os << c.name; }

// Needs no database, so it does without the building fixture and sets the locale in the test
// itself.
class CountLineTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountLineTest, CountsAndAveragesTheScoreTexts) {
  // Copies the current default locale so that it can be put back. EXPECT goes on after a failure,
  // so a wrong line does not skip the restoring.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(audits::CountAndAverageLine(GetParam().scores), T(GetParam().line));
  QLocale::setDefault(saved);
}

// An empty list gives an empty line, and a single score the singular "inspection". Decimals appear
// when they are needed: 85.50 gives "85.5", an average of 85 keeps its bare point as "85.", and
// 0.25 loses its leading zero. In the last case 256 / 3 is cut to "85.33".
INSTANTIATE_TEST_SUITE_P(
    Cases, CountLineTest,
    ::testing::Values(CountCase{"none", {}, ""},
                      CountCase{"one", {"85.50"}, "1 inspection listed with an average score of 85.5 "},
                      CountCase{"wholeAverage", {"80.00", "90.00"}, "2 inspections listed with an average score of 85. "},
                      CountCase{"belowOne", {"0.00", "0.50"}, "2 inspections listed with an average score of .25 "},
                      // The average of the texts shown, not of the stored scores.
                      CountCase{"roundedTexts", {"85.00", "85.00", "86.00"},
                                "3 inspections listed with an average score of 85.33 "}),
    [](const auto& info) { return std::string(info.param.name); });

// 99 scores of 54.20 and one of 0.70 average exactly 53.665, written with the
// half away from zero however the binary sum of the scores falls.
TEST(CountLineHalfTest, AnAverageOnAHalfRoundsAwayFromZero) {
  // The sum is 99 * 54.20 + 0.70 = 5366.5, and a hundredth of that is 53.665. Binary floating
  // point cannot hold that value exactly, so plain rounding could give 53.66.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  QStringList scores(99, QStringLiteral("54.20"));
  scores << QStringLiteral("0.70");
  EXPECT_EQ(audits::CountAndAverageLine(scores).toStdString(),
            "100 inspections listed with an average score of 53.67 ");
  QLocale::setDefault(saved);
}

// Writing and reading must use the same decimal sign, because the average is taken from texts
// already written: "85,50" and "85,00" have to be read as 85.5 and 85 to give "85,25". The words
// of the line stay English.
TEST(LocaleNumbersTest, ScoresShowAndReadBackWithTheUsersDecimalPoint) {
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(audits::ScoreCellText(85.5), "85,50");
  EXPECT_EQ(audits::ReadLocaleNumber("85,50"), 85.5);
  EXPECT_EQ(audits::CountAndAverageLine({"85,50", "85,00"}), "2 inspections listed with an average score of 85,25 ");
  QLocale::setDefault(saved);
}

}  // namespace
