#pragma once
// What the Graphs page's chart controls tell assistive technology: the chart
// is painted by Qt Charts into a graphics view, which on its own is a nameless
// area.
// - role chart, named by the graph's title (ChartTitle), described by its
//   subtitle; the control itself is the chart's one focus stop;
// - its points as a table: one row per point, the point's whole label in the
//   first column and its value in the second, under column headers
//   "Category" and the value axis's text ("Value" when there is none);
// - a new title is announced as a change of name, new points as a new table.
// A view that shows a chart control's chart elsewhere (the full-screen
// window) reads the same, as that chart control.
class QChartView;

namespace graphs {

class ChartControl;

// Registers the interface for every chart control; once, however often it is
// called.
void InstallChartAccessibility();
// Makes `view`, which shows the chart of `chart`, read as `chart` does: named
// by its title, its points as the same table. Before the view is first asked.
void ReadAsChart(QChartView* view, const ChartControl* chart);
// Announces that the title of `chart` changed.
void AnnounceChartTitle(ChartControl* chart);
// Announces that the points of `chart` were replaced.
void AnnounceChartPoints(ChartControl* chart);

}  // namespace graphs
