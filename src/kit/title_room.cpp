#include "kit/title_room.h"

#include <QWidget>

#include "kit/application_filters.h"
#include "platform/ui/qt_interaction.h"

namespace kit {

bool WidenToTitle(QWidget& window) {
  if (window.layout() != nullptr || window.minimumSize() != window.maximumSize()) return false;
  if (window.windowFlags().testFlag(Qt::FramelessWindowHint) || window.windowTitle().isEmpty()) return false;
  const int needs = ui::TitleBarWidth(window.windowTitle());
  const int added = needs - window.width();
  if (added <= 0) return false;
  for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow()) continue;
    // A bar or client area across the whole window grows with it; the rest
    // moves to stand centred.
    if (child->x() == 0 && child->width() == window.width()) child->resize(child->width() + added, child->height());
    else child->move(child->x() + added / 2, child->y());
  }
  window.setFixedSize(needs, window.height());
  return true;
}

void WidenWindowsToTheirTitles() {
  PrepareEveryWindowAsShown([](QWidget* window) { WidenToTitle(*window); });
}

}  // namespace kit
