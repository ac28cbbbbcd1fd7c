/*
 * Holds the one shared set of report options, all off at first.
 */
#include "program/report_options.h"

namespace program {

ReportOptions CurrentReportOptions;

void ResetReportOptions() { CurrentReportOptions = ReportOptions{}; }

}  // namespace program
