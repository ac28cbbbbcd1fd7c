#include "platform/ui/accessible_events.h"

#include <QAccessible>
#include <QAction>
#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <deque>
#include <utility>

#include "platform/ui/childless_accessible.h"
namespace ui {

namespace {

std::function<void(const QAccessibleEvent&)>& Watcher() {
  static std::function<void(const QAccessibleEvent&)> watcher;
  return watcher;
}

// One news of a window for assistive technology: a notification with the
// text it was told with, standing in the window while the window lives (in
// the application once it has gone). It has no object of its own, and its
// text never changes: a client that gets to it late reads what was told.
class NewsAccessible : public ChildlessAccessible {
 public:
  NewsAccessible(QWidget* window, QString text) : window_(window), text_(std::move(text)) {}

  // Valid while kept, also after its window has gone: its window's last news
  // is read once the window has closed.
  bool isValid() const override { return true; }
  QWindow* window() const override { return window_ ? window_->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    if (window_) return QAccessible::queryAccessibleInterface(window_.data());
    return QAccessible::queryAccessibleInterface(QCoreApplication::instance());
  }
  QAccessible::Role role() const override { return QAccessible::Notification; }
  QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? text_ : QString(); }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return {}; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.readOnly = true;
    return s;
  }

 private:
  QPointer<QWidget> window_;
  const QString text_;
};

// How many news stay readable after they were told. A client reads a news
// when it gets to its event, which may be after later news (a run that
// holds the event loop sends several before any is read) and after the
// window has gone; a few dozen cover every run's backlog, and the oldest
// goes as a new one comes.
constexpr size_t kKeptNews = 64;

// The news told lately, oldest first; the application ends them with
// itself.
class KeptNews : public QObject {
 public:
  explicit KeptNews(QObject* application) : QObject(application) {}
  ~KeptNews() override {
    for (QAccessible::Id id : news_) QAccessible::deleteAccessibleInterface(id);
  }
  KeptNews(const KeptNews&) = delete;
  KeptNews& operator=(const KeptNews&) = delete;

  NewsAccessible* Add(QWidget* window, const QString& text) {
    auto* news = new NewsAccessible(window, text);
    news_.push_back(QAccessible::registerAccessibleInterface(news));
    while (news_.size() > kKeptNews) {
      QAccessible::deleteAccessibleInterface(news_.front());
      news_.pop_front();
    }
    return news;
  }

 private:
  std::deque<QAccessible::Id> news_;
};

KeptNews* Kept() {
  static QPointer<KeptNews> kept;
  if (kept == nullptr && QCoreApplication::instance() != nullptr) kept = new KeptNews(QCoreApplication::instance());
  return kept.data();
}

// The widget an interface without an object of its own is part of (a cell of
// its list, a tab of its strip), or null.
QWidget* OwnerWidget(QAccessibleInterface* face) {
  for (int depth = 0; face != nullptr && depth < 8; ++depth, face = face->parent()) {
    if (QObject* object = face->object()) return qobject_cast<QWidget*>(object);
  }
  return nullptr;
}

// Whether `action` is shown by a widget in front (a menu bar or open menu).
bool ActionInFront(const QAction& action) {
  for (QObject* o : action.associatedObjects()) {
    const auto* widget = qobject_cast<const QWidget*>(o);
    if (widget != nullptr && widget->isVisible()) return true;
  }
  return false;
}

// The toolkit hands every event to the handler once one is installed: the
// rule is applied there, and what passes goes on to the accessibility bridge
// as it would have gone without a handler.
void TellIfInFront(QAccessibleEvent* event) {
  // Already applied to its table by the toolkit; the bridge passes it over.
  if (event->type() == QAccessible::TableModelChanged) return;
  if (!InFront(*event)) return;
  const QAccessible::UpdateHandler self = QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(self);
}

}  // namespace

bool InFront(const QAccessibleEvent& event) {
  switch (event.type()) {
    case QAccessible::ObjectShow:
    case QAccessible::ObjectHide:
    case QAccessible::ObjectDestroyed:
    case QAccessible::DialogStart:
    case QAccessible::DialogEnd:
    case QAccessible::PopupMenuStart:
    case QAccessible::PopupMenuEnd:
    case QAccessible::MenuStart:
    case QAccessible::MenuEnd:
    case QAccessible::ForegroundChanged:
      return true;
    case QAccessible::StateChanged:
      if (static_cast<const QAccessibleStateChangeEvent&>(event).changedStates().active) return true;
      break;
    default:
      break;
  }
  QObject* object = event.object();
  if (object == nullptr) {
    QAccessibleInterface* face = event.accessibleInterface();
    if (face == nullptr || face->role() == QAccessible::Notification) return true;
    const QWidget* owner = OwnerWidget(face);
    return owner == nullptr || owner->isVisible();
  }
  if (const auto* widget = qobject_cast<const QWidget*>(object)) return widget->isVisible();
  if (const auto* action = qobject_cast<const QAction*>(object)) return ActionInFront(*action);
  return true;
}

void TellOnlyWhatIsInFront() {
  static const bool installed = [] {
    const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(&TellIfInFront);
    // Nothing else handles the program's events: the bridge is reached
    // through the toolkit.
    Q_ASSERT(before == nullptr);
    (void)before;
    return true;
  }();
  (void)installed;
}

void Announce(QAccessibleEvent& event) {
  if (Watcher()) Watcher()(event);
  QAccessible::updateAccessibility(&event);
}

bool Announcing() { return QAccessible::isActive() || static_cast<bool>(Watcher()); }

void AnnounceNews(QWidget* about, const QString& text) {
  if (about == nullptr || !Announcing()) return;
  KeptNews* kept = Kept();
  if (kept == nullptr) return;
  // A news of its own for each: a client that keeps the names it has read
  // meets a new object, and one that reads late still reads this text.
  NewsAccessible* news = kept->Add(about->window(), text);
  QAccessibleEvent shown(news, QAccessible::ObjectShow);
  Announce(shown);
}

void WatchAnnouncements(std::function<void(const QAccessibleEvent&)> watcher) { Watcher() = std::move(watcher); }

}  // namespace ui
