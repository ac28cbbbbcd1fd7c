/*
 * Runs a one-row editing window for a table of codes and descriptions. The constructor builds the
 * menu, boxes and buttons and routes clicks to the event methods, while keys typed in the two
 * boxes reach Text1_KeyPress through eventFilter. Stepping, saving and deleting start from the
 * trimmed code box, and a lookup from the code it returns; each then works afresh on the cursor
 * from Table(), so no cursor position has to survive between actions. Derived classes supply the
 * table, field names, lookup request and delete work through virtual methods, none of which the
 * constructor calls.
 */
#include "tables/code_table_editor.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "common/lookup_box.h"
#include "common/shared_helpers.h"
#include "database/one_transaction.h"
#include "kit/back_colour.h"
#include "kit/pass_over.h"
#include "kit/form_controls.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui.h"
#include "tables/editor_parts.h"

namespace tables {

using kit::PassOverFailure;

// texts_ copies the struct but not the characters its pointers lead to. The save and delete
// messages read them long after construction, so the strings must outlive the window.
CodeTableEditor::CodeTableEditor(const CodeTableTexts& texts, QWidget* parent) : QDialog(parent), texts_(texts) {
  setObjectName(QString::fromLatin1(texts.windowName));
  setWindowTitle(QString::fromLatin1(texts.caption));
  kit::SetFixedDialogFlags(this);

  const kit::EditorMenu menu = kit::BuildEditorMenu(this, QString::fromLatin1(texts.addNewCaption), QString::fromLatin1(texts.deleteCaption),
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

  Frame1 = new QFrame(client);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  kit::Place(Frame1, 0, 0, 3480, kit::ClientHeightTwips(FormHeightTwips));

  CodeFrame = new QGroupBox(QString::fromLatin1(texts.codeFrameCaption), Frame1);
  CodeFrame->setObjectName(QString::fromLatin1(texts.codeFrameName));
  CodeFrame->setFont(kit::BoldLabelFont());
  kit::Place(CodeFrame, 120, 60, 3240, 735);

  Text1[0] = new kit::EntryBox(texts.codeLength, true, false, CodeFrame);
  Text1[0]->setObjectName(QStringLiteral("Text1_0"));
  Text1[0]->setFont(kit::BoxFont());
  kit::Place(Text1[0], 120, 300, 1695, 315);
  // Created before Command13[0] although its index is higher: Qt's default tab order follows
  // creation, so Tab goes from the code box to "<" and then to ">".
  Command13[1] = new QPushButton(QStringLiteral("<"), CodeFrame);
  Command13[1]->setObjectName(QStringLiteral("Command13_1"));
  kit::Place(Command13[1], 1875, 300, 375, 315);
  Command13[0] = new QPushButton(QStringLiteral(">"), CodeFrame);
  Command13[1]->setAccessibleDescription(QStringLiteral("previous entry"));
  Command13[0]->setAccessibleDescription(QStringLiteral("next entry"));
  Command13[0]->setObjectName(QStringLiteral("Command13_0"));
  kit::Place(Command13[0], 2280, 300, 375, 315);
  Command4 = new QToolButton(CodeFrame);
  Command4->setObjectName(QStringLiteral("Command4"));
  Command4->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  Command4->setAccessibleDescription(QStringLiteral("look up an entry"));
  kit::Place(Command4, 2730, 285, 375, 345);
  // Qt makes push buttons in a dialog auto-default, which would let Enter press one of the step
  // buttons.
  for (QPushButton* b : Command13) b->setAutoDefault(false);

  Label3 = new QLabel(QString::fromLatin1(texts.descriptionLabel), Frame1);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->setFont(kit::BoldLabelFont());
  kit::Place(Label3, 120, 900, 3240, 255);
  Text1[1] = new kit::EntryBox(texts.descriptionLength, true, false, Frame1);
  Text1[1]->setObjectName(QStringLiteral("Text1_1"));
  Text1[1]->setFont(kit::BoxFont());
  kit::Place(Text1[1], 120, 1170, 3240, 315);

  SkinButton1 = kit::MakeSkinButton(client, "SkinButton1", "Cancel", 3600, 120);
  SkinButton3 = kit::MakeSkinButton(client, "SkinButton3", "Update", 3600, 600);
  SkinButton2 = kit::MakeSkinButton(client, "SkinButton2", "New", 3600, 1080);

  setFixedSize(kit::Px(FormWidthTwips), menuHeight + kit::Px(kit::ClientHeightTwips(FormHeightTwips)));

  connect(Command13[0], &QPushButton::clicked, this, [this] { Command13_Click(0); });
  connect(Command13[1], &QPushButton::clicked, this, [this] { Command13_Click(1); });
  connect(Command4, &QToolButton::clicked, this, [this] { Command4_Click(); });
  connect(SkinButton1, &QPushButton::clicked, this, [this] { SkinButton1_Click(); });
  connect(SkinButton2, &QPushButton::clicked, this, [this] { SkinButton2_Click(); });
  connect(SkinButton3, &QPushButton::clicked, this, [this] { SkinButton3_Click(); });
  kit::OnMenuClick(OPT_ADDNEW, [this] { SkinButton2_Click(); });
  kit::OnMenuClick(OPT_DELETE, [this] { OPT_DELETE_Click(); });
  kit::OnMenuClick(OPT_EXIT, [this] { SkinButton1_Click(); });
  for (QLineEdit* box : Text1) box->installEventFilter(this);
}

QString CodeTableEditor::Code() const { return runtime::TrimBlanks(Text1[0]->text()); }

QString CodeTableEditor::Description() const { return runtime::TrimBlanks(Text1[1]->text()); }

void CodeTableEditor::Form_Load() {
  // The skin steps have no skin to apply here.
  PassOverFailure([&] { kit::ApplyFormBackColor(this); });
  // Kept apart from the colour step, so that a failure passed over there does not skip the
  // member's own loading.
  PassOverFailure([&] { LoadStep(); });
  ui::SetMousePointer(ui::Pointer::Default);
}

void CodeTableEditor::Form_Activate() {
  PassOverFailure([&] { ActivationStep(); });
  Text1[0]->setFocus();
}

void CodeTableEditor::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The window becomes the active one when it opens.
  if (!activated_) {
    // Set before the call, because a show event comes each time the window is shown, and the
    // activation must run from here only once. Later activations are called directly, as
    // Command4_Click does.
    activated_ = true;
    Form_Activate();
  }
}

void CodeTableEditor::Text1_KeyPress(int index, int& key) {
  if (index == 0) {
    // The filter works on a 16-bit copy. FlagOff drops the key; otherwise the copy becomes the key
    // again before upper-casing. Only the code box is filtered, so a description may hold
    // characters that a code may not.
    auto filtered = static_cast<std::int16_t>(key);
    if (common::FilterCodeKey(filtered) == program::FlagOff) {
      key = 0;
      return;
    }
    key = filtered;
  }
  key = kit::UpperKey(key);
  // Enter (13) is turned into 0 in both boxes, so eventFilter swallows it and the dialog never
  // sees it as a press of its default button. In the description box it saves; in the code box it
  // moves on only when a code is present.
  if (key != 13) return;
  key = 0;
  if (index == 1) {
    SkinButton3_Click();
  } else if (!Code().isEmpty()) {
    Text1[1]->setFocus();
  }
}

void CodeTableEditor::ShowRow(dao::Recordset& table) {
  Text1[0]->setText(runtime::TrimBlanks(table.Get(CodeField()).toString()));
  Text1[1]->setText(table.Get(DescriptionField()).toString());
}

void CodeTableEditor::Command13_Click(int index) {
  const bool forward = index == 0;
  ui::SetMousePointer(ui::Pointer::Hourglass);
  PassOverFailure([&] {
    dao::Recordset& table = Table();
    // When there is no row to step to, both boxes are emptied, so the old entry does not stay on
    // view as if it had been found.
    if (StepToNeighbour(table, Code(), forward)) {
      ShowRow(table);
    } else {
      Text1[0]->clear();
      Text1[1]->clear();
    }
  });
  ui::SetMousePointer(ui::Pointer::Default);
}

void CodeTableEditor::Command4_Click() {
  // LookupRequest must be filled before the box opens. Its slot 2 is also where the answer is read
  // afterwards, and only once AfterLookup has run, so a member's AfterLookup must leave that slot
  // alone.
  FillLookupRequest(Code());
  ui::SetMousePointer(ui::Pointer::Hourglass);
  common::ShowSelectionBox();
  ui::DoEvents();
  // The editor becomes the active window again as the box closes.
  Form_Activate();
  repaint();
  AfterLookup();
  const QString chosen = common::LookupRequest[2];
  if (chosen.isEmpty()) return;
  // The answer is shown whole, whatever the box's typing limit.
  Text1[0]->setText(chosen);
  // Emptied before the seek, so a code that is not found, or a seek that fails, cannot leave
  // another entry's description beside the chosen code.
  Text1[1]->clear();
  PassOverFailure([&] {
    dao::Recordset& table = Table();
    table.SetIndex(QStringLiteral("PrimaryKey"));
    table.Seek(QStringLiteral("="), {dao::Variant(chosen)});
    if (!table.NoMatch()) Text1[1]->setText(table.Get(DescriptionField()).toString());
  });
  Text1[1]->setFocus();
}

void CodeTableEditor::SkinButton2_Click() {
  // Nothing is written to the table here. The flag makes a later successful save come back to this
  // method, which leaves empty boxes for the next entry.
  NewEntryMode() = program::FlagOn;
  Text1[0]->clear();
  Text1[1]->clear();
  Text1[0]->setFocus();
}

bool CodeTableEditor::SkinButton3_Click() {
  const QString code = Code();
  const QString description = Description();
  if (code.isEmpty() || description.isEmpty()) {
    // With both boxes empty the code is asked for first, and the focus goes to the box that the
    // message names.
    const bool noCode = code.isEmpty();
    ui::MsgBox(QString::fromLatin1(noCode ? texts_.noCodeText : texts_.noDescriptionText), ui::Buttons::OK,
               ui::Icon::Warning, QStringLiteral("CANNOT SAVE"));
    Text1[noCode ? 0 : 1]->setFocus();
    return false;
  }
  try {
    dao::Recordset& table = Table();
    table.SetIndex(QStringLiteral("PrimaryKey"));
    // StoreRow is given only the cursor and the field setter, so this seek must come right before
    // it: its outcome separates changing an existing row from adding one. NewEntryMode plays no
    // part in that, so a known code typed after "New" changes its row.
    table.Seek(QStringLiteral("="), {dao::Variant(code)});
    ui::SetMousePointer(ui::Pointer::Hourglass);
    kit::StoreRow(table, [&] {
      table.Set(CodeField(), code);
      table.Set(DescriptionField(), description);
    });
  } catch (const dao::Error& e) {
    kit::ReportRefusedSave(e);
    return false;
  }
  ui::SetMousePointer(ui::Pointer::Default);
  if (NewEntryMode() == program::FlagOn) SkinButton2_Click();
  return true;
}

void CodeTableEditor::OPT_DELETE_Click() {
  const QString code = Code();
  if (!MayDelete(code)) return;
  // Stays false when the seek fails as well as when it finds nothing; either way the delete ends
  // without a question.
  bool found = false;
  PassOverFailure([&] {
    dao::Recordset& table = Table();
    table.SetIndex(QStringLiteral("PrimaryKey"));
    table.Seek(QStringLiteral("="), {dao::Variant(code)});
    found = !table.NoMatch();
  });
  if (!found) return;
  if (ui::MsgBox(QString::fromLatin1(texts_.deleteQuestion) + code + QStringLiteral("?"), ui::Buttons::YesNo,
                 ui::Icon::Question, QString::fromLatin1(texts_.deleteTitle), ui::Answer::No) != ui::Answer::Yes) {
    return;
  }
  // Every question is asked before the transaction begins, so none is held open while the user
  // decides.
  if (!ConfirmDelete(code)) return;
  try {
    database::RunInOneTransaction([&] {
      // Sought again: the questions may have let time pass.
      dao::Recordset& table = Table();
      table.SetIndex(QStringLiteral("PrimaryKey"));
      table.Seek(QStringLiteral("="), {dao::Variant(code)});
      // Leaves only the lambda: if the row has gone in the meantime, nothing is deleted, but the
      // boxes are still cleared below.
      if (table.NoMatch()) return;
      DeleteRow(code);
    });
  } catch (const dao::Error& e) {
    kit::ReportRefusedDelete(e);
    return;
  }
  // Goes through "New", so the flag is set too and a save that follows a delete also ends with
  // empty boxes.
  SkinButton2_Click();
}

void CodeTableEditor::SkinButton1_Click() { reject(); }

bool CodeTableEditor::eventFilter(QObject* watched, QEvent* event) {
  const int index = watched == Text1[0] ? 0 : watched == Text1[1] ? 1 : -1;
  if (index < 0) return QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::FocusIn) {
    Text1[index]->selectAll();
  } else if (event->type() == QEvent::KeyPress) {
    int key = kit::KeyCode(*static_cast<QKeyEvent*>(event));
    // A negative code bypasses Text1_KeyPress, and the event goes on unchanged.
    if (key < 0) return QDialog::eventFilter(watched, event);
    // key is a local copy, so only a result of 0 affects the event; an upper-cased value is not
    // written back to it.
    Text1_KeyPress(index, key);
    // A dropped key goes no further; the box itself upper-cases and limits
    // the keys it takes.
    if (key == 0) return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace tables
