/*
 * Gives the report window and its page view an interface for assistive technology, built on demand
 * by the factories that InstallPageViewAccessibility registers. The interface keeps no copy of the
 * page: queries about it climb from the view to its ReportWindow and read the current page and
 * document afresh, and PageText rebuilds the text from the page's items. AnnouncePageShown works
 * the other way, sending events about a page that the window already shows. Page indexes count
 * from 0 inside the window and from 1 in whatever is told.
 */
#include "platform/report/page_view_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QStringList>

#include "platform/ui/accessible_events.h"
#include "platform/ui/accessible_factory.h"

#include <algorithm>
#include <vector>

#include "platform/report/report_window.h"

namespace report {

namespace {

// The report window that shows the page view (null for a view on its own).
ReportWindow* WindowOf(const QWidget* view) {
  // The whole parent chain is searched, so the view may lie inside other widgets of the window.
  // The window comes back non-const even from a const view, which setCurrentValue needs to turn
  // the page.
  for (QObject* p = view->parent(); p != nullptr; p = p->parent()) {
    if (auto* window = qobject_cast<ReportWindow*>(p)) return window;
  }
  return nullptr;
}

// "Page n of m": the page the window shows.
QString PageOfPages(const ReportWindow& window) {
  return QStringLiteral("Page %1 of %2").arg(window.CurrentPage() + 1).arg(window.PageCount());
}

// The two overloads of text() override different bases: the one taking a QAccessible::Text
// describes the widget, the one taking offsets belongs to the text interface.
class PageViewAccessible : public QAccessibleWidget, public QAccessibleValueInterface, public QAccessibleTextInterface {
 public:
  explicit PageViewAccessible(PageView* view) : QAccessibleWidget(view, QAccessible::Document) {}

  QString text(QAccessible::Text t) const override {
    const ReportWindow* window = WindowOf(widget());
    switch (t) {
      case QAccessible::Name:
        // A name set on the widget itself goes before the report's title.
        if (!widget()->accessibleName().isEmpty()) return widget()->accessibleName();
        return window ? window->document().title : QString();
      case QAccessible::Value:
        return window ? QString::number(window->CurrentPage() + 1) : QString();
      case QAccessible::Description:
        return window ? PageOfPages(*window) : QString();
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
    // The value and text interfaces are separate base subobjects, so each cast must give the
    // address of that very base; a plain this would be read wrongly through the void pointer.
    if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // ---- QAccessibleValueInterface: the page number, counting from 1.
  QVariant currentValue() const override {
    const ReportWindow* window = WindowOf(widget());
    return window ? window->CurrentPage() + 1 : 0;
  }
  void setCurrentValue(const QVariant& value) override {
    // A value of 3 asks for page index 2.
    if (ReportWindow* window = WindowOf(widget())) window->ShowPage(value.toInt() - 1);
  }
  QVariant maximumValue() const override {
    const ReportWindow* window = WindowOf(widget());
    // A report without pages still gives 1, so that the range does not end below minimumValue().
    return window ? std::max(1, window->PageCount()) : 0;
  }
  QVariant minimumValue() const override { return 1; }
  QVariant minimumStepSize() const override { return 1; }

  // ---- QAccessibleTextInterface: the text of the page shown, read-only,
  // without a caret or selections of its own.
  QString text(int startOffset, int endOffset) const override {
    const QString all = PageText(WindowOf(widget()));
    // The start is clamped first and then serves as the lower bound of the end, so the length
    // cannot be negative. With 10 characters, offsets 4 and 2 give an empty text, and -1 and 99
    // give all 10.
    startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
    endOffset = std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
  }
  // Counts the tabs and line feeds too, since offsets refer to the same PageText string.
  int characterCount() const override { return static_cast<int>(PageText(WindowOf(widget())).size()); }
  void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return {};
  }
};

// The report window: a window, whatever Qt makes of a plain widget.
class ReportWindowAccessible : public QAccessibleWidget {
 public:
  explicit ReportWindowAccessible(ReportWindow* window) : QAccessibleWidget(window, QAccessible::Window) {}
};

}  // namespace

QString PageText(const ReportWindow* window) {
  if (window == nullptr) return {};
  const Document& doc = window->document();
  const int page = window->CurrentPage();
  if (page < 0 || page >= doc.pageCount()) return {};
  std::vector<const PageItem*> items;
  for (const PageItem& item : doc.pages[static_cast<size_t>(page)])
    if (item.kind == PageItem::Kind::Text) items.push_back(&item);
  // Top to bottom; texts whose middles lie within one another's height share
  // a line, read left to right.
  std::stable_sort(items.begin(), items.end(), [](const PageItem* a, const PageItem* b) {
    // Comparing middles rather than tops keeps a small text beside a tall one on the same line.
    return a->rect.center().y() < b->rect.center().y();
  });
  QStringList lines;
  // Each pass takes one whole line and goes on at j, which is at least i + 1.
  for (size_t i = 0; i < items.size();) {
    std::vector<const PageItem*> line{items[i]};
    const QRectF& first = items[i]->rect;
    size_t j = i + 1;
    // Both limits are measured from the line's first text, not from the previous one, so a line
    // cannot creep down the page. With a first text from 100 to 120 (middle 110), a middle at 115
    // joins the line and one at 120 starts the next.
    while (j < items.size() && items[j]->rect.center().y() <= first.bottom() &&
           items[j]->rect.center().y() - first.center().y() < first.height() / 2)
      line.push_back(items[j++]);
    std::stable_sort(line.begin(), line.end(),
                     [](const PageItem* a, const PageItem* b) { return a->rect.left() < b->rect.left(); });
    QStringList texts;
    bool anyText = false;
    for (const PageItem* item : line) {
      texts << item->text.trimmed();
      anyText = anyText || !texts.back().isEmpty();
    }
    if (anyText) lines << texts.join(QLatin1Char('\t'));
    i = j;
  }
  return lines.join(QLatin1Char('\n'));
}

void InstallPageViewAccessibility() {
  ui::InstallAccessibleFactory<PageView, PageViewAccessible>();
  ui::InstallAccessibleFactory<ReportWindow, ReportWindowAccessible>();
}

void AnnouncePageShown(PageView* view, bool turned) {
  const ReportWindow* window = WindowOf(view);
  if (!window) return;
  // The window must show the new page before this is called, because the number is read from it
  // here.
  QAccessibleValueChangeEvent event(view, window->CurrentPage() + 1);
  ui::Announce(event);
  if (turned) {
    QAccessibleEvent page(view, QAccessible::DescriptionChanged);
    ui::Announce(page);
    // Turned from elsewhere (a button, the page box), the page's own news
    // would not be spoken: the window tells it.
    if (!view->hasFocus()) ui::AnnounceNews(view, PageOfPages(*window));
  }
}

}  // namespace report
