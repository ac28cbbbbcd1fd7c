#pragma once
// Bringing database files to the structure this program needs: one file
// (UpgradeDatabase) or every database of the data folder and the template
// (UpdateAllDatabases).
#include <QString>

#include <optional>

#include "platform/dao/dao.h"
#include "program/main_state.h"

namespace database {

// What an upgrade of one file did.
enum class UpgradeResult {
  Unchanged,             // nothing that counts was changed
  Changed,               // "Scheme Names" was rebuilt or the version stamp was written
  InUse,                 // the exclusive open was refused: another user holds the file
  CannotWrite,           // a building database that this user may not write (or whose lock file it may not),
                         // or one whose update could not all be written (a full disk): its version stays as it was
  NotABuildingDatabase,  // missing, unreadable, damaged, or without "Room Info" and "Audit Main"
};

// Upgrades the file at `path`; with `force` every step runs, without it only the
// newer steps and the version stamp. Ends the program when structure updates
// are not allowed (UpdateAdministrator not set). A step that fails is passed
// over; one that could not be written (a full disk, an I/O error, a lock)
// keeps the old version stamp and makes the result CannotWrite.
// `writeFailure`, when given, receives the first such failure, or the
// refusal of the open for changes (3051: no permission to write the file or
// its lock file), so that a caller can name it rather than what the upgrade
// left undone; it is left empty when there was none. A file stamped current that lacks a table of the
// plain upgrade is upgraded like an older one.
UpgradeResult UpgradeDatabase(const QString& path, bool force, std::optional<dao::Error>* writeFailure = nullptr);

// Whether the upgrade without the force flag makes `table` when it is missing
// ("adbInfo" and the two comment-category tables).
bool PlainUpgradeCreates(const QString& table);

// Upgrades every database of the data folder and then the template, showing
// the progress window and the result; closes and reopens the current database.
void UpdateAllDatabases(bool force);

// The number of files the last UpdateAllDatabases changed; never negative.
extern int UpdatedDatabaseCount;

// Run-wide flags of the customer data update (-1 for true). The administrator's
// update of the data folder sets DataUpdateRequested; DataUpdateAccepted and
// DataUpdateApplied stay set until the program ends once they are set.
extern program::Flag DataUpdateRequested;
extern program::Flag DataUpdateAccepted;
extern program::Flag DataUpdateApplied;

// Puts the flags and the count above back to their start values.
void ResetUpgradeState();

}  // namespace database
