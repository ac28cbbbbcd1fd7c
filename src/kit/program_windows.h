#pragma once
// What every window of the program relies on, set once at start, after the
// application object exists and before the first window is built: the pinned
// window font, captions given the room that font needs, captions tied to the
// controls they name, F10 for the menu bar, the frame round the focused list or
// push button, Ctrl with a digit for a list's column headings, room for
// each window's title, each window's frame inside the screen, every
// progress bar named and heard as it moves, only what is in front told to
// assistive technology (ui::TellOnlyWhatIsInFront), and a settings file that
// is refused told in a message box.

namespace kit {

void PrepareProgramWindows();

}  // namespace kit
