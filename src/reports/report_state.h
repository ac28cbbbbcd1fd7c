#pragma once
// The state of the report being prepared and run: one report at a time, kept
// for the whole run of the program. The field table holds the fields by which
// the report can be narrowed, with the range given for each; the range list
// remembers the last range given for each table and field across reports.
#include <QString>

#include <array>
#include <cstdint>

namespace reports {

// ---- Field table: rows 0 to 25 (row 0 never filled), columns below.
inline constexpr int FieldRows = 26;
inline constexpr int MaxFieldBlocks = 25;
enum FieldColumn {
  ColCaption = 0,
  ColTable = 1,
  ColField = 2,
  ColLookupTable = 3,
  ColLookupField = 4,
  ColStart = 5,
  ColEnd = 6,
  ColType = 7,
  FieldColumns = 8
};
using FieldRow = std::array<QString, FieldColumns>;
extern std::array<FieldRow, FieldRows> ReportFieldTable;
// The number of field rows of the current report (0 to 25).
extern int ReportFieldCount;

// ---- Remembered ranges: rows 1 to 200 (row 0 unused) of table, field,
// start and end; the first row with an empty table ends the used rows.
inline constexpr int RangeRows = 201;
enum RangeColumn { RangeTable = 0, RangeField = 1, RangeStart = 2, RangeEnd = 3 };
extern std::array<std::array<QString, 4>, RangeRows> ReportRangeList;

// The user's name of the sort field that the report's title line names.
extern QString ReportSortFieldName;
// Heading of the report being prepared (shown by the setup window).
extern QString ReportHeading;
// The report's number while its setup window is open, else 0.
extern std::int16_t CurrentReportNumber;
// The user's title.
extern QString ReportTitle;
// "" no report, "0" the report window, "1" the printer.
extern QString ReportDestination;

// ---- Optional report data: parameters 1 to 10 with attributes 1 caption,
// 2 table, 3 field, 4 value (index 0 unused in both).
inline constexpr int MaxParameters = 10;
extern std::array<std::array<QString, 5>, MaxParameters + 1> ReportParameterGrid;
extern int ReportParameterCount;
// The fourth parameter's value as a whole number (rounded down).
extern std::int16_t ReportParameter4Value;
// On while the optional report data window serves the spreadsheet export.
extern bool ExcelExportMode;

// ---- Extended selection.
extern bool UseExtendedSelection;
extern bool RescoreExtendedSelection;

// Puts every value above back to its start value.
void ResetReportState();

}  // namespace reports
