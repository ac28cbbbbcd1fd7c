#include "reports/report_placeholders.h"

#include "reports/report_state.h"

namespace reports {

void ShowFormulate() {
  // Not built yet: nothing is shown and the extended selection stays off.
  UseExtendedSelection = false;
}

bool BuildExtendedSelectionDatabase() {
  // Not built yet: no copy is made.
  return false;
}

bool BuildTempReportDatabase() {
  // Not built yet: no temporary report database is filled.
  return false;
}

}  // namespace reports
