#include "reports/report_menus.h"

namespace reports {

void BuildReportMenus() {
  // Not built yet: there is no report catalogue to read, so nothing changes.
}

}  // namespace reports
