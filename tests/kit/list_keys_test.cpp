// A list's click and double-click handlers as the keyboard, the mouse and
// the accessibility interface reach them, and the keyboard's pop-up menu.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

#include "kit/list_keys.h"
#include "kit/page_layout.h"
#include "support/znt_test.h"

namespace {

// A shown window with a list of five rows, "A" to "E", and the handlers'
// runs, each as "click <row>" or "dblclick <row>" (the chosen row's text).
class ListKeysTest : public testsupport::ZntTest {
 protected:
  void SetUp() override {
    testsupport::ZntTest::SetUp();
    window_.resize(300, 300);
    list_ = kit::NewListView(&window_, QStringLiteral("List"), {QStringLiteral("Code")});
    list_->setGeometry(0, 0, 300, 200);
    for (const char* text : {"A", "B", "C", "D", "E"}) list_->addTopLevelItem(new QTreeWidgetItem(QStringList{text}));
    window_.show();
  }

  // Call this after the starting row is set, or that choice may be recorded as a run too. Without
  // a double click an empty std::function is passed, which is how a list is wired with no such
  // handler.
  void Wire(bool withDblClick = true) {
    kit::WireListClicks(
        list_, [this] { runs_.push_back("click " + Chosen()); },
        withDblClick ? std::function<void()>([this] { runs_.push_back("dblclick " + Chosen()); })
                     : std::function<void()>());
  }

  std::string Chosen() const {
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    return selected.isEmpty() ? "<none>" : selected.first()->text(0).toStdString();
  }

  // The point is in the viewport's coordinates, so mouse events built from it have to be sent to
  // list_->viewport() and not to the list.
  QPoint RowCentre(int row) const { return list_->visualItemRect(list_->topLevelItem(row)).center(); }

  // A dialog and not a plain widget, because QDialog is what passes an unhandled Enter on to its
  // default button.
  QDialog window_;
  QTreeWidget* list_ = nullptr;
  std::vector<std::string> runs_;
};

using Runs = std::vector<std::string>;

// ---------------------------------------------------------------------------
// The click handler follows the chosen row, once per change

struct MoveCase {
  // Becomes part of the test's name, so it has to be unique within the suite and made of letters,
  // digits and underscores.
  const char* name;
  std::function<void(QTreeWidget&)> move;
  Runs runs;
};

class ListKeysMoveTest : public ListKeysTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(ListKeysMoveTest, RunsTheClickHandlerOnceForTheRowChosen) {
  // Row A is chosen before the handlers are wired, so it adds no run. Each way of moving starts
  // from it: one Down gives "click B", and Up has nowhere to go.
  list_->setCurrentItem(list_->topLevelItem(0));
  Wire();
  GetParam().move(*list_);
  EXPECT_EQ(runs_, GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ListKeysMoveTest,
    ::testing::Values(
        MoveCase{"Down", [](QTreeWidget& l) { QTest::keyClick(&l, Qt::Key_Down); }, {"click B"}},
        MoveCase{"DownTwice",
                 [](QTreeWidget& l) {
                   QTest::keyClick(&l, Qt::Key_Down);
                   QTest::keyClick(&l, Qt::Key_Down);
                 },
                 {"click B", "click C"}},
        MoveCase{"End", [](QTreeWidget& l) { QTest::keyClick(&l, Qt::Key_End); }, {"click E"}},
        MoveCase{"TypeAhead", [](QTreeWidget& l) { QTest::keyClick(&l, Qt::Key_D, Qt::NoModifier); }, {"click D"}},
        MoveCase{"UpOnTheFirstRowMovesNothing", [](QTreeWidget& l) { QTest::keyClick(&l, Qt::Key_Up); }, {}},
        MoveCase{"ClickOnAnotherRow",
                 [](QTreeWidget& l) {
                   QTest::mouseClick(l.viewport(), Qt::LeftButton, {},
                                     l.visualItemRect(l.topLevelItem(2)).center());
                 },
                 {"click C"}},
        MoveCase{"ClickOnTheChosenRow",
                 [](QTreeWidget& l) {
                   // Row A is chosen already, so the selection does not change. The handler must
                   // still run, which means that following selection changes alone is not enough.
                   QTest::mouseClick(l.viewport(), Qt::LeftButton, {},
                                     l.visualItemRect(l.topLevelItem(0)).center());
                 },
                 {"click A"}},
        MoveCase{"AccessibilitySelectsARow",
                 [](QTreeWidget& l) { QAccessible::queryAccessibleInterface(&l)->tableInterface()->selectRow(3); },
                 {"click D"}},
        MoveCase{"TheWindowsOwnChoice", [](QTreeWidget& l) { l.setCurrentItem(l.topLevelItem(4)); }, {"click E"}},
        MoveCase{"AQuietChoice",
                 [](QTreeWidget& l) {
                   // The object has to live across the choice below; it ends with this lambda, and
                   // with it the quiet it stands for.
                   kit::QuietListClicks quiet(&l);
                   l.setCurrentItem(l.topLevelItem(4));
                 },
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListKeysTest, ARowSelectedThroughTheAccessibilityInterfaceBecomesTheCurrentRow) {
  list_->setCurrentItem(list_->topLevelItem(0));
  Wire();
  QAccessible::queryAccessibleInterface(list_)->tableInterface()->selectRow(2);
  // Qt keeps the current item apart from the selection, and the arrow keys move from the current
  // item. Were it still A, the Down below would go to B and not to D.
  EXPECT_EQ(list_->currentItem(), list_->topLevelItem(2));
  // The keys go on from there.
  QTest::keyClick(list_, Qt::Key_Down);
  EXPECT_EQ(runs_, Runs({"click C", "click D"}));
}

TEST_F(ListKeysTest, ADoubleClickRunsTheClickOnceAndTheDoubleClickOnce) {
  list_->setCurrentItem(list_->topLevelItem(0));
  Wire();
  // Press, release, the second press that the window system reports as the
  // double click, release.
  const QPoint at = RowCentre(1);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                            QEvent::MouseButtonRelease}) {
    // A mouse event gives the buttons held after it took place, so a release of the left button
    // reports none.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, list_->viewport()->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(list_->viewport(), &event);
  }
  // Handles whatever was posted during the four events, so a late second run of a handler would
  // show in the comparison.
  QCoreApplication::processEvents();
  EXPECT_EQ(runs_, Runs({"click B", "dblclick B"}));
}

// The right button selects the row its menu works on but chooses nothing: no
// click handler runs, neither at the press nor after the release; a left
// click afterwards chooses as usual.
TEST_F(ListKeysTest, ARightClickOnAnotherRowRunsNoClickButALeftClickDoes) {
  list_->setCurrentItem(list_->topLevelItem(0));
  Wire();
  // Both buttons are tried on the same row D, and runs_ must stay empty through both passes, since
  // it is not cleared between them.
  for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
    QTest::mouseClick(list_->viewport(), button, {}, RowCentre(3));
    QCoreApplication::processEvents();
    EXPECT_EQ(runs_, Runs()) << button;
  }
  // The right button's press has already selected D, so this click changes no selection and must
  // still count as a choice.
  QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, RowCentre(3));
  QCoreApplication::processEvents();
  EXPECT_EQ(runs_, Runs({"click D"}));
}

TEST_F(ListKeysTest, WhatTheHandlerChoosesInItsOwnListDoesNotRunItAgain) {
  list_->setCurrentItem(list_->topLevelItem(0));
  kit::WireListClicks(list_, [this] {
    runs_.push_back("click " + Chosen());
    // Chooses another row while the handler is still running. If that ran the handler again, runs_
    // would also hold "click E".
    list_->setCurrentItem(list_->topLevelItem(4));
  });
  list_->setCurrentItem(list_->topLevelItem(1));
  EXPECT_EQ(runs_, Runs({"click B"}));
  // The handler's own choice stands; it is just not reported back to it.
  EXPECT_EQ(Chosen(), "E");
}

// ---------------------------------------------------------------------------
// Enter and Space

TEST_F(ListKeysTest, EnterChoosesTheCurrentRowAndRunsTheDoubleClick) {
  // The current row without a selection, as the focus entering the list leaves it.
  list_->setCurrentItem(list_->topLevelItem(2), 0, QItemSelectionModel::NoUpdate);
  Wire();
  // Qt has two codes: Key_Return for the main key and Key_Enter for the one on the number pad.
  for (int key : {static_cast<int>(Qt::Key_Return), static_cast<int>(Qt::Key_Enter)})
    QTest::keyClick(list_, static_cast<Qt::Key>(key));
  // The first key finds C current but not selected, so it selects C, which runs the click, and
  // then runs the double click. The second finds C selected and runs the double click alone.
  EXPECT_EQ(runs_, Runs({"click C", "dblclick C", "dblclick C"}));
}

TEST_F(ListKeysTest, EnterWithoutACurrentRowOrADoubleClickHandlerPressesTheDefaultButton) {
  auto* button = new QPushButton(QStringLiteral("Finished"), &window_);
  button->setDefault(true);
  // A child added to a window that is already shown stays hidden until it is shown itself.
  button->show();
  int pressed = 0;
  QObject::connect(button, &QPushButton::clicked, [&pressed] { ++pressed; });
  struct Case {
    const char* name;
    bool withDblClick;
    bool currentRow;
    // How often the default button must be pressed by one Enter. It is 0 when the list uses the
    // key itself, which takes both a current row and a double-click handler.
    int pressed;
  } cases[] = {{"no current row", true, false, 1}, {"no double click", false, true, 1}, {"a row", true, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new list, because the handlers are wired to the list; it is deleted at the
    // end of the pass so that no wiring carries over.
    auto* list = kit::NewListView(&window_, QStringLiteral("List2"), {QStringLiteral("Code")});
    list->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("A")}));
    if (c.currentRow) list->setCurrentItem(list->topLevelItem(0));
    kit::WireListClicks(list, {}, c.withDblClick ? std::function<void()>([] {}) : std::function<void()>());
    pressed = 0;
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(pressed, c.pressed);
    delete list;
  }
}

TEST_F(ListKeysTest, SpaceTogglesACheckBoxAndRunsTheClickOnce) {
  // Giving an item a check state is what gives it a check box. It is done before wiring, so these
  // changes reach no handler.
  for (int i = 0; i < list_->topLevelItemCount(); ++i) list_->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
  list_->setCurrentItem(list_->topLevelItem(1));
  std::vector<Qt::CheckState> seen;
  // Writes down the state as the handler finds it, which tests the order as well as the count: the
  // box must have changed before the handler runs.
  kit::WireListClicks(list_, [this, &seen] { seen.push_back(list_->topLevelItem(1)->checkState(0)); });
  QTest::keyClick(list_, Qt::Key_Space);
  QTest::keyClick(list_, Qt::Key_Space);
  // Unchecked turns to Checked and back. Two entries for two keys show that neither key ran the
  // handler twice.
  EXPECT_EQ(seen, (std::vector<Qt::CheckState>{Qt::Checked, Qt::Unchecked}));
}

TEST_F(ListKeysTest, AClickOnTheCheckBoxOfAnotherRowRunsTheClickOnceAfterTheBoxChanged) {
  for (int i = 0; i < list_->topLevelItemCount(); ++i) list_->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
  // The click below therefore does two things at once, choosing row D and changing its box, and
  // these must not add up to two runs.
  list_->setCurrentItem(list_->topLevelItem(0));
  std::vector<Qt::CheckState> seen;
  kit::WireListClicks(list_, [this, &seen] { seen.push_back(list_->topLevelItem(3)->checkState(0)); });
  // The check box stands at the row's left.
  const QRect row = list_->visualItemRect(list_->topLevelItem(3));
  QStyleOptionViewItem option;
  option.rect = row;
  option.features = QStyleOptionViewItem::HasCheckIndicator;
  // The style places the box inside option.rect, which is in the viewport's coordinates, so the
  // result can be clicked there without conversion.
  const QRect box = list_->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list_);
  QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, box.center());
  QCoreApplication::processEvents();
  // A handler run as soon as the row was selected would have noted Unchecked, and one run for each
  // change would have left two entries.
  EXPECT_EQ(seen, (std::vector<Qt::CheckState>{Qt::Checked}));
}

// ---------------------------------------------------------------------------
// The keyboard's pop-up menu

struct MenuCase {
  const char* name;
  std::function<void(QWidget&)> ask;
  // How many times the menu opens, 0 or 1. Two for "RequestThenKey" would mean that one press of
  // the key was answered twice.
  int opened;
};

class MenuKeyTest : public ListKeysTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuKeyTest, OpensTheMenuUnderTheCurrentRowOnce) {
  // C is current but not selected, so the checks below can tell that asking for the menu is what
  // selected it.
  list_->setCurrentItem(list_->topLevelItem(2), 0, QItemSelectionModel::NoUpdate);
  Wire();
  std::vector<QPoint> opened;
  kit::OnMenuKey(list_, [&opened](const QPoint& at) { opened.push_back(at); });
  GetParam().ask(*list_);
  ASSERT_EQ(static_cast<int>(opened.size()), GetParam().opened);
  // Cases that open no menu end here; nothing is checked about the selection or the handler's runs
  // for them.
  if (opened.empty()) return;
  // The current row is chosen first, as the right button's press chooses it.
  EXPECT_EQ(Chosen(), "C");
  EXPECT_EQ(runs_, Runs({"click C"}));
  const QRect row = list_->visualItemRect(list_->topLevelItem(2));
  // The menu's point is in screen coordinates, so the row's rectangle is moved there before they
  // are compared.
  const QRect onScreen(list_->viewport()->mapToGlobal(row.topLeft()), row.size());
  // QRect counts its last pixel as inside but not the one after. A row from 20 with height 18
  // holds 20 to 37; widened by one it also takes 38, the point directly under the row.
  EXPECT_TRUE(onScreen.adjusted(0, 0, 1, 1).contains(opened.front())) << opened.front().x() << "," << opened.front().y();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuKeyTest,
    ::testing::Values(
        MenuCase{"MenuKey", [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Menu); }, 1},
        MenuCase{"ShiftF10", [](QWidget& w) { QTest::keyClick(&w, Qt::Key_F10, Qt::ShiftModifier); }, 1},
        MenuCase{"F10Alone", [](QWidget& w) { QTest::keyClick(&w, Qt::Key_F10); }, 0},
        // The window system's request for the Menu key, then the key itself.
        MenuCase{"RequestThenKey",
                 [](QWidget& w) {
                   QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(1, 1), w.mapToGlobal(QPoint(1, 1)));
                   QCoreApplication::sendEvent(&w, &request);
                   QTest::keyClick(&w, Qt::Key_Menu);
                 },
                 1},
        MenuCase{"RequestOfTheMouse",
                 [](QWidget& w) {
                   // The same event with the mouse as its reason must open nothing through this
                   // handler, so the reason decides and not the event's type.
                   QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(1, 1), w.mapToGlobal(QPoint(1, 1)));
                   QCoreApplication::sendEvent(&w, &request);
                 },
                 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListKeysTest, TheMenuKeyOnAButtonOpensTheMenuUnderIt) {
  auto* button = kit::NewButton(&window_, QStringLiteral("Arrow"), QStringLiteral(">"), true, 0, 3300, 345, 285);
  std::vector<QPoint> opened;
  kit::OnMenuKey(button, [&opened](const QPoint& at) { opened.push_back(at); });
  QTest::keyClick(button, Qt::Key_Menu);
  QTest::keyClick(button, Qt::Key_F10, Qt::ShiftModifier);
  // Two equal points, one for each key: the first pixel below the button's bottom left corner, in
  // screen coordinates.
  EXPECT_EQ(opened, (std::vector<QPoint>(2, button->mapToGlobal(QPoint(0, button->height())))));
}

// A pop-up menu opened from the keyboard (or by assistive technology's
// ShowMenu, the same way in) has the focus on an item, by which a screen
// reader announces it: the checked one, else the first that can be chosen.
TEST_F(ListKeysTest, AMenuOpenedFromTheKeyboardHasTheFocusOnAnItem) {
  struct Case {
    const char* name;
    int checked;        // the item that is checked, -1 for none
    bool firstEnabled;  // whether the first item can be chosen
    int focused;        // the item expected in focus
  };
  for (const Case& c : {Case{"the checked item", 2, true, 2}, Case{"the first", -1, true, 0},
                        Case{"the first that can be chosen", -1, false, 1}}) {
    SCOPED_TRACE(c.name);
    auto* button = kit::NewButton(&window_, QStringLiteral("Arrow"), QStringLiteral(">"), true, 0, 3300, 345, 285);
    QMenu menu(&window_);
    // The separator is the menu's first action, so the focus has to pass over it to reach
    // items[0].
    menu.addSeparator();
    std::vector<QAction*> items;
    for (const char* score : {"0", "1", "2"}) {
      QAction* item = menu.addAction(QString::fromUtf8(score));
      item->setCheckable(true);
      items.push_back(item);
    }
    if (c.checked >= 0) items[c.checked]->setChecked(true);
    // With no item checked and this one disabled, the focus must go on to items[1].
    items[0]->setEnabled(c.firstEnabled);
    // popup() returns at once, where exec() would hold the test until the menu closed.
    kit::OnMenuKey(button, [&menu](const QPoint& at) { menu.popup(at); });
    QTest::keyClick(button, Qt::Key_Menu);
    QCoreApplication::processEvents();
    ASSERT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.activeAction(), items[c.focused]);
    menu.hide();
    // The button's handler holds a reference to this pass's menu, so the button goes before the
    // menu leaves its scope.
    delete button;
  }
}

}  // namespace
