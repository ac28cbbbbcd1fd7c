#include "program/main_window_disabled.h"

#include "program/frame.h"

namespace program {

namespace {

int depth = 0;
// The frame disabled by the outermost guard.
Frame* disabledFrame = nullptr;

}  // namespace

MainWindowDisabled::MainWindowDisabled() {
  if (depth++ > 0) return;
  disabledFrame = CurrentFrame();
  if (disabledFrame) disabledFrame->EnableInput(false);
}

MainWindowDisabled::~MainWindowDisabled() {
  if (--depth > 0) return;
  // A frame that went meanwhile is no longer the registered one.
  if (disabledFrame && disabledFrame == CurrentFrame()) disabledFrame->EnableInput(true);
  disabledFrame = nullptr;
}

}  // namespace program
