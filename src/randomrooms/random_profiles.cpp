#include "randomrooms/random_profiles.h"

namespace randomrooms {

void RestoreProfileRooms(RoomRange&) {}

void RestoreProfilePercentages(RoomRange&) {}

}  // namespace randomrooms
