/*
 * Fits the shared code-table editor to auditors by supplying its texts, cursor, field names and
 * lookup request; stepping, saving and the order of a delete stay in the base class.
 */
#include "tables/edit_tables_auditors.h"

#include <QGroupBox>

#include "common/lookup_box.h"
#include "database/building_db.h"
#include "tables/editor_parts.h"
#include "tables/tables_state.h"

namespace tables {

namespace {

// Filled by position, so the order must match the fields of CodeTableTexts; 9 and 20 are the
// typing limits of id and name.
const CodeTableTexts kTexts{
    "EditTables_Auditors",
    "Edit auditors",
    "Frame2",
    "Auditor ID",
    9,
    20,
    "Name",
    "&Add new auditor",
    "De&lete auditor",
    "Please enter an auditor id.",
    "Please enter a name.",
    "Delete Auditor ID ",
    "DELETE AUDITOR ID?",
};

}  // namespace

EditTables_Auditors::EditTables_Auditors(QWidget* parent) : CodeTableEditor(kTexts, parent) { Frame2 = CodeFrame; }

dao::Recordset& EditTables_Auditors::Table() { return database::Cursor(database::TblAuditors); }

QString EditTables_Auditors::CodeField() const { return QStringLiteral("AuditorID"); }

QString EditTables_Auditors::DescriptionField() const { return QStringLiteral("Name"); }

program::Flag& EditTables_Auditors::NewEntryMode() { return AuditorsNewEntryMode; }

void EditTables_Auditors::ActivationStep() { repaint(); }

void EditTables_Auditors::FillLookupRequest(const QString& code) {
  common::LookupRequest[1] = QStringLiteral("Auditors");
  common::LookupRequest[2] = code;
  common::LookupRequest[5] = QStringLiteral("Auditor ID:");
}

void EditTables_Auditors::AfterLookup() { program::FormMessage.clear(); }

// The base class has just sought the code inside its transaction, so the cursor already stands on
// the row and must not be moved before Delete.
void EditTables_Auditors::DeleteRow(const QString& /*code*/) {
  // The audits keep their auditor's id.
  Table().Delete();
}

}  // namespace tables
