/*
 * Edits one comment at a time, together with its ticked links to score prompts and categories.
 * Form_Load fills both lists once; after that, stepping, the lookup and "New" change the code box,
 * and GetPRomptC reads the comment's texts and ticks for that code. Update writes the boxes and
 * ticks back in one transaction, and it is held back while unreadLists_ or unreadComment_ records
 * a failed read, because it would otherwise replace links that were never shown. The lists must
 * therefore be filled before a comment is loaded, since ticks can only land on rows that exist.
 */
#include "tables/edit_tables_prompt_comments.h"

#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

#include "common/building_reads.h"
#include "common/lookup_box.h"
#include "common/shared_helpers.h"
#include "database/building_db.h"
#include "database/one_transaction.h"
#include "kit/back_colour.h"
#include "kit/check_column.h"
#include "kit/list_columns.h"
#include "kit/pass_over.h"
#include "kit/show_loaded.h"
#include "kit/text_sort_item.h"
#include "kit/form_controls.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"
#include "tables/editor_parts.h"
#include "tables/tables_state.h"

namespace tables {

using kit::PassOverFailure;

namespace {

// A list row with a tick box.
QTreeWidgetItem* AddTickRow(QTreeWidget* list, const QStringList& texts) {
  // Passing the list to the constructor appends the row. Column 0 must hold the prompt or category
  // code, because TickRow finds rows by it and the save stores it as the link.
  auto* row = new kit::TextSortItem(list);
  row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
  for (int c = 0; c < texts.size(); ++c) row->setText(c, texts[c]);
  row->setCheckState(0, Qt::Unchecked);
  return row;
}

void TickAll(QTreeWidget* list, bool ticked) {
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    list->topLevelItem(i)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
  }
}

// Compared with the row count by AllRows, and with zero by "New" to see whether there is any
// category choice to carry over.
int TickedCount(const QTreeWidget* list) {
  int n = 0;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    if (list->topLevelItem(i)->checkState(0) == Qt::Checked) ++n;
  }
  return n;
}

// Ticks the first row whose text is `code`; a code that the list does not
// show ticks nothing.
void TickRow(QTreeWidget* list, const QString& code) {
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    if (list->topLevelItem(i)->text(0) == code) {
      list->topLevelItem(i)->setCheckState(0, Qt::Checked);
      return;
    }
  }
}

// Ticks the rows of `list` that the links of `code` on `links` name in `field`.
void TickLinks(QTreeWidget* list, dao::Recordset& links, const QString& field, const QString& code) {
  // The index brings the links of one code together, so Seek lands on the first of them and
  // MoveNext reaches the rest. With links 12/3, 12/7 and 13/1 and the code 12, rows 3 and 7 are
  // ticked and the walk ends at 13.
  links.SetIndex(QStringLiteral("CommentCode"));
  links.Seek(QStringLiteral("="), {dao::Variant(code)});
  if (links.NoMatch()) return;
  while (links.HasCurrent()) {
    // Seek only sets the starting row; without this test the walk would run on into the links of
    // the following codes.
    if (links.Get("Comment Code").toString() != code) break;
    TickRow(list, links.Get(field).toString());
    links.MoveNext();
  }
}

QTreeWidget* MakeList(QWidget* parent, const char* name, const QStringList& headers) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setAllColumnsShowFocus(true);
  list->setSortingEnabled(false);  // sorted by the window itself
  list->setHeaderLabels(headers);
  list->header()->setStretchLastSection(true);
  return list;
}

}  // namespace

EditTables_PromptComments::EditTables_PromptComments(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("EditTables_PromptComments"));
  setWindowTitle(QStringLiteral("Edit prompt comments"));
  kit::SetFixedDialogFlags(this);

  // The controls below are placed on the client widget in twips, so their positions start under
  // the menu bar; menuHeight is needed again for the window's total height.
  const kit::EditorMenu menu = kit::BuildEditorMenu(this, QStringLiteral("&Add new prompt comment"), QStringLiteral("De&lete prompt comment"),
                                          {"OPT_ADDNEW", "OPT_DELETE", "OPT_DUM1", "OPT_EXIT"}, FormWidthTwips,
                                          kit::ClientHeightTwips(FormHeightTwips));
  MenuBar = menu.bar;
  OPT = menu.options;
  OPT_ADDNEW = menu.addNew;
  OPT_DELETE = menu.remove;
  OPT_DUM1 = menu.separator;
  OPT_EXIT = menu.exit;
  QWidget* client = menu.client;
  const int menuHeight = menu.menuHeight;

  auto label = [client](const char* name, const char* text, int left, int top, int width) {
    auto* l = new QLabel(QString::fromLatin1(text), client);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(kit::BoldLabelFont());
    kit::Place(l, left, top, width, 255);
    return l;
  };

  Frame1 = new QGroupBox(QStringLiteral("Comment Code"), client);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setFont(kit::BoldLabelFont());
  kit::Place(Frame1, 120, 60, 3000, 735);
  Text1_0 = new kit::EntryBox(5, true, false, Frame1);
  Text1_0->setObjectName(QStringLiteral("Text1_0"));
  Text1_0->setFont(kit::BoxFont());
  kit::Place(Text1_0, 120, 300, 1455, 315);
  // The array index is the direction and not the screen order: index 1 is "<" and stands on the
  // left, index 0 is ">". Command13_Click relies on this.
  Command13[1] = new QPushButton(QStringLiteral("<"), Frame1);
  Command13[1]->setObjectName(QStringLiteral("Command13_1"));
  kit::Place(Command13[1], 1635, 300, 375, 315);
  Command13[0] = new QPushButton(QStringLiteral(">"), Frame1);
  Command13[1]->setAccessibleDescription(QStringLiteral("previous comment"));
  Command13[0]->setAccessibleDescription(QStringLiteral("next comment"));
  Command13[0]->setObjectName(QStringLiteral("Command13_0"));
  kit::Place(Command13[0], 2040, 300, 375, 315);
  // In a dialog Qt lets Enter press an auto-default button. With that off, Enter in an entry box
  // cannot step to another comment; the two "All" buttons are treated alike.
  for (QPushButton* b : Command13) b->setAutoDefault(false);
  Command4 = new QToolButton(Frame1);
  Command4->setObjectName(QStringLiteral("Command4"));
  Command4->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  Command4->setAccessibleDescription(QStringLiteral("look up a comment"));
  kit::Place(Command4, 2475, 285, 375, 345);

  Label1 = label("Label1", "Data Collector Description", 120, 900, 3000);
  Text1_1 = new kit::EntryBox(20, true, false, client);
  Text1_1->setObjectName(QStringLiteral("Text1_1"));
  Text1_1->setFont(kit::BoxFont());
  kit::Place(Text1_1, 120, 1140, 3000, 315);
  Label2 = label("Label2", "Computer Description", 120, 1560, 3000);
  Text1_2 = new kit::UpperCaseTextBox(ComputerDescriptionLimit, client);
  Text1_2->setObjectName(QStringLiteral("Text1_2"));
  Text1_2->setFont(kit::BoxFont());
  Text1_2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  kit::Place(Text1_2, 120, 1800, 5160, 735);

  Label3 = label("Label3", "Available while auditing:", 120, 2640, 3000);
  Command1 = new QPushButton(QStringLiteral("All"), client);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setAutoDefault(false);
  Command1->setAccessibleDescription(QStringLiteral("tick every row available while auditing"));
  kit::Place(Command1, 4560, 2610, 720, 300);
  ListView1 = MakeList(client, "ListView1", {QStringLiteral("Number"), QStringLiteral("Name"), QStringLiteral("Type")});
  ListView1->header()->setSectionsClickable(true);
  ListView1->setColumnWidth(0, kit::Px(1000));
  ListView1->setColumnWidth(1, kit::Px(3000));
  kit::Place(ListView1, 120, 2940, 5160, 2160);
  kit::FitColumnsToWidth(ListView1, 1);  // "Type" in sight; the name takes what is left

  Label4 = label("Label4", "Assigned to Categories:", 120, 5220, 3000);
  Command2 = new QPushButton(QStringLiteral("All"), client);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command2->setAutoDefault(false);
  Command2->setAccessibleDescription(QStringLiteral("tick every category"));
  kit::Place(Command2, 4560, 5190, 720, 300);
  ListView2 = MakeList(client, "ListView2", {QStringLiteral("Number"), QStringLiteral("Name")});
  kit::SetCheckColumnWidth(ListView2, 0, kit::Px(1000));  // the code beside its tick box
  kit::Place(ListView2, 120, 5520, 5160, 1800);

  SkinButton1 = kit::MakeSkinButton(client, "SkinButton1", "Cancel", 4200, 60);
  SkinButton3 = kit::MakeSkinButton(client, "SkinButton3", "Update", 4200, 480);
  SkinButton2 = kit::MakeSkinButton(client, "SkinButton2", "New", 4200, 900);
  for (QPushButton* b : {SkinButton1, SkinButton3, SkinButton2}) b->resize(kit::Px(1080), kit::Px(375));

  // The menu bar's height is already in pixels while the form's height is in twips, so only the
  // latter goes through Px before the two are added.
  setFixedSize(kit::Px(FormWidthTwips), menuHeight + kit::Px(kit::ClientHeightTwips(FormHeightTwips)));

  connect(Command13[0], &QPushButton::clicked, this, [this] { Command13_Click(0); });
  connect(Command13[1], &QPushButton::clicked, this, [this] { Command13_Click(1); });
  connect(Command4, &QToolButton::clicked, this, [this] { Command4_Click(); });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int c) { ListView1_ColumnClick(c); });
  connect(SkinButton1, &QPushButton::clicked, this, [this] { SkinButton1_Click(); });
  connect(SkinButton2, &QPushButton::clicked, this, [this] { SkinButton2_Click(); });
  connect(SkinButton3, &QPushButton::clicked, this, [this] { SkinButton3_Click(); });
  kit::OnMenuClick(OPT_ADDNEW, [this] { SkinButton2_Click(); });
  kit::OnMenuClick(OPT_DELETE, [this] { OPT_DELETE_Click(); });
  kit::OnMenuClick(OPT_EXIT, [this] { SkinButton1_Click(); });
  // Only the code and the short description are filtered. The computer description takes its keys
  // directly, so Enter there does not go through Text1_KeyPress.
  for (QObject* box : {static_cast<QObject*>(Text1_0), static_cast<QObject*>(Text1_1)}) box->installEventFilter(this);
}

// The trimmed code is the key for saving, deleting, stepping and reading links, so blanks typed
// around a code do not make a second comment: " 12 " is stored as "12".
QString EditTables_PromptComments::Code() const { return runtime::TrimBlanks(Text1_0->text()); }

void EditTables_PromptComments::Form_Load() {
  // The skin steps have no skin to apply here.
  PassOverFailure([&] { kit::ApplyFormBackColor(this); });
  // Cleared before the reads, so a failure of an earlier load does not go on blocking Update once
  // both lists have been read.
  unreadLists_.reset();
  // The score prompts and the categories, in the order of each cursor's
  // current index.
  ListView1->clear();
  try {
    dao::Recordset& prompts = database::Cursor(database::TblPrompts);
    if (common::MoveToFirstRow(prompts)) {
      while (!prompts.IsEOF()) {
        const dao::Variant type = prompts.Get(2);
        // A null type is tested first and leaves the prompt out. The comparison ignores case, so
        // "s" and "S" both count as score prompts, while the row shows the type as stored.
        if (!type.isNull() && type.toString().toUpper() == QLatin1String("S")) {
          const dao::Variant name = prompts.Get(1);
          AddTickRow(ListView1, {prompts.Get(0).toString(), name.isNull() ? QString() : name.toString(),
                                 type.toString()});
        }
        prompts.MoveNext();
      }
    }
  } catch (const dao::Error& e) {
    // A failure here may leave the list with some rows or none. Keeping the error is what disables
    // Update, since the save deletes all prompt links and rewrites only those that have a ticked
    // row.
    if (common::IsUnreadBuilding(e)) unreadLists_ = e;
  }
  ListView2->clear();
  try {
    dao::Recordset& categories = database::Cursor(database::TblCommentsCategoryDescribe);
    if (common::MoveToFirstRow(categories)) {
      while (!categories.IsEOF()) {
        AddTickRow(ListView2, {categories.Get(0).toString(), categories.Get(1).toString()});
        categories.MoveNext();
      }
    }
  } catch (const dao::Error& e) {
    // The first failure is the one reported, so an error from the prompt list is not replaced by
    // one from the categories.
    if (!unreadLists_ && common::IsUnreadBuilding(e)) unreadLists_ = e;
  }
  ui::SetMousePointer(ui::Pointer::Default);
  // A save would drop the links to the prompts and categories not listed.
  FollowUnread();
  if (unreadLists_) ReportUnread();
}

void EditTables_PromptComments::FollowUnread() {
  // Has to be called after each change to either record, because the button does not watch them.
  // Both must be empty: "New" clears the comment's failure, but Update stays off while a list is
  // incomplete.
  SkinButton3->setEnabled(!unreadLists_ && !unreadComment_);
}

void EditTables_PromptComments::ReportUnread() {
  // Incomplete lists come first because they block every comment until the window is opened again,
  // whereas an unread comment only needs to be shown again.
  if (unreadLists_) {
    common::ReportEditorCannotRead(*unreadLists_,
                                   QStringLiteral("The lists of prompts and categories are not complete, so no comment "
                                                  "can be updated here; close this window and try again."));
  } else if (unreadComment_) {
    common::ReportEditorCannotRead(unreadComment_->second,
                                   (unreadComment_->first.isEmpty()
                                        ? QStringLiteral("The comment")
                                        : QStringLiteral("The comment ") + unreadComment_->first) +
                                       QStringLiteral(" is not shown as stored, so it cannot be updated here; show it "
                                                      "again when the database can be read."));
  }
}

void EditTables_PromptComments::Form_Activate() {
  repaint();
  Text1_0->setFocus();
}

void EditTables_PromptComments::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog can be shown more than once; the flag limits the activation step to the first time,
  // so a later show leaves the focus where it is.
  if (!activated_) {
    activated_ = true;
    Form_Activate();
  }
}

void EditTables_PromptComments::GetPRomptC() {
  const QString code = Code();
  // Each step that cannot read is told; the comment then takes no Update,
  // which would store the boxes and ticks in place of what was not read.
  std::optional<dao::Error> unread;
  // Runs each step under its own catch, so a failure in the texts does not keep the prompt or
  // category ticks from being read. Only the first unread failure is kept for the message.
  auto read = [&](const auto& step) {
    try {
      step();
    } catch (const dao::Error& e) {
      if (!unread && common::IsUnreadBuilding(e)) unread = e;
    }
  };
  // Without a stored comment the boxes keep what they show.
  read([&] {
    dao::Recordset& comments = database::Cursor(database::TblComments);
    comments.SetIndex(QStringLiteral("PrimaryKey"));
    comments.Seek(QStringLiteral("="), {dao::Variant(Text1_0->text())});
    // This leaves only the lambda. The ticks are still read below, which is how links that
    // outlived a deleted comment show up again when its code is entered.
    if (comments.NoMatch()) return;
    Text1_1->setText(comments.Get("DC Description").toString());
    Text1_2->SetStoredText(comments.Get("PC Description").toString());
  });
  // The comment's prompts ticked in the prompt list.
  TickAll(ListView1, false);
  // The ticks are cleared before this step and outside it, so a failed read leaves no ticks of the
  // previously shown comment standing under the new code.
  read([&] { TickLinks(ListView1, database::Cursor(database::TblCommentsPrompts), QStringLiteral("Prompt"), code); });
  // The comment's categories ticked in the category list.
  TickAll(ListView2, false);
  read([&] { TickLinks(ListView2, database::Cursor(database::TblCommentsCategory), QStringLiteral("Category"), code); });
  // The record always describes the comment now shown: a full read clears an older failure and
  // lets Update back in, a failed one stores the code with the error for the message.
  unreadComment_.reset();
  if (unread) unreadComment_.emplace(code, *unread);
  FollowUnread();
  // With incomplete lists the user was already told at load, so stepping through comments does not
  // repeat that message for each one.
  if (unreadComment_ && !unreadLists_) ReportUnread();
  Text1_1->setFocus();
}

void EditTables_PromptComments::Text1_KeyPress(int index, int& key) {
  if (index == 0) {
    // The filter gets a 16-bit copy and may change it, so the result is copied back into key. A
    // refused key becomes 0, which eventFilter takes as the sign to swallow it.
    auto filtered = static_cast<std::int16_t>(key);
    if (common::FilterCodeKey(filtered) == program::FlagOff) {
      key = 0;
      return;
    }
    key = filtered;
  }
  key = kit::UpperKey(key);
  // 13 is Enter. It is turned into 0 so that the dialog never sees it, and moves the focus
  // instead: code to short description, short description to computer description. With an empty
  // code the focus stays put.
  if (key != 13) return;
  key = 0;
  if (index == 0) {
    if (!Code().isEmpty()) Text1_1->setFocus();
  } else {
    Text1_2->setFocus();
  }
}

void EditTables_PromptComments::Command13_Click(int index) {
  const bool forward = index == 0;
  ui::SetMousePointer(ui::Pointer::Hourglass);
  // Stays empty when there is no neighbour or the cursor fails, and the code box is then emptied
  // as well.
  QString code;
  PassOverFailure([&] {
    dao::Recordset& comments = database::Cursor(database::TblComments);
    if (StepToNeighbour(comments, Code(), forward)) code = runtime::TrimBlanks(comments.Get("Comment Code").toString());
  });
  Text1_0->setText(code);
  GetPRomptC();
  ui::SetMousePointer(ui::Pointer::Default);
}

void EditTables_PromptComments::Command4_Click() {
  using common::LookupRequest;
  program::FormMessage = QStringLiteral("SQL_Defined");
  // LookupRequest is shared with the selection box and works by slot number. Slots 8, 9 and 10
  // must be filled before slot 1, which is built from them: SELECT DISTINCTROW [Comment Code],[DC
  // Description] FROM [Comments] GROUP BY [Comment Code],[DC Description].
  LookupRequest[0] = program::DataFolder + program::CurrentDatabaseFile;
  LookupRequest[8] = QStringLiteral("Comments");
  LookupRequest[9] = QStringLiteral("Comment Code");
  LookupRequest[10] = QStringLiteral("DC Description");
  LookupRequest[1] = QStringLiteral("SELECT DISTINCTROW [") + LookupRequest[9] + QStringLiteral("],[") +
                     LookupRequest[10] + QStringLiteral("] FROM [") + LookupRequest[8] + QStringLiteral("] GROUP BY [") +
                     LookupRequest[9] + QStringLiteral("],[") + LookupRequest[10] + QStringLiteral("]");
  // Slot 2 serves both ways: it goes in with the code now in the box and comes back with the
  // chosen one. Empty on return means there is nothing to load.
  LookupRequest[2] = Code();
  LookupRequest[3] = LookupRequest[9] + QStringLiteral(",") + LookupRequest[10];
  LookupRequest[4] = QStringLiteral("5400");
  LookupRequest[5] = LookupRequest[9] + QStringLiteral(":");
  LookupRequest[6] = QStringLiteral("10");
  ui::SetMousePointer(ui::Pointer::Hourglass);
  common::ShowSelectionBox();
  ui::DoEvents();
  // The editor becomes the active window again as the box closes.
  Form_Activate();
  repaint();
  program::FormMessage.clear();
  // GetPRomptC leaves the texts alone when the code is not stored, so they are emptied first;
  // otherwise the old comment's descriptions would stand beside the new code.
  Text1_1->clear();
  Text1_2->clear();
  if (LookupRequest[2].isEmpty()) return;
  // The answer is shown whole, whatever the box's typing limit.
  Text1_0->setText(LookupRequest[2]);
  GetPRomptC();
}

void EditTables_PromptComments::AllRows(QTreeWidget* list) {
  if (Code().isEmpty()) {
    ui::MsgBox(QStringLiteral("Please select a prompt comment."), ui::Buttons::OK, ui::Icon::Exclamation,
               QStringLiteral("NO COMMENT SELECTED"));
    Text1_0->setFocus();
    return;
  }
  // One unticked row is enough to tick them all; only a fully ticked list is cleared. With 3 of 5
  // ticked the result is 5, with 5 of 5 it is none. An empty list compares 0 with 0 and nothing
  // happens.
  TickAll(list, TickedCount(list) < list->topLevelItemCount());
}

void EditTables_PromptComments::Command1_Click() { AllRows(ListView1); }

void EditTables_PromptComments::Command2_Click() { AllRows(ListView2); }

void EditTables_PromptComments::ListView1_ColumnClick(int column) {
  if (column < 0 || column >= ListView1->columnCount()) return;
  // One toggle serves all columns and lives outside the window, so each click reverses the last
  // order used, even on a different column or after the editor was reopened.
  PromptCommentsSortToggle = PromptCommentsSortToggle == 0 ? 1 : 0;
  const Qt::SortOrder order = PromptCommentsSortToggle == 1 ? Qt::AscendingOrder : Qt::DescendingOrder;
  ListView1->sortItems(column, order);
  ListView1->header()->setSortIndicator(column, order);
  ListView1->header()->setSortIndicatorShown(true);
  // Sorting moves the rows, so the selected one is looked up by its number and scrolled back into
  // view. With nothing selected the work ends here.
  const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
  if (selected.isEmpty()) return;
  const QString text = selected.first()->text(0);
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = ListView1->topLevelItem(i);
    if (!row->text(0).startsWith(text)) continue;
    ListView1->clearSelection();
    // NoUpdate moves the current row without touching the selection, which the next line then sets
    // explicitly.
    ListView1->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
    row->setSelected(true);
    ListView1->scrollToItem(row);
    ListView1->viewport()->update();
    return;
  }
}

void EditTables_PromptComments::SkinButton1_Click() { reject(); }

void EditTables_PromptComments::SkinButton2_Click() {
  // The flag makes a successful save call this method again, so several comments can be entered
  // one after another.
  PromptCommentsNewEntryMode = program::FlagOn;
  // A new comment shows nothing that was read.
  unreadComment_.reset();
  FollowUnread();
  Text1_0->clear();
  Text1_1->clear();
  Text1_2->clear();
  TickAll(ListView1, false);
  // A new comment keeps the categories of the one shown before, or takes
  // every category.
  if (TickedCount(ListView2) == 0) TickAll(ListView2, true);
  Text1_0->setFocus();
}

bool EditTables_PromptComments::SkinButton3_Click() {
  // Checked again although the button is disabled in these states, because the method can also be
  // called directly. It comes before the input checks, as no correction of the boxes would make
  // the save possible.
  if (unreadLists_ || unreadComment_) {
    ReportUnread();
    return false;
  }
  const QString code = Code();
  const auto refuse = [](QWidget* box, const char* text) {
    ui::MsgBox(QString::fromLatin1(text), ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("CANNOT SAVE"));
    box->setFocus();
  };
  if (code.isEmpty()) {
    refuse(Text1_0, "Please enter a comment code.");
    return false;
  }
  if (runtime::TrimBlanks(Text1_1->text()).isEmpty()) {
    refuse(Text1_1, "Please enter a PALM description.");
    return false;
  }
  // A blank computer description is filled from the short one before the save and shown in the
  // box, so the stored row and the window agree. The short description is known not to be blank at
  // this point.
  if (runtime::TrimBlanks(Text1_2->StoredText()).isEmpty()) {
    Text1_2->SetStoredText(runtime::TrimBlanks(Text1_1->text()));
    Text1_2->repaint();
  }
  ui::SetMousePointer(ui::Pointer::Hourglass);
  try {
    // The comment and all its links, or nothing.
    database::RunInOneTransaction([&] {
      dao::Recordset& comments = database::Cursor(database::TblComments);
      comments.SetIndex(QStringLiteral("PrimaryKey"));
      // The Seek must come right before StoreRow, so that the cursor stands on the stored row when
      // the code already exists.
      comments.Seek(QStringLiteral("="), {dao::Variant(code)});
      kit::StoreRow(comments, [&] {
        comments.Set("Comment Code", code);
        comments.Set("DC Description", runtime::TrimBlanks(Text1_1->text()));
        comments.Set("PC Description", runtime::TrimBlanks(Text1_2->StoredText()));
      });
      dao::Recordset& prompts = database::Cursor(database::TblCommentsPrompts);
      // Links are replaced, not compared. With 3 and 7 stored and 7 and 9 ticked, both old rows go
      // and 7 and 9 are added. Deleting first prevents a second row for 7, and the transaction
      // brings the old links back if an insert fails.
      DeleteRowsOf(prompts, QStringLiteral("CommentCode"), QStringLiteral("Comment Code"), code);
      for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = ListView1->topLevelItem(i);
        if (row->checkState(0) != Qt::Checked) continue;
        prompts.AddNew();
        prompts.Set("Comment Code", code);
        prompts.Set("Prompt", row->text(0));
        prompts.Update();
      }
      dao::Recordset& categories = database::Cursor(database::TblCommentsCategory);
      // The category links follow the same delete-then-add order within the same transaction, so a
      // failure here also undoes the comment's row and its prompt links.
      DeleteRowsOf(categories, QStringLiteral("CommentCode"), QStringLiteral("Comment Code"), code);
      for (int i = 0; i < ListView2->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = ListView2->topLevelItem(i);
        if (row->checkState(0) != Qt::Checked) continue;
        categories.AddNew();
        categories.Set("Category", row->text(0));
        categories.Set("Comment Code", code);
        categories.Update();
      }
    });
  } catch (const dao::Error& e) {
    // Boxes and ticks are left as entered, so the user can correct the input and press Update
    // again.
    kit::ReportRefusedSave(e);
    return false;
  }
  ui::SetMousePointer(ui::Pointer::Default);
  // In new-entry mode the window is emptied for the next comment, whose categories start as those
  // just saved; otherwise the saved comment stays on show.
  if (PromptCommentsNewEntryMode == program::FlagOn) SkinButton2_Click();
  return true;
}

void EditTables_PromptComments::OPT_DELETE_Click() {
  const QString code = Code();
  // Stays false for an empty or unknown code and when the lookup fails, and then the user is not
  // asked anything.
  bool found = false;
  PassOverFailure([&] {
    dao::Recordset& comments = database::Cursor(database::TblComments);
    comments.SetIndex(QStringLiteral("PrimaryKey"));
    comments.Seek(QStringLiteral("="), {dao::Variant(code)});
    found = !comments.NoMatch();
  });
  if (!found) return;
  if (ui::MsgBox(QStringLiteral("Delete prompt comment ") + code + QStringLiteral("?"), ui::Buttons::YesNo,
                 ui::Icon::Question, QStringLiteral("DELETE PROMPT COMMENT?"), ui::Answer::No) != ui::Answer::Yes) {
    return;
  }
  // The comment's link rows stay.
  try {
    database::RunInOneTransaction([&] {
      dao::Recordset& comments = database::Cursor(database::TblComments);
      comments.SetIndex(QStringLiteral("PrimaryKey"));
      // The row is sought again because the cursor may have moved, or the row may have gone, while
      // the question was open. A row no longer there is passed over without an error.
      comments.Seek(QStringLiteral("="), {dao::Variant(code)});
      if (!comments.NoMatch()) comments.Delete();
    });
  } catch (const dao::Error& e) {
    kit::ReportRefusedDelete(e);
    return;
  }
  // Empties the boxes, so a following Update cannot store the deleted comment again from what was
  // still on show.
  SkinButton2_Click();
}

bool EditTables_PromptComments::eventFilter(QObject* watched, QEvent* event) {
  // The index matches the one Text1_KeyPress expects; -1 sends events of other objects straight to
  // the base class.
  const int index = watched == Text1_0 ? 0 : watched == Text1_1 ? 1 : -1;
  if (index < 0) return QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::FocusIn) {
    // Selecting the whole text on entry lets the first typed character replace the old value.
    static_cast<QLineEdit*>(watched)->selectAll();
  } else if (event->type() == QEvent::KeyPress) {
    int key = kit::KeyCode(*static_cast<QKeyEvent*>(event));
    // A negative code stands for a key that Text1_KeyPress is not to handle, so the event goes on
    // unchanged.
    if (key < 0) return QDialog::eventFilter(watched, event);
    Text1_KeyPress(index, key);
    // Returning true stops the event before the box gets it. Enter, for example, goes in as 13,
    // comes back as 0 and ends here after the focus has moved.
    if (key == 0) return true;
  }
  return QDialog::eventFilter(watched, event);
}

void ShowEditPromptComments() {
  kit::ShowLoaded<EditTables_PromptComments>();
}

}  // namespace tables
