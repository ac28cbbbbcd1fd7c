/*
 * Lets the user tick building databases and turns the ticks into the send list. When the window is
 * first shown, the data folder is scanned into List1 and the ticks of the last showing are
 * restored from the settings file. From then on the rows hold the whole state: the check box, the
 * scheme in its column and the file name in a hidden column. The scheme menu and the buttons only
 * change or read these rows. Send copies the ticked rows into PalmDatabaseList, and closing the
 * window by any button saves the ticks.
 */
#include "handheld/send/palm_load_database.h"

#include <QAction>
#include <QCursor>
#include <QFrame>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

#include "database/building_db.h"
#include "handheld/send/prepare_tables.h"
#include "kit/back_colour.h"
#include "kit/page_layout.h"
#include "kit/show_loaded.h"
#include "kit/text_sort_item.h"
#include "platform/dao/dao.h"
#include "platform/files/files.h"
#include "platform/runtime/settings_file.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"

namespace handheld {

std::int16_t PalmLoadSortDirection = 0;

void ResetPalmLoadDatabaseState() { PalmLoadSortDirection = 0; }

namespace {

const QString kSettingsFile = QStringLiteral("palm_group_load.cfg");
constexpr int kBuildingColumn = 0;
constexpr int kSchemeColumn = 2;
// This column is hidden and identifies the row: it holds the file name used to open the database,
// to match remembered ticks and to fill the send list.
constexpr int kDatabaseColumn = 3;

// Used for both reading and writing the ticks, so the two cannot drift apart.
QString SettingsPath() { return files::ResolvePath(program::DataFolder + kSettingsFile); }

// Case must not count: the list keeps file names in capitals, and FillSchemeMenu passes them back
// through here by way of ReadSchemes.
bool IsCurrentDatabase(const QString& file) {
  return file.compare(program::CurrentDatabaseFile, Qt::CaseInsensitive) == 0;
}

QString TextOf(const dao::Variant& value) { return value.isNull() ? QString() : value.toString(); }

// What the list shows of one database.
struct BuildingRow {
  QString buildingName;
  QString customerName;
  // Left empty when no scheme could be read, and FillList then leaves the database out.
  QString schemeNumber;
};

// The current database is read from its open cursors, never opened twice.
BuildingRow ReadCurrentDatabase() {
  BuildingRow row;
  dao::Recordset* schemes = database::TblSchemeNames.get();
  dao::Recordset* building = database::TblBuildingInfo.get();
  if (!schemes) return row;
  try {
    // With the primary key set, the first record is the first scheme in key order. This is the
    // program's shared cursor, and it stays on that record afterwards.
    schemes->SetIndex(QStringLiteral("PrimaryKey"));
    schemes->MoveFirst();
    if (schemes->IsEOF()) return row;
    row.schemeNumber = TextOf(schemes->Get(QStringLiteral("Scheme Number")));
  } catch (const dao::Error&) {
    return row;
  }
  if (building) {
    // Read at the record where the shared cursor stands. A failure here only leaves names blank;
    // the scheme number is already held, so the building is still listed.
    try {
      row.buildingName = TextOf(building->Get(QStringLiteral("Building Name")));
      row.customerName = TextOf(building->Get(QStringLiteral("Customer Name")));
    } catch (const dao::Error&) {
    }
  }
  return row;
}

// Any other database is opened for reading only, and closed again at once.
BuildingRow ReadOtherDatabase(const QString& file) {
  BuildingRow row;
  try {
    auto db = dao::OpenDatabase(program::DataFolder + file, false, true);
    // The inner handler takes errors from reading the tables, so that the database is still closed
    // below; the outer one takes a failure to open it.
    try {
      auto schemes = db->OpenTable(QStringLiteral("Scheme Names"));
      schemes->MoveFirst();
      if (!schemes->IsEOF()) {
        row.schemeNumber = TextOf(schemes->Get(QStringLiteral("Scheme Number")));
        auto building = db->OpenTable(QStringLiteral("Building Info"));
        // Handled apart from the scheme, so a building without readable names keeps its scheme
        // number and its place in the list.
        try {
          building->MoveFirst();
          row.buildingName = TextOf(building->Get(QStringLiteral("Building Name")));
          row.customerName = TextOf(building->Get(QStringLiteral("Customer Name")));
        } catch (const dao::Error&) {
        }
        building->Close();
      }
      schemes->Close();
    } catch (const dao::Error&) {
    }
    db->Close();
  } catch (const dao::Error&) {
  }
  return row;
}

// The scheme numbers of a database in order; false when it cannot be read.
bool ReadSchemes(const QString& file, QStringList& schemes) {
  try {
    if (IsCurrentDatabase(file)) {
      dao::Recordset* table = database::TblSchemeNames.get();
      if (!table) return false;
      table->SetIndex(QStringLiteral("PrimaryKey"));
      for (table->MoveFirst(); !table->IsEOF(); table->MoveNext()) {
        // An error part way through leaves the schemes read so far in the list, so a caller must
        // ignore it when the result is false, as FillSchemeMenu does.
        schemes << TextOf(table->Get(QStringLiteral("Scheme Number")));
      }
      return true;
    }
    auto db = dao::OpenDatabase(program::DataFolder + file, false, true);
    auto table = db->OpenTable(QStringLiteral("Scheme Names"));
    // An empty table still counts as read: the result is true and no schemes are added.
    if (table->RecordCount() > 0) {
      for (table->MoveFirst(); !table->IsEOF(); table->MoveNext()) {
        schemes << TextOf(table->Get(QStringLiteral("Scheme Number")));
      }
    }
    table->Close();
    db->Close();
    return true;
  } catch (const dao::Error&) {
    return false;
  }
}

}  // namespace

Palm_Load_Database::Palm_Load_Database(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Palm_Load_Database"));
  setWindowTitle(QStringLiteral("Select database(s) to send to Palm Pilot"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);

  Frame1 = kit::Named(new QFrame(this), QStringLiteral("Frame1"));
  Frame1->setFrameShape(QFrame::NoFrame);
  kit::Place(Frame1, 0, 0, 6900, 5115);
  List1 = kit::NewListView(Frame1, QStringLiteral("List1"),
                                  {QStringLiteral("Building Name"), QStringLiteral("Customer Name"),
                                   QStringLiteral("Scheme"), QStringLiteral("Database")});
  kit::Place(List1, 120, 120, 6615, 3780);
  List1->setAccessibleName(QStringLiteral("Buildings"));
  List1->setRootIsDecorated(false);
  // Qt's own sorting stays off; List1_ColumnClick sorts instead, because it keeps the direction
  // itself.
  List1->setSortingEnabled(false);
  List1->setColumnWidth(0, kit::Px(2700));
  List1->setColumnWidth(1, kit::Px(2500));
  List1->setColumnWidth(2, kit::Px(1000));
  List1->setColumnHidden(kDatabaseColumn, true);
  // Turning sorting off also makes the headings unclickable, so this has to come after it, or
  // sectionClicked would never arrive.
  List1->header()->setSectionsClickable(true);
  connect(List1->header(), &QHeaderView::sectionClicked, this, [this](int column) { List1_ColumnClick(column); });
  List1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(List1, &QWidget::customContextMenuRequested, this, [this] { List1_MouseUp(Qt::RightButton); });

  SkinButton1 = kit::Named(new QPushButton(QStringLiteral("Send"), Frame1), QStringLiteral("SkinButton1"));
  SkinButton3 = kit::Named(new QPushButton(QStringLiteral("Cancel"), Frame1), QStringLiteral("SkinButton3"));
  SkinButton2 = kit::Named(new QPushButton(QStringLiteral("All"), Frame1), QStringLiteral("SkinButton2"));
  kit::Place(SkinButton1, 120, 4080, 1200, 375);
  kit::Place(SkinButton3, 1440, 4080, 1200, 375);
  kit::Place(SkinButton2, 2760, 4080, 1200, 375);
  for (QPushButton* b : {SkinButton1, SkinButton3, SkinButton2}) {
    // Push buttons in a dialog are auto-default otherwise, and the Enter key could then press one
    // of them.
    b->setAutoDefault(false);
    // The buttons stay hidden until Form_Activate has filled the list, so nothing can be sent from
    // a list that is still empty.
    b->hide();
  }
  connect(SkinButton1, &QPushButton::clicked, this, [this] { SkinButton1_Click(); });
  connect(SkinButton2, &QPushButton::clicked, this, [this] { SkinButton2_Click(); });
  connect(SkinButton3, &QPushButton::clicked, this, [this] { SkinButton3_Click(); });

  POPUP1 = new QMenu(this);
  POPUP1->setObjectName(QStringLiteral("POPUP1"));
  // SchemeEntry creates what it is asked for, so this loop builds the ten starting entries and
  // leaves only the first visible.
  for (int i = 0; i < 10; ++i) SchemeEntry(i)->setVisible(i == 0);
}

// Returns the menu entry at an index, first adding entries until it exists: with ten present,
// asking for index 12 adds 10, 11 and 12. The menu owns the actions; SELSCH only points to them.
QAction* Palm_Load_Database::SchemeEntry(int index) {
  while (static_cast<int>(SELSCH.size()) <= index) {
    const int n = static_cast<int>(SELSCH.size());
    QAction* entry = POPUP1->addAction(QString());
    entry->setObjectName(QStringLiteral("SELSCH"));
    entry->setCheckable(true);
    // The index is captured by value, so each entry reports its own position to SELSCH_Click.
    connect(entry, &QAction::triggered, this, [this, n] { SELSCH_Click(n); });
    SELSCH.push_back(entry);
  }
  return SELSCH[static_cast<size_t>(index)];
}

void Palm_Load_Database::Form_Load() {
  setFixedSize(kit::Px(6900), kit::Px(5115));
  kit::ApplyFormBackColor(this);
}

void Palm_Load_Database::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Form_Activate();
}

void Palm_Load_Database::Form_Activate() {
  // A show event can come again for the same window, for instance after it was minimised. Filling
  // the list again would throw away the ticks and schemes chosen meanwhile.
  if (activated_) return;
  activated_ = true;
  ui::SetMousePointer(ui::Pointer::Hourglass);
  FillList();
  // Needs the rows in place, since it ticks by searching the list.
  TickRemembered();
  for (QPushButton* b : {SkinButton1, SkinButton3, SkinButton2}) b->show();
  ui::SetMousePointer(ui::Pointer::Default);
  update();
}

void Palm_Load_Database::FillList() {
  List1->clear();
  for (const QString& file : files::ListMatching(program::DataFolder + QStringLiteral("ZNT_*.mdb"))) {
    const BuildingRow row = IsCurrentDatabase(file) ? ReadCurrentDatabase() : ReadOtherDatabase(file);
    // Leaves out databases that have no scheme or could not be read, so every listed row has a
    // scheme to send.
    if (row.schemeNumber.isEmpty()) continue;
    auto* item = new kit::TextSortItem(List1);
    item->setText(0, row.buildingName);
    item->setText(1, row.customerName);
    item->setText(kSchemeColumn, row.schemeNumber);
    item->setText(kDatabaseColumn, file.toUpper());
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Qt draws a check box only once a check state has been set, so the unticked state is set too.
    item->setCheckState(0, Qt::Unchecked);
    List1->viewport()->update();
  }
}

void Palm_Load_Database::TickRemembered() {
  int rowToShow = 0;
  QTreeWidgetItem* lastMatch = nullptr;
  runtime::SettingsFileReader reader;
  if (reader.Open(SettingsPath())) {
    while (!reader.AtEnd()) {
      const QString line = reader.ReadLine().value_or(QString()).trimmed();
      // Cleared for each line, so a row becomes current only if the last line of the file matches
      // one. The row to scroll to is kept from the latest match: if the file names A and then B,
      // and B is no longer listed, A is ticked and scrolled to but not made current.
      lastMatch = nullptr;
      for (int i = 0; i < List1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = List1->topLevelItem(i);
        if (row->text(kDatabaseColumn).compare(line, Qt::CaseInsensitive) == 0) {
          row->setCheckState(0, Qt::Checked);
          rowToShow = i;
          lastMatch = row;
          break;
        }
      }
    }
  }
  if (lastMatch) List1->setCurrentItem(lastMatch);
  // With no match this is row 0; on an empty list topLevelItem gives null and nothing is scrolled.
  if (QTreeWidgetItem* row = List1->topLevelItem(rowToShow)) List1->scrollToItem(row);
}

QTreeWidgetItem* Palm_Load_Database::FirstSelectedRow() const {
  for (int i = 0; i < List1->topLevelItemCount(); ++i) {
    if (List1->topLevelItem(i)->isSelected()) return List1->topLevelItem(i);
  }
  return nullptr;
}

void Palm_Load_Database::List1_ColumnClick(int column) {
  // One direction serves all columns and turns before each sort. From 0, a click on the building
  // heading sorts ascending, and a click on the customer heading after it sorts descending.
  PalmLoadSortDirection = PalmLoadSortDirection == 0 ? 1 : 0;
  const Qt::SortOrder order = PalmLoadSortDirection == 1 ? Qt::AscendingOrder : Qt::DescendingOrder;
  List1->header()->setSortIndicator(column, order);
  List1->sortItems(column, order);
  if (QTreeWidgetItem* selected = FirstSelectedRow()) {
    const QString text = selected->text(0);
    for (int i = 0; i < List1->topLevelItemCount(); ++i) {
      QTreeWidgetItem* row = List1->topLevelItem(i);
      if (row->text(0).startsWith(text)) {
        List1->setCurrentItem(row);
        List1->scrollToItem(row);
        break;
      }
    }
  }
  List1->viewport()->update();
}

bool Palm_Load_Database::FillSchemeMenu() {
  // Entries are blanked before anything can fail, so no scheme of the previously selected row
  // remains when this returns false.
  for (size_t i = 0; i < SELSCH.size(); ++i) {
    SELSCH[i]->setText(QString());
    SELSCH[i]->setChecked(false);
    SELSCH[i]->setVisible(i == 0);
  }
  QTreeWidgetItem* row = FirstSelectedRow();
  if (!row) return false;
  QStringList schemes;
  if (!ReadSchemes(row->text(kDatabaseColumn), schemes)) return false;
  for (int n = 0; n < schemes.size(); ++n) {
    // Goes past the starting ten when the database has more schemes.
    QAction* entry = SchemeEntry(n);
    entry->setText(schemes[n]);
    entry->setVisible(true);
    // Setting the check from code does not emit triggered, so filling the menu does not run
    // SELSCH_Click.
    entry->setChecked(schemes[n] == row->text(kSchemeColumn));
  }
  return true;
}

void Palm_Load_Database::List1_MouseUp(Qt::MouseButton button) {
  if (button != Qt::RightButton) return;
  // popup returns at once; the choice arrives later through the entry's triggered signal.
  if (FillSchemeMenu()) POPUP1->popup(QCursor::pos());
}

void Palm_Load_Database::SELSCH_Click(int index) {
  QTreeWidgetItem* row = FirstSelectedRow();
  if (!row || index < 0 || index >= static_cast<int>(SELSCH.size())) return;
  // The scheme is kept only in the row, where Send picks it up. It is not written to the settings
  // file, so the next showing starts from the first scheme again.
  row->setText(kSchemeColumn, SELSCH[static_cast<size_t>(index)]->text());
  List1->viewport()->update();
}

void Palm_Load_Database::SkinButton2_Click() {
  if (List1->topLevelItemCount() == 0) return;
  // The first row decides for all: if it is ticked, every row is unticked, otherwise every row is
  // ticked, whatever the others held.
  const Qt::CheckState state =
      List1->topLevelItem(0)->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked;
  for (int i = 0; i < List1->topLevelItemCount(); ++i) List1->topLevelItem(i)->setCheckState(0, state);
  List1->clearSelection();
  List1->setCurrentItem(List1->topLevelItem(0));
  List1->topLevelItem(0)->setSelected(true);
}

void Palm_Load_Database::SkinButton1_Click() {
  // Gathered from top to bottom, so the buildings are sent in the order the list is sorted in at
  // that moment.
  std::vector<QTreeWidgetItem*> ticked;
  for (int i = 0; i < List1->topLevelItemCount(); ++i) {
    if (List1->topLevelItem(i)->checkState(0) == Qt::Checked) ticked.push_back(List1->topLevelItem(i));
  }
  // Both refusals return without accept, so the window stays open with its ticks.
  if (ticked.empty()) {
    ui::MsgBox(QStringLiteral("Please select at least one database."), ui::Buttons::OK, ui::Icon::Warning,
               QStringLiteral("CANNOT LOAD DATABASE(S)"));
    return;
  }
  // The send list has room for 1000 buildings.
  if (ticked.size() > static_cast<size_t>(SendListSize)) {
    ui::MsgBox(QStringLiteral("Please select no more than 1000 databases."), ui::Buttons::OK, ui::Icon::Warning,
               QStringLiteral("CANNOT LOAD DATABASE(S)"));
    return;
  }
  for (size_t n = 0; n < ticked.size(); ++n) {
    // The send list counts from 1, and CountSendList stops at the first empty file name: three
    // ticked rows fill entries 1 to 3. Entries after the last one written are not cleared here, so
    // the list has to be empty beforehand.
    PalmDatabaseList[n + 1][0] = ticked[n]->text(kDatabaseColumn);
    PalmDatabaseList[n + 1][1] = ticked[n]->text(kSchemeColumn);
  }
  accept();
}

// Leaves PalmDatabaseList untouched, but the ticks are still saved, because reject also ends in
// done.
void Palm_Load_Database::SkinButton3_Click() { reject(); }

// accept, reject and the window's close button all come through here, which makes it the one place
// to save the ticks.
void Palm_Load_Database::done(int result) {
  Form_Unload();
  QDialog::done(result);
}

void Palm_Load_Database::Form_Unload() {
  // A window closed before its list was filled has nothing to remember.
  if (unloaded_ || !activated_) return;
  // Keeps the file from being written a second time if the same window is closed again.
  unloaded_ = true;
  runtime::SettingsFileWriter writer;
  for (int i = 0; i < List1->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = List1->topLevelItem(i);
    // With nothing ticked no line is added, and the save then clears what was remembered.
    if (row->checkState(0) == Qt::Checked) writer.AddText(row->text(kDatabaseColumn));
  }
  // A data folder that cannot be written leaves the old file; the window
  // closes all the same.
  writer.Save(SettingsPath());
}

// Gives no result back: after Send the choice is in PalmDatabaseList, and after Cancel that list
// is as it was.
void ShowPalmLoadDatabase() {
  kit::ShowLoaded<Palm_Load_Database>();
}

}  // namespace handheld
