#include "kit/captions.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "kit/application_filters.h"

namespace kit {

namespace {

const char* const kTiedProperty = "kitCaptionsTied";

// Controls that a screen reader announces by a label of their own.
bool NeedsCaption(const QWidget& w) {
  if (w.focusPolicy() == Qt::NoFocus) return false;
  // The line edit inside an editable combo box is announced by the combo box.
  if (qobject_cast<const QComboBox*>(w.parentWidget()) != nullptr) return false;
  return qobject_cast<const QLineEdit*>(&w) != nullptr || qobject_cast<const QComboBox*>(&w) != nullptr ||
         qobject_cast<const QAbstractItemView*>(&w) != nullptr || qobject_cast<const QTextEdit*>(&w) != nullptr ||
         qobject_cast<const QPlainTextEdit*>(&w) != nullptr || qobject_cast<const QAbstractSpinBox*>(&w) != nullptr;
}

bool HasOwnName(const QWidget& w) {
  if (!w.accessibleName().isEmpty()) return true;
  // A label made its buddy elsewhere.
  const QWidget* parent = w.parentWidget();
  if (parent == nullptr) return false;
  for (const QObject* o : parent->children()) {
    const auto* label = qobject_cast<const QLabel*>(o);
    if (label != nullptr && label->buddy() == &w) return true;
  }
  return false;
}

bool UsableCaption(const QLabel& label) {
  return label.buddy() == nullptr && label.pixmap().isNull() && label.movie() == nullptr &&
         !SpokenCaption(label).isEmpty();
}

// How far `label` stands from `control`, when it stands where a caption of
// that control stands: on its row to its left, or just above it. Left of the
// control always wins over above it.
std::optional<long> Distance(const QRect& label, const QRect& control) {
  constexpr int kSlack = 4;
  // On the control's first line: a label beside the lower part of a tall
  // list or box is not its caption.
  const bool firstLine = label.center().y() >= control.top() - kSlack &&
                         label.top() <= control.top() + label.height() && label.center().y() <= control.bottom();
  if (firstLine && label.right() <= control.left() + kSlack) {
    const int gap = control.left() - label.right();
    if (gap <= 120) return gap;
  }
  const bool overColumn = label.left() < control.right() && label.right() > control.left();
  if (overColumn && label.bottom() <= control.top() + kSlack) {
    const int gap = control.top() - label.bottom();
    if (gap <= label.height() + 8) return 100000L + gap;
  }
  return std::nullopt;
}

// A check box whose text stands as a box's caption names it ("Only audit
// areas not audited since" over its date). Option buttons are choices, never
// captions.
bool IsCaptionButton(const QWidget& w) { return qobject_cast<const QCheckBox*>(&w) != nullptr; }

QString CaptionText(const QWidget& caption) {
  if (const auto* label = qobject_cast<const QLabel*>(&caption)) return SpokenCaption(*label);
  QString text = static_cast<const QAbstractButton&>(caption).text();
  text.remove(QLatin1Char('&'));
  return text.simplified();
}

void TieOne(QWidget* container) {
  std::vector<QWidget*> controls;
  std::vector<QWidget*> captions;
  for (QObject* o : container->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w == nullptr || w->isWindow()) continue;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (UsableCaption(*label)) captions.push_back(label);
    } else if (IsCaptionButton(*w)) {
      if (!CaptionText(*w).isEmpty()) captions.push_back(w);
    } else if (NeedsCaption(*w) && !HasOwnName(*w)) {
      controls.push_back(w);
    }
  }
  struct Pair {
    long distance;
    QWidget* caption;
    QWidget* control;
  };
  std::vector<Pair> pairs;
  for (QWidget* control : controls) {
    for (QWidget* caption : captions) {
      if (const std::optional<long> d = Distance(caption->geometry(), control->geometry())) {
        pairs.push_back({*d, caption, control});
      }
    }
  }
  // The closest pairs first; each caption and each control is tied once.
  std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.distance < b.distance; });
  std::vector<QObject*> used;
  auto taken = [&used](QObject* o) { return std::find(used.begin(), used.end(), o) != used.end(); };
  for (const Pair& p : pairs) {
    if (taken(p.caption) || taken(p.control)) continue;
    used.push_back(p.caption);
    used.push_back(p.control);
    if (auto* label = qobject_cast<QLabel*>(p.caption)) {
      label->setBuddy(p.control);
      // Item views read their name only from the widget itself.
      if (qobject_cast<QAbstractItemView*>(p.control) != nullptr) p.control->setAccessibleName(SpokenCaption(*label));
    } else {
      p.control->setAccessibleName(CaptionText(*p.caption));
    }
  }
  // The one control of a titled frame that no caption names is announced by
  // the frame's title, which the toolkit reads for a box as the title stands;
  // a list reads no title, so it is given the title's text.
  const auto* frame = qobject_cast<const QGroupBox*>(container);
  if (frame == nullptr || frame->title().trimmed().isEmpty()) return;
  std::vector<QWidget*> unnamed;
  for (QWidget* control : controls) {
    if (!taken(control)) unnamed.push_back(control);
  }
  if (unnamed.size() == 1 && qobject_cast<QAbstractItemView*>(unnamed.front()) != nullptr) {
    QString title = frame->title();
    title.remove(QLatin1Char('&'));
    unnamed.front()->setAccessibleName(title.simplified());
  }
}

}  // namespace

QString SpokenCaption(const QLabel& label) {
  QString text = label.text();
  if (label.textFormat() == Qt::RichText || Qt::mightBeRichText(text)) text = QString();
  text.remove(QLatin1Char('&'));
  text = text.simplified();
  while (text.endsWith(QLatin1Char(':'))) text.chop(1);
  return text.trimmed();
}

void TieCaptions(QWidget* container) {
  if (container == nullptr) return;
  if (!container->property(kTiedProperty).toBool()) {
    container->setProperty(kTiedProperty, true);
    TieOne(container);
  }
  for (QObject* o : container->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w != nullptr && !w->isWindow() && !w->children().isEmpty()) TieCaptions(w);
  }
}

void NameWithoutCaption(QWidget* control, const QString& name) {
  if (qobject_cast<QComboBox*>(control) == nullptr || control->parentWidget() == nullptr) {
    control->setAccessibleName(name);
    return;
  }
  auto* caption = new QLabel(name, control->parentWidget());
  caption->setObjectName(control->objectName() + QStringLiteral("_Caption"));
  caption->hide();
  caption->setBuddy(control);
}

void TieCaptionsOfEveryWindow() { PrepareEveryWindowAsShown(&TieCaptions); }

}  // namespace kit
