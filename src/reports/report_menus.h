#pragma once
// The main window's Reports menu, built from the report catalogue of the
// program folder, and the clicks of its report items.

namespace mainwindow {
class Audit_Main;
}

namespace reports {

// The four report menus.
enum class ReportMenu { Rollup, Summary, Detail, TableListings };

// Fills the Reports menu from the catalogue, putting the Setup page's
// sort-field names into the captions that carry them. Items are only ever
// filled and menus only ever disabled.
void BuildReportMenus();

// The click of item `index` of a report menu: the heading prefix, then the
// report named by the item's tag is prepared.
void ReportMenuClick(ReportMenu menu, int index);

// Connects the clicks of the four report menus' items.
void ConnectReportMenus(mainwindow::Audit_Main& form);

}  // namespace reports
