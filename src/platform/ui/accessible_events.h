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
// that has the focus; news comes as a notification of the window being
// shown, which it speaks at once. Each news is a notification of its own,
// named by its text for good: a client that reads the name only when it gets
// to the event (after later news, or after the window has closed) reads the
// text that was told, and one that keeps the names it has read meets a new
// object each time. The latest few dozen stay readable, the window's last
// ones also after it has gone. Nothing is made while nobody listens.
void AnnounceNews(QWidget* about, const QString& text);

// Whether assistive technology is told of `event`, by the toolkit's widgets
// or by the program: only what is in front, where a user can be at it. A
// change of a control that is not shown (on a page not in front, in a window
// not shown or built unseen) is passed over, its name, value, selection,
// text and states alike; what a client needs to follow the windows (a
// window or control shown, hidden or gone, a window's activation, a menu or
// dialog beginning or ending) and a window's news are always told.
bool InFront(const QAccessibleEvent& event);

// Makes InFront the rule for everything told to assistive technology from
// now on, the toolkit's own changes included. Installed once, at start.
void TellOnlyWhatIsInFront();

// Sets the watcher that sees every announcement made through Announce and
// AnnounceNews (an empty function removes it). For tests.
void WatchAnnouncements(std::function<void(const QAccessibleEvent&)> watcher);

}  // namespace ui
