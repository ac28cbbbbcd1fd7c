#include "kit/entry_box.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QMenu>
#include <QValidator>

#include <algorithm>

namespace kit {

namespace {

// A loaded code may hold other characters; editing may remove them but never
// add one.
qsizetype NonDigits(const QString& text) {
  qsizetype n = 0;
  for (const QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) ++n;
  }
  return n;
}

// Characters that a code box refuses: all but "A" to "Z", the digits and "-".
qsizetype NonCodeCharacters(const QString& text) {
  qsizetype n = 0;
  for (const QChar c : text) {
    const bool code = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                      (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
    if (!code) ++n;
  }
  return n;
}

// The rules of an EntryBox, applied to the user's changes only.
class EntryRules : public QValidator {
 public:
  EntryRules(EntryBox* box, bool upperCase, bool digitsOnly);
  State validate(QString& input, int& pos) const override;

 private:
  EntryBox* box_;
  bool upperCase_;
  bool digitsOnly_;
  QString before_;  // the box's text before the change being validated
};

EntryRules::EntryRules(EntryBox* box, bool upperCase, bool digitsOnly)
    : QValidator(box), box_(box), upperCase_(upperCase), digitsOnly_(digitsOnly), before_(box->text()) {
  // The text before each change, whoever made it.
  connect(box, &QLineEdit::textChanged, this, [this](const QString& text) { before_ = text; });
}

QValidator::State EntryRules::validate(QString& input, int& pos) const {
  // What the program sets itself stays as it is.
  if (!box_->UserInput()) return Acceptable;
  if (upperCase_) input = input.toUpper();
  if (digitsOnly_ && NonDigits(input) > NonDigits(before_)) return Invalid;
  if (box_->CodeOnly() && NonCodeCharacters(input) > NonCodeCharacters(before_)) return Invalid;
  const int limit = box_->Limit();
  if (limit <= 0) return Acceptable;
  // A loaded text longer than the limit may be shortened, never lengthened.
  const qsizetype allowed = std::max<qsizetype>(limit, before_.size());
  if (input.size() <= allowed) return Acceptable;
  // The characters just typed or pasted end at the cursor: the ones beyond
  // the limit are dropped.
  const qsizetype excess = input.size() - allowed;
  if (excess > pos) return Invalid;
  input.remove(pos - excess, excess);
  pos -= static_cast<int>(excess);
  return Acceptable;
}

}  // namespace

EntryBox::EntryBox(int limit, bool upperCase, bool digitsOnly, QWidget* parent)
    : QLineEdit(parent), limit_(std::max(0, limit)) {
  setValidator(new EntryRules(this, upperCase, digitsOnly));
}

void EntryBox::Paste(const QString& text) {
  ++userInput_;
  insert(text);
  --userInput_;
}

void EntryBox::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  if (menu == nullptr) return;
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The menu's items (its paste among them) run after this event has ended,
  // when the user picks one: while the menu exists, the box's changes are the
  // user's input.
  contextMenu_ = menu;
  menu->popup(event->globalPos());
}

bool EntryBox::event(QEvent* event) {
  // Keys, mouse buttons (a middle-button paste) and drops are the user's
  // input.
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonRelease:
    case QEvent::Drop: {
      ++userInput_;
      const bool handled = QLineEdit::event(event);
      --userInput_;
      return handled;
    }
    default:
      return QLineEdit::event(event);
  }
}

}  // namespace kit
