/*
 * Edits one question group at a time: a code, a description and an ordered list of questions.
 * LoadGroup reads a group into the boxes and the QuestionList, question edits then change the list
 * in the window, and SkinButton3_Click writes header and questions in one transaction. A group
 * that could not be read is kept in unread_, which blocks saving until another group is loaded or
 * a new one begun. Key presses reach the handlers through eventFilter, where a key set to 0 is
 * swallowed. The table cursors are shared, so each save or delete seeks its group again first.
 */
#include "programme/edit_tables_prompt_groups.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

#include "common/building_reads.h"
#include "common/lookup_box.h"
#include "common/shared_helpers.h"
#include "database/building_db.h"
#include "database/one_transaction.h"
#include "kit/back_colour.h"
#include "kit/editor_parts.h"
#include "kit/list_keys.h"
#include "kit/page_layout.h"
#include "kit/pass_over.h"
#include "kit/show_loaded.h"
#include "kit/form_controls.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui.h"
#include "programme/add_prompt_help.h"

namespace programme {

// Turned on by SkinButton2_Click and off by ResetPromptGroupsState. Saving leaves it on, so after
// one "New" each successful save empties the question boxes again. Being module state, it outlives
// the window.
program::Flag NewGroupQuestionMark = program::FlagOff;

void ResetPromptGroupsState() { NewGroupQuestionMark = program::FlagOff; }

namespace {

using database::Cursor;

using kit::Px;
using kit::Place;

// Table name for the SQL text built in Command4_Click; SeekGroup reaches the header rows through a
// cursor constant instead.
const QString kDescribe = QStringLiteral("Question Groups- Describe");

void Message(const QString& text, const char* title) {
  ui::MsgBox(text, ui::Buttons::OK, ui::Icon::Exclamation, QString::fromLatin1(title));
}

// The group's header row on the shared cursor, found by its code.
dao::Recordset& SeekGroup(const QString& code) {
  // The index has to be chosen before Seek, which searches the current index. The caller must test
  // NoMatch before reading or deleting, and should use the result at once, since another user of
  // the shared cursor can move it.
  dao::Recordset& groups = Cursor(database::TblQuestionGroupsDescribe);
  groups.SetIndex(QStringLiteral("PrimaryKey"));
  groups.Seek(QStringLiteral("="), {dao::Variant(code)});
  return groups;
}

}  // namespace

EditTables_PromptGroups::EditTables_PromptGroups(QWidget* parent) : QDialog(parent) {
  setObjectName(QString::fromLatin1(PromptGroupsName));
  setWindowTitle(QStringLiteral("Edit prompt question groups"));
  kit::SetFixedDialogFlags(this);

  const int width = Px(FormWidthTwips - 120);
  const int height = Px(FormHeightTwips - 495);
  const kit::EditorMenu menu =
      kit::BuildEditorMenu(this, QStringLiteral("Ad&d new question group"), QStringLiteral("De&lete group"),
                           {"OPT_ADDNEWGROUP", "OPT_DELETEGROUP", "", "EXT"}, FormWidthTwips - 120, FormHeightTwips - 495);
  MenuBar = menu.bar;
  OPT = menu.options;
  OPT_ADDNEWGROUP = menu.addNew;
  OPT_DELETEGROUP = menu.remove;
  EXT = menu.exit;
  const int menuHeight = menu.menuHeight;
  // The client area fills the window below the menu bar.
  QWidget* client = menu.client;
  // The menu bar takes part of the fixed window height, so the client gets what is left and its
  // lower controls are placed within that.
  client->resize(width, height - menuHeight);

  auto box = [](QWidget* parent, const char* name, int limit, bool upper, int left, int top, int w) {
    auto* b = new kit::EntryBox(limit, upper, false, parent);
    b->setObjectName(QString::fromLatin1(name));
    Place(b, left, top, w, 315);
    return b;
  };
  auto button = [](QWidget* parent, const char* name, const char* caption, int left, int top, int w) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text box
    // would then press one of them. Here Enter belongs to the key handlers, which move the focus
    // or add a question.
    b->setAutoDefault(false);
    Place(b, left, top, w, 375);
    return b;
  };
  auto frame = [client](const char* name, const char* title, int left, int top, int w, int h) {
    auto* f = new QGroupBox(QString::fromLatin1(title), client);
    f->setObjectName(QString::fromLatin1(name));
    Place(f, left, top, w, h);
    return f;
  };

  Frame4 = frame("Frame4", "Group code", 120, 120, 2400, 735);
  Text1[0] = box(Frame4, "Text1", 5, true, 120, 300, 1200);
  Text1[0]->SetCodeOnly(true);
  Command4 = new QToolButton(Frame4);
  Command4->setObjectName(QStringLiteral("Command4"));
  Command4->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  Command4->setAccessibleDescription(QStringLiteral("look up a group"));
  Place(Command4, 1440, 270, 375, 375);
  Frame1 = frame("Frame1", "Description", 2640, 120, 3240, 735);
  Text1[1] = box(Frame1, "Text1", 25, true, 120, 300, 3000);

  Frame2 = frame("Frame2", "Questions in group", 120, 960, 5760, ListHeightTwips + 360);
  List1 = new QListWidget(Frame2);
  List1->setObjectName(QStringLiteral("List1"));
  List1->setSelectionMode(QAbstractItemView::SingleSelection);
  Place(List1, 120, 240, 5520, ListHeightTwips);

  Frame3 = frame("Frame3", "Add a new question to this group", 120, 3060, 5760, 2640);
  // Text2, Text4, Text5 and Option1 are assigned nowhere else in this constructor, yet the
  // QuestionList and the event filter loop below use them. The call therefore has to stay before
  // both, and after Frame3 is made.
  BuildQuestionBoxesOf(*this);
  Command1 = button(Frame3, "Command1", "Add", 4560, 1980, 1080);
  // Lies exactly over Command1 and starts hidden, so "Add" is what the user sees at first. The two
  // must not be visible together.
  Command2 = button(Frame3, "Command2", "Update", 4560, 1980, 1080);
  Command2->hide();

  // The numbers in the names do not follow the screen: from the top come Cancel, Update, New,
  // Remove, Move up and Move down. Qt's default Tab order follows creation, so the order of these
  // lines also sets the order of tabbing.
  SkinButton1 = button(client, "SkinButton1", "Cancel", 6000, 120, 1215);
  SkinButton3 = button(client, "SkinButton3", "Update", 6000, 600, 1215);
  SkinButton2 = button(client, "SkinButton2", "New", 6000, 1200, 1215);
  SkinButton6 = button(client, "SkinButton6", "Remove", 6000, 1680, 1215);
  SkinButton4 = button(client, "SkinButton4", "Move up", 6000, 2160, 1215);
  SkinButton5 = button(client, "SkinButton5", "Move down", 6000, 2640, 1215);

  setFixedSize(width, height);

  // Takes pointers to the list and the question boxes, so it can only be built once they all
  // exist.
  questions_ = std::make_unique<QuestionList>(List1, Text2, Text4, Text5, Option1[0], Option1[1], false);

  // The boxes follow the question chosen by the mouse, the keyboard or the
  // accessibility interface.
  kit::WireListClicks(List1, [this] { List1_Click(); });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command4, &QToolButton::clicked, this, [this] { Command4_Click(); });
  connect(SkinButton1, &QPushButton::clicked, this, [this] { SkinButton1_Click(); });
  connect(SkinButton2, &QPushButton::clicked, this, [this] { SkinButton2_Click(); });
  connect(SkinButton3, &QPushButton::clicked, this, [this] { SkinButton3_Click(); });
  connect(SkinButton4, &QPushButton::clicked, this, [this] { SkinButton4_Click(); });
  connect(SkinButton5, &QPushButton::clicked, this, [this] { SkinButton5_Click(); });
  connect(SkinButton6, &QPushButton::clicked, this, [this] { SkinButton6_Click(); });
  kit::OnMenuClick(OPT_ADDNEWGROUP, [this] { OPT_ADDNEWGROUP_Click(); });
  kit::OnMenuClick(OPT_DELETEGROUP, [this] { OPT_DELETEGROUP_Click(); });
  kit::OnMenuClick(EXT, [this] { EXT_Click(); });
  // All five boxes get select-on-focus from the filter. Text4 and Text5 have no key handler there,
  // so their keys go on to the box unchanged.
  for (QWidget* b : {static_cast<QWidget*>(Text1[0]), static_cast<QWidget*>(Text1[1]), static_cast<QWidget*>(Text2),
                     static_cast<QWidget*>(Text4), static_cast<QWidget*>(Text5)}) {
    b->installEventFilter(this);
  }
}

EditTables_PromptGroups::~EditTables_PromptGroups() = default;

// Save and delete take their key from here, from whatever the code box holds at that moment.
// LoadGroup seeks with the trimmed text instead.
QString EditTables_PromptGroups::Code() const { return common::NormalizeKey(Text1[0]->text()); }

void EditTables_PromptGroups::Form_Load() {
  // The skin steps have no skin to apply here.
  kit::PassOverFailure([&] { kit::ApplyFormBackColor(this); });
  ui::SetMousePointer(ui::Pointer::Default);
}

// Ends in one of two places: with no match the window stays empty and the focus returns to the
// code box; with a match it goes to the question box, ready for adding. Questions not yet saved
// are lost, because the list is cleared before the seek.
void EditTables_PromptGroups::LoadGroup() {
  // The boxes and the list are emptied first.
  Text1[1]->clear();
  Text2->clear();
  Text4->clear();
  Text5->clear();
  questions_->Clear();
  // Seek the group of the code. A group that cannot be read is told, and
  // takes no save: the boxes and the list would replace what was not read.
  const QString code = runtime::TrimBlanks(Text1[0]->text());
  // An earlier group's failure must not block this one; the catch below sets it again if this read
  // fails too.
  unread_.reset();
  bool found = false;
  try {
    dao::Recordset& groups = SeekGroup(code);
    if (!groups.NoMatch()) {
      // Set before the fields are read, so a failure between here and the end of the block still
      // counts as a found group when the focus is chosen.
      found = true;
      // The description is shown whole, whatever the box's typing limit.
      Text1[1]->setText(groups.Get("Description").toString());
      ListBusy busy;
      questions_->SetRows(ReadQuestions(Cursor(database::TblQuestionGroups), QStringLiteral("GroupSequence"),
                                        QStringLiteral("Group Code"), code, false));
      questions_->ClearCurrent();
    }
  } catch (const dao::Error& e) {
    questions_->ClearCurrent();
    if (common::IsUnreadBuilding(e)) {
      // The code is stored with the error, so a later refusal to save names the group that failed
      // even if the code box has been changed since.
      unread_.emplace(code, e);
      ReportUnread();
    }
  }
  if (!found) {
    Text1[0]->setFocus();
    return;
  }
  Text2->setFocus();
}

// Reads unread_ without testing it, so call it only while unread_ holds a value, as LoadGroup and
// SkinButton3_Click do.
void EditTables_PromptGroups::ReportUnread() {
  common::ReportEditorCannotRead(unread_->second,
                                 QStringLiteral("The question group ") + unread_->first +
                                     QStringLiteral(" is not shown as stored, so it cannot be saved here; show it again "
                                                    "when the database can be read."));
}

void EditTables_PromptGroups::List1_Click() { questions_->Click(); }

void EditTables_PromptGroups::Text1_KeyPress(int index, int& key) {
  if (index == 0) {
    // The filter takes a 16-bit key by reference and may change it, hence the copy out and back.
    // Enter passes through it as well, and moves the focus only if the filter lets it by.
    auto filtered = static_cast<std::int16_t>(key);
    if (common::FilterCodeKey(filtered) == program::FlagOff) {
      key = 0;
      return;
    }
    key = filtered;
  } else if (key > 0) {
    const QString upper = QString(QChar(static_cast<char16_t>(key))).toUpper();
    // Upper-casing can lengthen a text: "a" (97) becomes "A" (65), but "ß" becomes "SS", which
    // does not fit one key code, so that key stays as typed.
    if (upper.size() == 1) key = upper.at(0).unicode();
  }
  if (key != 13) return;
  // Zero makes eventFilter swallow the Enter, so it does not travel on to the dialog after the
  // focus has moved.
  key = 0;
  if (index == 0) {
    Text1[1]->setFocus();
  } else {
    Text2->setFocus();
  }
}

void EditTables_PromptGroups::Text2_KeyPress(int& key) {
  if (key != 13) return;
  key = 0;
  Command1_Click();
}

// Adds the question to the list in the window; the database sees it when the group is saved. The
// focus returns to the question box whether or not a row was added, so several questions can be
// typed one after another with Enter.
void EditTables_PromptGroups::Command1_Click() {
  const QString question = runtime::TrimBlanks(Text2->StoredText());
  if (question.isEmpty()) {
    Message(QStringLiteral("Please type a question."), "CANNOT ADD QUESTION");
  } else {
    ListBusy busy;
    QuestionRow row;
    row.question = question;
    row.asked = false;
    row.preferredYes = Option1[0]->isChecked();
    row.scoreYes = ScoreFromText(Text4->text());
    row.scoreNo = ScoreFromText(Text5->text());
    questions_->Append(row);
    Text2->clear();
    Text4->clear();
    Text5->clear();
  }
  Text2->setFocus();
}

void EditTables_PromptGroups::Command2_Click() { questions_->Update(); }

void EditTables_PromptGroups::Command4_Click() {
  using common::LookupRequest;
  // The selection box lists the question groups.
  program::FormMessage = QStringLiteral("SQL_Defined");
  // Slots 8 to 10 are filled first because slots 1, 3 and 5 are built from them. Slot 1 becomes
  // SELECT DISTINCTROW [Group Code],[Description] FROM [Question Groups- Describe] GROUP BY [Group
  // Code],[Description].
  LookupRequest[8] = kDescribe;
  LookupRequest[9] = QStringLiteral("Group Code");
  LookupRequest[10] = QStringLiteral("Description");
  LookupRequest[0] = program::DataFolder + program::CurrentDatabaseFile;
  LookupRequest[1] = QStringLiteral("SELECT DISTINCTROW [") + LookupRequest[9] + QStringLiteral("],[") +
                     LookupRequest[10] + QStringLiteral("] FROM [") + LookupRequest[8] + QStringLiteral("] GROUP BY [") +
                     LookupRequest[9] + QStringLiteral("],[") + LookupRequest[10] + QStringLiteral("]");
  // Slot 2 works both ways: it carries the current code in, and the answer is read from it after
  // the box returns. An empty answer leaves the window as it is; any other reloads the group, even
  // when the code is the same.
  LookupRequest[2] = runtime::TrimBlanks(Text1[0]->text());
  LookupRequest[3] = LookupRequest[9] + QStringLiteral(",") + LookupRequest[10];
  LookupRequest[4] = QStringLiteral("5400");
  LookupRequest[5] = LookupRequest[9] + QStringLiteral(":");
  LookupRequest[6] = QStringLiteral("10");
  ui::SetMousePointer(ui::Pointer::Hourglass);
  common::ShowSelectionBox();
  ui::DoEvents();
  repaint();
  program::FormMessage.clear();
  // The answer is shown whole, whatever the box's typing limit.
  const QString answer = LookupRequest[2];
  if (answer.isEmpty()) return;
  Text1[0]->setText(answer);
  LoadGroup();
}

void EditTables_PromptGroups::SkinButton1_Click() { reject(); }

// Starts a new question, not a new group: code, description and list stay. OPT_ADDNEWGROUP_Click
// is the one that empties the whole window.
void EditTables_PromptGroups::SkinButton2_Click() {
  NewGroupQuestionMark = program::FlagOn;
  Text2->clear();
  Text4->clear();
  Text5->clear();
  Text2->setFocus();
}

// Returns true only after the transaction has gone through. Each refusal before it leaves the
// database and the list untouched, and a missing code or description also puts the focus on the
// box to fill.
bool EditTables_PromptGroups::SkinButton3_Click() {
  if (unread_) {
    ReportUnread();
    return false;
  }
  // A group needs its code and its description.
  const QString code = Code();
  if (code.isEmpty()) {
    Message(QStringLiteral("Please enter a group code."), "CANNOT SAVE");
    Text1[0]->setFocus();
    return false;
  }
  // Stored in upper case whatever the box shows, so " Stairs " is saved as "STAIRS". Trimming
  // first makes a description of blanks count as empty.
  const QString description = runtime::TrimBlanks(Text1[1]->text()).toUpper();
  if (description.isEmpty()) {
    Message(QStringLiteral("Please enter a group description."), "CANNOT SAVE");
    Text1[1]->setFocus();
    return false;
  }
  // The edited row goes into the list first.
  const QuestionList::State before = questions_->Snapshot();
  questions_->Update();
  // The header, the removal of the old questions and the list come
  // in one transaction: a failure half-way keeps the group as it was.
  try {
    const std::vector<QuestionRow> rows = questions_->Rows();
    database::RunInOneTransaction([&] {
      // The seek sits inside the transaction and directly before StoreRow, so the shared cursor is
      // placed for this code when the header is written. New and existing groups take the same
      // path.
      dao::Recordset& groups = SeekGroup(code);
      kit::StoreRow(groups, [&] {
        groups.Set("Group Code", code);
        groups.Set("Description", description);
      });
      StoreQuestions(Cursor(database::TblQuestionGroups), QStringLiteral("GroupCode"), QStringLiteral("Group Code"),
                     code, rows, false);
    });
  } catch (const dao::Error& e) {
    questions_->Restore(before);
    kit::ReportRefusedSave(QStringLiteral("The question group ") + code, e);
    return false;
  }
  // After a new question's save the next new one is started.
  if (NewGroupQuestionMark) SkinButton2_Click();
  return true;
}

// Moving, like removing below, works on the list alone. The new order is stored when
// SkinButton3_Click writes the list's rows.
void EditTables_PromptGroups::SkinButton4_Click() { questions_->MoveUp(); }

void EditTables_PromptGroups::SkinButton5_Click() { questions_->MoveDown(); }

void EditTables_PromptGroups::SkinButton6_Click() { questions_->Remove(); }

// Writes nothing: a new group comes into being when it is saved. The delete handler also ends
// here, so the deleted group's text does not stay in the boxes.
void EditTables_PromptGroups::OPT_ADDNEWGROUP_Click() {
  // A new group shows nothing that was read.
  unread_.reset();
  Text1[0]->clear();
  Text1[1]->clear();
  Text2->clear();
  Text4->clear();
  Text5->clear();
  questions_->Clear();
  Text1[0]->setFocus();
}

void EditTables_PromptGroups::OPT_DELETEGROUP_Click() {
  // A group code is needed.
  const QString code = Code();
  if (code.isEmpty()) {
    Message(QStringLiteral("Please enter a group code."), "CANNOT SAVE");
    Text1[0]->setFocus();
    return;
  }
  // "No" is the default answer, so pressing Enter at the question deletes nothing.
  if (ui::MsgBox(QStringLiteral("Delete Question group ") + code + QStringLiteral("?"), ui::Buttons::YesNo,
                 ui::Icon::None, QStringLiteral("DELETE GROUP?"), ui::Answer::No) != ui::Answer::Yes) {
    return;
  }
  // The header and the questions go together, the questions also
  // when the header is missing.
  try {
    database::RunInOneTransaction([&] {
      dao::Recordset& groups = SeekGroup(code);
      // Without a match there is no row to delete, and trying would fail and undo the transaction.
      // Skipping it lets the questions of a group without a header still be removed.
      if (!groups.NoMatch()) groups.Delete();
      // With an empty list the old questions are removed and none are put in their place.
      StoreQuestions(Cursor(database::TblQuestionGroups), QStringLiteral("GroupCode"), QStringLiteral("Group Code"),
                     code, {}, false);
    });
  } catch (const dao::Error& e) {
    ui::MsgBox(QStringLiteral("The question group ") + code + QStringLiteral(" could not be deleted: ") +
                   kit::EngineText(e) + QStringLiteral("."),
               ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("CANNOT DELETE"));
    // Leaves before the window is emptied, so after a failed delete the group stays on show.
    return;
  }
  // The window is emptied for a new group.
  OPT_ADDNEWGROUP_Click();
}

void EditTables_PromptGroups::EXT_Click() { reject(); }

// Turns Qt key events into the key codes the handlers expect. Enter in Text2, for example, becomes
// 13, Text2_KeyPress adds the question and sets 0, and the event stops here. A changed but
// non-zero code is not passed back to the box, which receives the original event.
bool EditTables_PromptGroups::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr) return QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::FocusIn) {
    if (auto* line = qobject_cast<QLineEdit*>(widget)) line->selectAll();
  } else if (event->type() == QEvent::KeyPress) {
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    int key = 0;
    // Enter and Backspace carry control characters, which isPrint rejects, so they need branches
    // of their own to reach the handlers. Other keys without a printable character, such as the
    // arrows and Tab, skip the handlers.
    if (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter) {
      key = 13;
    } else if (keyEvent->key() == Qt::Key_Backspace) {
      key = 8;
    } else if (keyEvent->text().size() == 1 && keyEvent->text().at(0).isPrint()) {
      key = keyEvent->text().at(0).unicode();
    } else {
      return QDialog::eventFilter(watched, event);
    }
    if (widget == Text1[0]) Text1_KeyPress(0, key);
    if (widget == Text1[1]) Text1_KeyPress(1, key);
    if (widget == Text2) Text2_KeyPress(key);
    // A dropped key goes no further; the boxes themselves upper-case the keys
    // they take.
    if (key == 0) return true;
  }
  return QDialog::eventFilter(watched, event);
}

void ShowEditTablesPromptGroups() {
  kit::ShowLoaded<EditTables_PromptGroups>();
}

}  // namespace programme
