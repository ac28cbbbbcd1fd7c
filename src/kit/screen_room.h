#pragma once
// Every window of the program stands with its frame (the title bar and the
// border the window manager draws round it) inside the free area of its
// screen, the panels left out. A window laid out for a larger screen (the
// main window and the report window on 800 x 600) is made smaller where it
// does not fit and moved as little as it takes; where it cannot be made
// smaller (a window's own minimum), its title bar stays on the screen and
// the rest runs past the bottom or right edge.
// A dialog still opens where it puts itself (centred over its parent) and
// is fitted there.
//
// The window manager tells the frame only once the window is on the screen,
// so a window is placed again as soon as its frame is known; until then the
// frame of the last window seen with one stands in for it.
#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace kit {

// The client area that puts a window whose client area is `client` and whose
// frame adds `frame` round it inside `available`: as large as before where
// that fits, else shrunk to the room left, and moved only as far as it takes,
// its top left edge first.
QRect FitFrameInside(const QRect& available, const QRect& client, const QMargins& frame);

// The frame round `window`: its own once the window manager has told it,
// else that of the last window of the program seen with a frame (none before
// the first); none for a window without a title bar.
QMargins FrameMargins(const QWidget& window);

// The free area of the screen `window` stands on (the primary screen's when
// it stands on none).
QRect AvailableArea(const QWidget& window);

// The largest client area of `window` whose frame fits the free area.
QSize RoomOnScreen(const QWidget& window);

// Puts the frame of `window` inside the free area as FitFrameInside says,
// lowering the window's minimum size where it must shrink below it (a fixed
// window stays fixed at its new size); true when it moved or changed size.
bool KeepOnScreen(QWidget& window);

// Makes every window of the program keep on the screen so as it is shown and
// again once its frame is known.
void KeepWindowsOnScreen();

}  // namespace kit
