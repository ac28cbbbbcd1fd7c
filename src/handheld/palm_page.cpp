/*
 * Lays out the page that moves audit data between the PC and a handheld, and keeps its two
 * database-fed parts, the activity list and the scheme combo, in step with the open building. The
 * current row of List1 decides whose activity ListView2 shows. The scheme combo is a view of
 * program::SelectedSchemeNumber, which it both reads when refilled and writes when a scheme is
 * chosen. Refills come from two sides: BuildingOpened runs both, and the building announcer's
 * change flags run the ones they concern. Each refill clears its control first and reads the table
 * again from the start.
 */
#include "handheld/palm_page.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>

#include "database/building_announcer.h"
#include "database/building_db.h"
#include "handheld/activity_log.h"
#include "handheld/how_to_install_program.h"
#include "kit/captions.h"
#include "kit/list_columns.h"
#include "kit/list_keys.h"
#include "kit/pass_over.h"
#include "kit/page_layout.h"
#include "kit/text_sort_item.h"
#include "program/frame.h"
#include "program/main_state.h"

namespace handheld {

namespace {

const QString kSchemeIndex = QStringLiteral("PrimaryKey");
// Names both the index that ShowPalmActivity seeks in and the field it compares while walking the
// rows, so the two must keep the same name.
const QString kUserIndex = QStringLiteral("PalmUserID");
// The explanation, the send row and the lists below it stand this much lower
// than drawn, so that the explanation's third line keeps clear of the row.
constexpr int kBelowExplanation = 120;
// The user and activity lists start here and end this far above the window's
// bottom edge.
constexpr int kListTopTwips = 2400 + kBelowExplanation;
// Subtracted from the window height to give the list height, here 5655 + 120 = 5775. A form height
// of 9000 makes lists 3225 high, and since their top is fixed, each twip the window gains goes to
// the lists.
constexpr int kListBottomTwips = 5655 + kBelowExplanation;

}  // namespace

using kit::Named;
using kit::NewButton;
using kit::NewLabel;
using kit::NewListView;
using kit::Place;

PalmPage::PalmPage(QWidget* parent) : PageFrame(parent, QStringLiteral("Palm_Frame"), QStringLiteral("Palm Pilot")) {
  QWidget* page = this;
  Label9 = NewLabel(page, QStringLiteral("Label9"),
                    QStringLiteral("Use this interface to transfer data between the PC and the palm.  Please be aware if "
                                   "you send data to the palm, it will overwrite all kestrix Audit data already in the "
                                   "palm.  Be sure to retrieve any data you wish to save prior to sending new data to "
                                   "the palm."),
                    240, 960, 8295, 600);
  Label9->setWordWrap(true);
  QFont small = Label9->font();
  small.setPointSize(8);
  Label9->setFont(small);
  NewLabel(page, QStringLiteral("Label_SendMode"), QStringLiteral("Send"), 240, 1680 + kBelowExplanation, 600, 255);
  Combo4 = Named(new QComboBox(page), QStringLiteral("Combo4"));
  Place(Combo4, 900, 1650 + kBelowExplanation, 2280, 315);
  Label19 = NewLabel(page, QStringLiteral("Label19"), QStringLiteral("Scheme"), 3360, 1680 + kBelowExplanation, 720, 255);
  Combo3 = Named(new QComboBox(page), QStringLiteral("Combo3"));
  Place(Combo3, 4140, 1650 + kBelowExplanation, 4395, 315);
  Command8 = NewButton(page, QStringLiteral("Command8"), QStringLiteral("Retrieve data from palm"), true, 3360,
                       1590 + kBelowExplanation, 2520, 450);
  Command7 = NewButton(page, QStringLiteral("Command7"), QStringLiteral("Send database to palm"), true, 6000,
                       1590 + kBelowExplanation, 2520, 450);
  Label8 = NewLabel(page, QStringLiteral("Label8"), QStringLiteral("Select a Palm User ID"), 240,
                    2130 + kBelowExplanation, 2400, 255);
  List1 = Named(new QListWidget(page), QStringLiteral("List1"));
  // Row numbers follow the sorted order and shift as users are added, so a user is identified by
  // the row's text, not by a remembered row number.
  List1->setSortingEnabled(true);
  // The starting height uses the smallest window height; Resize later applies the same formula to
  // the real one, so the two must be changed together.
  Place(List1, 240, kListTopTwips, 2400, kit::MainWindowMinimumHeight - kListBottomTwips);
  Label12 = NewLabel(page, QStringLiteral("Label12"), QStringLiteral("Recent Activity"), 2880,
                     2130 + kBelowExplanation, 5655, 255);
  ListView2 = NewListView(page, QStringLiteral("ListView2"),
                          {QStringLiteral("Counter"), QStringLiteral("Date"), QStringLiteral("Time"),
                           QStringLiteral("Activity")});
  Place(ListView2, 2880, kListTopTwips, 5655, kit::MainWindowMinimumHeight - kListBottomTwips);
  // Counter, date and time take what they need; the activity takes the rest,
  // and a longer activity wraps onto further lines of its row.
  ListView2->setColumnWidth(0, kit::Px(900));
  ListView2->setColumnWidth(1, kit::Px(1200));
  ListView2->setColumnWidth(2, kit::Px(1200));
  kit::WidenToHeadings(ListView2);
  ListView2->header()->setStretchLastSection(true);
  kit::WrapColumn(ListView2, 3);

  connect(Command7, &kit::PushButton::Click, this, [this] { Command7_Click(); });
  connect(Command8, &kit::PushButton::Click, this, [this] { Command8_Click(); });
  // Qt emits activated only when the user picks an entry, not when code sets the index, so
  // refilling the combo does not run this handler.
  connect(Combo3, &QComboBox::activated, this, [this](int) { Combo3_Click(); });
  // A user chosen however (a click, the arrow keys, the accessibility
  // interface) shows that user's activity, and the current row, which the
  // transfers take the user from, follows the choice.
  kit::WireListClicks(List1, [this] { List1_Click(); });
  // A send, a retrieve or an import changed what the page shows.
  connect(&database::Announcer(), &database::BuildingAnnouncer::BuildingDataChanged, this,
          [this](database::DataChanges changes) {
            // The flags are tested separately: one announcement carrying both refreshes the
            // activity and the schemes.
            if (changes & database::DataChange::HandheldActivity) kit::PassOverFailure([this] { ShowPalmActivity(); });
            if (changes & database::DataChange::Schemes) kit::PassOverFailure([this] { LoadSchemeCombo(); });
          });
  // A header emits sectionClicked only while its sections are clickable, so sorting by heading
  // depends on this call.
  ListView2->header()->setSectionsClickable(true);
  connect(ListView2->header(), &QHeaderView::sectionClicked, this,
          [this](int column) { ListView2_ColumnClick(column); });
}

void PalmPage::Resize(int formHeight) {
  ResizeFrame(formHeight);
  kit::SetHeightTwips(List1, formHeight - kListBottomTwips);
  kit::SetHeightTwips(ListView2, formHeight - kListBottomTwips);
}

// The table recordsets must be open before this is called: both refills read them at once, and
// without them the lists are left empty.
void PalmPage::BuildingOpened() {
  kit::PassOverFailure([this] { ShowPalmActivity(); });
  kit::PassOverFailure([this] { LoadSchemeCombo(); });
}

// Refills the combo and then restores the choice by scheme number, since positions may have
// changed with the table's content.
void PalmPage::LoadSchemeCombo() {
  QComboBox* list = Combo3;
  list->clear();
  dao::Recordset* schemes = database::TblSchemeNames.get();
  if (schemes) {
    try {
      schemes->SetIndex(kSchemeIndex);
      schemes->MoveFirst();
      while (!schemes->IsEOF()) {
        // The inner try covers one record only: a record that cannot be read is left out and
        // MoveNext below still advances. An error in moving goes to the outer catch, which ends
        // the filling but keeps the entries already added.
        try {
          const dao::Variant description = schemes->Get(QStringLiteral("Description"));
          if (!description.isNull()) {
            // The number fills the first eight characters and is later recovered with
            // left(8).trimmed(). Number 12 is padded with six spaces before " (", and reading the
            // entry back gives "12" again. Padding and the reads of eight must stay equal, and a
            // number must fit in eight characters.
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
  // Stays -1 only when the combo is empty; SelectedSchemeNumber then keeps its old value. If the
  // list has entries but none matches, the first entry becomes the selected scheme.
  int chosen = -1;
  for (int i = 0; i < list->count(); ++i) {
    if (list->itemText(i).left(8).trimmed() == program::SelectedSchemeNumber) {
      chosen = i;
      break;
    }
  }
  if (chosen < 0 && list->count() > 0) {
    program::SelectedSchemeNumber = list->itemText(0).left(8).trimmed();
    chosen = 0;
  }
  list->setCurrentIndex(chosen);
  // Called directly because setCurrentIndex does not emit activated.
  if (chosen >= 0) Combo3_Click();
}

// Takes the number from the entry's padded text. With no current entry it returns early, so an
// empty combo does not wipe the selected scheme.
void PalmPage::Combo3_Click() {
  if (Combo3->currentIndex() < 0) return;
  program::SelectedSchemeNumber = Combo3->currentText().left(8).trimmed();
}

// Caption and list are reset before the table is looked at, so a missing table or a user without
// records shows an empty list instead of the previous user's rows.
void PalmPage::ShowPalmActivity() {
  const QListWidgetItem* selected = List1->currentRow() >= 0 ? List1->item(List1->currentRow()) : nullptr;
  const QString user = selected ? selected->text() : QString();
  Label12->setText(QStringLiteral("Recent Activity for ") + user);
  // A list reads its name from itself, not from its caption: it is named
  // again with the caption as it now stands.
  ListView2->setAccessibleName(kit::SpokenCaption(*Label12));
  ListView2->clear();
  dao::Recordset* activity = database::TblActivityPalm.get();
  if (!activity) return;
  try {
    activity->SetIndex(kUserIndex);
    activity->Seek(QStringLiteral("="), {dao::Variant(user)});
    if (activity->NoMatch()) return;
    // The index keeps one user's records together and Seek stops on the first, so the walk ends at
    // the first record of another user. Without this comparison it would run on through the users
    // that follow.
    while (!activity->IsEOF() && activity->Get(kUserIndex).toString() == user) {
      // Constructing the item with the list as its parent adds it there and hands over ownership;
      // the next clear() deletes it.
      auto* row = new kit::TextSortItem(ListView2);
      row->setText(0, activity->Get(QStringLiteral("Counter")).toString());
      row->setText(1, activity->Get(QStringLiteral("Date")).toString());
      row->setText(2, activity->Get(QStringLiteral("Time")).toString());
      row->setText(3, activity->Get(QStringLiteral("ActionTaken")).toString());
      row->setToolTip(3, row->text(3));  // whole where the column cuts it
      activity->MoveNext();
    }
  } catch (const dao::Error&) {
  }
}

// Index 0 clears the records of the selected user, and does nothing to the table when no user is
// selected; any other index clears the records of all users.
void PalmPage::CLEARPALMACTITIVY_Click(int index) {
  try {
    if (index == 0) {
      const QListWidgetItem* selected = List1->currentRow() >= 0 ? List1->item(List1->currentRow()) : nullptr;
      if (selected) ClearPalmActivityOfUser(selected->text());
    } else {
      ClearAllPalmActivity();
    }
  } catch (const dao::Error&) {
  }
  ListView2->clear();
}

void PalmPage::PREPARE_PALM_LOAD_PROG_Click() {
  // The wizard logs the installation for the user in FormMessage2, so this must be set before it
  // opens and cleared only after the modal call has returned.
  program::FormMessage2 = SelectedPalmUser();
  ShowHowToInstallProgram();
  program::BringFrameToFront();
  program::FormMessage2.clear();
  // Reads the table again so that an installation the wizard has just logged appears in the list.
  ShowPalmActivity();
}

void PalmPage::ListView2_ColumnClick(int column) {
  // One direction is shared by all columns and flips on each heading click: after a descending
  // sort by Counter, a click on Date sorts ascending.
  activitySortedDescending_ = !activitySortedDescending_;
  const Qt::SortOrder order = activitySortedDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder;
  ListView2->header()->setSortIndicator(column, order);
  // Sorting stays switched on from here, so rows that ShowPalmActivity adds later also fall into
  // the order chosen last.
  ListView2->setSortingEnabled(true);
  ListView2->sortItems(column, order);
  const QList<QTreeWidgetItem*> selected = ListView2->selectedItems();
  if (selected.isEmpty()) return;
  const QString text = selected.first()->text(0);
  for (int i = 0; i < ListView2->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = ListView2->topLevelItem(i);
    if (row->text(0).startsWith(text, Qt::CaseInsensitive)) {
      ListView2->setCurrentItem(row);
      ListView2->scrollToItem(row);
      break;
    }
  }
  ListView2->viewport()->update();
}

}  // namespace handheld
