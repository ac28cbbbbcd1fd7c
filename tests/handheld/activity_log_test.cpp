// The handheld activity log: the rules every writer follows for a new row,
// the program installation's row, and the administrator's clearing.
#include <gtest/gtest.h>

#include <QDate>
#include <QTime>

#include "database/building_db.h"
#include "fixtures/program_folder.h"
#include "handheld/activity_log.h"
#include "program/main_state.h"
#include "support/znt_test.h"

namespace {

// Checks how rows get into and out of the table Activity_Palm, on a copy of the sample building
// made for each test. The functions under test reach the table through the global
// database::TblActivityPalm, take the user from program::FormMessage2 and the time from the clock
// that Ui() sets. Log reads the table back through building_, so it still works after the
// program's own handle is closed.
class ActivityLogTest : public testsupport::ZntTest {
 protected:
  void SetUp() override {
    testsupport::ZntTest::SetUp();
    fixtures::CopySampleBuilding(Path());
    building_ = dao::OpenDatabase(Path());
    database::TblActivityPalm = building_->OpenTable("Activity_Palm");
    Ui().SetDate(QDate(2026, 12, 17));
    Ui().SetTime(QTime(9, 5));
  }
  void TearDown() override {
    // The program's handle on the table goes first, then the database object it was opened from.
    database::CloseBuildingDatabase();
    building_->Close();
    testsupport::ZntTest::TearDown();
  }
  QString Path() const { return DataFolder() + "ZNT_SAMPLE.MDB"; }

  // The log's rows in counter order: counter, user, date, time and action.
  QStringList Log() {
    QStringList rows;
    auto rs = building_->OpenTable("Activity_Palm");
    if (rs->RecordCount() == 0) return rows;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
      QStringList values;
      for (const char* field : {"Counter", "PalmUserID", "Date", "Time", "ActionTaken"}) {
        const dao::Variant v = rs->Get(field);
        // A Null shows as "~", so it can be told from an empty text.
        values << (v.isNull() ? QStringLiteral("~") : v.toString());
      }
      rows << values.join('|');
    }
    // The text sort gives counter order because the counter leads the line and is padded to seven
    // digits. An eight-digit 10000000 would sort before 9999999.
    rows.sort();
    return rows;
  }
  void ReplaceCounters(const QStringList& counters, bool ascendingIndex) {
    // The global recordset is dropped while the rows and the index change, and is opened again at
    // the end so that it sees both.
    database::TblActivityPalm.reset();
    auto rs = building_->OpenTable("Activity_Palm");
    while (rs->RecordCount() > 0) {
      rs->MoveFirst();
      rs->Delete();
    }
    for (const QString& counter : counters) {
      rs->AddNew();
      rs->Set("Counter", counter);
      rs->Set("PalmUserID", "HANDHELD1");
      rs->Update();
    }
    rs->Close();
    if (ascendingIndex) {
      // The index keeps its name and is rebuilt ascending. Without this step the table keeps the
      // index it came with, which the case names call descending.
      building_->DeleteIndex("Activity_Palm", "Counter");
      building_->AppendIndex("Activity_Palm", dao::IndexDef::Make("Counter", "Counter"));
    }
    database::TblActivityPalm = building_->OpenTable("Activity_Palm");
  }

  std::shared_ptr<dao::Database> building_;
};

// The copy's rows as Log gives them. Their counters end at 3, so the first row a test adds is
// 0000004.
const QStringList kSample = {"0000001|HANDHELD1|2024-03-01|8:55 am|Palm program loaded",
                             "0000002|HANDHELD1|2024-03-04|11:02 am|Retrieved 2 audits",
                             "0000003|HANDHELD2|2024-04-08|3:30 pm|Retrieved 2 audits"};

// Hour 0 is 12 am and hour 12 is 12 pm. The hour has no leading zero, the minutes keep theirs:
// 0:05 gives "12:05 am".
TEST(ActivityTimeTest, TwelveHourClockWithEnglishDesignators) {
  const std::pair<QTime, QString> cases[] = {
      {QTime(0, 5), "12:05 am"},  {QTime(13, 7), "1:07 pm"},  {QTime(9, 5), "9:05 am"},
      {QTime(12, 30), "12:30 pm"}, {QTime(23, 59), "11:59 pm"}, {QTime(11, 0), "11:00 am"},
  };
  for (const auto& [time, text] : cases) EXPECT_EQ(handheld::ActivityTime(time), text) << text.toStdString();
}

struct CounterCase {
  const char* name;
  QStringList counters;
  bool ascendingIndex;
  const char* next;
};

class CounterTest : public ActivityLogTest, public ::testing::WithParamInterface<CounterCase> {};

// The counter is checked twice, as computed and as it stands in the row that an append writes.
TEST_P(CounterTest, FollowsTheHighestCounter) {
  ReplaceCounters(GetParam().counters, GetParam().ascendingIndex);
  EXPECT_EQ(handheld::NextActivityCounter(*database::TblActivityPalm), GetParam().next);
  program::FormMessage2 = "DEMO";
  EXPECT_TRUE(handheld::AppendPalmActivity("Loaded"));
  const QStringList added = Log().filter("|Loaded");
  ASSERT_EQ(added.size(), 1);
  EXPECT_EQ(added[0].section('|', 0, 1), QString(GetParam().next) + "|DEMO");
}

// The highest counter decides, wherever its row stands and whichever way the index runs: 7, 41 and
// 3 give 42. Past 9999999 the text grows to eight digits, and a counter that is no number counts
// as none, so numbering starts at 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, CounterTest,
    ::testing::Values(CounterCase{"emptyTable", {}, false, "0000001"},
                      CounterCase{"afterOneDescending", {"0000041"}, false, "0000042"},
                      CounterCase{"afterOneAscending", {"0000041"}, true, "0000042"},
                      CounterCase{"highestAmongOthersDescending", {"0000007", "0000041", "0000003"}, false, "0000042"},
                      CounterCase{"highestAmongOthersAscending", {"0000007", "0000041", "0000003"}, true, "0000042"},
                      CounterCase{"beyondSevenDigits", {"9999999"}, false, "10000000"},
                      CounterCase{"unreadableCounters", {"none"}, false, "0000001"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActivityLogTest, ARowCarriesTheUserTodayAndTheTimeOfNow) {
  program::FormMessage2 = "DEMO";
  Ui().SetTime(QTime(0, 5));
  EXPECT_TRUE(handheld::AppendPalmActivity("Loaded with STD (List)"));
  Ui().SetTime(QTime(13, 7));
  EXPECT_TRUE(handheld::LogPalmActivity("LOADPROGRAM", 0));
  // A word the installation does not use writes nothing.
  EXPECT_FALSE(handheld::LogPalmActivity("RETRIEVE", 3));
  // A user too long for the log's field leaves it empty; the row is still added.
  program::FormMessage2 = QString(31, 'U');
  EXPECT_TRUE(handheld::AppendPalmActivity("Retrieved 1 audits"));
  // The refused word RETRIEVE uses up no counter, so the numbers run 4, 5, 6 without a gap.
  EXPECT_EQ(Log(), kSample + QStringList({"0000004|DEMO|2026-12-17|12:05 am|Loaded with STD (List)",
                                          "0000005|DEMO|2026-12-17|1:07 pm|Palm program loaded",
                                          "0000006|~|2026-12-17|1:07 pm|Retrieved 1 audits"}));
}

TEST_F(ActivityLogTest, WithoutAnOpenDatabaseNothingIsWritten) {
  database::CloseBuildingDatabase();
  EXPECT_FALSE(handheld::AppendPalmActivity("Loaded"));
  EXPECT_FALSE(handheld::LogPalmActivity("LOADPROGRAM", 0));
  handheld::ClearAllPalmActivity();
  EXPECT_EQ(Log(), kSample);
}

struct ClearCase {
  const char* name;
  // Held as a function so that the clearing runs inside the test, after SetUp has opened the
  // database.
  std::function<void()> clear;
  QStringList left;
};

class ClearTest : public ActivityLogTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearTest, DeletesTheRowsOfTheOpenDatabase) {
  // Another building's log is left alone.
  fixtures::CopySampleBuilding(DataFolder() + "ZNT_OTHER.MDB");
  GetParam().clear();
  EXPECT_FALSE(dao::InTransaction());
  EXPECT_EQ(Log(), GetParam().left);
  auto other = dao::OpenDatabase(DataFolder() + "ZNT_OTHER.MDB");
  EXPECT_EQ(other->OpenTable("Activity_Palm")->RecordCount(), 3);
  other->Close();
}

// The user must match in case, and a Null user deletes nothing rather than everything.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClearTest,
    ::testing::Values(
        ClearCase{"currentUser", [] { handheld::ClearPalmActivityOfUser("HANDHELD1"); }, {kSample[2]}},
        ClearCase{"otherUser", [] { handheld::ClearPalmActivityOfUser("HANDHELD2"); }, {kSample[0], kSample[1]}},
        // The user exactly as the list shows it.
        ClearCase{"userInOtherCase", [] { handheld::ClearPalmActivityOfUser("handheld1"); }, kSample},
        ClearCase{"noUserSelected", [] { handheld::ClearPalmActivityOfUser(QString()); }, kSample},
        ClearCase{"userWithoutRows", [] { handheld::ClearPalmActivityOfUser("DEMO"); }, kSample},
        ClearCase{"allUsers", [] { handheld::ClearAllPalmActivity(); }, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
