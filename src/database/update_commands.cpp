#include "database/update_commands.h"

#include "database/building_db.h"
#include "database/upgrade.h"
#include "platform/ui/ui.h"
#include "program/frame.h"
#include "program/main_state.h"
#include "program/main_window_disabled.h"

namespace database {

namespace {

// A paragraph typed and a score changed on the Audit Detail page are saved
// and recalculated before the database is closed for the update: the update
// may end the program without the main window's unload.
void ApplyPendingEdits() {
  if (program::Frame* frame = program::CurrentFrame()) frame->ApplyPendingEdits();
}

}  // namespace

void OPTUPDATEDB_Click() {
  const ui::Answer answer =
      ui::MsgBox(QStringLiteral("Would you like to update all databases in ") + program::DataFolder +
                     QStringLiteral(" ?"),
                 ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("PERFORM UPDATE?"), ui::Answer::No);
  if (answer != ui::Answer::Yes) return;
  ApplyPendingEdits();
  // The run closes the database and reopens it at its end.
  const program::MainWindowDisabled closed;
  UpdateAllDatabases(false);
}

void ADMIN_Updatedatabase_Click(int index) {
  if (index != 1) return;
  ApplyPendingEdits();
  const program::MainWindowDisabled closed;
  CloseBuildingDatabase();
  ui::DoEvents();
  // The run clears the request when it ends.
  DataUpdateRequested = program::FlagOn;
  UpdateAllDatabases(true);
  if (DataUpdateApplied != program::FlagOff && UpdatedDatabaseCount > 0) {
    ui::SetMousePointer(ui::Pointer::Default);
    ui::MsgBox(QStringLiteral("A Brevant Data Update has been applied, DA Vedir will now close."), ui::Buttons::OK,
               ui::Icon::Information, QStringLiteral("(6C) DATA UPDATE APPLIED"));
    ui::EndProgram();
  }
}

}  // namespace database
