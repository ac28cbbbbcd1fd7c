#pragma once
// What the import steps share for reading their source tables and writing the
// building database: a walk that passes over failing rows, reads that give
// Null instead of failing, and a keyed look-up and store that report instead
// of throwing. A look-up or store that the building refuses because another
// user holds it is noted in the run (ImportRun::NoteLock): the walk stops
// there and the file ends through the abort.
#include <QString>

#include "import/import_run.h"
#include "import/import_source.h"
#include "kit/pass_over.h"
#include "platform/dao/dao.h"
#include "platform/ui/ui.h"

namespace importer {

// Walks `table` from its first row to its last in its current order, handing
// each row to `row`; a failing row is passed over, a failing move ends the
// walk, and so do a building held by another user (run.Locked()) and a
// source that could not be read (run.SourceUnreadable(), which ends the
// file).
template <class Row>
void WalkSource(const ImportRun& run, SourceTable* table, Row&& row) {
  if (!table) return;
  try {
    table->MoveFirst();
    while (!table->IsEOF() && !run.Locked() && !run.SourceUnreadable()) {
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
inline bool StoreNewRow(ImportRun& run, dao::Recordset& target) {
  try {
    target.Update();
    return true;
  } catch (const dao::Error& e) {
    run.NoteLock(e);
    kit::PassOverDatabaseFailure([&] { target.CancelUpdate(); });
    return false;
  }
}

// Seeks `keys` on the target's current index; false when nothing matches or
// the seek fails.
inline bool Found(ImportRun& run, dao::Recordset& target, const dao::Variants& keys) {
  try {
    target.Seek(QStringLiteral("="), keys);
    return !target.NoMatch();
  } catch (const dao::Error& e) {
    run.NoteLock(e);
    return false;
  }
}
inline bool Found(ImportRun& run, dao::Recordset& target, const QString& key) {
  return Found(run, target, dao::Variants{dao::Variant(key)});
}

}  // namespace importer
