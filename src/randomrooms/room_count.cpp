// RoomRange: the how-many page (the count, the percentage lists, the
// narrowing and the random pick) and the results page with its hand-over.
#include <QAction>
#include <QCursor>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>

#include "common/building_reads.h"
#include "common/shared_helpers.h"
#include "database/building_db.h"
#include "handheld/send/prepare_tables.h"
#include "kit/list_columns.h"
#include "kit/list_keys.h"
#include "kit/page_layout.h"
#include "kit/pass_over.h"
#include "kit/see_through.h"
#include "platform/dao/dao.h"
#include "platform/runtime/numbers.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"
#include "randomrooms/check_lists.h"
#include "randomrooms/random_profiles.h"
#include "randomrooms/room_range.h"
#include "randomrooms/unread_building.h"

namespace randomrooms {

using kit::PassOverFailure;
using program::FormMessage;
using kit::Named;
using kit::Place;

namespace {

constexpr double kMaxCount = std::numeric_limits<std::int32_t>::max();

// A box read leniently and rounded to a whole number, halves to the even
// neighbour, held within the 32-bit range.
long long RoundedCount(const QString& text) {
  const double value = runtime::RoundHalfEven(runtime::LeadingNumber(text));
  if (std::isnan(value)) return 0;
  return static_cast<long long>(std::clamp(value, -kMaxCount, kMaxCount));
}

// Rounded to two decimals, halves to the even neighbour.
double Round2(double value) { return runtime::RoundDecimals(value, 2, runtime::Halves::ToEven); }

// A text taken as a number as a whole (blanks around it allowed); empty when
// it is no number.
std::optional<double> StrictNumber(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

QString PercentText(long long value) { return QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0')); }

// The selected line of a list: its current line when that is selected.
QTreeWidgetItem* SelectedLine(const QTreeWidget* list) {
  QTreeWidgetItem* item = list->currentItem();
  return item && item->isSelected() ? item : nullptr;
}

void ShowNoSchemes() {
  ui::MsgBox(QStringLiteral("There are no schemes defined in the current building.  Please create at least one "
                            "scheme and try again."),
             ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("NO SCHEMES DEFINED"));
}

// The first scheme of the building in the order of "Scheme Names"'s
// "PrimaryKey"; empty when it has none. A table that cannot be read throws
// the engine's failure: it is no building without schemes.
QString FirstSchemeNumber() {
  QString scheme;
  dao::Recordset* schemes = database::TblSchemeNames.get();
  if (!schemes) return scheme;
  PassOverFailure([&] { schemes->SetIndex(QStringLiteral("PrimaryKey")); });
  if (common::MoveToFirstRow(*schemes) && !schemes->IsEOF()) {
    const dao::Variant value = schemes->Get(QStringLiteral("Scheme Number"));
    if (!value.isNull()) scheme = value.toString();
  }
  return scheme;
}

}  // namespace

void RoomRange::BuildHowManyPage() {
  Frame1 = Named(new QGroupBox(QStringLiteral("Select How Many Rooms Overall"), this), QStringLiteral("Frame1"));
  Place(Frame1, 120, 60, 8955, 1560);
  auto* percent = new QRadioButton(QStringLiteral("Percentage of rooms"), Frame1);
  auto* number = new QRadioButton(QStringLiteral("Number of rooms"), Frame1);
  Option1.Add(QStringLiteral("Option1"), 0, number);
  Option1.Add(QStringLiteral("Option1"), 1, percent);
  Place(percent, 240, 360, 2400, 300);
  Place(number, 240, 840, 2400, 300);
  percent->setChecked(true);
  for (QRadioButton* option : {percent, number}) kit::LetFrameShowThrough(option);  // the frame shows through
  Text1.Add(QStringLiteral("Text1"), 0, new QLineEdit(Frame1));
  Text1.Add(QStringLiteral("Text1"), 1, new QLineEdit(Frame1));
  Place(Text1[1], 2760, 330, 1200, 315);
  Place(Text1[0], 2760, 810, 1200, 315);
  // Each box is named by the option button beside it, not by the frame.
  // The options choose how the count is given; the boxes hold it.
  Text1[1]->setAccessibleName(QStringLiteral("Percentage to select"));
  Text1[0]->setAccessibleName(QStringLiteral("Rooms to select"));
  Text1[1]->setText(QStringLiteral("100"));
  Text1[0]->setEnabled(false);
  for (int index = 0; index <= 1; ++index) {
    connect(Option1[index], &QRadioButton::clicked, this, [this, index] { Option1_Click(index); });
    Text1[index]->installEventFilter(this);
  }
  Command2 = Named(new QPushButton(QStringLiteral("Continue"), Frame1), QStringLiteral("Command2"));
  Place(Command2, 7320, 300, 1455, 420);
  Command3 = Named(new QPushButton(QStringLiteral("Back"), Frame1), QStringLiteral("Command3"));
  Place(Command3, 7320, 840, 1455, 420);
  for (QPushButton* b : {Command2, Command3}) b->setAutoDefault(false);
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });

  Frame2 = Named(new QGroupBox(QStringLiteral("Select Individual Percentages"), this), QStringLiteral("Frame2"));
  Place(Frame2, 120, 1680, 8955, 5580);
  List1 = Named(new QListWidget(Frame2), QStringLiteral("List1"));
  List1->setAccessibleName(QStringLiteral("Areas"));
  Place(List1, 120, 300, 2175, 5160);
  // The group's list follows the group chosen by the mouse, the keyboard or
  // the accessibility interface.
  kit::WireListClicks(List1, [this] { List1_Click(); });
  for (int n = 0; n < GroupCount; ++n) {
    QTreeWidget* list = CheckList(Frame2, QString(),
                                  {QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("% Selected"),
                                   QStringLiteral("% In Use")});
    ListView2.Add(QStringLiteral("ListView2"), n, list);
    list->setAccessibleName(QStringLiteral("Percentages of the area"));
    Place(list, 2400, 300, 6435, 5160);
    list->setColumnWidth(0, kit::Px(1200));
    list->setColumnWidth(1, kit::Px(2600));
    list->setColumnWidth(2, kit::Px(1100));
    kit::FitColumnsToWidth(list, 1);  // the headings whole; the description takes what is left
    connect(list->header(), &QHeaderView::sectionClicked, this, [this, n](int c) { ListView2_ColumnClick(n, c); });
    // A click, a row chosen otherwise, or Space on the check box.
    kit::WireListClicks(list, [this, n] { ListView2_Click(n); });
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this, n] { ListView2_MouseUp(n, Qt::RightButton); });
    list->hide();
  }

  rpmenu1 = Named(new QMenu(QStringLiteral("basepopup"), this), QStringLiteral("rpmenu1"));
  for (int k = 1; k <= 11; ++k) {
    QString caption = k <= 9 ? QStringLiteral("% %1").arg(k * 10) : k == 10 ? QString() : QStringLiteral("Other");
    QAction* item = k == 10 ? rpmenu1->addSeparator() : rpmenu1->addAction(caption);
    rpmenu2.Add(QStringLiteral("rpmenu2"), k, item);
    if (k != 10) connect(item, &QAction::triggered, this, [this, k] { rpmenu2_Click(k); });
  }
}

void RoomRange::BuildResultsPage() {
  Frame4 = Named(new QGroupBox(QStringLiteral("Results"), this), QStringLiteral("Frame4"));
  Place(Frame4, 120, 60, 8955, 7575);
  Label1 = kit::NewLabel(Frame4, QStringLiteral("Label1"), QString(), 120, 360, 3060, 300);
  // The buttons stand below the frame's line, as the how-many page's do.
  Command8 = Named(new QPushButton(QStringLiteral("Save"), Frame4), QStringLiteral("Command8"));
  Place(Command8, 3300, 300, 1100, 420);
  Command6 = Named(new QPushButton(QStringLiteral("Shuffle"), Frame4), QStringLiteral("Command6"));
  Place(Command6, 4500, 300, 1100, 420);
  Command4 = Named(new QPushButton(QStringLiteral("Load palm with these rooms"), Frame4), QStringLiteral("Command4"));
  Place(Command4, 5700, 300, 3135, 420);
  for (QPushButton* b : {Command8, Command6, Command4}) b->setAutoDefault(false);
  connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
  connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
  connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
  ListView1 = CheckList(Frame4, QStringLiteral("ListView1"),
                        {QStringLiteral("Room Number"), QStringLiteral("Room Name"), QStringLiteral("Area Type"),
                         QStringLiteral("SF1"), QStringLiteral("SF2"), QStringLiteral("SF3"), QStringLiteral("SF4")});
  Place(ListView1, 120, 840, 8715, 6615);
  ListView1->setColumnWidth(0, kit::Px(1500));
  ListView1->setColumnWidth(1, kit::Px(2400));
  for (int c = 2; c <= 6; ++c) ListView1->setColumnWidth(c, kit::Px(900));
  kit::FitColumnsToWidth(ListView1, 1);  // "Area Type" whole; the room name takes what is left
  connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int c) { ListView1_ColumnClick(c); });
  // A click, a row chosen otherwise, or Space on the check box.
  kit::WireListClicks(ListView1, [this] { ListView1_Click(); });
}

// ---- The kind of count and its two boxes.

void RoomRange::Option1_Click(int index) {
  if (!FormMessage.isEmpty()) return;
  const bool percentage = index == 1;
  Text1[0]->setEnabled(!percentage);
  Text1[1]->setEnabled(percentage);
  Text1[percentage ? 1 : 0]->setFocus();
}

void RoomRange::Text1_GotFocus(int index) { Text1[index]->selectAll(); }

void RoomRange::Text1_KeyPress(int index, int& key) {
  if (key != 13) return;
  key = 0;
  SyncRoomCount(index);
}

void RoomRange::Text1_LostFocus(int index) { SyncRoomCount(index); }

void RoomRange::SyncRoomCount(int index) {
  // The message box's own focus change does not convert again.
  if (syncing_) return;
  syncing_ = true;
  const int available = ListView1->topLevelItemCount();
  if (index == 0 && Option1[0]->isChecked()) {
    long long p = 0;
    if (available > 0) {
      const double n = runtime::LeadingNumber(Text1[0]->text());
      p = static_cast<long long>(std::floor(100.0 * Round2(n / available)));
    }
    Text1[1]->setText(QString::number(p));
  } else if (index == 1 && Option1[1]->isChecked()) {
    long long m = 0;
    const std::optional<double> q = StrictNumber(Text1[1]->text());
    if (available > 0 && q) {
      const double value = runtime::RoundHalfEven(Round2(0.01 * (Round2(*q) * available)));
      m = static_cast<long long>(std::clamp(value, -kMaxCount, kMaxCount));
    }
    Text1[0]->setText(QString::number(m));
  }
  if (runtime::LeadingNumber(Text1[0]->text()) > available) {
    Text1[0]->clear();
    Text1[1]->clear();
    ui::MsgBox(QStringLiteral("The total number of selected rooms cannot exceed the total number of available rooms."),
               ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("INVALID RANGE"));
  }
  syncing_ = false;
}

// ---- The percentage lists.

QTreeWidget* RoomRange::ShownPercentList() const {
  return ListView2.Has(PercentPageGroup) ? ListView2[PercentPageGroup] : nullptr;
}

void RoomRange::List1_Click() {
  for (QTreeWidget* list : ListView2.Items()) list->hide();
  const int k = List1->currentRow();
  if (!ListView2.Has(k)) return;
  PercentPageGroup = k;
  QTreeWidget* list = ListView2[k];
  list->show();
  if (list->topLevelItemCount() > 0) list->setCurrentItem(list->topLevelItem(0));
}

void RoomRange::ListView2_MouseUp(int index, Qt::MouseButton button) {
  Q_UNUSED(index);
  if (button == Qt::RightButton) rpmenu1->popup(QCursor::pos());
}

void RoomRange::rpmenu2_Click(int index) {
  if (!FormMessage.isEmpty()) return;
  long long value = 0;
  if (index >= 1 && index <= 9) {
    value = index * 10;
  } else if (index == 11) {
    const QString answer = ui::InputBox(QStringLiteral("Please enter the group percentage (1-100) to use."),
                                        QStringLiteral("USER DEFINED PERCENT"), QStringLiteral("0"));
    if (answer.isEmpty()) return;
    value = RoundedCount(answer);
    // A percentage below 1 is no choice, as an empty answer.
    if (value < 1) return;
  } else {
    return;
  }
  const int g = PercentPageGroup;
  QTreeWidget* list = ShownPercentList();
  QTreeWidgetItem* line = list ? SelectedLine(list) : nullptr;
  if (!line) return;
  int& total = GroupPercentTotal[static_cast<size_t>(g)];
  const long long old = static_cast<long long>(runtime::LeadingNumber(line->text(PercentSelectedColumn)));
  if (total - old + value > 100) {
    ui::MsgBox(QStringLiteral("The total percent for each group cannot exceed 100%"), ui::Buttons::OK,
               ui::Icon::Exclamation, QStringLiteral("PERCENT EXCEEDS 100%"));
    return;
  }
  total -= static_cast<int>(old);
  line->setText(PercentSelectedColumn, PercentText(value));
  SetPercentLineChecked(g, list->indexOfTopLevelItem(line), true);
  total += static_cast<int>(value);
}

void RoomRange::ListView2_Click(int index) {
  if (!FormMessage.isEmpty() || !ListView2.Has(index)) return;
  FormMessage = QStringLiteral("NONO");
  GLOBAL_SetActiveLineLBCheck(index);
  // An unchecked line gives up its percentage.
  if (QTreeWidgetItem* line = SelectedLine(ListView2[index]); line && !IsChecked(line)) {
    GroupPercentTotal[static_cast<size_t>(index)] -=
        static_cast<int>(runtime::LeadingNumber(line->text(PercentSelectedColumn)));
    line->setText(PercentSelectedColumn, QString());
  }
  FormMessage.clear();
}

void RoomRange::GLOBAL_SetActiveLineLBCheck(int group) {
  if (!ListView2.Has(group)) return;
  QTreeWidget* list = ListView2[group];
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = list->topLevelItem(i);
    const std::int16_t state = IsChecked(item) ? -1 : 0;
    if (state == RecordedCheckState(group, i)) continue;
    RecordCheckState(group, i, state);
    list->setCurrentItem(item);
    return;
  }
}

void RoomRange::ListView2_ColumnClick(int index, int column) {
  if (!ListView2.Has(index)) return;
  SortList(ListView2[index], column, percentSortOrder_[static_cast<size_t>(index)]);
  // The lines moved; the check marks recorded follow them.
  RecordPercentList(index);
}

// ---- Continue, Back, the narrowing and the pick.

void RoomRange::Command3_Click() {
  Frame1->hide();
  Frame2->hide();
  Frame3->show();
}

void RoomRange::NarrowResults() {
  for (int g = 0; g < GroupCount; ++g) {
    ProgressBar1->setValue(std::min(100, ProgressBar1->value() + 20));
    QSet<QString> kept;
    QTreeWidget* codes = ListView2[g];
    for (int i = 0; i < codes->topLevelItemCount(); ++i)
      if (IsChecked(codes->topLevelItem(i))) kept.insert(codes->topLevelItem(i)->text(0));
    if (kept.isEmpty()) continue;
    // In a group with a checked line only the rooms of its checked codes stay.
    const int column = AreaTypeColumn + g;
    for (int i = ListView1->topLevelItemCount() - 1; i >= 0; --i) {
      if (!kept.contains(ListView1->topLevelItem(i)->text(column))) delete ListView1->takeTopLevelItem(i);
    }
  }
}

void RoomRange::Command2_Click() {
  const long long n = RoundedCount(Text1[0]->text());
  if (n < 1) {
    ui::MsgBox(QStringLiteral("There are no rooms to include."), ui::Buttons::OK, ui::Icon::Exclamation,
               QStringLiteral("CANNOT PROCESS"));
    return;
  }
  Text1[0]->setText(QString::number(n));
  ProgressBar1->setValue(0);
  ProgressBar1->show();
  ui::SetMousePointer(ui::Pointer::Hourglass);
  NarrowResults();
  Label1->setText(RoomCountText(n, runtime::FormatNumber(runtime::LeadingNumber(Text1[0]->text()),
                                                        QStringLiteral("###,###,###,##0")),
                                QStringLiteral(" Room Available"), QStringLiteral(" Rooms Available")));
  std::optional<dao::Error> unread;  // the profile's rooms could not be checked against their audits
  if (ProfileRoomsKey.isEmpty()) {
    RNDSelectRooms();
  } else {
    try {
      RestoreProfileRooms(*this);
    } catch (const dao::Error& e) {
      unread = e;
    }
  }
  ui::SetMousePointer(ui::Pointer::Default);
  ProgressBar1->hide();
  Frame1->hide();
  Frame2->hide();
  Frame4->show();
  Frame4->raise();
  // The focus stood on the page just hidden: the rooms picked take it, where
  // Space ticks and unticks them.
  ListView1->setFocus();
  repaint();
  if (unread) {
    ReportUnreadBuilding(*unread, QStringLiteral("No room of the saved profile has been checked."));
  } else if (!ProfileRoomsKey.isEmpty()) {
    ui::MsgBox(QStringLiteral("These rooms have been selected from a saved profile.  If you would like to randomly "
                              "audit them, please click the 'Shuffle' button."),
               ui::Buttons::OK, ui::Icon::Information, QStringLiteral("ROOMS SELECTED FROM PROFILE"));
  }
}

void RoomRange::RNDSelectRooms() {
  // The pool of line numbers still to draw from.
  const int count = ListView1->topLevelItemCount();
  std::vector<int> pool;
  pool.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    ListView1->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    pool.push_back(i);
  }
  // Seeded from the time of day in whole seconds, so two picks within one
  // second draw alike.
  std::mt19937 generator(static_cast<std::uint32_t>(std::floor(ui::Timer())));
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  const long long n = RoundedCount(Text1[0]->text());
  for (long long round = 0; round < n && !pool.empty(); ++round) {
    const double u = uniform(generator);
    const auto r = std::min(pool.size() - 1, static_cast<size_t>(u * static_cast<double>(pool.size())));
    ListView1->topLevelItem(pool[r])->setCheckState(0, Qt::Checked);
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(r));
  }
  ui::DoEvents();
}

void RoomRange::Command6_Click() { RNDSelectRooms(); }

// ---- The results page.

void RoomRange::ListView1_Click() {
  if (!FormMessage.isEmpty()) return;
  const double allowed = runtime::LeadingNumber(Text1[0]->text());
  long long checked = 0;
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
    QTreeWidgetItem* line = ListView1->topLevelItem(i);
    if (!IsChecked(line)) continue;
    if (static_cast<double>(++checked) <= allowed) continue;
    ui::MsgBox(QStringLiteral("Please select up to a total of ") + Text1[0]->text() + QStringLiteral(" rooms only."),
               ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("TOO MANY ROOMS SELECTED"));
    ui::DoEvents();
    FormMessage = QStringLiteral("NONO");
    line->setCheckState(0, Qt::Unchecked);
    FormMessage.clear();
    return;
  }
}

void RoomRange::ListView1_ColumnClick(int column) { SortList(ListView1, column, resultSortOrder_); }

void RoomRange::Command4_Click() {
  QStringList rooms;
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* line = ListView1->topLevelItem(i);
    if (IsChecked(line)) rooms << line->text(RoomNumberColumn);
  }
  // A send without a building or without a room would empty the handheld.
  QString scheme;
  try {
    scheme = FirstSchemeNumber();
  } catch (const dao::Error& e) {
    ReportUnreadBuilding(e, QStringLiteral("Nothing has been loaded into the palm; the rooms stay chosen here."));
    return;
  }
  if (scheme.isEmpty()) {
    ShowNoSchemes();
    return;
  }
  if (rooms.isEmpty()) {
    ui::MsgBox(QStringLiteral("Please check at least one room to load into the palm."), ui::Buttons::OK,
               ui::Icon::Exclamation, QStringLiteral("NO ROOMS SELECTED"));
    return;
  }
  handheld::SetChosenRooms(rooms);
  ui::DoEvents();
  handheld::ClearSendList();
  handheld::PalmDatabaseList[1] = {program::CurrentDatabaseFile, scheme};
  FormMessage = QStringLiteral("LOADRANDOMYES");
  accept();
}

void RoomRange::Command8_Click() { SaveProfile(*this); }

}  // namespace randomrooms
