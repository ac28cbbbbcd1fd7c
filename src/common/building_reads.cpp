#include "common/building_reads.h"

#include "database/building_db.h"
#include "kit/editor_parts.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"

namespace common {

bool MoveToFirstRow(dao::Recordset& table) {
  try {
    table.MoveFirst();
  } catch (const dao::Error& e) {
    if (e.number() != dao::ErrNoCurrentRecord) throw;  // an empty table
    return false;
  }
  return true;
}

bool IsUnreadBuilding(const dao::Error& error) { return error.number() != dao::ErrObjectClosed; }

QString UnreadBuildingText(const dao::Error& error) {
  const QString why = error.number() == dao::ErrLocked ? database::InUseByAnotherProgram() : kit::EngineText(error);
  return QStringLiteral("The database ") + program::DataFolder + program::CurrentDatabaseFile +
         QStringLiteral(" cannot be read: ") + why;
}

void ReportUnreadBuilding(const dao::Error& error, const QString& outcome, const QString& title) {
  ui::SetMousePointer(ui::Pointer::Default);
  ui::MsgBox(UnreadBuildingText(error) + QStringLiteral(".  ") + outcome, ui::Buttons::OK, ui::Icon::Exclamation,
             title);
}

}  // namespace common
