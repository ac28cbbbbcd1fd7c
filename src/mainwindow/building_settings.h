#pragma once
// The building's settings on the Setup page: its names, sort-field names,
// score thresholds, address and version header, held in the one row of
// "Building Info" and shown in the page's boxes, which the rest of the program
// reads as the live settings.
#include <QString>

#include <optional>
#include <vector>

#include "program/frame.h"

namespace mainwindow {

class Audit_Main;
class SetupPage;

// Fills the Setup page's boxes, the caption and the building's names from the
// open building database (the main window's boxes; without a main window only
// the names are set). Every step runs with failures ignored.
void LoadBuildingSettings();

// What a save of the building settings did not store. `row`: why the row
// itself was not stored (nothing of it is on disk then). `values`: the boxes
// whose value the row refused while the rest was stored (each keeps its
// stored value), by the caption the Setup page shows, with the engine's
// reason. Both empty when everything was stored, and when no building was
// open to store into.
struct UnstoredSettings {
  struct Value {
    QString caption;
    QString reason;
  };
  std::optional<QString> row;
  std::vector<Value> values;
};

// Writes the Setup page's boxes back into the open building database (the
// Setup page's "Update" button), then loads them again. Every step runs with
// failures passed over; a database without its row is left unchanged. Returns
// what was not stored.
UnstoredSettings SaveBuildingSettings();
// What a save did not store, in the words the user is told; "" when
// everything was stored.
QString UnstoredSettingsText(const UnstoredSettings& unstored);
// Tells the user what a save did not store ("CANNOT SAVE"); nothing when
// everything was stored.
void ReportUnstoredSettings(const UnstoredSettings& unstored);
// Shows `settings` in the Setup page's boxes, then saves them as above.
// Returns what was not stored, as UnstoredSettingsText words it.
QString SaveBuildingSettings(const program::BuildingSettings& settings);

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
