#pragma once
// Report preparation: from a report number to its field table, optional data,
// setup window and run; and the reset of the report ranges and of the
// extended selection that other windows call.
#include <cstdint>

#include "reports/report_state.h"

namespace reports {

// Prepares and runs report `number`: reads its definition file into the
// report tables, applies "Default to date field" and "Retain search formula",
// asks for optional data when the report has any, shows the report setup
// window and runs the report when that window closed with a destination.
void PrepareReportData(std::int16_t number);

// Forgets every report range: the field count, the start and end of every
// field row and the whole remembered range list.
void ClearReportRanges();

// Switches the extended selection off and blanks the extended selection
// window's choices: every value unchecked, the template name emptied and "Use
// this data selection when running reports" cleared. The fields' show flags,
// "Recalculate Scores" and the copy stay as they are. Makes the window when it
// does not exist yet.
void ClearExtendedSelection();

// Builds the extended-selection copy ProgramFolder + "TEMP_EXTENDEDFORMULA.MDB"
// from the current building database and the extended selection window's
// choices, and rescores it when "Recalculate Scores" asks. The building
// database is closed on return. On a failure the copy is rolled back and
// deleted, the building database is reopened, "CANNOT SELECT DATA" is shown,
// and the result is false.
bool BuildExtendedSelectionDatabase();

// Puts the report state back to its start values.
void ResetReportSelectionState();

}  // namespace reports
