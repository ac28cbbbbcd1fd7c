/*
 * Builds the shared announcer on first use and emits data changes through it.
 */
#include "database/building_announcer.h"

namespace database {

BuildingAnnouncer& Announcer() {
  static BuildingAnnouncer announcer;
  return announcer;
}

void AnnounceDataChanged(DataChanges changes) { emit Announcer().BuildingDataChanged(changes); }

}  // namespace database
