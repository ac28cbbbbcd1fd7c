#include "database/building_announcer.h"

namespace database {

BuildingAnnouncer& Announcer() {
  static BuildingAnnouncer announcer;
  return announcer;
}

}  // namespace database
