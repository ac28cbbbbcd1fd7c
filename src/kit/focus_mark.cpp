#include "kit/focus_mark.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegion>
#include <QWidget>

#include <vector>

#include "controls/xp_button.h"

namespace kit {

namespace {

const char kMarkedProperty[] = "kit_markedWhenFocused";

// How far the ring reaches past the control's edge, and how far into it.
constexpr int kOutside = 2;
constexpr int kInside = 1;

// A ring round the focused control, drawn on its window above everything
// else, so that no parent of the control (a button box just as high as its
// buttons, a page the chart fills) cuts it off. It follows the control as
// it and its parents move, change size, show and hide.
class FocusRing : public QWidget {
 public:
  FocusRing() {
    setObjectName(QStringLiteral("FocusMark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }

  void Follow(QWidget* control) {
    Unwatch();
    control_ = control;
    if (control_ == nullptr) {
      hide();
      return;
    }
    QWidget* window = control_->window();
    if (parentWidget() != window) setParent(window);
    for (QWidget* w = control_; w != nullptr && w != window; w = w->parentWidget()) {
      w->installEventFilter(this);
      watched_.emplace_back(w);
    }
    Place();
  }

  QWidget* Control() const { return control_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::ZOrderChange:
        Place();
        break;
      case QEvent::ParentChange:
        Follow(control_);
        break;
      default:
        break;
    }
    return false;
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QColor colour = palette().color(QPalette::Active, QPalette::Highlight);
    const int width = kOutside + kInside;
    const QRect r = rect();
    painter.fillRect(QRect(r.left(), r.top(), r.width(), width), colour);
    painter.fillRect(QRect(r.left(), r.bottom() - width + 1, r.width(), width), colour);
    painter.fillRect(QRect(r.left(), r.top(), width, r.height()), colour);
    painter.fillRect(QRect(r.right() - width + 1, r.top(), width, r.height()), colour);
  }

 private:
  void Place() {
    if (control_ == nullptr || !control_->isVisible() || parentWidget() == nullptr) {
      hide();
      return;
    }
    const QRect at(control_->mapTo(parentWidget(), QPoint(0, 0)), control_->size());
    const QRect round = at.adjusted(-kOutside, -kOutside, kOutside, kOutside);
    setGeometry(round);
    const int width = kOutside + kInside;
    setMask(QRegion(rect()).subtracted(QRegion(rect().adjusted(width, width, -width, -width))));
    raise();
    show();
  }

  void Unwatch() {
    for (const QPointer<QWidget>& w : watched_) {
      if (w != nullptr) w->removeEventFilter(this);
    }
    watched_.clear();
  }

  QPointer<QWidget> control_;
  std::vector<QPointer<QWidget>> watched_;
};

// One ring for the whole program, moved to the control that takes the focus.
class FocusMark : public QObject {
 public:
  explicit FocusMark(QObject* parent) : QObject(parent) {
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Follow(now); });
  }

 private:
  void Follow(QWidget* now) {
    if (now == nullptr || !MarkedWhenFocused(*now)) {
      if (ring_ != nullptr) ring_->Follow(nullptr);
      return;
    }
    if (ring_ == nullptr) ring_ = new FocusRing;
    ring_->Follow(now);
  }

  QPointer<FocusRing> ring_;
};

}  // namespace

void MarkWhenFocused(QWidget* w) { w->setProperty(kMarkedProperty, true); }

bool MarkedWhenFocused(const QWidget& w) {
  if (w.property(kMarkedProperty).toBool()) return true;
  // Qt's own push buttons (those of the message, input and file boxes too)
  // mark their focus with a faint line of one pixel.
  return qobject_cast<const controls::XPButton*>(&w) != nullptr || qobject_cast<const QPushButton*>(&w) != nullptr ||
         qobject_cast<const QAbstractItemView*>(&w) != nullptr;
}

bool IsFocusMark(const QWidget& w) { return dynamic_cast<const FocusRing*>(&w) != nullptr; }

QWidget* FocusMarkOf(const QWidget& window) {
  // (The ring has no meta-object of its own: found by name, told by its type.)
  for (QWidget* child : window.findChildren<QWidget*>(QStringLiteral("FocusMark"), Qt::FindDirectChildrenOnly)) {
    const auto* ring = dynamic_cast<const FocusRing*>(child);
    if (ring != nullptr && ring->isVisible()) return ring->Control();
  }
  return nullptr;
}

void MarkFocusedControls() {
  static QPointer<FocusMark> mark;
  if (mark != nullptr || qApp == nullptr) return;
  mark = new FocusMark(qApp);
}

}  // namespace kit
