#include "graphs/chart_controls.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QScreen>
#include <QSet>
#include <QSvgGenerator>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <memory>

#include "graphs/chart_controls_accessible.h"
#include "kit/page_layout.h"
#include "platform/report/printing.h"
#include "platform/ui/ui.h"

namespace graphs {

namespace {

// The size in pixels at which a chart is laid out for printing and export;
// the picture is then scaled to its target.
constexpr int kPictureWidth = 1200;
constexpr int kPictureHeight = 800;

// A category axis needs distinct texts: a repeated label gets an invisible
// mark of its own (its position written in zero-width characters) so that
// each point keeps its own place.
QStringList DistinctCategories(const std::vector<QString>& labels) {
  QStringList categories;
  QSet<QString> taken;
  for (const QString& label : labels) {
    QString text = label;
    if (taken.contains(text)) {
      for (qsizetype k = categories.size(); k > 0; k /= 2) text += QChar(k % 2 != 0 ? 0x200C : 0x200B);
      while (taken.contains(text)) text += QChar(0x200B);
    }
    taken.insert(text);
    categories << text;
  }
  return categories;
}

// The room along the category axis that labels are planned for: the plot
// area of the page's chart, the narrowest place a chart is shown in.
constexpr int kCategoryRoom = 460;

void HideLegendMarker(QChart* chart, QAbstractSeries* series) {
  for (QLegendMarker* marker : chart->legend()->markers(series)) marker->setVisible(false);
}

}  // namespace

CategoryLabels ReadableCategoryLabels(const std::vector<QString>& labels, const QFont& font, int room) {
  CategoryLabels plan;
  const QFontMetrics metrics(font);
  const int n = static_cast<int>(labels.size());
  std::vector<QString> shown = labels;
  if (n > 0) {
    const int share = room / n;
    int widest = 0;
    for (const QString& label : labels) widest = std::max(widest, metrics.horizontalAdvance(label));
    if (widest + 4 > share) {
      plan.angle = -90;
      // Each upright label is given an equal share of the room, which must
      // hold a line's height and the chart's padding of 4 pixels on either
      // side; the share is counted for one label more than are shown.
      const int line = metrics.height() + 2 + 2 * 4;
      const int fit = std::max(1, room / line - 1);
      plan.step = std::max(1, (n + fit - 1) / fit);
      // The length an upright label may take: the chart gives the labels of
      // its page a little less than this much room below the axis.
      const int widestUpright = metrics.averageCharWidth() * (MaxUprightLabel - 4);
      for (int i = 0; i < n; ++i) {
        QString& text = shown[static_cast<std::size_t>(i)];
        if (i % plan.step != 0) {
          text.clear();
        } else if (text.size() > MaxUprightLabel || metrics.horizontalAdvance(text) > widestUpright) {
          // The middle goes: names of one kind often share their start
          // ("SCORE PROMPT 12 ...") and differ at their end. Wide letters
          // shorten the start further, so that the chart need not cut the
          // end off.
          const qsizetype keep = std::min<qsizetype>(text.size(), MaxUprightLabel) - 3;
          QString start = text.left(keep - keep / 2).trimmed();
          const QString end = text.right(keep / 2).trimmed();
          while (start.size() > 1 && metrics.horizontalAdvance(start + QStringLiteral("...") + end) > widestUpright)
            start.chop(1);
          text = start + QStringLiteral("...") + end;
        }
      }
    }
  }
  plan.texts = DistinctCategories(shown);
  return plan;
}

// ---- ChartControl

ChartControl::ChartControl(QWidget* parent, const QString& name) : QWidget(parent) {
  setObjectName(name);
  InstallChartAccessibility();
  view_ = new QChartView(this);
  view_->setObjectName(name + QStringLiteral("_View"));
  view_->setRenderHint(QPainter::Antialiasing);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
}

void ChartControl::SetChartVisible(bool shown) { setVisible(shown); }

void ChartControl::SetChartHeight(int twips) { kit::SetHeightTwips(this, std::max(twips, 0)); }

void ChartControl::SetPointCount(int n) {
  n = std::max(n, 0);
  values_.assign(static_cast<std::size_t>(n), 0.0f);
  labels_.assign(static_cast<std::size_t>(n), QString());
  PointsCleared();
}

void ChartControl::SetPointValue(int series, int point, float value) {
  if (series != 0 || point < 0 || point >= PointCount()) return;
  values_[static_cast<std::size_t>(point)] = value;
}

void ChartControl::SetPointLabel(int point, const QString& text) {
  if (point < 0 || point >= PointCount()) return;
  labels_[static_cast<std::size_t>(point)] = text;
}

void ChartControl::SetChartTitle(const QString& text) {
  title_ = text;
  AnnounceChartTitle(this);
}

void ChartControl::SetChartSubtitle(const QString& text) { subtitle_ = text; }

QChart* ChartControl::DrawnChart() const { return draws_ > 0 ? view_->chart() : nullptr; }

void ChartControl::ApplyTitles(QChart* chart) const {
  QString text = title_;
  if (!subtitle_.isEmpty()) text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + subtitle_;
  chart->setTitle(text);
  QFont font = chart->titleFont();
  font.setBold(true);
  font.setPointSizeF(std::max(font.pointSizeF(), 11.0));
  chart->setTitleFont(font);
}

void ChartControl::RunChartAction(int action) {
  switch (action) {
    case kRedraw: {
      QChart* old = view_->chart();
      view_->setChart(BuildChart());
      // The view owned the chart it showed until now (its first one is an
      // empty chart of its own making).
      delete old;
      ++draws_;
      break;
    }
    case kFullScreen:
      ShowFullScreen();
      break;
    case kPrint:
      Print();
      break;
    case kExport:
      Export();
      break;
    default:
      break;
  }
}

void ChartControl::PaintChart(QPainter& painter, const QRectF& target) const {
  // Laid out at a fixed size in a scene of its own, then scaled to the target
  // keeping its proportions.
  QGraphicsScene scene;
  QChart* chart = BuildChart();
  scene.addItem(chart);
  const double aspect = target.height() > 0 && target.width() > 0 ? target.height() / target.width()
                                                                   : double(kPictureHeight) / kPictureWidth;
  const QSizeF size(kPictureWidth, kPictureWidth * aspect);
  chart->resize(size);
  scene.setSceneRect(QRectF(QPointF(0, 0), size));
  scene.render(&painter, target, scene.sceneRect(), Qt::KeepAspectRatio);
}

bool ChartControl::ExportTo(const QString& path) const {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("svg")) {
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(kPictureWidth, kPictureHeight));
    svg.setViewBox(QRect(0, 0, kPictureWidth, kPictureHeight));
    svg.setTitle(title_);
    QPainter painter;
    if (!painter.begin(&svg)) return false;
    PaintChart(painter, QRectF(0, 0, kPictureWidth, kPictureHeight));
    if (!painter.end()) return false;
    return QFileInfo(path).isFile() && QFileInfo(path).size() > 0;
  }
  if (suffix == QLatin1String("pdf")) {
    QPdfWriter pdf(path);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                  QPageLayout::Millimeter));
    pdf.setTitle(title_);
    QPainter painter;
    if (!painter.begin(&pdf)) return false;
    PaintChart(painter, QRectF(0, 0, pdf.width(), pdf.height()));
    if (!painter.end()) return false;
    return QFileInfo(path).isFile() && QFileInfo(path).size() > 0;
  }
  QImage image(kPictureWidth, kPictureHeight, QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintChart(painter, QRectF(0, 0, kPictureWidth, kPictureHeight));
  }
  return image.save(path, "PNG");
}

void ChartControl::ShowFullScreen() {
  QDialog window(this->window());
  window.setObjectName(QStringLiteral("ChartFullScreen"));
  window.setWindowTitle(title_);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* view = new QChartView(BuildChart(), &window);
  view->setObjectName(QStringLiteral("FullScreenView"));
  view->setRenderHint(QPainter::Antialiasing);
  layout->addWidget(view);
  // Without a window manager "maximised" means nothing, and the window would
  // open at the chart view's small preferred size: it takes the available
  // room of the main window's screen itself; a window manager maximises it.
  if (QScreen* screen = this->window()->screen()) window.setGeometry(screen->availableGeometry());
  window.setWindowState(Qt::WindowMaximized);
  ui::ShowModal(&window);
}

void ChartControl::Print() {
  // Without a printer the print dialog would offer nothing to print on: say
  // so, as the report window does.
  const auto noPrinter = [] {
    ui::MsgBox(QStringLiteral("There is no printer to print the graph on."), ui::Buttons::OK, ui::Icon::Critical,
               QStringLiteral("CANNOT PRINT"));
  };
  report::Printing& printing = report::CurrentPrinting();
  if (printing.CurrentPrinterName().isEmpty()) {
    noPrinter();
    return;
  }
  if (!printing.PrintSetup(this->window())) return;
  const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                           QPageLayout::Millimeter);
  std::unique_ptr<QPagedPaintDevice> device = printing.OpenJob(title_.isEmpty() ? QStringLiteral("Graph") : title_,
                                                               layout);
  if (!device) {
    noPrinter();
    return;
  }
  QPainter painter;
  if (!painter.begin(device.get())) return;
  PaintChart(painter, QRectF(0, 0, device->width(), device->height()));
  painter.end();
}

void ChartControl::Export() {
  const QString path = ui::SaveFileDialog(
      QStringLiteral("Export graph"), ExportFolder,
      QStringLiteral("PNG Image (*.png)|*.png|SVG Image (*.svg)|*.svg|PDF File (*.pdf)|*.pdf"));
  if (path.isEmpty()) return;
  if (!ExportTo(path)) {
    ui::MsgBox(QStringLiteral("The graph could not be written to ") + path + QStringLiteral("."), ui::Buttons::OK,
               ui::Icon::Exclamation, QStringLiteral("CANNOT EXPORT"));
  }
}

// ---- GraphControl

GraphControl::GraphControl(QWidget* parent) : ChartControl(parent, QStringLiteral("Pegoa1")) {}

void GraphControl::SetAxisLabels(const QString& categoryAxis, const QString& valueAxis) {
  categoryAxis_ = categoryAxis;
  valueAxis_ = valueAxis;
}

void GraphControl::SetSeriesColour() { colour_ = QColor(0, 128, 0); }

void GraphControl::SetReferenceLine(int type, double value, const QString& text) {
  referenceType_ = type;
  referenceValue_ = value;
  referenceText_ = text;
}

void GraphControl::ApplyGraphPresets(Presets which) {
  if (which == Presets::First) {
    presets_[0] = 2;
  } else {
    presets_[1] = 0;  // off
    presets_[2] = 0;  // off
    presets_[3] = 0.8;
    presets_[4] = 1.1;
    presets_[5] = 3;
  }
}

QChart* GraphControl::BuildChart() const {
  auto* chart = new QChart;
  ApplyTitles(chart);
  const int n = PointCount();
  const bool sideways = style_ == kStyleSideLine;

  const QFont labelsFont = QBarCategoryAxis().labelsFont();
  const CategoryLabels plan = ReadableCategoryLabels(labels_, labelsFont, kCategoryRoom);
  QAbstractAxis* categoryAxis = nullptr;
  if (!sideways && plan.angle != 0) {
    // Turned labels: the chart gives each label of its axis an equal share of
    // the axis's width, whatever its neighbours hold, so only the labels that
    // are shown are made categories, each placed on its own point.
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setStartValue(-0.5);
    axis->setRange(-0.5, std::max(n, 1) - 0.5);
    for (int i = 0; i < n; i += plan.step) axis->append(plan.texts[i], i);
    axis->setGridLineVisible(false);
    axis->setLabelsAngle(plan.angle);
    categoryAxis = axis;
  } else {
    // Along a sideways axis every label lies flat on its own line.
    auto* axis = new QBarCategoryAxis;
    axis->append(plan.texts);
    categoryAxis = axis;
  }
  categoryAxis->setTitleText(categoryAxis_);
  auto* valueAxis = new QValueAxis;
  valueAxis->setTitleText(valueAxis_);
  double top = 0;
  double bottom = 0;
  for (float v : values_) {
    top = std::max(top, double(v));
    bottom = std::min(bottom, double(v));
  }
  if (referenceShown_) top = std::max(top, referenceValue_);
  valueAxis->setRange(bottom, top > bottom ? top * 1.1 : bottom + 1);
  chart->addAxis(categoryAxis, sideways ? Qt::AlignLeft : Qt::AlignBottom);
  chart->addAxis(valueAxis, sideways ? Qt::AlignBottom : Qt::AlignLeft);

  const QColor colour = colour_.isValid() ? colour_ : QColor(0, 128, 0);
  QAbstractSeries* data = nullptr;
  switch (style_) {
    case kStyleLine:
    case kStyleArea:
    case kStylePlot: {
      QXYSeries* points = style_ == kStylePlot ? static_cast<QXYSeries*>(new QScatterSeries)
                                               : static_cast<QXYSeries*>(new QLineSeries);
      for (int i = 0; i < n; ++i) points->append(i, values_[static_cast<std::size_t>(i)]);
      points->setColor(colour);
      if (style_ == kStyleArea) {
        auto* area = new QAreaSeries(static_cast<QLineSeries*>(points));
        area->setColor(colour);
        area->setBorderColor(colour.darker());
        data = area;
      } else {
        if (style_ == kStyleLine) points->setPointsVisible(true);
        data = points;
      }
      break;
    }
    default: {
      auto* set = new QBarSet(QString());
      for (float v : values_) set->append(v);
      set->setColor(colour);
      QAbstractBarSeries* bars = sideways ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries)
                                          : static_cast<QAbstractBarSeries*>(new QBarSeries);
      bars->append(set);
      data = bars;
      break;
    }
  }
  chart->addSeries(data);
  data->attachAxis(categoryAxis);
  data->attachAxis(valueAxis);
  HideLegendMarker(chart, data);
  // A point's whole label shows under the pointer, whatever its axis shows.
  const std::vector<QString> labels = labels_;
  const auto showLabel = [labels](int index, bool on) {
    if (!on || index < 0 || index >= static_cast<int>(labels.size())) {
      QToolTip::hideText();
      return;
    }
    QToolTip::showText(QCursor::pos(), labels[static_cast<std::size_t>(index)]);
  };
  if (auto* bars = qobject_cast<QAbstractBarSeries*>(data)) {
    QObject::connect(bars, &QAbstractBarSeries::hovered, chart,
                     [showLabel](bool on, int index, QBarSet*) { showLabel(index, on); });
  } else if (auto* points = qobject_cast<QXYSeries*>(data)) {
    QObject::connect(points, &QXYSeries::hovered, chart, [showLabel](const QPointF& point, bool on) {
      showLabel(static_cast<int>(std::lround(point.x())), on);
    });
  }

  if (referenceShown_) {
    auto* line = new QLineSeries;
    line->setName(referenceText_);
    QPen pen(QColor(200, 0, 0));
    pen.setStyle(Qt::DashLine);
    pen.setWidth(2);
    line->setPen(pen);
    const double from = -0.5;
    const double to = std::max(n, 1) - 0.5;
    if (sideways) {
      line->append(referenceValue_, from);
      line->append(referenceValue_, to);
    } else {
      line->append(from, referenceValue_);
      line->append(to, referenceValue_);
    }
    chart->addSeries(line);
    line->attachAxis(categoryAxis);
    line->attachAxis(valueAxis);
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
  } else {
    chart->legend()->setVisible(false);
  }
  return chart;
}

// ---- PieControl

PieControl::PieControl(QWidget* parent) : ChartControl(parent, QStringLiteral("Pepcoa1")) {}

void PieControl::MarkPieSlice(int series, int point, double flag) {
  if (series != 0 || point < 0 || point >= PointCount()) return;
  if (flag != 0) {
    marked_.insert(point);
  } else {
    marked_.erase(point);
  }
}

QChart* PieControl::BuildChart() const {
  auto* chart = new QChart;
  ApplyTitles(chart);
  auto* pie = new QPieSeries;
  const int n = PointCount();
  // Every slice is labelled while they are few; with many, the marked ones.
  const bool labelAll = n <= 24;
  for (int i = 0; i < n; ++i) {
    QPieSlice* slice = pie->append(labels_[static_cast<std::size_t>(i)], values_[static_cast<std::size_t>(i)]);
    const bool marked = marked_.count(i) != 0;
    slice->setLabelVisible(labelAll || marked);
    if (marked) {
      slice->setExploded(true);
      slice->setExplodeDistanceFactor(0.12);
    }
  }
  pie->setPieSize(0.6);
  chart->addSeries(pie);
  chart->legend()->setVisible(false);
  return chart;
}

}  // namespace graphs
