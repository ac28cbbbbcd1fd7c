#include "common/text_area.h"

#include <QFocusEvent>
#include <QMimeData>
#include <QTextCursor>

namespace common {

TextArea::TextArea(int limit, QWidget* parent) : kit::HelpTextBox(limit, parent) {}

QString TextArea::Fitting(const QString& text) const {
  if (Limit() <= 0) return text;
  const QString selected = textCursor().selectedText();
  const qsizetype room = Limit() - (toPlainText().size() - selected.size());
  return room <= 0 ? QString() : text.left(room);
}

void TextArea::InsertTyped(const QString& text) {
  const QString fitting = Fitting(text);
  if (!fitting.isEmpty()) insertPlainText(fitting);
}

// A paste that brings nothing leaves the selection as it is.
void TextArea::insertFromMimeData(const QMimeData* source) {
  if (source == nullptr || !source->hasText()) return;
  QString text = source->text();
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  InsertTyped(text);
}

// The box keeps its cursor where it was when it takes the focus.
void TextArea::focusInEvent(QFocusEvent* event) { QPlainTextEdit::focusInEvent(event); }

}  // namespace common
