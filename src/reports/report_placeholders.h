#pragma once
// Report windows and builders that are not built yet. Each says so and does
// nothing: no report of the current catalogue asks for them.
namespace reports {

// The extended selection window. Not built yet: it shows nothing and leaves
// the extended selection off.
void ShowFormulate();
// The extended-selection copy. Not built yet: builds nothing and returns false.
bool BuildExtendedSelectionDatabase();
// The temporary report database. Not built yet: builds nothing and returns
// false.
bool BuildTempReportDatabase();

}  // namespace reports
