#pragma once
// The parts of a loaded selection profile that the window's pages restore.
//
// Not built yet: profiles can be neither saved nor loaded, so ProfileRoomsKey
// and ProfilePercentFile stay empty and neither function below is reached in
// use. Both do nothing.
namespace randomrooms {

class RoomRange;

// Checks the result lines of the rooms saved with the profile ProfileRoomsKey
// instead of a random pick. Does nothing yet.
void RestoreProfileRooms(RoomRange& window);
// Sets the group 0 percentages saved in ProfilePercentFile. Does nothing yet.
void RestoreProfilePercentages(RoomRange& window);

}  // namespace randomrooms
