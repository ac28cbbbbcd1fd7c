#pragma once
// Saved random selection profiles. A profile is 18 text files in the program
// folder, named after its key (the letters A-Z and digits 0-9 of its name):
// the name file KEY.rnd.cfg holding the name, and KEY.rnd.000.cfg to
// KEY.rnd.016.cfg:
//   000-004  the checked codes of the area page's code lists, groups 0-4
//   005-009  the checked codes of the percentage lists, groups 0-4
//   010      the "not audited since" date, when its box is enabled
//   011      the count of failed audits, when its box is enabled
//   012      the percentage box, when enabled;  013 the number box, when enabled
//   014      the database name, then the checked rooms of the results
//   015      the "% Selected" of every line of group 0's percentage list
//   016      the code of each of those lines, in the same order; a profile
//            saved without it (by an older copy) is restored by position
// One value a line, CR LF; a file with nothing to hold is empty.
#include <QString>

namespace randomrooms {

class RoomRange;

// The key of a profile name: its letters "A" to "Z" and digits "0" to "9".
QString ProfileKey(const QString& name);
// The key of a name file's name: the name without ".rnd.cfg".
QString ProfileKeyOfFile(const QString& nameFile);
// The path of file `number` (0 to 16) of a profile, or of its name file for
// -1, in the program folder.
QString ProfileFilePath(const QString& key, int number);

// "Save": asks for a name and writes the profile's files.
void SaveProfile(RoomRange& window);
// "Load": lets the user choose a profile and applies its files to the area
// page; the rooms and percentages follow at the next Continues.
void LoadProfile(RoomRange& window);

// Checks the result lines of the rooms saved with the profile
// ProfileRoomsKey instead of a random pick; with "Only audit areas not
// audited since" checked, rooms audited on or after that date stay unchecked.
// When the audits cannot be read no line is left checked and the engine's
// failure is thrown.
void RestoreProfileRooms(RoomRange& window);
// Sets the group 0 percentages saved in ProfilePercentFile: each on the line
// of the code saved for it in ProfileCodesFile (a code the list no longer
// holds is passed over), or, without that file, on the line of its position.
// Nothing is restored when either file cannot be read.
void RestoreProfilePercentages(RoomRange& window);

// Deletes every file of the profile `key`, the name file last. True when no
// file of the key is left.
bool RemoveProfileFiles(const QString& key);

}  // namespace randomrooms
