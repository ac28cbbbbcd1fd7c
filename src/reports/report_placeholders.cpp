#include "reports/report_placeholders.h"

#include "reports/report_state.h"

namespace reports {

void ShowReportDataSetup() {
  // Not built yet: nothing is shown, and FormMessage stays empty, which the
  // caller reads as cancelled.
}

}  // namespace reports
