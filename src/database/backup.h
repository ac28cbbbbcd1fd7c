#pragma once
// The zip backup of the current building database: an archive named after the
// customer, the building and the moment in the data folder's "winzip" folder
// (which holds only the newest archive) and a copy of it in "winzip/archive".
#include <QDate>
#include <QString>
#include <QTime>

#include <functional>

namespace database {

// How long a file under a name that an earlier build's backups all shared
// (its snapshot, the zip library's temporary files) must have lain untouched
// before a backup removes it: no lock tells whether such a file is in use.
inline constexpr int kSharedBackupLeftoverSeconds = 10 * 60;

// The archive's file name: "KX_AUDIT_" + customer + "_" + building + "_" +
// date + "_" + time (+ "_BEFORE_RECALCULATE") + ".zip", where the part after
// the prefix keeps only ASCII letters, digits and underscores (blanks, colons,
// hyphens, dots and every character that a file name cannot safely hold are
// dropped). The time reads "HH:MM AM/PM", or "HH:MM:SS" before a
// recalculation.
QString BackupArchiveName(const QString& customer, const QString& building, const QDate& date, const QTime& time,
                          bool beforeRecalculate);

// What a backup tells while it works, for a progress window: each stage as
// it begins ("Backing up: copying the database", "Backing up: checking the
// copy", "Backing up: writing the archive", "Backing up: copying the
// archive"), and how far the whole backup has come, in percent, never going
// back. The stages' shares follow the work they do on the file's bytes: the
// snapshot reads and writes every page, the quick check reads every page, the
// archive reads and deflates the snapshot (most of the time), the copy into
// "archive" writes the smaller archive. End comes before any message the
// backup shows and before the program ends; nothing is told after it.
class BackupProgress {
 public:
  virtual ~BackupProgress() = default;
  virtual void Stage(const QString& what) = 0;
  virtual void Advance(int percent) = 0;
  virtual void End() = 0;
};

// Backs up DataFolder + CurrentDatabaseFile. FormMessage "DONTASK" (the score
// recalculation) asks nothing, marks the archive "_BEFORE_RECALCULATE" and
// returns with the database closed, also after a failure. Otherwise the user
// is asked first ("CREATE ZIP?", No leaves everything as it was); after a
// successful backup the folder is shown in the file manager and the program
// ends through its shutdown; after a failure the database is opened again and
// the program goes on. A failure is reported ("CANNOT CREATE ZIP").
// FormMessage is emptied at the end. Returns whether the archive and its copy
// in "archive" were written. Where the file manager cannot show the folder,
// a message names the archive before the program ends. `progress`, when
// given, is told the stages and how far the backup has come.
//
// The archive holds one entry, the database file under its name on disk,
// taken from a consistent snapshot: another PC may be writing to the file
// meanwhile. Several backups may run at once in one data folder (several PCs,
// or two buildings): each makes its snapshot and its unfinished archive under
// a name of its own, held by a lock file while it runs, and gives the archive
// its name in "winzip" only once it and its copy in "archive" are written. A
// backup removes what killed backups left, never another running backup's
// files, and reports nothing written when its snapshot does not hold the
// building the archive is named after.
bool BackupCurrentDatabase(BackupProgress* progress = nullptr);

// Thrown by WriteBackupArchive with the reason it failed.
struct BackupFailure {
  QString reason;
};

// Writes the zip archive `archive` (replaced when it exists) with one entry
// `entryName` holding the file `content`, deflated at the fastest level. The
// windows keep painting while it is written; `done`, when given, is told the
// share written (0 to 1) as it goes. Throws BackupFailure.
void WriteBackupArchive(const QString& archive, const QString& entryName, const QString& content,
                        const std::function<void(double)>& done = {});

}  // namespace database
