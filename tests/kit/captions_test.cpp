// The captions that name a window's boxes and lists for assistive technology,
// on small windows of planted labels and controls.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QKeyEvent>

#include <ostream>
#include <string>

#include "kit/captions.h"
#include "kit/menu_key.h"

namespace {

void PressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(target, &press);
}

QString Spoken(QWidget* w) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
  return face != nullptr ? face->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

// One box at (200, 100) 150x24, with labels planted around it.
struct TieCase {
  const char* name;
  QRect label;          // the first label
  QRect otherLabel;     // a second label, when not null
  const char* spoken;   // what the box is announced as ("" for nothing)
};
void PrintTo(const TieCase& c, std::ostream* os) { *os << c.name; }

class TieCaptionsTest : public ::testing::TestWithParam<TieCase> {};

TEST_P(TieCaptionsTest, TheBoxIsAnnouncedByTheLabelBesideIt) {
  const TieCase& c = GetParam();
  QWidget window;
  window.resize(600, 400);
  // Inside a titled frame, as many of the program's boxes stand: the frame's
  // title is not the box's name.
  auto* frame = new QGroupBox(QStringLiteral("Graph Setup"), &window);
  frame->setGeometry(0, 0, 600, 400);
  auto* first = new QLabel(QStringLiteral("&First:"), frame);
  first->setGeometry(c.label);
  if (!c.otherLabel.isNull()) {
    auto* other = new QLabel(QStringLiteral("Other"), frame);
    other->setGeometry(c.otherLabel);
  }
  auto* box = new QLineEdit(frame);
  box->setGeometry(200, 100, 150, 24);
  kit::TieCaptions(&window);
  EXPECT_EQ(Spoken(box), QString::fromUtf8(c.spoken));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TieCaptionsTest,
    ::testing::Values(
        TieCase{"LeftOnItsRow", {100, 102, 90, 20}, {}, "First:"},
        TieCase{"JustAbove", {200, 78, 150, 20}, {}, "First:"},
        TieCase{"LeftWinsOverAbove", {200, 78, 150, 20}, {100, 102, 90, 20}, "Other"},
        TieCase{"TheNearerOnTheRow", {20, 102, 90, 20}, {120, 102, 70, 20}, "Other"},
        TieCase{"RightOfTheBoxNamesNothing", {360, 102, 90, 20}, {}, "Graph Setup"},
        TieCase{"FarBelowNamesNothing", {200, 200, 150, 20}, {}, "Graph Setup"},
        TieCase{"FarAboveNamesNothing", {200, 20, 150, 20}, {}, "Graph Setup"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TieCaptions, EachLabelNamesOneControlAndListsGetTheirNameToo) {
  QWidget window;
  window.resize(600, 400);
  auto* caption = new QLabel(QStringLiteral("Rooms:"), &window);
  caption->setGeometry(10, 10, 100, 20);
  auto* list = new QListWidget(&window);
  list->setGeometry(10, 32, 200, 150);
  // A second list under the same caption's column, further down, is not
  // named by it.
  auto* below = new QListWidget(&window);
  below->setGeometry(10, 190, 200, 150);
  // A box that names itself keeps its name.
  auto* own = new QLineEdit(&window);
  own->setAccessibleName(QStringLiteral("Own name"));
  own->setGeometry(300, 10, 100, 24);
  auto* beside = new QLabel(QStringLiteral("Beside"), &window);
  beside->setGeometry(230, 12, 60, 20);
  kit::TieCaptions(&window);
  EXPECT_EQ(Spoken(list), QStringLiteral("Rooms"));
  EXPECT_EQ(caption->buddy(), list);
  EXPECT_TRUE(Spoken(below).isEmpty()) << Spoken(below).toStdString();
  EXPECT_EQ(Spoken(own), QStringLiteral("Own name"));
  EXPECT_EQ(beside->buddy(), nullptr);
}

TEST(TieCaptions, AWindowIsTiedWhenItIsFirstShown) {
  kit::TieCaptionsOfEveryWindow();
  QWidget window;
  window.resize(400, 200);
  auto* caption = new QLabel(QStringLiteral("Building Name"), &window);
  caption->setGeometry(10, 10, 100, 20);
  auto* box = new QLineEdit(&window);
  box->setGeometry(120, 8, 200, 24);
  EXPECT_EQ(caption->buddy(), nullptr);
  window.show();
  QApplication::processEvents();
  EXPECT_EQ(caption->buddy(), box);
  // The name follows the label as the window changes it.
  caption->setText(QStringLiteral("Customer Name"));
  EXPECT_EQ(Spoken(box), QStringLiteral("Customer Name"));
}

TEST(TieCaptions, AComboBoxWithoutACaptionOnScreenIsLabelledAllTheSame) {
  QWidget window;
  auto* combo = new QComboBox(&window);
  combo->addItem(QStringLiteral("Bar"));
  kit::NameWithoutCaption(combo, QStringLiteral("Graph style"));
  // Its caption is the label it is labelled by (which names it where the
  // program's interface for combo boxes is installed); its value is its text.
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(combo);
  const auto labels = face->relations(QAccessible::Label);
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels.first().first->text(QAccessible::Name), QStringLiteral("Graph style"));
  EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("Bar"));
  // A box is simply named.
  auto* box = new QLineEdit(&window);
  kit::NameWithoutCaption(box, QStringLiteral("Database path"));
  EXPECT_EQ(Spoken(box), QStringLiteral("Database path"));
}

TEST(MenuKey, F10OpensTheFirstUsableMenuOfTheWindowsBar) {
  kit::OpenMenuBarsOnF10();
  QMainWindow window;
  QMenu* hidden = window.menuBar()->addMenu(QStringLiteral("&Hidden"));
  hidden->menuAction()->setVisible(false);
  QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
  file->addAction(QStringLiteral("&Open"));
  auto* box = new QLineEdit(&window);
  window.setCentralWidget(box);
  window.show();
  QApplication::setActiveWindow(&window);
  box->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(window.menuBar()->activeAction(), nullptr);
  PressKey(box, Qt::Key_F10);
  EXPECT_EQ(window.menuBar()->activeAction(), file->menuAction());
  file->hide();
  // With a modifier F10 is left to the window.
  window.menuBar()->setActiveAction(nullptr);
  PressKey(box, Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_EQ(window.menuBar()->activeAction(), nullptr);
}

}  // namespace
