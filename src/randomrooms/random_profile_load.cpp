/*
 * Lets the user pick a stored profile to load, or remove one from disk. The choice goes back
 * through the shared FormMessage (the file name) and FormMessage2 (the profile name), not through
 * the dialog itself. Form_Load empties both, so they hold text only after a line has been
 * accepted. Lines come in through AddProfileLine, and both loading and removing start from
 * SelectedLine.
 */
#include "randomrooms/random_profile_load.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>

#include "kit/page_layout.h"
#include "kit/form_controls.h"
#include "platform/files/files.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"
#include "randomrooms/random_profiles.h"

namespace randomrooms {

using program::FormMessage;
using program::FormMessage2;
using kit::Named;
using kit::Place;

RandomProfileLoad::RandomProfileLoad(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("RandomProfileLoad"));
  setWindowTitle(QStringLiteral("Please select random audit profile"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);

  MenuBar = Named(new QMenuBar(this), QStringLiteral("MenuBar"));
  OPT = Named(MenuBar->addMenu(QStringLiteral("&Options")), QStringLiteral("OPT"));
  REMOVEPROFILE = OPT->addAction(QStringLiteral("Re&move profile"));
  REMOVEPROFILE->setObjectName(QStringLiteral("REMOVEPROFILE"));
  kit::OnMenuClick(REMOVEPROFILE, [this] { REMOVEPROFILE_Click(); });

  ListView1 = kit::NewListView(this, QStringLiteral("ListView1"),
                                      {QStringLiteral("Profile Number"), QStringLiteral("Profile Name")});
  Place(ListView1, 120, 360, 6165, 2655);
  ListView1->setSortingEnabled(false);
  ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView1->setColumnWidth(NumberColumn, kit::Px(2400));
  connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1_DblClick(); });

  Command1 = Named(new QPushButton(QStringLiteral("Load"), this), QStringLiteral("Command1"));
  Place(Command1, 4965, 3120, 1320, 420);
  Command1->setAutoDefault(false);
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  setFixedSize(kit::Px(FormWidthTwips), kit::Px(FormHeightTwips));
}

// Must run before the user can choose: a leftover value from an earlier use would look like a
// choice after the dialog is cancelled.
void RandomProfileLoad::Form_Load() {
  FormMessage.clear();
  FormMessage2.clear();
}

void RandomProfileLoad::AddProfileLine(const QString& fileName, const QString& name) {
  // Creating the item with the tree as parent appends it and gives the tree ownership.
  new QTreeWidgetItem(ListView1, QStringList{fileName, name});
}

// Qt may keep a current item that is not highlighted, so such an item counts as no selection.
QTreeWidgetItem* RandomProfileLoad::SelectedLine() const {
  QTreeWidgetItem* item = ListView1->currentItem();
  return item && item->isSelected() ? item : nullptr;
}

void RandomProfileLoad::Command1_Click() {
  const QTreeWidgetItem* line = SelectedLine();
  // A line without a file name is treated like no selection, since the caller would receive an
  // empty FormMessage.
  if (line && !line->text(NumberColumn).isEmpty()) {
    FormMessage = line->text(NumberColumn);
    FormMessage2 = line->text(NameColumn);
    accept();
    return;
  }
  ui::MsgBox(QStringLiteral("Please select a profile."), ui::Buttons::OK, ui::Icon::Exclamation,
             QStringLiteral("NO PROFILE SELECTED"));
  ListView1->setFocus();
}

void RandomProfileLoad::ListView1_DblClick() { Command1_Click(); }

void RandomProfileLoad::REMOVEPROFILE_Click() {
  const QTreeWidgetItem* line = SelectedLine();
  if (!line) return;
  const QString name = line->text(NameColumn);
  if (name.isEmpty()) return;
  if (ui::MsgBox(QStringLiteral("Would you like to remove the profile ") + name + QStringLiteral("?"),
                 ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("REMOVE PROFILE?"),
                 ui::Answer::No) != ui::Answer::Yes)
    return;
  // Each way out below sets the pointer back before its message, so the user does not answer a box
  // under an hourglass.
  ui::SetMousePointer(ui::Pointer::Hourglass);
  // The key is the name file's own name: a name holding a comma is listed
  // as two lines, neither of which gives the key back.
  const QString fileName = line->text(NumberColumn);
  const QString key = ProfileKeyOfFile(fileName);
  if (key.isEmpty()) {
    ui::SetMousePointer(ui::Pointer::Default);
    ui::MsgBox(QStringLiteral("Invalid name."), ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("INVALID NAME"));
    return;
  }
  // On failure the lines stay in the list, so the user can try the removal again.
  const bool removed = RemoveProfileFiles(key);
  ui::SetMousePointer(ui::Pointer::Default);
  if (!removed) {
    ui::MsgBox(QStringLiteral("Profile ") + name + QStringLiteral(" could not be removed completely."),
               ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("CANNOT REMOVE PROFILE"));
    return;
  }
  for (int i = ListView1->topLevelItemCount() - 1; i >= 0; --i) {
    if (ListView1->topLevelItem(i)->text(NumberColumn) == fileName) delete ListView1->takeTopLevelItem(i);
  }
  ui::MsgBox(QStringLiteral("Profile ") + name + QStringLiteral(" has been removed."), ui::Buttons::OK,
             ui::Icon::Information, QStringLiteral("PROFILE REMOVED"));
}

}  // namespace randomrooms
