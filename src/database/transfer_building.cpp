/*
 * Points the shared BuildingDb handle and a chosen list of shared table cursors at one building
 * file, and releases them again. Each list entry pairs a table name with the address of its
 * cursor, so opening and closing walk the same list and must be given the same one.
 */
#include "database/transfer_building.h"

#include "database/building_db.h"

namespace database {

const std::vector<TransferTable>& SendTables() {
  static const std::vector<TransferTable> tables = {
      {"Room Info", &TblRoomInfo},
      {"Prompts", &TblPrompts},
      {"Scheme Prompts", &TblSchemePrompts},
      {"Scheme Names", &TblSchemeNames},
      {"Sort Field 1", &TblSortField1},
      {"Sort Field 2", &TblSortField2},
      {"Sort Field 3", &TblSortField3},
      {"Sort Field 4", &TblSortField4},
      {"Room Types", &TblRoomTypes},
      {"Comments", &TblComments},
      {"Comments- Prompts", &TblCommentsPrompts},
      {"Prompt Questions", &TblPromptQuestions},
      {"Prompt Readings", &TblPromptReadings},
      {"Building Info", &TblBuildingInfo},
      {"Auditors", &TblAuditors},
      {"Activity_Palm", &TblActivityPalm},
      {"Comments- Category- Describe", &TblCommentsCategoryDescribe},
      {"Comments- Category", &TblCommentsCategory},
  };
  return tables;
}

void OpenTransferBuilding(const QString& path, const std::vector<TransferTable>& tables) {
  try {
    BuildingDb = dao::OpenDatabase(path);
    for (const TransferTable& table : tables) *table.cursor = BuildingDb->OpenTable(QString::fromUtf8(table.name));
  } catch (const dao::Error&) {
    // The close skips cursors that are still null, so it also serves a list opened only part way.
    CloseTransferBuilding(tables);
    throw;
  }
}

void CloseTransferBuilding(const std::vector<TransferTable>& tables) {
  for (const TransferTable& table : tables) {
    try {
      if (*table.cursor) (*table.cursor)->Close();
    } catch (...) {
    }
    // Reset stands outside the try, so the cursor ends null even when its Close throws, and the
    // loop goes on.
    table.cursor->reset();
  }
  try {
    if (BuildingDb) BuildingDb->Close();
  } catch (...) {
  }
  BuildingDb.reset();
}

}  // namespace database
