#include "mainwindow/umpc_page.h"

#include <QPushButton>

#include "mainwindow/main_state.h"
#include "mainwindow/umpc_audit.h"
#include "platform/ui/ui.h"

namespace mainwindow {

UmpcPage::UmpcPage(QWidget* parent) : PageFrame(parent, QStringLiteral("UMPCAudit_Frame"), QStringLiteral("UMPC Audit")) {
  Command22 = Named(new QPushButton(QStringLiteral("Launch UMPC Audit Mode (full screen)"), this),
                    QStringLiteral("Command22"));
  Place(Command22, 240, 1080, 4500, 600);
  connect(Command22, &QPushButton::clicked, this, [this] { Command22_Click(); });
}

void UmpcPage::Command22_Click() {
  UmpcModeLaunched = FlagOn;
  ShowUmpcRoomList();
}

void UmpcPage::ShowUmpcRoomList() {
  // Closing the list only hides it, so it keeps its rows for the next time.
  QWidget* form = window();
  auto* list = form->findChild<UMPC_Audit*>(QStringLiteral("UMPC_Audit"), Qt::FindDirectChildrenOnly);
  if (!list) list = new UMPC_Audit(form);
  ui::ShowModal(list);
}

}  // namespace mainwindow
