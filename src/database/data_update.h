#pragma once
// The customer data update: the customer's comment catalogue and prompt list
// put into a building database, prompt "11500" renumbered to "10650", prompt
// "20100" and the prompt comment "C3300" removed from the schemes and audits,
// and the database stamped "1.6.3". It runs as two phases of the structure
// upgrade of one file, only in the administrator's update of the data folder
// (DataUpdateRequested set):
//   - the offer asks once per run and copies "6c.upd" over "6c.mdb" in the
//     program folder;
//   - the apply phase rewrites the data from "6c.mdb" inside one transaction
//     and writes the log "<database path>.6c.log".
#include <QString>

#include "platform/dao/dao.h"

namespace database {

// The version a database carries after the update.
inline constexpr const char* DataUpdateVersion = "1.6.3";

// Whether the last UpgradeDatabase call applied the data update to its file
// (set false at the start of every call).
extern bool DataUpdateAppliedByLastUpgrade;

// The offer. `openPath` is the open database's full file name, `startVersion`
// the "Version" its first "adbInfo" row held before the upgrade began. Asks the
// question unless an earlier Yes of the run stands; a No clears
// DataUpdateRequested. Ends the program with "CANNOT UPDATE" when the template
// cannot be copied.
void OfferDataUpdate(const QString& openPath, const QString& startVersion);

// The apply phase on `db`, the database at `path`, held exclusively by the
// upgrade. Returns true when the update was applied (DataUpdateApplied is then
// set). A failure undoes every change to the database, leaves one line naming
// it in the log, shows "CANNOT UPDATE" and returns false; the program goes on.
bool ApplyDataUpdate(dao::Database& db, const QString& path, const QString& startVersion);

}  // namespace database
