#pragma once
// The building's names as the rest of the program reads them: the building's
// and the customer's name from the one row of "Building Info", and the
// database's own name from its file name.
#include <QString>

namespace database {

// Reads the names from the open building database's "Building Info" row into
// program::BuildingName, CustomerName and BuildingTitle (the two names, blanks
// trimmed, joined by a blank; a Null field gives ""), then sets
// program::CurrentDatabaseName from CurrentDatabaseFile. Failures are passed
// over. False when the row could not be read: the names then keep what they
// held.
bool LoadBuildingNames();

// A text field of the open building database's "Building Info" row, at the
// row it stands on, with the blanks at both ends removed; a Null field gives
// "". A failing read throws dao::Error.
QString BuildingInfoText(const QString& field);

// The name of the building database: the file name without "ZNT_" and ".MDB"
// ("ZNT_North Wing.mdb" gives "North Wing"); "" when ".mdb" does not stand at
// position 6 or later.
QString DatabaseNameOf(const QString& databaseFile);

}  // namespace database
