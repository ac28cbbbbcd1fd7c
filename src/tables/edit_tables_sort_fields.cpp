/*
 * Serves four tables with one editor. Table() works out the table from program::FormMessage at
 * each call, so that name must stay valid while the window is in use. FillLookupRequest puts the
 * name aside and AfterLookup restores it. Deleting a code clears it from the rooms first, then
 * removes its own row.
 */
#include "tables/edit_tables_sort_fields.h"

#include <QGroupBox>

#include "common/lookup_box.h"
#include "database/building_db.h"
#include "tables/editor_parts.h"
#include "tables/tables_state.h"

namespace tables {

namespace {

const CodeTableTexts kTexts{
    "EditTables_SortFields",
    "Edit sort fields",
    "Frame4",
    "",
    6,
    25,
    "Description",
    "&Add new sort field",
    "De&lete sort field",
    "Please enter a sort field code.",
    "Please enter a description.",
    "Delete Sort field ",
    "DELETE SORT FIELD?",
};

}  // namespace

int SortFieldNumber(const QString& name) {
  for (int n = 1; n <= 4; ++n) {
    if (name == QStringLiteral("Sort Field %1").arg(n)) return n;
  }
  return 0;
}

EditTables_SortFields::EditTables_SortFields(QWidget* parent) : CodeTableEditor(kTexts, parent) { Frame4 = CodeFrame; }

dao::Recordset& EditTables_SortFields::Table() {
  switch (SortFieldNumber(program::FormMessage)) {
    case 1:
      return database::Cursor(database::TblSortField1);
    case 2:
      return database::Cursor(database::TblSortField2);
    case 3:
      return database::Cursor(database::TblSortField3);
    case 4:
      return database::Cursor(database::TblSortField4);
    default:
      // Without a valid name there is no cursor to return, so a dao::Error goes to the caller.
      throw dao::Error(dao::ErrObjectClosed, QStringLiteral("No sort-field table is named."));
  }
}

QString EditTables_SortFields::CodeField() const { return QStringLiteral("Sort Field"); }

QString EditTables_SortFields::DescriptionField() const { return QStringLiteral("Description"); }

program::Flag& EditTables_SortFields::NewEntryMode() { return SortFieldsNewEntryMode; }

void EditTables_SortFields::LoadStep() { Frame4->setTitle(program::FormMessage); }

void EditTables_SortFields::FillLookupRequest(const QString& code) {
  // Kept because FormMessage is shared with the lookup and may hold something else when it
  // returns.
  keptTable_ = program::FormMessage;
  common::LookupRequest[1] = keptTable_;
  common::LookupRequest[2] = code;
  common::LookupRequest[5] = keptTable_ + QStringLiteral(":");
}

void EditTables_SortFields::AfterLookup() { program::FormMessage = keptTable_; }

void EditTables_SortFields::DeleteRow(const QString& code) {
  const QString table = program::FormMessage;
  const int n = SortFieldNumber(table);
  // Each room that holds the code loses it. The edited room leaves the walk on
  // that same field, so the code is sought again after each one.
  dao::Recordset& rooms = database::Cursor(database::TblRoomInfo);
  rooms.SetIndex(QStringLiteral("SF%1").arg(n));
  // Ends because each round sets one matching room's field to null, which takes that room out of
  // the code's index entries.
  for (;;) {
    rooms.Seek(QStringLiteral("="), {dao::Variant(code)});
    if (rooms.NoMatch()) break;
    rooms.Edit();
    // The table's name is also the field's name in "Room Info".
    rooms.Set(table, dao::Variant());
    rooms.Update();
  }
  // Deletes the current row, so the cursor must already stand on the code's row.
  Table().Delete();
}

}  // namespace tables
