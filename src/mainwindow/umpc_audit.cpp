/*
 * Shows the rooms as a borderless list dialog whose large scroll bar and list mirror each other.
 * The constructor builds the widgets first and then loads the rows through the shared table
 * cursor. From then on the selected row is the state that ties the handlers together: list clicks
 * and keys write its position, counted from 1, into the scroll bar, and a change of the bar
 * selects the row at that position. Sorting moves rows, so it finds the selection again by room
 * number.
 */
#include "mainwindow/umpc_audit.h"

#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>


#include "database/building_db.h"
#include "kit/list_keys.h"
#include "kit/page_layout.h"
#include "kit/pass_over.h"
#include "kit/text_sort_item.h"
#include "platform/runtime/text.h"

namespace mainwindow {

namespace {

QFont Arial(double points) {
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(points);
  return font;
}

// A child widget paints no background of its own by default, so without the auto-fill flag the
// palette's Window colour would not show on the frame.
void Paint(QWidget* w, const QColor& colour) {
  QPalette palette = w->palette();
  palette.setColor(QPalette::Window, colour);
  w->setPalette(palette);
  w->setAutoFillBackground(true);
}

using RoomItem = kit::TextSortItem;

}  // namespace

UMPC_Audit::UMPC_Audit(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("UMPC_Audit"));
  setWindowTitle(QStringLiteral("UMPC Audit"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setFixedSize(kit::Px(10455), kit::Px(7245));
  Paint(this, Qt::white);

  Frame_Rooms = new QFrame(this);
  Frame_Rooms->setObjectName(QStringLiteral("Frame_Rooms"));
  kit::Place(Frame_Rooms, 240, 195, 9975, 6855);
  Paint(Frame_Rooms, Qt::black);
  // Stays hidden until Form_Load has filled the list and shows it.
  Frame_Rooms->hide();

  auto button = [this](const char* name, const char* caption, int left) {
    auto* b = new QPushButton(QString::fromLatin1(caption), Frame_Rooms);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(Arial(21.75));
    kit::Place(b, left, 120, 2055, 690);
    return b;
  };
  Command23 = button("Command23", "Close", 120);
  // Left edge: 120 + 2055 (width of "Close") + 120 (gap) = 2295.
  Command21 = button("Command21", "Audit", 2295);
  connect(Command23, &QPushButton::clicked, this, &UMPC_Audit::Command23_Click);
  connect(Command21, &QPushButton::clicked, this, &UMPC_Audit::Command21_Click);

  ListView7 = new QTreeWidget(Frame_Rooms);
  ListView7->setObjectName(QStringLiteral("ListView7"));
  ListView7->setAccessibleName(QStringLiteral("Rooms"));
  kit::Place(ListView7, 60, 960, 9375, 5700);
  ListView7->setFont(Arial(15.75));
  ListView7->setRootIsDecorated(false);
  ListView7->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView7->setAllColumnsShowFocus(true);
  // The wide scroll bar beside the list does the scrolling.
  ListView7->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ListView7->setSortingEnabled(false);  // sorted by the window itself
  ListView7->setHeaderLabels({QStringLiteral("Number"), QStringLiteral("Name"), QStringLiteral("Type")});
  // With Qt's own sorting off, the header reports clicks only when its sections are made
  // clickable; ListView7_ColumnClick depends on that signal.
  ListView7->header()->setSectionsClickable(true);
  ListView7->header()->setSortIndicatorShown(true);
  ListView7->setColumnWidth(0, kit::Px(2400));
  ListView7->setColumnWidth(1, kit::Px(4500));
  // The scroll bar follows the room chosen by the mouse, the keyboard or the
  // accessibility interface.
  kit::WireListClicks(ListView7, [this] { ListView7_Click(); });
  connect(ListView7->header(), &QHeaderView::sectionClicked, this, [this](int c) { ListView7_ColumnClick(c); });
  ListView7->installEventFilter(this);

  VScroll1 = new QScrollBar(Qt::Vertical, Frame_Rooms);
  VScroll1->setObjectName(QStringLiteral("VScroll1"));
  kit::Place(VScroll1, 9060, 960, 855, 5700);
  // Starting at 1 makes the value equal to the row's position. Range and value are set before the
  // signal is connected, so VScroll1_Change does not run during construction.
  VScroll1->setMinimum(1);
  VScroll1->setValue(1);
  VScroll1->setPageStep(10);
  connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });

  // Has to come last, since it uses the list, the scroll bar and the frame.
  Form_Load();
}

void UMPC_Audit::Form_Load() {
  ListView7->clear();
  // The walk moves the shared cursor itself: a complete one leaves it at EOF with "PrimaryKey" as
  // its index. Without a cursor the list stays empty.
  dao::Recordset* rooms = database::TblRoomInfo.get();
  if (rooms != nullptr) {
    // An empty table or a missing index: the walk below lists what it finds.
    kit::PassOverDatabaseFailure([&] {
      rooms->SetIndex(QStringLiteral("PrimaryKey"));
      rooms->MoveFirst();
    });
    // A failing read ends the walk; the rows read so far stay listed.
    kit::PassOverDatabaseFailure([&] {
      while (!rooms->IsEOF()) {
        auto* row = new RoomItem(ListView7);
        row->setText(0, rooms->Get("Room Number").toString());
        row->setText(1, rooms->Get("Room Name").toString());
        row->setText(2, rooms->Get("Room Type").toString());
        rooms->MoveNext();
      }
    });
  }
  sortColumn_ = 0;
  sortOrder_ = Qt::AscendingOrder;
  ListView7->sortItems(sortColumn_, sortOrder_);
  if (ListView7->topLevelItemCount() > 0) ListView7->setCurrentItem(ListView7->topLevelItem(0));

  // A new maximum can change the bar's value; blocking its signals keeps that from running
  // VScroll1_Change, which would move the selection and the focus while loading.
  const QSignalBlocker quiet(VScroll1);
  VScroll1->setMaximum(ListView7->topLevelItemCount());
  Frame_Rooms->show();
  Frame_Rooms->raise();
}

int UMPC_Audit::SelectedPosition() const {
  const QList<QTreeWidgetItem*> selected = ListView7->selectedItems();
  if (selected.isEmpty()) return 0;
  // The index counts from 0, so the third row (index 2) gives 3, which leaves 0 free for "none".
  return ListView7->indexOfTopLevelItem(selected.first()) + 1;
}

// Scans from the top and stops at the first equal number; when none is equal, the selection stays
// as it was.
void UMPC_Audit::SelectRoom(const QString& number) {
  // The whole number, not its beginning: "10" must not land on "100".
  for (int i = 0; i < ListView7->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = ListView7->topLevelItem(i);
    if (runtime::EqualsText(row->text(0), number)) {
      ListView7->setCurrentItem(row);
      ListView7->scrollToItem(row);
      ListView7->viewport()->update();
      return;
    }
  }
}

void UMPC_Audit::ListView7_Click() {
  const int position = SelectedPosition();
  // QScrollBar signals only a value that differs, so a selection made by VScroll1_Change sets the
  // value already there and the exchange between list and bar ends.
  if (position > 0) VScroll1->setValue(position);
}

void UMPC_Audit::ListView7_KeyUp() { ListView7_Click(); }

void UMPC_Audit::ListView7_ColumnClick(int column) {
  sortColumn_ = column;
  // The order turns on each click, whichever column is hit: after loading, a click on "Name" sorts
  // it descending, and a following click on "Type" sorts that ascending.
  sortOrder_ = sortOrder_ == Qt::DescendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder;
  const int position = SelectedPosition();
  // Read before sorting, because afterwards the same position may hold another room.
  const QString number = position > 0 ? ListView7->topLevelItem(position - 1)->text(0) : QString();
  ListView7->sortItems(sortColumn_, sortOrder_);
  if (position > 0) SelectRoom(number);
}

void UMPC_Audit::VScroll1_Change() {
  QTreeWidgetItem* row = ListView7->topLevelItem(VScroll1->value() - 1);
  // Value 1 is row index 0; Qt returns null for an index outside the list, as when it has no rows.
  if (row == nullptr) return;
  ListView7->setCurrentItem(row);
  SelectRoom(row->text(0));
  ListView7->setFocus();
}

void UMPC_Audit::Command21_Click() {
  const int position = SelectedPosition();
  // Without a selection the room noted earlier is kept.
  if (position > 0) chosenRoom_ = ListView7->topLevelItem(position - 1)->text(0);
}

void UMPC_Audit::Command23_Click() { hide(); }

bool UMPC_Audit::eventFilter(QObject* watched, QEvent* event) {
  // After the key has moved the selection, so the scroll bar follows it.
  if (watched == ListView7 && event->type() == QEvent::KeyRelease) ListView7_KeyUp();
  // The key release is only observed here, and still goes on to the list.
  return QDialog::eventFilter(watched, event);
}

void UMPC_Audit::showEvent(QShowEvent* event) {
  // Subtracting the window's own centre turns the screen's centre into a top-left corner: for a
  // 600 x 400 window on a free area of 1920 x 1040 at the origin, 959 - 299 = 660 and 519 - 199 =
  // 320.
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  QDialog::showEvent(event);
}

}  // namespace mainwindow
