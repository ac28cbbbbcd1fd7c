#include "reports/report_placeholders.h"

#include "reports/report_state.h"

namespace reports {

void ShowReportDataSetup() {
  // Not built yet: nothing is shown, and FormMessage stays empty, which the
  // caller reads as cancelled.
}

void ShowFormulate() {
  // Not built yet: nothing is shown and the extended selection stays off.
  UseExtendedSelection = false;
}

bool BuildExtendedSelectionDatabase() {
  // Not built yet: no copy is made.
  return false;
}

}  // namespace reports
