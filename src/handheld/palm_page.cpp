#include "handheld/palm_page.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>

#include "database/building_db.h"
#include "mainwindow/audit_main.h"
#include "mainwindow/main_state.h"

namespace handheld {

namespace {

const QString kSchemeIndex = QStringLiteral("PrimaryKey");
const QString kUserIndex = QStringLiteral("PalmUserID");

}  // namespace

void LoadSchemeCombo() {
  mainwindow::Audit_Main* form = mainwindow::MainForm();
  if (!form) return;
  QComboBox* list = form->Combo3;
  list->clear();
  dao::Recordset* schemes = database::TblSchemeNames.get();
  if (schemes) {
    try {
      schemes->SetIndex(kSchemeIndex);
      schemes->MoveFirst();
      while (!schemes->IsEOF()) {
        try {
          const dao::Variant description = schemes->Get(QStringLiteral("Description"));
          if (!description.isNull()) {
            const QString number = schemes->Get(QStringLiteral("Scheme Number")).toString();
            list->addItem(number.leftJustified(8, QLatin1Char(' ')) + QStringLiteral(" (") + description.toString() +
                          QStringLiteral(")"));
          }
        } catch (const dao::Error&) {
        }
        schemes->MoveNext();
      }
    } catch (const dao::Error&) {
    }
  }
  int chosen = -1;
  for (int i = 0; i < list->count(); ++i) {
    if (list->itemText(i).left(8).trimmed() == mainwindow::SelectedSchemeNumber) {
      chosen = i;
      break;
    }
  }
  if (chosen < 0 && list->count() > 0) {
    mainwindow::SelectedSchemeNumber = list->itemText(0).left(8).trimmed();
    chosen = 0;
  }
  list->setCurrentIndex(chosen);
}

void ShowPalmActivity() {
  mainwindow::Audit_Main* form = mainwindow::MainForm();
  if (!form) return;
  const QListWidgetItem* selected = form->List1->currentRow() >= 0 ? form->List1->item(form->List1->currentRow()) : nullptr;
  const QString user = selected ? selected->text() : QString();
  form->Label12->setText(QStringLiteral("Recent Activity for ") + user);
  form->ListView2->clear();
  dao::Recordset* activity = database::TblActivityPalm.get();
  if (!activity) return;
  try {
    activity->SetIndex(kUserIndex);
    activity->Seek(QStringLiteral("="), {dao::Variant(user)});
    if (activity->NoMatch()) return;
    while (!activity->IsEOF() && activity->Get(kUserIndex).toString() == user) {
      auto* row = new QTreeWidgetItem(form->ListView2);
      row->setText(0, activity->Get(QStringLiteral("Counter")).toString());
      row->setText(1, activity->Get(QStringLiteral("Date")).toString());
      row->setText(2, activity->Get(QStringLiteral("Time")).toString());
      row->setText(3, activity->Get(QStringLiteral("ActionTaken")).toString());
      activity->MoveNext();
    }
  } catch (const dao::Error&) {
  }
}

}  // namespace handheld
