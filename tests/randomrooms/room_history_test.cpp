// A room's audit history as the random selection reads it: the audits the
// index "Room" finds for the room, whichever way "Audit Main" is read (room by
// room, or one walk over the whole table) and whatever the case of the letters
// its audits were stored with.
#include <QDate>

#include "randomrooms/room_history.h"
#include "room_range_fixture.h"

namespace {

using namespace randomroomstest;
using randomrooms::AuditWalk;
using randomrooms::RoomAudits;
using Strings = std::vector<std::string>;
using Scores = std::vector<std::optional<double>>;

class RoomHistoryTest : public RoomRangeTest {
 protected:
  // Room b02's audits stored under its number in capitals and as the room
  // has it, the capitals first: the latest (2009-02-10, failed at 40) under
  // "B02". A01 has audits of its own, C03 none. The pass mark is 70.
  void CaseVariantBuilding() {
    Form().Setup->Text9[4]->setText(QStringLiteral("70"));
    for (const char* room : {"A01", "b02", "C03"}) Room(room);
    Audit("B02", "2009-02-10", 40);
    Audit("b02", "2009-01-25", 95);
    Audit("A01", "2009-03-01", 50);
    Audit("A01", "2008-11-01", 20);
  }
  // Audits of a room the building does not list, enough for the rooms to be
  // sought one by one.
  static void UnrelatedAudits(int count) {
    dao::BeginTrans();
    for (int i = 0; i < count; ++i) {
      const QByteArray date = QDate(2000, 1, 1).addDays(i).toString(Qt::ISODate).toLatin1();
      Audit("ZZZ", date.constData(), 75);
    }
    dao::CommitTrans();
  }
  static QHash<QString, RoomAudits> Read(AuditWalk walk) {
    return randomrooms::ReadAuditsOfRooms({QStringLiteral("A01"), QStringLiteral("b02"), QStringLiteral("C03")}, walk);
  }
};

TEST_F(RoomHistoryTest, BothWaysOfReadingFindTheAuditsStoredUnderACaseVariant) {
  CaseVariantBuilding();
  UnrelatedAudits(3 * 64 + 1);
  for (const AuditWalk walk : {AuditWalk::RoomByRoom, AuditWalk::WholeTable, AuditWalk::ByCount}) {
    SCOPED_TRACE(static_cast<int>(walk));
    const QHash<QString, RoomAudits> audits = Read(walk);
    ASSERT_EQ(audits.size(), 3);
    const RoomAudits& b02 = audits[QStringLiteral("b02")];
    EXPECT_EQ(b02.latest.date, "2009-02-10");
    EXPECT_EQ(b02.latest.time, "09:00");
    EXPECT_EQ(b02.latest.score, "40.00");
    EXPECT_EQ(b02.scoresOldestFirst, (Scores{95.0, 40.0}));
    EXPECT_EQ(audits[QStringLiteral("A01")].scoresOldestFirst, (Scores{20.0, 50.0}));
    EXPECT_EQ(audits[QStringLiteral("C03")].latest.date, "1900-01-01");
    EXPECT_TRUE(audits[QStringLiteral("C03")].scoresOldestFirst.empty());
  }
  // The latest audit alone, as the restore of a profile's rooms reads it.
  EXPECT_EQ(randomrooms::FindLatestAudit(QStringLiteral("b02")).date, "2009-02-10");
  EXPECT_EQ(randomrooms::FindLatestAudit(QStringLiteral("B02")).score, "40.00");
}

struct VerdictCase {
  const char* name;
  const char* since;   // the date rule's date, or none
  const char* failed;  // the failed-audits rule's N, or none
  Strings rooms;       // the rooms kept
};

std::ostream& operator<<(std::ostream& os, const VerdictCase& c) { return os << c.name; }

class RoomHistoryVerdictTest : public RoomHistoryTest,
                               public ::testing::WithParamInterface<std::tuple<VerdictCase, bool>> {};

// Continue on the same rooms, with a few audits (one walk over the table) and
// with many unrelated ones (a seek per room): the same rooms are kept.
TEST_P(RoomHistoryVerdictTest, ContinueKeepsTheSameRoomsWhateverTheNumberOfAudits) {
  const auto& [c, many] = GetParam();
  CaseVariantBuilding();
  if (many) UnrelatedAudits(1500);
  if (c.since) DateRule(c.since);
  if (c.failed) FailedRule(c.failed);
  ASSERT_TRUE(Continue());
  EXPECT_EQ(Results(), c.rooms);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoomHistoryVerdictTest,
    ::testing::Combine(
        ::testing::Values(
            // b02 was audited since the date (under "B02"): dropped.
            VerdictCase{"auditedSinceTheDate", "2009-01-20", nullptr, {"C03"}},
            // Its latest audit, under "B02", failed: kept with A01.
            VerdictCase{"latestFailed", nullptr, "1", {"A01", "b02"}},
            VerdictCase{"bothRules", "2009-01-20", "1", {"A01", "b02"}},
            // Its two latest audits did not both fail.
            VerdictCase{"lastTwoFailed", nullptr, "2", {"A01"}}),
        ::testing::Bool()),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_manyAudits" : "_fewAudits");
    });

}  // namespace
