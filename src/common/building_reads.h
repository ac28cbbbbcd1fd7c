#pragma once
// Reads of the open building that never pass for what they did not read: a
// walk starts on the first row of its table, telling a table without rows
// from one that cannot be read, and a failed read is told in the words that
// the send uses for it.
#include <QString>

#include "platform/dao/dao.h"

namespace common {

// Moves `table` to its first row; false when the table has no row. Any other
// failure (another program's lock, a damaged page) goes through.
bool MoveToFirstRow(dao::Recordset& table);

// Whether `error` is a read of the open building that failed (another
// program's lock, a damaged page), rather than the engine's "object closed"
// (3420) of a window reached while no building is open, which every window
// meets as an empty building and whose saves are refused in their turn.
bool IsUnreadBuilding(const dao::Error& error);

// Whether a failure that a walk met is a failure to read the building (a
// damaged file, another program's lock, a lost file, a missing index): any
// failure but the want of a current row, which a sound file gives for an empty
// table and a move past its end, and the closed building's (3420).
bool IsReadFailure(const dao::Error& error);

// "The database <path> cannot be read: <why>", without a closing full stop,
// for the building open now (the last one opened when none is): another
// program's lock (the engine's 3218 or 3356) as
// database::InUseByAnotherProgram names it, any other failure by the engine's
// own words.
QString UnreadBuildingText(const dao::Error& error);

// UnreadBuildingText as a sentence of its own, with its full stop.
QString CannotReadBuilding(const dao::Error& error);

// Tells, titled `title`, with the exclamation icon and the default mouse
// pointer, that the current building could not be read and why
// (UnreadBuildingText), followed by `outcome`: what the user is left with.
void ReportUnreadBuilding(const dao::Error& error, const QString& outcome, const QString& title);

// ReportUnreadBuilding for an editor that could not read what it shows,
// titled "CANNOT READ".
void ReportEditorCannotRead(const dao::Error& error, const QString& outcome);

}  // namespace common
