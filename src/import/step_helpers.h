#pragma once
// What the import steps share for reading their source tables and writing the
// building database: a walk that passes over failing rows, reads that give
// Null instead of failing, and a keyed look-up and store that report instead
// of throwing.
#include <QString>

#include "import/import_source.h"
#include "kit/pass_over.h"
#include "platform/dao/dao.h"
#include "platform/ui/ui.h"

namespace importer {

// Walks `table` from its first row to its last in its current order, handing
// each row to `row`; a failing row is passed over, a failing move ends the
// walk.
template <class Row>
void WalkSource(SourceTable* table, Row&& row) {
  if (!table) return;
  try {
    table->MoveFirst();
    while (!table->IsEOF()) {
      kit::PassOverFailure([&] { row(*table); });
      table->MoveNext();
      ui::KeepPainting();
    }
  } catch (const dao::Error&) {
  }
}

// A source value read without failing: Null when it cannot be read.
inline dao::Variant Read(const SourceTable& table, const QString& field) {
  try {
    return table.Get(field);
  } catch (const dao::Error&) {
    return {};
  }
}
inline dao::Variant Read(const SourceTable& table, int position) {
  if (position < 0) return {};
  try {
    return table.Get(position);
  } catch (const dao::Error&) {
    return {};
  }
}

// Stores the pending new row; a refused row is dropped. False when refused.
inline bool StoreNewRow(dao::Recordset& target) {
  try {
    target.Update();
    return true;
  } catch (const dao::Error&) {
    kit::PassOverDatabaseFailure([&] { target.CancelUpdate(); });
    return false;
  }
}

// Seeks `keys` on the target's current index; false when nothing matches or
// the seek fails.
inline bool Found(dao::Recordset& target, const dao::Variants& keys) {
  try {
    target.Seek(QStringLiteral("="), keys);
    return !target.NoMatch();
  } catch (const dao::Error&) {
    return false;
  }
}
inline bool Found(dao::Recordset& target, const QString& key) { return Found(target, dao::Variants{dao::Variant(key)}); }

}  // namespace importer
