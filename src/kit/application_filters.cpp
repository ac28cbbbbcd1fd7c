#include "kit/application_filters.h"

#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace kit {

namespace {

class PrepareOnShow : public QObject {
 public:
  PrepareOnShow(void (*prepare)(QWidget*), QObject* parent) : QObject(parent), prepare_(prepare) {}
  void (*Prepare() const)(QWidget*) { return prepare_; }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      if (w->isWindow()) prepare_(w);
    }
    return false;
  }

 private:
  void (*prepare_)(QWidget*);
};

// The watchers installed so far, in a list of their own: the class has no
// meta-object of its own, so a search of the application's children by type
// would take every child for one. The application deletes its watchers with
// itself, which empties their entries here.
QList<QPointer<PrepareOnShow>>& Watchers() {
  static QList<QPointer<PrepareOnShow>> watchers;
  return watchers;
}

}  // namespace

void PrepareEveryWindowAsShown(void (*prepare)(QWidget* window)) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  QList<QPointer<PrepareOnShow>>& watchers = Watchers();
  watchers.removeIf([](const QPointer<PrepareOnShow>& watcher) { return watcher.isNull(); });
  for (const QPointer<PrepareOnShow>& watcher : watchers)
    if (watcher->parent() == app && watcher->Prepare() == prepare) return;
  auto* watcher = new PrepareOnShow(prepare, app);
  watchers.append(watcher);
  app->installEventFilter(watcher);
}

}  // namespace kit
