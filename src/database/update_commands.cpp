#include "database/update_commands.h"

#include "database/upgrade.h"
#include "mainwindow/main_state.h"
#include "platform/ui/ui.h"

namespace database {

void OPTUPDATEDB_Click() {
  const ui::Answer answer =
      ui::MsgBox(QStringLiteral("Would you like to update all databases in ") + mainwindow::DataFolder +
                     QStringLiteral(" ?"),
                 ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("PERFORM UPDATE?"), ui::Answer::No);
  if (answer == ui::Answer::Yes) UpdateAllDatabases(false);
}

}  // namespace database
