#pragma once
// The building database of a handheld transfer: the send and the retrieve
// point the shared handle BuildingDb and some of the shared table cursors at
// each building of the transfer in turn, and then back at the current one.
#include <QString>

#include <memory>
#include <vector>

#include "platform/dao/dao.h"

namespace database {

// One table a transfer opens: its name and the shared cursor it goes into.
struct TransferTable {
  const char* name;
  std::unique_ptr<dao::Recordset>* cursor;
};

// The eighteen tables the handheld send reads, in the order it opens them.
const std::vector<TransferTable>& SendTables();

// Opens the database at `path` shared, for reading and writing, into
// BuildingDb and a cursor on each table of `tables`, in their order, into the
// shared cursors named there. There is no version check, no upgrade and no
// loading of settings; the other cursors stay closed. When the database or a
// table cannot be opened, what was opened is closed again and the engine's
// error is thrown.
void OpenTransferBuilding(const QString& path, const std::vector<TransferTable>& tables);

// Closes the cursors of `tables` in their order, then BuildingDb. Never fails.
void CloseTransferBuilding(const std::vector<TransferTable>& tables);

}  // namespace database
