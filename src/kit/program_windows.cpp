#include "kit/program_windows.h"

#include "kit/accessible_controls.h"
#include "kit/captions.h"
#include "kit/focus_mark.h"
#include "kit/menu_key.h"
#include "kit/window_font.h"

namespace kit {

void PrepareProgramWindows() {
  PinWindowFont();
  TieCaptionsOfEveryWindow();
  OpenMenuBarsOnF10();
  MarkFocusedControls();
  InstallControlAccessibility();
}

}  // namespace kit
