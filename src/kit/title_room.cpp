#include "kit/title_room.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "platform/ui/qt_interaction.h"

namespace kit {

namespace {

class TitleRoom : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* window = static_cast<QWidget*>(watched);
      if (window->isWindow()) WidenToTitle(*window);
    }
    return false;
  }
};

}  // namespace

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

void WidenWindowsToTheirTitles() { qApp->installEventFilter(new TitleRoom(qApp)); }

}  // namespace kit
