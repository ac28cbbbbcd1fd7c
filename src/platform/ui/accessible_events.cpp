#include "platform/ui/accessible_events.h"

#include <QAccessible>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <utility>

#include "platform/ui/childless_accessible.h"
namespace ui {

namespace {

std::function<void(const QAccessibleEvent&)>& Watcher() {
  static std::function<void(const QAccessibleEvent&)> watcher;
  return watcher;
}

// A window's news for assistive technology: a notification named by the
// latest news, standing in the window. It has no object of its own.
class NewsAccessible : public ChildlessAccessible {
 public:
  explicit NewsAccessible(QWidget* window) : window_(window) {}

  void SetText(const QString& text) { text_ = text; }

  bool isValid() const override { return !window_.isNull(); }
  QWindow* window() const override { return window_ ? window_->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(window_.data()); }
  QAccessible::Role role() const override { return QAccessible::Notification; }
  QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? text_ : QString(); }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return {}; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.invalid = window_.isNull();
    s.invisible = window_.isNull() || !window_->isVisible();
    s.readOnly = true;
    return s;
  }

 private:
  QPointer<QWidget> window_;
  QString text_;
};

const char kNewsName[] = "ui_News";

// Holds a window's news as a child of the window, so that the news goes
// with the window.
class NewsHolder : public QObject {
 public:
  explicit NewsHolder(QWidget* window)
      : QObject(window), id_(QAccessible::registerAccessibleInterface(new NewsAccessible(window))) {
    setObjectName(QString::fromLatin1(kNewsName));
  }
  ~NewsHolder() override { QAccessible::deleteAccessibleInterface(id_); }
  NewsHolder(const NewsHolder&) = delete;
  NewsHolder& operator=(const NewsHolder&) = delete;

  NewsAccessible* News() const { return static_cast<NewsAccessible*>(QAccessible::accessibleInterface(id_)); }

 private:
  QAccessible::Id id_;
};

}  // namespace

void Announce(QAccessibleEvent& event) {
  if (Watcher()) Watcher()(event);
  QAccessible::updateAccessibility(&event);
}

bool Announcing() { return QAccessible::isActive() || static_cast<bool>(Watcher()); }

void AnnounceNews(QWidget* about, const QString& text) {
  if (about == nullptr) return;
  QWidget* window = about->window();
  auto* holder = window->findChild<NewsHolder*>(QString::fromLatin1(kNewsName), Qt::FindDirectChildrenOnly);
  if (holder == nullptr) holder = new NewsHolder(window);
  NewsAccessible* news = holder->News();
  // A client keeps the name it read first and takes a new one only from a
  // change of name: the new text is told as one before it is shown, so that
  // each news is read as it was sent, not as the first one was.
  if (news->text(QAccessible::Name) != text) {
    news->SetText(text);
    QAccessibleEvent renamed(news, QAccessible::NameChanged);
    Announce(renamed);
  }
  QAccessibleEvent shown(news, QAccessible::ObjectShow);
  Announce(shown);
}

void WatchAnnouncements(std::function<void(const QAccessibleEvent&)> watcher) { Watcher() = std::move(watcher); }

}  // namespace ui
