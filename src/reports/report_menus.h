#pragma once
// The main window's Reports menu, built from the report catalogue of the
// program folder.

namespace reports {

// Rebuilds the Reports menu from the catalogue, putting the Setup page's
// sort-field names into the report titles that carry them.
//
// Not built yet: the report catalogue does not exist, so the menu is left as
// it is and nothing happens.
void BuildReportMenus();

}  // namespace reports
