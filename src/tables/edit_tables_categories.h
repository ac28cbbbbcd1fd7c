#pragma once
// EditTables_Categories: the editor of the comment categories
// ("Comments- Category- Describe"). Deleting a category also deletes its
// comment links in "Comments- Category"; the category "PRMPT" of the prompt
// comments cannot be deleted.
#include "tables/code_table_editor.h"

namespace tables {

class EditTables_Categories : public CodeTableEditor {
  Q_OBJECT

 public:
  explicit EditTables_Categories(QWidget* parent = nullptr);

  QGroupBox* Frame2 = nullptr;  // the code frame

 protected:
  dao::Recordset& Table() override;
  QString CodeField() const override;
  QString DescriptionField() const override;
  program::Flag& NewEntryMode() override;
  void ActivationStep() override;
  bool MayDelete(const QString& code) override;
  void FillLookupRequest(const QString& code) override;
  void AfterLookup() override;
  void DeleteRow(const QString& code) override;
};

}  // namespace tables
