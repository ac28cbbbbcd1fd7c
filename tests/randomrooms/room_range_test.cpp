// The random selection window's area page and its Continue: the group lines
// and code lists, the history options, the date lookup, the room filter, the
// audit-history rules and the percentage lists of the how-many page.
#include <QApplication>
#include <QPushButton>

#include "common/lookup_box.h"
#include "common/shared_helpers.h"
#include "randomrooms/room_history.h"
#include "room_range_fixture.h"
#include "support/layout_check.h"

namespace {

using namespace randomroomstest;
using randomrooms::RoomRange;
using Strings = std::vector<std::string>;

// The first Window() call builds the window and runs Form_Load, so the state checked here is what
// loading leaves. The answer stays NOROOMS until a Continue that finds rooms empties it.
TEST_F(RoomRangeTest, TheWindowOpensOnTheAreaPageAnsweringNoRooms) {
  RoomRange& w = Window();
  EXPECT_EQ(w.windowTitle(), "Select (random) range of rooms to audit");
  EXPECT_EQ(program::FormMessage, "NOROOMS");
  EXPECT_FALSE(w.Frame3->isHidden());
  // isHidden reads each page's own hidden flag, so it can tell the pages apart although the window
  // is never shown here. isVisible would be false for all of them.
  for (QWidget* page : {static_cast<QWidget*>(w.Frame1), static_cast<QWidget*>(w.Frame2),
                        static_cast<QWidget*>(w.Frame4), static_cast<QWidget*>(w.Frame7)})
    EXPECT_TRUE(page->isHidden()) << page->objectName().toStdString();
  EXPECT_FALSE(w.Text2->isEnabled());
  EXPECT_FALSE(w.Command5->isEnabled());
  EXPECT_FALSE(w.Text3->isEnabled());
  EXPECT_EQ(w.Text3->text(), "1");
  EXPECT_TRUE(w.Option1[1]->isChecked());
  EXPECT_EQ(w.Text1[1]->text(), "100");
  EXPECT_FALSE(w.Text1[0]->isEnabled());
}

// The four setup texts go into the setup page's Text2 boxes. The five expected lines start with
// "Area Type", which has no box there, so setup[n] names line n + 1.
struct GroupNameCase {
  const char* name;
  std::array<const char*, 4> setup;
  Strings lines;
};

class GroupLinesTest : public RoomRangeTest, public ::testing::WithParamInterface<GroupNameCase> {};

TEST_P(GroupLinesTest, NameTheSortFieldsAsTheSetupPageDoes) {
  // The texts must be in place before the first Window() call, because the group lines are read
  // straight after that call loads the window. The fixture has cleared these boxes, so every case
  // starts unnamed.
  for (int n = 0; n < 4; ++n) Form().Setup->Text2[n]->setText(T(GetParam().setup[n]));
  EXPECT_EQ(Items(Window().List2), GetParam().lines);
}

// A text of blanks alone counts as no name, so "   " gives "Sort Field 1". A real name is taken as
// typed, and "  Wing" keeps its leading blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupLinesTest,
    ::testing::Values(
        GroupNameCase{"unnamed", {"", "", "", ""},
                      {"Area Type", "Sort Field 1", "Sort Field 2", "Sort Field 3", "Sort Field 4"}},
        GroupNameCase{"blankAndLeadingBlanks", {"   ", "  Wing", "Floor", ""},
                      {"Area Type", "Sort Field 1", "  Wing", "Floor", "Sort Field 4"}}),
    [](const auto& info) { return std::string(info.param.name); });

// N2 is added before E1 to show that the list follows the key and not the order of adding. Group 0
// has no codes, yet its empty list is the one on view at the start.
TEST_F(RoomRangeTest, CodeListsHoldEveryCodeInKeyOrderAndAnEmptyTableGivesAnEmptyList) {
  Code(1, "N2", "North two");
  Code(1, "E1", "East");
  Code(3, "X", "Unused");
  RoomRange& w = Window();
  EXPECT_EQ(w.ListView3[0]->topLevelItemCount(), 0);
  EXPECT_FALSE(w.ListView3[0]->isHidden());
  EXPECT_EQ(Column(w.ListView3[1]), (Strings{"E1", "N2"}));
  EXPECT_EQ(Column(w.ListView3[1], 1), (Strings{"East", "North two"}));
  EXPECT_EQ(Column(w.ListView3[3]), (Strings{"X"}));

  // Row 1 is sort field 1, because row 0 is "Area Type"; the row number is also the index into
  // ListView3. The click handler is called directly and swaps the visible list, with the first
  // line of the new one current.
  w.List2->setCurrentRow(1);
  w.List2_Click();
  EXPECT_TRUE(w.ListView3[0]->isHidden());
  EXPECT_FALSE(w.ListView3[1]->isHidden());
  EXPECT_EQ(w.ListView3[1]->currentItem()->text(0), "E1");
}

// The first click turns the order to descending, giving B, A10, A1. The reselection then looks for
// the first line starting with the old text, so "A1" lands on A10, which now stands above it. The
// second click turns the order back to ascending although it is on another column, and "A10" as a
// prefix fits only itself.
TEST_F(RoomRangeTest, ColumnSortFlipsTheOrderAndReselectsByPrefix) {
  // B gets the lowest description and the highest code, so sorting by code and by description in
  // the same direction puts it at opposite ends.
  for (const char* code : {"A1", "A10", "B"}) Code(0, code, code[0] == 'B' ? "aaa" : "zzz");
  RoomRange& w = Window();
  QTreeWidget* list = w.ListView3[0];
  list->setCurrentItem(Line(list, "A1"));
  w.ListView3_ColumnClick(0, 0);
  EXPECT_EQ(Column(list), (Strings{"B", "A10", "A1"}));
  EXPECT_EQ(list->currentItem()->text(0), "A10");
  w.ListView3_ColumnClick(0, 1);  // ascending, by description
  EXPECT_EQ(Column(list)[0], "B");
  EXPECT_EQ(list->currentItem()->text(0), "A10");
}

TEST_F(RoomRangeTest, TheHistoryOptionsEnableTheirBoxesAndKeepTheirTexts) {
  RoomRange& w = Window();
  DateRule("2009-06-01");
  EXPECT_TRUE(w.Text2->isEnabled());
  EXPECT_TRUE(w.Command5->isEnabled());
  // setChecked emits no clicked signal in Qt, so the handler is called by hand after it. Turning
  // the option off disables the boxes but leaves the typed date for the next time it is turned on.
  w.Check1->setChecked(false);
  w.Check1_Click();
  EXPECT_FALSE(w.Text2->isEnabled());
  EXPECT_FALSE(w.Command5->isEnabled());
  EXPECT_EQ(w.Text2->text(), "2009-06-01");
  EXPECT_EQ(w.Check1->text(), "Only audit areas not audited since");

  FailedRule("3");
  EXPECT_TRUE(w.Label3->isEnabled() && w.Text3->isEnabled() && w.Label4->isEnabled());
  w.Check2->setChecked(false);
  w.Check2_Click();
  EXPECT_FALSE(w.Label3->isEnabled() || w.Text3->isEnabled() || w.Label4->isEnabled());
  EXPECT_EQ(w.Text3->text(), "3");
}

// Each group has its own list widget, and a mark set in one must still be there after another has
// been shown. Continue relies on this, as it filters by the checks of all groups together.
TEST_F(RoomRangeTest, CheckMarksSurviveGroupSwitches) {
  Code(0, "OFF");
  Code(2, "F1");
  RoomRange& w = Window();
  Check(w.ListView3[0], {"OFF"});
  w.List2->setCurrentRow(2);
  w.List2_Click();
  Check(w.ListView3[2], {"F1"});
  w.List2->setCurrentRow(0);
  w.List2_Click();
  EXPECT_EQ(CheckedLines(w.ListView3[0]), (Strings{"OFF"}));
  EXPECT_EQ(CheckedLines(w.ListView3[2]), (Strings{"F1"}));
}

// Slot 2 of LookupRequest carries the starting date in and the chosen date out. The handler
// therefore copies the request before it writes its answer there; otherwise the check for
// "2008-01-01" would see the answer instead.
TEST_F(RoomRangeTest, TheDateLookupListsTheAuditDatesAndLeavesTheAnswerEmpty) {
  std::array<QString, 11> request;
  QString message;
  Ui().OnModal(QStringLiteral("New_SelectionBox_Database"), [&](QWidget&) {
    request = common::LookupRequest;
    message = program::FormMessage;
    common::LookupRequest[2] = QStringLiteral("2009-06-01");
    return 1;
  });
  RoomRange& w = Window();
  // The blanks around the date show that the text is trimmed before it is handed to the lookup.
  DateRule(" 2008-01-01 ");
  w.Command5_Click();
  EXPECT_EQ(message, "SQL_Defined");
  EXPECT_EQ(request[1], "SELECT DISTINCTROW [Date] FROM [Audit Main] GROUP BY [Date]");
  EXPECT_EQ(request[2], "2008-01-01");
  EXPECT_EQ(request[5], "Date:");
  EXPECT_EQ(request[8], "Audit Main");
  EXPECT_EQ(request[9], "Date");
  EXPECT_EQ(request[10], "Time");
  EXPECT_EQ(w.Text2->text(), "2009-06-01");
  EXPECT_TRUE(program::FormMessage.isEmpty());

  // The second lookup ends with 0 and an emptied slot, as when nothing is chosen. The date found
  // by the first lookup must then stay in the box.
  Ui().OnModal(QStringLiteral("New_SelectionBox_Database"), [&](QWidget&) {
    common::LookupRequest[2].clear();
    return 0;
  });
  w.Command5_Click();
  EXPECT_EQ(w.Text2->text(), "2009-06-01");
}

TEST_F(RoomRangeTest, TheAreaPagesCaptionsStandOnTheirFramesWithoutStrips) {
  // The window is shown and its pending events are run first, so that the widgets are laid out and
  // styled before their backgrounds are examined.
  Window().show();
  QApplication::processEvents();
  const QStringList faults =
      testsupport::LabelBackgroundFaults(Window()) + testsupport::GroupBoxBackgroundFaults(Window());
  EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

TEST_F(RoomRangeTest, TheHowManyCaptionCountsOneRoomInTheSingular) {
  Room("R1");
  ASSERT_TRUE(Continue());
  EXPECT_EQ(Window().Frame1->title(), "Select How Many Rooms Overall (1 room available in range)");
}

// ---- Continue: the room filter.

TEST_F(RoomRangeTest, NothingCheckedKeepsEveryRoomInRoomNumberOrder) {
  // The rooms are added out of order and in mixed case. The expected order a1, A3, B2 ignores
  // case; by character code, a1 would come last.
  Room("B2", "OFF", {}, "Office");
  Room("a1", "LAB", {"N", "F1", "X", "Y"});
  Room("A3");
  RoomRange& w = Window();
  ASSERT_TRUE(Continue());
  EXPECT_EQ(Results(), (Strings{"a1", "A3", "B2"}));
  // The columns are number, name, type and then sort fields 1 to 4, so column 6 holds "Y". A Null
  // code, such as the type of A3, shows as empty text.
  const QTreeWidgetItem* a1 = w.ListView1->topLevelItem(0);
  EXPECT_EQ(a1->text(2), "LAB");
  EXPECT_EQ(a1->text(3), "N");
  EXPECT_EQ(a1->text(6), "Y");
  EXPECT_EQ(w.ListView1->topLevelItem(2)->text(1), "Office");
  EXPECT_EQ(w.ListView1->topLevelItem(1)->text(2), "");
  EXPECT_EQ(w.Frame1->title(), "Select How Many Rooms Overall (3 rooms available in range)");
  // The number box is filled with the count of available rooms, so it starts at the largest number
  // that can be met.
  EXPECT_EQ(w.Text1[0]->text(), "3");
  EXPECT_TRUE(program::FormMessage.isEmpty());
  EXPECT_EQ(Items(w.List1), Items(w.List2));
  EXPECT_TRUE(w.Command1->isEnabled());
  EXPECT_TRUE(w.Frame7->isHidden());
}

struct FilterCase {
  const char* name;
  std::vector<std::pair<int, const char*>> checks;  // group, code
  Strings rooms;
};

class RoomFilterTest : public RoomRangeTest, public ::testing::WithParamInterface<FilterCase> {};

// Codes checked within one group are alternatives, while the groups must all be satisfied. A group
// without checks places no condition on a room.
TEST_P(RoomFilterTest, KeepsTheRoomsMatchingACheckedCodeInEveryActiveGroup) {
  for (const char* type : {"LAB", "OFF"}) Code(0, type);
  for (const char* code : {"F1", "F2"}) Code(2, code);
  Room("101", "OFF", {nullptr, "F1"});
  Room("102", "LAB", {nullptr, "F1"});
  Room("103", "OFF", {nullptr, "F2"});
  Room("104", "OFF");  // "Sort Field 2" Null
  RoomRange& w = Window();
  // The checks can be set only once the window is loaded, because loading fills the code lists,
  // and the codes must have been added before that.
  for (const auto& [group, code] : GetParam().checks) Check(w.ListView3[group], {code});
  ASSERT_TRUE(Continue());
  EXPECT_EQ(Results(), GetParam().rooms);
}

// Checking both F1 and F2 still rejects 104, since a Null field matches no code. With OFF and F1,
// the type leaves 101, 103 and 104, the sort field leaves 101 and 102, and only 101 is in both.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoomFilterTest,
    ::testing::Values(FilterCase{"nullSortFieldRejected", {{2, "F1"}, {2, "F2"}}, {"101", "102", "103"}},
                      FilterCase{"oneGroup", {{0, "OFF"}}, {"101", "103", "104"}},
                      FilterCase{"twoGroups", {{0, "OFF"}, {2, "F1"}}, {"101"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Continue: the history rules.

struct HistoryCase {
  const char* name;
  const char* since;   // the date rule, when set
  // Null leaves the option unchecked, while "" checks it with an empty box, so the two reach
  // Continue by different paths.
  const char* failed;  // the failed-audits rule's N, when set
  Strings rooms;       // empty: "NO ROOMS AVAILABLE"
};

class HistoryRuleTest : public RoomRangeTest, public ::testing::WithParamInterface<HistoryCase> {
 protected:
  // R1 last audited 2009-06-01 and failing, R2 last audited 2009-05-31 and
  // passing, R3 never audited, R4 with two failing audits, R5 with one failing
  // audit after a pass, R6 audited once, failing (pass mark 80).
  static void HistoryRooms() {
    for (const char* room : {"R1", "R2", "R3", "R4", "R5", "R6"}) Room(room);
    Audit("R1", "2009-01-10", 90);
    Audit("R1", "2009-06-01", 50);
    Audit("R2", "2009-05-31", 95);
    Audit("R4", "2009-02-01", 60);
    Audit("R4", "2009-03-01", 70);
    Audit("R5", "2009-02-01", 90);
    Audit("R5", "2009-03-01", 40);
    Audit("R6", "2009-03-01", 10);
  }
};

TEST_P(HistoryRuleTest, KeepsTheRoomsThatPassTheRules) {
  HistoryRooms();
  const HistoryCase& c = GetParam();
  if (c.since) DateRule(c.since);
  if (c.failed) FailedRule(c.failed);
  // The expected box has to be announced before Continue is called, because it appears during that
  // call.
  if (c.rooms.empty()) Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("NO ROOMS AVAILABLE"));
  EXPECT_EQ(Continue(), !c.rooms.empty());
  EXPECT_EQ(Results(), c.rooms);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryRuleTest,
    ::testing::Values(
        HistoryCase{"noRule", nullptr, nullptr, {"R1", "R2", "R3", "R4", "R5", "R6"}},
        HistoryCase{"sinceTheLatestDateDrops", "2009-06-01", nullptr, {"R2", "R3", "R4", "R5", "R6"}},
        HistoryCase{"aDayAfterKeeps", "2009-06-02", nullptr, {"R1", "R2", "R3", "R4", "R5", "R6"}},
        HistoryCase{"aDayBeforeAlsoDropsR2", "2009-05-31", nullptr, {"R3", "R4", "R5", "R6"}},
        HistoryCase{"since1900DropsTheNeverAudited", "1900-01-01", nullptr, {}},
        HistoryCase{"lastTwoFailed", nullptr, "2", {"R4"}},
        HistoryCase{"nZeroTurnsTheRuleOff", nullptr, "0", {"R1", "R2", "R3", "R4", "R5", "R6"}},
        HistoryCase{"nLettersTurnTheRuleOff", nullptr, "ab", {"R1", "R2", "R3", "R4", "R5", "R6"}},
        HistoryCase{"nEmptyTurnsTheRuleOff", nullptr, "", {"R1", "R2", "R3", "R4", "R5", "R6"}},
        HistoryCase{"nTwoAndAHalfIsTwo", nullptr, "2.5", {"R4"}},
        HistoryCase{"nThreeAndAHalfIsFour", nullptr, "3.5", {}},
        HistoryCase{"lastFailed", nullptr, "1", {"R1", "R4", "R5", "R6"}},
        // Both rules: the failed-audits rule decides.
        HistoryCase{"bothRulesNOne", "2009-04-01", "1", {"R1", "R4", "R5", "R6"}}),
    [](const auto& info) { return std::string(info.param.name); });

// BUSY has 140 audits against two each for R1 and R2. Its type is unchecked, so it is out before
// the history rule runs, although all its audits fail. R2's latest score of 90 passes, which
// leaves R1.
TEST_F(RoomRangeTest, AFewRoomsAmongManyAuditsAreSoughtOneByOneWithTheSameOutcome) {
  Code(0, "A");
  Code(0, "B");
  Room("R1", "A");
  Room("R2", "A");
  Room("BUSY", "B");
  Audit("R1", "2009-01-01", 10);
  Audit("R1", "2009-02-01", 20);
  Audit("R2", "2009-01-01", 10);
  Audit("R2", "2009-02-01", 90);
  // Stopping at day 28 keeps every date valid in February too, and the padding to two digits gives
  // the stored form, such as 2009-02-07.
  for (int day = 1; day <= 28; ++day)
    for (const char* month : {"01", "02", "03", "04", "05"})
      Audit("BUSY", QStringLiteral("2009-%1-%2").arg(month).arg(day, 2, 10, QLatin1Char('0')).toUtf8().constData(), 5);
  Check(Window().ListView3[0], {"A"});
  FailedRule("2");
  ASSERT_TRUE(Continue());
  EXPECT_EQ(Results(), (Strings{"R1"}));
}

// Failing means scoring strictly below the mark of 80 set by the fixture, so 79.99 fails and 80
// does not.
TEST_F(RoomRangeTest, AScoreEqualToThePassMarkHasNotFailed) {
  Room("R1");
  Room("R2");
  Audit("R1", "2009-01-10", 80);
  Audit("R2", "2009-01-10", 79.99);
  FailedRule("1");
  ASSERT_TRUE(Continue());
  EXPECT_EQ(Results(), (Strings{"R2"}));
}

// With no pass mark even a score of 10 is not a failure, so the failed-audits rule keeps no room.
// The refusal leaves the user on the area page with Continue enabled for another try.
TEST_F(RoomRangeTest, AnEmptyPassMarkFailsNoAudit) {
  Room("R1");
  Audit("R1", "2009-01-10", 10);
  Form().Setup->Text9[4]->setText(QString());
  FailedRule("1");
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("NO ROOMS AVAILABLE"));
  EXPECT_FALSE(Continue());
  const auto box = Ui().Last(testsupport::UiCallKind::MsgBox);
  EXPECT_EQ(box.text, "There are no rooms available within this range.");
  EXPECT_EQ(box.icon, ui::Icon::Exclamation);
  EXPECT_FALSE(Window().Frame3->isHidden());
  EXPECT_TRUE(Window().Frame7->isHidden());
  EXPECT_TRUE(Window().Command1->isEnabled());
}

TEST_F(RoomRangeTest, TheLatestAuditOfADayIsTheOneWithTheLatestTime) {
  Room("R1");
  // The times are chosen so that comparing them as text would go wrong: "09:15 am" sorts after
  // "02:30 pm". The 11:00 pm audit has the latest time of all but lies a day earlier, so the date
  // has to be compared first.
  Audit("R1", "2009-05-12", 85.5, "02:30 pm");
  Audit("R1", "2009-05-12", 40, "09:15 am");
  Audit("R1", "2009-05-11", 10, "11:00 pm");
  Window();
  const randomrooms::LatestAudit latest = randomrooms::FindLatestAudit(QStringLiteral("R1"));
  EXPECT_EQ(latest.date, "2009-05-12");
  EXPECT_EQ(latest.time, "14:30");
  EXPECT_EQ(latest.score, "85.50");
  // A room without audits gets these fixed values and no error. The date 1900-01-01 is what the
  // date rule then compares with.
  const randomrooms::LatestAudit none = randomrooms::FindLatestAudit(QStringLiteral("R9"));
  EXPECT_EQ(none.date, "1900-01-01");
  EXPECT_EQ(none.time, "00:00");
  EXPECT_EQ(none.score, "0.00");

  // The 02:30 pm audit passed, so the room's last audit did not fail.
  FailedRule("1");
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("NO ROOMS AVAILABLE"));
  EXPECT_FALSE(Continue());
}

// The date rule alone would give the opposite result: OLDPASS was last audited before the date and
// NEWFAIL after it. Only the outcome of the latest audit counts once both options are on.
TEST_F(RoomRangeTest, BothRulesKeepARoomAuditedSinceTheDateWhoseLatestAuditFailed) {
  Room("OLDPASS");
  Room("NEWFAIL");
  Audit("OLDPASS", "2009-01-01", 95);
  Audit("NEWFAIL", "2009-07-01", 20);
  DateRule("2009-06-01");
  FailedRule("1");
  ASSERT_TRUE(Continue());
  EXPECT_EQ(Results(), (Strings{"NEWFAIL"}));
}

struct DateTextCase {
  const char* name;
  const char* pattern;
  const char* typed;
  const char* date;  // null: "INVALID DATE"
};

class SinceDateTest : public RoomRangeTest, public ::testing::WithParamInterface<DateTextCase> {};

// R1 and R2 were audited on 1 June and 31 May, so a date misread by one day shows up. Read as 31
// May it would drop both rooms, and read as 2 June it would keep both.
TEST_P(SinceDateTest, IsReadAsAStoredDateOrInTheShortDatePattern) {
  const DateTextCase& c = GetParam();
  common::SetShortDateFormatOverride(T(c.pattern));
  Room("R1");
  Room("R2");
  Audit("R1", "2009-06-01", 50);
  Audit("R2", "2009-05-31", 50);
  DateRule(c.typed);
  if (!c.date) {
    Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("INVALID DATE"));
    EXPECT_FALSE(Continue());
    EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text, "Please enter a valid date.");
    // The date is refused before any room is listed, and the answer stays as the window's loading
    // set it.
    EXPECT_EQ(Window().ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(program::FormMessage, "NOROOMS");
    return;
  }
  EXPECT_EQ(randomrooms::SelectionDateText(T(c.typed)).value_or(QString()), T(c.date));
  ASSERT_TRUE(Continue());
  EXPECT_EQ(Results(), (Strings{"R2"}));
}

// The stored form is accepted under every pattern tried, and a four-digit year is accepted where
// the pattern has two. 2009-02-30 has the right form but is no real day. An empty date is refused,
// whereas an empty number of failed audits just turns its rule off.
INSTANTIATE_TEST_SUITE_P(
    Cases, SinceDateTest,
    ::testing::Values(DateTextCase{"stored", "M/d/yyyy", "2009-06-01", "2009-06-01"},
                      DateTextCase{"storedUnderDayFirst", "dd.MM.yy", " 2009-06-01 ", "2009-06-01"},
                      DateTextCase{"monthFirst", "M/d/yyyy", "6/1/2009", "2009-06-01"},
                      DateTextCase{"dayFirstTwoDigitYear", "dd.MM.yy", "01.06.09", "2009-06-01"},
                      DateTextCase{"fourDigitYearWhereTwo", "dd.MM.yy", "01.06.2009", "2009-06-01"},
                      DateTextCase{"notADate", "M/d/yyyy", "June", nullptr},
                      DateTextCase{"noSuchDay", "M/d/yyyy", "2009-02-30", nullptr},
                      DateTextCase{"empty", "M/d/yyyy", "", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Continue: the percentage lists.

TEST_F(RoomRangeTest, PercentageListsShowTheShareOfEachUsedCode) {
  for (const char* type : {"A", "B", "C"}) Code(0, type, "type");
  Code(1, "ALL", "everywhere");
  const char* types[8] = {"A", "B", "B", "B", "B", "B", "B", "B"};
  for (int i = 0; i < 8; ++i) Room(QStringLiteral("R%1").arg(i).toUtf8().constData(), types[i], {"ALL"});
  RoomRange& w = Window();
  ASSERT_TRUE(Continue());
  EXPECT_EQ(Column(w.ListView2[0]), (Strings{"A", "B"}));
  EXPECT_EQ(Column(w.ListView2[0], RoomRange::PercentInUseColumn), (Strings{"012.50", "087.50"}));
  EXPECT_EQ(Column(w.ListView2[0], RoomRange::PercentSelectedColumn), (Strings{"", ""}));
  EXPECT_EQ(Column(w.ListView2[1], RoomRange::PercentInUseColumn), (Strings{"100.00"}));
  EXPECT_EQ(w.ListView2[2]->topLevelItemCount(), 0);
  EXPECT_FALSE(w.ListView2[0]->isHidden());
  EXPECT_EQ(randomrooms::PercentPageGroup, 0);
}

TEST_F(RoomRangeTest, ContinueBackContinueGivesTheSameListsAndLosesThePercentages) {
  Code(0, "A");
  Code(0, "B");
  Room("1", "A");
  Room("2", "B");
  RoomRange& w = Window();
  ASSERT_TRUE(Continue());
  // The menu acts on the current line, so A is made current first. Entry 5 stands for 50 percent,
  // which goes into both the line and the group's total.
  w.ListView2[0]->setCurrentItem(Line(w.ListView2[0], "A"));
  w.rpmenu2_Click(5);
  EXPECT_EQ(randomrooms::GroupPercentTotal[0], 50);
  w.Command3_Click();
  EXPECT_FALSE(w.Frame3->isHidden());
  EXPECT_TRUE(w.Frame1->isHidden() && w.Frame2->isHidden());
  // The second Continue must build its lists afresh. Leftover lines would double the rooms, and a
  // leftover total of 50 would no longer match the now empty lines.
  ASSERT_TRUE(Continue());
  EXPECT_EQ(Results(), (Strings{"1", "2"}));
  EXPECT_EQ(Column(w.ListView2[0], RoomRange::PercentSelectedColumn), (Strings{"", ""}));
  EXPECT_TRUE(CheckedLines(w.ListView2[0]).empty());
  EXPECT_EQ(randomrooms::GroupPercentTotal[0], 0);
}

// The room filter of "Continue" called without the window: each group with
// checked codes keeps the rooms that hold one of them (a Null code none), a
// group without keeps every room; the lines in room-number order.
TEST_F(RoomRangeTest, TheRoomFilterAloneKeepsTheRoomsOfTheCheckedCodes) {
  Room("103", "OFFICE", {"F1"});
  Room("101", "OFFICE", {"F2"}, "CORNER");
  Room("102", "STORE", {"F1"});
  Room("104", nullptr, {"F1"});
  // Entry 0 holds the room types and entry 1 the codes of sort field 1. Entries left empty are
  // groups without checks.
  std::array<QSet<QString>, randomrooms::GroupCount> checked;
  checked[0] = {QStringLiteral("OFFICE"), QStringLiteral("STORE")};
  checked[1] = {QStringLiteral("F1")};
  std::vector<int> heard;
  const std::vector<QStringList> rooms =
      randomrooms::RoomsWithCheckedCodes(checked, [&](int percent) { heard.push_back(percent); });
  ASSERT_EQ(rooms.size(), 2u);
  EXPECT_EQ(rooms[0], (QStringList{"102", "", "STORE", "F1", "", "", ""}));
  EXPECT_EQ(rooms[1].front(), "103");
  // Progress is reported once for each of the four rooms read, including the rejected ones, so it
  // runs to 100 even though only two rooms are kept.
  EXPECT_EQ(heard, (std::vector<int>{25, 50, 75, 100}));

  // Without the sort-field condition 101 comes back, making three. 104 stays out, because its Null
  // type still matches neither checked type.
  checked[1].clear();
  EXPECT_EQ(randomrooms::RoomsWithCheckedCodes(checked, [](int) {}).size(), 3u);
}

}  // namespace
