#include "platform/ui/accessible_events.h"

#include <QAccessible>

#include <utility>

namespace ui {

namespace {

std::function<void(const QAccessibleEvent&)>& Watcher() {
  static std::function<void(const QAccessibleEvent&)> watcher;
  return watcher;
}

}  // namespace

void Announce(QAccessibleEvent& event) {
  if (Watcher()) Watcher()(event);
  QAccessible::updateAccessibility(&event);
}

void WatchAnnouncements(std::function<void(const QAccessibleEvent&)> watcher) { Watcher() = std::move(watcher); }

}  // namespace ui
