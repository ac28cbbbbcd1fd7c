#pragma once
// The random room selection's word for a building it cannot read.
#include <QString>

namespace dao {
class Error;
}

namespace randomrooms {

// Tells, titled "CANNOT SELECT ROOMS", that the current building could not be
// read and why, followed by `outcome`: what the user is left with.
void ReportUnreadBuilding(const dao::Error& error, const QString& outcome);

}  // namespace randomrooms
