#pragma once
// Small pieces that the audit programme's editor windows share: the shared
// cursor and the passing over of a failing step.
#include <QString>

#include <memory>

#include "platform/dao/dao.h"

namespace programme {

// The shared cursor, or a "closed" failure while the building database is not
// open.
dao::Recordset& Cursor(const std::unique_ptr<dao::Recordset>& cursor);

// Runs one step of a handler that goes on past a failing step.
template <class F>
void PassOver(F&& step) {
  try {
    step();
  } catch (const std::exception&) {
    // The step is skipped; the next one runs.
  }
}

}  // namespace programme
