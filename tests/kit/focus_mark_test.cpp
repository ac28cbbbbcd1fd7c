// The frame that marks the focused list or drawn push button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/xp_button.h"
#include "kit/focus_mark.h"
#include "support/layout_check.h"

namespace {

// The shown frame of `window`, or null.
QWidget* ShownMark(QWidget& window) {
  // The search by object name goes down through all descendants. A frame may exist but be hidden,
  // so visibility decides whether the window counts as marked.
  for (QWidget* w : window.findChildren<QWidget*>(QStringLiteral("FocusMark"))) {
    if (w->isVisible() && kit::IsFocusMark(*w)) return w;
  }
  return nullptr;
}

TEST(FocusMark, AFrameStandsRoundTheFocusedListOrButtonOnly) {
  kit::MarkFocusedControls();
  QWidget window;
  window.resize(400, 300);
  auto* box = new QLineEdit(&window);
  box->setGeometry(10, 10, 100, 24);
  auto* list = new QListWidget(&window);
  list->setGeometry(10, 50, 200, 100);
  auto* button = new controls::XPButton(&window);
  button->setGeometry(10, 200, 80, 30);
  window.show();
  // Keyboard focus belongs to the active window; without this focusWidget() below need not name
  // the control just given the focus.
  QApplication::setActiveWindow(&window);
  for (QWidget* w : {static_cast<QWidget*>(list), static_cast<QWidget*>(button)}) {
    w->setFocus();
    QApplication::processEvents();
    // Stops here if the focus did not arrive, since the checks on the frame would then say nothing
    // about this control.
    ASSERT_EQ(QApplication::focusWidget(), w);
    QWidget* mark = ShownMark(window);
    ASSERT_NE(mark, nullptr) << w->metaObject()->className();
    EXPECT_EQ(kit::FocusMarkOf(window), w);
    // It lies round the control, outside its edge.
    const QRect round = mark->geometry();
    // contains() is also true for two equal rectangles, so the next check is needed to show that
    // the frame reaches beyond the control.
    EXPECT_TRUE(round.contains(w->geometry())) << w->metaObject()->className();
    EXPECT_NE(round, w->geometry());
  }
  // The line edit can take the focus too but gets no frame, and the button's frame must be gone.
  box->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(ShownMark(window), nullptr);
}

// A dialog of the kinds of control that take the focus and must show it.
class FocusMarkSight : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::MarkFocusedControls();
    dialog_.resize(420, 320);
    auto* layout = new QVBoxLayout(&dialog_);
    list_ = new QListWidget(&dialog_);
    list_->addItems({QStringLiteral("A"), QStringLiteral("B")});
    layout->addWidget(list_);
    chart_ = new QWidget(&dialog_);
    // A plain QWidget starts with Qt::NoFocus, which keeps Tab and clicks from giving it the
    // focus.
    chart_->setFocusPolicy(Qt::StrongFocus);
    chart_->setAutoFillBackground(true);
    chart_->setMinimumHeight(80);
    // This plain widget is registered by itself; the list and the buttons have no such call here
    // and rely on MarkFocusedControls.
    kit::MarkWhenFocused(chart_);
    layout->addWidget(chart_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog_);
    layout->addWidget(buttons);
    // The button box owns this button, as the dialog owns the other controls, so the fixture keeps
    // plain pointers and deletes none of them.
    ok_ = buttons->button(QDialogButtonBox::Ok);
    xp_ = new controls::XPButton(&dialog_);
    xp_->SetCaption(QStringLiteral("Drawn"));
    xp_->setMinimumSize(90, 30);
    layout->addWidget(xp_);
    dialog_.show();
    QApplication::setActiveWindow(&dialog_);
  }
  QDialog dialog_;
  QListWidget* list_ = nullptr;
  QWidget* chart_ = nullptr;
  QPushButton* ok_ = nullptr;
  controls::XPButton* xp_ = nullptr;
};

TEST_F(FocusMarkSight, EveryControlThatTakesTheFocusShowsItPlainly) {
  // The casts give the braced list one element type; chart_ is a QWidget pointer already.
  for (QWidget* w : {static_cast<QWidget*>(ok_), static_cast<QWidget*>(list_), chart_, static_cast<QWidget*>(xp_)}) {
    const QStringList faults = testsupport::FocusMarkFaults(*w);
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
  }
}

}  // namespace
