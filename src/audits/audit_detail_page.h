#pragma once
// The Audit Detail page of the main window: the prompts and questions of one
// audit, the panels of the chosen prompt (comments, reading, paragraph) and
// the audit's overall comment.
#include "mainwindow/form_controls.h"
#include "mainwindow/page_layout.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTreeWidget;

namespace audits {

class AuditDetailPage : public mainwindow::PageFrame {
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

  QLineEdit* CurrentAuditID = nullptr;             // hidden: the "Audit_ID" of the audit shown
  mainwindow::ControlArray<QLabel> Label5;         // (4) the detail heading
  mainwindow::ControlArray<QRadioButton> Option3;  // (0) "Inspected prompts only", (1) "Show all prompts"
  QTreeWidget* ListView3 = nullptr;                // prompts
  mainwindow::ControlArray<QGroupBox> Frame4;      // (0) "Comments", (1) "Reading", (2) "Paragraph"
  QTreeWidget* ListView5 = nullptr;                // the prompt's comments
  QLabel* Label23 = nullptr;                       // their count
  mainwindow::PushButton* Command14 = nullptr;     // "add"
  mainwindow::PushButton* Command19 = nullptr;     // "remove"
  QLabel* Label22 = nullptr;                       // the reading line
  QPlainTextEdit* Text8 = nullptr;                 // the paragraph
  QPlainTextEdit* Text7 = nullptr;                 // the overall comment
  mainwindow::PushButton* Command20 = nullptr;     // "Update"
  QTreeWidget* ListView4 = nullptr;                // questions
};

}  // namespace audits
