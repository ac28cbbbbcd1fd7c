#pragma once
// Small pieces that the audit programme's editor windows share: the engine's
// text for a message and the passing over of a failing step.
#include <QString>

#include <memory>

#include "database/building_db.h"
#include "platform/dao/dao.h"

namespace programme {

// The engine's text of a failure without its closing full stop, for the
// sentences that the editors build around it.
QString EngineText(const dao::Error& error);

// The shared cursor, or a "closed" failure while the building database is not
// open.
using database::Cursor;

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
