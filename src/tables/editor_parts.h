#pragma once
// Small pieces that the site-table editors share: the shared cursor, the
// arrows that step through a table and the deleting of a code's rows.
#include <QString>

#include <memory>

#include "database/building_db.h"
#include "kit/editor_parts.h"
#include "kit/page_layout.h"
#include "platform/dao/dao.h"

namespace tables {

// The arrows of an editor: seeks `code` on "PrimaryKey" and moves to the next
// row (`forward`) or the previous one; a code not found, or a move off either
// end, wraps to the first or the last row. False, with no current row, when
// the table is empty.
bool StepToNeighbour(dao::Recordset& table, const QString& code, bool forward);

// Deletes the rows of `cursor` whose `field` holds `code`, walking from a seek
// on the cursor's `index` and stopping at the first row of another code.
void DeleteRowsOf(dao::Recordset& cursor, const QString& index, const QString& field, const QString& code);

}  // namespace tables
