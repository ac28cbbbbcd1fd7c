#pragma once
// A box of several lines whose length limit applies to what the user types or
// pastes only: text that the program puts into it (a value loaded from the
// database) is shown whole and never cut, so it is saved back as it was
// unless the user edits it.
#include <QPlainTextEdit>
#include <QString>

namespace common {

class TextArea : public QPlainTextEdit {
  Q_OBJECT

 public:
  // `limit`: the most characters the user may bring the text to (0: none).
  explicit TextArea(int limit, QWidget* parent = nullptr);
  int Limit() const { return limit_; }
  // What of `text` fits in place of the selection.
  QString Fitting(const QString& text) const;
  // Puts `text` in place of the selection as the user's typing or pasting
  // does: as much of it as fits.
  void InsertTyped(const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  int limit_;
};

}  // namespace common
