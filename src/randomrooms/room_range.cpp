// RoomRange: the window, its area page and the area page's Continue.
#include "randomrooms/room_range.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QSet>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/building_reads.h"
#include "common/lookup_box.h"
#include "common/shared_helpers.h"
#include "database/building_db.h"
#include "kit/back_colour.h"
#include "kit/list_keys.h"
#include "kit/page_layout.h"
#include "kit/pass_over.h"
#include "kit/see_through.h"
#include "kit/show_loaded.h"
#include "kit/text_sort_item.h"
#include "platform/dao/dao.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui.h"
#include "program/frame.h"
#include "program/main_state.h"
#include "randomrooms/check_lists.h"
#include "randomrooms/random_profiles.h"
#include "randomrooms/room_history.h"
#include "randomrooms/unread_building.h"

namespace randomrooms {

using kit::PassOverFailure;
using program::FormMessage;
using kit::Named;
using kit::Place;

namespace {

// The code table of group 0 (room types) or 1 to 4 (sort fields).
dao::Recordset* CodeTable(int group) {
  // Either branch can give null; Form_Load and FillPercentLists test for it and leave that group's
  // list empty.
  return group == 0 ? database::TblRoomTypes.get() : database::TblSortField(group);
}

// The name of group `group`'s line: "Area Type", or the Setup page's name of
// the sort field as it stands unless it is blank.
QString GroupName(int group) {
  if (group == 0) return QStringLiteral("Area Type");
  QString name = program::SortFieldName(group);
  // The blank test is made on a trimmed copy, so a usable name keeps its own blanks; a blank name
  // for group 3 becomes "Sort Field 3".
  if (runtime::TrimBlanks(name).isEmpty()) name = QStringLiteral("Sort Field ") + QString::number(group);
  return name;
}

// A whole number read from a box: the leading number, halves to the even
// neighbour, held within the 32-bit range.
long long WholeNumber(const QString& text) {
  // Halves go to the even neighbour: "2.5" gives 2 and "3.5" gives 4.
  const double value = runtime::RoundHalfEven(runtime::LeadingNumber(text));
  // NaN has to be caught before the clamp: it compares false with both bounds, so the clamp would
  // hand it on, and converting NaN to an integer is undefined.
  if (std::isnan(value)) return 0;
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  // The range is symmetric, -2147483647 to 2147483647, so the smallest 32-bit value itself is not
  // reached.
  return static_cast<long long>(std::clamp(value, -kMax, kMax));
}

// The codes of a list's checked lines.
QSet<QString> CheckedCodes(const QTreeWidget* list) {
  // An empty set is a meaningful result: RoomsWithCheckedCodes takes it as "no restriction by this
  // group", not as "no code allowed".
  QSet<QString> codes;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = list->topLevelItem(i);
    if (IsChecked(item)) codes.insert(item->text(0));
  }
  return codes;
}

// Makes a line with an unchecked box. The line has no parent yet, so the caller owns it until
// addTopLevelItems hands it to a list.
QTreeWidgetItem* NewLine(const QStringList& texts) {
  auto* item = new kit::TextSortItem(texts);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  // Qt draws the box only when a check state has been set; the flag alone shows none.
  item->setCheckState(0, Qt::Unchecked);
  return item;
}

}  // namespace

// Lines stay in the order they are added, as Qt's own sorting is off. The header is made clickable
// because it emits sectionClicked only then, and the column click handlers sort from that signal.
QTreeWidget* CheckList(QWidget* parent, const QString& name, const QStringList& columns) {
  QTreeWidget* list = kit::NewListView(parent, name, columns);
  list->setSortingEnabled(false);
  list->header()->setSectionsClickable(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  return list;
}

// Builds all pages up front on the one window and hides the later ones; ShowHowManyPage swaps the
// area page for Frame1 and Frame2 when Continue succeeds. No data is read here: Form_Load fills
// the lists.
RoomRange::RoomRange(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("RoomRange"));
  setWindowTitle(QStringLiteral("Select (random) range of rooms to audit"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  BuildAreaPage();
  BuildHowManyPage();
  BuildResultsPage();

  Frame7 = Named(new QFrame(this), QStringLiteral("Frame7"));
  Frame7->setFrameShape(QFrame::Box);
  // The frame lies over the area page while Continue works, so it paints its own background to
  // cover the controls beneath.
  Frame7->setAutoFillBackground(true);
  Place(Frame7, 2280, 2880, 4500, 1200);
  Label5 = kit::NewLabel(Frame7, QStringLiteral("Label5"), QString(), 240, 240, 4020, 300);
  ProgressBar2 = Named(new QProgressBar(Frame7), QStringLiteral("ProgressBar2"));
  Place(ProgressBar2, 240, 660, 4020, 300);
  ProgressBar2->setTextVisible(false);

  ProgressBar1 = Named(new QProgressBar(this), QStringLiteral("ProgressBar1"));
  Place(ProgressBar1, 120, 7380, 8955, 255);
  ProgressBar1->setTextVisible(false);

  Frame1->hide();
  Frame2->hide();
  Frame4->hide();
  Frame7->hide();
  ProgressBar1->hide();
}

void RoomRange::BuildAreaPage() {
  Frame3 = Named(new QGroupBox(QStringLiteral("Select area(s) of building to audit"), this), QStringLiteral("Frame3"));
  Place(Frame3, 120, 60, 8955, 7575);
  List2 = Named(new QListWidget(Frame3), QStringLiteral("List2"));
  List2->setAccessibleName(QStringLiteral("Areas"));
  Place(List2, 120, 300, 2175, 3960);
  // The group's list follows the group chosen by the mouse, the keyboard or
  // the accessibility interface.
  kit::WireListClicks(List2, [this] { List2_Click(); });
  // One code list per group, all at the same place and hidden; List2_Click shows the one whose
  // index equals the chosen row.
  for (int n = 0; n < GroupCount; ++n) {
    QTreeWidget* list = CheckList(Frame3, QString(), {QStringLiteral("Code"), QStringLiteral("Description")});
    ListView3.Add(QStringLiteral("ListView3"), n, list);
    list->setAccessibleName(QStringLiteral("Codes of the area"));
    Place(list, 2400, 300, 4755, 3960);
    list->setColumnWidth(0, kit::Px(1400));
    connect(list->header(), &QHeaderView::sectionClicked, this, [this, n](int c) { ListView3_ColumnClick(n, c); });
    list->hide();
  }
  auto* line = Named(new QFrame(Frame3), QStringLiteral("Line1"));
  line->setFrameShape(QFrame::HLine);
  Place(line, 120, 4380, 7035, 30);

  Frame5 = Named(new QGroupBox(Frame3), QStringLiteral("Frame5"));
  Place(Frame5, 120, 4500, 3615, 1335);
  Check1 = Named(new QCheckBox(QStringLiteral("Only audit areas not audited since"), Frame5), QStringLiteral("Check1"));
  Place(Check1, 120, 240, 3435, 300);
  Text2 = kit::NewTextBox(Frame5, QStringLiteral("Text2"), 120, 660, 2415, 315);
  // The check box turns the rule on; the box holds its date.
  Text2->setAccessibleName(QStringLiteral("Date not audited since"));
  Command5 = Named(new QPushButton(QStringLiteral("..."), Frame5), QStringLiteral("Command5"));
  Command5->setAccessibleDescription(QStringLiteral("choose a date"));
  Place(Command5, 2640, 660, 375, 315);
  // Push buttons in a QDialog are auto-default, so Enter in a text box could press one; this turns
  // that off.
  Command5->setAutoDefault(false);
  Text2->setEnabled(false);
  Command5->setEnabled(false);
  // QCheckBox emits clicked for a user's click but not for setChecked, so code that sets the box
  // itself must also bring the enabled state of the date controls into line.
  connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
  connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });

  Frame6 = Named(new QGroupBox(Frame3), QStringLiteral("Frame6"));
  Place(Frame6, 3840, 4500, 3315, 1335);
  Check2 = Named(new QCheckBox(QStringLiteral("Reaudit rooms that failed"), Frame6), QStringLiteral("Check2"));
  Place(Check2, 120, 240, 3075, 300);
  Label3 = kit::NewLabel(Frame6, QStringLiteral("Label3"), QStringLiteral("Previous"), 120, 700, 855, 255);
  Text3 = kit::NewTextBox(Frame6, QStringLiteral("Text3"), 1020, 660, 615, 315);
  Text3->setText(QStringLiteral("1"));
  Label4 = kit::NewLabel(Frame6, QStringLiteral("Label4"), QStringLiteral("audit(s)"), 1740, 700, 1095, 255);
  for (QWidget* w : std::initializer_list<QWidget*>{Label3, Text3, Label4}) w->setEnabled(false);
  connect(Check2, &QCheckBox::clicked, this, [this] { Check2_Click(); });
  for (QCheckBox* box : {Check1, Check2}) kit::LetFrameShowThrough(box);  // the frame shows through
  // The filter sees the focus arriving in Text3, and eventFilter then calls Text3_GotFocus to
  // select the number.
  Text3->installEventFilter(this);

  Command1 = Named(new QPushButton(QStringLiteral("Continue"), Frame3), QStringLiteral("Command1"));
  Place(Command1, 7320, 300, 1455, 420);
  Command7 = Named(new QPushButton(QStringLiteral("Load"), Frame3), QStringLiteral("Command7"));
  Place(Command7, 7320, 840, 1455, 420);
  for (QPushButton* b : {Command1, Command7}) b->setAutoDefault(false);
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
  Label2 = kit::NewLabel(
      Frame3, QStringLiteral("Label2"),
      QStringLiteral("Select the individual areas you would like to audit within this building, or select nothing and "
                     "click continue to audit the entire building."),
      7320, 1440, 1455, 2820);
  Label2->setWordWrap(true);
  Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// Resets the window for a new use: it forgets any loaded profile, fills the group names and code
// lists, and shows the codes of group 0. A table that cannot be read does not stop the others from
// loading.
void RoomRange::Form_Load() {
  List2->clear();
  List2->addItem(GroupName(0));
  CurrentProfileName.clear();
  ProfilePercentFile.clear();
  ProfileCodesFile.clear();
  // A key left set would make RoomsKeptByHistory skip the history rules, so it must go with the
  // other profile fields.
  ProfileRoomsKey.clear();
  // Names are added in group order after group 0, so that a row number in List2 is also an index
  // into ListView3.
  for (int n = 1; n < GroupCount; ++n) List2->addItem(GroupName(n));

  std::optional<dao::Error> unread;  // the first code table that could not be read
  for (int n = 0; n < GroupCount; ++n) {
    ListView2[n]->clear();
    ListView3[n]->clear();
    GroupPercentTotal[static_cast<size_t>(n)] = 0;
    for (int k = 0; k < GroupCount; ++k) {
      ListView2[k]->hide();
      ListView3[k]->hide();
    }
    dao::Recordset* table = CodeTable(n);
    if (!table) continue;
    QList<QTreeWidgetItem*> lines;
    // A table without an index "PrimaryKey" is listed in stored order; one
    // that cannot be read lists what was read and is told below.
    PassOverFailure([&] { table->SetIndex(QStringLiteral("PrimaryKey")); });
    try {
      if (common::MoveToFirstRow(*table)) {
        for (; !table->IsEOF(); table->MoveNext())
          lines << NewLine({table->Get(0).toString(), table->Get(1).toString()});
      }
    } catch (const dao::Error& e) {
      // Only the first failure is kept and the loop goes on to the next group, so the user gets
      // one message after the loop rather than one for each table.
      if (!unread) unread = e;
    }
    // Stands outside the try so that lines read before a failure still reach the list, which takes
    // ownership of them.
    ListView3[n]->addTopLevelItems(lines);
  }
  FormMessage = QStringLiteral("NOROOMS");
  if (unread)
    ReportUnreadBuilding(*unread, QStringLiteral("The lists of codes may be incomplete; close this window and try "
                                                 "again when the database can be read."));

  // The handler is called directly so that the first list appears without waiting for a click; a
  // failure here does not stop the window from opening.
  PassOverFailure([&] {
    List2->setCurrentRow(0);
    List2_Click();
  });
  setFixedSize(kit::Px(FormWidthTwips), kit::Px(FormHeightTwips));
  // The pages' frames lie straight on the window: one panel in the back
  // colour, so that no frame's title stands on a strip of it.
  PassOverFailure([&] { kit::ApplyPanelBackColor(this); });
}

void RoomRange::Form_Activate() { ui::SetMousePointer(ui::Pointer::Default); }

// Shows the chosen group's codes by hiding all the lists and then showing one, so two lists never
// lie visible on each other.
void RoomRange::List2_Click() {
  for (QTreeWidget* list : ListView3.Items()) list->hide();
  const int k = List2->currentRow();
  // currentRow is -1 when no row is chosen; all lists then stay hidden.
  if (!ListView3.Has(k)) return;
  QTreeWidget* list = ListView3[k];
  list->show();
  if (list->topLevelItemCount() > 0) list->setCurrentItem(list->topLevelItem(0));
}

// Sorts by the clicked column in the opposite direction to the last sort, then returns to the line
// that was selected. `order` is the caller's record of the direction and is updated here: held as
// descending it becomes ascending, and the reverse. The record belongs to the list, not to a
// column, so clicking another column also turns it.
void RoomRange::SortList(QTreeWidget* list, int column, Qt::SortOrder& order) {
  // Reselecting the row after the sort is no click on it.
  kit::QuietListClicks quiet(list);
  const QTreeWidgetItem* selected = list->currentItem();
  // The code is copied before the sort, because afterwards the selection is sought again by its
  // text.
  const QString prefix = selected && selected->isSelected() ? selected->text(0) : QString();
  const bool hadSelection = selected && selected->isSelected();
  order = order == Qt::DescendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder;
  list->sortItems(column, order);
  if (!hadSelection) return;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = list->topLevelItem(i);
    if (item->text(0).startsWith(prefix, Qt::CaseInsensitive)) {
      list->setCurrentItem(item);
      list->scrollToItem(item);
      break;
    }
  }
  list->viewport()->update();
}

void RoomRange::ListView3_ColumnClick(int index, int column) {
  if (!ListView3.Has(index)) return;
  // Each group has its own recorded direction, so sorting one list leaves the next sort of another
  // unchanged.
  SortList(ListView3[index], column, codeSortOrder_[static_cast<size_t>(index)]);
}

// The date text is kept when the box is unchecked; RulesFromBoxes reads it only while the box is
// checked.
void RoomRange::Check1_Click() {
  const bool on = Check1->checkState() != Qt::Unchecked;
  Text2->setEnabled(on);
  Command5->setEnabled(on);
  if (on) Text2->setFocus();
}

void RoomRange::Check2_Click() {
  const bool on = Check2->checkState() != Qt::Unchecked;
  for (QWidget* w : std::initializer_list<QWidget*>{Label3, Text3, Label4}) w->setEnabled(on);
  // Taking the focus also selects the number, by way of eventFilter and Text3_GotFocus.
  if (on) Text3->setFocus();
}

void RoomRange::Text3_GotFocus() { Text3->selectAll(); }

// Lets the user pick one of the dates found in "Audit Main". The request and the answer both
// travel through the shared LookupRequest slots, so they must be filled before ShowSelectionBox
// and read after it.
void RoomRange::Command5_Click() {
  using common::LookupRequest;
  FormMessage = QStringLiteral("SQL_Defined");
  LookupRequest[0] = program::DataFolder + program::CurrentDatabaseFile;
  LookupRequest[1] = QStringLiteral("SELECT DISTINCTROW [Date] FROM [Audit Main] GROUP BY [Date]");
  // This slot goes both ways: it carries the present date in, and its content afterwards is taken
  // as the choice.
  LookupRequest[2] = runtime::TrimBlanks(Text2->text());
  LookupRequest[3] = QStringLiteral("Date,Time");
  LookupRequest[4] = QStringLiteral("5400");
  LookupRequest[5] = QStringLiteral("Date:");
  LookupRequest[6] = QStringLiteral("10");
  LookupRequest[8] = QStringLiteral("Audit Main");
  LookupRequest[9] = QStringLiteral("Date");
  LookupRequest[10] = QStringLiteral("Time");
  ui::SetMousePointer(ui::Pointer::Hourglass);
  common::ShowSelectionBox();
  ui::DoEvents();
  repaint();
  FormMessage.clear();
  ui::SetMousePointer(ui::Pointer::Default);
  // An empty slot leaves the date box as it was.
  if (!LookupRequest[2].isEmpty()) Text2->setText(LookupRequest[2]);
}

void RoomRange::Command7_Click() { LoadProfile(*this); }

// ---- The area page's Continue.

void RoomRange::FillGroupLines(QListWidget* list, bool letEventsRun) {
  list->clear();
  // Rows are added in group order, so a row number is again the group number.
  for (int n = 0; n < GroupCount; ++n) {
    list->addItem(GroupName(n));
    // Events can reach the window here in the middle of Continue; running_ keeps a second Continue
    // or a close from taking effect.
    if (letEventsRun) ui::DoEvents();
  }
}

// Reads the room table once and keeps the rooms that match in every group with checked codes.
// Codes within a group are alternatives: with "A" and "B" checked in group 0 and "X" in group 2, a
// room needs A or B, and X too. With nothing checked all rooms stay. A failure while reading rows
// is thrown to the caller.
std::vector<QStringList> RoomsWithCheckedCodes(const std::array<QSet<QString>, GroupCount>& checked,
                                               const std::function<void(int)>& progress) {
  std::vector<QStringList> rooms;
  dao::Recordset* info = database::TblRoomInfo.get();
  if (!info) return rooms;
  long long total = 0;
  // Neither the index nor the count is essential: the result is sorted at the end, and a total of
  // 0 merely means that no progress is reported.
  PassOverFailure([&] { info->SetIndex(QStringLiteral("PrimaryKey")); });
  PassOverFailure([&] { total = info->RecordCount(); });
  const bool positioned = common::MoveToFirstRow(*info);
  long long read = 0;
  int shown = 0;
  static const char* const kGroupFields[GroupCount] = {"Room Type", "Sort Field 1", "Sort Field 2", "Sort Field 3",
                                                       "Sort Field 4"};
  for (; positioned && !info->IsEOF(); info->MoveNext()) {
    ++read;
    if (total > 0) {
      // Multiplying first keeps the whole-number division useful: row 50 of 200 gives 5000 / 200 =
      // 25. The cap holds the bar at 100 should more rows be read than were counted.
      const int percent = static_cast<int>(std::min<long long>(100, read * 100 / total));
      // Progress is reported only when the percent changes, so a long table causes about a hundred
      // calls rather than one per row.
      if (percent != shown) progress(shown = percent);
    }
    QStringList room;
    room.reserve(7);
    // The order is number, name, then the groups' fields. ShowRoomsFound turns it straight into
    // list columns, and FillPercentLists finds group n at AreaTypeColumn + n, so the order must
    // stay in step with those columns.
    room << info->Get("Room Number").toString() << info->Get("Room Name").toString();
    bool keep = true;
    for (int n = 0; n < GroupCount; ++n) {
      const dao::Variant value = info->Get(kGroupFields[n]);
      const auto& codes = checked[static_cast<size_t>(n)];
      // A null field fails a group that has checked codes, but does no harm in a group with none.
      if (keep && !codes.isEmpty() && (value.isNull() || !codes.contains(value.toString()))) keep = false;
      room << value.toString();
    }
    if (keep) rooms.push_back(std::move(room));
  }
  // Rooms whose numbers compare equal stay in the order in which they were read.
  std::stable_sort(rooms.begin(), rooms.end(),
                   [](const QStringList& a, const QStringList& b) { return runtime::CompareText(a[0], b[0]) < 0; });
  return rooms;
}

// Drops the rooms that the history rules exclude and keeps the order of the rest. The audits of
// all rooms are fetched first in one call, then each room is judged by KeepRoom.
std::vector<QStringList> RoomsKeptByHistory(const HistoryRules& rules, std::vector<QStringList> rooms,
                                            const std::function<void(int)>& progress) {
  // Rooms tied to a loaded profile pass unjudged, and without an active rule the audits need not
  // be read.
  if (!ProfileRoomsKey.isEmpty() || !rules.Active()) return rooms;
  std::vector<QStringList> kept;
  kept.reserve(rooms.size());
  const size_t count = rooms.size();
  QStringList numbers;
  numbers.reserve(static_cast<qsizetype>(count));
  for (const QStringList& room : rooms) numbers << room[0];
  const QHash<QString, RoomAudits> audits = ReadAuditsOfRooms(numbers);
  for (size_t i = 0; i < count; ++i) {
    // Three rooms give 33, 66 and 100. An empty list never enters the loop, so there is no
    // division by zero.
    progress(static_cast<int>((i + 1) * 100 / count));
    // A room missing from the hash gets a default RoomAudits, which means no audits: latest date
    // 1900-01-01 and no scores. Moving the room out is allowed because its entry is not read
    // again.
    if (KeepRoom(rules, audits.value(rooms[i][0]))) kept.push_back(std::move(rooms[i]));
  }
  return kept;
}

// Turns the two check boxes and their fields into rules for KeepRoom. No value means that the date
// could not be read and the user has been told; the caller must then stop.
std::optional<HistoryRules> RoomRange::RulesFromBoxes() {
  // The since date.
  HistoryRules rules;
  if (Check1->checkState() != Qt::Unchecked) {
    const std::optional<QString> since = SelectionDateText(Text2->text());
    if (!since) {
      ui::MsgBox(QStringLiteral("Please enter a valid date."), ui::Buttons::OK, ui::Icon::Exclamation,
                 QStringLiteral("INVALID DATE"));
      Text2->setFocus();
      return std::nullopt;
    }
    rules.dateRule = true;
    // KeepRoom compares this with the audit dates as text, which follows the calendar only for
    // dates in the form "YYYY-MM-DD".
    rules.sinceDate = *since;
  }
  // N and the pass mark.
  rules.failedRule = Check2->checkState() != Qt::Unchecked;
  if (rules.failedRule) {
    // "2" asks that the two latest audits both failed. With 0 or less the run of failures is not
    // tested and the pass mark stays 0.
    rules.lastFailed = WholeNumber(Text3->text());
    if (rules.lastFailed >= 1) rules.passMark = runtime::LeadingNumber(runtime::TrimBlanks(program::ScoreLimitText(4)));
  }
  return rules;
}

// Runs the area page's work in a fixed order: rules, checked codes, room filter, history filter,
// percentage lists, then the next page. Progress callbacks and list filling let window events run
// in between, so the buttons are disabled and running_ is held until the end.
void RoomRange::Command1_Click() {
  if (running_) return;
  const std::optional<HistoryRules> rules = RulesFromBoxes();
  // Nothing has been changed yet, so a bad date can simply return here.
  if (!rules) return;

  // From here each way out must clear running_, or the window could neither continue nor close:
  // EndUnread, the branch for no rooms, and ShowHowManyPage do so.
  running_ = true;
  // Preparation: the list emptied and the progress frame shown.
  repaint();
  ui::SetMousePointer(ui::Pointer::Hourglass);
  ListView1->clear();
  Command1->setEnabled(false);
  Command7->setEnabled(false);
  ProgressBar2->setRange(0, 100);
  ProgressBar2->setValue(0);
  Label5->setText(QStringLiteral("Checking Filters, please wait..."));
  Frame7->show();
  Frame7->raise();

  // The active groups and their checked codes.
  std::array<QSet<QString>, GroupCount> checked;
  for (int n = 0; n < GroupCount; ++n) {
    ProgressBar2->setValue(20 * (n + 1));
    checked[static_cast<size_t>(n)] = CheckedCodes(ListView3[n]);
  }

  // The room filter and the history rules. A building that cannot be read
  // gives no rooms to choose from: the run ends, saying so.
  std::vector<QStringList> rooms;
  try {
    ProgressBar2->setValue(0);
    Label5->setText(QStringLiteral("Applying Filters, please wait..."));
    rooms = RoomsWithCheckedCodes(checked, [this](int percent) { ProgressBar2->setValue(percent); });

    // The callback below passes on only a rising percent; without this reset it could find the bar
    // still at 100 from the first filter and neither move it nor let events run.
    ProgressBar2->setValue(0);
    Label5->setText(QStringLiteral("Filtering room list, please wait..."));
    rooms = RoomsKeptByHistory(*rules, std::move(rooms), [this](int percent) {
      // Rooms that share a percent are skipped, so with 5000 rooms events run once for every 50
      // rooms.
      if (percent <= ProgressBar2->value()) return;
      ProgressBar2->setValue(percent);
      ui::DoEvents();
    });
  } catch (const dao::Error& e) {
    EndUnread(e);
    return;
  }
  ShowRoomsFound(rooms);

  // The percentage lists.
  Label5->setText(QStringLiteral("Checking audit history, please wait..."));
  ProgressBar2->setValue(0);
  repaint();
  ui::SetMousePointer(ui::Pointer::Default);
  if (ListView1->topLevelItemCount() == 0) {
    ui::MsgBox(QStringLiteral("There are no rooms available within this range."), ui::Buttons::OK,
               ui::Icon::Exclamation, QStringLiteral("NO ROOMS AVAILABLE"));
    // Returns to the area page with its choices intact. The loaded profile's file names are not
    // cleared on this way out, so a later Continue can still restore its percentages.
    Frame7->hide();
    Command1->setEnabled(true);
    Command7->setEnabled(true);
    running_ = false;
    return;
  }
  ui::SetMousePointer(ui::Pointer::Hourglass);
  FillGroupLines(List1, true);
  // Matches row 0, which ShowHowManyPage selects in List1.
  PercentPageGroup = 0;
  try {
    FillPercentLists();
  } catch (const dao::Error& e) {
    // Lists without some of the codes would narrow the rooms wrongly.
    EndUnread(e);
    return;
  }

  // The loaded profile's percentages.
  FormMessage.clear();
  // Must follow FillPercentLists, which empties the lists and zeroes the totals. The file names
  // are cleared afterwards so that the next Continue does not apply the same percentages again.
  if (!ProfilePercentFile.isEmpty()) {
    RestoreProfilePercentages(*this);
    ProfilePercentFile.clear();
    ProfileCodesFile.clear();
  }
  ShowHowManyPage();
}

// Ends a failed Continue from either stage. The result list is emptied because it is already
// filled when FillPercentLists fails, and the window is made usable before the message appears.
void RoomRange::EndUnread(const dao::Error& error) {
  ListView1->clear();
  Frame7->hide();
  Command1->setEnabled(true);
  Command7->setEnabled(true);
  running_ = false;
  ReportUnreadBuilding(error, QStringLiteral("No rooms have been selected; the choices on this page are kept."));
}

// Adds to the list without emptying it; Command1_Click has cleared it beforehand.
void RoomRange::ShowRoomsFound(const std::vector<QStringList>& rooms) {
  QList<QTreeWidgetItem*> lines;
  lines.reserve(static_cast<qsizetype>(rooms.size()));
  for (const QStringList& room : rooms) lines << NewLine(room);
  ListView1->addTopLevelItems(lines);
  ListView1->sortItems(RoomNumberColumn, Qt::AscendingOrder);
  // Recorded to agree with the sort just made, so that the next sort through this record turns to
  // descending.
  resultSortOrder_ = Qt::AscendingOrder;
}

// Ends a successful Continue: it releases the window, then replaces the area page with Frame1 and
// Frame2.
void RoomRange::ShowHowManyPage() {
  running_ = false;
  ui::SetMousePointer(ui::Pointer::Default);
  Command1->setEnabled(true);
  Command7->setEnabled(true);
  PassOverFailure([&] {
    List1->setCurrentRow(0);
    List1_Click();
  });
  Frame3->hide();
  Frame7->hide();
  const int available = ListView1->topLevelItemCount();
  // One room reads "(1 room available in range)"; any other count takes the plural.
  Frame1->setTitle(QStringLiteral("Select How Many Rooms Overall (") +
                   RoomCountText(available, QString::number(available), QStringLiteral(" room available in range)"),
                                 QStringLiteral(" rooms available in range)")));
  Frame1->show();
  Frame2->show();
  SyncRoomCount(1);
  // The percentage box, unless "Number of rooms" is chosen and has disabled
  // it: a disabled box takes no focus, which would stay on the hidden page.
  Text1[Text1[1]->isEnabled() ? 1 : 0]->setFocus();
}

// Lists for each group the codes that occur among the rooms found, with their share of those
// rooms. A room whose code is not in the code table counts towards the total but gets no line, so
// a group's shares can add up to less than 100. Read failures go to the caller.
void RoomRange::FillPercentLists() {
  const int total = ListView1->topLevelItemCount();
  for (int n = 0; n < GroupCount; ++n) {
    ProgressBar2->setValue(20 * (n + 1));
    QTreeWidget* list = ListView2[n];
    list->clear();
    GroupPercentTotal[static_cast<size_t>(n)] = 0;
    for (QTreeWidget* other : ListView2.Items()) other->hide();

    // Each code's rooms, counted in one pass over the result list.
    QHash<QString, int> used;
    for (int i = 0; i < total; ++i) ++used[ListView1->topLevelItem(i)->text(AreaTypeColumn + n)];
    ui::DoEvents();

    dao::Recordset* table = CodeTable(n);
    QList<QTreeWidgetItem*> lines;
    if (table) {
      PassOverFailure([&] { table->SetIndex(QStringLiteral("PrimaryKey")); });
      if (common::MoveToFirstRow(*table)) {
        for (; !table->IsEOF(); table->MoveNext()) {
          const QString code = table->Get(0).toString();
          const int count = used.value(code);
          // Leaves out codes without rooms; with an empty result list this also skips the division
          // by total.
          if (count == 0) continue;
          // 3 rooms of 7 give 42.86, shown as "042.86"; the leading zeros let shares sort
          // correctly as text.
          const double share = runtime::RoundDecimals(static_cast<double>(count) / total * 100.0, 2, runtime::Halves::ToEven);
          // A very small share rounds to nothing: 1 room of 30000 is 0.0033 percent, which becomes
          // 0.00 and gets no line.
          if (share <= 0) continue;
          lines << NewLine({code, table->Get(1).toString(), QString(),
                            runtime::FormatNumber(share, QStringLiteral("000.00"))});
        }
      }
    }
    list->addTopLevelItems(lines);
    percentSortOrder_[static_cast<size_t>(n)] = Qt::AscendingOrder;
    // Has to come after the lines are in the list, since it copies their check states.
    RecordPercentList(n);
  }
}

// Brings the recorded check states into line with the list on show, as -1 for checked and 0 for
// unchecked.
void RoomRange::RecordPercentList(int group) {
  QTreeWidget* list = ListView2[group];
  const int count = list->topLevelItemCount();
  for (int i = 0; i < count; ++i) {
    RecordCheckState(group, i, list->topLevelItem(i)->checkState(0) == Qt::Checked ? -1 : 0);
  }
  // Lines beyond the list count as unchecked from now on.
  auto& states = PercentLineCheckState[static_cast<size_t>(group)];
  // Going from 12 lines to 8 cuts the last four states, which would otherwise survive from the
  // longer list.
  if (states.size() > static_cast<size_t>(count)) states.resize(static_cast<size_t>(count));
}

// Changes the box and its recorded state together so that they agree. An unknown group or line is
// ignored.
void RoomRange::SetPercentLineChecked(int group, int line, bool checked) {
  if (!ListView2.Has(group)) return;
  QTreeWidgetItem* item = ListView2[group]->topLevelItem(line);
  if (!item) return;
  item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
  RecordCheckState(group, line, checked ? -1 : 0);
}

// ---- Closing.

void RoomRange::done(int result) {
  // The area page's Continue lets window events run; the window stays until
  // it has finished.
  if (running_) return;
  // QDialog routes accept and reject, and so the Escape key, through done, which is why the test
  // above covers them too.
  QDialog::done(result);
}

void RoomRange::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Form_Activate();
}

void RoomRange::closeEvent(QCloseEvent* event) {
  if (running_) {
    // An ignored close event leaves the window open.
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

bool RoomRange::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Text3 && event->type() == QEvent::FocusIn) {
    Text3_GotFocus();
    // False lets the box handle the focus event itself as well.
    return false;
  }
  for (int index = 0; index <= 1; ++index) {
    // The Has test comes first because Text3's filter is installed while the area page is being
    // built, when these boxes may not exist yet.
    if (!Text1.Has(index) || watched != Text1[index]) continue;
    if (event->type() == QEvent::FocusIn) {
      Text1_GotFocus(index);
    } else if (event->type() == QEvent::FocusOut) {
      // A message box or menu taking the focus is no leaving of the box.
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) Text1_LostFocus(index);
    } else if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      // Return and the keypad's Enter both become 13; other keys become 0 and go on untouched.
      int code = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ? 13 : 0;
      if (code == 13) {
        Text1_KeyPress(index, code);
        // Text1_KeyPress sets the code to 0 when it has used the key. Returning true then stops
        // the event, so neither the box nor the dialog acts on Enter.
        if (code == 0) return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void ShowRoomRange() {
  kit::ShowLoaded<RoomRange>();
}

// `count` only chooses the wording, and `number` is printed as given, so the caller decides its
// format. Zero takes the plural.
QString RoomCountText(long long count, const QString& number, const QString& one, const QString& more) {
  return number + (count == 1 ? one : more);
}

}  // namespace randomrooms
