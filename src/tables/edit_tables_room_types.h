#pragma once
// EditTables_RoomTypes: the editor of "Room Types". Deleting a type also
// deletes its scheme prompts; the rooms keep their type code.
#include "tables/code_table_editor.h"

namespace tables {

class EditTables_RoomTypes : public CodeTableEditor {
  Q_OBJECT

 public:
  explicit EditTables_RoomTypes(QWidget* parent = nullptr);

  QGroupBox* Frame2 = nullptr;  // the code frame

 protected:
  dao::Recordset& Table() override;
  QString CodeField() const override;
  QString DescriptionField() const override;
  program::Flag& NewEntryMode() override;
  void ActivationStep() override;
  bool ConfirmDelete(const QString& code) override;
  void FillLookupRequest(const QString& code) override;
  void AfterLookup() override;
  void DeleteRow(const QString& code) override;
};

}  // namespace tables
