// Every window's frame inside the screen's free area: where a client area
// goes for a given free area and frame, and windows shown on the test
// screen larger than it or past its edges.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>

#include "kit/screen_room.h"

namespace {

struct FitCase {
  const char* name;
  QRect available;
  QRect client;
  QMargins frame;
  QRect fitted;
};

std::ostream& operator<<(std::ostream& out, const FitCase& c) { return out << c.name; }

class FitFrameInsideTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitFrameInsideTest, PutsTheFrameInsideTheFreeArea) {
  const FitCase& c = GetParam();
  const QRect fitted = kit::FitFrameInside(c.available, c.client, c.frame);
  EXPECT_EQ(fitted, c.fitted);
  EXPECT_TRUE(c.available.contains(fitted.marginsAdded(c.frame))) << c.name;
}

// openbox's frame: a 20-px title bar, a 5-px foot, a pixel at each side.
const QMargins kOpenbox(1, 20, 1, 5);

INSTANTIATE_TEST_SUITE_P(
    Cases, FitFrameInsideTest,
    ::testing::Values(
        FitCase{"inside already", QRect(0, 0, 1024, 768), QRect(201, 115, 629, 583), kOpenbox,
                QRect(201, 115, 629, 583)},
        // The main window at 800 x 600: its client area at the top edge left
        // the title bar above the screen; it comes down and loses what the
        // foot would have run past the bottom.
        FitCase{"title bar above the screen", QRect(0, 0, 800, 600), QRect(89, 0, 629, 583), kOpenbox,
                QRect(89, 20, 629, 575)},
        FitCase{"past the bottom", QRect(0, 0, 1024, 768), QRect(100, 300, 400, 500), kOpenbox,
                QRect(100, 263, 400, 500)},
        // The report window 9 px too wide: as wide as the screen holds, at
        // its left edge.
        FitCase{"wider than the screen", QRect(0, 0, 800, 600), QRect(-4, 30, 807, 540), kOpenbox,
                QRect(1, 30, 798, 540)},
        FitCase{"past the right edge", QRect(0, 0, 800, 600), QRect(500, 30, 400, 300), kOpenbox,
                QRect(399, 30, 400, 300)},
        FitCase{"a panel above", QRect(0, 30, 800, 570), QRect(89, 30, 629, 583), kOpenbox,
                QRect(89, 50, 629, 545)},
        FitCase{"no frame", QRect(0, 0, 800, 600), QRect(89, 0, 629, 583), QMargins(), QRect(89, 0, 629, 583)},
        FitCase{"second screen", QRect(1024, 0, 1280, 1024), QRect(900, 100, 300, 200), kOpenbox,
                QRect(1025, 100, 300, 200)}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// Windows on the test screen, which gives each a frame of its own once shown.
class KeepOnScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { kit::KeepWindowsOnScreen(); }
  static QRect Free() { return QGuiApplication::primaryScreen()->availableGeometry(); }
  static std::unique_ptr<QWidget> Window(QSize size) {
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window);
    window->setWindowTitle(QStringLiteral("Planted"));
    window->resize(size);
    return window;
  }
};

TEST_F(KeepOnScreenTest, AWindowLargerThanTheScreenIsShownAsLargeAsItHoldsAndAtItsEdges) {
  const QSize larger = Free().size() + QSize(9, 40);
  for (const bool fixed : {false, true}) {
    SCOPED_TRACE(fixed ? "fixed" : "with a minimum");
    auto window = Window(larger);
    if (fixed)
      window->setFixedSize(larger);
    else
      window->setMinimumSize(larger - QSize(4, 4));
    window->move(Free().topLeft() + QPoint(-20, 30));
    window->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->frameGeometry(), Free());
    EXPECT_EQ(window->minimumSize() == window->maximumSize(), fixed);
  }
}

TEST_F(KeepOnScreenTest, AWindowPastAnEdgeMovesInEachTimeItIsShown) {
  const QRect free = Free();
  auto window = Window(QSize(300, 200));
  window->move(free.right() - 100, free.bottom() - 50);
  window->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(window->frameGeometry().bottomRight(), free.bottomRight());
  EXPECT_EQ(window->size(), QSize(300, 200));
  // Shown again after it was hidden, it is placed again.
  window->hide();
  window->move(free.left() - 40, free.top() + 10);
  window->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(free.left(), free.top() + 10));
}

// A dialog centres itself over its parent as it is shown; the fit keeps
// that place (it only moves a window that would run off the screen), so the
// box opens over the window it belongs to, not in the screen's corner.
TEST_F(KeepOnScreenTest, ADialogStillOpensCentredOverItsParent) {
  const QRect free = Free();
  auto parent = Window(QSize(400, 300));
  parent->move(free.center() - QPoint(200, 150));
  parent->show();
  QCoreApplication::processEvents();
  for (const bool messageBox : {true, false}) {
    SCOPED_TRACE(messageBox ? "message box" : "input box");
    std::unique_ptr<QDialog> box;
    if (messageBox) {
      box = std::make_unique<QMessageBox>(QMessageBox::Information, QStringLiteral("PLANTED"),
                                          QStringLiteral("A short text."), QMessageBox::Ok, parent.get());
    } else {
      box = std::make_unique<QInputDialog>(parent.get());
    }
    box->show();
    QCoreApplication::processEvents();
    const QPoint offset = box->frameGeometry().center() - parent->frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 4) << "box at " << box->frameGeometry().x() << "," << box->frameGeometry().y();
    EXPECT_TRUE(free.contains(box->frameGeometry()));
    box->hide();
  }
}

TEST_F(KeepOnScreenTest, MenusAndFramelessWindowsHaveNoFrame) {
  auto menu = std::make_unique<QWidget>(nullptr, Qt::Popup);
  EXPECT_TRUE(kit::FrameMargins(*menu).isNull());
  auto splash = std::make_unique<QWidget>(nullptr, Qt::Dialog | Qt::FramelessWindowHint);
  EXPECT_TRUE(kit::FrameMargins(*splash).isNull());
  EXPECT_EQ(kit::RoomOnScreen(*splash), Free().size());
}

}  // namespace
