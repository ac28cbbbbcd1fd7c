/*
 * Walks the handheld's room rows in memory and writes those of the building being merged through
 * the open "Room Info" cursor. A row must pass the tests on its building, its change mark where
 * that applies and its room number before a seek on the primary key decides between a new record
 * and an edit. The building has to be open already, because the cursor and the log row come from
 * OpenMergeBuilding. The handheld letter stays in the run, so later buildings reuse the first
 * answer.
 */
#include "handheld/retrieve/room_changes.h"

#include <iterator>

#include "common/shared_helpers.h"
#include "database/building_db.h"
#include "handheld/handheld_rows.h"
#include "handheld/retrieve/palm_saved_audits.h"
#include "handheld/retrieve/retrieve_run.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"

namespace handheld {

namespace {

struct RoomColumn {
  const char* column;  // in the handheld's room table
  const char* field;   // in "Room Info"
};

// The handheld's room data and the fields they go to, in the order handled.
constexpr RoomColumn kRoomColumns[] = {
    {"RMNAME", "Room Name"},      {"RMTYPE", "Room Type"},      {"SF1", "Sort Field 1"}, {"SF2", "Sort Field 2"},
    {"SF3", "Sort Field 3"},      {"SF4", "Sort Field 4"},      {"NOTES", "Notes"},
};

// A handheld value normalised and cut to the size of its field.
QString HandheldValue(const HandheldRows& rooms, int row, const char* column, int size) {
  QString value = common::NormalizeKey(rooms.Text(row, QString::fromUtf8(column)));
  // The cut can leave a blank at the end, so the value is normalised again: with a size of 5,
  // "ROOM 12" becomes "ROOM " and then "ROOM". A size of 0 means no cut.
  if (size > 0 && value.size() > size) value = common::NormalizeKey(value.left(size));
  return value;
}

QString CurrentValue(const dao::Recordset& table, const char* field) {
  const dao::Variant value = table.Get(field);
  return value.isNull() ? QString() : common::NormalizeKey(value.toString());
}

}  // namespace

QString ApplyHandheldLetter(RetrieveRun& run, const QString& roomNumber) {
  if (run.handheldLetter.isEmpty()) {
    run.handheldLetter = common::NormalizeKey(ui::InputBox(
        QStringLiteral("Enter one character (A-Z) to identify audits performed on this palm."),
        QStringLiteral("Quill Audit"), QString()));
    if (run.handheldLetter.isEmpty()) ui::EndProgram(0);
  }
  // With the letter "B", "A101" becomes "B101"; a number of one character becomes the letter
  // alone.
  return runtime::TrimBlanks(run.handheldLetter + roomNumber.mid(1));
}

void MergeRoomChanges(RetrieveRun& run) {
  const HandheldRows& rooms = run.Table(RetrieveRooms);
  dao::Recordset& info = database::Cursor(database::TblRoomInfo);
  const bool quill = program::QuillEdition != 0;
  const int numberSize = TextFieldSize(info, "Room Number");
  int sizes[std::size(kRoomColumns)];
  for (size_t c = 0; c < std::size(kRoomColumns); ++c) sizes[c] = TextFieldSize(info, kRoomColumns[c].field);

  for (int row = 0; row < rooms.Count(); ++row) {
    if (!SameHandheldValue(rooms.Value(row, QStringLiteral("BLDG_ID")), run.building.buildingCode)) continue;
    if (!quill && !HandheldValueIs(rooms.Value(row, QStringLiteral("CHANGED")), 1)) continue;
    QString number = common::NormalizeKey(rooms.Text(row, QStringLiteral("ROOMNUM")));
    if (number.isEmpty()) {
      SavedAuditsWindow().AppendLog(run.building.resultsRow, QStringLiteral("(blank), Room number is empty."));
      continue;
    }
    // Rewriting comes after the test for an empty number, which would otherwise turn into the bare
    // letter, and before the length test, which must see the number as stored.
    if (quill) number = ApplyHandheldLetter(run, number);
    // The number is the key, so it is not cut like the other values: a shortened number could
    // match a different room.
    if (numberSize > 0 && number.size() > numberSize) {
      SavedAuditsWindow().AppendLog(run.building.resultsRow, number + QStringLiteral(", Room number is too long."));
      continue;
    }

    info.SetIndex(QStringLiteral("PrimaryKey"));
    info.Seek(QStringLiteral("="), {dao::Variant(number)});
    if (info.NoMatch()) {
      info.AddNew();
      info.Set("Room Number", dao::Variant(number));
      for (size_t c = 0; c < std::size(kRoomColumns); ++c) {
        const QString value = HandheldValue(rooms, row, kRoomColumns[c].column, sizes[c]);
        if (!value.isEmpty()) info.Set(kRoomColumns[c].field, dao::Variant(value));
      }
      info.Update();
      ++run.building.roomChangeCount;
      continue;
    }
    info.Edit();
    bool written = false;
    for (size_t c = 0; c < std::size(kRoomColumns); ++c) {
      const QString value = HandheldValue(rooms, row, kRoomColumns[c].column, sizes[c]);
      // An empty handheld value, or a column the file lacks, never clears the field. Stored
      // "Lobby" equals "LOBBY" here and is not rewritten.
      if (value.isEmpty() || value == CurrentValue(info, kRoomColumns[c].field)) continue;
      info.Set(kRoomColumns[c].field, dao::Variant(value));
      written = true;
    }
    // Ends the edit begun above even when no field was set; only a real change is counted.
    info.Update();
    if (written) ++run.building.roomChangeCount;
  }
}

}  // namespace handheld
