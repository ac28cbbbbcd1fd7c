/*
 * Holds the report state as plain globals, one copy for the whole program, with a function that
 * resets them all together.
 */
#include "reports/report_state.h"

namespace reports {

std::array<FieldRow, FieldRows> ReportFieldTable;
int ReportFieldCount = 0;
std::array<std::array<QString, 4>, RangeRows> ReportRangeList;
QString ReportSortFieldName;
QString ReportHeading;
std::int16_t CurrentReportNumber = 0;
QString ReportTitle;
QString ReportDestination;
std::array<std::array<QString, 5>, MaxParameters + 1> ReportParameterGrid;
int ReportParameterCount = 0;
std::int16_t ReportParameter4Value = 0;
bool ExcelExportMode = false;
bool UseExtendedSelection = false;
bool RescoreExtendedSelection = false;

// The values set here must match the initialisers above; a new variable needs its own line here,
// or its old value outlives the reset.
void ResetReportState() {
  // The array's size is fixed, so every cell is emptied in place, row 0 included.
  for (auto& row : ReportFieldTable) row.fill(QString());
  ReportFieldCount = 0;
  for (auto& row : ReportRangeList) row.fill(QString());
  ReportSortFieldName.clear();
  ReportHeading.clear();
  CurrentReportNumber = 0;
  ReportTitle.clear();
  ReportDestination.clear();
  for (auto& row : ReportParameterGrid) row.fill(QString());
  ReportParameterCount = 0;
  ReportParameter4Value = 0;
  ExcelExportMode = false;
  UseExtendedSelection = false;
  RescoreExtendedSelection = false;
}

}  // namespace reports
