#pragma once
// A box of several lines whose length limit applies to what the user types or
// pastes only: text that the program puts into it (a value loaded from the
// database) is shown whole and never cut, so it is saved back as it was
// unless the user edits it. It takes its key and paste handling from the
// kit's help text box, counting a line break as one character: Tab and
// Shift+Tab move the focus on, as in the program's other boxes of several
// lines. It keeps its cursor when it takes the focus.
#include <QString>

#include "kit/help_text_box.h"

namespace common {

class TextArea : public kit::HelpTextBox {
  Q_OBJECT

 public:
  // `limit`: the most characters the user may bring the text to (0: none).
  explicit TextArea(int limit, QWidget* parent = nullptr);
  // What of `text` fits in place of the selection.
  QString Fitting(const QString& text) const override;
  // Puts `text` in place of the selection as the user's typing or pasting
  // does: as much of it as fits.
  void InsertTyped(const QString& text);

 protected:
  void insertFromMimeData(const QMimeData* source) override;
  void focusInEvent(QFocusEvent* event) override;
};

}  // namespace common
