#include "kit/program_windows.h"

#include "kit/accessible_controls.h"
#include "kit/caption_room.h"
#include "kit/captions.h"
#include "kit/focus_mark.h"
#include "kit/heading_keys.h"
#include "kit/menu_key.h"
#include "kit/progress_bars.h"
#include "kit/screen_room.h"
#include "kit/settings_notice.h"
#include "kit/title_room.h"
#include "kit/window_font.h"
#include "platform/ui/accessible_events.h"

namespace kit {

void PrepareProgramWindows() {
  // The application's filters run last installed first: the window is placed
  // once the others have given it its size.
  KeepWindowsOnScreen();
  PinWindowFont();
  TieCaptionsOfEveryWindow();
  FitCaptionsOfEveryWindow();
  OpenMenuBarsOnF10();
  MarkFocusedControls();
  SortByHeadingKeys();
  InstallControlAccessibility();
  TellProgressOfEveryBar();
  WidenWindowsToTheirTitles();
  TellRefusedSettingsFiles();
  ui::TellOnlyWhatIsInFront();
}

}  // namespace kit
