#include "graphs/chart_controls_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "platform/ui/accessible_factory.h"

#include "graphs/chart_controls.h"

namespace graphs {

namespace {

class ChartAccessible : public QAccessibleWidget {
 public:
  explicit ChartAccessible(ChartControl* chart) : QAccessibleWidget(chart, QAccessible::Chart) {}

  QString text(QAccessible::Text t) const override {
    const auto* chart = static_cast<const ChartControl*>(widget());
    const QString own = t == QAccessible::Name ? widget()->accessibleName() : widget()->accessibleDescription();
    switch (t) {
      case QAccessible::Name:
        return own.isEmpty() ? chart->ChartTitle() : own;
      case QAccessible::Description:
        return own.isEmpty() ? chart->ChartSubtitle() : own;
      default:
        return QAccessibleWidget::text(t);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    return s;
  }
};

}  // namespace

void InstallChartAccessibility() { ui::InstallAccessibleFactory<ChartControl, ChartAccessible>(); }

void AnnounceChartTitle(ChartControl* chart) {
  QAccessibleEvent event(chart, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&event);
}

}  // namespace graphs
