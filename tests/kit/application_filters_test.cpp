// The watchers that prepare every window as it is shown: each is installed
// once, and no other child of the application is taken for one.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QWidget>

#include <memory>

#include "kit/application_filters.h"
#include "support/znt_test.h"

namespace {

int prepared = 0;
void CountPrepared(QWidget*) { ++prepared; }

// A child of the application that is no watcher, laid out as one is (the
// object, then the function it would call).
class LooksLikeAWatcher : public QObject {
 public:
  explicit LooksLikeAWatcher(QObject* parent) : QObject(parent) {}
  void (*prepare)(QWidget*) = &CountPrepared;
};

class ApplicationFiltersTest : public testsupport::ZntTest {};

TEST_F(ApplicationFiltersTest, EachWindowIsPreparedOnceByItsOwnWatcherAlone) {
  const std::unique_ptr<LooksLikeAWatcher> other = std::make_unique<LooksLikeAWatcher>(QCoreApplication::instance());
  kit::PrepareEveryWindowAsShown(&CountPrepared);
  kit::PrepareEveryWindowAsShown(&CountPrepared);
  prepared = 0;
  QWidget window;
  window.show();
  EXPECT_EQ(prepared, 1);
}

}  // namespace
