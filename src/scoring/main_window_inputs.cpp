#include "scoring/main_window_inputs.h"

#include <QLineEdit>
#include <QTreeWidget>

#include "mainwindow/audit_main.h"

namespace scoring {

QString ScoreLimitBoxText(int index) {
  const mainwindow::Audit_Main* form = mainwindow::MainForm();
  if (!form) return {};
  return form->Text9[index]->text();
}

std::optional<AuditListKey> SelectedAuditListRow() {
  const mainwindow::Audit_Main* form = mainwindow::MainForm();
  if (!form || !form->ListView1) return std::nullopt;
  QTreeWidgetItem* row = form->ListView1->currentItem();
  if (!row || !row->isSelected()) {
    const QList<QTreeWidgetItem*> selected = form->ListView1->selectedItems();
    row = selected.isEmpty() ? nullptr : selected.first();
  }
  if (!row) return std::nullopt;
  return AuditListKey{row->text(0), row->text(1), row->text(2)};
}

std::vector<std::int32_t> EditedScoreAudits() {
  const mainwindow::Audit_Main* form = mainwindow::MainForm();
  if (!form) return {};
  return form->ScoresEditedAudits;
}

}  // namespace scoring
