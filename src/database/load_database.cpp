#include "database/load_database.h"

#include <QEvent>
#include <QListWidget>
#include <QPushButton>

#include "database/database_page.h"
#include "database/recent_files.h"
#include "kit/accessible_lists.h"
#include "kit/back_colour.h"
#include "kit/editor_parts.h"
#include "kit/list_keys.h"
#include "kit/page_layout.h"
#include "platform/files/files.h"
#include "platform/ui/ui.h"
#include "program/frame.h"
#include "program/main_state.h"

namespace database {

namespace {

using kit::Px;

const QString kJustDeleted = QStringLiteral("JUSTDELETED");

}  // namespace

Load_Database::Load_Database(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Load_Database"));
  setWindowTitle(QStringLiteral("Select a database file to open"));
  kit::SetFixedDialogFlags(this);

  List1 = new QListWidget(this);
  List1->setObjectName(QStringLiteral("List1"));
  List1->setAccessibleName(QStringLiteral("Database files"));
  // Kept in alphabetical order without regard to case: the entries are added
  // in that order.
  List1->setGeometry(Px(120), Px(120), Px(4215), Px(3735));
  SkinButton1 = new QPushButton(QStringLiteral("Open"), this);
  SkinButton1->setObjectName(QStringLiteral("SkinButton1"));
  SkinButton1->setGeometry(Px(1560), Px(3990), Px(1335), Px(375));
  resize(Px(WidthTwips), Px(HeightTwips));

  connect(SkinButton1, &QPushButton::clicked, this, [this] { SkinButton1_Click(); });
  // A double click or Enter on the row with the focus opens it; the row the
  // focus marks as it enters the list is the chosen one, which "Open" opens.
  kit::WireListClicks(List1, {}, [this] { List1_DblClick(); });
  kit::ChooseRowOnFocus(List1);
}

void Load_Database::Form_Load() {
  ui::SetMousePointer(ui::Pointer::Hourglass);
  List1->clear();
  for (const QString& name : files::ListMatching(program::DataFolder + QStringLiteral("ZNT_*.mdb"))) {
    // ZNT_MAIN.MDB is listed as MAIN.
    List1->addItem(name.mid(4, name.size() - 8));
  }
  setFixedSize(width(), Px(HeightTwips));
  kit::ApplyFormBackColor(this);
  ui::SetMousePointer(ui::Pointer::Default);
}

void Load_Database::Form_Activate() {
  if (done_) return;
  if (List1->count() > 0) {
    if (List1->count() == 1 && program::FormMessage == kJustDeleted) {
      Choose(QStringLiteral("ZNT_") + List1->item(0)->text() + QStringLiteral(".MDB"));
    }
    return;
  }
  const QString& folder = program::DataFolder;
  if (files::FileExists(folder + QStringLiteral("ZNTORIG.MDB"))) {
    CopyTemplateDatabase(folder + QStringLiteral("ZNTORIG.MDB"), folder + QStringLiteral("ZNT_STARTUP.MDB"));
    Choose(QStringLiteral("ZNT_STARTUP.MDB"));
    return;
  }
  ui::SetMousePointer(ui::Pointer::Default);
  ui::MsgBox(QStringLiteral("There are no databases available.  Please obtain a valid database to continue."),
             ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("CANNOT LOAD"));
  ui::EndProgram(0);
}

void Load_Database::SkinButton1_Click() {
  const QList<QListWidgetItem*> selection = List1->selectedItems();
  if (selection.isEmpty()) {
    ui::MsgBox(QStringLiteral("Please select a database."), ui::Buttons::OK, ui::Icon::Warning,
               QStringLiteral("CANNOT LOAD DATABASE"));
    return;
  }
  Choose(QStringLiteral("ZNT_") + selection.first()->text() + QStringLiteral(".MDB"));
}

void Load_Database::List1_DblClick() { SkinButton1_Click(); }

void Load_Database::Form_Unload() {
  if (!program::FormMessage.isEmpty()) UpdateRecentFileList(program::FormMessage);
}

void Load_Database::reject() {
  program::FormMessage.clear();
  done_ = true;
  QDialog::reject();
}

bool Load_Database::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) Form_Activate();
  return QDialog::event(event);
}

void Load_Database::Choose(const QString& fileName) {
  program::FormMessage = fileName;
  done_ = true;
  accept();
}

void ShowLoadDatabase() {
  Load_Database window(program::ModalParent());
  window.Form_Load();
  // The first activation may already decide; the window is shown only when
  // the user has to choose.
  window.Form_Activate();
  if (!window.Done()) ui::ShowModal(&window);
  // A window that went away without a choice hands back nothing, never the
  // mode word it was given.
  if (!window.Done() && program::FormMessage == kJustDeleted) program::FormMessage.clear();
  window.Form_Unload();
}

}  // namespace database
