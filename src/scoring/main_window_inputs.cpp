/*
 * Reads the main window's audit selection and edited audits, giving an empty result when the
 * window or page is absent.
 */
#include "scoring/main_window_inputs.h"

#include <QTreeWidget>

#include "audits/audit_detail_page.h"
#include "audits/audits_page.h"
#include "mainwindow/audit_main.h"

namespace scoring {

std::optional<AuditListKey> SelectedAuditListRow() {
  const mainwindow::Audit_Main* form = mainwindow::MainForm();
  if (!form || !form->Audits || !form->Audits->ListView1) return std::nullopt;
  QTreeWidget* list = form->Audits->ListView1;
  QTreeWidgetItem* row = list->currentItem();
  // Qt keeps the current row apart from the selection, so a current row that is not selected gives
  // way to the first selected one.
  if (!row || !row->isSelected()) {
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    row = selected.isEmpty() ? nullptr : selected.first();
  }
  if (!row) return std::nullopt;
  return AuditListKey{row->text(0), row->text(1), row->text(2)};
}

std::vector<std::int32_t> EditedScoreAudits() {
  const mainwindow::Audit_Main* form = mainwindow::MainForm();
  if (!form || !form->AuditDetail) return {};
  return form->AuditDetail->ScoresEditedAudits;
}

}  // namespace scoring
