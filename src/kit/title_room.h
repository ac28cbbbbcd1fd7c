#pragma once
// Windows laid out at a fixed size in twips whose title is longer than the
// window manager's title bar can show at that width ("Select a datab…e file
// to open", "Scores as they a… on the Palm Pilot" under openbox). Such a
// window is widened, as it is first shown, to the width its title needs, and
// its controls move right by half the added width, so the layout stands
// centred as it was drawn (a menu bar or client area across the whole window
// grows with it instead).
class QWidget;

namespace kit {

// Widens `window` as above when it has a fixed size, no layout and a title
// wider than it; true when it was widened.
bool WidenToTitle(QWidget& window);

// Makes every window of the program widen so, as it is first shown.
void WidenWindowsToTheirTitles();

}  // namespace kit
