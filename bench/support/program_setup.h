#pragma once
// The program around a benchmark: scratch folders beside the cached buildings,
// fresh copies of a building for each run, and a building opened as the
// program opens its current database.
#include <QString>

namespace bench {

// The folder `name` in the cache folder (see LargeBuildingCacheFolder), made
// when missing, with a closing '/'.
QString ScratchFolder(const QString& name);

// Copies the building at `source` to `path`, after removing any earlier copy
// and its journal, and returns `path`. With `flush` the copy is written through
// to the disk, so that a timed first commit does not pay for writing it.
QString FreshCopy(const QString& source, const QString& path, bool flush = false);

// Opens `file` of `folder` as the program's current building, with the
// structure version the program requires. Throws when it does not open.
void OpenAsCurrentBuilding(const QString& folder, const QString& file);

}  // namespace bench
