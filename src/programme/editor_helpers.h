#pragma once
// The shared cursor that the audit programme's editor windows reach their
// tables through.
#include "database/building_db.h"

namespace programme {

// The shared cursor, or a "closed" failure while the building database is not
// open.
using database::Cursor;

}  // namespace programme
