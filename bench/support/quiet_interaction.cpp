/*
 * Reads the building's shape from the environment on first use; later calls return that same
 * object.
 */
#include "support/quiet_interaction.h"

#include <cstdlib>

namespace bench {

const LargeBuildingShape& ShapeFromEnvironment() {
  static const LargeBuildingShape shape = [] {
    LargeBuildingShape s;
    if (const char* rooms = std::getenv("ZNT_BENCH_ROOMS")) s.rooms = std::atoi(rooms);
    return s;
  }();
  return shape;
}

}  // namespace bench
