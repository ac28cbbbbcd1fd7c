// The random selection on a building it cannot read, a page of a table or
// index damaged on disk or the file held by another program's exclusive
// lock: every read that fails is told, titled "CANNOT SELECT ROOMS", and is
// never taken for a table without rows: no room is dropped or kept as
// "without audits", no code list passes for complete, and a building is
// never said to have no scheme.
#include "platform/dao/dao_fixture.h"
#include "randomrooms/room_history.h"
#include "room_range_fixture.h"
#include "support/damaged_file.h"

namespace {

using namespace randomroomstest;
using Strings = std::vector<std::string>;

const QString kTitle = QStringLiteral("CANNOT SELECT ROOMS");

class UnreadBuildingTest : public RoomRangeTest {
 protected:
  // Three rooms of types A and B, audits of R1 and R2, one scheme.
  void Building() {
    Code(0, "A");
    Code(0, "B");
    Room("R1", "A");
    Room("R2", "A");
    Room("R3", "B");
    Audit("R1", "2009-06-01", 50);
    Audit("R2", "2009-01-10", 90);
    dao::Recordset& schemes = *database::TblSchemeNames;
    if (schemes.RecordCount() == 0) {
      schemes.AddNew();
      schemes.Set("Scheme Number", T("STD"));
      schemes.Set("Description", T("Standard"));
      schemes.Update();
    }
  }
  // The building closed, the root page of `object` ("table" or "index",
  // by its name in the file) zeroed, and the building opened again.
  void Damage(const char* type, const char* object) {
    database::CloseBuildingDatabase();
    testsupport::ZeroRootPage(SamplePath(), type, T(object));
    database::OpenBuildingDatabase();
  }
  // The message that told the failure: its text, after checking its title
  // and icon.
  QString Told() {
    const testsupport::UiCall box = Ui().Last(testsupport::UiCallKind::MsgBox);
    EXPECT_EQ(box.title, kTitle);
    EXPECT_EQ(box.icon, ui::Icon::Exclamation);
    return box.text;
  }
  QString Unreadable() const { return QStringLiteral("The database ") + SamplePath() + QStringLiteral(" cannot be read: "); }
  // The area page as the user left it, with no room found.
  void ExpectAreaPageWithoutRooms() {
    EXPECT_FALSE(Window().Frame3->isHidden());
    EXPECT_TRUE(Window().Frame1->isHidden());
    EXPECT_TRUE(Window().Frame7->isHidden());
    EXPECT_TRUE(Window().Command1->isEnabled());
    EXPECT_TRUE(Window().Command7->isEnabled());
    EXPECT_FALSE(Window().Running());
    EXPECT_EQ(Window().ListView1->topLevelItemCount(), 0);
  }
};

TEST_F(UnreadBuildingTest, AnAuditIndexThatCannotBeReadFailsEitherWayOfReading) {
  Building();
  Damage("index", "Audit Main.Room");
  const QStringList rooms{QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")};
  for (const randomrooms::AuditWalk walk : {randomrooms::AuditWalk::RoomByRoom, randomrooms::AuditWalk::WholeTable}) {
    SCOPED_TRACE(static_cast<int>(walk));
    EXPECT_EQ(dao_test::ErrorOf([&] { randomrooms::ReadAuditsOfRooms(rooms, walk); }), dao::ErrNotADatabase);
  }
  EXPECT_EQ(dao_test::ErrorOf([] { randomrooms::FindLatestAudit(QStringLiteral("R1")); }), dao::ErrNotADatabase);
}

struct ContinueCase {
  const char* name;
  const char* type;    // what is damaged: "table" or "index"
  const char* object;  // its name in the file
  const char* since;   // the date rule's date, or none
  const char* failed;  // the failed-audits rule's N, or none
};

std::ostream& operator<<(std::ostream& os, const ContinueCase& c) { return os << c.name; }

class UnreadContinueTest : public UnreadBuildingTest, public ::testing::WithParamInterface<ContinueCase> {};

// Continue stops, saying so, where before it went on as if the rooms had no
// audits (or there were no rooms, or no codes in the percentage lists).
TEST_P(UnreadContinueTest, ContinueSaysTheBuildingCannotBeReadAndSelectsNothing) {
  const ContinueCase& c = GetParam();
  Building();
  Window();  // loaded while the building could be read
  Damage(c.type, c.object);
  if (c.since) DateRule(c.since);
  if (c.failed) FailedRule(c.failed);
  Ui().ExpectMsgBox(ui::Answer::OK, kTitle);
  EXPECT_FALSE(Continue());
  const QString text = Told();
  EXPECT_TRUE(text.startsWith(Unreadable())) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("is not a database or is damaged"))) << text.toStdString();
  EXPECT_TRUE(text.endsWith(QStringLiteral(".  No rooms have been selected; the choices on this page are kept.")))
      << text.toStdString();
  ExpectAreaPageWithoutRooms();
}

INSTANTIATE_TEST_SUITE_P(
    Damaged, UnreadContinueTest,
    ::testing::Values(
        ContinueCase{"auditIndexWithTheDateRule", "index", "Audit Main.Room", "2009-05-01", nullptr},
        ContinueCase{"auditIndexWithTheFailedRule", "index", "Audit Main.Room", nullptr, "1"},
        ContinueCase{"auditTable", "table", "Audit Main", "2009-05-01", nullptr},
        ContinueCase{"roomTable", "table", "Room Info", nullptr, nullptr},
        ContinueCase{"roomTypesForThePercentages", "table", "Room Types", nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnreadBuildingTest, ACodeTableThatCannotBeReadIsToldAsTheWindowLoads) {
  Building();
  Damage("table", "Room Types");
  Ui().ExpectMsgBox(ui::Answer::OK, kTitle);
  Window();
  const QString text = Told();
  EXPECT_TRUE(text.startsWith(Unreadable())) << text.toStdString();
  EXPECT_TRUE(text.endsWith(QStringLiteral(".  The lists of codes may be incomplete; close this window and try again "
                                           "when the database can be read.")))
      << text.toStdString();
  EXPECT_EQ(program::FormMessage, "NOROOMS");
}

TEST_F(UnreadBuildingTest, AHandOverThatCannotReadTheSchemesSaysSoAndHandsNothingOver) {
  Building();
  ASSERT_TRUE(Continue());
  Number("2");
  Window().Command2_Click();
  ASSERT_FALSE(Window().Frame4->isHidden());
  const Strings chosen = CheckedLines(Window().ListView1);
  ASSERT_EQ(chosen.size(), 2u);
  Damage("table", "Scheme Names");
  Ui().ExpectMsgBox(ui::Answer::OK, kTitle);
  Window().Command4_Click();
  const QString text = Told();
  EXPECT_TRUE(text.startsWith(Unreadable())) << text.toStdString();
  EXPECT_TRUE(text.endsWith(QStringLiteral(".  Nothing has been loaded into the palm; the rooms stay chosen here.")))
      << text.toStdString();
  EXPECT_NE(program::FormMessage, "LOADRANDOMYES");
  EXPECT_EQ(Window().result(), 0);
  EXPECT_EQ(CheckedLines(Window().ListView1), chosen);
}

// Another program holds the file under an exclusive lock: the run says the
// building is in use, as the send does, and once the lock has ended the same
// Continue selects the rooms.
TEST_F(UnreadBuildingTest, AnotherProgramsLockIsToldAndContinueWorksOnceItHasEnded) {
  Building();
  Window();
  DateRule("2009-05-01");
  dao_test::SqliteClient other(SamplePath());
  ASSERT_TRUE(other.started() && other.open());
  ASSERT_EQ(other.Send(QStringLiteral("BEGIN EXCLUSIVE")), "ok");
  const int timeout = dao::BusyTimeout();
  dao::SetBusyTimeout(0);
  Ui().ExpectMsgBox(ui::Answer::OK, kTitle);
  const bool turned = Continue();
  dao::SetBusyTimeout(timeout);
  ASSERT_EQ(other.Send(QStringLiteral("ROLLBACK")), "ok");
  other.Quit();
  EXPECT_FALSE(turned);
  EXPECT_EQ(Told(), Unreadable() + QStringLiteral("it is in use by another program; try again when it has finished.  "
                                                  "No rooms have been selected; the choices on this page are kept."));
  ExpectAreaPageWithoutRooms();

  ASSERT_TRUE(Continue());
  EXPECT_EQ(Results(), (Strings{"R2", "R3"}));
}

}  // namespace
