#pragma once
// The report options the user sets in the Reports menu, as the reports read
// them. The main window keeps this value equal to its menu's check marks (at
// start-up and at every click); the reports read the value, never the menu, so
// a report behaves the same with or without a main window. The menu's marks
// stay what is written to the settings files.

namespace program {

struct ReportOptions {
  // "Retain search formula": a report starts with the ranges last given for
  // its fields, and the extended selection serves more than one report.
  bool retainSearchFormula = false;
  // "Default to date field": a report's "Date of Audit" row comes first.
  bool defaultToDateField = false;
  // "Default zoom level": the report window opens at 75%, 100% or 125%. The
  // first marked of the three wins; none marked opens it at 100%.
  bool zoom75 = false;
  bool zoom100 = false;
  bool zoom125 = false;
  // "Hide confidential information": a report uses its template without the
  // confidential fields (its "_c_bc" variant) where one exists.
  bool hideConfidentialInformation = false;

  bool operator==(const ReportOptions&) const = default;
};

// The options in force; every option off until the main window restores its
// menu.
extern ReportOptions CurrentReportOptions;

// Puts every option back off.
void ResetReportOptions();

}  // namespace program
