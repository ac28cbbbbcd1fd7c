#pragma once
// The handheld tables a retrieve reads: the six result tables the handheld
// fills and three of the tables the send wrote, each file's "SFTable" read
// once into memory in the order the file returns its rows.
#include <QString>
#include <QStringList>

#include <vector>

#include "platform/dao/dao.h"

namespace handsync {
class Control;
}

namespace handheld {

// The nine files a retrieve asks for and reads, in their order.
enum RetrieveFile {
  RetrieveAudits = 0,       // KX_MAIN.MDB
  RetrieveReadings,         // KX_AREAD.MDB
  RetrieveAnswers,          // KX_AUANS.MDB
  RetrieveScores,           // KX_AUSCRE.MDB
  RetrievePromptComments,   // KX_AUPCMT.MDB
  RetrieveParagraphs,       // KX_PARA.MDB
  RetrieveBuildings,        // KX_BLDG.MDB
  RetrieveBuildingList,     // KX_ALLBLDG.MDB
  RetrieveRooms,            // KX_ROOMS.MDB
  RetrieveFileCount
};
const QStringList& RetrieveFiles();

// The columns of a file that the merge reads and cannot do without, in the
// order it is checked: every column read, except the seven room data columns
// of KX_ROOMS.MDB, which read as empty when the file lacks them.
const QStringList& RetrieveColumns(RetrieveFile file);

// Asks the control to copy the nine files back from the handheld at the next
// synchronisation, in their order, each with its full path in the program
// folder's "Palm Pilot/", the creator id (PalmCreatorId), the library name,
// 0, 1 and 1. Nothing the control answers is tested.
void QueueRetrieveCopyBacks(handsync::Control& control);

// The rows of one handheld table. Columns are found by name without regard to
// case; a column the file does not have reads as Null, and Null stays apart
// from the empty text.
class HandheldRows {
 public:
  HandheldRows() = default;
  // Opens the file (shared, read and write, as the engine's default open
  // does), reads every row of its "SFTable" in stored order and closes it.
  // Throws the engine's error when the file or its table cannot be read.
  static HandheldRows Read(const QString& path);

  int Count() const { return static_cast<int>(rows_.size()); }
  bool HasColumn(const QString& column) const { return ColumnIndex(column) >= 0; }
  // The value of a column of row `row` (0-based); Null for a column the
  // table does not have.
  dao::Variant Value(int row, const QString& column) const;
  // The value as text: "" for Null.
  QString Text(int row, const QString& column) const;
  // The value read as a number (its leading number when it is a text); 0
  // for Null.
  double Number(int row, const QString& column) const;

 private:
  int ColumnIndex(const QString& column) const;

  QStringList columns_;
  std::vector<std::vector<dao::Variant>> rows_;
};

// A handheld value as a number: a number as it is, a text by its leading
// number (0 when it does not begin with one).
double HandheldNumber(const dao::Variant& value);
// Whether two handheld values are equal: never when either is Null; as
// numbers when either is a number, else as texts, character for character.
bool SameHandheldValue(const dao::Variant& a, const dao::Variant& b);
// Whether a handheld value equals the number `number` (never when it is Null).
bool HandheldValueIs(const dao::Variant& value, double number);

}  // namespace handheld
