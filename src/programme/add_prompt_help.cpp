/*
 * Lets the user edit the help text of the prompt named by PromptToEdit, which the caller sets
 * before the window opens and must keep until it closes. Form_Load fetches the stored text into
 * the box, and the Update button writes the box back to the same row. The two share unread_: a
 * read failure recorded at load blocks the later save. Each finds the row by its own seek, so the
 * save does not depend on where the load left the cursor.
 */
#include "programme/add_prompt_help.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTextCursor>

#include "common/building_reads.h"
#include "common/shared_helpers.h"
#include "database/building_db.h"
#include "kit/back_colour.h"
#include "kit/editor_parts.h"
#include "kit/page_layout.h"
#include "kit/pass_over.h"
#include "kit/show_loaded.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui.h"
#include "programme/programme_state.h"

namespace programme {

namespace {

using database::Cursor;
using kit::Px;
using kit::Place;

}  // namespace

AddPromptHelp::AddPromptHelp(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AddPromptHelp"));
  setWindowTitle(QStringLiteral("Add auditor assistance to this prompt"));
  kit::SetFixedDialogFlags(this);

  Text1 = new kit::HelpTextBox(HelpLimit, this);
  Text1->setAccessibleName(QStringLiteral("Auditor assistance"));
  Text1->setObjectName(QStringLiteral("Text1"));
  Place(Text1, 120, 120, 5175, 2175);

  SkinButton3 = new QPushButton(QStringLiteral("Update"), this);
  SkinButton3->setObjectName(QStringLiteral("SkinButton3"));
  // In a dialog, an auto-default button can be pressed by Enter; turning this off leaves saving to
  // a deliberate press of Update.
  SkinButton3->setAutoDefault(false);
  Place(SkinButton3, 2160, 2520, 1215, 375);

  // The client area is 5400 by 3075 twips, so the box, which ends at 120 + 5175 = 5295, fits with
  // a small margin.
  setFixedSize(Px(ClientWidthTwips), Px(ClientHeightTwips));
  connect(SkinButton3, &QPushButton::clicked, this, [this] { SkinButton3_Click(); });
}

void AddPromptHelp::Form_Load() {
  Text1->clear();
  // An earlier failure is forgotten first, so only this load's read decides whether saving is
  // blocked.
  unread_.reset();
  try {
    dao::Recordset& prompts = Cursor(database::TblPrompts);
    // Seek searches through the current index, so the index must be chosen before it.
    prompts.SetIndex(QStringLiteral("PrimaryKey"));
    prompts.Seek(QStringLiteral("="), {dao::Variant(PromptToEdit)});
    if (!prompts.NoMatch()) Text1->SetStoredText(prompts.Get("Help").toString());
  } catch (const dao::Error& e) {
    // An empty box is no prompt without help: the text typed would replace
    // a help text nobody saw.
    if (common::IsUnreadBuilding(e)) {
      unread_ = e;
      ReportUnread();
    }
  }
  kit::PassOverFailure([&] { kit::ApplyFormBackColor(this); });
}

void AddPromptHelp::Form_Activate() {
  ui::SetMousePointer(ui::Pointer::Default);
  Text1->setFocus();
  // With all the text selected, the first key typed replaces the whole help text.
  Text1->selectAll();
}

void AddPromptHelp::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Form_Activate();
}

// unread_ must hold an error here, since it is dereferenced; both callers make sure of that.
void AddPromptHelp::ReportUnread() {
  common::ReportEditorCannotRead(*unread_,
                                 QStringLiteral("The help of prompt ") + PromptToEdit +
                                     QStringLiteral(" is not shown as stored, so it cannot be saved here; close this "
                                                    "window and try again."));
}

void AddPromptHelp::SkinButton3_Click() {
  if (unread_) {
    ReportUnread();
    return;
  }
  // This window never clears a help text.
  const QString help = runtime::TrimBlanks(Text1->StoredText());
  if (help.isEmpty()) {
    accept();
    return;
  }
  // The prompt's "Help" field takes the text.
  const QString code = PromptToEdit;
  try {
    dao::Recordset& prompts = Cursor(database::TblPrompts);
    prompts.SetIndex(QStringLiteral("PrimaryKey"));
    prompts.Seek(QStringLiteral("="), {dao::Variant(code)});
    // The row can be gone by now, or may never have existed: Form_Load shows an empty box for an
    // unknown code without a message.
    if (prompts.NoMatch()) {
      ui::MsgBox(QStringLiteral("Invalid prompt number."), ui::Buttons::OK, ui::Icon::Warning,
                 QStringLiteral("CANNOT SAVE"));
      accept();
      return;
    }
    // Edit must come before Set, and nothing reaches the table until Update.
    prompts.Edit();
    try {
      prompts.Set("Help", help);
      prompts.Update();
    } catch (const dao::Error&) {
      // The cursor outlives this window, so the pending edit is dropped. A failure of the cancel
      // itself is passed over, so that the outer handler reports the first error.
      kit::PassOverDatabaseFailure([&] { prompts.CancelUpdate(); });
      throw;
    }
  } catch (const dao::Error& e) {
    // The text stays in the box for another try.
    kit::ReportRefusedSave(QStringLiteral("The prompt ") + code, e);
    return;
  }
  accept();
}

void ShowAddPromptHelp() {
  kit::ShowLoaded<AddPromptHelp>();
}

}  // namespace programme
