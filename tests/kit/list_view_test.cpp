// What the program's list tells assistive technology of its current row and
// its selection: only where a user can be at the list.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTreeWidget>
#include <QWidget>

#include <functional>

#include "kit/accessible_lists.h"
#include "kit/list_view.h"
#include "kit/page_layout.h"
#include "support/announcements.h"
#include "support/znt_test.h"

namespace {

// Where the user is when the list's current row is set.
enum class Where { ListNotShown, FocusInTheBox, FocusInTheList };

struct ChooseCase {
  const char* name;
  Where where;
  QStringList focusOn;   // the rows announced as having the focus
  QStringList selected;  // the rows announced as selected
};

class ListViewTest : public testsupport::ZntTest, public ::testing::WithParamInterface<ChooseCase> {
 protected:
  void SetUp() override {
    testsupport::ZntTest::SetUp();
    kit::InstallListAccessibility();
    window_.resize(300, 300);
    box_ = new QLineEdit(&window_);
    box_->setGeometry(0, 210, 300, 30);
    list_ = kit::NewListView(&window_, QStringLiteral("List"), {QStringLiteral("Room"), QStringLiteral("Score")});
    list_->setGeometry(0, 0, 300, 200);
    for (const char* room : {"101", "102", "103"})
      list_->addTopLevelItem(new QTreeWidgetItem(QStringList{room, QStringLiteral("90")}));
  }

  QWidget window_;
  QLineEdit* box_ = nullptr;
  QTreeWidget* list_ = nullptr;
};

TEST_P(ListViewTest, AnnouncesTheChosenRowOnlyWhereTheUserIs) {
  const ChooseCase& c = GetParam();
  if (c.where == Where::ListNotShown) {
    list_->hide();
  }
  window_.show();
  QApplication::setActiveWindow(&window_);
  (c.where == Where::FocusInTheList ? static_cast<QWidget*>(list_) : box_)->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(list_->hasFocus(), c.where == Where::FocusInTheList);

  testsupport::Announcements heard;
  list_->setCurrentItem(list_->topLevelItem(1));

  EXPECT_EQ(heard.ChildNames(QAccessible::Focus, list_), c.focusOn);
  EXPECT_EQ(heard.ChildNames(QAccessible::SelectionAdd, list_), c.selected);
  // The list chooses the row as any list does, wherever the user is.
  EXPECT_EQ(list_->currentItem(), list_->topLevelItem(1));
  ASSERT_EQ(list_->selectedItems().size(), 1);
  EXPECT_EQ(list_->selectedItems().first(), list_->topLevelItem(1));
}

INSTANTIATE_TEST_SUITE_P(
    Places, ListViewTest,
    ::testing::Values(ChooseCase{"ListNotShown", Where::ListNotShown, {}, {}},
                      ChooseCase{"FocusInTheBox", Where::FocusInTheBox, {}, {QStringLiteral("102, 90")}},
                      ChooseCase{"FocusInTheList", Where::FocusInTheList, {QStringLiteral("102, 90")},
                                 {QStringLiteral("102, 90")}}),
    [](const ::testing::TestParamInfo<ChooseCase>& info) { return std::string(info.param.name); });

// A row left is announced as such while the list is shown, as the toolkit's
// list does; a list not shown tells nothing of it either.
TEST_F(ListViewTest, AnnouncesTheRowLeftOnlyWhileShown) {
  window_.show();
  list_->setCurrentItem(list_->topLevelItem(0));
  {
    testsupport::Announcements heard;
    list_->setCurrentItem(list_->topLevelItem(2));
    EXPECT_EQ(heard.ChildNames(QAccessible::SelectionRemove, list_), QStringList{QStringLiteral("101, 90")});
  }
  list_->hide();
  testsupport::Announcements heard;
  list_->setCurrentItem(list_->topLevelItem(1));
  EXPECT_EQ(heard.ChildNames(QAccessible::SelectionRemove, list_), QStringList{});
  EXPECT_EQ(heard.ChildNames(QAccessible::SelectionAdd, list_), QStringList{});
  EXPECT_EQ(list_->currentItem(), list_->topLevelItem(1));
}

// The list keeps the toolkit's class name, on which its accessibility
// interface (rows named by their columns, the row's actions) is chosen.
TEST_F(ListViewTest, IsAKitListThatKeepsTheToolkitsClassName) {
  EXPECT_NE(dynamic_cast<kit::ListView*>(list_), nullptr);
  EXPECT_STREQ(list_->metaObject()->className(), "QTreeWidget");
}

}  // namespace
