#include "scoring/recalculate.h"

#include "database/backup.h"
#include "database/building_db.h"
#include "mainwindow/main_state.h"
#include "platform/ui/ui.h"

namespace scoring {

void RecalculateAuditScores(bool /*all*/, bool /*showMessages*/, bool /*useTempDb*/) {
  // Not built yet: the score rule and the recalculation run come with the
  // scoring subsystem.
}

void ADMINRECALC_Click() {
  const ui::Answer answer = ui::MsgBox(QStringLiteral("Would you like to recalculate all audit scores now?"),
                                       ui::Buttons::YesNo, ui::Icon::Question,
                                       QStringLiteral("RECALCULATE ENTIRE DATABASE NOW?"), ui::Answer::No);
  if (answer != ui::Answer::Yes) return;
  mainwindow::FormMessage = QStringLiteral("DONTASK");
  const bool backedUp = database::BackupCurrentDatabase();
  mainwindow::FormMessage.clear();
  database::OpenBuildingDatabase();
  ui::DoEvents();
  // Scores are never rewritten without the backup taken just before.
  if (backedUp) RecalculateAuditScores(true, true, false);
}

}  // namespace scoring
