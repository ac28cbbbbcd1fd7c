#include "common/text_area.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

namespace common {

TextArea::TextArea(int limit, QWidget* parent) : QPlainTextEdit(parent), limit_(limit) {}

QString TextArea::Fitting(const QString& text) const {
  if (limit_ <= 0) return text;
  const QString selected = textCursor().selectedText();
  const qsizetype room = limit_ - (toPlainText().size() - selected.size());
  return room <= 0 ? QString() : text.left(room);
}

void TextArea::InsertTyped(const QString& text) {
  const QString fitting = Fitting(text);
  if (!fitting.isEmpty()) insertPlainText(fitting);
}

void TextArea::keyPressEvent(QKeyEvent* event) {
  QString typed;
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    typed = QStringLiteral("\n");
  } else if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
    typed = event->text();
  }
  if (!typed.isEmpty() && Fitting(typed).size() < typed.size()) {
    event->accept();  // the box is full
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void TextArea::insertFromMimeData(const QMimeData* source) {
  if (source == nullptr || !source->hasText()) return;
  QString text = source->text();
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  InsertTyped(text);
}

}  // namespace common
