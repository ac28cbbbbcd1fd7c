/*
 * Keeps a text whose line breaks are a single LF in the box and CR LF when stored, and holds
 * typing and pasting to a limit on the stored length. Both ask Fitting how much there is room for:
 * a key that does not fit is swallowed, a paste is cut short.
 */
#include "kit/help_text_box.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

namespace kit {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

}  // namespace

HelpTextBox::HelpTextBox(int limit, QWidget* parent) : QPlainTextEdit(parent), limit_(limit) {
  setTabChangesFocus(true);
}

int HelpTextBox::StoredLength(const QString& shown) {
  return static_cast<int>(shown.size() + shown.count(QLatin1Char('\n')));
}

QString HelpTextBox::StoredText() const { return toPlainText().replace(QLatin1Char('\n'), kCrLf); }

void HelpTextBox::SetStoredText(const QString& text) {
  QString shown = text;
  // CR LF goes first, or each pair would become two line breaks.
  shown.replace(kCrLf, QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  setPlainText(shown);
}

QString HelpTextBox::Fitting(const QString& text) const {
  // The selection is about to be replaced, so its length is free again. With a limit of 10 and
  // "ab\ncd" shown (6 stored), selecting "b\nc" (4) leaves room for 8.
  const int used = StoredLength(toPlainText()) - StoredLength(textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
  int room = limit_ - used;
  QString out;
  for (const QChar c : text) {
    const int cost = c == QLatin1Char('\n') ? 2 : 1;
    if (cost > room) break;
    out += c;
    room -= cost;
  }
  return out;
}

void HelpTextBox::keyPressEvent(QKeyEvent* event) {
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

void HelpTextBox::insertFromMimeData(const QMimeData* source) {
  if (source != nullptr && source->hasText()) InsertPasted(source->text());
}

void HelpTextBox::InsertPasted(const QString& pasted) {
  QString text = pasted;
  text.replace(kCrLf, QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  textCursor().insertText(Fitting(text));
}

void HelpTextBox::focusInEvent(QFocusEvent* event) {
  QPlainTextEdit::focusInEvent(event);
  selectAll();
}

}  // namespace kit
