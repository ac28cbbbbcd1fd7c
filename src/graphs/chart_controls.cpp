#include "graphs/chart_controls.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QScreen>
#include <QSvgGenerator>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <memory>

#include "graphs/chart_controls_accessible.h"
#include "kit/focus_mark.h"
#include "kit/page_layout.h"
#include "platform/report/printing.h"
#include "platform/ui/ui.h"

namespace graphs {

namespace {

// The size in pixels at which a chart is laid out for printing and export;
// the picture is then scaled to its target.
constexpr int kPictureWidth = 1200;
constexpr int kPictureHeight = 800;

// The room between the axis and its texts, in pixels.
constexpr double kLabelOffset = 5;

const QChar kEllipsis(0x2026);

qsizetype CommonStart(const QString& a, const QString& b) {
  const qsizetype most = std::min(a.size(), b.size());
  qsizetype k = 0;
  while (k < most && a[k] == b[k]) ++k;
  return k;
}

qsizetype CommonEnd(const QString& a, const QString& b) {
  const qsizetype most = std::min(a.size(), b.size());
  qsizetype k = 0;
  while (k < most && a[a.size() - 1 - k] == b[b.size() - 1 - k]) ++k;
  return k;
}

double Widest(const QStringList& texts, const QFontMetricsF& metrics) {
  double widest = 0;
  for (const QString& text : texts) widest = std::max(widest, metrics.horizontalAdvance(text));
  return widest;
}

// The texts along a category axis, drawn by the chart itself rather than by
// the axis (which cuts what does not fit its own reckoning and wants unique
// texts): laid out again whenever the chart's plot area changes, with the room
// they need kept free by the chart's margin on their side. It also tells which
// point lies under a place of the chart, for the tool tips.
class CategoryLabelLayer : public QObject {
 public:
  CategoryLabelLayer(QChart* chart, const std::vector<QString>& labels, const std::vector<float>& values,
                     const QString& valueTitle, const QString& axisTitle, const QFont& font, const QBrush& brush,
                     CategorySide side)
      : QObject(chart),
        chart_(chart),
        labels_(labels),
        values_(values),
        valueTitle_(valueTitle),
        axisTitle_(axisTitle),
        font_(font),
        brush_(brush),
        side_(side),
        margins_(chart->margins()) {
    connect(chart, &QChart::plotAreaChanged, this, [this] { LayOut(); });
  }

  void LayOut() {
    const QRectF plot = chart_->plotArea();
    const int n = static_cast<int>(labels_.size());
    for (QGraphicsSimpleTextItem* item : items_) delete item;
    items_.clear();
    if (n == 0 || plot.width() <= 0 || plot.height() <= 0) return;
    const bool left = side_ == CategorySide::Left;
    const double share = Share();
    const QSizeF size = chart_->size();
    double room = left ? size.width() * 0.3 : size.height() * 0.35;
    if (left) {
      // The room beside the plot narrows the title's line too: the title
      // keeps the width it needs.
      const QFontMetricsF titleMetrics(chart_->titleFont());
      double title = 0;
      for (const QString& line : chart_->title().split(QLatin1Char('\n')))
        title = std::max(title, titleMetrics.horizontalAdvance(line));
      // (The chart's background keeps a padding of its own inside the margins.)
      constexpr double kTitlePadding = 40;
      room = std::min(room, size.width() - margins_.left() - margins_.right() - title - kTitlePadding);
    }
    room = std::max(40.0, room);
    const CategoryLabels plan = PlanCategoryLabels(labels_, font_, share, room, side_);
    for (int i = 0; i < n; ++i) {
      const QString& text = plan.texts[i];
      if (text.isEmpty()) continue;
      auto* item = new QGraphicsSimpleTextItem(text, chart_);
      item->setFont(font_);
      item->setBrush(brush_);
      item->setZValue(10);
      const QRectF r = item->boundingRect();
      if (left) {
        const double y = plot.bottom() - (i + 0.5) * share;
        item->setPos(plot.left() - kLabelOffset - r.width(), y - r.height() / 2);
      } else if (plan.angle == 0) {
        const double x = plot.left() + (i + 0.5) * share;
        item->setPos(x - r.width() / 2, plot.bottom() + kLabelOffset);
      } else {
        // Turned to read upwards, its end at the axis.
        const double x = plot.left() + (i + 0.5) * share;
        item->setRotation(plan.angle);
        item->setPos(x - r.height() / 2, plot.bottom() + kLabelOffset + r.width());
      }
      items_.push_back(item);
    }
    double needed = kLabelOffset + plan.depth;
    if (!axisTitle_.isEmpty()) {
      auto* title = new QGraphicsSimpleTextItem(axisTitle_, chart_);
      title->setFont(font_);
      title->setBrush(brush_);
      const QRectF r = title->boundingRect();
      if (left) {
        title->setRotation(-90);
        title->setPos(plot.left() - needed - kLabelOffset - r.height(), plot.center().y() + r.width() / 2);
      } else {
        title->setPos(plot.center().x() - r.width() / 2, plot.bottom() + needed + kLabelOffset);
      }
      items_.push_back(title);
      needed += kLabelOffset + r.height();
    }
    // The chart keeps the texts' room free on their side; it lays itself out
    // again (and this once more) when that room changes.
    QMargins margins = margins_;
    if (left) {
      margins.setLeft(margins_.left() + static_cast<int>(std::ceil(needed)));
    } else {
      margins.setBottom(margins_.bottom() + static_cast<int>(std::ceil(needed)));
    }
    if (chart_->margins() != margins) chart_->setMargins(margins);
  }

  // The point whose share of the axis holds `place` (chart coordinates), in
  // the plot area or among the texts; -1 for none.
  int PointAt(const QPointF& place) const {
    const int i = PointAlong(place);
    return i >= 0 && PointRect(i).contains(place) ? i : -1;
  }

  // The plot area's strip of point `i` with the texts beside it.
  QRectF PointRect(int i) const {
    const QRectF plot = chart_->plotArea();
    const double share = Share();
    const QSizeF size = chart_->size();
    if (side_ == CategorySide::Left)
      return QRectF(QPointF(0, plot.bottom() - (i + 1) * share), QPointF(plot.right(), plot.bottom() - i * share));
    return QRectF(QPointF(plot.left() + i * share, plot.top()), QPointF(plot.left() + (i + 1) * share, size.height()));
  }

  // The whole label of point `i` and its value.
  QString ToolTip(int i) const {
    const QString value = QLocale().toString(double(values_[static_cast<std::size_t>(i)]), 'g', 7);
    return labels_[static_cast<std::size_t>(i)] + QStringLiteral("\n") +
           (valueTitle_.isEmpty() ? value : valueTitle_ + QStringLiteral(": ") + value);
  }

 private:
  double Share() const {
    const QRectF plot = chart_->plotArea();
    const double along = side_ == CategorySide::Left ? plot.height() : plot.width();
    return along / static_cast<double>(std::max<std::size_t>(labels_.size(), 1));
  }

  int PointAlong(const QPointF& place) const {
    const QRectF plot = chart_->plotArea();
    const double share = Share();
    if (share <= 0) return -1;
    const double offset = side_ == CategorySide::Left ? plot.bottom() - place.y() : place.x() - plot.left();
    if (offset < 0) return -1;
    const int i = static_cast<int>(offset / share);
    return i < static_cast<int>(labels_.size()) ? i : -1;
  }

  QChart* chart_;
  std::vector<QString> labels_;
  std::vector<float> values_;
  QString valueTitle_;
  QString axisTitle_;
  QFont font_;
  QBrush brush_;
  CategorySide side_;
  QMargins margins_;
  std::vector<QGraphicsSimpleTextItem*> items_;
};

// The tool tip over a chart view: the whole label and the value of the point
// under the pointer. It answers the view's own tool-tip event, which the
// chart's scene would otherwise answer with no tip at all.
class PointToolTips : public QObject {
 public:
  explicit PointToolTips(QChartView* view) : QObject(view), view_(view), viewport_(view->viewport()) {
    viewport_->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // The viewport is compared as a pointer: the view's own parts are gone
    // while its last events arrive (as it is destroyed), and no call may
    // reach it then.
    if (watched != viewport_ || event->type() != QEvent::ToolTip) return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    QChart* chart = view_->chart();
    const CategoryLabelLayer* layer = nullptr;
    if (chart != nullptr) {
      for (QObject* child : chart->children())
        if (auto* found = dynamic_cast<CategoryLabelLayer*>(child)) layer = found;
    }
    const int point = layer != nullptr ? layer->PointAt(chart->mapFromScene(view_->mapToScene(help->pos()))) : -1;
    if (point < 0) {
      QToolTip::hideText();
      event->ignore();
      return true;
    }
    const QRect area = view_->mapFromScene(chart->mapToScene(layer->PointRect(point))).boundingRect();
    QToolTip::showText(help->globalPos(), layer->ToolTip(point), view_->viewport(), area);
    return true;
  }

 private:
  QChartView* view_;
  QWidget* viewport_;
};

// Lays `chart` out at once (its texts' room may ask for a second pass), for a
// picture painted without the event loop.
void SettleLayout(QChart* chart) {
  for (int pass = 0; pass < 3; ++pass)
    if (QGraphicsLayout* layout = chart->layout()) layout->activate();
}

void HideLegendMarker(QChart* chart, QAbstractSeries* series) {
  for (QLegendMarker* marker : chart->legend()->markers(series)) marker->setVisible(false);
}

}  // namespace

QString LabelName(const QString& label) {
  if (!label.endsWith(QLatin1Char(')'))) return label;
  const qsizetype open = label.lastIndexOf(QStringLiteral(" ("));
  if (open <= 0 || label.indexOf(QLatin1Char(')'), open) != label.size() - 1) return label;
  return label.left(open);
}

QStringList TellApart(const QStringList& names, const QFont& font, double room) {
  const QFontMetricsF metrics(font);
  const auto fits = [&](const QString& text) { return metrics.horizontalAdvance(text) <= room; };
  QStringList texts;
  for (qsizetype i = 0; i < names.size(); ++i) {
    const QString& name = names[i];
    if (fits(name)) {
      texts << name;
      continue;
    }
    // How far this name runs together with each other name from its start
    // and from its end. A text that shows more of the start than it shares
    // with a name, or more of the end, cannot be that name's text.
    std::vector<std::pair<qsizetype, qsizetype>> shared;
    qsizetype longestStart = 0;
    for (qsizetype j = 0; j < names.size(); ++j) {
      if (names[j] == name) continue;
      shared.emplace_back(CommonStart(name, names[j]), CommonEnd(name, names[j]));
      longestStart = std::max(longestStart, shared.back().first);
    }
    const qsizetype size = name.size();
    const auto shortened = [&](qsizetype a, qsizetype b) { return name.left(a) + kEllipsis + name.right(b); };
    QString text;
    // As much of the start as can be kept, with just the end that the start
    // leaves undecided; that end reads as a whole word or number ("36", not
    // "6") where the room allows.
    for (const bool wholeWord : {true, false}) {
      for (qsizetype a = std::min(size, longestStart + 1); a >= 0 && text.isEmpty(); --a) {
        qsizetype b = 0;
        for (const auto& [start, end] : shared)
          if (start >= a) b = std::max(b, end + 1);
        if (wholeWord)
          while (b > 0 && a + b < size && name[size - b - 1].isLetterOrNumber()) ++b;
        if (a + b >= size || !fits(shortened(a, b))) continue;
        while (a + b + 1 < size && fits(shortened(a + 1, b))) ++a;
        while (a + b + 1 < size && fits(shortened(a, b + 1))) ++b;
        text = shortened(a, b);
      }
      if (!text.isEmpty()) break;
    }
    if (text.isEmpty()) {
      // Too little room even for that: the place where the name parts from
      // its closest neighbour, with what fits around it.
      const qsizetype from = std::max<qsizetype>(0, std::min(longestStart, size - 1) - 2);
      for (qsizetype k = size - from; k > 0 && text.isEmpty(); --k) {
        const QString window = (from > 0 ? QString(kEllipsis) : QString()) + name.mid(from, k) +
                               (from + k < size ? QString(kEllipsis) : QString());
        if (fits(window)) text = window;
      }
      if (text.isEmpty()) text = metrics.elidedText(name, Qt::ElideRight, room);
    }
    texts << text;
  }
  return texts;
}

CategoryLabels PlanCategoryLabels(const std::vector<QString>& labels, const QFont& font, double share,
                                  double depth, CategorySide side) {
  CategoryLabels plan;
  const qsizetype n = static_cast<qsizetype>(labels.size());
  plan.texts = QStringList(n, QString());
  if (n == 0) return plan;
  const QFontMetricsF metrics(font);
  QStringList whole;
  QStringList names;
  for (const QString& label : labels) {
    whole << label;
    names << LabelName(label);
  }
  if (side == CategorySide::Bottom) {
    // Flat, whole or without the values, while each fits its share.
    for (const QStringList* texts : {&whole, &names}) {
      if (Widest(*texts, metrics) + kCategoryLabelGap <= share) {
        plan.texts = *texts;
        plan.depth = metrics.height();
        return plan;
      }
    }
    plan.angle = -90;
  }
  // Lines side by side: one each `step` points, so that a line's height and
  // the gap fit the shares of the points it stands for.
  const double line = metrics.height() + kCategoryLabelGap;
  plan.step = share > 0 ? std::max(1, static_cast<int>(std::ceil(line / share - 1e-9))) : static_cast<int>(n);
  QStringList shownWhole;
  QStringList shownNames;
  for (qsizetype i = 0; i < n; i += plan.step) {
    shownWhole << whole[i];
    shownNames << names[i];
  }
  QStringList shown;
  if (Widest(shownWhole, metrics) <= depth) {
    shown = shownWhole;
  } else if (Widest(shownNames, metrics) <= depth) {
    shown = shownNames;
  } else {
    shown = TellApart(shownNames, font, depth);
  }
  for (qsizetype k = 0; k < shown.size(); ++k) plan.texts[k * plan.step] = shown[k];
  plan.depth = Widest(shown, metrics);
  return plan;
}

// ---- ChartControl

ChartControl::ChartControl(QWidget* parent, const QString& name) : QWidget(parent) {
  setObjectName(name);
  InstallChartAccessibility();
  view_ = new QChartView(this);
  view_->setObjectName(name + QStringLiteral("_View"));
  view_->setRenderHint(QPainter::Antialiasing);
  new PointToolTips(view_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  // The control is the chart's one focus stop, named by its title; the view
  // it paints into is nameless.
  setFocusPolicy(Qt::StrongFocus);
  kit::MarkWhenFocused(this);  // the chart itself draws no focus
  view_->setFocusPolicy(Qt::NoFocus);
  view_->viewport()->setFocusPolicy(Qt::NoFocus);
}

void ChartControl::SetChartVisible(bool shown) { setVisible(shown); }

void ChartControl::SetChartHeight(int twips) { kit::SetHeightTwips(this, std::max(twips, 0)); }

void ChartControl::SetPointCount(int n) {
  n = std::max(n, 0);
  values_.assign(static_cast<std::size_t>(n), 0.0f);
  labels_.assign(static_cast<std::size_t>(n), QString());
  PointsCleared();
  AnnounceChartPoints(this);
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
  SettleLayout(chart);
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
  ReadAsChart(view, this);  // what the page's chart tells assistive technology
  view->setRenderHint(QPainter::Antialiasing);
  new PointToolTips(view);
  layout->addWidget(view);
  // A way out that needs no window manager and no Escape: the window's one
  // button, which assistive technology presses as any other.
  kit::PushButton* close = kit::NewButton(&window, QStringLiteral("FullScreenClose"), QStringLiteral("Close"), false,
                                          0, 0, 1215, 375);
  close->setFixedSize(close->size());
  QObject::connect(close, &kit::PushButton::Click, &window, &QDialog::accept);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(6, 6, 6, 6);
  row->addStretch();
  row->addWidget(close);
  layout->addLayout(row);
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

QChart* GraphControl::BuildChart() const {
  auto* chart = new QChart;
  ApplyTitles(chart);
  const int n = PointCount();
  const bool sideways = style_ == kStyleSideLine;

  // The axis keeps the points' places; the texts beside them are drawn by the
  // chart's label layer, fitted to the room the chart gives each point.
  auto* categoryAxis = new QBarCategoryAxis;
  for (int i = 0; i < n; ++i) categoryAxis->append(QString::number(i + 1));
  categoryAxis->setLabelsVisible(false);
  categoryAxis->setGridLineVisible(n <= 30);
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
        // The area does not own the line it is spanned under: it goes with
        // the area, as the chart's series go with the chart.
        points->setParent(area);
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
  new CategoryLabelLayer(chart, labels_, values_, valueAxis_, categoryAxis_, categoryAxis->labelsFont(),
                         categoryAxis->labelsBrush(), sideways ? CategorySide::Left : CategorySide::Bottom);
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
    // Above the plot: the room below it belongs to the points' texts.
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignTop);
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
