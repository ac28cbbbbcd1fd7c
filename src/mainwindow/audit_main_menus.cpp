// The main window's menu commands: the Edit tables items, Help > Version, the
// handheld options and the report options.
#include <QAction>
#include <QLineEdit>
#include <QRadioButton>

#include "audits/audits_page.h"
#include "database/update_commands.h"
#include "graphs/corrective_action.h"
#include "handheld/palm_page.h"
#include "mainwindow/audit_main.h"
#include "mainwindow/version_form.h"
#include "platform/ui/ui.h"
#include "program/report_options.h"
#include "program/settings_files.h"
#include "reports/report_selection.h"
#include "scoring/recalculate.h"
#include "scoring/room_number.h"
#include "tables/editors.h"

namespace mainwindow {

namespace {

// While FormMessage holds this word, the four KX_SET handlers return before they touch a mark or
// the report options. DFLT_DATE_Click and HIDEconfidential_Click do not test it.
const QString kNoClicks = QStringLiteral("NONO");

// After a modal window of the menu: this window in front and drawn again.
void BackToFront(Audit_Main& form) {
  form.raise();
  form.activateWindow();
  // Draws at once instead of waiting for the event loop, so that callers which go on working, such
  // as the reload of the scheme list, do so behind a freshly drawn window.
  form.repaint();
}

// Puts the check mark on item `index` of a pair of menu items and takes it
// from the other.
void MarkOneOf(const kit::ControlArray<QAction>& items, int index) {
  // Each item is compared by its "Index" property, not by its place in the array. With index 1,
  // item 0 gives 0 == 1 and loses its mark, item 1 gives 1 == 1 and gets it. An index that no item
  // carries would leave them all unmarked.
  for (QAction* item : items.Items()) item->setChecked(item->property("Index").toInt() == index);
}

}  // namespace

void Audit_Main::ConnectMenuCommands() {
  kit::OnMenuClick(EDIT_ROOMS, [this] { EDIT_ROOMS_Click(); });
  kit::OnMenuClick(EDIT_ROOM_TYPES, [this] { EDIT_ROOM_TYPES_Click(); });
  kit::OnMenuClick(EDITPROMPTCOMMENTS, [this] { EDITPROMPTCOMMENTS_Click(); });
  kit::OnMenuClick(EDITCATEGORIES, [this] { EDITCATEGORIES_Click(); });
  kit::OnMenuClick(EDITSF1, [this] { EDITSF1_Click(); });
  kit::OnMenuClick(EDITSF2, [this] { EDITSF2_Click(); });
  kit::OnMenuClick(EDITSF3, [this] { EDITSF3_Click(); });
  kit::OnMenuClick(EDITSF4, [this] { EDITSF4_Click(); });
  kit::OnMenuClick(EDIT_AUDITORS, [this] { EDIT_AUDITORS_Click(); });
  kit::OnMenuClick(EDIT_PROMPTS, [this] { EDIT_PROMPTS_Click(); });
  kit::OnMenuClick(EDIT_SCHEMES, [this] { EDIT_SCHEMES_Click(); });
  kit::OnMenuClick(EDIT_PRMPTGROUPS, [this] { EDIT_PRMPTGROUPS_Click(); });
  kit::OnMenuClick(VERSION, [this] { VERSION_Click(); });

  // The loop variable is captured by value, so each handler keeps the index of its own item after
  // the loop has ended.
  for (int i = 0; i <= 1; ++i) {
    kit::OnMenuClick(PALMPROGTYPE[i], [this, i] { PALMPROGTYPE_Click(i); });
    kit::OnMenuClick(QSTFONTSIZE[i], [this, i] { QSTFONTSIZE_Click(i); });
    kit::OnMenuClick(QSAutoKey[i], [this, i] { QSAutoKey_Click(i); });
    kit::OnMenuClick(QSButtonLocation[i], [this, i] { QSButtonLocation_Click(i); });
  }
  kit::OnMenuClick(PALMSETADPROMPT, [this] { PALMSETADPROMPT_Click(); });
  kit::OnMenuClick(PALM_SEND_DATABASE, [this] { PALM_SEND_DATABASE_Click(); });
  kit::OnMenuClick(PALM_RETRIEVE_DATA, [this] { PALM_RETRIEVE_DATA_Click(); });
  // These go straight to the Palm page's handlers without bringing that page to the front, unlike
  // sending and retrieving, which pass through ShowPalmPageForTransfer.
  for (int i = 0; i <= 1; ++i) kit::OnMenuClick(CLEARPALMACTITIVY[i], [this, i] { Palm->CLEARPALMACTITIVY_Click(i); });
  kit::OnMenuClick(PREPARE_PALM_LOAD_PROG, [this] { Palm->PREPARE_PALM_LOAD_PROG_Click(); });

  kit::OnMenuClick(KX_SET_1, [this] { KX_SET_1_Click(); });
  kit::OnMenuClick(KX_SET_2, [this] { KX_SET_2_Click(); });
  kit::OnMenuClick(KX_SET_3, [this] { KX_SET_3_Click(); });
  kit::OnMenuClick(KX_SET_4, [this] { KX_SET_4_Click(); });
  kit::OnMenuClick(DFLT_DATE, [this] { DFLT_DATE_Click(); });
  // Checked for one run only; it starts unchecked.
  HIDEconfidential->setCheckable(true);
  HIDEconfidential->setChecked(false);
  kit::OnMenuClick(HIDEconfidential, [this] { HIDEconfidential_Click(); });
  kit::OnMenuClick(REPORT_CUSTOM_FOOTER, [this] { REPORT_CUSTOM_FOOTER_Click(); });
  kit::OnMenuClick(EXCELEXPORT_MAIN[1], [this] { EXCELEXPORT_MAIN_Click(1); });

  kit::OnMenuClick(OPTUPDATEDB, [] { database::OPTUPDATEDB_Click(); });
  kit::OnMenuClick(ADMINRECALC, [] { scoring::ADMINRECALC_Click(); });
  kit::OnMenuClick(ADMINCHANGEROOMNUMBER, [] { scoring::ADMINCHANGEROOMNUMBER_Click(); });
  kit::OnMenuClick(ADMIN_Updatedatabase[1], [] { database::ADMIN_Updatedatabase_Click(1); });
}

// ---------------------------------------------------------------------------
// Edit tables

void Audit_Main::EDIT_ROOMS_Click() {
  program::FormMessage = QStringLiteral("EDIT_ROOMS");
  // The room typed on the Audits page goes to the editor trimmed and in capitals: " 12a " becomes
  // "12A". It must be set before the editor is shown, and is cleared straight after so that no
  // later command finds it.
  program::RoomToEdit = Audits->Text1->text().trimmed().toUpper();
  tables::ShowRoomsEditor();
  program::RoomToEdit.clear();
  BackToFront(*this);
  Audits->RefreshAuditListAfterRoomsEditor();
  // Cleared only after the audit list has been refreshed; until then the refresh runs with
  // FormMessage as the editor left it.
  program::FormMessage.clear();
}

void Audit_Main::EDIT_ROOM_TYPES_Click() {
  tables::ShowRoomTypesEditor();
  BackToFront(*this);
}

void Audit_Main::EDITPROMPTCOMMENTS_Click() {
  tables::ShowPromptCommentsEditor();
  BackToFront(*this);
}

void Audit_Main::EDITCATEGORIES_Click() {
  tables::ShowCategoriesEditor();
  BackToFront(*this);
}

// The sort-field editor reads which table it edits from FormMessage; the word
// stays there afterwards.
void Audit_Main::EDITSF1_Click() {
  program::FormMessage = QStringLiteral("Sort Field 1");
  tables::ShowSortFieldsEditor();
  BackToFront(*this);
}

void Audit_Main::EDITSF2_Click() {
  // Must be set before the editor is shown: a word left by an earlier command would otherwise
  // choose the table.
  program::FormMessage = QStringLiteral("Sort Field 2");
  tables::ShowSortFieldsEditor();
  BackToFront(*this);
}

void Audit_Main::EDITSF3_Click() {
  program::FormMessage = QStringLiteral("Sort Field 3");
  tables::ShowSortFieldsEditor();
  BackToFront(*this);
}

void Audit_Main::EDITSF4_Click() {
  program::FormMessage = QStringLiteral("Sort Field 4");
  tables::ShowSortFieldsEditor();
  BackToFront(*this);
}

void Audit_Main::EDIT_AUDITORS_Click() { ShowAuditorsEditor(); }

void Audit_Main::ShowAuditorsEditor() {
  // The qualifier is needed: without it the name would find this method itself and call it without
  // end.
  tables::ShowAuditorsEditor();
  BackToFront(*this);
}

void Audit_Main::EDIT_PROMPTS_Click() {
  tables::ShowPromptsEditor();
  BackToFront(*this);
  // The scheme list on the Palm page is filled again once the editor has returned, so that it is
  // read after the edits and not before them.
  Palm->LoadSchemeCombo();
}

void Audit_Main::EDIT_SCHEMES_Click() {
  tables::ShowSchemesEditor();
  BackToFront(*this);
  Palm->LoadSchemeCombo();
}

void Audit_Main::EDIT_PRMPTGROUPS_Click() {
  tables::ShowPromptGroupsEditor();
  BackToFront(*this);
}

// ---------------------------------------------------------------------------
// Help

void Audit_Main::VERSION_Click() {
  ui::SetMousePointer(ui::Pointer::Default);
  // The version window acts as the About box, not as the splash.
  program::FormMessage = QStringLiteral("USERCLICK");
  {
    // The inner block destroys the version window before this window is raised. As it ends before
    // its parent does, the parent never tries to delete an object that lives on the stack.
    VersionForm about(this);
    ui::ShowModal(&about);
  }
  raise();
  activateWindow();
  program::FormMessage.clear();
  repaint();
}

// ---------------------------------------------------------------------------
// Handheld options

void Audit_Main::PALMPROGTYPE_Click(int index) {
  MarkOneOf(PALMPROGTYPE, index);
  // Held in memory until shutdown, when WriteMenuFiles works the value out again from the mark on
  // item 0. Mark and variable must therefore agree: index 1 leaves item 0 unmarked, which is
  // written as 1.
  program::PalmAuditStyle = static_cast<std::int16_t>(index);
}

void Audit_Main::QSTFONTSIZE_Click(int index) {
  MarkOneOf(QSTFONTSIZE, index);
  program::PalmQuestionFontSize = static_cast<std::int16_t>(index);
}

void Audit_Main::QSAutoKey_Click(int index) {
  MarkOneOf(QSAutoKey, index);
  program::PalmAutoKeyboard = static_cast<std::int16_t>(index);
}

void Audit_Main::QSButtonLocation_Click(int index) {
  MarkOneOf(QSButtonLocation, index);
  // Unlike the other three handheld options, WriteMenuFiles writes this variable as it stands and
  // does not look at the marks, so this assignment decides what is kept for the next run.
  program::PalmSaveButtonLocation = static_cast<std::int16_t>(index);
}

bool Audit_Main::ShowPalmPageForTransfer() {
  // With tab 3 already selected there is no change of tab to bring about the switch, so its
  // handler is called directly.
  if (TabStrip1->SelectedTab() == 3) {
    SwitchMainTab();
  } else {
    TabStrip1->SelectTab(3);
  }
  repaint();
  // The page reached is tested, not the tab asked for: if the switch ended on another page, the
  // callers start no transfer.
  return program::CurrentMainPage == 3;
}

void Audit_Main::PALM_SEND_DATABASE_Click() {
  if (ShowPalmPageForTransfer()) Palm->Command7_Click();
}

void Audit_Main::PALM_RETRIEVE_DATA_Click() {
  if (ShowPalmPageForTransfer()) Palm->Command8_Click();
}

void Audit_Main::PALMSETADPROMPT_Click() {
  PALMSETADPROMPT->setChecked(!PALMSETADPROMPT->isChecked());
  // Written at every click, and once more by WriteMenuFiles at shutdown.
  program::WriteAutoAdvanceMark(program::ProgramFolder, PALMSETADPROMPT->isChecked());
}

// ---------------------------------------------------------------------------
// Report options

void Audit_Main::KX_SET_1_Click() {
  if (program::FormMessage == kNoClicks) return;
  if (KX_SET_1->isChecked()) {
    KX_SET_1->setChecked(false);
    // Switching it off also switches the extended selection off and forgets
    // the report ranges.
    reports::ClearExtendedSelection();
    reports::ClearReportRanges();
  } else {
    KX_SET_1->setChecked(true);
  }
  // Comes after the marks are set, because the options are copied from them.
  KeepReportOptionsCurrent();
}

void Audit_Main::KX_SET_2_Click() {
  if (program::FormMessage == kNoClicks) return;
  // Set rather than toggled, so a click on the zoom already chosen keeps it and the three items
  // never end up all unmarked.
  KX_SET_2->setChecked(true);
  KX_SET_3->setChecked(false);
  KX_SET_4->setChecked(false);
  KeepReportOptionsCurrent();
}

void Audit_Main::KX_SET_3_Click() {
  if (program::FormMessage == kNoClicks) return;
  KX_SET_2->setChecked(false);
  KX_SET_3->setChecked(true);
  KX_SET_4->setChecked(false);
  KeepReportOptionsCurrent();
}

void Audit_Main::KX_SET_4_Click() {
  if (program::FormMessage == kNoClicks) return;
  KX_SET_2->setChecked(false);
  KX_SET_3->setChecked(false);
  KX_SET_4->setChecked(true);
  KeepReportOptionsCurrent();
}

void Audit_Main::DFLT_DATE_Click() {
  // Reaches the settings file only at shutdown, through WriteMenuFiles.
  DFLT_DATE->setChecked(!DFLT_DATE->isChecked());
  KeepReportOptionsCurrent();
}

void Audit_Main::HIDEconfidential_Click() {
  HIDEconfidential->setChecked(!HIDEconfidential->isChecked());
  KeepReportOptionsCurrent();
}

void Audit_Main::KeepReportOptionsCurrent() {
  // All six options are rebuilt from the marks, so every handler that changes one must call this
  // afterwards. RestoreMenuSettings does the same once the stored marks are back in the menu.
  program::CurrentReportOptions = {.retainSearchFormula = KX_SET_1->isChecked(),
                                   .defaultToDateField = DFLT_DATE->isChecked(),
                                   .zoom75 = KX_SET_2->isChecked(),
                                   .zoom100 = KX_SET_3->isChecked(),
                                   .zoom125 = KX_SET_4->isChecked(),
                                   .hideConfidentialInformation = HIDEconfidential->isChecked()};
}

void Audit_Main::REPORT_CUSTOM_FOOTER_Click() {
  ui::SetMousePointer(ui::Pointer::Default);
  // The present footer is offered as the starting text, and whatever the box returns replaces it,
  // an empty text included.
  program::ReportCustomFooter = ui::InputBox(
      QStringLiteral("Enter the text you would like to appear at the bottom left of each page in all system reports."),
      QStringLiteral("DEFINE CUSTOM REPORT FOOTER"), program::ReportCustomFooter);
  // A file that cannot be written is passed over like every settings file;
  // the footer holds for this run.
  program::WriteReportCustomFooter(program::ProgramFolder, program::ReportCustomFooter);
}

// ---------------------------------------------------------------------------
// The room arrows' menu "SearchAreas"

void Audit_Main::POPUP_SFR_Click(int index) { Audits->SearchAreas_Click(index); }

void Audit_Main::EXCELEXPORT_MAIN_Click(int index) {
  // Any index other than 1 does nothing; ConnectMenuCommands connects item 1 alone.
  if (index == 1) graphs::CreateCorrectiveAction_Excel();
}

}  // namespace mainwindow
