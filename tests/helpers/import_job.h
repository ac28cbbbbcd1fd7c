#pragma once
// The import job of the child process (mark_probe): the Import page's run on
// chosen files of a folder into a building database, with Yes to the backup
// question, as the user would start it, so that the test can cut it off at a
// mark of the run.
#include <QListWidget>
#include <QRadioButton>
#include <QStringList>

#include <memory>

#include "database/building_db.h"
#include "database/schema.h"
#include "import/import_page.h"
#include "platform/ui/ui.h"
#include "program/file_system_lists.h"
#include "program/main_state.h"
#include "support/quiet_interaction.h"

namespace import_job {

// Yes (or OK) to every box; nothing else is asked. The mouse pointer is kept,
// as the run sets and restores it.
class AnsweringInteraction : public bench::QuietInteraction {
 public:
  ui::Answer MsgBox(const QString&, ui::Buttons buttons, ui::Icon, const QString&, ui::Answer) override {
    return buttons == ui::Buttons::YesNo || buttons == ui::Buttons::YesNoCancel ? ui::Answer::Yes : ui::Answer::OK;
  }
  void SetMousePointer(ui::Pointer pointer) override { pointer_ = pointer; }
  ui::Pointer MousePointer() const override { return pointer_; }

 private:
  ui::Pointer pointer_ = ui::Pointer::Default;
};

// DATA_FOLDER BUILDING SORT_FIELD SOURCE_FOLDER FILE...: opens BUILDING of
// DATA_FOLDER as the current building, chooses sort field 0 ("none"), 3 or 4
// for the building number and imports the FILEs of SOURCE_FOLDER. False when
// the arguments are wrong.
inline bool Run(const QStringList& arguments) {
  if (arguments.size() < 5) return false;
  const int sortField = arguments[2].toInt();
  if (sortField != 0 && sortField != 3 && sortField != 4) return false;
  ui::SetInteraction(std::make_unique<AnsweringInteraction>());
  program::ProgramFolder = arguments[0];
  program::DataFolder = arguments[0];
  program::CurrentDatabaseFile = arguments[1];
  program::RequiredDatabaseVersion = QString::fromUtf8(database::schema::StructureVersion);
  database::OpenBuildingDatabase();

  importer::ImportPage page(nullptr);
  page.Option2[sortField]->setChecked(true);
  page.Dir2->SetPath(arguments[3]);
  page.File2->SetPath(arguments[3]);
  const QStringList names = arguments.mid(4);
  for (int i = 0; i < page.File2->count(); ++i) {
    QListWidgetItem* item = page.File2->item(i);
    item->setSelected(names.contains(item->text()));
  }
  page.Command10_Click();
  return true;
}

}  // namespace import_job
