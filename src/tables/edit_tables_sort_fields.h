#pragma once
// EditTables_SortFields: the editor of the four sort-field tables ("Sort Field 1" to
// "Sort Field 4"). FormMessage names the table when the window is used; the
// same name is the field of "Room Info" that holds the table's codes, whose
// last character picks the rooms' index "SF1" to "SF4". The window leaves
// that name in FormMessage.
#include "tables/code_table_editor.h"

namespace tables {

class EditTables_SortFields : public CodeTableEditor {
  Q_OBJECT

 public:
  explicit EditTables_SortFields(QWidget* parent = nullptr);

  QGroupBox* Frame4 = nullptr;  // the code frame

 protected:
  dao::Recordset& Table() override;
  QString CodeField() const override;
  QString DescriptionField() const override;
  program::Flag& NewEntryMode() override;
  void LoadStep() override;
  void FillLookupRequest(const QString& code) override;
  void AfterLookup() override;
  void DeleteRow(const QString& code) override;

 private:
  // The table name kept over the lookup.
  QString keptTable_;
};

// The number 1 to 4 of the sort-field table that `name` names exactly
// ("Sort Field 1" to "Sort Field 4"), 0 for any other text.
int SortFieldNumber(const QString& name);

}  // namespace tables
