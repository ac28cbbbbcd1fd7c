#include "kit/screen_room.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <QSet>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "kit/application_filters.h"

namespace kit {

namespace {

// The frame of the last window seen with one.
QMargins& LastFrame() {
  static QMargins frame;
  return frame;
}

// The windows the window manager frames: not menus, tool tips, splash
// screens or windows without a title bar.
bool Framed(const QWidget& window) {
  const Qt::WindowFlags flags = window.windowFlags();
  const Qt::WindowType type = window.windowType();
  if (flags.testFlag(Qt::FramelessWindowHint) || flags.testFlag(Qt::X11BypassWindowManagerHint)) return false;
  return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

// The windows placed: every top-level window but menus, tool tips and the
// desktop.
bool Placed(const QWidget& window) {
  if (!window.isWindow()) return false;
  const Qt::WindowType type = window.windowType();
  return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop && type != Qt::ForeignWindow;
}

// The frame the window manager has told for `window`, none before it has.
QMargins OwnFrame(const QWidget& window) {
  const QRect client = window.geometry();
  const QRect frame = window.frameGeometry();
  return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                  frame.bottom() - client.bottom());
}

// Places each window as it is shown, and once more when the window manager
// has framed it: until then the window is pending, and each move or resize
// keeps it inside the free area with the frame guessed. The frame is told
// after the window is mapped, often after its last move, so a pending window
// is looked at again as it is exposed and as it is activated.
class KeepOnScreenFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (busy_) return false;
    const QEvent::Type type = event->type();
    if (watched->isWindowType()) {
      if (type == QEvent::Expose) {
        const QList<QObject*> pending = pending_.values();  // Place may take one out
        for (QObject* each : pending) {
          auto* window = static_cast<QWidget*>(each);
          if (static_cast<QObject*>(window->windowHandle()) == watched) Place(*window);
        }
      }
      return false;
    }
    if (!watched->isWidgetType()) return false;
    if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize && type != QEvent::Hide &&
        type != QEvent::WindowActivate)
      return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!Placed(*window)) return false;
    if (type == QEvent::Hide) {
      pending_.remove(window);
      return false;
    }
    if (type == QEvent::Show) {
      if (pending_.contains(window)) return false;
      pending_.insert(window);
      connect(window, &QObject::destroyed, this, [this, window] { pending_.remove(window); });
    }
    if (!pending_.contains(window)) return false;
    // A dialog centres itself over its parent in its own show step, which
    // comes after this one, and only when nothing has placed it yet: the fit
    // made here leaves it free to, and the fit follows its move.
    const bool placeOwnWay = type == QEvent::Show && qobject_cast<QDialog*>(window) != nullptr &&
                             !window->testAttribute(Qt::WA_Moved);
    Place(*window);
    if (placeOwnWay) window->setAttribute(Qt::WA_Moved, false);
    return false;
  }

 private:
  void Place(QWidget& window) {
    if (!OwnFrame(window).isNull()) pending_.remove(&window);  // framed: placed for the last time
    busy_ = true;
    KeepOnScreen(window);
    busy_ = false;
  }

  QSet<QObject*> pending_;
  bool busy_ = false;
};

}  // namespace

QRect FitFrameInside(const QRect& available, const QRect& client, const QMargins& frame) {
  const QSize room = available.size().shrunkBy(frame);
  const QSize size(std::max(0, std::min(client.width(), room.width())),
                   std::max(0, std::min(client.height(), room.height())));
  QRect outer(client.topLeft() - QPoint(frame.left(), frame.top()), size.grownBy(frame));
  outer.moveLeft(std::max(std::min(outer.left(), available.right() + 1 - outer.width()), available.left()));
  outer.moveTop(std::max(std::min(outer.top(), available.bottom() + 1 - outer.height()), available.top()));
  return QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), size);
}

QMargins FrameMargins(const QWidget& window) {
  if (!Framed(window)) return QMargins();
  const QMargins own = OwnFrame(window);
  if (own.isNull()) return LastFrame();
  LastFrame() = own;
  return own;
}

QRect AvailableArea(const QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QSize RoomOnScreen(const QWidget& window) {
  return AvailableArea(window).size().shrunkBy(FrameMargins(window));
}

bool KeepOnScreen(QWidget& window) {
  const QMargins frame = FrameMargins(window);
  const QRect client = window.geometry();
  const QRect fitted = FitFrameInside(AvailableArea(window), client, frame);
  if (fitted == client) return false;
  if (fitted.size() != client.size()) {
    if (window.minimumSize() == window.maximumSize()) {
      window.setFixedSize(fitted.size());
    } else {
      window.setMinimumSize(window.minimumSize().boundedTo(fitted.size()));
      window.resize(fitted.size());
    }
  }
  // A window's place is that of its frame.
  window.move(fitted.topLeft() - QPoint(frame.left(), frame.top()));
  return true;
}

void KeepWindowsOnScreen() { InstallApplicationFilterOnce<KeepOnScreenFilter>(); }

}  // namespace kit
