#pragma once
// The Graphs page's two chart controls on Qt Charts: the graph control (bars,
// lines, areas, points or horizontal bars) and the pie control. Both hold one
// series of points with labels, a title and a subtitle, and draw them again
// from those settings when asked (RunChartAction 0); the graph control also
// holds axis texts, a reference line, the series colour and a plot style.
//
// Besides drawing, each control answers what it holds (points, labels, titles,
// axis texts, reference line, marked slices, style), so the page and its tests
// can read a graph back without looking at pixels.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <set>
#include <vector>

class QChart;
class QFont;
class QChartView;
class QPainter;

namespace graphs {

// The actions of RunChartAction.
enum ChartAction : int {
  kRedraw = 0,      // draw again from the current settings and points
  kFullScreen = 4,  // the chart alone in a maximised modal window
  kExport = 6,      // to a PNG, SVG or PDF file the user names
  kPrint = 8,       // to the printer, after its print-setup dialog
};

// The plot styles of the graph control.
enum PlotStyle : int {
  kStylePlot = 2,
  kStyleArea = 3,
  kStyleBar = 6,
  kStyleSideLine = 18,
  kStyleLine = 21,
};

// The texts that the graph control draws along its category axis, one under
// (or beside) each point, fitted to the room the chart gives each point. A
// label that does not fit first loses its closing " (...)" part (the bar shows
// that value, and the tool tip keeps the whole label); names that still do
// not fit are shortened so that names that differ still read differently:
// what tells a name apart from the others (its start, its end or both) is
// kept, the rest gives way to an ellipsis. Under the points the texts lie
// flat while they fit their point's share of the axis, else they stand
// upright; when even upright lines would overlap, only every `step`-th point
// is labelled.
enum class CategorySide { Bottom, Left };
struct CategoryLabels {
  QStringList texts;  // one per point; empty for a point left unlabelled
  int angle = 0;      // 0 flat, -90 upright (reading upwards)
  int step = 1;       // every step-th point is labelled, from the first
  double depth = 0;   // the room the texts take across the axis, in pixels
};
// The room left between neighbouring texts along the axis, in pixels.
inline constexpr double kCategoryLabelGap = 4;
// `share` is each point's extent along the axis, `depth` the most room the
// texts may take across it (both in pixels).
CategoryLabels PlanCategoryLabels(const std::vector<QString>& labels, const QFont& font, double share,
                                  double depth, CategorySide side);
// A point label without its closing " (...)" part: "Audit 3 (82.5)" gives
// "Audit 3"; a label without one stays whole.
QString LabelName(const QString& label);
// Each of `names` shortened to at most `room` pixels in `font` so that names
// that differ still read differently.
QStringList TellApart(const QStringList& names, const QFont& font, double room);

class ChartControl : public QWidget {
  Q_OBJECT

 public:
  // ---- Operations the page and the graph builders use.
  void SetChartVisible(bool shown);
  // The control's height in twips; it keeps its place and width.
  void SetChartHeight(int twips);
  // Room for points 0 to n-1 of series 0; every point starts at 0 without a
  // label, and no slice is marked.
  void SetPointCount(int n);
  void SetPointValue(int series, int point, float value);
  void SetPointLabel(int point, const QString& text);
  void SetChartTitle(const QString& text);
  void SetChartSubtitle(const QString& text);
  void RunChartAction(int action);

  // The folder the export dialog starts in.
  QString ExportFolder;

  // ---- What the control holds.
  int PointCount() const { return static_cast<int>(values_.size()); }
  float PointValue(int point) const { return values_.at(point); }
  QString PointLabel(int point) const { return labels_.at(point); }
  const std::vector<float>& PointValues() const { return values_; }
  const std::vector<QString>& PointLabels() const { return labels_; }
  QString ChartTitle() const { return title_; }
  QString ChartSubtitle() const { return subtitle_; }
  // The chart drawn by the last RunChartAction 0 (null before the first).
  QChart* DrawnChart() const;

  // Paints the chart as it now stands into `target` of `painter`.
  void PaintChart(QPainter& painter, const QRectF& target) const;
  // Writes the chart to `path` as PNG, SVG or PDF by the file's extension (PNG
  // for any other name). False when the file cannot be written.
  bool ExportTo(const QString& path) const;

 protected:
  ChartControl(QWidget* parent, const QString& name);
  // A new chart built from the settings and points.
  virtual QChart* BuildChart() const = 0;
  // Runs when SetPointCount has made room for new points.
  virtual void PointsCleared() {}
  void ApplyTitles(QChart* chart) const;

  std::vector<float> values_;
  std::vector<QString> labels_;

 private:
  void ShowFullScreen();
  void Print();
  void Export();

  QString title_;
  QString subtitle_;
  QChartView* view_ = nullptr;
  int draws_ = 0;
};

// Pegoa1: bars, lines, areas, points or horizontal bars.
class GraphControl : public ChartControl {
  Q_OBJECT

 public:
  explicit GraphControl(QWidget* parent);

  // One of the PlotStyle codes; other codes are kept and drawn as bars.
  void SetPlotStyle(int style) { style_ = style; }
  void SetAxisLabels(const QString& categoryAxis, const QString& valueAxis);
  // Series 0 and series 1 drawn in green.
  void SetSeriesColour();
  void ShowReferenceLines(bool on) { referenceShown_ = on; }
  // Line 0: a dashed line across the chart at `value`, named by `text`.
  void SetReferenceLine(int type, double value, const QString& text);

  // ---- What the control holds.
  int PlotStyleCode() const { return style_; }
  QString ValueAxisText() const { return valueAxis_; }
  bool ReferenceLinesShown() const { return referenceShown_; }
  int ReferenceLineType() const { return referenceType_; }
  double ReferenceLineValue() const { return referenceValue_; }
  QString ReferenceLineText() const { return referenceText_; }
  QColor SeriesColour() const { return colour_; }

 protected:
  QChart* BuildChart() const override;

 private:
  int style_ = kStyleBar;
  QString categoryAxis_;
  QString valueAxis_;
  bool referenceShown_ = false;
  int referenceType_ = 0;
  double referenceValue_ = 0;
  QString referenceText_;
  QColor colour_;
};

// Pepcoa1: the same points as slices of a pie.
class PieControl : public ChartControl {
  Q_OBJECT

 public:
  explicit PieControl(QWidget* parent);

  // Flags the slice of `point`, drawn pulled out of the pie.
  void MarkPieSlice(int series, int point, double flag = 1.0);
  const std::set<int>& MarkedSlices() const { return marked_; }

 protected:
  QChart* BuildChart() const override;
  void PointsCleared() override { marked_.clear(); }

 private:
  std::set<int> marked_;
};

}  // namespace graphs
