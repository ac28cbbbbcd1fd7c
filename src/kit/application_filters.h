#pragma once
// The program-wide watchers of the kit: event filters on the application
// object, each installed once however often it is asked for.
#include <QCoreApplication>
#include <QPointer>

class QWidget;

namespace kit {

// Installs one `Filter` (a QObject whose constructor takes its parent) on the
// application the first time it is called; later calls, and calls before the
// application object exists, do nothing.
template <class Filter>
void InstallApplicationFilterOnce() {
  static QPointer<Filter> filter;
  if (filter != nullptr || QCoreApplication::instance() == nullptr) return;
  filter = new Filter(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(filter);
}

// Calls `prepare` with every window of the program as it is shown, before it
// is drawn. Each `prepare` is watched for once.
void PrepareEveryWindowAsShown(void (*prepare)(QWidget* window));

}  // namespace kit
