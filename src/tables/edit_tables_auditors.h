#pragma once
// EditTables_Auditors: the editor of "Auditors". It works on the shared
// cursor as it stands: the handheld send opens it while another building's
// database is the open one. Deleting an auditor leaves the audits that name
// it as they are.
#include "tables/code_table_editor.h"

namespace tables {

class EditTables_Auditors : public CodeTableEditor {
  Q_OBJECT

 public:
  explicit EditTables_Auditors(QWidget* parent = nullptr);

  QGroupBox* Frame2 = nullptr;  // the code frame

 protected:
  dao::Recordset& Table() override;
  QString CodeField() const override;
  QString DescriptionField() const override;
  program::Flag& NewEntryMode() override;
  void ActivationStep() override;
  void FillLookupRequest(const QString& code) override;
  void AfterLookup() override;
  void DeleteRow(const QString& code) override;
};

}  // namespace tables
