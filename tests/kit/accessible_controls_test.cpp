// The toolkit's combo boxes, push buttons, tab strips, lists and menu items as
// assistive technology drives them: every action runs once the call has
// returned, does what the mouse does, and is refused, not kept for later, on
// a window that a modal window blocks.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "controls/xp_button.h"
#include "kit/accessible_controls.h"
#include "kit/form_controls.h"
#include "kit/list_keys.h"
#include "platform/ui/accessible_actions.h"
#include "support/announcements.h"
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
  // A pop-up menu, as a list's: an item and a submenu with one.
  QMenu popup{&window};
  QAction* removeItem = popup.addAction(QStringLiteral("Remove &Audit"));
  QMenu* sub = popup.addMenu(QStringLiteral("Score"));
  QAction* subItem = sub->addAction(QStringLiteral("5"));
  int removeRuns = 0;
  bool menuOpenInHandler = false;
  controls::XPButton* arrow = new controls::XPButton(&window);
  // Rooms with a column that only holds a value for the program.
  QTreeWidget* list = new QTreeWidget(&window);
  int activated = 0;
  int clicks = 0;
  int tabClicks = 0;
  int menuRuns = 0;
  int menusOpened = 0;
  int listClicks = 0;
  std::vector<int> listMenus;  // the current row each time the list's menu opened

  Window() {
    list->setColumnCount(3);
    list->setHeaderLabels({QStringLiteral("Room"), QStringLiteral("Key"), QStringLiteral("Score")});
    const char* rows[][3] = {{"101", "7", "4.5"}, {"102", "8", ""}, {"103", "9", "3"}};
    for (const auto& row : rows)
      new QTreeWidgetItem(list, {QString::fromUtf8(row[0]), QString::fromUtf8(row[1]), QString::fromUtf8(row[2])});
    list->setColumnHidden(1, true);
    list->setGeometry(0, 120, 400, 200);
    // The second and third rows carry check boxes.
    for (int i = 1; i < 3; ++i) {
      QTreeWidgetItem* row = list->topLevelItem(i);
      row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
      row->setCheckState(0, i == 2 ? Qt::Checked : Qt::Unchecked);
    }
    kit::WireListClicks(list, [this] { ++listClicks; });
    kit::OnMenuKey(list, [this](const QPoint&) { listMenus.push_back(list->currentIndex().row()); });
    combo->addItems({QStringLiteral("Current Building"), QStringLiteral("Range of Rooms"),
                     QStringLiteral("Random Selection")});
    QObject::connect(combo, &QComboBox::activated, combo, [this](int) { ++activated; });
    QObject::connect(button, &QPushButton::clicked, button, [this] { ++clicks; });
    tabs->SetTabs({QStringLiteral("Audits"), QStringLiteral("Audit Detail")});
    QObject::connect(tabs, &kit::TabStrip::Click, tabs, [this] { ++tabClicks; });
    item = window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Formulate"));
    kit::OnMenuClick(item, [this] { ++menuRuns; });
    kit::OnMenuKey(arrow, [this](const QPoint&) { ++menusOpened; });
    kit::OnMenuClick(removeItem, [this] {
      ++removeRuns;
      menuOpenInHandler = popup.isVisible();
    });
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

// The toolkit's cell of the list at (row, column), through our list.
QAccessibleInterface* ListCell(Window& w, int row, int column) {
  QAccessibleTableInterface* table = Face(w.list)->tableInterface();
  return table ? table->cellAt(row, column) : nullptr;
}

TEST_F(AccessibleControlsTest, AListsMenuOpensThroughShowMenuOnTheListAndOnARow) {
  Window w;
  w.list->setCurrentItem(w.list->topLevelItem(0));
  QAccessibleActionInterface* list = Face(w.list)->actionInterface();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
  list->doAction(QAccessibleActionInterface::showMenuAction());
  QCoreApplication::processEvents();
  EXPECT_EQ(w.listMenus, std::vector<int>({0}));
  // A row's menu: the row is chosen first, as the right button's press chooses it.
  QAccessibleInterface* third = ListCell(w, 2, 2);
  ASSERT_NE(third, nullptr);
  ASSERT_NE(third->actionInterface(), nullptr);
  ASSERT_TRUE(third->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
  const int clicksBefore = w.listClicks;
  third->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
  QCoreApplication::processEvents();
  EXPECT_EQ(w.listMenus, std::vector<int>({0, 2}));
  EXPECT_EQ(w.listClicks, clicksBefore + 1) << "choosing the row runs the list's click";
}

TEST_F(AccessibleControlsTest, AListWithoutAMenuOffersNone) {
  Window w;
  ui::SetMenuOpener(w.list, {});
  EXPECT_FALSE(Face(w.list)->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
  EXPECT_FALSE(
      ListCell(w, 0, 0)->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
}

TEST_F(AccessibleControlsTest, ARowIsNamedByItsShownColumnsAndAHiddenColumnIsInvisible) {
  Window w;
  QCoreApplication::processEvents();
  // The cells of the row's first column speak for the row; the hidden
  // column adds nothing, an empty cell keeps its place.
  EXPECT_EQ(ListCell(w, 0, 0)->text(QAccessible::Name), QStringLiteral("101, 4.5"));
  EXPECT_EQ(ListCell(w, 1, 0)->text(QAccessible::Name), QStringLiteral("102, blank"));
  EXPECT_EQ(ListCell(w, 0, 2)->text(QAccessible::Name), QStringLiteral("4.5"));
  EXPECT_TRUE(ListCell(w, 0, 1)->state().invisible);
  EXPECT_FALSE(ListCell(w, 0, 2)->state().invisible);
  // A list not shown (another page's) hides its cells with it.
  w.list->hide();
  EXPECT_TRUE(ListCell(w, 0, 2)->state().invisible);
  EXPECT_TRUE(ListCell(w, 0, 0)->state().invisible);
  w.list->show();
  EXPECT_FALSE(ListCell(w, 0, 2)->state().invisible);
  // The children as the tree walks them: the headings first.
  QAccessibleInterface* face = Face(w.list);
  ASSERT_GE(face->childCount(), 3);
  EXPECT_EQ(face->child(1)->role(), QAccessible::ColumnHeader);
  EXPECT_TRUE(face->child(1)->state().invisible) << "the heading of the hidden column";
  EXPECT_FALSE(face->child(0)->state().invisible);
  // A child is found again where it stands.
  EXPECT_EQ(face->indexOfChild(face->child(4)), 4);
  EXPECT_EQ(face->child(4), face->child(4)) << "one interface per cell";
}

// An empty cell inside a row keeps its column's place in the row's name: a
// value after it is not heard as the empty column's.
TEST_F(AccessibleControlsTest, AnEmptyCellKeepsItsPlaceInTheRowsName) {
  QTreeWidget list;
  list.setHeaderLabels({QStringLiteral("Room"), QStringLiteral("SF 4"), QStringLiteral("Score")});
  new QTreeWidgetItem(&list, {QStringLiteral("102"), QString(), QStringLiteral("76.70")});
  new QTreeWidgetItem(&list, {QStringLiteral("OFFICE"), QStringLiteral("  "), QString()});
  list.show();
  QAccessibleTableInterface* table = Face(&list)->tableInterface();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("102, blank, 76.70"));
  EXPECT_EQ(table->cellAt(1, 0)->text(QAccessible::Name), QStringLiteral("OFFICE, blank, blank"));
}

TEST_F(AccessibleControlsTest, ACheckBoxRowSaysItCanBeTickedAndToggleTicksItAsSpaceDoes) {
  Window w;
  QAccessibleInterface* box = ListCell(w, 1, 0);
  QAccessibleInterface* score = ListCell(w, 1, 2);
  EXPECT_TRUE(box->state().checkable);
  EXPECT_FALSE(box->state().checked);
  EXPECT_TRUE(score->state().checkable) << "every cell of the row";
  EXPECT_TRUE(ListCell(w, 2, 2)->state().checked);
  EXPECT_FALSE(ListCell(w, 0, 0)->state().checkable) << "a row without a box";
  // The cell that names the row is a check box (checked or not), as the
  // bridge passes "checked" but not "checkable"; its other cells, and the
  // rows without a box, keep the toolkit's role.
  EXPECT_EQ(box->role(), QAccessible::CheckBox);
  EXPECT_EQ(ListCell(w, 2, 0)->role(), QAccessible::CheckBox);
  EXPECT_EQ(score->role(), ListCell(w, 0, 2)->role());
  EXPECT_NE(ListCell(w, 0, 0)->role(), QAccessible::CheckBox);
  const int clicksBefore = w.listClicks;
  score->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_EQ(w.list->topLevelItem(1)->checkState(0), Qt::Unchecked) << "ticked within the action call";
  QCoreApplication::processEvents();
  EXPECT_EQ(w.list->topLevelItem(1)->checkState(0), Qt::Checked);
  EXPECT_TRUE(box->state().checked);
  EXPECT_EQ(w.list->currentItem(), w.list->topLevelItem(1));
  EXPECT_EQ(w.listClicks, clicksBefore + 1) << "the click handler runs once, as for Space";
  box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  QCoreApplication::processEvents();
  EXPECT_EQ(w.list->topLevelItem(1)->checkState(0), Qt::Unchecked);
  // On a row without a box Toggle chooses the row (see below).
  ListCell(w, 0, 0)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  QCoreApplication::processEvents();
  EXPECT_TRUE(w.list->topLevelItem(0)->isSelected());
}

// A tick by Toggle or by Space is announced as the row's checked state
// changing, on the cell that speaks for the row, so a screen reader says so.
TEST_F(AccessibleControlsTest, TickingARowAnnouncesItsCheckedState) {
  Window w;
  testsupport::Announcements seen;
  ListCell(w, 1, 2)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  QCoreApplication::processEvents();
  ASSERT_EQ(w.list->topLevelItem(1)->checkState(0), Qt::Checked);
  EXPECT_EQ(seen.CheckedChanges(), QStringList{QStringLiteral("102, blank")});
  w.list->setFocus();
  w.list->setCurrentItem(w.list->topLevelItem(2));
  seen.Clear();
  QTest::keyClick(w.list, Qt::Key_Space);
  ASSERT_EQ(w.list->topLevelItem(2)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(seen.CheckedChanges(), QStringList{QStringLiteral("103, 3")});
}

// A list as a lookup window has it, with no handlers of its own: Toggle on
// a row chooses it as the mouse's click does. It becomes the current row
// (what the window's accept takes), the only chosen one in a list of one
// choice; where several rows can be chosen its choice turns, as under Ctrl
// and the click.
TEST_F(AccessibleControlsTest, ToggleMakesTheRowTheCurrentOneAsTheClickDoes) {
  for (const auto mode : {QAbstractItemView::SingleSelection, QAbstractItemView::ExtendedSelection}) {
    SCOPED_TRACE(mode == QAbstractItemView::SingleSelection ? "one choice" : "several choices");
    QTreeWidget list;
    list.setSelectionMode(mode);
    for (const char* date : {"2026-12-24", "2024-04-08", "2024-03-04"})
      new QTreeWidgetItem(&list, {QString::fromUtf8(date)});
    list.setCurrentItem(list.topLevelItem(0));
    list.show();
    QAccessibleTableInterface* table = Face(&list)->tableInterface();
    ASSERT_NE(table, nullptr);
    const auto toggle = [&](int row) {
      table->cellAt(row, 0)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
      QCoreApplication::processEvents();
    };
    toggle(2);
    EXPECT_EQ(list.currentItem(), list.topLevelItem(2)) << "selected, but another row stays the current one";
    EXPECT_TRUE(list.topLevelItem(2)->isSelected());
    const bool several = mode == QAbstractItemView::ExtendedSelection;
    EXPECT_EQ(list.topLevelItem(0)->isSelected(), several);
    toggle(0);
    EXPECT_EQ(list.currentItem(), list.topLevelItem(0));
    EXPECT_EQ(list.topLevelItem(0)->isSelected(), !several) << "a second Toggle turns the choice back";
    EXPECT_EQ(list.topLevelItem(2)->isSelected(), several);
  }
}

// A pop-up menu's item as assistive technology finds it: the menu's child,
// named as drawn; Press runs it once the call has returned (a handler that
// opens a modal window would otherwise hold the caller until it closed),
// with the menu closed first, as under the mouse's choice.
TEST_F(AccessibleControlsTest, AMenuItemRunsAfterThePressWithItsMenuClosed) {
  Window w;
  w.popup.popup(w.window.mapToGlobal(QPoint(10, 10)));
  QCoreApplication::processEvents();
  ASSERT_TRUE(w.popup.isVisible());
  QAccessibleInterface* menu = Face(&w.popup);
  ASSERT_NE(menu, nullptr);
  QAccessibleInterface* remove = menu->child(0);
  ASSERT_NE(remove, nullptr);
  EXPECT_EQ(remove->role(), QAccessible::MenuItem);
  EXPECT_EQ(remove->text(QAccessible::Name), QStringLiteral("Remove Audit"));
  EXPECT_EQ(remove->parent(), menu);
  EXPECT_EQ(menu->indexOfChild(remove), 0);
  ASSERT_NE(remove->actionInterface(), nullptr);
  ASSERT_EQ(remove->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
  remove->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(w.removeRuns, 0) << "ran within the action call";
  QCoreApplication::processEvents();
  EXPECT_EQ(w.removeRuns, 1);
  EXPECT_FALSE(w.menuOpenInHandler) << "the menu stood open while its item ran";
  EXPECT_FALSE(w.popup.isVisible());
  // A submenu's item opens it by ShowMenu; its child is the submenu.
  QAccessibleInterface* score = menu->child(1);
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(score->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::showMenuAction()});
  ASSERT_EQ(score->childCount(), 1);
  EXPECT_EQ(score->child(0), Face(w.sub));
  EXPECT_EQ(score->child(0)->child(0)->text(QAccessible::Name), QStringLiteral("5"));
  // A disabled item offers nothing and does nothing.
  w.removeItem->setEnabled(false);
  EXPECT_TRUE(remove->state().disabled);
  EXPECT_TRUE(remove->actionInterface()->actionNames().isEmpty());
  remove->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QCoreApplication::processEvents();
  EXPECT_EQ(w.removeRuns, 1);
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
        BlockedCase{"MenuItemPress",
                    [](Window& w) {
                      Face(&w.popup)->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                    },
                    [](const Window& w) { return w.removeRuns; }},
        BlockedCase{"ButtonMenu",
                    [](Window& w) {
                      Face(w.arrow)->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
                    },
                    [](const Window& w) { return w.menusOpened; }},
        BlockedCase{"ListMenu",
                    [](Window& w) {
                      Face(w.list)->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
                    },
                    [](const Window& w) { return static_cast<int>(w.listMenus.size()); }},
        BlockedCase{"RowMenu",
                    [](Window& w) {
                      ListCell(w, 2, 0)->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
                    },
                    [](const Window& w) { return static_cast<int>(w.listMenus.size()); }},
        BlockedCase{"RowChoice",
                    [](Window& w) {
                      ListCell(w, 0, 2)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
                    },
                    [](const Window& w) { return w.list->currentItem() == w.list->topLevelItem(0) ? 1 : 0; }},
        BlockedCase{"RowTick",
                    [](Window& w) {
                      ListCell(w, 2, 0)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
                    },
                    [](const Window& w) { return w.list->topLevelItem(2)->checkState(0) == Qt::Checked ? 0 : 1; }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
