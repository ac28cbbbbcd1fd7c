#pragma once
// The building's settings on the Setup page: its names, sort-field names,
// score thresholds, address and version header, held in the one row of
// "Building Info" and shown in the page's boxes, which the rest of the program
// reads as the live settings.
#include <QString>

#include "program/frame.h"

namespace mainwindow {

class Audit_Main;
class SetupPage;

// Fills the Setup page's boxes, the caption and the building's names from the
// open building database (the main window's boxes; without a main window only
// the names are set). Every step runs with failures ignored.
void LoadBuildingSettings();

// Writes the Setup page's boxes back into the open building database (the
// Setup page's "Update" button), then loads them again. Every step runs with
// failures ignored; a database without its row is left unchanged.
void SaveBuildingSettings();
// Shows `settings` in the Setup page's boxes, then saves them as above.
void SaveBuildingSettings(const program::BuildingSettings& settings);

// The building's settings as the Setup page's boxes hold them now, and the
// boxes showing `settings`.
program::BuildingSettings ShownBuildingSettings(const SetupPage& setup);
void ShowBuildingSettings(SetupPage& setup, const program::BuildingSettings& settings);

// The main window's caption for a building title: "DA Vedir  ~  " and the
// title ("Quill Audit  ~  " in the alternative edition), or the program's
// name alone when the title is blank.
QString MainCaptionFor(const QString& buildingTitle);

// The Setup page's keys: Enter moves from box to box (names, then the sort
// fields in a ring; the four score boxes in a ring; nothing from the room
// score box) and is discarded; a box that takes the focus selects its text.
// Installed once per window; LoadBuildingSettings installs it too.
void InstallSetupPageKeys(Audit_Main& form);

}  // namespace mainwindow
