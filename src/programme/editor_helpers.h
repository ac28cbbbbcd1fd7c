#pragma once
// Small pieces that the audit programme's editor windows share: the shared
// cursor and the passing over of a failing step.
#include <QString>

#include <memory>

#include "database/building_db.h"
#include "platform/dao/dao.h"

namespace programme {

// The shared cursor, or a "closed" failure while the building database is not
// open.
using database::Cursor;

}  // namespace programme
