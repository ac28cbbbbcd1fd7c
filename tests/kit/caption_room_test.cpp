// The room a caption is given for its font, on small windows of planted
// labels and controls placed from the font's own line height, so that each
// case stands as it would under a font with a taller line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <ostream>

#include "kit/caption_room.h"
#include "support/layout_check.h"

namespace {

const QString kLong = QStringLiteral("Use this interface to transfer data between the PC and the palm, and back.");

// What the window layout check allows: a label's box reaching under a later
// sibling where its caption does not.
bool LabelBoxUnder(const QWidget& first, const QWidget& second) {
  const auto* label = qobject_cast<const QLabel*>(&first);
  if (label == nullptr) return false;
  const QObjectList& children = first.parentWidget()->children();
  return children.indexOf(&second) > children.indexOf(&first) &&
         !testsupport::CaptionArea(*label).intersects(second.geometry());
}

QStringList Faults(const QWidget& window) { return testsupport::LayoutFaults(window, {}, &LabelBoxUnder); }

struct Planted {
  std::unique_ptr<QWidget> window;
  QLabel* label = nullptr;
  int line = 0;  // the label's line height
};

QLineEdit* Box(QWidget* parent, int top, int height = 24, int left = 10) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QStringLiteral("Box%1").arg(top));
  box->setGeometry(left, top, 200, height);
  return box;
}

// A window with one label at (10, 60) and `place` planting the rest; the label
// is created first, as the windows create a caption before its control.
Planted Plant(bool wrapped, const std::function<void(Planted&)>& place) {
  Planted p;
  p.window = std::make_unique<QWidget>();
  p.window->setObjectName(QStringLiteral("Planted"));
  p.window->resize(400, 300);
  p.label = new QLabel(wrapped ? kLong : QStringLiteral("Select a Prompt to edit"), p.window.get());
  p.label->setObjectName(QStringLiteral("Caption"));
  p.label->setWordWrap(wrapped);
  p.line = QFontMetrics(p.label->font()).height();
  place(p);
  return p;
}

struct FitCase {
  const char* name;
  bool wrapped;
  std::function<void(Planted&)> place;
  // The label's rectangle afterwards; null: as it stood.
  std::function<QRect(const Planted&)> expected;
  bool wholeAfterwards;
};
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class FitCaptionTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitCaptionTest, TheCaptionTakesTheFreeRowsNearestItsPlace) {
  const FitCase& c = GetParam();
  Planted p = Plant(c.wrapped, c.place);
  const QRect before = p.label->geometry();
  const bool cutBefore = !Faults(*p.window).isEmpty();
  const bool changed = kit::FitCaption(*p.label);
  const QRect want = c.expected ? c.expected(p) : before;
  EXPECT_EQ(p.label->geometry(), want);
  EXPECT_EQ(changed, want != before);
  // A change mends a caption that was cut; one left alone stays as it was.
  if (changed) {
    EXPECT_TRUE(cutBefore);
  }
  EXPECT_EQ(Faults(*p.window).isEmpty(), c.wholeAfterwards) << Faults(*p.window).join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitCaptionTest,
    ::testing::Values(
        // The box below starts on the caption's last row: the caption moves
        // up by that row.
        FitCase{"lineOntoTheBoxBelowMovesUp", false,
                [](Planted& p) {
                  p.label->setGeometry(10, 60, 200, p.line);
                  Box(p.window.get(), 60 + p.line - 1);
                },
                [](const Planted& p) { return QRect(10, 59, 200, p.line); }, true},
        // The caption clear of the box in a box that reaches under it (a
        // shorter line): nothing changes.
        FitCase{"lineClearOfTheBoxStays", false,
                [](Planted& p) {
                  p.label->setGeometry(10, 60, 200, p.line + 4);
                  p.label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                  Box(p.window.get(), 60 + p.line + 2);
                },
                nullptr, true},
        // A box just above too: too few free rows for the line.
        FitCase{"lineWithoutRoomStays", false,
                [](Planted& p) {
                  p.label->setGeometry(10, 60, 200, p.line);
                  Box(p.window.get(), 36, 24);
                  Box(p.window.get(), 60 + p.line - 3);
                },
                nullptr, false},
        // A wrapped caption with free rows below grows down.
        FitCase{"wrappedGrowsDown", true,
                [](Planted& p) {
                  p.label->setGeometry(10, 60, 120, p.line);
                  Box(p.window.get(), 250);
                },
                [](const Planted& p) { return QRect(10, 60, 120, p.label->heightForWidth(120)); }, true},
        // A wrapped caption with its control just below grows up to it.
        FitCase{"wrappedGrowsUp", true,
                [](Planted& p) {
                  p.label->setGeometry(10, 60, 120, p.line);
                  Box(p.window.get(), 60 + p.line);
                },
                [](const Planted& p) {
                  const int needs = p.label->heightForWidth(120);
                  return QRect(10, 60 + p.line - needs, 120, needs);
                },
                true},
        // A hidden control above takes its rows too (it is shown in another
        // state), and the caption does not reach for them.
        FitCase{"hiddenControlAboveTakesItsRows", true,
                [](Planted& p) {
                  p.label->setGeometry(10, 60, 120, p.line);
                  Box(p.window.get(), 60 + p.line);
                  Box(p.window.get(), 10, 48)->hide();
                },
                nullptr, false},
        // A control in other columns leaves the rows free.
        FitCase{"controlInOtherColumnsLeavesTheRows", true,
                [](Planted& p) {
                  p.label->setGeometry(10, 60, 120, p.line);
                  Box(p.window.get(), 60 + p.line);
                  Box(p.window.get(), 10, 48, 180);
                },
                [](const Planted& p) {
                  const int needs = p.label->heightForWidth(120);
                  return QRect(10, 60 + p.line - needs, 120, needs);
                },
                true}),
    [](const auto& info) { return std::string(info.param.name); });

// A label that a layout places is left to the layout.
TEST(FitCaptionInALayoutTest, TheLayoutKeepsItsLabel) {
  Planted p = Plant(true, [](Planted& planted) {
    planted.label->setGeometry(10, 60, 120, planted.line);
    auto* layout = new QVBoxLayout(planted.window.get());
    layout->addWidget(planted.label);
  });
  p.label->setGeometry(10, 60, 120, p.line);
  EXPECT_FALSE(kit::FitCaption(*p.label));
  EXPECT_EQ(p.label->geometry(), QRect(10, 60, 120, p.line));
}

// A caption inside a titled frame stays off the title's band: where the band
// and the box below leave it fewer rows than its box, the box shrinks to
// them, its line losing only the rows that the layout allows a line to lose.
TEST(FitCaptionInAFrameTest, TheCaptionKeepsOffTheTitleAndTheBoxBelow) {
  QWidget window;
  window.setObjectName(QStringLiteral("Planted"));
  window.resize(400, 300);
  auto* frame = new QGroupBox(QStringLiteral("Add a new question to this group"), &window);
  frame->setObjectName(QStringLiteral("Frame"));
  frame->setGeometry(10, 10, 380, 200);
  auto* label = new QLabel(QStringLiteral("Question to ask"), frame);
  label->setObjectName(QStringLiteral("Caption"));
  const QFontMetrics metrics(label->font());
  // The rows a line needs: it may lose its leading and one row of its descent.
  const int needs = metrics.height() - metrics.leading() - 1;
  if (needs >= metrics.height()) GTEST_SKIP() << "the font's line loses no row";
  const int band = frame->contentsRect().top();
  // The label one row into the title's band, its box below it just that many
  // rows further down.
  label->setGeometry(8, band - 1, 200, metrics.height());
  Box(frame, band - 1 + needs);
  ASSERT_FALSE(Faults(window).isEmpty());
  EXPECT_TRUE(kit::FitCaption(*label));
  EXPECT_EQ(label->geometry(), QRect(8, band - 1, 200, needs));
  EXPECT_TRUE(Faults(window).isEmpty()) << Faults(window).join('\n').toStdString();
}

// Every window is fitted as it is shown (the test programs prepare their
// windows as the program does).
TEST(FitCaptionsOfEveryWindowTest, AWindowShownHasItsCaptionsFitted) {
  Planted p = Plant(true, [](Planted& planted) {
    planted.label->setGeometry(10, 60, 120, planted.line);
    Box(planted.window.get(), 250);
  });
  ASSERT_FALSE(Faults(*p.window).isEmpty());
  p.window->show();
  QApplication::processEvents();
  EXPECT_TRUE(Faults(*p.window).isEmpty()) << Faults(*p.window).join('\n').toStdString();
}

}  // namespace
