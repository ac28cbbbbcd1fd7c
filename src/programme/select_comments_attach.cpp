/*
 * Lets the user tick which comments belong to one prompt and stores the ticks as link rows.
 * Form_Load fills the list from the comments table and then ticks the rows found in the links
 * table for PromptToEdit. The Update button works the other way, replacing the prompt's links with
 * the ticked rows in a single transaction. The two are tied by unread_: a read error kept there
 * during the load blocks the update, because the ticks on screen would not show the real links.
 */
#include "programme/select_comments_attach.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include "common/building_reads.h"
#include "database/building_db.h"
#include "database/one_transaction.h"
#include "kit/back_colour.h"
#include "kit/check_column.h"
#include "kit/editor_parts.h"
#include "kit/page_layout.h"
#include "kit/pass_over.h"
#include "kit/show_loaded.h"
#include "platform/runtime/text.h"
#include "programme/programme_state.h"

namespace programme {

namespace {

using database::Cursor;
using kit::Px;
using kit::Place;

}  // namespace

SelectCommentsAttach::SelectCommentsAttach(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SelectCommentsAttach"));
  setWindowTitle(QStringLiteral("Select comments to attach"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  ListView1 = new QTreeWidget(this);
  ListView1->setAccessibleName(QStringLiteral("Comments"));
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setRootIsDecorated(false);
  ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView1->setAllColumnsShowFocus(true);
  ListView1->setSortingEnabled(false);
  ListView1->setHeaderLabels({QStringLiteral("Code"), QStringLiteral("Description")});
  ListView1->header()->setStretchLastSection(false);
  const int checkBox = kit::SetCheckColumnWidth(ListView1, 0, Px(800));
  ListView1->setColumnWidth(1, Px(3800) - checkBox);
  Place(ListView1, 120, 120, 4935, 4695);

  auto button = [this](const char* name, const char* caption, int left) {
    auto* b = new QPushButton(QString::fromLatin1(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    // Qt makes dialog buttons auto-default unless told otherwise, and pressing Enter in the list
    // could then set one of them off.
    b->setAutoDefault(false);
    Place(b, left, 5040, 1335, 375);
    return b;
  };
  SkinButton2 = button("SkinButton2", "All", 240);
  SkinButton1 = button("SkinButton1", "Cancel", 2040);
  SkinButton3 = button("SkinButton3", "Update", 3720);

  setFixedSize(Px(ClientWidthTwips), Px(ClientHeightTwips));

  connect(SkinButton1, &QPushButton::clicked, this, [this] { SkinButton1_Click(); });
  connect(SkinButton2, &QPushButton::clicked, this, [this] { SkinButton2_Click(); });
  connect(SkinButton3, &QPushButton::clicked, this, [this] { SkinButton3_Click(); });
}

// The order matters: the rows must exist before they can be ticked, and all ticks must be set
// before the user can press Update. Clearing unread_ and the list first keeps an earlier load from
// leaking into this one.
void SelectCommentsAttach::Form_Load() {
  kit::PassOverFailure([&] { kit::ApplyFormBackColor(this); });
  unread_.reset();
  // Every comment, in code order.
  ListView1->clear();
  try {
    dao::Recordset& comments = Cursor(database::TblComments);
    comments.SetIndex(QStringLiteral("PrimaryKey"));
    // False means a table without rows, which leaves the list empty and is not treated as an
    // error.
    if (common::MoveToFirstRow(comments)) {
      while (!comments.IsEOF()) {
        auto* row = new QTreeWidgetItem(ListView1);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setText(0, comments.Get("Comment Code").toString());
        row->setText(1, comments.Get("DC Description").toString());
        comments.MoveNext();
      }
    }
  } catch (const dao::Error& e) {
    if (common::IsUnreadBuilding(e)) unread_ = e;
  }
  // Nothing marked yet.
  for (int i = 0; i < RowCount(); ++i) SetRowMarked(i, false);
  // The prompt's links mark their comments; a link to a comment not listed is passed over.
  try {
    dao::Recordset& links = Cursor(database::TblCommentsPrompts);
    links.SetIndex(QStringLiteral("Prompt"));
    links.Seek(QStringLiteral("="), {dao::Variant(PromptToEdit)});
    if (!links.NoMatch()) {
      while (!links.IsEOF() && links.Get("Prompt").toString() == PromptToEdit) {
        const QString code = links.Get("Comment Code").toString();
        for (int i = 0; i < RowCount(); ++i) {
          // Links carry only a comment code, so the row is found by searching the list. The search
          // stops at the first match.
          if (runtime::EqualsText(RowCode(i), code)) {
            SetRowMarked(i, true);
            break;
          }
        }
        links.MoveNext();
      }
    }
  } catch (const dao::Error& e) {
    // An error kept from reading the comments is not overwritten, so the report names the first
    // cause.
    if (!unread_ && common::IsUnreadBuilding(e)) unread_ = e;
  }
  // An Update would replace links that were never read by the marks shown.
  if (unread_) {
    SkinButton3->setEnabled(false);
    ReportUnread();
  }
}

// Call only while unread_ holds an error, as it is dereferenced without a test.
void SelectCommentsAttach::ReportUnread() {
  common::ReportEditorCannotRead(*unread_,
                                 QStringLiteral("The comments attached to prompt ") + PromptToEdit +
                                     QStringLiteral(" are not all shown, so they cannot be updated here; close this "
                                                    "window and try again."));
}

int SelectCommentsAttach::RowCount() const { return ListView1->topLevelItemCount(); }

QString SelectCommentsAttach::RowCode(int row) const {
  QTreeWidgetItem* item = ListView1->topLevelItem(row);
  return item == nullptr ? QString() : item->text(0);
}

bool SelectCommentsAttach::RowMarked(int row) const {
  QTreeWidgetItem* item = ListView1->topLevelItem(row);
  return item != nullptr && item->checkState(0) == Qt::Checked;
}

void SelectCommentsAttach::SetRowMarked(int row, bool marked) {
  if (QTreeWidgetItem* item = ListView1->topLevelItem(row)) item->setCheckState(0, marked ? Qt::Checked : Qt::Unchecked);
}

void SelectCommentsAttach::SkinButton1_Click() { reject(); }

// The first row decides for the whole list: with rows ticked, unticked, unticked, one press clears
// all three and the next ticks all three. The new value is worked out before the loop, which
// changes row 0 itself.
void SelectCommentsAttach::SkinButton2_Click() {
  if (RowCount() == 0) return;
  const bool mark = !RowMarked(0);
  for (int i = 0; i < RowCount(); ++i) SetRowMarked(i, mark);
}

// Old links are deleted and the ticked rows added afresh, so a comment that stays ticked is not
// linked twice and an unticked one loses its link. With nothing ticked the prompt ends up with no
// links.
void SelectCommentsAttach::SkinButton3_Click() {
  // The load has already disabled the button in this case; the test also covers a direct call of
  // this method.
  if (unread_) {
    ReportUnread();
    return;
  }
  const QString code = PromptToEdit;
  try {
    database::RunInOneTransaction([&] {
      // Every link of the prompt goes.
      dao::Recordset& links = Cursor(database::TblCommentsPrompts);
      links.SetIndex(QStringLiteral("Prompt"));
      links.Seek(QStringLiteral("="), {dao::Variant(code)});
      if (!links.NoMatch()) {
        while (!links.IsEOF() && links.Get("Prompt").toString() == code) {
          links.Delete();
          // The deleted record remains current in DAO until the cursor moves on.
          links.MoveNext();
        }
      }
      // The marked rows become its links, top to bottom.
      for (int i = 0; i < RowCount(); ++i) {
        if (!RowMarked(i)) continue;
        links.AddNew();
        try {
          links.Set("Comment Code", RowCode(i));
          links.Set("Prompt", code);
          links.Update();
        } catch (const dao::Error&) {
          // Drops the half-filled new row. A failure of the cancel itself is passed over, so that
          // the error rethrown below is the one that stopped the save.
          kit::PassOverFailure([&] { links.CancelUpdate(); });
          // The error has to leave the lambda, otherwise the transaction would take the work as
          // done and keep a partial set of links.
          throw;
        }
      }
    });
  } catch (const dao::Error& e) {
    // Nothing changed; the marks stay on screen for another try.
    kit::ReportRefusedSave(QStringLiteral("The comments of prompt ") + code, e);
    return;
  }
  // Reached only when the transaction has gone through; after a refused save the window stays
  // open.
  accept();
}

void ShowSelectCommentsAttach() {
  kit::ShowLoaded<SelectCommentsAttach>();
}

}  // namespace programme
