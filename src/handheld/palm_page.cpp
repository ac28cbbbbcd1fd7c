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

using mainwindow::Audit_Main;
using mainwindow::Named;
using mainwindow::NewButton;
using mainwindow::NewLabel;
using mainwindow::NewListView;
using mainwindow::Place;

PalmPage::PalmPage(QWidget* parent) : PageFrame(parent, QStringLiteral("Palm_Frame"), QStringLiteral("Palm Pilot")) {
  QWidget* page = this;
  NewLabel(page, QStringLiteral("Label_SendMode"), QStringLiteral("Send"), 240, 990, 600, 255);
  Combo4 = Named(new QComboBox(page), QStringLiteral("Combo4"));
  Place(Combo4, 900, 960, 2280, 315);
  Label19 = NewLabel(page, QStringLiteral("Label19"), QStringLiteral("Scheme"), 3360, 990, 720, 255);
  Combo3 = Named(new QComboBox(page), QStringLiteral("Combo3"));
  Place(Combo3, 4140, 960, 4395, 315);
  Command8 = NewButton(page, QStringLiteral("Command8"), QStringLiteral("Retrieve data from palm"), true, 240, 1440,
                       2880, 450);
  Command7 = NewButton(page, QStringLiteral("Command7"), QStringLiteral("Send database to palm"), true, 3240, 1440,
                       2880, 450);
  NewLabel(page, QStringLiteral("Label_PalmUsers"), QStringLiteral("Palm Users"), 240, 2130, 2400, 255);
  List1 = Named(new QListWidget(page), QStringLiteral("List1"));
  List1->setSortingEnabled(true);
  Place(List1, 240, 2400, 2400, Audit_Main::MinimumHeight - 5655);
  Label12 = NewLabel(page, QStringLiteral("Label12"), QStringLiteral("Recent Activity"), 2880, 2130, 5655, 255);
  ListView2 = NewListView(page, QStringLiteral("ListView2"),
                          {QStringLiteral("Counter"), QStringLiteral("Date"), QStringLiteral("Time"),
                           QStringLiteral("ActionTaken")});
  Place(ListView2, 2880, 2400, 5655, Audit_Main::MinimumHeight - 5655);

  connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
}

void PalmPage::Resize(int formHeight) {
  ResizeFrame(formHeight);
  mainwindow::SetHeightTwips(List1, formHeight - 5655);
  mainwindow::SetHeightTwips(ListView2, formHeight - 5655);
}

void PalmPage::LoadSchemeCombo() {
  QComboBox* list = Combo3;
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

void PalmPage::ShowPalmActivity() {
  const QListWidgetItem* selected = List1->currentRow() >= 0 ? List1->item(List1->currentRow()) : nullptr;
  const QString user = selected ? selected->text() : QString();
  Label12->setText(QStringLiteral("Recent Activity for ") + user);
  ListView2->clear();
  dao::Recordset* activity = database::TblActivityPalm.get();
  if (!activity) return;
  try {
    activity->SetIndex(kUserIndex);
    activity->Seek(QStringLiteral("="), {dao::Variant(user)});
    if (activity->NoMatch()) return;
    while (!activity->IsEOF() && activity->Get(kUserIndex).toString() == user) {
      auto* row = new QTreeWidgetItem(ListView2);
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
