/*
 * Adapts the shared code table editor to room types: the overrides hand the base class its table,
 * field names, texts and new-entry flag, and add the steps peculiar to this table. A delete goes
 * through ConfirmDelete, which looks for rooms using the type, and DeleteRow, which removes the
 * type and its scheme prompts. The lookup is framed by FillLookupRequest and AfterLookup, which
 * share the global request slots and FormMessage.
 */
#include "tables/edit_tables_room_types.h"

#include <QGroupBox>

#include "common/building_reads.h"
#include "common/lookup_box.h"
#include "database/building_db.h"
#include "platform/ui/ui.h"
#include "tables/editor_parts.h"
#include "tables/tables_state.h"

namespace tables {

namespace {

// The values are matched by position, so their order must follow the members of CodeTableTexts.
const CodeTableTexts kTexts{
    "EditTables_RoomTypes",
    "Edit room types",
    "Frame2",
    "Room Type",
    6,
    20,
    "Description",
    "&Add new room type",
    "De&lete room type",
    "Please enter a room type code.",
    "Please enter a description.",
    "Delete room type ",
    "DELETE ROOM TYPE?",
};

}  // namespace

// Frame2 is a second pointer to the base class's code frame, not another widget.
EditTables_RoomTypes::EditTables_RoomTypes(QWidget* parent) : CodeTableEditor(kTexts, parent) { Frame2 = CodeFrame; }

dao::Recordset& EditTables_RoomTypes::Table() { return database::Cursor(database::TblRoomTypes); }

QString EditTables_RoomTypes::CodeField() const { return QStringLiteral("Room Type"); }

QString EditTables_RoomTypes::DescriptionField() const { return QStringLiteral("Description"); }

program::Flag& EditTables_RoomTypes::NewEntryMode() { return RoomTypesNewEntryMode; }

void EditTables_RoomTypes::ActivationStep() { ui::SetMousePointer(ui::Pointer::Default); }

void EditTables_RoomTypes::FillLookupRequest(const QString& code) {
  using common::LookupRequest;
  program::FormMessage = QStringLiteral("SQL_Defined");
  // Slots 8 to 10 come first because the query in slot 1 is put together from them.
  LookupRequest[8] = QStringLiteral("Room Types");
  LookupRequest[9] = CodeField();
  LookupRequest[10] = DescriptionField();
  LookupRequest[1] = QStringLiteral("SELECT DISTINCTROW [") + LookupRequest[9] + QStringLiteral("],[") +
                     LookupRequest[10] + QStringLiteral("] FROM [") + LookupRequest[8] + QStringLiteral("] GROUP BY [") +
                     LookupRequest[9] + QStringLiteral("],[") + LookupRequest[10] + QStringLiteral("]");
  LookupRequest[2] = code;
  LookupRequest[5] = CodeField() + QStringLiteral(":");
}

void EditTables_RoomTypes::AfterLookup() {
  program::FormMessage.clear();
  Text1[1]->clear();
}

bool EditTables_RoomTypes::ConfirmDelete(const QString& code) {
  // True lets the delete go on. One matching room is enough to ask, so the rooms are not counted.
  bool used = false;
  try {
    dao::Recordset& rooms = database::Cursor(database::TblRoomInfo);
    rooms.SetIndex(QStringLiteral("RoomType"));
    rooms.Seek(QStringLiteral("="), {dao::Variant(code)});
    used = !rooms.NoMatch();
  } catch (const dao::Error& e) {
    // Without a building the delete is refused in its turn.
    if (!common::IsUnreadBuilding(e)) return true;
    // Rooms that could not be read are no rooms without the type: the type
    // is not deleted without the question about them.
    common::ReportUnreadBuilding(e,
                                 QStringLiteral("Room type ") + code +
                                     QStringLiteral(" has not been deleted: whether rooms use it is not known."),
                                 QStringLiteral("CANNOT DELETE"));
    return false;
  }
  if (!used) return true;
  // No is the default answer, so a hasty Enter keeps the type.
  return ui::MsgBox(QStringLiteral("One or more rooms are using room type ") + code +
                        QStringLiteral(".  Are you sure you want to delete it?"),
                    ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("DELETE ROOM TYPE?"),
                    ui::Answer::No) == ui::Answer::Yes;
}

void EditTables_RoomTypes::DeleteRow(const QString& code) {
  // The rooms keep their room type code.
  Table().Delete();
  // Delete acts on the current row, so the table's cursor must already stand on this type. The
  // scheme prompts are found by the code itself and do not depend on that row.
  DeleteRowsOf(database::Cursor(database::TblSchemePrompts), QStringLiteral("RoomType"), QStringLiteral("Room Type"), code);
}

}  // namespace tables
