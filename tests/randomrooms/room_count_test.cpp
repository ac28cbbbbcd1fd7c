// The random selection window's how-many page (the count boxes, the
// percentage lists and their popup, the narrowing and the random pick) and
// its results page (the limit on check marks, the sort and the hand-over to
// the handheld send).
#include <QAction>
#include <QApplication>
#include <QPushButton>

#include <set>

#include "handheld/palm_page.h"
#include "handheld/send/prepare_tables.h"
#include "room_range_fixture.h"

namespace {

using namespace randomroomstest;
using randomrooms::GroupPercentTotal;
using randomrooms::RoomRange;
using Strings = std::vector<std::string>;

// The helpers fill the building first and then call Continue(), because the lists are read from
// what is stored by then. A fatal assertion inside a helper leaves only that helper; the test
// calling it goes on.
class RoomCountTest : public RoomRangeTest {
 protected:
  // `count` rooms "R01", "R02", ... and the how-many page shown.
  void HowManyPage(int count) {
    // Padding to two digits makes text order equal number order up to R99, so R01 is the first and
    // R20 the last of twenty. The temporary byte array lives until Room() returns, which keeps the
    // pointer valid.
    for (int i = 1; i <= count; ++i) Room(QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0')).toUtf8().constData());
    ASSERT_TRUE(Continue());
  }
  QString Selected(int line) { return Window().ListView2[0]->topLevelItem(line)->text(RoomRange::PercentSelectedColumn); }
  // Group 0's percentage list with the codes A, B, C in use.
  void PercentPage() {
    for (const char* type : {"A", "B", "C"}) {
      Code(0, type);
      Room(type, type);
    }
    ASSERT_TRUE(Continue());
  }
  // Makes the line current without touching its check mark; the popup's handler rpmenu2_Click
  // applies to the current line.
  void Select(int line) { Window().ListView2[0]->setCurrentItem(Window().ListView2[0]->topLevelItem(line)); }
  // The user clicks the check box of `line` of group 0's list.
  void ClickCheckBox(int line, bool on) {
    // The mark has to change before the handler runs: ListView2_Click is told the group but not
    // the line, and finds the line by its changed mark.
    Window().ListView2[0]->topLevelItem(line)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    Window().ListView2_Click(0);
  }
  // The results page after "Continue" with `n` rooms of `count`.
  void ResultsPage(int count, const char* n) {
    // `n` must come to at least one room. A number such as "0" is refused, the how-many page
    // stays, and the assertion below fails.
    HowManyPage(count);
    Number(n);
    Window().Command2_Click();
    ASSERT_FALSE(Window().Frame4->isHidden());
  }
  // Sets the mark of every line, so lines outside the set are unchecked and an empty set clears
  // the list. It calls no click handler; a test wanting the limit applied calls ListView1_Click()
  // itself.
  void CheckOnly(std::set<int> lines) {
    for (int i = 0; i < Window().ListView1->topLevelItemCount(); ++i)
      Window().ListView1->topLevelItem(i)->setCheckState(0, lines.count(i) ? Qt::Checked : Qt::Unchecked);
  }
};

// ---- The two count boxes.

struct SyncCase {
  const char* name;
  int rooms;
  bool number;        // "Number of rooms" chosen, else the percentage
  const char* typed;  // into the chosen box
  // Both texts are those after the focus has left the chosen box. A refused entry empties both
  // boxes, including the one typed into.
  const char* numberBox;
  const char* percentBox;
  bool invalid;  // "INVALID RANGE"
};

class SyncRoomCountTest : public RoomCountTest, public ::testing::WithParamInterface<SyncCase> {};

TEST_P(SyncRoomCountTest, ConvertsBetweenTheBoxes) {
  const SyncCase& c = GetParam();
  HowManyPage(c.rooms);
  if (c.number) {
    Number(c.typed);
  } else {
    Percentage(c.typed);
  }
  // The answer is registered before the handler runs, since the message box is asked for inside
  // it.
  if (c.invalid) Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("INVALID RANGE"));
  // Index 0 is the number box and 1 the percentage box. The box being left is the source, and the
  // other one is computed from it.
  Window().Text1_LostFocus(c.number ? 0 : 1);
  EXPECT_EQ(Window().Text1[0]->text(), T(c.numberBox));
  EXPECT_EQ(Window().Text1[1]->text(), T(c.percentBox));
  if (c.invalid) {
    EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text,
              "The total number of selected rooms cannot exceed the total number of available rooms.");
  }
}

// Percentages become rooms by rounding, with halves going to the even number: 50% of 5 is 2.5 and
// gives 2, 50% of 7 is 3.5 and gives 4, 33% of 10 is 3.3 and gives 3. 200% of 10 would be 20
// rooms, more than there are, so it is refused. The names become part of the test names and must
// be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, SyncRoomCountTest,
    ::testing::Values(SyncCase{"sevenOf24", 24, true, "7", "7", "28", false},
                      SyncCase{"twelveOf24", 24, true, "12", "12", "50", false},
                      SyncCase{"allOf24", 24, true, "24", "24", "100", false},
                      SyncCase{"moreThanAvailable", 24, true, "25", "", "", true},
                      SyncCase{"halfOf5", 5, false, "50", "2", "50", false},
                      SyncCase{"halfOf7", 7, false, "50", "4", "50", false},
                      SyncCase{"allOf24ByPercent", 24, false, "100", "24", "100", false},
                      SyncCase{"thirdOf10", 10, false, "33", "3", "33", false},
                      SyncCase{"lettersGiveNone", 10, false, "ab", "0", "ab", false},
                      SyncCase{"emptyGivesNone", 10, false, "", "0", "", false},
                      SyncCase{"percentAboveAll", 10, false, "200", "", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoomCountTest, EnterConvertsAndTheKindOfCountSwitchesTheBoxes) {
  HowManyPage(24);
  Number("6");
  // Number() and Percentage() choose the kind of count as well as typing the text, and only the
  // chosen kind's box is enabled.
  EXPECT_TRUE(Window().Text1[0]->isEnabled());
  EXPECT_FALSE(Window().Text1[1]->isEnabled());
  // The handler takes the key by reference and sets it to 0 once it has dealt with Enter, so a
  // variable is needed here. The conversion is the one done on losing focus: 6 of 24 is 25%.
  int key = 13;
  Window().Text1_KeyPress(0, key);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(Window().Text1[1]->text(), "25");
  Percentage("50");
  EXPECT_FALSE(Window().Text1[0]->isEnabled());
  EXPECT_TRUE(Window().Text1[1]->isEnabled());
}

// ---- Continue of the how-many page.

struct PickCase {
  const char* name;
  int rooms;
  const char* number;
  // Also the number expected in the caption of the results page.
  int checked;  // -1: "CANNOT PROCESS"
};

class PickTest : public RoomCountTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickTest, ChecksTheRoundedNumberOfDistinctRoomsKeepingTheirOrder) {
  const PickCase& c = GetParam();
  HowManyPage(c.rooms);
  // Taken before the pick. The comparison afterwards shows that a pick sets check marks and
  // neither removes nor reorders lines.
  const Strings before = Results();
  Ui().SetTimer(3600.7);
  Number(c.number);
  if (c.checked < 0) Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT PROCESS"));
  Window().Command2_Click();
  // A refused number leaves the how-many page in place, so the checks on the results page below do
  // not apply.
  if (c.checked < 0) {
    EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text, "There are no rooms to include.");
    EXPECT_TRUE(Window().Frame4->isHidden());
    EXPECT_FALSE(Window().Frame1->isHidden());
    return;
  }
  EXPECT_EQ(Results(), before);
  // Counting checked lines also proves the rooms distinct: a room drawn twice would leave the
  // count one short.
  EXPECT_EQ(static_cast<int>(CheckedLines(Window().ListView1).size()), c.checked);
  EXPECT_FALSE(Window().Frame4->isHidden());
  EXPECT_TRUE(Window().Frame1->isHidden() && Window().Frame2->isHidden());
  EXPECT_EQ(Window().Label1->text(), QString::number(c.checked) + QStringLiteral(" Rooms Available"));
}

// A half goes to the even neighbour, so 2.5 asks for 2 rooms and 3.5 for 4. Text that is no number
// counts as zero and is refused like zero and negative numbers.
INSTANTIATE_TEST_SUITE_P(Cases, PickTest,
                         ::testing::Values(PickCase{"seven", 24, "7", 7}, PickCase{"all", 10, "10", 10},
                                           PickCase{"twoAndAHalfIsTwo", 10, "2.5", 2},
                                           PickCase{"threeAndAHalfIsFour", 10, "3.5", 4},
                                           PickCase{"zero", 10, "0", -1}, PickCase{"letters", 10, "ab", -1},
                                           PickCase{"empty", 10, "", -1}, PickCase{"negative", 10, "-3", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoomCountTest, ThePagesButtonsLieBelowTheirFramesTopEdge) {
  ResultsPage(10, "3");
  RoomRange& w = Window();
  // Positions are only meaningful once the window has been shown and its pending layout events
  // have been handled.
  w.show();
  QApplication::processEvents();
  for (QGroupBox* frame : {w.Frame1, w.Frame4}) {
    // The frame's line runs below its title, where its contents begin.
    const int top = frame->contentsRect().top();
    // A button's y() is relative to its parent. Taking direct children alone keeps it in the same
    // coordinates as the frame's contentsRect().
    for (QPushButton* button : frame->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
      EXPECT_GE(button->y(), top) << button->objectName().toStdString() << " in " << frame->objectName().toStdString();
    }
  }
}

TEST_F(RoomCountTest, TheResultsLineCountsOneRoomInTheSingularAsTheHowManyCaptionDoes) {
  ResultsPage(10, "1");
  EXPECT_EQ(Window().Label1->text(), "1 Room Available");
}

TEST_F(RoomCountTest, APickDependsOnlyOnTheSecondOfTheClockAndShuffleUnchecksFirst) {
  Ui().SetDoEventsStep(0);
  HowManyPage(20);
  Number("5");
  Ui().SetTimer(100.2);
  Window().Command2_Click();
  const Strings first = CheckedLines(Window().ListView1);
  // Fatal, because two empty draws would also compare equal below.
  ASSERT_EQ(first.size(), 5u);
  Ui().SetTimer(100.9);  // the same whole second
  // 100.2 and 100.9 share the whole second 100, so the draw repeats and the same five rooms come
  // out.
  Window().Command6_Click();
  EXPECT_EQ(CheckedLines(Window().ListView1), first);

  // Another second: "Shuffle" unchecks the ten lines checked by hand, then
  // draws five.
  std::vector<Strings> draws;
  for (double second : {101.0, 102.0, 103.0}) {
    Ui().SetTimer(second);
    CheckOnly({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    Window().Command6_Click();
    draws.push_back(CheckedLines(Window().ListView1));
    // If the ten marks set by hand had stayed, at least ten lines would be checked here.
    EXPECT_EQ(draws.back().size(), 5u);
  }
  // Two seconds may happen to give the same five rooms, so the test fails only if all four draws
  // are equal.
  EXPECT_FALSE(draws[0] == draws[1] && draws[1] == draws[2] && draws[0] == first);
  EXPECT_EQ(Results().front(), "R01");
  EXPECT_EQ(Results().back(), "R20");
}

TEST_F(RoomCountTest, NarrowingKeepsOnlyTheCheckedCodesOfAGroup) {
  // Only group 0 gets checked codes. Room 3 has code C and room 4 has none, so both go; room 2
  // stays although it lacks N, because group 1 has nothing checked and does not narrow.
  for (const char* type : {"A", "B", "C"}) Code(0, type);
  Code(1, "N");
  Room("1", "A", {"N"});
  Room("2", "B");
  Room("3", "C", {"N"});
  Room("4", nullptr, {"N"});  // no room type
  ASSERT_TRUE(Continue());
  Check(Window().ListView2[0], {"A", "B"});
  Number("4");
  Window().Command2_Click();
  EXPECT_EQ(Results(), (Strings{"1", "2"}));
  // Fewer rooms than the number: every one is checked.
  EXPECT_EQ(CheckedLines(Window().ListView1), (Strings{"1", "2"}));
  // The caption repeats the number asked for, not the two lines left after narrowing.
  EXPECT_EQ(Window().Label1->text(), "4 Rooms Available");
}

// ---- The percentages of the percentage lists.

TEST_F(RoomCountTest, APercentageIsRefusedWhenTheGroupWouldExceed100) {
  PercentPage();
  Select(0);
  // The popup's index stands for tens of percent: 6 gives 60, shown as "060". Choosing a
  // percentage also checks the line.
  Window().rpmenu2_Click(6);
  EXPECT_EQ(Selected(0), "060");
  EXPECT_EQ(CheckedLines(Window().ListView2[0]), (Strings{"A"}));
  Select(1);
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("PERCENT EXCEEDS 100%"));
  Window().rpmenu2_Click(5);
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text, "The total percent for each group cannot exceed 100%");
  EXPECT_EQ(Selected(1), "");
  EXPECT_EQ(GroupPercentTotal[0], 60);
  EXPECT_EQ(CheckedLines(Window().ListView2[0]), (Strings{"A"}));

  Select(0);
  // The line's former percentage leaves the total before the new one enters: 60 - 60 + 40 = 40,
  // not 100.
  Window().rpmenu2_Click(4);
  EXPECT_EQ(Selected(0), "040");
  EXPECT_EQ(GroupPercentTotal[0], 40);
}

TEST_F(RoomCountTest, UncheckingALineTakesItsPercentageOutOfTheTotal) {
  PercentPage();
  Select(0);
  Window().rpmenu2_Click(6);
  Select(1);
  Window().rpmenu2_Click(3);
  EXPECT_EQ(GroupPercentTotal[0], 90);
  // Line 1 is selected; the user unchecks line 0 (060).
  ClickCheckBox(0, false);
  EXPECT_EQ(Window().ListView2[0]->currentItem()->text(0), "A");
  EXPECT_EQ(Selected(0), "");
  EXPECT_EQ(Selected(1), "030");
  EXPECT_EQ(GroupPercentTotal[0], 30);
  // A click on a line whose check mark did not change selects nothing else.
  Select(1);
  Window().ListView2_Click(0);
  EXPECT_EQ(Window().ListView2[0]->currentItem()->text(0), "B");
  EXPECT_EQ(Selected(1), "030");
  ClickCheckBox(1, false);
  EXPECT_EQ(Selected(1), "");
  EXPECT_EQ(GroupPercentTotal[0], 0);
  EXPECT_TRUE(program::FormMessage.isEmpty());
}

TEST_F(RoomCountTest, ThePopupAppliesToTheLineWhoseCheckBoxWasClicked) {
  PercentPage();
  Select(0);
  ClickCheckBox(2, true);
  EXPECT_EQ(Window().ListView2[0]->currentItem()->text(0), "C");
  Window().rpmenu2_Click(3);
  EXPECT_EQ(Selected(2), "030");
  EXPECT_EQ(Selected(0), "");
  EXPECT_EQ(GroupPercentTotal[0], 30);
  EXPECT_EQ(Window().rpmenu2[3]->text(), "% 30");
  // Position 10 is the separator, so the tens pattern does not extend to 100%; that value is
  // entered through "Other" at 11.
  EXPECT_TRUE(Window().rpmenu2[10]->isSeparator());
  EXPECT_EQ(Window().rpmenu2[11]->text(), "Other");
}

struct OtherCase {
  const char* name;
  const char* answer;
  const char* selected;  // "% Selected" afterwards
  int total;
};

class OtherPercentTest : public RoomCountTest, public ::testing::WithParamInterface<OtherCase> {};

TEST_P(OtherPercentTest, TakesAWholeNumberOfAtLeastOne) {
  PercentPage();
  Select(0);
  Ui().ExpectInputBox(T(GetParam().answer), QStringLiteral("USER DEFINED PERCENT"));
  Window().rpmenu2_Click(11);
  const auto box = Ui().Last(testsupport::UiCallKind::InputBox);
  EXPECT_EQ(box.text, "Please enter the group percentage (1-100) to use.");
  // The proposed "0" is itself refused, so confirming the box unchanged leaves the line without a
  // percentage.
  EXPECT_EQ(box.defaultText, "0");
  EXPECT_EQ(Selected(0), T(GetParam().selected));
  EXPECT_EQ(GroupPercentTotal[0], GetParam().total);
}

// An accepted number is padded to three digits and added to the total; 12.5 goes to the even 12.
// Answers below one leave the line and the total untouched.
INSTANTIATE_TEST_SUITE_P(Cases, OtherPercentTest,
                         ::testing::Values(OtherCase{"five", "5", "005", 5}, OtherCase{"hundred", "100", "100", 100},
                                           OtherCase{"rounded", "12.5", "012", 12},
                                           OtherCase{"cancelled", "", "", 0}, OtherCase{"zero", "0", "", 0},
                                           OtherCase{"negative", "-20", "", 0}, OtherCase{"letters", "x", "", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoomCountTest, SortingAPercentListKeepsTheCheckMarksItsClicksFollow) {
  PercentPage();
  Select(0);
  Window().rpmenu2_Click(2);  // A 020, checked
  Window().ListView2_ColumnClick(0, 0);  // C, B, A
  EXPECT_EQ(Column(Window().ListView2[0]), (Strings{"C", "B", "A"}));
  EXPECT_EQ(Window().ListView2[0]->currentItem()->text(0), "A");
  // Clicking B's check box selects B, not the line that moved.
  ClickCheckBox(1, true);
  EXPECT_EQ(Window().ListView2[0]->currentItem()->text(0), "B");
  // Checking B adds nothing; a line counts towards the total only once it has a percentage.
  EXPECT_EQ(GroupPercentTotal[0], 20);
}

// ---- The results page.

struct LimitCase {
  const char* name;
  int clicked;    // the line checked beyond lines 0, 1 and 3
  int unchecked;  // the line the limit unchecks
};

class CheckLimitTest : public RoomCountTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(CheckLimitTest, UnchecksTheFirstLineBeyondTheNumber) {
  ResultsPage(8, "3");
  // Four lines are checked against a limit of three, as after one click too many.
  CheckOnly({0, 1, 3, GetParam().clicked});
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("TOO MANY ROOMS SELECTED"));
  Window().ListView1_Click();
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text, "Please select up to a total of 3 rooms only.");
  std::set<int> expected{0, 1, 3, GetParam().clicked};
  expected.erase(GetParam().unchecked);
  Strings rooms;
  // The set runs in ascending order, which matches the top-to-bottom order of CheckedLines().
  for (int line : expected) rooms.push_back(Window().ListView1->topLevelItem(line)->text(0).toStdString());
  EXPECT_EQ(CheckedLines(Window().ListView1), rooms);
  EXPECT_TRUE(program::FormMessage.isEmpty());
  // Within the number, a click changes nothing.
  Window().ListView1_Click();
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckLimitTest,
                         ::testing::Values(LimitCase{"lineSix", 5, 5}, LimitCase{"lineThree", 2, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoomCountTest, SortingTheResultsKeepsTheCheckMarks) {
  // The names a to d run in another order than the room numbers: by number A7 comes first, by name
  // B12. Sorting by name therefore really moves checked lines.
  Room("B12", nullptr, {}, "a");
  Room("A7", nullptr, {}, "b");
  Room("C3", nullptr, {}, "c");
  Room("D1", nullptr, {}, "d");
  ASSERT_TRUE(Continue());
  Number("3");
  Window().Command2_Click();
  CheckOnly({0, 1, 2});  // A7, B12, C3
  Window().ListView1_ColumnClick(RoomRange::RoomNameColumn);  // descending
  Window().ListView1_ColumnClick(RoomRange::RoomNameColumn);  // ascending
  EXPECT_EQ(Results(), (Strings{"B12", "A7", "C3", "D1"}));
  EXPECT_EQ(CheckedLines(Window().ListView1), (Strings{"B12", "A7", "C3"}));

  // The hand-over: List5 sorted, the send list the current building alone.
  for (int k = 1; k <= 3; ++k) handheld::PalmDatabaseList[k] = {QStringLiteral("ZNT_B%1.MDB").arg(k), "STD"};
  Window().Command4_Click();
  // The rooms are handed over in number order, although the window now shows them by name.
  EXPECT_EQ(handheld::List5, (QStringList{"A7", "B12", "C3"}));
  EXPECT_EQ(handheld::PalmDatabaseList[1], (handheld::SendListRow{"ZNT_SAMPLE.MDB", "QUICK"}));
  EXPECT_TRUE(handheld::PalmDatabaseList[2][0].isEmpty());
  EXPECT_TRUE(handheld::PalmDatabaseList[3][0].isEmpty());
  // The message and the accepted result together mark the hand-over as done; a refused one sets
  // neither.
  EXPECT_EQ(program::FormMessage, "LOADRANDOMYES");
  EXPECT_EQ(Window().result(), QDialog::Accepted);
}

struct RefusedHandOverCase {
  const char* name;
  bool schemes;
  bool checked;
  const char* title;
  const char* text;
};

class RefusedHandOverTest : public RoomCountTest, public ::testing::WithParamInterface<RefusedHandOverCase> {};

TEST_P(RefusedHandOverTest, HandsNothingOverAndStaysOnTheResults) {
  const RefusedHandOverCase& c = GetParam();
  // Each case breaks one condition only, so the box shown tells which check refused.
  if (!c.schemes) Empty(*database::TblSchemeNames);
  ResultsPage(4, "2");
  if (!c.checked) CheckOnly({});
  // Old values are planted in both targets, so that a hand-over which cleared or replaced them
  // would be noticed.
  handheld::SetChosenRooms({QStringLiteral("OLD")});
  handheld::PalmDatabaseList[1] = {QStringLiteral("ZNT_B1.MDB"), QStringLiteral("STD")};
  Ui().ExpectMsgBox(ui::Answer::OK, T(c.title));
  Window().Command4_Click();
  const auto box = Ui().Last(testsupport::UiCallKind::MsgBox);
  EXPECT_EQ(box.text, T(c.text));
  EXPECT_EQ(box.icon, ui::Icon::Exclamation);
  EXPECT_EQ(handheld::List5, (QStringList{"OLD"}));
  EXPECT_EQ(handheld::PalmDatabaseList[1][0], "ZNT_B1.MDB");
  EXPECT_TRUE(program::FormMessage.isEmpty());
  EXPECT_NE(Window().result(), QDialog::Accepted);
  EXPECT_FALSE(Window().Frame4->isHidden());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedHandOverTest,
    ::testing::Values(RefusedHandOverCase{"noScheme", false, true, "NO SCHEMES DEFINED",
                                          "There are no schemes defined in the current building.  Please create at "
                                          "least one scheme and try again."},
                      RefusedHandOverCase{"noRoomChecked", true, false, "NO ROOMS SELECTED",
                                          "Please check at least one room to load into the palm."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoomCountTest, ClosingWhileContinueRunsIsIgnored) {
  for (int i = 0; i < 3; ++i) Room(QStringLiteral("R%1").arg(i).toUtf8().constData());
  Audit("R1", "2009-01-01", 10);
  // R1 is the only room with an audit, a failed one, so a rule asking for one failed audit keeps
  // R1 alone.
  FailedRule("1");
  int closes = 0;
  int tries = 0;
  QObject::connect(&Window(), &QDialog::finished, [&] { ++closes; });
  // The hook runs when Continue lets events through, and tries both ways of closing. Outside the
  // run it does nothing.
  Ui().SetDoEventsHook([&] {
    if (!Window().Running()) return;
    ++tries;
    Window().reject();
    Window().close();
  });
  ASSERT_TRUE(Continue());
  // Removed before the deliberate close below, and because it refers to local variables of this
  // test.
  Ui().SetDoEventsHook({});
  // Without at least one attempt, the zero closes below would prove nothing.
  EXPECT_GT(tries, 0);
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(Results(), (Strings{"R1"}));
  // With Continue finished, the same call closes the window, and exactly once.
  Window().reject();
  EXPECT_EQ(closes, 1);
}

}  // namespace
