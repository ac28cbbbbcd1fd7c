/*
 * Puts a launch button on a main window page; a click sets the program's launched flag and then
 * shows the room list modally, creating it on first use.
 */
#include "mainwindow/umpc_page.h"

#include <QPushButton>

#include "mainwindow/umpc_audit.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"

namespace mainwindow {

UmpcPage::UmpcPage(QWidget* parent) : kit::PageFrame(parent, QStringLiteral("UMPCAudit_Frame"), QStringLiteral("UMPC Audit")) {
  Command22 = kit::Named(new QPushButton(QStringLiteral("Launch UMPC Audit Mode (full screen)"), this),
                    QStringLiteral("Command22"));
  kit::Place(Command22, 240, 1080, 4500, 600);
  connect(Command22, &QPushButton::clicked, this, [this] { Command22_Click(); });
}

void UmpcPage::Command22_Click() {
  program::UmpcModeLaunched = program::FlagOn;
  ShowUmpcRoomList();
}

void UmpcPage::ShowUmpcRoomList() {
  // Closing the list only hides it, so it keeps its rows for the next time.
  QWidget* form = window();
  // The search relies on the object name set in the dialog's constructor and on the main window
  // being its direct parent; otherwise each launch would build another list.
  auto* list = form->findChild<UMPC_Audit*>(QStringLiteral("UMPC_Audit"), Qt::FindDirectChildrenOnly);
  if (!list) list = new UMPC_Audit(form);
  ui::ShowModal(list);
}

}  // namespace mainwindow
