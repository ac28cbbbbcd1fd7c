#pragma once
// AddPromptHelp: edits the help text of one prompt, the field "Help" of its row
// in "Prompts" (up to 255 characters; a line break is stored as CR LF and
// counts two), for the prompt whose code stands in PromptToEdit.
#include <QDialog>
#include <QPlainTextEdit>

class QPushButton;

namespace programme {

// A box of several lines that takes typed and pasted text only up to a number
// of stored characters, a line break counting two. Text that the window sets
// itself is shown whole.
class HelpTextBox : public QPlainTextEdit {
  Q_OBJECT

 public:
  HelpTextBox(int limit, QWidget* parent = nullptr);
  // The text as stored: line breaks as CR LF.
  QString StoredText() const;
  void SetStoredText(const QString& text);
  // The stored length of a text as the box shows it.
  static int StoredLength(const QString& shown);
  // Puts pasted text in place of the selection, as much of it as fits.
  void InsertPasted(const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  // What of `text` fits in place of the selection.
  QString Fitting(const QString& text) const;
  int limit_;
};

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

  HelpTextBox* Text1 = nullptr;
  QPushButton* SkinButton3 = nullptr;  // "Update"

 protected:
  void showEvent(QShowEvent* event) override;
};

// Shows the window modally for the code in PromptToEdit.
void ShowAddPromptHelp();

}  // namespace programme
