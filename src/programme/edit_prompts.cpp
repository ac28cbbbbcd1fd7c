#include "programme/edit_prompts.h"

#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

#include "common/building_reads.h"
#include "common/lookup_box.h"
#include "common/shared_helpers.h"
#include "database/building_db.h"
#include "database/one_transaction.h"
#include "kit/back_colour.h"
#include "kit/editor_parts.h"
#include "kit/list_columns.h"
#include "kit/list_keys.h"
#include "kit/page_layout.h"
#include "kit/pass_over.h"
#include "kit/show_loaded.h"
#include "kit/text_sort_item.h"
#include "kit/form_controls.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui.h"
#include "programme/add_prompt_help.h"
#include "programme/programme_state.h"
#include "programme/prompt_actions.h"
#include "programme/select_comments_attach.h"

namespace programme {

program::Flag NewPromptMode = program::FlagOff;
std::int32_t CurrentRowIndex = 0;
std::int16_t PromptSortDirection = 0;

void ResetEditPromptsState() {
  NewPromptMode = program::FlagOff;
  CurrentRowIndex = 0;
  PromptSortDirection = 0;
}

namespace {

using database::Cursor;
using database::TblPrompts;
using database::TblPromptTypes;

using kit::Px;
using kit::Place;

// The highest five-digit code.
constexpr int kLastCode = 99999;

// The tables whose rows of a prompt the delete removes, each through its index
// "Prompt" on a cursor of its own, in this order.
const char* const kResultTables[] = {"Audits- Answer", "Audits- Prompt Comment", "Audits- Reading",
                                     "Audits- Score", "Audits- Paragraph"};

using PromptItem = kit::TextSortItem;

QString FormatCodeNumber(double number) { return runtime::FormatNumber(number, QStringLiteral("00000")); }

// The code box's text as a five-digit code: "12" gives "00012", an empty box
// stays empty, and a code that is not all digits (one loaded from the table)
// stays as it is.
QString FormatCode(const QString& text) {
  const QString code = runtime::TrimBlanks(text);
  if (code.isEmpty()) return code;
  for (const QChar c : code) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return code;
  }
  return FormatCodeNumber(runtime::LeadingNumber(code));
}

// The lowest code from "00001" up that no prompt has; empty when every one is
// taken.
QString LowestFreeCode(dao::Recordset& prompts) {
  QSet<QString> taken;
  prompts.MoveFirst();
  while (!prompts.IsEOF()) {
    taken.insert(prompts.Get(0).toString());
    prompts.MoveNext();
  }
  for (int n = 1; n <= kLastCode; ++n) {
    const QString code = FormatCodeNumber(n);
    if (!taken.contains(code)) return code;
  }
  return {};
}

// Deletes, on `cursor`, the rows whose "Prompt" is `code`, through the index
// "Prompt".
void DeletePromptRows(dao::Recordset& cursor, const QString& code) {
  cursor.SetIndex(QStringLiteral("Prompt"));
  cursor.Seek(QStringLiteral("="), {dao::Variant(code)});
  if (cursor.NoMatch()) return;
  while (!cursor.IsEOF() && cursor.Get("Prompt").toString() == code) {
    cursor.Delete();
    cursor.MoveNext();
  }
}

bool IsActionType(const QString& type) {
  return type == QLatin1String("Q") || type == QLatin1String("P") || type == QLatin1String("R");
}

}  // namespace

EditPrompts::EditPrompts(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("EditPrompts"));
  setWindowTitle(QStringLiteral("Edit prompts"));
  kit::SetFixedDialogFlags(this);

  // The menu bar stands above the client area, which holds the controls.
  const kit::EditorMenu menu = kit::BuildEditorMenu(this, QStringLiteral("&Add new prompt"), QStringLiteral("De&lete prompt"),
                                                    {"ADDPRMPT", "DEL_PRMPT", "", "EXT"}, ClientWidthTwips,
                                                    ClientHeightTwips);
  MenuBar = menu.bar;
  OPT = menu.options;
  ADDPRMPT = menu.addNew;
  DEL_PRMPT = menu.remove;
  EXT = menu.exit;
  QWidget* client = menu.client;
  const int menuHeight = menu.menuHeight;

  auto label = [client](const char* name, const char* text, int left, int top, int width) {
    auto* l = new QLabel(QString::fromLatin1(text), client);
    l->setObjectName(QString::fromLatin1(name));
    Place(l, left, top, width, 255);
    return l;
  };
  auto box = [](QWidget* parent, const char* name, int left, int top, int width, int limit, bool digitsOnly) {
    auto* b = new kit::EntryBox(limit, !digitsOnly, digitsOnly, parent);
    b->setObjectName(QString::fromLatin1(name));
    Place(b, left, top, width, 315);
    return b;
  };
  auto button = [client](const char* name, const char* caption, int top) {
    auto* b = new QPushButton(QString::fromLatin1(caption), client);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    Place(b, 7080, top, 1215, 375);
    return b;
  };

  SkinLabel1 = label("SkinLabel1", "Select a Prompt to edit", 120, 240, 4935);

  ListView1 = new QTreeWidget(client);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setRootIsDecorated(false);
  ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView1->setAllColumnsShowFocus(true);
  ListView1->setSortingEnabled(false);  // sorted by the window itself
  ListView1->setHeaderLabels({QStringLiteral("Number"), QStringLiteral("Name"), QStringLiteral("Type")});
  ListView1->header()->setSectionsClickable(true);
  ListView1->header()->setStretchLastSection(false);
  ListView1->setColumnWidth(0, Px(800));
  ListView1->setColumnWidth(1, Px(3000));
  ListView1->setColumnWidth(2, Px(800));
  kit::WidenToHeadings(ListView1);
  Place(ListView1, 120, 480, 4935, 5295);

  SkinLabel6 = label("SkinLabel6", "", 240, 5880, 4815);

  SkinLabel3 = label("SkinLabel3", "Number", 5400, 3480, 1200);
  Text1 = box(client, "Text1", 5400, 3720, 1000, 5, true);
  SkinLabel4 = label("SkinLabel4", "Name", 5400, 4200, 1200);
  Text2 = box(client, "Text2", 5400, 4440, 2535, 20, false);

  Frame1 = new QGroupBox(QStringLiteral("Prompt Type"), client);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Place(Frame1, 5400, 4800, 2535, 975);
  Text3 = box(Frame1, "Text3", 120, 420, 375, 1, false);
  Command5 = new QToolButton(Frame1);
  Command5->setObjectName(QStringLiteral("Command5"));
  Command5->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  Command5->setAccessibleDescription(QStringLiteral("look up a prompt type"));
  Place(Command5, 555, 390, 375, 375);
  Label2 = new QLabel(Frame1);
  Label2->setObjectName(QStringLiteral("Label2"));
  Place(Label2, 1020, 450, 1455, 255);

  SkinButton1 = button("SkinButton1", "Cancel", 240);
  SkinButton3 = button("SkinButton3", "Update", 720);
  SkinButton2 = button("SkinButton2", "New", 1320);
  SkinButton4 = button("SkinButton4", "Edit Action", 1920);
  SkinButton5 = button("SkinButton5", "Comment", 2400);

  // The popup menu of the list; it is never shown in the menu bar.
  OPT2 = new QMenu(this);
  OPT2->setObjectName(QStringLiteral("OPT2"));
  OPT2Comments = OPT2->addAction(QStringLiteral("Attach prompt comments"));
  OPT2Comments->setObjectName(QStringLiteral("OPT2Comments"));
  OPT2Help = OPT2->addAction(QStringLiteral("Add how to audit help"));
  OPT2Help->setObjectName(QStringLiteral("OPT2Help"));

  setFixedSize(Px(ClientWidthTwips), menuHeight + Px(ClientHeightTwips));

  // The boxes follow the row chosen by the mouse, the keyboard or the
  // accessibility interface; Enter acts as a double click.
  kit::WireListClicks(
      ListView1, [this] { ListView1_ItemClick(ListView1->currentItem()); }, [this] { ListView1_DblClick(); });
  connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int c) { ListView1_ColumnClick(c); });
  connect(Command5, &QToolButton::clicked, this, [this] { Command5_Click(); });
  connect(SkinButton1, &QPushButton::clicked, this, [this] { SkinButton1_Click(); });
  connect(SkinButton2, &QPushButton::clicked, this, [this] { SkinButton2_Click(); });
  connect(SkinButton3, &QPushButton::clicked, this, [this] { SkinButton3_Click(); });
  connect(SkinButton4, &QPushButton::clicked, this, [this] { SkinButton4_Click(); });
  connect(SkinButton5, &QPushButton::clicked, this, [this] { SkinButton5_Click(); });
  kit::OnMenuClick(ADDPRMPT, [this] { ADDPRMPT_Click(); });
  kit::OnMenuClick(DEL_PRMPT, [this] { DEL_PRMPT_Click(); });
  kit::OnMenuClick(EXT, [this] { EXT_Click(); });
  kit::OnMenuClick(OPT2Comments, [this] { OPT2Comments_Click(); });
  kit::OnMenuClick(OPT2Help, [this] { OPT2Help_Click(); });
  for (QLineEdit* b : {Text1, Text2, Text3}) b->installEventFilter(this);
  ListView1->viewport()->installEventFilter(this);
  // The popup is the only way to the prompt's help and comments: the Menu key
  // and Shift+F10 open it too.
  kit::OnMenuKey(ListView1, [this](const QPoint& globalPos) { ListView1_RightMouseUp(globalPos); });
}

void EditPrompts::Form_Load() {
  ui::DoEvents();
  ui::SetMousePointer(ui::Pointer::Hourglass);
  NewPromptMode = program::FlagOff;
  FillPromptListBox();
  ReadItems_P();
  kit::PassOverFailure([&] { kit::ApplyFormBackColor(this); });
  ui::SetMousePointer(ui::Pointer::Default);
}

void EditPrompts::FillPromptListBox() {
  ListView1->clear();
  // Every prompt in the order of the cursor's current index: the editor sets none here.
  try {
    dao::Recordset& prompts = Cursor(TblPrompts);
    if (common::MoveToFirstRow(prompts)) {
      while (!prompts.IsEOF()) {
        auto* row = new PromptItem(ListView1);
        row->setText(0, prompts.Get(0).toString());
        row->setText(1, prompts.Get(1).toString());
        row->setText(2, prompts.Get(2).toString());
        prompts.MoveNext();
      }
    }
  } catch (const dao::Error& e) {
    if (common::IsUnreadBuilding(e)) {
      common::ReportEditorCannotRead(e, QStringLiteral("The list of prompts is not complete."));
    }
  }
  // Rows added after a column click fall into that column's order.
  if (sorted_) SortList();
  // The row last chosen is selected again, or the first row.
  if (CurrentRowIndex == 0) CurrentRowIndex = 1;
  SelectRow(std::min<int>(CurrentRowIndex, ListView1->topLevelItemCount()));
  SkinLabel6->setText(QString::number(ListView1->topLevelItemCount()) + QStringLiteral(" prompts total."));
}

void EditPrompts::SelectRow(int position) {
  QTreeWidgetItem* item = position > 0 ? ListView1->topLevelItem(position - 1) : nullptr;
  if (item == nullptr) return;
  // The window's own choice of a row leaves the boxes to the caller.
  kit::QuietListClicks quiet(ListView1);
  ListView1->clearSelection();
  ListView1->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
  item->setSelected(true);
  ListView1->scrollToItem(item);
  ListView1->viewport()->update();
}

void EditPrompts::ReadItems_P() {
  const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
  // The chosen row's position, 1-based (0 for none), and its values in the boxes.
  CurrentRowIndex = selected.isEmpty() ? 0 : ListView1->indexOfTopLevelItem(selected.first()) + 1;
  if (!selected.isEmpty()) {
    unread_.reset();
    Text1->setText(selected.first()->text(0));
    Text2->setText(selected.first()->text(1));
    Text3->setText(selected.first()->text(2));
  }
  Label2->clear();
  TypeDescriptionLookup();
}

void EditPrompts::TypeDescriptionLookup() {
  kit::PassOverFailure([&] {
    const QString type = runtime::TrimBlanks(Text3->text());
    dao::Recordset& types = Cursor(TblPromptTypes);
    types.SetIndex(QStringLiteral("PrimaryKey"));
    types.Seek(QStringLiteral("="), {dao::Variant(type)});
    if (!types.NoMatch() && types.Get(0).toString() == type) Label2->setText(types.Get(1).toString());
  });
}

void EditPrompts::ListView1_ItemClick(QTreeWidgetItem* item) {
  if (item == nullptr) return;
  NewPromptMode = program::FlagOff;
  ReadItems_P();
}

void EditPrompts::ListView1_DblClick() {
  if (IsActionType(runtime::TrimBlanks(Text3->text()))) SkinButton4_Click();
}

void EditPrompts::SortList() {
  const Qt::SortOrder order = PromptSortDirection == 1 ? Qt::AscendingOrder : Qt::DescendingOrder;
  ListView1->sortItems(sortColumn_, order);
  ListView1->header()->setSortIndicator(sortColumn_, order);
}

void EditPrompts::ListView1_ColumnClick(int column) {
  if (column < 0 || column >= ListView1->columnCount()) return;
  const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
  const QString code = selected.isEmpty() ? QString() : selected.first()->text(0);
  PromptSortDirection = PromptSortDirection == 0 ? 1 : 0;
  sortColumn_ = column;
  sorted_ = true;
  SortList();
  ListView1->header()->setSortIndicatorShown(true);
  if (selected.isEmpty()) return;
  // The first row whose code begins with the selected row's code.
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
    const QString text = ListView1->topLevelItem(i)->text(0);
    if (runtime::EqualsText(text.left(code.size()), code)) {
      SelectRow(i + 1);
      break;
    }
  }
  ListView1->viewport()->update();
}

void EditPrompts::ListView1_RightMouseUp(const QPoint& globalPos) {
  if (!ListView1->selectedItems().isEmpty()) {
    NewPromptMode = program::FlagOff;
    ReadItems_P();
  }
  ui::DoEvents();
  OPT2->popup(globalPos);
}

void EditPrompts::Text1_KeyPress(int& key) {
  if (key == 13) {
    key = 0;
    Text1->setText(FormatCode(Text1->text()));
    const QString code = Text1->text();
    unread_.reset();
    try {
      dao::Recordset& prompts = Cursor(TblPrompts);
      prompts.SetIndex(QStringLiteral("PrimaryKey"));
      prompts.Seek(QStringLiteral("="), {dao::Variant(code)});
      if (!prompts.NoMatch()) {
        Text2->setText(prompts.Get("Description").toString());
        Text3->setText(prompts.Get("Type").toString());
      }
    } catch (const dao::Error& e) {
      // The boxes would hold another prompt's name and type: a save would
      // store them over this one. They are emptied, and the prompt takes no
      // save until it has been read.
      if (common::IsUnreadBuilding(e)) {
        Text2->clear();
        Text3->clear();
        Label2->clear();
        unread_.emplace(code, e);
        ReportUnread();
      }
    }
    Text2->setFocus();
    return;
  }
  if (key == 8 || (key >= '0' && key <= '9')) return;
  key = 0;
}

void EditPrompts::Text1_LostFocus() { Text1->setText(FormatCode(Text1->text())); }

void EditPrompts::Text2_KeyPress(int& key) {
  if (key == 13) {
    key = 0;
    Text3->setFocus();
    return;
  }
  const QString upper = QString(QChar(static_cast<char16_t>(key))).toUpper();
  if (key > 0 && upper.size() == 1) key = upper.at(0).unicode();
}

void EditPrompts::Text3_KeyPress(int& key) {
  if (key == 13) {
    key = 0;
    TypeDescriptionLookup();
    SkinButton3_Click();
    return;
  }
  const QString upper = QString(QChar(static_cast<char16_t>(key))).toUpper();
  if (key > 0 && upper.size() == 1) key = upper.at(0).unicode();
}

void EditPrompts::Command5_Click() {
  using common::LookupRequest;
  QString typeField = QStringLiteral("Prompt Type");
  QString descriptionField = QStringLiteral("Description");
  QString table = QStringLiteral("Prompt Types");
  kit::PassOverFailure([&] {
    const dao::TableDef& def = Cursor(TblPromptTypes).Definition();
    table = def.name;
    typeField = def.fields.at(0).name;
    descriptionField = def.fields.at(1).name;
  });
  program::FormMessage = QStringLiteral("SQL_Defined");
  LookupRequest[0] = program::DataFolder + program::CurrentDatabaseFile;
  LookupRequest[1] = QStringLiteral("SELECT DISTINCTROW [") + typeField + QStringLiteral("],[") + descriptionField +
                     QStringLiteral("] FROM [") + table + QStringLiteral("] GROUP BY [") + typeField +
                     QStringLiteral("],[") + descriptionField + QStringLiteral("]");
  LookupRequest[2] = runtime::TrimBlanks(Text3->text());
  LookupRequest[3] = typeField + QStringLiteral(",") + descriptionField;
  LookupRequest[4] = QStringLiteral("5400");
  LookupRequest[5] = typeField + QStringLiteral(":");
  LookupRequest[6] = QStringLiteral("10");
  LookupRequest[8] = table;
  LookupRequest[9] = typeField;
  LookupRequest[10] = descriptionField;
  ui::SetMousePointer(ui::Pointer::Hourglass);
  common::ShowSelectionBox();
  ui::DoEvents();
  repaint();
  program::FormMessage.clear();
  if (LookupRequest[2].isEmpty()) return;
  // The answer is shown whole, whatever the box's typing limit.
  Text3->setText(LookupRequest[2]);
  Label2->clear();
  TypeDescriptionLookup();
}

void EditPrompts::SkinButton1_Click() { reject(); }

void EditPrompts::SkinButton2_Click() {
  // A new prompt starts with empty boxes.
  NewPromptMode = program::FlagOn;
  Text1->clear();
  Text2->clear();
  Text3->clear();
  Label2->clear();
  // Its code: the highest code plus one; past "99999" the lowest free code.
  // Codes that cannot be read propose none: "00001" would be a code in use,
  // and the save would store the new prompt over it.
  unread_.reset();
  bool allTaken = false;
  try {
    dao::Recordset& prompts = Cursor(TblPrompts);
    prompts.SetIndex(QStringLiteral("PrimaryKey"));
    bool any = true;
    try {
      prompts.MoveLast();
    } catch (const dao::Error& e) {
      if (e.number() != dao::ErrNoCurrentRecord) throw;  // an empty table
      any = false;
    }
    if (any) {
      const double next = runtime::LeadingNumber(prompts.Get(0).toString()) + 1;
      if (next <= kLastCode) {
        Text1->setText(FormatCodeNumber(next));
      } else {
        const QString free = LowestFreeCode(prompts);
        allTaken = free.isEmpty();
        Text1->setText(free);
      }
    }
  } catch (const dao::Error& e) {
    if (common::IsUnreadBuilding(e)) {
      Text1->clear();
      common::ReportEditorCannotRead(e, QStringLiteral("No code has been proposed for the new prompt."));
      Text1->setFocus();
      return;
    }
  }
  // An empty table starts at "00001".
  if (Text1->text().isEmpty() && !allTaken) Text1->setText(QStringLiteral("00001"));
  Text2->setFocus();
}

void EditPrompts::ReportUnread() {
  common::ReportEditorCannotRead(unread_->second,
                                 QStringLiteral("The prompt ") + unread_->first +
                                     QStringLiteral(" is not shown as stored, so it cannot be saved here; show it again "
                                                    "when the database can be read."));
}

bool EditPrompts::SkinButton3_Click() {
  if (unread_) {
    ReportUnread();
    return false;
  }
  // The code, name and type must be filled in.
  const auto missing = [](QLineEdit* box, const char* text, const char* title) {
    ui::MsgBox(QString::fromLatin1(text), ui::Buttons::OK, ui::Icon::Warning, QString::fromLatin1(title));
    box->setFocus();
  };
  if (runtime::TrimBlanks(Text1->text()).isEmpty()) {
    missing(Text1, "Please enter a prompt code.", "NO CODE");
    return false;
  }
  if (runtime::TrimBlanks(Text2->text()).isEmpty()) {
    missing(Text2, "Please enter a prompt name.", "NO NAME");
    return false;
  }
  if (runtime::TrimBlanks(Text3->text()).isEmpty()) {
    missing(Text3, "Please enter a prompt type.", "NO TYPE");
    return false;
  }
  // The row of the code when it exists, a new row otherwise.
  const QString code = common::NormalizeKey(Text1->text());
  try {
    dao::Recordset& prompts = Cursor(TblPrompts);
    prompts.SetIndex(QStringLiteral("PrimaryKey"));
    prompts.Seek(QStringLiteral("="), {dao::Variant(code)});
    kit::StoreRow(prompts, [&] {
      ui::SetMousePointer(ui::Pointer::Hourglass);
      TypeDescriptionLookup();
      prompts.Set(0, code);
      prompts.Set(1, common::NormalizeKey(Text2->text()));
      prompts.Set(2, common::NormalizeKey(Text3->text()));
    });
  } catch (const dao::Error& e) {
    // A refused save says so; nothing was written.
    ui::SetMousePointer(ui::Pointer::Default);
    kit::ReportRefusedSave(QStringLiteral("The prompt ") + code, e);
    return false;
  }
  FillPromptListBox();
  ui::SetMousePointer(ui::Pointer::Default);
  // After a new prompt's save the next new one is started.
  if (NewPromptMode) SkinButton2_Click();
  return true;
}

void EditPrompts::SkinButton4_Click() {
  // Only question, reading and paragraph prompts have actions.
  if (!IsActionType(runtime::TrimBlanks(Text3->text()))) {
    ui::MsgBox(QStringLiteral("You can only modify prompt actions for Question/Answer, Record Reading, and Paragraph "
                              "prompt types."),
               ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("CANNOT MODIFY"));
    Text3->setFocus();
    return;
  }
  // Taken before the save, which may start a new prompt; the actions window
  // opens whether or not the save wrote a row.
  const QString code = runtime::TrimBlanks(Text1->text());
  const QString type = runtime::TrimBlanks(Text3->text());
  SkinButton3_Click();
  // The actions window reads the prompt and its type from the messages.
  program::FormMessage = code;
  program::FormMessage2 = type;
  ShowPromptActions();
  program::FormMessage.clear();
  program::FormMessage2.clear();
}

void EditPrompts::OpenForPrompt(void (*show)()) {
  PromptToEdit = runtime::TrimBlanks(Text1->text());
  show();
  PromptToEdit.clear();
}

void EditPrompts::SkinButton5_Click() { OpenForPrompt(&ShowSelectCommentsAttach); }

void EditPrompts::OPT2Comments_Click() { OpenForPrompt(&ShowSelectCommentsAttach); }

void EditPrompts::OPT2Help_Click() { OpenForPrompt(&ShowAddPromptHelp); }

void EditPrompts::ADDPRMPT_Click() { SkinButton2_Click(); }

void EditPrompts::EXT_Click() { reject(); }

void EditPrompts::DEL_PRMPT_Click() {
  // Only a stored prompt is deleted.
  const QString code = common::NormalizeKey(Text1->text());
  bool found = false;
  kit::PassOverFailure([&] {
    dao::Recordset& prompts = Cursor(TblPrompts);
    prompts.SetIndex(QStringLiteral("PrimaryKey"));
    prompts.Seek(QStringLiteral("="), {dao::Variant(code)});
    found = !prompts.NoMatch();
  });
  if (!found) return;
  // Asked twice; No is the default.
  const QString title = QStringLiteral("DELETE PROMPT?");
  if (ui::MsgBox(QStringLiteral("Delete prompt ") + code + QStringLiteral("?"), ui::Buttons::YesNo, ui::Icon::Question,
                 title, ui::Answer::No) != ui::Answer::Yes) {
    return;
  }
  if (ui::MsgBox(QStringLiteral("This operation will delete all data associated with this prompt.  Are you sure you "
                                "want to delete it?"),
                 ui::Buttons::YesNo, ui::Icon::Question, title, ui::Answer::No) != ui::Answer::Yes) {
    return;
  }
  // The cascade runs all of it or none of it: a failure half-way leaves every row in
  // place.
  try {
    database::RunInOneTransaction([&] {
      for (const char* table : kResultTables) {
        std::unique_ptr<dao::Recordset> results = database::BuildingDatabase().OpenTable(QString::fromLatin1(table));
        DeletePromptRows(*results, code);
        results->Close();
      }
      DeletePromptRows(Cursor(database::TblSchemePrompts), code);
      Cursor(TblPrompts).Delete();
    });
  } catch (const dao::Error& e) {
    ui::MsgBox(QStringLiteral("The prompt ") + code + QStringLiteral(" could not be deleted: ") + kit::EngineText(e) +
                   QStringLiteral("."),
               ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("CANNOT DELETE"));
    return;
  }
  FillPromptListBox();
  SkinButton2_Click();
}

bool EditPrompts::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ListView1->viewport()) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
      ListView1_RightMouseUp(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
      return true;
    }
    return QDialog::eventFilter(watched, event);
  }
  auto* box = qobject_cast<QLineEdit*>(watched);
  if (box == nullptr) return QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::FocusIn) {
    box->selectAll();
  } else if (event->type() == QEvent::FocusOut && box == Text1) {
    Text1_LostFocus();
  } else if (event->type() == QEvent::KeyPress) {
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    int key = 0;
    if (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter) {
      key = 13;
    } else if (keyEvent->key() == Qt::Key_Backspace) {
      key = 8;
    } else if (keyEvent->text().size() == 1 && keyEvent->text().at(0).isPrint()) {
      key = keyEvent->text().at(0).unicode();
    } else {
      return QDialog::eventFilter(watched, event);
    }
    if (box == Text1) Text1_KeyPress(key);
    if (box == Text2) Text2_KeyPress(key);
    if (box == Text3) Text3_KeyPress(key);
    // A dropped key goes no further; the box itself upper-cases and limits
    // the keys it takes.
    if (key == 0) return true;
  }
  return QDialog::eventFilter(watched, event);
}

void ShowEditPrompts() {
  kit::ShowLoaded<EditPrompts>();
}

}  // namespace programme
