#pragma once
// How the program tells assistive technology of a change: through the
// toolkit (QAccessible::updateAccessibility), which passes it on only while
// an accessibility bridge is active. A test, which runs without one, watches
// the announcements here instead.
#include <functional>

class QAccessibleEvent;
class QString;
class QWidget;

namespace ui {

// Tells assistive technology of `event`, and the watcher, if one is set.
void Announce(QAccessibleEvent& event);

// Whether an announcement reaches anyone: an active accessibility bridge or
// the watcher. Lets a caller skip building what it would announce.
bool Announcing();

// Tells assistive technology of `text` as news of the window of `about`
// (the end of a run, the page now shown), to be spoken wherever the focus
// is. A screen reader speaks a change of name or value only on the control
// that has the focus; news comes as the window's notification being shown,
// which it speaks at once. Each window has one notification, named by the
// latest news; it is the window's, not one of its children. A news that
// differs from the one before is told as a change of the notification's name
// first, so that a client that keeps names it has read reads the new one.
void AnnounceNews(QWidget* about, const QString& text);

// Sets the watcher that sees every announcement made through Announce and
// AnnounceNews (an empty function removes it). For tests.
void WatchAnnouncements(std::function<void(const QAccessibleEvent&)> watcher);

}  // namespace ui
