/*
 * Fills a modal list of one or two columns from the table or query named in LookupRequest, and
 * selects the first row that starts with what the user types. The caller sets the request before
 * ShowSelectionBox; the first show reads it and clears most of it. Enter or a double-click writes
 * the choice to LookupRequest[2] and program::FormMessage, which are read once the box has closed.
 * Clicks and keys meet in the two text boxes, and Accept reads only those.
 */
#include "common/lookup_box.h"

#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

#include "common/lookup_box_accessible.h"
#include "common/shared_helpers.h"
#include "database/building_db.h"
#include "kit/back_colour.h"
#include "kit/page_layout.h"
#include "kit/pass_over.h"
#include "kit/text_sort_item.h"
#include "platform/dao/dao.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"

namespace common {

// Slots in use here: 1 the table name or query text, 2 the search text going in and the choice
// coming out, 5 the window title, 8 any text to have slot 1 run as a query, 9 and 10 the field
// names used when FormMessage is "SQL_Defined".
std::array<QString, 11> LookupRequest;
// Values passed along with the query text; a table request does not use them, but the box empties
// them all the same.
dao::Variants LookupParameters;

namespace {

// Successive header clicks alternate between ascending and descending, and
// the alternation carries over from one opening of the box to the next.
bool g_nextHeaderSortDescending = false;

// The window's outer size counts a title bar and borders; the client area
// below is what the controls are placed in.
constexpr int kNonClientHeight = 495;
constexpr int kNonClientWidth = 120;

using kit::Px;
using kit::Place;

using LookupItem = kit::TextSortItem;

// A field value as the list shows it; numbers with "." as the decimal point.
QString ValueText(const dao::Variant& v) {
  switch (v.kind()) {
    case dao::Variant::Kind::Integer:
    case dao::Variant::Kind::Double:
      return runtime::NumberText(v.toDouble());
    default:
      return v.toString();
  }
}

int WholeTwips(double twips) { return static_cast<int>(runtime::RoundHalfEven(twips)); }

int FieldPosition(const QStringList& names, const QString& name) {
  for (int i = 0; i < names.size(); ++i) {
    if (runtime::EqualsText(names.at(i), name)) return i;
  }
  // Throwing instead of answering -1 ends the column step before the position can index
  // fieldSizes.
  throw dao::Error(dao::ErrItemNotFound, QStringLiteral("Item not found in this collection: ") + name);
}

}  // namespace

// Only builds and connects the controls. The request is not read until the first show.
New_SelectionBox_Database::New_SelectionBox_Database(QWidget* parent) : QDialog(parent) {
  InstallLookupBoxAccessibility();
  setObjectName(QStringLiteral("New_SelectionBox_Database"));
  setWindowTitle(QStringLiteral("Select records"));
  setModal(true);
  setFixedSize(Px(FormWidthTwips - kNonClientWidth), Px(FormHeightTwips - kNonClientHeight));

  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setAccessibleName(QStringLiteral("Find"));
  QFont bold(QStringLiteral("Arial"), 9);
  bold.setBold(true);
  Text1->setFont(bold);
  Place(Text1, 90, 120, ListWidthTwips, 315);

  ListView1 = new QTreeWidget(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setAccessibleName(QStringLiteral("Records"));
  ListView1->setRootIsDecorated(false);
  ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView1->setSortingEnabled(false);  // sorted by the box itself
  ListView1->header()->setSectionsClickable(true);
  ListView1->header()->setStretchLastSection(false);
  ListView1->setColumnCount(1);
  Place(ListView1, 90, 540, ListWidthTwips, 5505);

  Command1 = new QPushButton(QStringLiteral("Cancel"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  // Buttons in a QDialog are auto-default, so an Enter that reached the dialog would otherwise
  // press Cancel.
  Command1->setAutoDefault(false);
  Place(Command1, 90 + ListWidthTwips - 1335, 6165, 1335, 375);

  // Carries the second column's text from ListView1_ItemClick to Accept. A row that is merely
  // highlighted by typing does not set it.
  HiddenText = new QLineEdit(this);
  HiddenText->setObjectName(QStringLiteral("HiddenText"));
  HiddenText->hide();

  connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
  connect(ListView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { ListView1_ItemClick(item); });
  connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1_DblClick(); });
  connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int c) { ListView1_ColumnClick(c); });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  // The filters see a key before the widget does, which lets eventFilter swallow or replace it.
  Text1->installEventFilter(this);
  ListView1->installEventFilter(this);

  kit::ApplyFormBackColor(this);
}

void New_SelectionBox_Database::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Form_Activate();
}

void New_SelectionBox_Database::Form_Activate() {
  // A window can be shown more than once. A second fill would append the rows again and work from
  // a request already cleared.
  if (filled_) return;
  filled_ = true;

  // Lists of dates show the newest first.
  sortColumn_ = 0;
  // The test looks at the source text in lower case: one containing "[Date]" sorts descending,
  // while a bare Date without brackets stays ascending.
  sortOrder_ = LookupRequest[1].toLower().contains(QLatin1String("[date]")) ? Qt::DescendingOrder : Qt::AscendingOrder;

  // The window is drawn before the rows are read.
  update();
  ui::SetMousePointer(ui::Pointer::Hourglass);
  // update() only queues the painting; this lets it happen before the reads hold up the window.
  ui::DoEvents();

  // The source, its columns and its rows.
  const int W = ListWidthTwips;
  // This is a reference, so slot 1 must keep its text until the reads below are done.
  const QString& source = LookupRequest[1];
  const bool queryMode = !LookupRequest[8].isEmpty();
  // FormMessage is a switch on the way in and a result on the way out, since Accept overwrites it.
  const bool namedFields = program::FormMessage == QLatin1String("SQL_Defined");
  std::vector<dao::Variants> rows;
  int fieldCount = 0;

  if (!queryMode) {
    std::unique_ptr<dao::Recordset> table;
    // Opening, columns and rows are separate steps, so a failure in the columns still lets the
    // rows be read. A null table tells the later steps that opening failed.
    kit::PassOverFailure([&] {
      table = database::BuildingDatabase().OpenTable(source);
      fieldCount = table->FieldCount();
    });
    kit::PassOverFailure([&] {
      if (!table) return;
      const auto& fields = table->Definition().fields;
      const double s0 = fields.at(0).definedSize();
      const double s1 = fields.at(1).definedSize();
      // Raised before the division so that no meaningless width is converted to int; the list then
      // keeps the single column set by the constructor.
      if (s0 + s1 <= 0) throw dao::Error(dao::ErrEngineFailure, QStringLiteral("Division by zero"));
      // Each column gets its share of the width by field size, less 160 twips: sizes 10 and 30
      // give a quarter and three quarters of W, each minus 160.
      MakeColumns(fields.at(0).name, WholeTwips(W * s0 / (s0 + s1) - 160), fields.at(1).name,
                  WholeTwips(W * s1 / (s0 + s1) - 160), true);
    });
    kit::PassOverFailure([&] {
      if (!table) return;
      table->MoveFirst();
      while (!table->IsEOF()) {
        dao::Variants row;
        for (int i = 0; i < std::min(fieldCount, 2); ++i) row.push_back(table->Get(i));
        rows.push_back(std::move(row));
        table->MoveNext();
      }
    });
  } else {
    dao::QueryResult result;
    bool ran = false;
    kit::PassOverFailure([&] {
      result = database::BuildingDatabase().OpenQuery(source, LookupParameters);
      fieldCount = static_cast<int>(result.fieldNames.size());
      // Set last, so it is true only when both the result and the field count are there. The rows
      // are then copied even if the column step fails.
      ran = true;
    });
    kit::PassOverFailure([&] {
      if (!ran) return;
      if (fieldCount < 2) {
        // value(0) gives an empty heading for a result without fields, where at(0) would be out of
        // range.
        const QString header = namedFields ? LookupRequest[9] : result.fieldNames.value(0);
        MakeColumns(header, W, QString(), 0, false);
        return;
      }
      int p0 = 0;
      int p1 = 1;
      QString h0 = result.fieldNames.at(0);
      QString h1 = result.fieldNames.at(1);
      if (namedFields) {
        p0 = FieldPosition(result.fieldNames, LookupRequest[9]);
        p1 = FieldPosition(result.fieldNames, LookupRequest[10]);
        h0 = LookupRequest[9];
        h1 = LookupRequest[10];
      }
      const double s0 = result.fieldSizes.at(p0);
      const double s1 = result.fieldSizes.at(p1);
      // The extra 2 favours the first column and keeps the divisor above zero when both sizes are
      // 0. Sizes 4 and 14 give 6/20 and 14/20 of W, each less 160.
      MakeColumns(h0, WholeTwips(W * (s0 + 2) / (s0 + s1 + 2) - 160), h1, WholeTwips(W * s1 / (s0 + s1 + 2) - 160),
                  true);
    });
    if (ran) {
      for (auto& r : result.rows) {
        dao::Variants row;
        for (int i = 0; i < std::min(fieldCount, 2) && i < static_cast<int>(r.size()); ++i) row.push_back(r[i]);
        rows.push_back(std::move(row));
      }
    }
  }

  for (const dao::Variants& row : rows) {
    auto* item = new LookupItem();
    if (!row.empty()) item->setText(0, ValueText(row[0]));
    if (row.size() >= 2 && !row[1].isNull()) item->setText(1, ValueText(row[1]));
    // The list takes ownership of the item.
    ListView1->addTopLevelItem(item);
  }
  SortList();

  // A request never leaks into the next one.
  LookupRequest[8].clear();
  LookupRequest[9].clear();
  LookupRequest[10].clear();
  LookupParameters.clear();

  // The list from its top, the request's text in the search box and its caption as the title.
  ListView1->scrollToTop();
  ui::SetMousePointer(ui::Pointer::Default);
  {
    // setText emits nothing when the text is unchanged, so the signal is blocked and Text1_Change
    // is called by hand below, once in either case. An empty text selects the first row.
    const QSignalBlocker block(Text1);
    Text1->setText(LookupRequest[2]);
  }
  Text1->setFocus();
  Text1->selectAll();
  // Emptied once it is in the search box, so after a cancel the slot holds no choice.
  LookupRequest[2].clear();
  setWindowTitle(LookupRequest[5]);
  Text1_Change();
  ui::DoEvents();
}

void New_SelectionBox_Database::MakeColumns(const QString& first, int firstWidth, const QString& second,
                                            int secondWidth, bool two) {
  ListView1->setColumnCount(two ? 2 : 1);
  auto* header = new QTreeWidgetItem();
  header->setText(0, first);
  header->setData(0, Qt::UserRole, QStringLiteral("DATA_A"));
  if (two) {
    header->setText(1, second);
    header->setData(1, Qt::UserRole, QStringLiteral("DATA_B"));
  }
  ListView1->setHeaderItem(header);
  // Keeps the widths as asked for, which ColumnWidthTwips reports, not the adjusted ones shown.
  widthsTwips_ = {firstWidth, two ? secondWidth : 0};
  // The widths follow the fields' sizes, which leave the heading of a short
  // code ("Comment Code") cut at this platform's font: the first column
  // widens to its heading, and the second gives up what it takes as far as
  // its own heading allows.
  int shownFirst = Px(firstWidth);
  int shownSecond = Px(secondWidth);
  // The hint measures the heading text, so the header item has to be set before this.
  const int firstHeading = ListView1->header()->sectionSizeHint(0);
  if (two && shownFirst < firstHeading) {
    const int secondHeading = ListView1->header()->sectionSizeHint(1);
    // In pixels, with a first column of 60 and its heading 90, the second gives up 30: 200 becomes
    // 170. With a second heading of 80, a width of 100 stops at 80 instead of 70, and a width of
    // 50, already below its heading, stays 50.
    shownSecond = std::max(shownSecond - (firstHeading - shownFirst), std::min(shownSecond, secondHeading));
    shownFirst = firstHeading;
  }
  ListView1->setColumnWidth(0, shownFirst);
  if (two) ListView1->setColumnWidth(1, shownSecond);
}

void New_SelectionBox_Database::SortList() {
  ListView1->sortItems(sortColumn_, sortOrder_);
  ListView1->header()->setSortIndicator(sortColumn_, sortOrder_);
}

// Searches the first column from the top in the order shown, so the sort decides which of several
// matches wins: "10" finds "101" or "10A", whichever stands higher. Cells shorter than the text
// are skipped, and an empty text matches row 0. Answers -1 when nothing matches.
int New_SelectionBox_Database::FindPrefix(const QString& text) const {
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
    const QString first = ListView1->topLevelItem(i)->text(0);
    if (first.size() >= text.size() && runtime::EqualsText(first.left(text.size()), text)) return i;
  }
  return -1;
}

// `n` counts from 1; a number outside the list does nothing. Selecting from code emits no
// itemClicked, so the text being typed in Text1 is not overwritten.
void New_SelectionBox_Database::SelectAListItem(int n) {
  QTreeWidgetItem* item = ListView1->topLevelItem(n - 1);
  if (item == nullptr) return;
  ListView1->clearSelection();
  // NoUpdate moves only the current mark; the selection is set separately on the next line.
  ListView1->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
  item->setSelected(true);
  ListView1->scrollToItem(item);
  ListView1->viewport()->update();
}

void New_SelectionBox_Database::Text1_Change() {
  const int row = FindPrefix(Text1->text());
  // Without a match the earlier selection stays.
  if (row >= 0) SelectAListItem(row + 1);
}

// Reports through `key`: 0 means the key was used up, a changed value is the character to enter
// instead. So 97 (a) comes back as 65 (A).
void New_SelectionBox_Database::Text1_KeyPress(int& key) {
  if (key == 27) {
    key = 0;
    Command1_Click();
  } else if (key == 13) {
    key = 0;
    Accept();
  } else if (key > 0) {
    const QString upper = QString(QChar(static_cast<char16_t>(key))).toUpper();
    // Some letters grow in upper case, as "ß" becomes "SS"; these are left as typed.
    if (upper.size() == 1) key = upper.at(0).unicode();
  }
}

void New_SelectionBox_Database::ListView1_ItemClick(QTreeWidgetItem* item) {
  if (item == nullptr) return;
  // This runs Text1_Change, which may highlight an earlier row starting with the same text. The
  // result still comes from the clicked item, because Accept reads the text boxes.
  Text1->setText(item->text(0));
  if (ListView1->columnCount() >= 2) HiddenText->setText(item->text(1));
}

// The first click of the pair has already run ListView1_ItemClick, so both text boxes are filled
// by now.
void New_SelectionBox_Database::ListView1_DblClick() { Accept(); }

void New_SelectionBox_Database::ListView1_KeyPress(int& key) {
  if (key != 13) return;
  key = 0;
  QTreeWidgetItem* item = ListView1->currentItem();
  if (item == nullptr && !ListView1->selectedItems().isEmpty()) item = ListView1->selectedItems().first();
  // With no row at all the item is null and the call does nothing; the text already in Text1 is
  // then accepted.
  ListView1_ItemClick(item);
  ListView1_DblClick();
}

void New_SelectionBox_Database::ListView1_ColumnClick(int column) {
  if (column < 0 || column >= ListView1->columnCount()) return;
  const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
  // Sorting changes the row numbers, so the selection is remembered by its text and looked up
  // again afterwards.
  const QString selectedText = selected.isEmpty() ? QString() : selected.first()->text(0);
  sortColumn_ = column;
  // The direction alternates per click, not per column: an ascending click on the first column
  // makes the next click descending, even on the second.
  sortOrder_ = g_nextHeaderSortDescending ? Qt::DescendingOrder : Qt::AscendingOrder;
  g_nextHeaderSortDescending = !g_nextHeaderSortDescending;
  SortList();
  if (!selected.isEmpty()) {
    const int row = FindPrefix(selectedText);
    if (row >= 0) SelectAListItem(row + 1);
  }
  ListView1->viewport()->update();
}

void New_SelectionBox_Database::Command1_Click() { reject(); }

// Acts as Enter would: in the list when a row is selected, so that HiddenText is filled too,
// otherwise in the search box with the text as typed.
void New_SelectionBox_Database::AcceptChosen() {
  int key = 13;
  if (SelectedRow() >= 0) {
    ListView1_KeyPress(key);
  } else {
    Text1_KeyPress(key);
  }
}

void New_SelectionBox_Database::Accept() {
  // The text is not checked against the list, so one that matches no row is handed over as well.
  // Both results are written before accept() closes the box.
  LookupRequest[2] = NormalizeKey(Text1->text());
  program::FormMessage = NormalizeKey(HiddenText->text());
  ui::DoEvents();
  accept();
}

int New_SelectionBox_Database::ColumnWidthTwips(int column) const {
  return column >= 0 && column < 2 ? widthsTwips_[column] : 0;
}

int New_SelectionBox_Database::RowCount() const { return ListView1->topLevelItemCount(); }

QString New_SelectionBox_Database::RowText(int row, int column) const {
  QTreeWidgetItem* item = ListView1->topLevelItem(row);
  return item == nullptr ? QString() : item->text(column);
}

int New_SelectionBox_Database::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
  return selected.isEmpty() ? -1 : ListView1->indexOfTopLevelItem(selected.first());
}

bool New_SelectionBox_Database::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* keyEvent = static_cast<QKeyEvent*>(event);
  int key = 0;
  if (keyEvent->key() == Qt::Key_Escape) {
    key = 27;
  } else if (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter) {
    // The Enter key of the number pad counts as Return.
    key = 13;
  } else if (keyEvent->text().size() == 1 && keyEvent->text().at(0).isPrint()) {
    key = keyEvent->text().at(0).unicode();
  } else {
    // Arrows, Backspace and other keys without a printable character keep their normal handling.
    return QDialog::eventFilter(watched, event);
  }
  const int typed = key;
  if (watched == Text1) {
    Text1_KeyPress(key);
    if (key == 0) return true;
    if (key != typed) {
      // insert() replaces the selected text as typing would and triggers the prefix search;
      // returning true keeps the original character from being entered too.
      Text1->insert(QString(QChar(static_cast<char16_t>(key))));
      return true;
    }
    return false;
  }
  if (watched == ListView1) {
    ListView1_KeyPress(key);
    // Only Enter is used up here. Escape passes on to the dialog, which closes as cancelled.
    return key == 0;
  }
  return QDialog::eventFilter(watched, event);
}

// The dialog's own result is dropped, so callers learn the choice from LookupRequest[2] and
// FormMessage.
void ShowSelectionBox() {
  New_SelectionBox_Database box;
  ui::ShowModal(&box);
}

// Also clears slots 1 and 5, which a fill leaves standing, and makes the next header click sort
// ascending.
void ResetLookupState() {
  for (QString& slot : LookupRequest) slot.clear();
  LookupParameters.clear();
  g_nextHeaderSortDescending = false;
}

}  // namespace common
