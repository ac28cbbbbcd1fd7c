#include "randomrooms/building_reads.h"

#include "database/building_db.h"
#include "kit/editor_parts.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"

namespace randomrooms {

bool MoveToFirstRow(dao::Recordset& table) {
  try {
    table.MoveFirst();
  } catch (const dao::Error& e) {
    if (e.number() != dao::ErrNoCurrentRecord) throw;  // an empty table
    return false;
  }
  return true;
}

void ReportUnreadBuilding(const dao::Error& error, const QString& outcome) {
  // Another program's lock is named as the send names it; any other failure
  // by the engine's own words.
  const QString why = error.number() == dao::ErrLocked ? database::InUseByAnotherProgram() : kit::EngineText(error);
  ui::SetMousePointer(ui::Pointer::Default);
  ui::MsgBox(QStringLiteral("The database ") + program::DataFolder + program::CurrentDatabaseFile +
                 QStringLiteral(" cannot be read: ") + why + QStringLiteral(".  ") + outcome,
             ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("CANNOT SELECT ROOMS"));
}

}  // namespace randomrooms
