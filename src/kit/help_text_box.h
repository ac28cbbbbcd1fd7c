#pragma once
// A box of several lines with a limit on the stored length of its text.
#include <QPlainTextEdit>

class QFocusEvent;
class QKeyEvent;
class QMimeData;

namespace kit {

// A box of several lines that takes typed and pasted text only up to a number
// of stored characters, a line break counting two. Text that the window sets
// itself is shown whole.
class HelpTextBox : public QPlainTextEdit {
  Q_OBJECT

 public:
  HelpTextBox(int limit, QWidget* parent = nullptr);
  int Limit() const { return limit_; }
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
  // What of `text` fits in place of the selection: typing and pasting take
  // only that much.
  virtual QString Fitting(const QString& text) const;

 private:
  int limit_;
};

}  // namespace kit
