#pragma once
// Passing over a failing step: a handler that goes on after a step fails runs
// each step through one of these, so the failing step is skipped and the next
// one runs. The end of the program (ui::ProgramEnded) is never a failure to
// pass over: it always goes through.
#include <utility>

#include "platform/dao/dao.h"
#include "platform/ui/ui.h"

namespace kit {

// Runs `step`; any failure is passed over except the end of the program.
template <class F>
void PassOverFailure(F&& step) {
  try {
    std::forward<F>(step)();
  } catch (const ui::ProgramEnded&) {
    throw;
  } catch (...) {
    // The step is skipped; the next one runs.
  }
}

// Runs `step`; a failure of the database layer is passed over, any other
// failure (and the end of the program) goes through.
template <class F>
void PassOverDatabaseFailure(F&& step) {
  try {
    std::forward<F>(step)();
  } catch (const dao::Error&) {
    // The step is skipped; the next one runs.
  }
}

}  // namespace kit
