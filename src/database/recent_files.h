#pragma once
// The list of recently opened building databases ("recentfilelist.cfg" in the
// data folder) and the Database menu's items that show it.
#include <QString>
#include <QStringList>

namespace database {

// Records `fileName` as the newest entry of the recent-file list of
// DataFolder and leaves the variable upper-cased and trimmed. The file is
// written anew: the given name, then the older entries in their order that
// are not that name, not blank and still name a file of the data folder, at
// most 10 lines. The menu items OPT_SWITCHTO(1) to (9) then show the file's
// entries, the current database first; they are shown only when at least one
// older entry was kept. Every step ignores failures.
void UpdateRecentFileList(QString& fileName);

// Whether a recent-list entry may name a database: a plain file name (no
// path separator) matching "ZNT_*.MDB" without regard to case.
bool IsRecentFileName(const QString& name);

// The usable entries of the recent-file list of `dataFolder`, in file order,
// upper-cased and trimmed, at most `limit` of them; blank and unsafe entries
// are passed over.
QStringList ReadRecentFileList(const QString& dataFolder, int limit);

}  // namespace database
