// The update commands recalculate a pending score correction before they
// close the database: the update may end the program without the unload
// that would otherwise rescore it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "audits/audit_detail_page.h"
#include "database/building_db.h"
#include "database/update_commands.h"
#include "fixtures/started_program.h"
#include "mainwindow/audit_main.h"
#include "program/main_state.h"

namespace {

// Replaces the rescoring with a counter. It does not touch ScoresEdited, so when the flag is found
// off after a command, it was cleared outside this method.
class RecordingMain : public mainwindow::Audit_Main {
 public:
  bool ApplyPendingScoreEdits() override {
    ++calls;
    // Has to be read during the call. The database is open again after the command, so a later
    // look could not tell whether rescoring came before the close.
    openAtCall = database::BuildingDatabaseIsOpen();
    return true;
  }
  int calls = 0;
  bool openAtCall = false;
};

enum class Command { UpdateInFolder, AdministratorItem1, AdministratorItem2, UpdateDeclined };

struct PendingCase {
  const char* name;
  Command command;
  int calls;  // 1: rescored first; 0: nothing ran
};

// Lets a failure message show the name of the case. It must stay in the namespace of PendingCase
// to be found.
std::ostream& operator<<(std::ostream& os, const PendingCase& c) { return os << c.name; }

class UpdatePendingEdits : public fixtures::StartedProgramTest, public ::testing::WithParamInterface<PendingCase> {
 protected:
  // The order matters: the recording form is put in place after the base setup and before the
  // program starts with it.
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    form_ = std::make_unique<RecordingMain>();
    // The customer administrator: structure and data updates are allowed.
    ASSERT_FALSE(Start(QStringLiteral("[GARNOLD TUX RIVET]")).has_value());
    Ui().ClearCalls();
  }
  // The cast is unchecked and relies on the RecordingMain that SetUp stores in form_.
  RecordingMain& Main() { return static_cast<RecordingMain&>(Form()); }
};

TEST_P(UpdatePendingEdits, AreRescoredWhileTheDatabaseIsOpen) {
  // Set for all cases, so those with 0 calls also show that the correction stays pending.
  Main().AuditDetail->ScoresEdited = program::FlagOn;
  switch (GetParam().command) {
    case Command::UpdateInFolder:
      // Answers are lined up before the command runs, in the order in which the boxes appear.
      Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("PERFORM UPDATE?"));
      Ui().ExpectMsgBox(ui::Answer::OK);  // the summary
      database::OPTUPDATEDB_Click();
      break;
    case Command::UpdateDeclined:
      Ui().ExpectMsgBox(ui::Answer::No, QStringLiteral("PERFORM UPDATE?"));
      database::OPTUPDATEDB_Click();
      break;
    case Command::AdministratorItem1:
      // Unlike the No in UpdateDeclined, this one does not stop the command: the summary still
      // follows and one rescoring is expected.
      Ui().ExpectMsgBox(ui::Answer::No, QStringLiteral("GARNOLD TUX RIVET"));  // no data update
      Ui().ExpectMsgBox(ui::Answer::OK);                                       // the summary
      database::ADMIN_Updatedatabase_Click(1);
      break;
    case Command::AdministratorItem2:
      // No message box is expected for this item.
      database::ADMIN_Updatedatabase_Click(2);
      break;
  }
  EXPECT_EQ(Main().calls, GetParam().calls);
  if (GetParam().calls > 0) {
    EXPECT_TRUE(Main().openAtCall);
    EXPECT_EQ(Main().AuditDetail->ScoresEdited, program::FlagOff);
  } else {
    EXPECT_EQ(Main().AuditDetail->ScoresEdited, program::FlagOn);
  }
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());
}

INSTANTIATE_TEST_SUITE_P(Commands, UpdatePendingEdits,
                         ::testing::Values(PendingCase{"UpdateInCurrentFolder", Command::UpdateInFolder, 1},
                                           PendingCase{"UpdateDeclined", Command::UpdateDeclined, 0},
                                           PendingCase{"InCurrentDataFolder", Command::AdministratorItem1, 1},
                                           PendingCase{"OtherAdministratorItem", Command::AdministratorItem2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a pending correction nothing is rescored.
TEST_F(UpdatePendingEdits, NothingPendingNothingRescored) {
  // The answers match the UpdateInFolder case; only the flag is not set. GetParam must not be used
  // here, since a TEST_F has no parameter.
  Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("PERFORM UPDATE?"));
  Ui().ExpectMsgBox(ui::Answer::OK);
  database::OPTUPDATEDB_Click();
  EXPECT_EQ(Main().calls, 0);
}

}  // namespace
