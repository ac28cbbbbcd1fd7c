#include "reports/report_selection.h"

namespace reports {

bool UseExtendedSelection = false;
int ReportFieldCount = 0;

void ClearExtendedSelection() { UseExtendedSelection = false; }

void ClearReportRanges() { ReportFieldCount = 0; }

void ResetReportSelectionState() {
  UseExtendedSelection = false;
  ReportFieldCount = 0;
}

}  // namespace reports
