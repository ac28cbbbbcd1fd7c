#include "platform/report/page_view_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "platform/ui/accessible_factory.h"

#include <algorithm>

#include "platform/report/report_window.h"

namespace report {

namespace {

// The report window that shows the page view (null for a view on its own).
ReportWindow* WindowOf(const QWidget* view) {
  for (QObject* p = view->parent(); p != nullptr; p = p->parent()) {
    if (auto* window = qobject_cast<ReportWindow*>(p)) return window;
  }
  return nullptr;
}

class PageViewAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit PageViewAccessible(PageView* view) : QAccessibleWidget(view, QAccessible::Document) {}

  QString text(QAccessible::Text t) const override {
    const ReportWindow* window = WindowOf(widget());
    switch (t) {
      case QAccessible::Name:
        if (!widget()->accessibleName().isEmpty()) return widget()->accessibleName();
        return window ? window->document().title : QString();
      case QAccessible::Value:
        return window ? QString::number(window->CurrentPage() + 1) : QString();
      case QAccessible::Description:
        if (!window) return {};
        return QStringLiteral("Page %1 of %2").arg(window->CurrentPage() + 1).arg(window->PageCount());
      default:
        return QAccessibleWidget::text(t);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // ---- QAccessibleValueInterface: the page number, counting from 1.
  QVariant currentValue() const override {
    const ReportWindow* window = WindowOf(widget());
    return window ? window->CurrentPage() + 1 : 0;
  }
  void setCurrentValue(const QVariant& value) override {
    if (ReportWindow* window = WindowOf(widget())) window->ShowPage(value.toInt() - 1);
  }
  QVariant maximumValue() const override {
    const ReportWindow* window = WindowOf(widget());
    return window ? std::max(1, window->PageCount()) : 0;
  }
  QVariant minimumValue() const override { return 1; }
  QVariant minimumStepSize() const override { return 1; }
};

}  // namespace

void InstallPageViewAccessibility() { ui::InstallAccessibleFactory<PageView, PageViewAccessible>(); }

void AnnouncePageShown(PageView* view) {
  const ReportWindow* window = WindowOf(view);
  if (!window) return;
  QAccessibleValueChangeEvent event(view, window->CurrentPage() + 1);
  QAccessible::updateAccessibility(&event);
}

}  // namespace report
