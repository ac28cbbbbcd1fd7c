/*
 * Sorts engine errors by their number and words the message for a failed read. The reporting
 * functions all build on UnreadBuildingText, so the lock wording and the choice of path are made
 * in one place.
 */
#include "common/building_reads.h"

#include "database/building_db.h"
#include "kit/editor_parts.h"
#include "platform/ui/ui.h"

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

// Unlike IsReadFailure, this also answers true for ErrNoCurrentRecord.
bool IsUnreadBuilding(const dao::Error& error) { return error.number() != dao::ErrObjectClosed; }

bool IsReadFailure(const dao::Error& error) {
  return error.number() != dao::ErrNoCurrentRecord && error.number() != dao::ErrObjectClosed;
}

QString UnreadBuildingText(const dao::Error& error) {
  const bool locked = error.number() == dao::ErrLocked || error.number() == dao::ErrExclusivelyLocked;
  const QString why = locked ? database::InUseByAnotherProgram() : kit::EngineText(error);
  const QString path = database::BuildingDb ? database::BuildingDb->path() : database::OpenDatabasePath;
  return QStringLiteral("The database ") + path + QStringLiteral(" cannot be read: ") + why;
}

QString CannotReadBuilding(const dao::Error& error) { return UnreadBuildingText(error) + QStringLiteral("."); }

void ReportUnreadBuilding(const dao::Error& error, const QString& outcome, const QString& title) {
  // MsgBox waits for the user, so an hourglass that the caller had set for its read would stay
  // over the box if it were not reset first.
  ui::SetMousePointer(ui::Pointer::Default);
  ui::MsgBox(UnreadBuildingText(error) + QStringLiteral(".  ") + outcome, ui::Buttons::OK, ui::Icon::Exclamation,
             title);
}

void ReportEditorCannotRead(const dao::Error& error, const QString& outcome) {
  ReportUnreadBuilding(error, outcome, QStringLiteral("CANNOT READ"));
}

}  // namespace common
