#include "database/upgrade.h"

namespace database {

int UpdatedDatabaseCount = 0;

// The structure upgrade is not built yet: no file is changed and every file is
// reported unchanged.
UpgradeResult UpgradeDatabase(const QString& /*path*/, bool /*force*/) { return UpgradeResult::Unchanged; }

// The update of all databases is not built yet: it changes nothing and counts
// nothing.
void UpdateAllDatabases(bool /*force*/) { UpdatedDatabaseCount = 0; }

}  // namespace database
