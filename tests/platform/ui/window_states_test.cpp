// Windows that may not be minimised or maximised are put back when a window
// manager does it anyway (openbox draws both buttons on every dialog).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>

#include "platform/ui/window_states.h"

namespace {

// Shows one dialog per case while the guard filters the events of the whole application, and sets
// the minimised, maximised and full-screen states from code, as a window manager would. A case
// gives the window's flags, size and modality along with the states that may stay. Each state is
// read back after events were processed, which gives the guard its chance to undo a refused one.
struct Case {
  const char* what;
  Qt::WindowFlags flags;
  bool fixedSize;
  bool modal;
  bool mayMinimise;
  bool mayMaximise;
};

TEST(WindowStateGuard, PutsBackOnlyTheStatesAWindowRefuses) {
  ui::WindowStateGuard guard;
  qApp->installEventFilter(&guard);
  const Qt::WindowFlags closeOnly = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  for (const Case& c : {
           Case{"a plain window", Qt::Window, false, false, true, true},
           Case{"a window at a fixed size", Qt::Window, true, false, true, false},
           Case{"a modal dialog", Qt::Dialog, false, true, false, true},
           Case{"a dialog that asked for a close button alone", closeOnly, false, false, false, false},
           Case{"the same with a minimise button", closeOnly | Qt::WindowMinimizeButtonHint, false, false, true, false},
           Case{"the same with a maximise button", closeOnly | Qt::WindowMaximizeButtonHint, false, false, false, true},
       }) {
    SCOPED_TRACE(c.what);
    QDialog window(nullptr, c.flags);
    window.setModal(c.modal);
    window.resize(200, 100);
    if (c.fixedSize) window.setFixedSize(200, 100);
    EXPECT_EQ(ui::MayBeMinimised(window), c.mayMinimise);
    EXPECT_EQ(ui::MayBeMaximised(window), c.mayMaximise);
    window.show();
    QApplication::processEvents();
    window.setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    EXPECT_EQ(window.windowState().testFlag(Qt::WindowMinimized), c.mayMinimise);
    // Clears the state of the previous step, so that the next check sees only its own.
    window.setWindowState(Qt::WindowNoState);
    window.setWindowState(Qt::WindowMaximized);
    QApplication::processEvents();
    EXPECT_EQ(window.windowState().testFlag(Qt::WindowMaximized), c.mayMaximise);
    window.setWindowState(Qt::WindowNoState);
    window.setWindowState(Qt::WindowFullScreen);
    QApplication::processEvents();
    // Full screen has no column of its own: it is allowed where maximising is.
    EXPECT_EQ(window.windowState().testFlag(Qt::WindowFullScreen), c.mayMaximise);
    EXPECT_TRUE(window.isVisible());
    window.hide();
  }
  // The guard is a local object, so it leaves the application before it goes out of scope.
  qApp->removeEventFilter(&guard);
}

}  // namespace
