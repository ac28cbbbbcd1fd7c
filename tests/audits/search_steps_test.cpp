// The descriptions beside the search boxes and the steps of the arrows,
// apart from the Audits page.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "audit_building.h"
#include "audits/search_steps.h"

namespace {

using audits::StepDirection;
using audittest::T;

// The two directions under short names, so that a row of the case tables reads as box, direction
// and expected result.
constexpr StepDirection Next = StepDirection::Next;
constexpr StepDirection Prev = StepDirection::Previous;

// Rooms in number order with 1, 3, 0 and 2 audits; ten audits share one date.
class SearchStepsTest : public audittest::AuditBuildingTest {
 protected:
  // Rooms go in as B2, A1, D4, C3 while the cases below expect A1, B2, C3, D4, so the steps have
  // to order by room number and not by insertion. The base SetUp runs before anything is added.
  void SetUp() override {
    AuditBuildingTest::SetUp();
    Room("B2", "BOILER ROOM");
    Room("A1", "ATRIUM");
    Room("D4", "DINING");
    // A room without a name: it still takes part in the steps, and its description is empty.
    Room("C3", nullptr);
    // Audits: A1 one, B2 three, C3 none, D4 two; ten fall on 2009-01-15,
    // seven of them of a room missing from "Room Info".
    int id = 0;
    Audit(++id, "A1", "2009-01-10", "08:00 am", 80.0);
    Audit(++id, "B2", "2009-01-20", "08:00 am", 80.0);
    Audit(++id, "B2", "2009-02-01", "08:00 am", 80.0);
    // E5 gets seven audits here but is no room of the building. Steps asking for four audits never
    // land on it, which shows that they walk the rooms and not the audits.
    const char* sameDay[] = {"B2", "D4", "D4", "E5", "E5", "E5", "E5", "E5", "E5", "E5"};
    for (int i = 0; i < 10; ++i) {
      // Pads the hour to two digits, from "01:00 am" for i = 0 to "10:00 am" for i = 9, so the ten
      // audits differ in time. The string is a named local so that c_str() stays valid during the
      // call.
      const std::string time = QStringLiteral("%1:00 am").arg(i + 1, 2, 10, QLatin1Char('0')).toStdString();
      Audit(++id, sameDay[i], "2009-01-15", time.c_str(), 80.0);
    }
    // Added as W, E, N but stepped through as E, N, W. Only field 2 gets values, so fields 1 and 3
    // serve as empty tables.
    SortValue(2, "W", "WEST");
    SortValue(2, "E", "EAST");
    SortValue(2, "N", "NORTH");
  }
};

// ---- Rooms.

struct RoomCase {
  // Becomes part of the gtest name through the lambda at the end of the table, so it may hold only
  // letters, digits and underscores and must be unique within the table.
  const char* name;
  const char* box;
  StepDirection direction;
  // The fewest audits a room must have to be stopped at; 0 also lets in rooms without audits, such
  // as C3.
  int minimum;
  std::optional<const char*> room;  // nothing: the step gave up
};

// gtest prints a failing parameter through this operator; without it the struct would be shown as
// raw bytes.
std::ostream& operator<<(std::ostream& os, const RoomCase& c) { return os << c.name; }

class RoomStepTest : public SearchStepsTest, public ::testing::WithParamInterface<RoomCase> {};

TEST_P(RoomStepTest, MovesToTheRoomTheArrowNames) {
  const RoomCase& c = GetParam();
  const auto room = audits::StepRoom(T(c.box), c.direction, c.minimum);
  if (!c.room) {
    // The streamed part is evaluated only when the expectation fails, that is, when there is a
    // room, so the dereference never meets an empty optional.
    EXPECT_FALSE(room.has_value()) << room->toStdString();
  } else {
    // ASSERT leaves the test here, so the next line never reads an empty optional.
    ASSERT_TRUE(room.has_value());
    EXPECT_EQ(*room, T(*c.room));
  }
}

// With a minimum the step passes over rooms that have too few audits: from A1 with 3 it stops at
// B2, and backwards from A1 with 2 it wraps to D4. No room has four. From A1 the walk then ends at
// A1 itself, although it has one audit, because the start room is returned unchecked. An empty box
// or "ZZ" gives no start room to come back to, so the step gives up.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoomStepTest,
    ::testing::Values(
        RoomCase{"emptyBoxNextIsFirst", "", Next, 0, "A1"},
        RoomCase{"emptyBoxPreviousIsLast", "", Prev, 0, "D4"},
        RoomCase{"nextIncludesRoomsWithoutAudits", "B2", Next, 0, "C3"},
        RoomCase{"previous", "B2", Prev, 0, "A1"},
        RoomCase{"boxIsTrimmed", " B2 ", Next, 0, "C3"},
        RoomCase{"nextWrapsFromTheLast", "D4", Next, 0, "A1"},
        RoomCase{"previousWrapsFromTheFirst", "A1", Prev, 0, "D4"},
        // Not the next number after it: the first or last room.
        RoomCase{"numberNotARoomNext", "B", Next, 0, "A1"},
        RoomCase{"numberNotARoomPrevious", "B", Prev, 0, "D4"},
        RoomCase{"minimumSkipsRooms", "A1", Next, 3, "B2"},
        RoomCase{"minimumWrapsToARoom", "A1", Prev, 2, "D4"},
        RoomCase{"minimumFromAnEmptyBox", "", Next, 2, "B2"},
        // Round the whole table and back to where it started.
        RoomCase{"minimumBackAtTheStartRoom", "A1", Next, 4, "A1"},
        RoomCase{"minimumBackAtAStartRoomThatHasEnough", "B2", Next, 3, "B2"},
        RoomCase{"minimumFromAnEmptyBoxGivesUp", "", Next, 4, std::nullopt},
        RoomCase{"minimumFromAnEmptyBoxGivesUpBackwards", "", Prev, 4, std::nullopt},
        RoomCase{"minimumFromANumberNotARoomGivesUp", "ZZ", Next, 4, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchStepsTest, CountsTheAuditsOfARoomExactly) {
  EXPECT_EQ(audits::CountRoomAudits("B2"), 3);
  // The second argument caps the count: B2 has three audits, but counting ends at two.
  EXPECT_EQ(audits::CountRoomAudits("B2", 2), 2);
  EXPECT_EQ(audits::CountRoomAudits("C3"), 0);
  // Room numbers are compared with regard to case, so "b2" does not count the audits of B2.
  EXPECT_EQ(audits::CountRoomAudits("b2"), 0);
}

// ---- Dates.

struct DateCase {
  const char* name;
  const char* box;
  StepDirection direction;
  // A plain string, unlike the optional room above: a date step that finds nothing returns an
  // empty text.
  const char* date;
};

std::ostream& operator<<(std::ostream& os, const DateCase& c) { return os << c.name; }

class DateStepTest : public SearchStepsTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(DateStepTest, MovesToTheNextDistinctDate) {
  const DateCase& c = GetParam();
  EXPECT_EQ(audits::StepDate(T(c.box), c.direction), T(c.date));
}

// The distinct dates are 01-10, 01-15, 01-20 and 02-01. A step from 01-15 must pass all ten audits
// of that day rather than move to the next audit. A date without audits, 01-16, goes to the oldest
// or newest date and not to its neighbours 01-20 or 01-15.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateStepTest,
    ::testing::Values(DateCase{"next", "2009-01-10", Next, "2009-01-15"},
                      DateCase{"nextPastTenAuditsOfOneDate", "2009-01-15", Next, "2009-01-20"},
                      DateCase{"previousPastTenAuditsOfOneDate", "2009-01-15", Prev, "2009-01-10"},
                      DateCase{"nextWrapsFromTheNewest", "2009-02-01", Next, "2009-01-10"},
                      DateCase{"previousWrapsFromTheOldest", "2009-01-10", Prev, "2009-02-01"},
                      DateCase{"dateWithoutAuditsNextIsOldest", "2009-01-16", Next, "2009-01-10"},
                      DateCase{"dateWithoutAuditsPreviousIsNewest", "2009-01-16", Prev, "2009-02-01"},
                      DateCase{"emptyBox", "", Next, "2009-01-10"},
                      DateCase{"boxIsTrimmed", " 2009-01-20 ", Prev, "2009-01-15"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Sort-field values.

struct SortCase {
  const char* name;
  const char* box;
  // Chooses the table of codes to step through: 2 holds E, N and W, 3 holds none.
  int sortField;
  StepDirection direction;
  const char* value;
};

std::ostream& operator<<(std::ostream& os, const SortCase& c) { return os << c.name; }

class SortStepTest : public SearchStepsTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortStepTest, MovesThroughTheCodesOfTheTable) {
  const SortCase& c = GetParam();
  EXPECT_EQ(audits::StepSortValue(T(c.box), c.sortField, c.direction), T(c.value));
}

// An unknown code acts like an empty box and starts from an end of the table. With an empty table
// the result is empty even though the box held "E", so the old text is not kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortStepTest,
    ::testing::Values(SortCase{"next", "E", 2, Next, "N"},
                      // A code that no room carries is stepped to like any other.
                      SortCase{"previous", "W", 2, Prev, "N"},
                      SortCase{"nextWraps", "W", 2, Next, "E"},
                      SortCase{"previousWraps", "E", 2, Prev, "W"},
                      SortCase{"codeNotInTheTableNext", "X", 2, Next, "E"},
                      SortCase{"codeNotInTheTablePrevious", "X", 2, Prev, "W"},
                      SortCase{"emptyBox", "", 2, Next, "E"},
                      SortCase{"emptyTable", "E", 3, Next, ""},
                      SortCase{"emptyTablePrevious", "", 3, Prev, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Descriptions.

struct DescriptionCase {
  const char* name;
  const char* room;
  const char* date;
  const char* value;
  // The field whose table explains the value; 0 means that none is selected and gives an empty
  // description.
  int sortField;
  const char* description;
};

std::ostream& operator<<(std::ostream& os, const DescriptionCase& c) { return os << c.name; }

class DescriptionTest : public SearchStepsTest, public ::testing::WithParamInterface<DescriptionCase> {};

TEST_P(DescriptionTest, DescribesTheFirstNonEmptyArgument) {
  const DescriptionCase& c = GetParam();
  EXPECT_EQ(audits::SearchDescription(T(c.room), T(c.date), T(c.value), c.sortField), T(c.description));
}

// Room comes before date, and date before sort value. A date is described from its text alone: no
// audit falls on 2010-12-01, yet it gives "December '10". "E" is known to field 2 only, so field 1
// finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, DescriptionTest,
    ::testing::Values(DescriptionCase{"room", "A1", "", "", 1, "ATRIUM"},
                      // Sought exactly as typed: a leading blank finds nothing.
                      DescriptionCase{"roomWithLeadingBlank", " A1", "", "", 1, ""},
                      DescriptionCase{"roomNotFound", "ZZ", "", "", 1, ""},
                      DescriptionCase{"roomWithoutName", "C3", "", "", 1, ""},
                      DescriptionCase{"roomBeforeDate", "A1", "2009-01-15", "E", 2, "ATRIUM"},
                      DescriptionCase{"date", "", "2009-01-15", "", 1, "January '09"},
                      DescriptionCase{"dateBeforeSortValue", "", "2010-12-01", "E", 2, "December '10"},
                      DescriptionCase{"textThatIsNoDate", "", "15/01/2009", "", 1, ""},
                      DescriptionCase{"sortValue", "", "", "E", 2, "EAST"},
                      DescriptionCase{"sortValueOfAnotherField", "", "", "E", 1, ""},
                      DescriptionCase{"noSortFieldSelected", "", "", "E", 0, ""},
                      DescriptionCase{"allEmpty", "", "", "", 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchStepsTest, TheSortValueDescriptionLetsEventsRun) {
  // Compared with the count at the start, since only the difference made by each call matters.
  const int before = Ui().DoEventsCount();
  audits::SearchDescription("", "", "E", 2);
  EXPECT_EQ(Ui().DoEventsCount(), before + 1);
  // Field 2 is passed again, but a room is described without letting events run, so the count
  // stays.
  audits::SearchDescription("A1", "", "", 2);
  EXPECT_EQ(Ui().DoEventsCount(), before + 1);
}

TEST_F(SearchStepsTest, MonthNamesFollowTheUsersLanguage) {
  // A default-constructed QLocale copies the current default. That default is shared by the whole
  // process, so it is put back at the end; EXPECT does not leave the test, so a mismatch cannot
  // skip this.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  EXPECT_EQ(audits::SearchDescription("", "2009-01-15", "", 1), "janvier '09");
  QLocale::setDefault(saved);
}

// ---- An empty building.

class EmptyBuildingStepsTest : public audittest::AuditBuildingTest {};

TEST_F(EmptyBuildingStepsTest, StepsFindNothing) {
  EXPECT_EQ(audits::StepDate("2009-01-15", Next), "");
  EXPECT_EQ(audits::StepSortValue("", 1, Next), "");
  // Without rooms a step from an empty box stays empty.
  EXPECT_EQ(audits::StepRoom("", Next, 0).value_or("<gave up>"), "");
}

}  // namespace
