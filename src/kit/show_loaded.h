#pragma once
// Showing a window modally over the main window: built, loaded, shown until
// it closes, unloaded, gone.
#include <utility>

#include "platform/ui/ui.h"
#include "program/frame.h"

namespace kit {

// Builds a `Window` with program::ModalParent() as its parent (after `args`,
// when its constructor takes any), runs its Form_Load, shows it modally
// through ui::ShowModal and, when the window has a public Form_Unload, runs
// that once it has closed. The window is destroyed when the call returns.
template <class Window, class... Args>
void ShowLoaded(Args&&... args) {
  Window window(std::forward<Args>(args)..., program::ModalParent());
  window.Form_Load();
  ui::ShowModal(&window);
  if constexpr (requires { window.Form_Unload(); }) window.Form_Unload();
}

}  // namespace kit
