#pragma once
// The building's settings on the Setup page: its names, sort-field names,
// score thresholds, address and version header, held in the one row of
// "Building Info" and shown in the page's boxes, which the rest of the program
// reads as the live settings.
//
// Not built yet: both functions leave the page and the database as they are.

namespace mainwindow {

// Fills the Setup page's boxes, the caption and the building's names from the
// open building database.
void LoadBuildingSettings();

// Writes the Setup page's boxes back into the open building database (the
// Setup page's "Update" button).
void SaveBuildingSettings();

}  // namespace mainwindow
