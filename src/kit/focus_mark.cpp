#include "kit/focus_mark.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusFrame>
#include <QPointer>
#include <QWidget>

#include "controls/xp_button.h"

namespace kit {

namespace {

// One frame for the whole program, moved to the control that takes the focus.
class FocusMark : public QObject {
 public:
  explicit FocusMark(QObject* parent) : QObject(parent) {
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Follow(now); });
  }

 private:
  void Follow(QWidget* now) {
    if (now == nullptr || !MarkedWhenFocused(*now)) {
      if (frame_ != nullptr) frame_->setWidget(nullptr);
      return;
    }
    if (frame_ == nullptr) {
      frame_ = new QFocusFrame(now);
      frame_->setObjectName(QStringLiteral("FocusMark"));
    }
    frame_->setWidget(now);
  }

  QPointer<QFocusFrame> frame_;
};

}  // namespace

bool MarkedWhenFocused(const QWidget& w) {
  return qobject_cast<const controls::XPButton*>(&w) != nullptr ||
         qobject_cast<const QAbstractItemView*>(&w) != nullptr;
}

void MarkFocusedControls() {
  static QPointer<FocusMark> mark;
  if (mark != nullptr || qApp == nullptr) return;
  mark = new FocusMark(qApp);
}

}  // namespace kit
