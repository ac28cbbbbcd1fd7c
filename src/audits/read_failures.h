#pragma once
// A walk over the building that cannot read it says so: which failures are
// the building's, and the words that tell one, as the program's other reads
// of a building tell theirs.
#include <QString>

namespace dao {
class Error;
}  // namespace dao

namespace audits {

// Whether a failure that a walk met is a failure to read the building (a
// damaged file, another program's lock, a lost file, a missing index): any
// failure but the want of a current row, which a sound file gives for an empty
// table and a move past its end, and the closed building's (3420), which has
// nothing to read while an operation holds it closed.
bool IsReadFailure(const dao::Error& error);

// Why the building cannot be read, in words that follow "… cannot be read: ":
// another program's lock as the program's other lock messages say it, any
// other failure in the engine's words.
QString ReadFailureReason(const dao::Error& error);

// "The database <path> cannot be read: <reason>." for the building open now
// (the last one opened when none is).
QString CannotReadBuilding(const dao::Error& error);

}  // namespace audits
