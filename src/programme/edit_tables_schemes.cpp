/*
 * Builds and runs the dialog in which an audit scheme is edited: its number and name, ten score
 * slots with their texts, and the prompts it asks per room type with their weights. The number and
 * room type boxes are the window's memory of what is shown; GetScheme reads the room type from its
 * box, so a handler that changes the room type must fill that box before it calls GetScheme.
 * Stepping, lookups and Enter end in GetScheme, which rebuilds the prompt list from the tables.
 * Ticks, weights and scores live in the controls until SkinButton3_Click writes them in one
 * transaction.
 */
#include "programme/edit_tables_schemes.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <optional>

#include "common/lookup_box.h"
#include "common/shared_helpers.h"
#include "database/building_db.h"
#include "database/one_transaction.h"
#include "kit/back_colour.h"
#include "kit/check_column.h"
#include "kit/editor_parts.h"
#include "kit/list_keys.h"
#include "kit/page_layout.h"
#include "kit/pass_over.h"
#include "kit/see_through.h"
#include "kit/text_sort_item.h"
#include "kit/form_controls.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui.h"
#include "program/frame.h"
#include "program/main_state.h"
#include "programme/palm_map.h"
#include "programme/programme_state.h"

namespace programme {

// Outlives the window, unlike sortColumn_ and sorted_. ListView1_ColumnClick flips it before
// sorting, so from 0 the first click gives 1 and sorts ascending, and the second gives 0 and sorts
// descending.
std::int16_t SchemeSortDirection = 0;

void ResetEditTablesSchemesState() { SchemeSortDirection = 0; }

namespace {

using database::Cursor;
using database::TblPrompts;
using database::TblRoomTypes;
using database::TblSchemeNames;
using database::TblSchemePrompts;

using kit::Px;
using kit::Place;

// Columns of the prompt list.
constexpr int kNumber = 0;
constexpr int kName = 1;
constexpr int kWeight = 2;
constexpr int kType = 3;

// The items of the weight popup: 1 to 9 choose that weight, 11 asks for one.
constexpr int kOther = 11;
// The two limits are tested at different points of SelVal_Click: this one against the answer as
// typed, the next against the rounded number that has to fit a signed 16-bit field.
constexpr double kHighestWeightAnswer = 99999;
constexpr double kHighestWeight = 32767;

using PromptRow = kit::TextSortItem;

// Goes through a double, so a null has to be ruled out first; GetScheme does so for the scores and
// for the button count.
QString ValueText(const dao::Variant& v) { return runtime::NumberText(v.toDouble()); }

// A value box's number: its leading number rounded to a whole number, halves
// to the even neighbour; empty when that lies outside the 16-bit range.
std::optional<qint16> SlotValue(const QString& text) { return runtime::ToInt16(runtime::LeadingNumber(text)); }

// The check box of the number column is the one mark that a prompt belongs to the scheme;
// counting, saving and the weight menu ask for it here.
bool IsTicked(const QTreeWidgetItem* row) { return row->checkState(kNumber) == Qt::Checked; }

// The brackets are needed because table and field names such as Scheme Names and Scheme Number
// contain blanks. Grouping by both fields yields one line for each pair of code and description.
QString LookupQuery(const QString& table, const QString& code, const QString& description) {
  return QStringLiteral("SELECT DISTINCTROW [") + code + QStringLiteral("],[") + description +
         QStringLiteral("] FROM [") + table + QStringLiteral("] GROUP BY [") + code + QStringLiteral("],[") +
         description + QStringLiteral("]");
}

// Fills the lookup slots for `table` and shows the lookup box; answers the
// chosen code, empty when cancelled.
QString RunLookup(QWidget* window, const QString& table, const QString& code, const QString& description,
                  const QString& start) {
  using common::LookupRequest;
  // The request travels in shared slots, with FormMessage telling that they hold a query. Slot 2
  // carries the start value in and the chosen code out, so it is read after the box has closed,
  // and FormMessage is emptied for its other users, such as the LOADING test in Command5_Click.
  program::FormMessage = QStringLiteral("SQL_Defined");
  LookupRequest[8] = table;
  LookupRequest[9] = code;
  LookupRequest[10] = description;
  LookupRequest[0] = program::DataFolder + program::CurrentDatabaseFile;
  LookupRequest[1] = LookupQuery(table, code, description);
  LookupRequest[2] = start;
  LookupRequest[3] = code + QStringLiteral(",") + description;
  LookupRequest[4] = QStringLiteral("5400");
  LookupRequest[5] = code + QStringLiteral(":");
  LookupRequest[6] = QStringLiteral("10");
  ui::SetMousePointer(ui::Pointer::Hourglass);
  common::ShowSelectionBox();
  ui::DoEvents();
  window->repaint();
  program::FormMessage.clear();
  return LookupRequest[2];
}

// Takes a double because the slots use 8.25 points, which setPointSizeF keeps and an integer size
// would cut.
QFont Arial(double points) {
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(points);
  return font;
}

kit::EntryBox* Entry(QWidget* parent, const QString& name, int limit, bool upper, int left, int top, int width) {
  auto* b = new kit::EntryBox(limit, upper, false, parent);
  b->setObjectName(name);
  Place(b, left, top, width, 315);
  return b;
}

// Push buttons in a QDialog are auto-default, so Enter could press one of them. With that turned
// off, Enter keeps the meaning that the key handlers give it.
QPushButton* Push(QWidget* parent, const QString& name, const char* caption, int left, int top, int width,
                  int height) {
  auto* b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  Place(b, left, top, width, height);
  return b;
}

// The button carries a picture and no caption, so NameControls gives it a spoken description.
QToolButton* LookupButton(QWidget* parent, const char* name, int left, int top) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setIcon(parent->style()->standardIcon(QStyle::SP_FileDialogContentsView));
  Place(b, left, top, 375, 345);
  return b;
}

// Shows the message and nothing more: the caller sets the focus to the box at fault and ends the
// save.
void CannotSave(const QString& text) {
  ui::MsgBox(text, ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("CANNOT SAVE"));
}

}  // namespace

// The order matters: the menu builder supplies the client widget that the controls are placed on,
// and WireControls comes last because it connects and filters controls that must exist by then. No
// data is read here; that starts with the first Form_Activate.
EditTables_Schemes::EditTables_Schemes(QWidget* parent) : QDialog(parent) {
  setObjectName(QString::fromLatin1(SchemesEditorWindowName));
  setWindowTitle(QStringLiteral("Edit audit schemes"));
  kit::SetFixedDialogFlags(this);

  const kit::EditorMenu menu = kit::BuildEditorMenu(this, QStringLiteral("&Add new scheme"), QStringLiteral("De&lete scheme"),
                                                    {"OPT_ADDNEW", "OPT_DELETE", "", "OPT_EXIT"}, ClientWidthTwips,
                                                    ClientHeightTwips);
  MenuBar = menu.bar;
  OPT = menu.options;
  OPT_ADDNEW = menu.addNew;
  OPT_DELETE = menu.remove;
  OPT_EXIT = menu.exit;
  QWidget* client = menu.client;
  const int menuHeight = menu.menuHeight;

  BuildCodeBoxes(client);
  BuildPromptList(client);
  BuildScoreSlots(client);
  BuildButtons(client);
  // The menu bar takes its height from the same window, so it is added to the client height. It is
  // in pixels already and does not go through Px.
  setFixedSize(Px(ClientWidthTwips), menuHeight + Px(ClientHeightTwips));
  WireControls();
}

void EditTables_Schemes::BuildCodeBoxes(QWidget* client) {
  // The scheme number with its steps and lookup.
  Frame4 = new QGroupBox(QStringLiteral("Scheme Number"), client);
  Frame4->setObjectName(QStringLiteral("Frame4"));
  Place(Frame4, 120, 60, 2820, 795);
  Text1[0] = Entry(Frame4, QStringLiteral("Text1_0"), 8, true, 120, 360, 1215);
  Text1[0]->setFont(Arial(9));
  Text1[0]->SetCodeOnly(true);
  // Index 1 steps back and index 0 forward. The room type buttons below are numbered the other way
  // round, with 0 for back, and the two click handlers follow these numbers.
  Command13[1] = Push(Frame4, QStringLiteral("Command13_1"), "<", 1395, 345, 375, 345);
  Command13[0] = Push(Frame4, QStringLiteral("Command13_0"), ">", 1815, 345, 375, 345);
  Command4 = LookupButton(Frame4, "Command4", 2280, 345);

  Label1 = new QLabel(QStringLiteral("Description"), client);
  Label1->setObjectName(QStringLiteral("Label1"));
  Place(Label1, 3120, 180, 2400, 255);
  Text1[1] = Entry(client, QStringLiteral("Text1_1"), 25, true, 3120, 420, 3300);
  Text1[1]->setFont(Arial(9));

  // The room type.
  Frame3 = new QGroupBox(QStringLiteral("Room Type"), client);
  Frame3->setObjectName(QStringLiteral("Frame3"));
  Place(Frame3, 120, 900, 6450, 795);
  Text1[2] = Entry(Frame3, QStringLiteral("Text1_2"), 8, true, 120, 360, 1095);
  Text1[2]->SetCodeOnly(true);
  Command2[0] = Push(Frame3, QStringLiteral("Command2_0"), "<", 1275, 345, 375, 345);
  Command2[1] = Push(Frame3, QStringLiteral("Command2_1"), ">", 1695, 345, 375, 345);
  Command1 = LookupButton(Frame3, "Command1", 2160, 345);
  Label4 = new QLabel(Frame3);
  Label4->setObjectName(QStringLiteral("Label4"));
  Place(Label4, 2640, 390, 3690, 255);
}

void EditTables_Schemes::BuildPromptList(QWidget* client) {
  // The prompt list.
  Label3 = new QLabel(QStringLiteral("Prompts"), client);
  Label3->setObjectName(QStringLiteral("Label3"));
  Place(Label3, 120, 1830, 900, 255);
  Check1 = new QCheckBox(QStringLiteral("Show selected prompts only"), client);
  Check1->setObjectName(QStringLiteral("Check1"));
  kit::LetFrameShowThrough(Check1);  // the frame shows through
  Place(Check1, 1080, 1800, 3300, 285);
  // Stays hidden until FillForScheme has listed prompts that it could tick; SkinButton2_Click
  // hides it again when the list is emptied.
  Command3 = Push(client, QStringLiteral("Command3"), "All", 5610, 1770, 960, 315);
  Command3->hide();
  ListView1 = new QTreeWidget(client);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setRootIsDecorated(false);
  ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView1->setAllColumnsShowFocus(true);
  // With Qt's sorting on, a row would move as soon as its text or tick changed, and loops that
  // walk the rows by index, such as the one in FillForScheme, would skip or repeat rows.
  ListView1->setSortingEnabled(false);  // sorted by the window itself
  ListView1->setHeaderLabels(
      {QStringLiteral("Number"), QStringLiteral("Name"), QStringLiteral("Weight"), QStringLiteral("Type")});
  // Turning sorting off also makes the header unclickable, so this has to follow it; without it
  // sectionClicked would not arrive and the list could not be sorted.
  ListView1->header()->setSectionsClickable(true);
  ListView1->header()->setStretchLastSection(false);
  // The answered width is taken off the name column to keep the sum of the columns. They come to
  // 800 + 3550 + 1000 + 800 = 6150 of the list's 6450, which leaves 300 over.
  const int checkBox = kit::SetCheckColumnWidth(ListView1, kNumber, Px(800));
  ListView1->setColumnWidth(kName, Px(3550) - checkBox);
  ListView1->setColumnWidth(kWeight, Px(1000));
  ListView1->setColumnWidth(kType, Px(800));
  Place(ListView1, 120, 2160, 6450, 3660);
}

void EditTables_Schemes::BuildScoreSlots(QWidget* client) {
  // The score slots.
  Frame2 = new QFrame(client);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  Frame2->setFrameShape(QFrame::StyledPanel);
  Place(Frame2, 6720, 60, 1830, 4500);
  Label2 = new QLabel(QStringLiteral("Score / Text"), Frame2);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setFont(Arial(8.25));
  // Ends before the five/ten button beside it.
  Place(Label2, 120, 120, 975, 255);
  Command5 = Push(Frame2, QStringLiteral("Command5"), "10", 1110, 60, 600, 345);
  // Text3[i] holds the score and Text2[i] the text of the same slot, and i is also the number in
  // the field names Score0 to Score9. The last pair starts at 540 + 9 * 390 = 4050 and ends at
  // 4365, inside the frame's 4500.
  for (int i = 0; i < 10; ++i) {
    const int top = 540 + i * 390;
    Text3[i] = Entry(Frame2, QStringLiteral("Text3_%1").arg(i), 12, false, 120, top, 345);
    Text2[i] = Entry(Frame2, QStringLiteral("Text2_%1").arg(i), 28, false, 525, top, 1065);
    Text3[i]->setFont(Arial(8.25));
    Text2[i]->setFont(Arial(8.25));
    // The spoken names count from 1, while the arrays and the stored fields count from 0.
    Text3[i]->setAccessibleName(QStringLiteral("Score %1").arg(i + 1));
    Text2[i]->setAccessibleName(QStringLiteral("Text of score %1").arg(i + 1));
  }
}

void EditTables_Schemes::BuildButtons(QWidget* client) {
  SkinButton1 = Push(client, QStringLiteral("SkinButton1"), "Cancel", 6720, 4680, 1020, 375);
  SkinButton3 = Push(client, QStringLiteral("SkinButton3"), "Update", 7860, 4680, 1020, 375);
  SkinButton2 = Push(client, QStringLiteral("SkinButton2"), "New", 6720, 5160, 1020, 375);
  // Hidden, yet its handler is in use: the menu's add item and a finished delete both empty the
  // window through SkinButton2_Click.
  SkinButton2->hide();
  // A little wider than the other buttons: "Palm map" needs it at this
  // platform's font.
  SkinButton4 = Push(client, QStringLiteral("SkinButton4"), "Palm map", 7860, 5160, 1080, 375);

  SkinLabel6 = new QLabel(client);
  SkinLabel6->setObjectName(QStringLiteral("SkinLabel6"));
  Place(SkinLabel6, 120, 5940, 8760, 255);

  // The weight popup; it is never shown in the menu bar.
  IMPVAL = new QMenu(this);
  IMPVAL->setObjectName(QStringLiteral("IMPVAL"));
  // The position in SelVal is the weight itself, so SelVal_Click can take the index as the value.
  // That is why item 0 is created although it is hidden below, and why the separator fills place
  // 10 between 9 and Other at 11.
  for (int i = 0; i < 12; ++i) {
    if (i == 10) {
      SelVal[i] = IMPVAL->addSeparator();
    } else {
      SelVal[i] = IMPVAL->addAction(i == kOther ? QStringLiteral("Other") : QString::number(i));
      // Qt flips the tick of a checkable action when it is clicked; ListView1_RightMouseUp sets
      // the nine ticks afresh before each popup, so they follow the row and not the last click.
      SelVal[i]->setCheckable(i >= 1 && i <= 9);
      // The index is captured by value because the loop variable is gone by the time an item is
      // clicked.
      connect(SelVal[i], &QAction::triggered, this, [this, i] { SelVal_Click(i); });
    }
    SelVal[i]->setObjectName(QStringLiteral("SelVal_%1").arg(i));
  }
  SelVal[0]->setVisible(false);
}

void EditTables_Schemes::WireControls() {
  kit::OnMenuClick(OPT_ADDNEW, [this] { OPT_ADDNEW_Click(); });
  kit::OnMenuClick(OPT_DELETE, [this] { OPT_DELETE_Click(); });
  kit::OnMenuClick(OPT_EXIT, [this] { OPT_EXIT_Click(); });
  connect(Command13[0], &QPushButton::clicked, this, [this] { Command13_Click(0); });
  connect(Command13[1], &QPushButton::clicked, this, [this] { Command13_Click(1); });
  connect(Command4, &QToolButton::clicked, this, [this] { Command4_Click(); });
  connect(Command2[0], &QPushButton::clicked, this, [this] { Command2_Click(0); });
  connect(Command2[1], &QPushButton::clicked, this, [this] { Command2_Click(1); });
  connect(Command1, &QToolButton::clicked, this, [this] { Command1_Click(); });
  connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
  connect(SkinButton1, &QPushButton::clicked, this, [this] { SkinButton1_Click(); });
  connect(SkinButton2, &QPushButton::clicked, this, [this] { SkinButton2_Click(); });
  connect(SkinButton3, &QPushButton::clicked, this, [this] { SkinButton3_Click(); });
  connect(SkinButton4, &QPushButton::clicked, this, [this] { SkinButton4_Click(); });
  // A tick by Space is counted as one by the mouse is, and the weight popup
  // opens on the Menu key and Shift+F10 as on the right button.
  kit::WireListClicks(
      ListView1, [this] { WriteCounts(); }, [this] { ListView1_DblClick(); });
  // The keyboard does not pass through the viewport's mouse release in eventFilter, so it gets its
  // own way to the same handler, with a global position as the handler expects.
  kit::OnMenuKey(ListView1, [this](const QPoint& globalPos) { ListView1_RightMouseUp(globalPos); });
  connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int c) { ListView1_ColumnClick(c); });
  for (QLineEdit* b : Text1) b->installEventFilter(this);
  for (QLineEdit* b : Text2) b->installEventFilter(this);
  for (QLineEdit* b : Text3) b->installEventFilter(this);
  // An item view receives its mouse events on the viewport, so a filter on the list itself would
  // not see the right button's release.
  ListView1->viewport()->installEventFilter(this);
  NameControls();
}

void EditTables_Schemes::NameControls() {
  // The small buttons say what they do: their captions are arrows and a
  // picture, and their frames' titles name the boxes beside them.
  Command13[1]->setAccessibleDescription(QStringLiteral("previous scheme"));
  Command13[0]->setAccessibleDescription(QStringLiteral("next scheme"));
  Command4->setAccessibleDescription(QStringLiteral("look up a scheme"));
  Command2[0]->setAccessibleDescription(QStringLiteral("previous room type"));
  Command2[1]->setAccessibleDescription(QStringLiteral("next room type"));
  Command1->setAccessibleDescription(QStringLiteral("look up a room type"));
  // The five/ten button's caption is a number only: the button is named by
  // what it sets, and the number it shows is its description (kept so by
  // its click).
  Command5->setAccessibleName(QStringLiteral("Palm score buttons"));
  Command5->setAccessibleDescription(Command5->text());
}

// Has to run before the first Form_Activate: clearing activated_ is what makes that activation
// load the first scheme.
void EditTables_Schemes::Form_Load() {
  kit::PassOverFailure([&] { kit::ApplyFormBackColor(this); });
  program::FormMessage.clear();
  ui::SetMousePointer(ui::Pointer::Default);
  activated_ = false;
}

void EditTables_Schemes::Form_Activate() {
  // The first activation shows the first scheme with the first room type.
  if (!activated_) {
    activated_ = true;
    // Stays null when the table is empty or cannot be read, and then no scheme is loaded.
    // Command2_Click below returns at once in that case, since the number box is still empty.
    QString first;
    kit::PassOverFailure([&] {
      dao::Recordset& schemes = Cursor(TblSchemeNames);
      schemes.SetIndex(QStringLiteral("PrimaryKey"));
      schemes.MoveFirst();
      if (!schemes.IsEOF()) first = schemes.Get("Scheme Number").toString();
    });
    if (!first.isNull()) GetScheme(first);
    // GetScheme has just filled the boxes and stopped for want of a room type. With that box
    // empty, this picks the first room type and calls GetScheme again, which now fills the prompt
    // list.
    Command2_Click(1);
  }
  // Every activation repaints the colour and puts the focus on the scheme number.
  kit::PassOverFailure([&] { kit::ApplyFormBackColor(this); });
  Text1[0]->setFocus();
}

// Later activations come through here, while the first is called directly by
// ShowEditTablesSchemes. The event still goes on to QDialog, which needs it for its own handling.
bool EditTables_Schemes::event(QEvent* event) {
  if (activation_.IsActivation(*event)) Form_Activate();
  return QDialog::event(event);
}

// Shows the stored scheme and, when the room type box is filled, its prompts for that room type.
// It replaces what the controls hold, so entries that were not saved are gone afterwards. For an
// unknown number it empties name and room type but leaves the number box and the score slots as
// they are.
void EditTables_Schemes::GetScheme(const QString& number) {
  ListView1->clear();
  // Seek the scheme.
  bool found = false;
  kit::PassOverFailure([&] {
    dao::Recordset& schemes = Cursor(TblSchemeNames);
    schemes.SetIndex(QStringLiteral("PrimaryKey"));
    schemes.Seek(QStringLiteral("="), {dao::Variant(number)});
    found = !schemes.NoMatch();
  });
  // An unknown number leaves a new scheme to fill in.
  if (!found) {
    Text1[1]->clear();
    Text1[2]->clear();
    Label4->clear();
    Text1[1]->setFocus();
    return;
  }
  // The stored scheme: number, name, score slots and their texts.
  dao::Recordset& schemes = database::Cursor(database::TblSchemeNames);
  // Stands when the field is null or the reading below fails before it gets there, so the button
  // still has one of its two captions.
  QString buttons = QStringLiteral("10");
  kit::PassOverFailure([&] {
    // These reads need the cursor to stand on the row that the Seek above found, as no new Seek is
    // made. A step inserted between the two must not move the scheme cursor.
    Text1[0]->setText(schemes.Get("Scheme Number").toString());
    Text1[1]->setText(schemes.Get("Description").toString());
    for (int i = 0; i < 10; ++i) {
      // A slot without a stored value shows 0.
      const dao::Variant value = schemes.Get(QStringLiteral("Score%1").arg(i));
      Text3[i]->setText(value.isNull() ? QStringLiteral("0") : ValueText(value));
      const dao::Variant text = schemes.Get(QStringLiteral("Score Text %1").arg(i));
      // A slot without a stored text repeats its score: a score of 3 shows 3 in both boxes. The
      // score box therefore has to be filled first.
      Text2[i]->setText(text.isNull() ? Text3[i]->text() : text.toString());
    }
    const dao::Variant show = schemes.Get("Show510Prompts");
    if (!show.isNull()) buttons = ValueText(show);
  });
  // The scheme's button count, set without toggling it.
  program::FormMessage = QStringLiteral("LOADING");
  Command5->setText(buttons);
  Command5_Click();
  // Emptied directly after the call; if LOADING stayed, the user's next click on the button would
  // no longer toggle it.
  program::FormMessage.clear();
  // Without a room type the prompt list waits for one.
  const QString roomType = runtime::TrimBlanks(Text1[2]->text());
  if (roomType.isEmpty()) {
    Text1[2]->setFocus();
    return;
  }
  FillForScheme(number, roomType);
}

void EditTables_Schemes::GetPromptsALL() {
  // Every prompt, unticked, with the weight 5.
  ListView1->clear();
  kit::PassOverFailure([&] {
    dao::Recordset& prompts = Cursor(TblPrompts);
    prompts.MoveFirst();
    while (!prompts.IsEOF()) {
      auto* row = new PromptRow(ListView1);
      row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
      row->setCheckState(kNumber, Qt::Unchecked);
      // Each field is read under its own guard: a failure costs that one cell, and the loop still
      // reaches MoveNext. Without it the outer guard would end the whole fill at the first bad
      // field.
      kit::PassOverFailure([&] { row->setText(kNumber, prompts.Get(0).toString()); });
      kit::PassOverFailure([&] {
        const dao::Variant name = prompts.Get(1);
        if (!name.isNull()) row->setText(kName, name.toString());
      });
      row->setText(kWeight, QStringLiteral("5"));
      kit::PassOverFailure([&] {
        const dao::Variant type = prompts.Get(2);
        if (!type.isNull()) row->setText(kType, type.toString());
      });
      prompts.MoveNext();
    }
  });
  // Rows added after a column click fall into that column's order.
  if (sorted_) SortList();
  SkinLabel6->setText(QString::number(ListView1->topLevelItemCount()) + QStringLiteral(" prompts total."));
}

// The full list is built first and then each row is looked up by scheme, room type and prompt, so
// a prompt that the scheme does not use still appears and can be ticked. The stored weight
// replaces the 5 that GetPromptsALL put in.
void EditTables_Schemes::FillForScheme(const QString& number, const QString& roomType) {
  // Tick the scheme's prompts for the room type with their weights; with Check1 the others leave the list.
  GetPromptsALL();
  int i = 0;
  while (i < ListView1->topLevelItemCount()) {
    QTreeWidgetItem* row = ListView1->topLevelItem(i);
    bool found = false;
    QString weight;
    kit::PassOverFailure([&] {
      dao::Recordset& rows = Cursor(TblSchemePrompts);
      rows.SetIndex(QStringLiteral("PrimaryKey"));
      rows.Seek(QStringLiteral("="), {dao::Variant(number), dao::Variant(roomType), dao::Variant(row->text(kNumber))});
      // Leaves the lambda and not the method: found stays false and the row is treated below as
      // not selected.
      if (rows.NoMatch()) return;
      found = true;
      weight = rows.Get("Weight").toString();
    });
    if (found) {
      row->setCheckState(kNumber, Qt::Checked);
      row->setText(kWeight, weight);
    } else {
      row->setCheckState(kNumber, Qt::Unchecked);
      if (Check1->isChecked()) {
        // Deleting the item takes it out of the tree and the next row slides into its place, so
        // the index must stay. With rows 0, 1 and 2, removing row 1 makes the old row 2 the new
        // row 1.
        delete row;
        continue;
      }
    }
    ++i;
  }
  WriteCounts();
  Command3->show();
}

// Counts the rows in the list and not those in the table, so with Check1 ticked a fresh fill gives
// the same number twice. The line reads, for example, 12 prompts total, 3 selected in, followed by
// the room type.
void EditTables_Schemes::WriteCounts() {
  int ticked = 0;
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
    if (IsTicked(ListView1->topLevelItem(i))) ++ticked;
  }
  SkinLabel6->setText(QString::number(ListView1->topLevelItemCount()) + QStringLiteral(" prompts total, ") +
                      QString::number(ticked) + QStringLiteral(" selected in ") + runtime::TrimBlanks(Text1[2]->text()));
}

void EditTables_Schemes::Command5_Click() {
  // A click toggles between 10 and 5 buttons; a scheme being loaded has set the text itself.
  if (program::FormMessage != QLatin1String("LOADING")) {
    Command5->setText(Command5->text() == QLatin1String("10") ? QStringLiteral("5") : QStringLiteral("10"));
  }
  Command5->setAccessibleDescription(Command5->text());
  // Shared with the palm map, which SkinButton4_Click opens with this count. It is set here, so it
  // follows both a user's click and the loading of a scheme.
  ScoreChoiceCount = runtime::ToInt16(runtime::LeadingNumber(Command5->text())).value_or(0);
  // Five buttons use every second slot.
  const bool five = Command5->text() == QLatin1String("5");
  for (int i = 0; i < 10; ++i) {
    // With five buttons the slots 0, 2, 4, 6 and 8 stay open. The closed ones keep their contents,
    // and the save still checks and writes all ten, so switching back to ten brings them back.
    const bool on = !five || i % 2 == 0;
    Text3[i]->setEnabled(on);
    Text2[i]->setEnabled(on);
  }
  Text1[0]->setFocus();
}

// Checks first and writes afterwards: each refusal names the problem, puts the focus on the box
// and returns false before the database is touched. True means that the transaction went through.
bool EditTables_Schemes::SkinButton3_Click() {
  // A scheme needs its number and its name.
  const QString number = runtime::TrimBlanks(Text1[0]->text());
  if (number.isEmpty()) {
    CannotSave(QStringLiteral("Please enter a scheme number."));
    Text1[0]->setFocus();
    return false;
  }
  const QString description = runtime::TrimBlanks(Text1[1]->text());
  if (description.isEmpty()) {
    CannotSave(QStringLiteral("Please enter a scheme name."));
    Text1[1]->setFocus();
    return false;
  }
  // The values must fit the 16-bit score fields; nothing is written otherwise.
  std::array<qint16, 10> values{};
  for (int i = 0; i < 10; ++i) {
    // A score of 40000 gives no value and stops the save here, before the pointer changes or a
    // transaction starts.
    const std::optional<qint16> value = SlotValue(Text3[i]->text());
    if (!value) {
      CannotSave(QStringLiteral("Please enter a score between -32768 and 32767."));
      Text3[i]->setFocus();
      return false;
    }
    values[i] = *value;
  }
  std::array<QString, 10> texts;
  for (int i = 0; i < 10; ++i) {
    // Blanks are trimmed for the test alone; a text that has content is stored as typed, with any
    // blanks around it.
    texts[i] = runtime::TrimBlanks(Text2[i]->text()).isEmpty() ? QStringLiteral("-") : Text2[i]->text();
  }
  const QString roomType = runtime::TrimBlanks(Text1[2]->text());
  // The row and the room type's prompts are written together or not
  // at all.
  ui::SetMousePointer(ui::Pointer::Hourglass);
  try {
    database::RunInOneTransaction([&] {
      dao::Recordset& schemes = Cursor(TblSchemeNames);
      schemes.SetIndex(QStringLiteral("PrimaryKey"));
      schemes.Seek(QStringLiteral("="), {dao::Variant(number)});
      // There is no branch for a new or an existing number here: the Seek directly above places
      // the cursor, and StoreRow takes it from there.
      kit::StoreRow(schemes, [&] {
        schemes.Set("Scheme Number", number);
        schemes.Set("Description", description);
        for (int i = 0; i < 10; ++i) {
          schemes.Set(QStringLiteral("Score%1").arg(i), static_cast<int>(values[i]));
          schemes.Set(QStringLiteral("Score Text %1").arg(i), texts[i]);
        }
        schemes.Set("Show510Prompts", runtime::LeadingNumber(Command5->text()));
      });
      // Without a room type the scheme's row is saved alone, and the prompts stored for its room
      // types stay untouched.
      if (!roomType.isEmpty()) WriteSchemePrompts(number, roomType);
    });
  } catch (const dao::Error& e) {
    // The pointer goes back before the message opens, so that the user does not answer it under an
    // hourglass. The boxes keep their entries for another try.
    ui::SetMousePointer(ui::Pointer::Default);
    kit::ReportRefusedSave(QStringLiteral("The scheme ") + number, e);
    return false;
  }
  // Blank texts were saved as "-", and the boxes show it.
  for (int i = 0; i < 10; ++i) {
    if (texts[i] != Text2[i]->text()) Text2[i]->setText(texts[i]);
  }
  WriteCounts();
  ui::SetMousePointer(ui::Pointer::Default);
  return true;
}

// Replaces the stored prompts of one scheme and room type by the ticked rows; other room types are
// not touched. It deletes before it adds and lets a failure out as an exception, so it must run
// inside the caller's transaction, which then brings the old rows back.
void EditTables_Schemes::WriteSchemePrompts(const QString& number, const QString& roomType) {
  dao::Recordset& rows = Cursor(TblSchemePrompts);
  // The room type's old prompts go.
  rows.SetIndex(QStringLiteral("SchemeType"));
  rows.Seek(QStringLiteral("="), {dao::Variant(number), dao::Variant(roomType)});
  if (!rows.NoMatch()) {
    // The index keeps the rows of one scheme and room type together, so the loop can stop at the
    // first row that differs. The end is tested first because past it there is no row to read.
    while (!rows.IsEOF() && rows.Get("Scheme Number").toString() == number &&
           rows.Get("Room Type").toString() == roomType) {
      rows.Delete();
      // A deleted DAO row stays the current one until the cursor moves, so the step is needed
      // before the next row can be read.
      rows.MoveNext();
    }
  }
  // The ticked prompts come in the list's order, sorted or not.
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = ListView1->topLevelItem(i);
    if (!IsTicked(row)) continue;
    rows.AddNew();
    try {
      rows.Set("Scheme Number", number);
      rows.Set("Room Type", roomType);
      // A prompt 42 is written as 00042. FillForScheme seeks with the text that the list shows, so
      // the list and this field have to agree on that form.
      rows.Set("Prompt",
               runtime::FormatNumber(runtime::LeadingNumber(row->text(kNumber)), QStringLiteral("00000")));
      rows.Set("Weight", runtime::LeadingNumber(row->text(kWeight)));
      rows.Update();
    } catch (const dao::Error&) {
      // The row begun by AddNew is given up before the error goes on, so that the shared cursor is
      // not left in the middle of an edit. A failure of the cancel itself is passed over, and the
      // caller gets the first error.
      kit::PassOverFailure([&] {
        if (rows.EditMode()) rows.CancelUpdate();
      });
      throw;
    }
  }
}

// Empties the window for another scheme without touching the database. As the score slots stay
// filled, the next scheme starts with the scores and texts of the one before.
void EditTables_Schemes::SkinButton2_Click() {
  // The slots, the button and the status line stay.
  ListView1->clear();
  Text1[0]->clear();
  Text1[1]->clear();
  Text1[2]->clear();
  Label4->clear();
  Command3->hide();
  Text1[0]->setFocus();
}

void EditTables_Schemes::OPT_ADDNEW_Click() { SkinButton2_Click(); }

// Closes without writing; what was not saved with Update is dropped.
void EditTables_Schemes::SkinButton1_Click() { reject(); }

void EditTables_Schemes::OPT_EXIT_Click() { reject(); }

// Works on the number in the box, not on the scheme last loaded: a number typed over the one shown
// is the one that is checked, asked about and deleted.
void EditTables_Schemes::OPT_DELETE_Click() {
  const auto invalid = [this](const char* text) {
    ui::MsgBox(QString::fromLatin1(text), ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("INVALID SCHEME"));
    Text1[0]->setFocus();
  };
  const QString number = runtime::TrimBlanks(Text1[0]->text());
  if (number.isEmpty()) {
    invalid("Please enter a scheme number.");
    return;
  }
  // The scheme must exist.
  bool found = false;
  kit::PassOverFailure([&] {
    dao::Recordset& schemes = Cursor(TblSchemeNames);
    schemes.SetIndex(QStringLiteral("PrimaryKey"));
    schemes.Seek(QStringLiteral("="), {dao::Variant(number)});
    found = !schemes.NoMatch();
  });
  if (!found) {
    invalid("Scheme does not exist.");
    return;
  }
  // Nothing but a Yes goes on to the delete; No is handed over as the answer to start from.
  if (ui::MsgBox(QStringLiteral("Delete scheme ") + number + QStringLiteral("?"), ui::Buttons::YesNo,
                 ui::Icon::Question, QStringLiteral("DELETE SCHEME?"), ui::Answer::No) != ui::Answer::Yes) {
    return;
  }
  // The row and its prompts of every room type go together; the
  // audits made with the scheme stay.
  try {
    database::RunInOneTransaction([&] {
      dao::Recordset& schemes = Cursor(TblSchemeNames);
      // The row is sought anew inside the transaction because the question stood open in between;
      // the test below covers a row that has gone since the first check.
      schemes.SetIndex(QStringLiteral("PrimaryKey"));
      schemes.Seek(QStringLiteral("="), {dao::Variant(number)});
      if (!schemes.NoMatch()) schemes.Delete();
      dao::Recordset& rows = Cursor(TblSchemePrompts);
      // This index is sought by the scheme number alone, which brings the prompts of all its room
      // types together. The save uses SchemeType instead, which also takes the room type.
      rows.SetIndex(QStringLiteral("SchemeNumber"));
      rows.Seek(QStringLiteral("="), {dao::Variant(number)});
      // Leaves the lambda only: a scheme without prompts still has its own row deleted by the
      // transaction.
      if (rows.NoMatch()) return;
      while (!rows.IsEOF() && rows.Get("Scheme Number").toString() == number) {
        rows.Delete();
        rows.MoveNext();
      }
    });
  } catch (const dao::Error& e) {
    ui::MsgBox(QStringLiteral("The scheme ") + number + QStringLiteral(" could not be deleted: ") + kit::EngineText(e) +
                   QStringLiteral("."),
               ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("CANNOT DELETE"));
    return;
  }
  // The window is emptied for the next scheme.
  SkinButton2_Click();
}

void EditTables_Schemes::SkinButton4_Click() {
  // The preview follows also a refused save.
  SkinButton3_Click();
  // Read after the save, because a save that went through has put a dash into the blank text
  // boxes, and the preview should show the same.
  std::array<QString, 10> texts;
  for (int i = 0; i < 10; ++i) texts[i] = Text2[i]->text();
  ShowPalmMap(texts, ScoreChoiceCount);
}

// The room type box is left alone, so the next scheme appears with its prompts for the same room
// type and schemes can be compared step by step.
void EditTables_Schemes::Command13_Click(int index) {
  // The scheme after (index 0) or before (index 1) the one shown, wrapping round at either end.
  ui::SetMousePointer(ui::Pointer::Hourglass);
  QString number;
  kit::PassOverFailure([&] {
    dao::Recordset& schemes = Cursor(TblSchemeNames);
    schemes.SetIndex(QStringLiteral("PrimaryKey"));
    schemes.Seek(QStringLiteral("="), {dao::Variant(runtime::TrimBlanks(Text1[0]->text()))});
    // Starts as true so that an empty or unknown number is handled like a step over the end:
    // forward shows the first scheme and back the last. With schemes 1, 2 and 3, forward from 3
    // reaches the end and comes back to 1.
    bool past = true;
    if (!schemes.NoMatch()) {
      if (index == 0) {
        schemes.MoveNext();
        past = schemes.IsEOF();
      } else {
        schemes.MovePrevious();
        past = schemes.IsBOF();
      }
    }
    if (past) {
      if (index == 0) {
        schemes.MoveFirst();
      } else {
        schemes.MoveLast();
      }
    }
    // An empty table leaves the number empty.
    if (!schemes.IsEOF() && !schemes.IsBOF()) number = runtime::TrimBlanks(schemes.Get("Scheme Number").toString());
  });
  Text1[0]->setText(number);
  GetScheme(number);
  ui::SetMousePointer(ui::Pointer::Default);
}

void EditTables_Schemes::Command4_Click() {
  const QString answer = RunLookup(this, QStringLiteral("Scheme Names"), QStringLiteral("Scheme Number"),
                                   QStringLiteral("Description"), runtime::TrimBlanks(Text1[0]->text()));
  if (answer.isEmpty()) return;
  // Emptied before the load, so GetScheme fills the scheme's boxes, leaves the list empty and puts
  // the focus on the room type.
  Text1[2]->clear();
  Label4->clear();
  GetScheme(answer);
}

// Serves the two arrow buttons and also, with index 1, the places that want a first room type
// after a scheme is loaded. Without a scheme number it does nothing, as there would be no prompts
// to show.
void EditTables_Schemes::Command2_Click(int index) {
  if (runtime::TrimBlanks(Text1[0]->text()).isEmpty()) return;
  kit::PassOverFailure([&] {
    dao::Recordset& types = Cursor(TblRoomTypes);
    types.SetIndex(QStringLiteral("PrimaryKey"));
    const QString roomType = runtime::TrimBlanks(Text1[2]->text());
    if (roomType.isEmpty()) {
      // No room type yet: the first one.
      types.MoveFirst();
    } else {
      // From the room type shown, the one before (index 0) or after (index 1), wrapping round.
      types.Seek(QStringLiteral("="), {dao::Variant(roomType)});
      // A room type that is not in the table offers no point to step from, so the box and the list
      // stay as they are.
      if (types.NoMatch()) return;
      if (index == 0) {
        types.MovePrevious();
        if (types.IsBOF()) types.MoveLast();
      } else {
        types.MoveNext();
        if (types.IsEOF()) types.MoveFirst();
      }
    }
    const dao::Variant code = types.Get("Room Type");
    if (code.isNull()) return;
    // Show the room type and the scheme's prompts for it.
    Text1[2]->setText(code.toString());
    Label4->setText(types.Get("Description").toString());
    // Comes after the two lines above because GetScheme takes the room type from its box. For a
    // number that is not stored it empties both again, so a new scheme shows no room type until it
    // has been saved.
    GetScheme(runtime::TrimBlanks(Text1[0]->text()));
  });
  // Once the scheme has a name the focus goes to the room type.
  if (!runtime::TrimBlanks(Text1[1]->text()).isEmpty()) Text1[2]->setFocus();
}

void EditTables_Schemes::Command1_Click() {
  const QString answer = RunLookup(this, QStringLiteral("Room Types"), QStringLiteral("Room Type"),
                                   QStringLiteral("Description"), runtime::TrimBlanks(Text1[2]->text()));
  if (answer.isEmpty()) return;
  Text1[2]->setText(answer);
  kit::PassOverFailure([&] {
    dao::Recordset& types = Cursor(TblRoomTypes);
    types.SetIndex(QStringLiteral("PrimaryKey"));
    types.Seek(QStringLiteral("="), {dao::Variant(answer)});
    if (!types.NoMatch()) Label4->setText(types.Get("Description").toString());
  });
  // GetScheme does not look up the room type's description, which is why the label is set here
  // beforehand.
  GetScheme(runtime::TrimBlanks(Text1[0]->text()));
}

void EditTables_Schemes::Check1_Click() {
  const QString number = runtime::TrimBlanks(Text1[0]->text());
  if (number.isEmpty()) return;
  ui::DoEvents();
  // The list is read again instead of filtered because rows hidden by Check1 were deleted and can
  // come back only from the table. Ticks and weights that were not saved give way to the stored
  // ones.
  GetScheme(number);
}

// The first row decides for the whole list. If it is unticked and the others are ticked, the click
// ticks every row; the next click then unticks them all.
void EditTables_Schemes::Command3_Click() {
  if (ListView1->topLevelItemCount() == 0) return;
  const Qt::CheckState state = IsTicked(ListView1->topLevelItem(0)) ? Qt::Unchecked : Qt::Checked;
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i) ListView1->topLevelItem(i)->setCheckState(kNumber, state);
}

// The key comes in as a character code and goes back through the reference; 0 tells eventFilter to
// swallow it. Enter is turned into 0 after its work is done, so it does not travel on to the box
// or the dialog.
void EditTables_Schemes::Text1_KeyPress(int index, int& key) {
  // The number and room type boxes take code keys only; the name is upper-cased.
  if (index != 1) {
    // The filter takes a 16-bit reference and may change the key, so it works on a copy that is
    // written back when the key is accepted.
    std::int16_t k = static_cast<std::int16_t>(key);
    if (!common::FilterCodeKey(k)) {
      key = 0;
      return;
    }
    key = k;
  } else if (key > 0) {
    const QString upper = QString(QChar(static_cast<char16_t>(key))).toUpper();
    // Some letters have an upper case of two characters, such as the German sharp s, which becomes
    // SS. One key code cannot carry that, so such a key stays as it is.
    if (upper.size() == 1) key = upper.at(0).unicode();
  }
  if (key != 13) return;
  // Enter: the number loads its scheme, the name saves, the room type loads its prompts.
  key = 0;
  if (index == 0) {
    const QString number = runtime::TrimBlanks(Text1[0]->text());
    if (number.isEmpty()) return;
    // Dropping the old room type makes GetScheme stop after the scheme's boxes; the step below
    // then starts at the first room type and fills the list once.
    Text1[2]->clear();
    Label4->clear();
    GetScheme(number);
    Command2_Click(1);
  } else if (index == 1) {
    SkinButton3_Click();
    // A scheme just entered has no room type yet and gets the first one here, now that its row
    // exists. With a room type already shown, Enter saves and moves on to the next.
    Command2_Click(1);
  } else {
    kit::PassOverFailure([&] {
      dao::Recordset& types = Cursor(TblRoomTypes);
      types.SetIndex(QStringLiteral("PrimaryKey"));
      types.Seek(QStringLiteral("="), {dao::Variant(common::NormalizeKey(Text1[2]->text()))});
      if (!types.NoMatch()) Label4->setText(types.Get("Description").toString());
    });
    GetScheme(runtime::TrimBlanks(Text1[0]->text()));
  }
}

// Enter goes down the texts and from the last one back to the first: (9 + 1) % 10 = 0.
void EditTables_Schemes::Text2_KeyPress(int index, int& key) {
  if (key != 13) return;
  key = 0;
  Text2[(index + 1) % 10]->setFocus();  // a disabled box takes no focus
}

// Moves within the score column in the same way; the texts beside it are reached with Tab or the
// mouse.
void EditTables_Schemes::Text3_KeyPress(int index, int& key) {
  if (key != 13) return;
  key = 0;
  Text3[(index + 1) % 10]->setFocus();
}

// Puts in the dash that the save would write for a blank text, so the box shows beforehand what
// will be stored.
void EditTables_Schemes::Text2_LostFocus(int index) {
  if (runtime::TrimBlanks(Text2[index]->text()).isEmpty()) Text2[index]->setText(QStringLiteral("-"));
}

// A blank score becomes 0, which is also what GetScheme shows for a slot without a stored value.
void EditTables_Schemes::Text3_LostFocus(int index) {
  if (runtime::TrimBlanks(Text3[index]->text()).isEmpty()) Text3[index]->setText(QStringLiteral("0"));
}

void EditTables_Schemes::ListView1_LeftMouseUp() {
  WriteCounts();
  ui::DoEvents();
}

void EditTables_Schemes::ListView1_DblClick() { ListView1_LeftMouseUp(); }

// The list allows a single selection, so the first hit is the selected row; null means that
// nothing is selected, and the callers test for it.
QTreeWidgetItem* EditTables_Schemes::FirstSelectedRow() const {
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
    if (ListView1->topLevelItem(i)->isSelected()) return ListView1->topLevelItem(i);
  }
  return nullptr;
}

// Works on the selected row and not on the one under the pointer, which lets the Menu key share
// it. The position is used only to place the popup.
void EditTables_Schemes::ListView1_RightMouseUp(const QPoint& globalPos) {
  QTreeWidgetItem* row = FirstSelectedRow();
  if (row == nullptr) return;
  // Only prompts of type Q and S have a weight menu.
  const QString type = row->text(kType);
  if (type != QLatin1String("Q") && type != QLatin1String("S")) return;
  if (!IsTicked(row)) {
    ui::MsgBox(QStringLiteral("This prompt is not selected as part of the scheme."), ui::Buttons::OK,
               ui::Icon::Exclamation, QStringLiteral("CANNOT MODIFY VALUE"));
    return;
  }
  // The menu ticks the whole-number weight the row shows.
  const double whole = std::floor(runtime::LeadingNumber(row->text(kWeight)));
  // Sets all nine, so the tick of the row before is cleared. A weight of 5.5 ticks 5, while 0 or
  // 12 ticks none.
  for (int i = 1; i <= 9; ++i) SelVal[i]->setChecked(whole == i);
  IMPVAL->popup(globalPos);
}

// Changes the text in the list and nothing else; the weight reaches the table with the next save.
// The row is looked up again because the popup passes on no more than its index.
void EditTables_Schemes::SelVal_Click(int index) {
  QTreeWidgetItem* row = FirstSelectedRow();
  if (row == nullptr) return;
  std::optional<qint16> weight;
  if (index >= 1 && index <= 9) {
    weight = static_cast<qint16>(index);
  } else if (index == kOther) {
    // Other: asked until the weight fits 0 to 32767; an empty or negative answer changes nothing.
    for (;;) {
      const QString answer = runtime::TrimBlanks(ui::InputBox(QStringLiteral("Enter a weight for this item."),
                                                     QStringLiteral("ENTER WEIGHT"), QStringLiteral("0")));
      if (answer.isEmpty()) return;
      const double number = runtime::LeadingNumber(answer);
      if (number > kHighestWeightAnswer) {
        ui::MsgBox(QStringLiteral("Invalid weight.  Please enter a weight between 0-99999."), ui::Buttons::OK,
                   ui::Icon::Exclamation, QStringLiteral("INVALID WEIGHT"));
        continue;
      }
      // Rounded before the second limit is tested, because the rounded number is what gets stored:
      // 32767.4 becomes 32767 and is taken, while 32767.5 becomes 32768 and is asked for again.
      const double rounded = runtime::RoundHalfEven(number);
      // The weight field holds 16 bits.
      if (rounded > kHighestWeight) {
        ui::MsgBox(QStringLiteral("Invalid weight.  Please enter a weight between 0-32767."), ui::Buttons::OK,
                   ui::Icon::Exclamation, QStringLiteral("INVALID WEIGHT"));
        continue;
      }
      // Tested after rounding, so -0.4 counts as 0 and is taken, while -3 leaves the old weight in
      // place.
      if (rounded < 0) return;
      weight = static_cast<qint16>(rounded);
      break;
    }
  }
  if (weight) row->setText(kWeight, QString::number(*weight));
}

// Applies the column and direction already chosen without flipping them, so GetPromptsALL can call
// it after each refill and keep the user's order.
void EditTables_Schemes::SortList() {
  const Qt::SortOrder order = SchemeSortDirection == 1 ? Qt::AscendingOrder : Qt::DescendingOrder;
  ListView1->sortItems(sortColumn_, order);
  ListView1->header()->setSortIndicator(sortColumn_, order);
}

void EditTables_Schemes::SelectRow(QTreeWidgetItem* row) {
  ListView1->clearSelection();
  // Makes the row current for the keyboard but leaves the selection alone; the selection is set by
  // the next line.
  ListView1->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
  row->setSelected(true);
  ListView1->scrollToItem(row);
}

void EditTables_Schemes::ListView1_ColumnClick(int column) {
  if (column < 0 || column >= ListView1->columnCount()) return;
  // Remembered before the sort moves the rows. The item pointer stays valid while its position
  // changes, so SelectRow can select it again and scroll to it.
  QTreeWidgetItem* selected = FirstSelectedRow();
  SchemeSortDirection = SchemeSortDirection == 0 ? 1 : 0;
  sortColumn_ = column;
  sorted_ = true;
  SortList();
  ListView1->header()->setSortIndicatorShown(true);
  if (selected != nullptr) SelectRow(selected);
}

// Turns Qt events into the window's handlers: the right button on the list, and focus and keys of
// the entry boxes. Returning true ends an event here; otherwise it goes on to the control as
// usual.
bool EditTables_Schemes::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ListView1->viewport()) {
    if (event->type() == QEvent::MouseButtonRelease) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::RightButton) {
        ListView1_RightMouseUp(mouse->globalPosition().toPoint());
        return true;
      }
    }
    return QDialog::eventFilter(watched, event);
  }
  auto* box = qobject_cast<kit::EntryBox*>(watched);
  if (box == nullptr) return QDialog::eventFilter(watched, event);
  int group = -1;
  int index = -1;
  for (int i = 0; i < 10 && group < 0; ++i) {
    // Text1 has three boxes and the other arrays ten, so the index test has to stand before the
    // access to Text1.
    if (i < 3 && box == Text1[i]) group = 1, index = i;
    if (box == Text2[i]) group = 2, index = i;
    if (box == Text3[i]) group = 3, index = i;
  }
  if (group < 0) return QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::FocusIn) {
    // Selects the whole content on entry, so that typing replaces the old value.
    box->selectAll();
  } else if (event->type() == QEvent::FocusOut) {
    if (group == 2) Text2_LostFocus(index);
    if (group == 3) Text3_LostFocus(index);
  } else if (event->type() == QEvent::KeyPress) {
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    int key = 0;
    if (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter) {
      key = 13;
    } else if (keyEvent->key() == Qt::Key_Backspace) {
      // Backspace is passed on as character code 8, so the code filter gets to see it like the
      // typed characters.
      key = 8;
    } else if (keyEvent->text().size() == 1 && keyEvent->text().at(0).isPrint()) {
      key = keyEvent->text().at(0).unicode();
    } else {
      // Arrows, Tab and shortcuts such as Ctrl+C yield no single printable character; they pass by
      // the handlers and keep their usual effect in the box.
      return QDialog::eventFilter(watched, event);
    }
    if (group == 1) Text1_KeyPress(index, key);
    if (group == 2) Text2_KeyPress(index, key);
    if (group == 3) Text3_KeyPress(index, key);
    // A dropped key goes no further; the box itself upper-cases and limits
    // the keys it takes.
    if (key == 0) return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Load and first activation run before the window is shown, so it opens with a scheme already
// filled in; activations that follow only set the colour and the focus. The window lives on the
// stack and its state ends with this call, apart from shared values such as SchemeSortDirection
// and ScoreChoiceCount.
void ShowEditTablesSchemes() {
  EditTables_Schemes window(program::ModalParent());
  window.Form_Load();
  window.Form_Activate();
  ui::ShowModal(&window);
}

}  // namespace programme
