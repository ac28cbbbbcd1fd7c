// Another program locks the current building during a send: the send is
// refused with its own message, and then the reopen of the building meets the
// same lock. That is told after the refusal, with the offer to try again,
// and the program does not end.
#include <gtest/gtest.h>

#include <QLabel>

#include <functional>
#include <memory>
#include <vector>

#include "database/building_db.h"
#include "fixtures/at_mark.h"
#include "handheld/load_palm.h"
#include "handheld/send/prepare_tables.h"
#include "platform/dao/dao_fixture.h"
#include "platform/sync/sync.h"
#include "program/main_state.h"
#include "send_fixture.h"
#include "support/znt_test.h"

namespace {

using namespace handheldtest;

struct LockCase {
  const char* name;
  bool whileWritten;  // taken while the building's files are written, else before the send
  const char* refused;
};

class SendReopenTest : public testsupport::ZntTest, public ::testing::WithParamInterface<LockCase> {
 protected:
  void SetUp() override {
    testsupport::ZntTest::SetUp();
    PrepareSendFolders(ProgramFolder(), DataFolder());
    database::OpenBuildingDatabase();
    building_ = database::OpenDatabasePath;
    program::FormMessage2 = kUser;
    window_ = std::make_unique<handheld::LoadPalm>();
    window_->Form_Load();
    timeout_ = dao::BusyTimeout();
    dao::SetBusyTimeout(0);
  }
  void TearDown() override {
    dao::SetBusyTimeout(timeout_);
    Ui().SetDoEventsHook({});
    window_.reset();
    testsupport::ZntTest::TearDown();
  }

  QString building_;
  std::unique_ptr<handheld::LoadPalm> window_;
  int timeout_ = 0;
};

TEST_P(SendReopenTest, TheRefusalComesFirstAndARetryOpensTheBuildingOnceTheLockIsGone) {
  const LockCase& c = GetParam();
  dao_test::SqliteClient other(building_);
  ASSERT_TRUE(other.started() && other.open());
  QString locked;
  if (c.whileWritten) {
    Ui().SetDoEventsHook([&] {
      if (!window_->Label6->isHidden() && locked.isEmpty()) locked = other.Send(QStringLiteral("BEGIN EXCLUSIVE"));
    });
  } else {
    locked = other.Send(QStringLiteral("BEGIN EXCLUSIVE"));
  }
  QString released;
  // The first reopen meets the lock; the one the user asks for finds it gone.
  const fixtures::AtEachMark reopen(QStringLiteral("reopen after operation"),
                                    {[] {}, [&] { released = other.Send(QStringLiteral("ROLLBACK")); }});
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT LOAD PALM"));
  Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("DATABASE IN USE"));
  handheld::PalmDatabaseList[1] = {program::CurrentDatabaseFile, QStringLiteral("QUICK")};
  program::FormMessage = QStringLiteral("LOAD");
  handheld::PreparePalmTables(*window_);
  Ui().SetDoEventsHook({});

  EXPECT_EQ(locked, "ok");
  EXPECT_EQ(released, "ok");
  EXPECT_EQ(reopen.Passes(), 2);
  EXPECT_FALSE(Ui().EndedWith().has_value());
  const auto boxes = Ui().MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "The database " + building_ + QString::fromUtf8(c.refused));
  EXPECT_EQ(boxes[1].title, "DATABASE IN USE");
  EXPECT_EQ(boxes[1].text, "The database " + building_ +
                               " could not be opened again: it is in use by another program.  Would you like to try "
                               "again?");
  ASSERT_TRUE(database::BuildingDatabaseIsOpen());
  EXPECT_EQ(database::OpenDatabasePath, building_);
  EXPECT_EQ(program::FormMessage, QStringLiteral("NOBUILDING"));
  EXPECT_TRUE(handsync::QueuedFiles(ProgramFolder()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SendReopenTest,
    ::testing::Values(LockCase{"beforeTheSend", false,
                               " cannot be opened: it is in use by another program; try again when it has finished."},
                      LockCase{"whileItsFilesAreWritten", true,
                               " cannot be read: it is in use by another program; try again when it has finished.  "
                               "Nothing has been sent to the palm."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
