/*
 * Lets the user choose, field by field, whether a report shows the field and which of its values
 * it covers, and keeps such choices as named templates in the building database. A field line
 * carries its flag in its own text, a value its choice in its check mark, and SaveTemplate and
 * Combo1_Click carry both to and from the two "Saved Formulas" tables. Form_Load must run before
 * Form_Activate, and a value list stays empty until ChooseField first needs it. The one window
 * outlives its modal showing, so the choices are still there at the next one.
 */
#include "reports/formulate.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <map>

#include "common/shared_helpers.h"
#include "database/building_db.h"
#include "database/one_transaction.h"
#include "kit/back_colour.h"
#include "kit/check_column.h"
#include "kit/editor_parts.h"
#include "kit/page_layout.h"
#include "kit/pass_over.h"
#include "kit/see_through.h"
#include "kit/text_sort_item.h"
#include "platform/dao/dao.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui.h"
#include "program/frame.h"
#include "program/main_state.h"
#include "reports/report_state.h"

namespace reports {

namespace {

using kit::Place;
using kit::Px;

// Where the values of each field come from: the table, the field that orders
// the list (the table's index on it) and the description shown beside it.
struct FieldSource {
  const char* caption;
  const char* table;
  const char* value;
  const char* description;  // nullptr: one column
};

// The position in this table is the field's number k everywhere: the line in List1, the index in
// ListView1, the column "Option" k and the number saved in [Array]. Room Number, for example, is 1
// and so uses Option1 and Array 1. Another order here would give saved templates another meaning.
constexpr FieldSource kSources[FormulateFields] = {
    {"Date of Audit", "Audit Main", "Date", nullptr},
    {"Room Number", "Room Info", "Room Number", "Room Name"},
    {"Room Name", "Room Info", "Room Name", nullptr},
    {"Room Type", "Room Types", "Room Type", "Description"},
    {"", "Sort Field 1", "Sort Field", "Description"},
    {"", "Sort Field 2", "Sort Field", "Description"},
    {"", "Sort Field 3", "Sort Field", "Description"},
    {"", "Sort Field 4", "Sort Field", "Description"},
    {"Prompt", "Prompts", "Prompt", "Description"},
    {"Auditor ID", "Auditors", "AuditorID", "Name"},
};

constexpr int kLineWidth = 99;   // the caption part of a field line
constexpr int kNameLength = 50;  // a template name
const QString kSaveTitle = QStringLiteral("CANNOT SAVE");

QString Br(const char* name) { return database::SqlName(QString::fromUtf8(name)); }

// The `true` cuts a caption longer than the width, so the flag is the hundredth character whatever
// the caption. "Prompt" gets 93 blanks and then the flag.
QString FlagLine(const QString& caption, QChar flag) { return caption.leftJustified(kLineWidth, QLatin1Char(' '), true) + flag; }

// A field line: the caption padded to its width and the flag after it, the
// form the window reads the flag back from; assistive technology reads the
// caption and what the flag means instead of the blanks and the digit.
void SetFieldLine(QListWidgetItem& line, const QString& caption, QChar flag) {
  line.setText(FlagLine(caption, flag));
  // SetFieldFlag hands in the caption with padding still on it, hence the trim.
  line.setData(Qt::AccessibleTextRole, caption.trimmed() + (flag == QLatin1Char('0')
                                                                ? QStringLiteral(", Show in Report")
                                                                : QStringLiteral(", Do Not Show in Report")));
}

dao::Database& Db() { return database::BuildingDatabase(database::ClosedText::NoneOpen); }

// The pointer clears itself when the window is destroyed, also when its parent does that, so a
// null here reliably means that there is no window.
QPointer<Formulate>& Window() {
  static QPointer<Formulate> window;
  return window;
}

}  // namespace

// Builds and connects the controls without reading the database; the captions, templates and
// values come with Form_Load and ChooseField.
Formulate::Formulate(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Formulate"));
  setWindowTitle(QStringLiteral("Extended narrow report selection"));
  // No control box; the window manager's close is taken as "Finished".
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(Px(8145), Px(8835));

  List1 = kit::Named(new QListWidget(this), QStringLiteral("List1"));
  List1->setAccessibleName(QStringLiteral("Fields"));
  Place(List1, 120, 120, 3255, 3615);
  // The flag at the end of each line lies beyond the visible width.
  List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  List1->setTextElideMode(Qt::ElideNone);
  List1->setWordWrap(false);

  Frame2 = kit::Named(new QGroupBox(QStringLiteral("Select Field"), this), QStringLiteral("Frame2"));
  Place(Frame2, 120, 3840, 3255, 975);
  auto* show = new QRadioButton(QStringLiteral("Show in Report"), Frame2);
  Place(show, 120, 270, 3000, 300);
  auto* hide = new QRadioButton(QStringLiteral("Do Not Show in Report"), Frame2);
  Place(hide, 120, 600, 3000, 300);
  // The index of each option matches the flag digit that Option1_Click writes: 0 shows the field,
  // 1 leaves it out.
  Option1.Add(QStringLiteral("Option1"), 0, show);
  Option1.Add(QStringLiteral("Option1"), 1, hide);
  for (QRadioButton* option : {show, hide}) kit::LetFrameShowThrough(option);  // the frame shows through
  show->setChecked(true);

  Check2 = kit::Named(new QCheckBox(QStringLiteral("Recalculate Scores"), this), QStringLiteral("Check2"));
  Place(Check2, 240, 4920, 3000, 300);
  // ChooseField enables the box when the prompts are the chosen field.
  Check2->setEnabled(false);

  Frame1 = kit::Named(new QGroupBox(QStringLiteral("Select Field Values"), this), QStringLiteral("Frame1"));
  Place(Frame1, 3495, 60, 4530, 5820);
  for (int k = 0; k < FormulateFields; ++k) {
    auto* list = new QTreeWidget(Frame1);
    ListView1.Add(QStringLiteral("ListView1"), k, list);
    list->setAccessibleName(QStringLiteral("Values of the field"));
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setAllColumnsShowFocus(true);
    list->setSortingEnabled(false);
    // The column the list is sorted by. ListView1_ColumnClick changes it and ChooseField reads it
    // when the field is chosen again.
    list->setProperty("SortKey", 0);
    const bool twoColumns = kSources[k].description != nullptr;
    if (twoColumns) {
      list->setHeaderLabels({QStringLiteral("Value"), QStringLiteral("Description")});
      const int box = kit::SetCheckColumnWidth(list, 0, Px(1500));
      list->setColumnWidth(1, Px(2600) - box);
    } else {
      list->setHeaderLabels({QStringLiteral("Value")});
    }
    list->header()->setSectionsClickable(true);
    Place(list, 120, 270, 4290, 4890);
    list->hide();
    // A value chosen by key marks the selection as a click does; the click
    // on the row already current (its check box) still counts.
    connect(list, &QTreeWidget::currentItemChanged, this, [this, k](QTreeWidgetItem* current) {
      if (current != nullptr) ListView1_Click(k);
    });
    connect(list, &QTreeWidget::itemClicked, this, [this, k] { ListView1_Click(k); });
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this, k] { ListView1_DblClick(k); });
    connect(list->header(), &QHeaderView::sectionClicked, this, [this, k](int column) { ListView1_ColumnClick(k, column); });
  }
  Label1 = kit::Named(new QLabel(QStringLiteral("Select:"), Frame1), QStringLiteral("Label1"));
  Place(Label1, 120, 5325, 660, 300);
  const char* buttons[] = {"All", "Down", "Up", "Range"};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QPushButton(QString::fromLatin1(buttons[i]), Frame1);
    Command2.Add(QStringLiteral("Command2"), i, b);
    // Push buttons in a dialog are auto-default; left so, Enter in the template's name box could
    // press one of them.
    b->setAutoDefault(false);
    // The left edges fall at 840, 1740, 2640 and 3540, with 45 between the buttons; the last one
    // ends at 4395, inside the frame's 4530.
    Place(b, 840 + i * 900, 5265, 855, 375);
    connect(b, &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
  }

  Frame3 = kit::Named(new QGroupBox(QStringLiteral("Selection Template"), this), QStringLiteral("Frame3"));
  Place(Frame3, 120, 6000, 7905, 855);
  Combo1 = kit::Named(new DropDownComboBox(Frame3), QStringLiteral("Combo1"));
  Combo1->setEditable(true);
  // The box is named by its frame's title; its text part, which holds the
  // template's name as typed or chosen, is told apart from the box.
  Combo1->setAccessibleName(QStringLiteral("Selection Template"));
  Combo1->lineEdit()->setAccessibleName(QStringLiteral("Selection Template name"));
  // Enter in an editable box would otherwise add the typed text as an entry, and an entry without
  // a code at its end cannot be loaded.
  Combo1->setInsertPolicy(QComboBox::NoInsert);
  Place(Combo1, 120, 330, 6240, 315);
  Command1 = kit::Named(new QPushButton(QStringLiteral("Save"), Frame3), QStringLiteral("Command1"));
  Command1->setAutoDefault(false);
  Place(Command1, 6480, 300, 1305, 375);
  // Saving becomes possible with the first choice of a value (ListView1_Click) or with a loaded
  // template (Combo1_Click).
  Command1->setEnabled(false);

  Check1 = kit::Named(new QCheckBox(QStringLiteral("Use this data selection when running reports"), this),
                             QStringLiteral("Check1"));
  Place(Check1, 240, 7080, 5400, 300);
  SkinButton1 = kit::Named(new QPushButton(QStringLiteral("Finished"), this), QStringLiteral("SkinButton1"));
  SkinButton1->setAutoDefault(false);
  Place(SkinButton1, 6240, 7920, 1785, 450);

  // A field is chosen whenever the current line changes, by click or by key
  // (once per change); moved by key, the focus stays on the field list.
  connect(List1, &QListWidget::currentRowChanged, this, [this](int row) {
    // Clearing the list leaves no current line, which is reported as -1.
    if (row < 0) return;
    ChooseField(row, focusWidget() != List1 || QGuiApplication::mouseButtons() != Qt::NoButton);
  });
  // `clicked` comes from the user's action and not from setChecked, so ChooseField can set the
  // options, and Form_Activate the check box, without these handlers writing anything back.
  connect(show, &QRadioButton::clicked, this, [this] { Option1_Click(0); });
  connect(hide, &QRadioButton::clicked, this, [this] { Option1_Click(1); });
  connect(Check2, &QCheckBox::clicked, this, [this] { Check2_Click(); });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(SkinButton1, &QPushButton::clicked, this, [this] { SkinButton1_Click(); });
  // `activated` reports a choice made by the user, even of the entry already current; entries
  // inserted by the program do not load a template.
  connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this] { Combo1_Click(); });
  Combo1->onDropDown = [this] { Combo1_DropDown(); };
  // Letters typed into the name box are upper-cased.
  connect(Combo1->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    // setText below does not raise `textEdited` again, so the handler does not call itself.
    const QString upper = text.toUpper();
    if (upper == text) return;
    QLineEdit* box = Combo1->lineEdit();
    // setText puts the cursor at the end, which would disturb typing in the middle of a name.
    const int pos = box->cursorPosition();
    box->setText(upper);
    box->setCursorPosition(pos);
  });
}

// ---- Creation and activation

void Formulate::Form_Load() {
  List1->clear();
  for (int k = 0; k < FormulateFields; ++k) {
    // The four sort fields have an empty caption in kSources and take their names from the
    // program, which numbers them from 1.
    const QString caption = k >= FieldSortField1 && k < FieldPrompt ? program::SortFieldName(k - FieldSortField1 + 1)
                                                                       : QString::fromUtf8(kSources[k].caption);
    auto* line = new QListWidgetItem(List1);
    SetFieldLine(*line, caption, QLatin1Char('0'));
  }
  // Makes the next Form_Activate start afresh; later activations find it false and keep the lists
  // with their check marks.
  emptyListsOnActivate_ = true;

  Combo1->clear();
  kit::PassOverFailure([this] {
    Db().ForEachRow(QStringLiteral("SELECT [Code], [Description] FROM [Saved Formulas- Describe] ORDER BY [Code], rowid"), {},
                    [this](const dao::QueryRow& row) {
                      AddTemplateEntry(MakeEntry(row.Value(1).toString(), static_cast<int>(row.Value(0).toLong())));
                    });
  });
  // Qt makes the first entry put into an empty box current, so the choice and the name are cleared
  // once the entries are in.
  Combo1->setCurrentIndex(-1);
  Combo1->setEditText(QString());
  // The frames lie straight on the window: one panel in the back colour, so
  // that no frame's title stands on a strip of it.
  kit::PassOverFailure([this] { kit::ApplyPanelBackColor(this); });
}

// ShowFormulate calls this before each showing. Only the first one after Form_Load empties the
// value lists and goes to the date field.
void Formulate::Form_Activate() {
  ui::SetMousePointer(ui::Pointer::Default);
  // The first value chosen in this showing may again propose a name and tick Check1, see
  // ListView1_Click.
  modifiedMarked_ = false;
  if (emptyListsOnActivate_) {
    emptyListsOnActivate_ = false;
    for (QTreeWidget* list : ListView1.Items()) list->clear();
    ChooseField(FieldDate);
  }
  Check2->setChecked(RescoreExtendedSelection);
}

// ---- Fields

int Formulate::ChosenField() const { return List1->currentRow() < 0 ? 0 : List1->currentRow(); }

// Reads the last character of the line, as FlagLine put it there. A line that is missing or empty
// counts as shown.
QChar Formulate::FieldFlag(int k) const {
  const QListWidgetItem* line = List1->item(k);
  if (line == nullptr || line->text().isEmpty()) return QLatin1Char('0');
  return line->text().back();
}

void Formulate::SetFieldFlag(int k, QChar flag) {
  QListWidgetItem* line = List1->item(k);
  if (line == nullptr) return;
  // The first 50 characters hold the caption and padding but not the old flag, which stands behind
  // 99 characters; SetFieldLine then pads the text anew.
  SetFieldLine(*line, line->text().left(kNameLength), flag);
}

// Reads a field's values on first use. A list that already has lines returns at once, which keeps
// its check marks but also means that rows added to the table later do not appear; a list that
// came out empty is read again at the next choice.
void Formulate::FillValueList(int k) {
  QTreeWidget* list = ListView1[k];
  if (list->topLevelItemCount() > 0) return;
  const FieldSource& src = kSources[k];
  const bool twoColumns = src.description != nullptr;
  const QString value = Br(src.value);
  const QString table = Br(src.table);
  // The rows are taken in the order of the table's index on the value (the row
  // id after equal values); a row whose value equals the one added last adds
  // nothing, and rows without a value are passed over.
  QList<QTreeWidgetItem*> items;
  QString last;
  const auto add = [&](const QString& text, const QString& description) {
    // Comparing with the previous value is enough because equal values follow each other in the
    // sorted rows. "Hall", "Hall", "hall" gives two lines, since this comparison does regard case.
    if (text.isEmpty() || (!items.isEmpty() && text == last)) return;
    last = text;
    auto* item = new kit::TextSortItem();
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    item->setText(0, text);
    if (twoColumns) item->setText(1, description);
    items.append(item);
  };
  try {
    if (twoColumns) {
      // Code tables: one row per code.
      Db().ForEachRow(QStringLiteral("SELECT ") + value + QStringLiteral(", ") + Br(src.description) + QStringLiteral(" FROM ") +
                          table + QStringLiteral(" ORDER BY ") + value + QStringLiteral(", rowid"),
                      {}, [&](const dao::QueryRow& row) {
                        if (!row.Value(0).isNull()) add(row.Value(0).toString(), row.Value(1).toString());
                      });
    } else {
      // Dates and room names repeat. The distinct values in index order are
      // the rows' values when none holds a letter (only letters compare
      // without regard to case); otherwise every row is read.
      const QString rows = QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") + value +
                           QStringLiteral(" IS NOT NULL ORDER BY ") + value;
      QStringList distinct;
      bool letters = false;
      // The distinct values are collected first and added only after the whole result has been
      // seen, because a letter in the last one still calls for the full read.
      Db().ForEachRow(QStringLiteral("SELECT DISTINCT ") + value + rows, {}, [&](const dao::QueryRow& row) {
        const QString text = row.Value(0).toString();
        for (QChar c : text) {
          if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))) {
            letters = true;
            break;
          }
        }
        distinct.append(text);
      });
      if (!letters) {
        for (const QString& text : distinct) add(text, QString());
      } else {
        // Where case is disregarded, DISTINCT gives one row for "Hall" and "hall". Reading every
        // row lets `add` see both spellings.
        Db().ForEachRow(QStringLiteral("SELECT ") + value + rows + QStringLiteral(", rowid"), {},
                        [&](const dao::QueryRow& row) { add(row.Value(0).toString(), QString()); });
      }
    }
  } catch (const ui::ProgramEnded&) {
    // The items belong to no tree yet and must be freed here. The end of the program is passed on
    // instead of being taken for an unreadable table.
    qDeleteAll(items);
    throw;
  } catch (...) {
    // A table that cannot be read leaves the list empty.
    qDeleteAll(items);
    return;
  }
  list->addTopLevelItems(items);
}

// A column the list does not have falls back to the first: column 1 in the one-column date list
// sorts by column 0.
void Formulate::SortList(QTreeWidget* list, int column, Qt::SortOrder order) {
  if (column < 0 || column >= list->columnCount()) column = 0;
  list->sortItems(column, order);
}

// Brings everything that depends on the chosen field into step: the current line, the option, the
// value list and "Recalculate Scores". A number outside the fields changes nothing, and
// `focusValues` false leaves the keyboard focus where it is.
void Formulate::ChooseField(int k, bool focusValues) {
  if (k < 0 || k >= FormulateFields) return;
  ui::SetMousePointer(ui::Pointer::Hourglass);
  if (List1->currentRow() != k) {
    // Setting the row would otherwise signal a change of line and run this method a second time
    // from inside itself.
    const QSignalBlocker quiet(List1);
    List1->setCurrentRow(k);
  }
  // "Recalculate Scores" only with the prompts.
  Check2->setEnabled(k == FieldPrompt);
  // Has to come before the sort and the choice of a first line, which both work on the filled
  // list.
  FillValueList(k);
  // The field's flag chooses its option.
  Option1[FieldFlag(k) == QLatin1Char('0') ? 0 : 1]->setChecked(true);
  // Newest dates first; the other lists ascending.
  QTreeWidget* list = ListView1[k];
  // The column last clicked is kept from one choice of the field to the next, while the direction
  // goes back to the one given here.
  SortList(list, list->property("SortKey").toInt(), k == FieldDate ? Qt::DescendingOrder : Qt::AscendingOrder);
  if (list->topLevelItemCount() > 0) {
    // Not the user's choice of a value.
    const QSignalBlocker quiet(list);
    // Gives "Down" and "Up" a line to start from.
    list->setCurrentItem(list->topLevelItem(0));
  }
  // Only the chosen field's list shows.
  for (QTreeWidget* other : ListView1.Items()) other->hide();
  list->show();
  list->raise();
  if (focusValues) list->setFocus();
  ui::SetMousePointer(ui::Pointer::Default);
}

void Formulate::List1_Click() { ChooseField(ChosenField()); }

// The choice is kept in the line's text, from where SaveTemplate reads it back with FieldFlag.
void Formulate::Option1_Click(int index) { SetFieldFlag(ChosenField(), index == 0 ? QLatin1Char('0') : QLatin1Char('1')); }

// Takes effect at once, whereas Check1 is taken over when the window is finished.
void Formulate::Check2_Click() { RescoreExtendedSelection = Check2->isChecked(); }

// ---- Values

void Formulate::Command2_Click(int index) {
  // Works on the chosen field's list alone; `index` follows the order of the button captions in
  // the constructor.
  QTreeWidget* list = ListView1[ChosenField()];
  const int count = list->topLevelItemCount();
  if (count == 0) return;
  ui::SetMousePointer(ui::Pointer::Hourglass);
  QTreeWidgetItem* selected = list->currentItem();
  const int at = selected != nullptr ? list->indexOfTopLevelItem(selected) : 0;
  // Checks the lines `from` to `to`, both included, and leaves marks outside them as they are.
  const auto check = [list](int from, int to) {
    for (int i = from; i <= to; ++i) list->topLevelItem(i)->setCheckState(0, Qt::Checked);
  };
  switch (index) {
    case 0: {  // "All"
      // The marks are cleared only when every line has one; a partly checked list is completed
      // first. With 3 of 5 lines checked, one press checks all 5 and the next clears them.
      bool all = true;
      for (int i = 0; i < count && all; ++i) all = list->topLevelItem(i)->checkState(0) == Qt::Checked;
      for (int i = 0; i < count; ++i) list->topLevelItem(i)->setCheckState(0, all ? Qt::Unchecked : Qt::Checked);
      break;
    }
    // With ten lines and the fourth one current, `at` is 3: "Down" checks 3 to 9 and "Up" 0 to 3,
    // the current line included both times.
    case 1: check(at, count - 1); break;  // "Down"
    case 2: check(0, at); break;          // "Up"
    case 3: {                             // "Range"
      // Fills the gap between the first two checked lines from the top. With 2, 5 and 8 checked it
      // checks 2 to 5 and leaves 6 and 7 alone; with fewer than two checked lines nothing happens.
      int first = -1;
      int second = -1;
      for (int i = 0; i < count && second < 0; ++i) {
        if (list->topLevelItem(i)->checkState(0) != Qt::Checked) continue;
        if (first < 0) {
          first = i;
        } else {
          second = i;
        }
      }
      if (second >= 0) check(first, second);
      break;
    }
    default: break;
  }
  if (selected != nullptr) {
    const QSignalBlocker quiet(list);
    list->setCurrentItem(selected);
  }
  list->setFocus();
  ui::SetMousePointer(ui::Pointer::Default);
}

// Acts on the first choice of a value in each showing. Later ones return at once, so a name the
// user has since cleared or a Check1 since unticked stays that way.
void Formulate::ListView1_Click(int /*index*/) {
  if (modifiedMarked_) return;
  modifiedMarked_ = true;
  // A name already there is kept, so changing a loaded template and saving it leads to the
  // question about overwriting.
  if (Combo1->currentText().isEmpty()) Combo1->setEditText(QStringLiteral("Modified data settings").toUpper());
  Command1->setEnabled(true);
  Check1->setChecked(true);
}

// Sets the check mark and does not toggle it, so a line that is already checked stays checked.
void Formulate::ListView1_DblClick(int index) {
  QTreeWidget* list = ListView1[index];
  if (QTreeWidgetItem* item = list->currentItem()) item->setCheckState(0, Qt::Checked);
}

void Formulate::ListView1_ColumnClick(int index, int column) {
  QTreeWidget* list = ListView1[index];
  // One alternation for all ten lists, ascending first.
  const Qt::SortOrder order = nextSortAscending_ ? Qt::AscendingOrder : Qt::DescendingOrder;
  nextSortAscending_ = !nextSortAscending_;
  list->setProperty("SortKey", column);
  // Sorting moves the lines, so the item itself is remembered and not its row number.
  QTreeWidgetItem* selected = list->currentItem();
  SortList(list, column, order);
  if (selected != nullptr) {
    const QSignalBlocker quiet(list);
    list->setCurrentItem(selected);
    list->scrollToItem(selected);
  }
}

// ---- Templates

QString Formulate::MakeEntry(const QString& name, int code) {
  // Keeps the code in the entry's text: "SPRING" with code 12 becomes "SPRING", 300 blanks and
  // "12". EntryName and EntryCode take the two apart again, so all three must agree on the form.
  return name + QString(300, QLatin1Char(' ')) + QString::number(code);
}

QString Formulate::EntryName(const QString& entry) {
  // Text without the run of blanks is taken as a name as it stands.
  const int gap = entry.indexOf(QString(300, QLatin1Char(' ')));
  return runtime::TrimBlanks(gap < 0 ? entry : entry.left(gap));
}

int Formulate::EntryCode(const QString& entry) {
  // Walks back over the digits at the end, and over one minus sign before them. The blanks stop
  // the walk, so "ROOM 5" with code 12 gives 12 and not 512; text that does not end in a digit
  // gives 0.
  int start = entry.size();
  while (start > 0 && entry[start - 1].isDigit()) --start;
  if (start > 0 && entry[start - 1] == QLatin1Char('-')) --start;
  return entry.mid(start).toInt();
}

void Formulate::AddTemplateEntry(const QString& entry) {
  // The list is kept sorted without regard to case; adding an entry leaves
  // the name box as it was.
  const QString text = Combo1->currentText();
  const int current = Combo1->currentIndex();
  // An entry that compares equal to listed ones goes behind them.
  int at = 0;
  while (at < Combo1->count() && runtime::CompareText(Combo1->itemText(at), entry) <= 0) ++at;
  {
    const QSignalBlocker quiet(Combo1);
    Combo1->insertItem(at, entry);
    // Inserting can move the current entry, or make the first entry current in a box that had
    // none. With entry 2 current, an insertion at 1 makes it 3 and one at 5 leaves it 2; -1 stays
    // -1.
    Combo1->setCurrentIndex(current < 0 ? -1 : (current >= at ? current + 1 : current));
    Combo1->setEditText(text);
  }
}

// The name stays empty unless an entry is picked, whose name Combo1_Click then fills in.
void Formulate::Combo1_DropDown() { Combo1->setEditText(QString()); }

// Loads the chosen template. Its row is read before the window is touched: when no row has the
// code, the flags and check marks stay as they are, and just the name, the date field and Check1
// are set.
void Formulate::Combo1_Click() {
  const int index = Combo1->currentIndex();
  if (index < 0) return;
  const QString entry = Combo1->itemText(index);
  const int code = EntryCode(entry);
  bool found = false;
  int option10 = 0;
  std::array<QChar, FormulateFields> flags;
  flags.fill(QLatin1Char('0'));
  kit::PassOverFailure([&] {
    const dao::QueryResult row = Db().OpenQuery(
        QStringLiteral("SELECT [Option0], [Option1], [Option2], [Option3], [Option4], [Option5], [Option6], [Option7], "
                       "[Option8], [Option9], [Option10] FROM [Saved Formulas- Describe] WHERE [Code] = ? ORDER BY rowid"),
        {dao::Variant(code)});
    // Leaves the lambda only; `found` stays false and the code after it goes on.
    if (row.rows.empty()) return;
    found = true;
    for (int k = 0; k < FormulateFields; ++k) {
      // The last digit becomes the flag, so a stored 1 and a stored -1 both hide the field, and 0
      // shows it.
      const QString digits = QString::number(row.rows[0][k].toLong());
      flags[k] = digits.back();
    }
    option10 = static_cast<int>(row.rows[0][10].toLong());
  });
  if (found) {
    ui::SetMousePointer(ui::Pointer::Hourglass);
    // The flags, and no value checked.
    for (int k = 0; k < FormulateFields; ++k) {
      SetFieldFlag(k, flags[k]);
      QTreeWidget* list = ListView1[k];
      // A list not filled so far has no lines to clear, and its lines come in unchecked when
      // ChooseField fills it.
      for (int i = 0; i < list->topLevelItemCount(); ++i) list->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    }
    // The recalculation option.
    Check2->setChecked(option10 > 0);
    // setChecked does not raise `clicked`, so Check2_Click does not run and the shared value has
    // to be set here.
    RescoreExtendedSelection = Check2->isChecked();
    // The saved values, each on the first item that shows it; values no
    // longer listed are passed over.
    std::map<int, QStringList> saved;
    kit::PassOverFailure([&] {
      Db().ForEachRow(QStringLiteral("SELECT [Array], [Value] FROM [Saved Formulas] WHERE [Code] = ? ORDER BY [Array], rowid"),
                      {dao::Variant(code)}, [&](const dao::QueryRow& row) {
                        saved[static_cast<int>(row.Value(0).toLong())].append(row.Value(1).toString());
                      });
    });
    for (int k = 0; k < FormulateFields; ++k) {
      // Needed for more than display: it fills the field's list if that is still empty, and
      // without lines no saved value could be checked.
      ChooseField(k);
      const auto values = saved.find(k);
      if (values == saved.end()) continue;
      QTreeWidget* list = ListView1[k];
      QHash<QString, QTreeWidgetItem*> first;
      for (int i = list->topLevelItemCount() - 1; i >= 0; --i) first.insert(list->topLevelItem(i)->text(0), list->topLevelItem(i));
      for (const QString& value : values->second) {
        if (QTreeWidgetItem* item = first.value(value)) item->setCheckState(0, Qt::Checked);
      }
    }
    // A loaded template can be saved again.
    Command1->setEnabled(true);
  }
  ui::SetMousePointer(ui::Pointer::Default);
  // Choosing an entry puts its whole text into the box, blanks and code included; this leaves the
  // name alone.
  Combo1->setEditText(EntryName(entry));
  ChooseField(FieldDate);
  Check1->setChecked(true);
  // Comes last because ChooseField can move the focus to the values.
  List1->setFocus();
}

// Writes the flags, the recalculation mark and the checked values under one code. For a new
// template `code` is chosen here and handed back; otherwise it names the row to overwrite. A
// failure is told to the user and returns false.
bool Formulate::SaveTemplate(const QString& name, bool isNew, int& code) {
  try {
    if (isNew) {
      // The highest code plus one; the smallest free code once 32767 is taken.
      std::vector<int> codes;
      // The ascending order matters below: back() is the highest code, and the search for a gap
      // relies on it.
      Db().ForEachRow(QStringLiteral("SELECT [Code] FROM [Saved Formulas- Describe] WHERE [Code] IS NOT NULL ORDER BY [Code]"),
                      {}, [&](const dao::QueryRow& row) { codes.push_back(static_cast<int>(row.Value(0).toLong())); });
      if (codes.empty()) {
        code = 1;
      } else if (codes.back() < 32767) {
        code = codes.back() + 1;
      } else {
        code = 1;
        // With 1, 2, 4 and 32767 taken, `code` goes from 1 to 2 to 3 and stops at 4, so 3 is used.
        // Codes below the candidate, such as negative ones or repeats, are skipped.
        for (int c : codes) {
          if (c < code) continue;
          if (c == code) ++code;
          else break;
        }
      }
    }
    // Overwriting deletes the old values before the new ones are written, so a failure in between
    // must undo both.
    database::RunInOneTransaction([&] {
      dao::Recordset& describe = database::Cursor(database::TblSavedFormulasDescribe);
      // Seek looks in the index set here, so this has to come first.
      describe.SetIndex(QStringLiteral("PrimaryKey"));
      if (isNew) {
        describe.AddNew();
      } else {
        describe.Seek(QStringLiteral("="), {dao::Variant(code)});
        // Edit needs a record found by Seek. The row may have gone since the name was looked up;
        // throwing leaves the transaction and reaches the message below.
        if (describe.NoMatch()) throw dao::Error(3021, QStringLiteral("The template no longer exists."));
        describe.Edit();
        // The values are replaced as a whole, so one that has since been unchecked does not remain
        // in the template.
        Db().Execute(QStringLiteral("DELETE FROM [Saved Formulas] WHERE [Code] = ?"), {dao::Variant(code)});
      }
      describe.Set("Code", dao::Variant(code));
      describe.Set("Description", dao::Variant(name));
      for (int k = 0; k < FormulateFields; ++k) {
        describe.Set(QStringLiteral("Option%1").arg(k), dao::Variant(FieldFlag(k) == QLatin1Char('0') ? 0 : 1));
      }
      // Options 0 to 9 belong to the fields; this one holds "Recalculate Scores".
      describe.Set("Option10", dao::Variant(Check2->isChecked() ? 1 : 0));
      describe.Update();
      dao::Recordset& values = database::Cursor(database::TblSavedFormulas);
      for (int k = 0; k < FormulateFields; ++k) {
        QTreeWidget* list = ListView1[k];
        // One row is written for each checked value. A field whose list was never filled has no
        // lines and adds none.
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
          QTreeWidgetItem* item = list->topLevelItem(i);
          if (item->checkState(0) != Qt::Checked) continue;
          values.AddNew();
          values.Set("Code", dao::Variant(code));
          values.Set("Array", dao::Variant(k));
          values.Set("Value", dao::Variant(item->text(0)));
          values.Update();
        }
      }
    });
    return true;
  } catch (const ui::ProgramEnded&) {
    // The end of the program is no failed save and passes through without a message.
    throw;
  } catch (const std::exception& e) {
    // Command1_Click switched to the hourglass, which should not stay on behind the message.
    ui::SetMousePointer(ui::Pointer::Default);
    ui::MsgBox(QStringLiteral("The report settings could not be saved: ") + kit::FailureText(e) + QLatin1Char('.'), ui::Buttons::OK,
               ui::Icon::Exclamation, kSaveTitle);
    return false;
  }
}

// Saves the settings under the name in the box, after asking. Any answer other than Yes returns
// before anything is written.
void Formulate::Command1_Click() {
  // The settings need a name.
  const QString name = runtime::TrimBlanks(Combo1->currentText().left(kNameLength)).toUpper();
  // A name of nothing but blanks is empty after the trim and is refused as well.
  if (name.isEmpty()) {
    ui::MsgBox(QStringLiteral("Please enter a name for these settings."), ui::Buttons::OK, ui::Icon::Exclamation, kSaveTitle);
    Combo1->setFocus();
    return;
  }
  // The template of that name, the first in code order.
  std::optional<int> existing;
  kit::PassOverFailure([&] {
    Db().ForEachRow(QStringLiteral("SELECT [Code], [Description] FROM [Saved Formulas- Describe] ORDER BY [Code], rowid"), {},
                    [&](const dao::QueryRow& row) {
                      // The comparison is exact and `name` is in capitals, so a stored name with
                      // small letters counts as another one. `!existing` keeps the first hit when
                      // further rows match.
                      if (!existing && row.Value(1).toString() == name) existing = static_cast<int>(row.Value(0).toLong());
                    });
  });
  // A new name asks to save, a known one to overwrite.
  if (!existing) {
    if (ui::MsgBox(QStringLiteral("Would you like to save these report settings for future use?"), ui::Buttons::YesNo,
                   ui::Icon::Question, QStringLiteral("SAVE SETTINGS?")) != ui::Answer::Yes)
      return;
  } else if (ui::MsgBox(QStringLiteral("These settings already exist.  Would you like to overwrite these report settings for "
                                       "future use?"),
                        ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("OVERWRITE SETTINGS?")) != ui::Answer::Yes) {
    return;
  }
  ui::SetMousePointer(ui::Pointer::Hourglass);
  // The 0 stands in for a new template until SaveTemplate sets the code, which then goes into the
  // new entry of the list.
  int code = existing.value_or(0);
  // The template's row and its values, in one transaction.
  if (!SaveTemplate(name, !existing, code)) return;
  // A new template joins the list.
  if (!existing) AddTemplateEntry(MakeEntry(name, code));
  ui::SetMousePointer(ui::Pointer::Default);
  ui::MsgBox(QStringLiteral("Report settings saved."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("SAVED"));
}

// ---- Closing

void Formulate::SkinButton1_Click() {
  // Check1 takes effect here and not when it is ticked. done(0) hides the window without deleting
  // it, so its contents remain.
  UseExtendedSelection = Check1->isChecked();
  done(0);
}

// Only while the program unloads its windows does a close really close this one; at other times it
// is refused and handled as "Finished".
void Formulate::closeEvent(QCloseEvent* event) {
  if (program::FormMessage == QStringLiteral("UNLOADING")) {
    event->accept();
    return;
  }
  event->ignore();
  SkinButton1_Click();
}

// Escape reaches a dialog as a reject, and here it keeps the choice just as "Finished" does.
void Formulate::reject() { SkinButton1_Click(); }

// Creates the window on first use and loads it before anyone receives it, so Form_Load runs once
// for each window created.
Formulate& FormulateWindow() {
  QPointer<Formulate>& window = Window();
  if (window.isNull()) {
    window = new Formulate(program::ModalParent());
    window->Form_Load();
  }
  return *window;
}

// Asks without creating, unlike FormulateWindow.
bool FormulateExists() { return !Window().isNull(); }

void ShowFormulate() {
  Formulate& window = FormulateWindow();
  window.Form_Activate();
  ui::ShowModal(&window);
}

void UnloadFormulate() {
  QPointer<Formulate>& window = Window();
  if (window.isNull()) return;
  // close() answers false when closeEvent refuses, which it does unless FormMessage is
  // "UNLOADING"; the window then stays alive.
  if (window->close()) {
    delete window.data();
    window = nullptr;
  }
}

// Deletes without going through closeEvent, so nothing can refuse it and UseExtendedSelection is
// left as it was.
void DestroyFormulate() {
  QPointer<Formulate>& window = Window();
  if (window.isNull()) return;
  delete window.data();
  window = nullptr;
}

}  // namespace reports
