#pragma once
// The Audit Detail page of the main window: the prompts and questions of one
// audit, the panels of the chosen prompt (comments, reading, paragraph) and
// the audit's overall comment.
#include <QPoint>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "audits/list_sorting.h"
#include "audits/prompt_panels.h"
#include "common/text_area.h"
#include "kit/form_controls.h"
#include "kit/page_layout.h"
#include "platform/dao/dao.h"
#include "program/main_state.h"

class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace audits {

class AuditDetailPage : public kit::PageFrame {
  Q_OBJECT

 public:
  explicit AuditDetailPage(QWidget* parent);

  // The question list follows the window's height (twips).
  void Resize(int formHeight);

  // Shows the audit of the row selected in the Audits page's list: its
  // number in CurrentAuditID, its prompts with weight, score and colour (all
  // prompts of its scheme, or the inspected ones only), its overall comment
  // and the caption line. The page is cleared first; with no row to show the
  // caption and the overall comment keep what they showed, and an audit that
  // is gone or listed under another key leaves CurrentAuditID empty. Never
  // writes to the database; a failing read leaves the page cleared.
  void LoadInspectionDetail();
  // Either option of the pair loads the page again.
  void Option3_Click(int index);

  // ---- The panels of the chosen prompt.
  // A click on the prompt list, or any other move of its selected row (keys,
  // the accessibility interface), makes the selected row SelectedPromptCode,
  // clears ParagraphEdited and shows the prompt's own panel: the questions
  // and answers of a "Q" prompt in ListView4 (no panel), the comments of an
  // "S" prompt, the reading of an "R" prompt with its limits and gauge (no
  // panel without a reading or a range), the paragraph of a "P" prompt
  // (editable only in administrator mode). Another type, or a click that
  // leaves no row selected, shows no panel. Failing reads are passed over.
  void ListView3_Click();
  // Hides the three panels and the gauge and empties the reading line and the
  // limit lines.
  void HidePromptPanels();

  // ---- The comments of the chosen prompt.
  // "add": a category (picked, unless the catalogue has only one), then a
  // comment of that category, stored for the prompt and listed. A "PRMPT"
  // comment needs a failing score in the prompt list's selected row.
  void Command14_Click();
  // "remove": the selected comment leaves the table and the list.
  void Command19_Click();
  // Writes the count line and selects the first comment whose code begins
  // with `code` (letter case ignored); the focus goes to the comments list.
  void SelectCommentInList(const QString& code);

  // ---- Score correction (administrator mode).
  // A right-button release on the prompt list takes over the selected row's
  // prompt code and, for a score prompt, opens the window's score pop-up at
  // `globalPos` with the row's score checked; the Menu key and Shift+F10 on
  // the list do the same under its current row. Other buttons, other modes, an
  // empty list or no selected row do nothing.
  void ListView3_MouseUp(Qt::MouseButton button, const QPoint& globalPos);
  // Item `index` of the score pop-up (0 to 9, or 11 "Other", which asks for
  // the score): stores the new score of the selected prompt, shows it in the
  // "Score" cell and marks the audit for recalculation. The same score writes
  // nothing; a refused change is reported and leaves the cell as it was.
  void POPUPMENU_SCORE_Click(int index);

  // ---- The overall comment and the paragraph.
  // A key typed into the overall comment is upper-cased (character code,
  // changed in place).
  void Text7_KeyPress(int& key);
  // "Update": stores the overall comment upper-cased and trimmed (" " when
  // empty) and shows it trimmed; a refusal is reported and leaves the box as
  // typed.
  void Command20_Click();
  // A key typed into the paragraph marks it for saving (ParagraphEdited).
  void Text8_KeyPress();
  // Leaving the paragraph box saves a paragraph typed in it.
  void Text8_LostFocus();
  // Saves the paragraph when ParagraphEdited is set, for the audit and prompt
  // it was typed for, and clears the flag; a refusal is reported and keeps
  // the flag. Without an audit or a prompt nothing is written.
  void SavePendingParagraph();

  QLineEdit* CurrentAuditID = nullptr;             // hidden: the "Audit_ID" of the audit shown
  kit::ControlArray<QLabel> Label5;         // (4) the detail heading
  kit::ControlArray<QRadioButton> Option3;  // (0) "Inspected prompts only", (1) "Show all prompts"
  QTreeWidget* ListView3 = nullptr;                // prompts
  kit::ControlArray<QGroupBox> Frame4;      // (0) "Comments", (1) "Reading", (2) "Paragraph"
  QTreeWidget* ListView5 = nullptr;                // the prompt's comments
  QLabel* Label23 = nullptr;                       // their count
  kit::PushButton* Command14 = nullptr;     // "add"
  kit::PushButton* Command19 = nullptr;     // "remove"
  QLabel* Label22 = nullptr;                       // the reading line
  kit::ControlArray<QLabel> Label11;        // (0) high, (1) target, (2) low
  QProgressBar* ProgressBar2 = nullptr;            // the reading's gauge
  QPlainTextEdit* Text8 = nullptr;                 // the paragraph
  common::TextArea* Text7 = nullptr;               // the overall comment
  // The length of the audit's "Comment" field.
  static constexpr int OverallCommentLimit = 255;
  kit::PushButton* Command20 = nullptr;     // "Update"
  QTreeWidget* ListView4 = nullptr;                // questions

  // The sort settings of the prompt and question lists (heading clicks).
  ListSortSettings ListView3Sort;
  ListSortSettings ListView4Sort;

  // ---- The page's state: the prompt it works on and what its edits leave
  // to be saved or recalculated.
  program::Flag ScoresEdited = program::FlagOff;  // a score was changed on this page
  // The "Audit_ID" of each audit whose scores were changed here while
  // ScoresEdited was set: the audits the pending recalculation rescores (the
  // audit selected in the Audits page's list when this list is empty).
  std::vector<std::int32_t> ScoresEditedAudits;
  // The prompt the page works on: the code of the prompt clicked last.
  QString SelectedPromptCode;
  // The paragraph box was typed in since its prompt was shown or saved.
  program::Flag ParagraphEdited = program::FlagOff;

 private:
  // The branches of a prompt click, each for the audit `auditId`.
  void ShowQuestions(const dao::Variant& auditId, const QString& prompt);
  void ShowComments(const dao::Variant& auditId, const QString& prompt);
  void ShowParagraph(const dao::Variant& auditId, const QString& prompt);
  void ShowReading(const dao::Variant& auditId, const QString& prompt);
  // The audit shown, from CurrentAuditID; nothing when it is empty.
  std::optional<long long> ShownAudit() const;
  // The first selected row of a list, from the top; null when none.
  static QTreeWidgetItem* FirstSelected(QTreeWidget* list);
  // The lookup box on `query` (its "?" bound to `parameters`), with the
  // columns `codeField` and `descriptionField` of `table`; answers the code
  // chosen, "" when cancelled.
  QString PickCode(const QString& query, const dao::Variants& parameters, const QString& table,
                   const QString& codeField, const QString& descriptionField);

  bool eventFilter(QObject* watched, QEvent* event) override;

  GaugeValues gauge_;  // the values ProgressBar2 accepted

 public:
  // ---- Before another building is shown.
  // Empties the reading line, the overall comment, the paragraph, the three
  // lists and the detail heading, forgets the audit and prompt shown, hides
  // the prompt's panels and sets the lists' sort columns back; runs no handler of another page; an
  // emptied paragraph is no edit to save.
  void Clear();
  // Clicks "Inspected prompts only" as the user does, so that its handler
  // runs (Option3_Click loads the page again from the audit list's selected
  // row); nothing happens while the page takes no input.
  void ShowInspectedPromptsOnly();
};

}  // namespace audits
