// A window shown modally over the main window through kit::ShowLoaded: its
// parent, the order of load, modal show and unload, and that it is gone after.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

#include "fixtures/test_frame.h"
#include "kit/show_loaded.h"
#include "platform/ui/ui.h"
#include "support/znt_test.h"

namespace {

// A window that writes what happens to it into `log`; its name is given, so
// that each case registers its own modal handler.
class LoggingWindow : public QDialog {
 public:
  LoggingWindow(QStringList* log, const QString& name, QWidget* parent) : QDialog(parent), log_(log) {
    setObjectName(name);
  }
  ~LoggingWindow() override { log_->append(QStringLiteral("destroyed")); }
  void Form_Load() { log_->append(QStringLiteral("loaded")); }

 protected:
  QStringList* log_;
};

// The same with unload steps of its own.
class UnloadingWindow : public LoggingWindow {
 public:
  using LoggingWindow::LoggingWindow;
  void Form_Unload() { log_->append(QStringLiteral("unloaded")); }
};

class ShowLoadedTest : public testsupport::ZntTest {};

TEST_F(ShowLoadedTest, LoadsThenShowsOverTheFrameThenUnloadsWhenTheWindowCan) {
  const struct {
    const char* name;
    std::function<void(QStringList*, const QString&)> show;
    QStringList expected;
  } cases[] = {
      {"WithoutUnload",
       [](QStringList* log, const QString& name) { kit::ShowLoaded<LoggingWindow>(log, name); },
       {"loaded", "shown", "destroyed"}},
      {"WithUnload",
       [](QStringList* log, const QString& name) { kit::ShowLoaded<UnloadingWindow>(log, name); },
       {"loaded", "shown", "unloaded", "destroyed"}},
  };
  fixtures::TestFrame frame;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList log;
    QPointer<QWidget> shown;
    Ui().OnModal(c.name, [&](QWidget& window) {
      EXPECT_EQ(window.parentWidget(), &frame.window);
      log.append(QStringLiteral("shown"));
      shown = &window;
      return 1;
    });
    c.show(&log, QString::fromLatin1(c.name));
    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(Ui().ModalCount(c.name), 1);
    EXPECT_TRUE(shown.isNull());
  }
}

TEST_F(ShowLoadedTest, WithoutAFrameTheWindowHasNoParent) {
  QStringList log;
  bool shown = false;
  Ui().OnModal("Alone", [&](QWidget& window) {
    EXPECT_EQ(window.parentWidget(), nullptr);
    shown = true;
    return 0;
  });
  kit::ShowLoaded<LoggingWindow>(&log, QStringLiteral("Alone"));
  EXPECT_TRUE(shown);
  EXPECT_EQ(log, QStringList({"loaded", "destroyed"}));
}

}  // namespace
