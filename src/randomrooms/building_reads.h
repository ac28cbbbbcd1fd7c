#pragma once
// How the random room selection reads the building: a walk starts on the
// first row of its table, and a read that fails is told, never taken for a
// table without rows.
#include <QString>

#include "platform/dao/dao.h"

namespace randomrooms {

// Moves `table` to its first row; false when the table has no row. Any other
// failure (another program's lock, a damaged page) goes through.
bool MoveToFirstRow(dao::Recordset& table);

// Tells, titled "CANNOT SELECT ROOMS", that the current building could not be
// read and why, followed by `outcome`: what the user is left with.
void ReportUnreadBuilding(const dao::Error& error, const QString& outcome);

}  // namespace randomrooms
