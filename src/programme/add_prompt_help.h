#pragma once
// AddPromptHelp: edits the help text of one prompt, the field "Help" of its row
// in "Prompts" (up to 255 characters; a line break is stored as CR LF and
// counts two), for the prompt whose code stands in PromptToEdit. A help text
// that could not be read is told, and the window then saves none over it.
#include <QDialog>

#include <optional>

#include "kit/help_text_box.h"
#include "platform/dao/dao.h"

class QPushButton;

namespace programme {

class AddPromptHelp : public QDialog {
  Q_OBJECT

 public:
  // The size the window takes when it loads, and its client area.
  static constexpr int FormWidthTwips = 5520;
  static constexpr int FormHeightTwips = 3570;
  static constexpr int ClientWidthTwips = FormWidthTwips - 120;
  static constexpr int ClientHeightTwips = FormHeightTwips - 495;
  static constexpr int HelpLimit = 255;

  explicit AddPromptHelp(QWidget* parent = nullptr);

  // Shows the prompt's stored help (empty when it has none).
  void Form_Load();
  // The focus goes to the box.
  void Form_Activate();
  // "Update": stores the trimmed box unless it is empty, then closes; a code
  // without a row says so and closes; a refused save says so and stays open.
  void SkinButton3_Click();

  kit::HelpTextBox* Text1 = nullptr;
  QPushButton* SkinButton3 = nullptr;  // "Update"

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Says that the help could not be read, so none is saved.
  void ReportUnread();

  std::optional<dao::Error> unread_;  // the failure of the load's read
};

// Shows the window modally for the code in PromptToEdit.
void ShowAddPromptHelp();

}  // namespace programme
