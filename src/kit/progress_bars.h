#pragma once
// Every progress bar of the program as assistive technology meets it: on the
// tree as a progress bar with its value, named, and heard as it moves.
//
// A bar's name is its own accessible name; without one, the text of the
// caption it stands under or beside in its frame (the message line of a
// progress window, "Building graph, please wait..."), read as it stands when
// asked; without one, the title of the group box it stands in; else its
// window's title. Each time a shown bar passes a
// tenth of its way forward, its window's news tells "<name>: N%" (spoken
// wherever the focus is, without flooding the listener); a bar put back (to 0
// for the next run) or moved while hidden says nothing. The toolkit tells the
// change of value itself; a shown bar whose caption changes (a run's next
// stage) tells the change of its name, as the caption is drawn or the bar
// moves, so that a client that keeps the names it has read follows it.
#include <QString>

class QProgressBar;
class QWidget;

namespace kit {

// The name assistive technology reads for `bar`.
QString ProgressBarName(const QProgressBar& bar);

// Makes `bar` heard as it moves; once, however often it is called.
void TellProgressOf(QProgressBar* bar);

// Tells the change of `bar`'s name now when its caption has changed since
// its name was last told: for a window that changes the caption and tells
// news of it at once, so that the new name comes before the news.
void FollowCaption(QProgressBar* bar);

// Does so for every progress bar of every window as the window is shown, and
// gives every progress bar its interface. Installed once, at start.
void TellProgressOfEveryBar();

}  // namespace kit
