/*
 * Fixes the title here, so that the callers pass just the failure and the outcome.
 */
#include "randomrooms/unread_building.h"

#include "common/building_reads.h"

namespace randomrooms {

void ReportUnreadBuilding(const dao::Error& error, const QString& outcome) {
  common::ReportUnreadBuilding(error, outcome, QStringLiteral("CANNOT SELECT ROOMS"));
}

}  // namespace randomrooms
