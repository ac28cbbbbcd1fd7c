#pragma once
// Report windows and builders that are not built yet. Each says so and does
// nothing: no report of the current catalogue asks for them.
namespace reports {

// The optional report data window. Not built yet: it shows nothing and
// returns as cancelled (FormMessage stays empty).
void ShowReportDataSetup();

}  // namespace reports
