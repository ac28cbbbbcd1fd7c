#pragma once
// The menu commands that update every database of the current data folder.

namespace database {

// "Update databases in current folder": asks first, then updates without the
// force flag.
void OPTUPDATEDB_Click();

// The administrator menu's update items; item 1, "In current data folder",
// runs every upgrade step on every database of the data folder and the
// template and offers the customer data update. Ends the program when that
// update was applied. Other items do nothing.
void ADMIN_Updatedatabase_Click(int index);

}  // namespace database
