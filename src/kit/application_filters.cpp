#include "kit/application_filters.h"

#include <QEvent>
#include <QList>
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

}  // namespace

void PrepareEveryWindowAsShown(void (*prepare)(QWidget* window)) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  for (const PrepareOnShow* watcher : app->findChildren<PrepareOnShow*>(Qt::FindDirectChildrenOnly))
    if (watcher->Prepare() == prepare) return;
  app->installEventFilter(new PrepareOnShow(prepare, app));
}

}  // namespace kit
