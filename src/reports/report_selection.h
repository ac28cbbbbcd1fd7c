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

// Switches the extended selection off. (The extended-selection window and its
// lists are not built yet; only the flag is cleared.)
void ClearExtendedSelection();

// Puts the report state back to its start values.
void ResetReportSelectionState();

}  // namespace reports
