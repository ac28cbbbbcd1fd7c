// Ctrl with a digit clicks a list's column heading, as the mouse does.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

#include <vector>

#include "kit/heading_keys.h"
#include "kit/page_layout.h"
#include "support/znt_test.h"

namespace {

// A shown window with a list of three columns and three rows, each heading
// click written down by its logical column.
class HeadingKeysTest : public testsupport::ZntTest {
 protected:
  void SetUp() override {
    testsupport::ZntTest::SetUp();
    kit::SortByHeadingKeys();
    window_.resize(400, 300);
    list_ = kit::NewListView(&window_, QStringLiteral("List"),
                             {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Type")});
    list_->setGeometry(0, 0, 400, 200);
    // Keeps the rows in the order they are added and leaves a heading click with no effect on
    // them; the sorting test turns this on itself.
    list_->setSortingEnabled(false);
    list_->header()->setSectionsClickable(true);
    // B, C, A is neither ascending nor descending, so a sort in either direction visibly changes
    // the order.
    for (const char* code : {"B", "C", "A"})
      list_->addTopLevelItem(new QTreeWidgetItem(QStringList{code, QStringLiteral("n"), QStringLiteral("t")}));
    QObject::connect(list_->header(), &QHeaderView::sectionClicked, list_,
                     [this](int column) { clicked_.push_back(column); });
    window_.show();
    list_->setFocus();
  }
  std::vector<QString> Codes() const {
    std::vector<QString> codes;
    // Item indexes follow the present order of the rows, so this reads the list from top to bottom
    // as sorted.
    for (int i = 0; i < list_->topLevelItemCount(); ++i) codes.push_back(list_->topLevelItem(i)->text(0));
    return codes;
  }

  QWidget window_;
  QTreeWidget* list_ = nullptr;
  std::vector<int> clicked_;
};

TEST_F(HeadingKeysTest, CtrlAndADigitClickTheHeadingOfThatShownColumn) {
  // The second column is hidden, the third moved to the left: the digits
  // count the headings as they are shown.
  list_->header()->hideSection(1);
  // moveSection takes visual positions. The order becomes logical columns 2, 0, 1 with 1 hidden,
  // so Ctrl+1 must click column 2 and Ctrl+2 column 0.
  list_->header()->moveSection(2, 0);
  struct Press {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // All clicks since the test began, not just this press's: a press that must do nothing repeats
    // the list of the entry before it, so the order of the entries matters.
    std::vector<int> clicked;
  };
  for (const Press& p : {Press{Qt::Key_1, Qt::ControlModifier, {2}}, Press{Qt::Key_2, Qt::ControlModifier, {2, 0}},
                         Press{Qt::Key_3, Qt::ControlModifier, {2, 0}},  // no third heading shown
                         Press{Qt::Key_1, Qt::NoModifier, {2, 0}},       // a digit alone searches the list
                         Press{Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier, {2, 0}},
                         Press{Qt::Key_2, Qt::ControlModifier | Qt::KeypadModifier, {2, 0, 0}}}) {
    QTest::keyClick(list_, p.key, p.modifiers);
    EXPECT_EQ(clicked_, p.clicked) << QKeySequence(p.key | p.modifiers).toString().toStdString();
  }
}

TEST_F(HeadingKeysTest, AListThatSortsItselfSortsAndTurnsAsOnHeadingClicks) {
  list_->setSortingEnabled(true);
  // Starts with the indicator on another column whose texts are all equal, so the first Ctrl+1 is
  // a change of column and not a turn of the order.
  list_->sortByColumn(1, Qt::AscendingOrder);
  QTest::keyClick(list_, Qt::Key_1, Qt::ControlModifier);
  EXPECT_EQ(list_->header()->sortIndicatorSection(), 0);
  // The direction of a first click is read, not assumed; the expected rows here and after the
  // second press are derived from it.
  const Qt::SortOrder first = list_->header()->sortIndicatorOrder();
  EXPECT_EQ(Codes(), first == Qt::AscendingOrder ? (std::vector<QString>{"A", "B", "C"})
                                                 : (std::vector<QString>{"C", "B", "A"}));
  // A second click on the same heading must turn the order: A, B, C becomes C, B, A, or the
  // reverse.
  QTest::keyClick(list_, Qt::Key_1, Qt::ControlModifier);
  EXPECT_NE(list_->header()->sortIndicatorOrder(), first);
  EXPECT_EQ(Codes(), first == Qt::AscendingOrder ? (std::vector<QString>{"C", "B", "A"})
                                                 : (std::vector<QString>{"A", "B", "C"}));
}

TEST_F(HeadingKeysTest, HeadingsThatTakeNoClicksOrAreHiddenAreLeftAlone) {
  list_->header()->setSectionsClickable(false);
  // Headings are counted from one here, while sectionClicked reports logical columns from zero:
  // ClickHeading(3) further down is recorded as 2.
  EXPECT_FALSE(kit::ClickHeading(*list_, 1));
  list_->header()->setSectionsClickable(true);
  list_->setHeaderHidden(true);
  EXPECT_FALSE(kit::ClickHeading(*list_, 1));
  list_->setHeaderHidden(false);
  list_->setEnabled(false);
  EXPECT_FALSE(kit::ClickHeading(*list_, 1));
  // One check for the three refusals above: besides returning false, none of them may have emitted
  // a click.
  EXPECT_TRUE(clicked_.empty());
  list_->setEnabled(true);
  EXPECT_TRUE(kit::ClickHeading(*list_, 3));
  EXPECT_EQ(clicked_, std::vector<int>{2});
}

TEST_F(HeadingKeysTest, AHeadingScrolledOutOfSightIsClickedToo) {
  list_->setGeometry(0, 0, 120, 200);
  // Three headings of 150 pixels make 450 in a list 120 wide. The third begins at 300, well
  // outside the part that shows.
  for (int c = 0; c < 3; ++c) list_->header()->resizeSection(c, 150);
  list_->header()->setStretchLastSection(false);
  EXPECT_TRUE(kit::ClickHeading(*list_, 3));
  EXPECT_EQ(clicked_, std::vector<int>{2});
}

}  // namespace
