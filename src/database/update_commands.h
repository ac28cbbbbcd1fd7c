#pragma once
// The menu command that updates every database of the current data folder.

namespace database {

// "Update databases in current folder": asks first, then updates without the
// force flag.
void OPTUPDATEDB_Click();

}  // namespace database
