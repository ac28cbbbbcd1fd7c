#pragma once
// The report features' selection state that other windows reset: the extended
// multi-field selection and the report ranges.

namespace reports {

// Whether reports use the extended selection.
extern bool UseExtendedSelection;
// The number of fields with a report range.
extern int ReportFieldCount;

// Switches the extended selection off. (The extended-selection window and its
// lists come with the report features; until then only the flag is cleared.)
void ClearExtendedSelection();
// Forgets every report range. (The range tables come with the report
// features; until then only the count is cleared.)
void ClearReportRanges();

void ResetReportSelectionState();

}  // namespace reports
