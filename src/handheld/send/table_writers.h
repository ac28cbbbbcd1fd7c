#pragma once
// The writers of the handheld table files: one per file, each adding one
// building's rows (or the send's one row) to the open "SFTable" cursor of its
// file, inside the transaction of that file alone that HandheldTable holds,
// so that the building is read outside any transaction.
//
// A writer is given the building's open table cursors (null for a table the
// building does not have, which then gives no rows), the "SFTable" cursor, the
// building's BLDG_ID and the plain values it needs; it reads no window and
// shows nothing. A column the file refuses stays unset, a row the file
// refuses is left out, and a walk through a building table stops at the first
// move that fails. A row the file cannot take at all (a full disk) ends the
// writer with the engine's dao::Error; the file's copy is then dropped.
#include <QString>
#include <QStringList>

#include <cstdint>

#include "platform/dao/dao.h"

namespace handheld {

// The building's BLDG_ID: its position in the send list (1, 2, ...) with at
// least two digits ("01", "02", ... "100").
QString BuildingId(int position);

// The handheld's capitalisation of names and descriptions: every letter
// lower-cased, blanks removed at both ends, then the first character and each
// character that follows a blank upper-cased. Only the blank (the space
// character) starts a word; runs of blanks inside stay.
QString ProperCase(const QString& text);

// The scheme a building is sent with, chosen once before its first file: the
// "Scheme Names" row whose "Scheme Number" equals the send list's scheme
// exactly, else the first row in "PrimaryKey" order; without any row the send
// list's number stands, with no scheme row sent.
struct SchemeSent {
  QString number;                // SCHEMENUM and the key of the scheme prompts
  bool found = false;            // a "Scheme Names" row is sent
  bool substituted = false;      // that row is not the send list's scheme
  dao::Variant show510Prompts;   // its "Show510Prompts" (Null without a row)

  // NUM_SOS: "Show510Prompts" as text; "10" when it is Null or no row is sent.
  QString NumSos() const;
  // Whether the scheme has ten buttons: "Show510Prompts" 10 or Null.
  bool TenButtons() const;
};
SchemeSent ChooseSchemeSent(dao::Recordset* schemeNames, const QString& sendListScheme);

// What the building table carries besides the building's own fields.
struct BuildingTableSettings {
  bool randomSelection = false;  // the send's entry mode is "LOADRANDOMYES"
  bool appaScoring = false;      // AppaScoring set: CEILING is 0
  std::int16_t auditStyle = 0;          // PalmAuditStyle
  std::int16_t questionFontSize = 0;    // PalmQuestionFontSize
  std::int16_t autoKeyboard = 0;        // PalmAutoKeyboard
  std::int16_t saveButtonLocation = 0;  // PalmSaveButtonLocation
};

// ---- Rows of the send as a whole (phase 1).
// KX_ALLGLOB.MDB: one row, AUID_NEXT 0 (also one per building).
void WriteGlobalsTable(dao::Recordset& target);
// VERSION.MDB: PALM "1.6.3", BV1 "X" in the customer edition else "0",
// AUTOSKIP 0 when "Automatically advance prompt" is checked, else 1.
void WriteVersionTable(dao::Recordset& target, bool customerEdition, bool autoAdvancePrompt);

// ---- One building's rows.
// KX_BLDG.MDB from "Building Info" (moved to its first row).
void WriteBuildingTable(dao::Recordset* buildingInfo, const SchemeSent& scheme, const BuildingTableSettings& settings,
                        dao::Recordset& target, const QString& bldgId);
// KX_COMTS.MDB from "Comments" by "PrimaryKey".
void WriteCommentTable(dao::Recordset* comments, dao::Recordset& target, const QString& bldgId);
// KX_EMPL.MDB from "Auditors" by "Name", the name proper-cased.
void WriteAuditorTable(dao::Recordset* auditors, dao::Recordset& target, const QString& bldgId);
// KX_PROMP.MDB from "Prompts" by "PrimaryKey", the description proper-cased,
// HELP "" for a Null help text.
void WritePromptTable(dao::Recordset* prompts, dao::Recordset& target, const QString& bldgId);
// KX_PRQUE.MDB from "Prompt Questions" by "Prompt".
void WriteQuestionTable(dao::Recordset* promptQuestions, dao::Recordset& target, const QString& bldgId);
// KX_PRREAD.MDB from "Prompt Readings" by "PrimaryKey".
void WriteReadingRangeTable(dao::Recordset* promptReadings, dao::Recordset& target, const QString& bldgId);
// KX_RMTYP.MDB from "Room Types" by "PrimaryKey".
void WriteRoomTypeTable(dao::Recordset* roomTypes, dao::Recordset& target, const QString& bldgId);
// KX_ROOMS.MDB from "Room Info" by "PrimaryKey": every room; VISIBLE "1",
// except in a random selection, where only the rooms whose number is one of
// `chosenRooms` (exact text) get "1" and the others "0".
void WriteRoomTable(dao::Recordset* rooms, bool randomSelection, const QStringList& chosenRooms,
                    dao::Recordset& target, const QString& bldgId);
// KX_SCHEME.MDB: the row of the scheme sent, its score texts cut to 12
// characters (then trimmed) when it has ten buttons; no row without a scheme.
void WriteSchemeTable(dao::Recordset* schemeNames, const SchemeSent& scheme, dao::Recordset& target,
                      const QString& bldgId);
// KX_SCPRPT.MDB: the "Scheme Prompts" rows of the scheme sent, in "PrimaryKey"
// order, found by a seek on that index; only rows whose "Scheme Number" equals
// it exactly.
void WriteSchemePromptTable(dao::Recordset* schemePrompts, const SchemeSent& scheme, dao::Recordset& target,
                            const QString& bldgId);
// KX_SF1.MDB to KX_SF4.MDB from one of "Sort Field 1" to "Sort Field 4" by
// "PrimaryKey", the description proper-cased.
void WriteSortFieldTable(dao::Recordset* sortField, dao::Recordset& target, const QString& bldgId);
// KX_ALLBLDG.MDB: the building's database file name of the send list and its
// "Building Name" cut to 20 characters and trimmed (unset when Null).
void WriteBuildingListTable(dao::Recordset* buildingInfo, const QString& databaseFile, dao::Recordset& target,
                            const QString& bldgId);
// KX_CMPR.MDB: every link of "Comments- Prompts" ("PrimaryKey" order, stored
// order without that index), then every comment of "Comments" under "00000".
void WriteCommentPromptTable(dao::Recordset* commentsPrompts, dao::Recordset* comments, dao::Recordset& target,
                             const QString& bldgId);
// CMTCAT1.MDB from "Comments- Category": the "PRMPT" rows first, then the
// others by comment code.
void WriteCommentCategoryTable(dao::Recordset* commentsCategory, dao::Recordset& target, const QString& bldgId);
// CMTCAT2.MDB from "Comments- Category- Describe": "PRMPT" first, then the
// others by description.
void WriteCategoryTable(dao::Recordset* categories, dao::Recordset& target, const QString& bldgId);

// Everything one building's nineteen files are written from, besides its
// open cursors.
struct BuildingSend {
  QString bldgId;
  QString databaseFile;   // the send list's file name
  SchemeSent scheme;      // chosen before the building's first file
  BuildingTableSettings settings;
  QStringList chosenRooms;  // the random selection's rooms
};
// Writes the building's rows of one of the nineteen building files, from the
// building's cursors open in the shared handles (database::TblRoomInfo and the
// others). False for a file that is not a building file.
bool WriteBuildingFile(const QString& file, const BuildingSend& send, dao::Recordset& target);

}  // namespace handheld
