#pragma once
// What the Graphs page's chart controls tell assistive technology: the chart
// is painted by Qt Charts into a graphics view, which on its own is a nameless
// area.
// - role chart, named by the graph's title (ChartTitle), described by its
//   subtitle;
// - a new title is announced as a change of name.
namespace graphs {

class ChartControl;

// Registers the interface for every chart control; once, however often it is
// called.
void InstallChartAccessibility();
// Announces that the title of `chart` changed.
void AnnounceChartTitle(ChartControl* chart);

}  // namespace graphs
