// The toolkit's combo boxes, push buttons, tab strips and menu items as
// assistive technology drives them: every action runs once the call has
// returned, does what the mouse does, and is refused, not kept for later, on
// a window that a modal window blocks.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMainWindow>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "controls/xp_button.h"
#include "kit/accessible_controls.h"
#include "kit/form_controls.h"
#include "kit/list_keys.h"
#include "support/znt_test.h"

namespace {

QAccessibleInterface* Face(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

// A window with one of each control, each counting what its handler saw.
struct Window {
  QMainWindow window;
  QComboBox* combo = new QComboBox(&window);
  QPushButton* button = new QPushButton(QStringLiteral("&Run Report"), &window);
  kit::TabStrip* tabs = new kit::TabStrip(&window);
  QAction* item = nullptr;
  controls::XPButton* arrow = new controls::XPButton(&window);
  int activated = 0;
  int clicks = 0;
  int tabClicks = 0;
  int menuRuns = 0;
  int menusOpened = 0;

  Window() {
    combo->addItems({QStringLiteral("Current Building"), QStringLiteral("Range of Rooms"),
                     QStringLiteral("Random Selection")});
    QObject::connect(combo, &QComboBox::activated, combo, [this](int) { ++activated; });
    QObject::connect(button, &QPushButton::clicked, button, [this] { ++clicks; });
    tabs->SetTabs({QStringLiteral("Audits"), QStringLiteral("Audit Detail")});
    QObject::connect(tabs, &kit::TabStrip::Click, tabs, [this] { ++tabClicks; });
    item = window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Formulate"));
    kit::OnMenuClick(item, [this] { ++menuRuns; });
    kit::OnMenuKey(arrow, [this](const QPoint&) { ++menusOpened; });
    window.show();
  }
};

class AccessibleControlsTest : public testsupport::ZntTest {
 protected:
  void SetUp() override {
    testsupport::ZntTest::SetUp();
    kit::InstallControlAccessibility();
  }
};

TEST_F(AccessibleControlsTest, AComboBoxItemIsChosenThroughItsAction) {
  Window w;
  QAccessibleInterface* face = Face(w.combo);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->role(), QAccessible::ComboBox);
  QAccessibleActionInterface* actions = face->actionInterface();
  ASSERT_NE(actions, nullptr);
  const QString choose = kit::ChooseItemAction(*w.combo, 2);
  EXPECT_EQ(choose, QStringLiteral("Choose Random Selection"));
  ASSERT_TRUE(actions->actionNames().contains(choose));
  actions->doAction(choose);
  EXPECT_EQ(w.combo->currentIndex(), 0) << "chosen within the action call";
  QCoreApplication::processEvents();
  EXPECT_EQ(w.combo->currentIndex(), 2);
  EXPECT_EQ(w.activated, 1);
  EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("Random Selection"));
}

TEST_F(AccessibleControlsTest, APushButtonSpeaksItsCaptionAndPressClicksOnce) {
  Window w;
  QAccessibleInterface* face = Face(w.button);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->role(), QAccessible::PushButton);
  EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Run Report"));
  face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(w.clicks, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(w.clicks, 1);
}

TEST_F(AccessibleControlsTest, ATabIsAPageTabThatPressSelects) {
  Window w;
  QAccessibleInterface* strip = Face(w.tabs);
  ASSERT_NE(strip, nullptr);
  ASSERT_EQ(strip->childCount(), 2);
  QAccessibleInterface* detail = strip->child(1);
  EXPECT_EQ(detail->role(), QAccessible::PageTab);
  EXPECT_EQ(detail->text(QAccessible::Name), QStringLiteral("Audit Detail"));
  EXPECT_EQ(strip->indexOfChild(detail), 1);
  detail->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QCoreApplication::processEvents();
  EXPECT_EQ(w.tabs->SelectedTab(), 2);
  EXPECT_TRUE(detail->state().selected);
  EXPECT_EQ(w.tabClicks, 1);
}

TEST_F(AccessibleControlsTest, AButtonsMenuOpensThroughShowMenu) {
  Window w;
  QAccessibleActionInterface* actions = Face(w.arrow)->actionInterface();
  ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
  actions->doAction(QAccessibleActionInterface::showMenuAction());
  QCoreApplication::processEvents();
  EXPECT_EQ(w.menusOpened, 1);
}

// Each way in, with the count of what it ran.
struct BlockedCase {
  const char* name;
  std::function<void(Window&)> act;
  std::function<int(const Window&)> runs;
};

void PrintTo(const BlockedCase& c, std::ostream* os) { *os << c.name; }

class BlockedTest : public AccessibleControlsTest, public ::testing::WithParamInterface<BlockedCase> {};

TEST_P(BlockedTest, NothingRunsBehindAModalWindowNorAfterItCloses) {
  const BlockedCase& c = GetParam();
  Window w;
  {
    QDialog modal;
    modal.setModal(true);
    modal.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &modal);
    c.act(w);
    QCoreApplication::processEvents();
    EXPECT_EQ(c.runs(w), 0) << "ran behind the modal window";
    modal.hide();
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(c.runs(w), 0) << "ran once the modal window closed";
  // With no modal window it runs.
  c.act(w);
  QCoreApplication::processEvents();
  EXPECT_EQ(c.runs(w), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, BlockedTest,
    ::testing::Values(
        BlockedCase{"ComboBoxChoice",
                    [](Window& w) { Face(w.combo)->actionInterface()->doAction(kit::ChooseItemAction(*w.combo, 1)); },
                    [](const Window& w) { return w.activated; }},
        BlockedCase{"PushButton",
                    [](Window& w) {
                      Face(w.button)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                    },
                    [](const Window& w) { return w.clicks; }},
        BlockedCase{"PageTab",
                    [](Window& w) {
                      Face(w.tabs)->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                    },
                    [](const Window& w) { return w.tabClicks; }},
        // The toolkit's menu item triggers its action: the handler refuses.
        BlockedCase{"MenuItem", [](Window& w) { w.item->trigger(); }, [](const Window& w) { return w.menuRuns; }},
        BlockedCase{"ButtonMenu",
                    [](Window& w) {
                      Face(w.arrow)->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
                    },
                    [](const Window& w) { return w.menusOpened; }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
