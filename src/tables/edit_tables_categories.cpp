/*
 * Fits the shared code-table editor to prompt comment categories. Beyond supplying texts, cursor
 * and field names, it refuses to delete one reserved category and removes a deleted category's
 * comments along with it.
 */
#include "tables/edit_tables_categories.h"

#include <QGroupBox>

#include "common/lookup_box.h"
#include "common/shared_helpers.h"
#include "database/building_db.h"
#include "platform/ui/ui.h"
#include "tables/editor_parts.h"
#include "tables/tables_state.h"

namespace tables {

namespace {

// The delete question is built as this text, the code and "?", hence the trailing blank: code AB
// gives "Delete Category AB?".
const CodeTableTexts kTexts{
    "EditTables_Categories",
    "Edit prompt comment categories",
    "Frame2",
    "Category",
    5,
    20,
    "Description",
    "&Add new category",
    "De&lete category",
    "Please enter category code.",
    "Please enter a description.",
    "Delete Category ",
    "DELETE CATEGORY?",
};

}  // namespace

EditTables_Categories::EditTables_Categories(QWidget* parent) : CodeTableEditor(kTexts, parent) { Frame2 = CodeFrame; }

dao::Recordset& EditTables_Categories::Table() { return database::Cursor(database::TblCommentsCategoryDescribe); }

QString EditTables_Categories::CodeField() const { return QStringLiteral("Category"); }

QString EditTables_Categories::DescriptionField() const { return QStringLiteral("Description"); }

program::Flag& EditTables_Categories::NewEntryMode() { return CategoriesNewEntryMode; }

void EditTables_Categories::ActivationStep() { repaint(); }

void EditTables_Categories::FillLookupRequest(const QString& code) {
  common::LookupRequest[1] = QStringLiteral("Comments- Category- Describe");
  common::LookupRequest[2] = code;
  common::LookupRequest[5] = QStringLiteral("Category:");
}

void EditTables_Categories::AfterLookup() { program::FormMessage.clear(); }

// Compared in upper case, so "prmpt" is refused as well. The base class asks this before any seek,
// so the refusal comes whether or not the row exists.
bool EditTables_Categories::MayDelete(const QString& code) {
  if (code.toUpper() != QLatin1String("PRMPT")) return true;
  ui::MsgBox(QStringLiteral("The [PRMPT] Prompt Comments category cannot be removed."), ui::Buttons::OK,
             ui::Icon::Warning, QStringLiteral("CANNOT REMOVE"));
  return false;
}

// The comments are removed through a different cursor, so Table() still stands on the category
// when Delete is called. Both steps run in the base class's transaction and belong together.
void EditTables_Categories::DeleteRow(const QString& code) {
  // Comments and the categories stored in audits stay.
  DeleteRowsOf(database::Cursor(database::TblCommentsCategory), QStringLiteral("Category"), QStringLiteral("Category"), code);
  Table().Delete();
}

}  // namespace tables
