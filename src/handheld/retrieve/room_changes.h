#pragma once
// Rooms added or changed on the handheld, taken into the "Room Info" table of
// the building being merged, and the alternative edition's handheld letter
// that rewrites the handheld's room numbers.
#include <QString>

namespace handheld {

struct RetrieveRun;

// Takes the building's marked rooms of the handheld's room table (CHANGED 1;
// every room of the building in the alternative edition) into "Room Info"
// (database::TblRoomInfo): a room not there is added, a room there gets every
// handheld value that is not empty and differs from its own. Values are
// trimmed and upper-cased, and cut to the size of their field. Counts each room
// added or written in the building's room-change count. A room row without a
// room number, or whose number does not fit "Room Number", is passed over with
// a line in the building's log. A row the database refuses throws its error.
void MergeRoomChanges(RetrieveRun& run);

// The room number the alternative edition stores for a normalised handheld
// room number: the handheld letter followed by the number without its first
// character, trimmed. Asks for the letter ("Quill Audit") the first time in a
// run; an empty answer ends the program at once.
QString ApplyHandheldLetter(RetrieveRun& run, const QString& roomNumber);

}  // namespace handheld
