#pragma once
// How the program tells assistive technology of a change: through the
// toolkit (QAccessible::updateAccessibility), which passes it on only while
// an accessibility bridge is active. A test, which runs without one, watches
// the announcements here instead.
#include <functional>

class QAccessibleEvent;

namespace ui {

// Tells assistive technology of `event`, and the watcher, if one is set.
void Announce(QAccessibleEvent& event);

// Sets the watcher that sees every announcement made through Announce (an
// empty function removes it). For tests.
void WatchAnnouncements(std::function<void(const QAccessibleEvent&)> watcher);

}  // namespace ui
