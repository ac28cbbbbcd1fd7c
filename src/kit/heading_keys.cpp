/*
 * Turns Ctrl with a digit into a left click on a tree view's header, leaving the header's own
 * click handling to do the rest. The event filter recognises the key and passes the digit to
 * ClickHeading, which finds the column, brings it into view and sends the mouse events. When there
 * is no heading to click, the key press goes on to the list.
 */
#include "kit/heading_keys.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTreeView>

#include "kit/application_filters.h"

namespace kit {

namespace {

// The logical column of the `n`th heading shown, or -1.
int ShownColumn(const QHeaderView& header, int n) {
  int seen = 0;
  // Walks the headings in their visual order, since the user may have dragged them. With logical
  // columns standing 2, 0, 1 and column 0 hidden, n = 2 gives column 1.
  for (int visual = 0; visual < header.count(); ++visual) {
    const int logical = header.logicalIndex(visual);
    if (header.isSectionHidden(logical) || header.sectionSize(logical) <= 0) continue;
    if (++seen == n) return logical;
  }
  return -1;
}

class HeadingKeys : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* list = qobject_cast<QTreeView*>(watched);
    if (list == nullptr) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Digits of the number pad count too; Shift or Alt held with Ctrl leaves the key alone.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier) return false;
    if (key->key() < Qt::Key_1 || key->key() > Qt::Key_9) return false;
    return ClickHeading(*list, key->key() - Qt::Key_0);
  }
};

}  // namespace

bool ClickHeading(QTreeView& list, int n) {
  QHeaderView* header = list.header();
  if (header == nullptr || list.isHeaderHidden() || !header->sectionsClickable() || !list.isEnabled()) return false;
  const int column = ShownColumn(*header, n);
  if (column < 0) return false;
  // A heading scrolled out of sight comes into view first, as the mouse
  // could only click it there.
  if (list.model() != nullptr && list.model()->rowCount(list.rootIndex()) > 0) {
    list.scrollTo(list.model()->index(0, column, list.rootIndex()), QAbstractItemView::EnsureVisible);
  }
  // Read only after the scrolling, which moves the heading within the viewport.
  const int left = header->sectionViewportPosition(column);
  const int width = header->sectionSize(column);
  // The middle of the heading, away from the edges that resize it.
  const QPointF place(left + width / 2.0, header->viewport()->height() / 2.0);
  const QPointF global = header->viewport()->mapToGlobal(place);
  QMouseEvent press(QEvent::MouseButtonPress, place, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(header->viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, place, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(header->viewport(), &release);
  return true;
}

void SortByHeadingKeys() { InstallApplicationFilterOnce<HeadingKeys>(); }

}  // namespace kit
