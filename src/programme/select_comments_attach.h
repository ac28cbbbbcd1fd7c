#pragma once
// SelectCommentsAttach: chooses which comments of the catalogue are offered
// for one prompt. It lists every comment with a check box, marks those linked
// to the prompt whose code stands in PromptToEdit, and on "Update" rewrites
// that prompt's rows of "Comments- Prompts" (in one transaction: a refused
// row leaves the links as they were). When the comments or the links cannot
// be read it says so and takes no Update, which would replace links it never
// read.
#include <QDialog>

#include <optional>

#include "platform/dao/dao.h"

class QPushButton;
class QTreeWidget;

namespace programme {

class SelectCommentsAttach : public QDialog {
  Q_OBJECT

 public:
  static constexpr int ClientWidthTwips = 5205;
  // The height the window takes when it loads, and the client area within it.
  static constexpr int FormHeightTwips = 5955;
  static constexpr int ClientHeightTwips = FormHeightTwips - 495;

  explicit SelectCommentsAttach(QWidget* parent = nullptr);

  // Lists the comments in code order and marks the prompt's links.
  void Form_Load();

  void SkinButton1_Click();  // "Cancel"
  void SkinButton2_Click();  // "All"
  void SkinButton3_Click();  // "Update"

  // The list's rows (from 0): code, description and mark.
  int RowCount() const;
  QString RowCode(int row) const;
  bool RowMarked(int row) const;
  void SetRowMarked(int row, bool marked);

  QTreeWidget* ListView1 = nullptr;    // "Code", "Description", a check box on every row
  QPushButton* SkinButton2 = nullptr;  // "All"
  QPushButton* SkinButton1 = nullptr;  // "Cancel"
  QPushButton* SkinButton3 = nullptr;  // "Update"

 private:
  // Says that the list could not be read, and that Update is refused.
  void ReportUnread();

  std::optional<dao::Error> unread_;  // the first read of the load that failed
};

// Shows the window modally for the code in PromptToEdit.
void ShowSelectCommentsAttach();

}  // namespace programme
