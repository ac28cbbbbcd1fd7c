/*
 * Tells the database errors that mean a building could not be read from those that do not, and
 * words the message, naming a lock differently from other failures.
 */
#include "audits/read_failures.h"

#include "database/building_db.h"
#include "kit/editor_parts.h"
#include "platform/dao/dao.h"

namespace audits {

bool IsReadFailure(const dao::Error& error) {
  return error.number() != dao::ErrNoCurrentRecord && error.number() != dao::ErrObjectClosed;
}

QString ReadFailureReason(const dao::Error& error) {
  if (error.number() == dao::ErrLocked || error.number() == dao::ErrExclusivelyLocked)
    return database::InUseByAnotherProgram();
  return kit::EngineText(error);
}

QString CannotReadBuilding(const dao::Error& error) {
  // With no open building there is no object to ask for its path.
  const QString path = database::BuildingDb ? database::BuildingDb->path() : database::OpenDatabasePath;
  return QStringLiteral("The database ") + path + QStringLiteral(" cannot be read: ") + ReadFailureReason(error) +
         QStringLiteral(".");
}

}  // namespace audits
