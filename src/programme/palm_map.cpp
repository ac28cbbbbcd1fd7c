/*
 * Shows a preview of the score buttons on the screen of a drawn handheld. The constructor builds
 * the widgets of two layouts, ten narrow labels in two columns and five wide ones in a single
 * column, and hides them. Form_Load then reveals the layout that the button count selects, and it
 * never hides anything again, so it counts on a freshly built window. Both layouts share the
 * marker boxes in Shape1.
 */
#include "programme/palm_map.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "kit/editor_parts.h"
#include "kit/page_layout.h"
#include "kit/show_loaded.h"

namespace programme {

namespace {

using kit::Px;
using kit::Place;

// The picture's place in the window and the screen's place in the window, in
// twips; the white panel of the screen lies over the drawn screen.
constexpr int kPictureLeft = 120;
constexpr int kPictureTop = 120;
constexpr int kPictureWidth = 4815;
constexpr int kPictureHeight = 6420;
// Frame1 uses these window positions directly; paintEvent subtracts the picture's origin, so the
// screen starts at 600, 1080 twips inside the picture.
constexpr int kScreenLeft = 720;
constexpr int kScreenTop = 1200;
constexpr int kScreenWidth = 3495;
constexpr int kScreenHeight = 3255;

// A handheld drawn by the program: a dark body with rounded corners, a bezel
// around the screen and four round buttons below it.
class HandheldPicture : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline is 2 wide and centred on its path, so the inset of 1 keeps it from being clipped
    // at the widget's edge.
    const QRectF body = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(QColor(96, 104, 112));
    p.drawRoundedRect(body, Px(480), Px(480));
    // The bezel, a little larger than the screen.
    const QRectF screen(Px(kScreenLeft - kPictureLeft), Px(kScreenTop - kPictureTop), Px(kScreenWidth),
                        Px(kScreenHeight));
    p.setBrush(QColor(48, 52, 56));
    // The painter keeps its pen, so without this the bezel, screen and buttons would get the
    // body's outline too.
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(screen.adjusted(-Px(180), -Px(180), Px(180), Px(180)), Px(120), Px(120));
    p.setBrush(QColor(200, 208, 200));
    p.drawRect(screen);
    // The application buttons.
    p.setBrush(QColor(60, 64, 70));
    const double y = screen.bottom() + Px(900);
    const double d = Px(540);
    for (int k = 0; k < 4; ++k) {
      // The button centres divide the body's width into fifths; half the diameter is taken off
      // because the rectangle needs its left edge.
      const double x = body.left() + body.width() * (k + 1) / 5.0 - d / 2;
      p.drawEllipse(QRectF(x, y, d, d));
    }
  }
};

}  // namespace

PalmMap::PalmMap(const std::array<QString, 10>& texts, std::int16_t buttons, QWidget* parent)
    : QDialog(parent), texts_(texts), buttons_(buttons) {
  setObjectName(QString::fromLatin1(PalmMapWindowName));
  setWindowTitle(QStringLiteral("Scores as they appear on the Palm Pilot"));
  kit::SetFixedDialogFlags(this);
  setAutoFillBackground(true);
  QPalette grey = palette();
  grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  setPalette(grey);

  Frame2 = new QWidget(this);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  Place(Frame2, kPictureLeft, kPictureTop, kPictureWidth, kPictureHeight);
  Image1 = new HandheldPicture(Frame2);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(0, 0, Px(kPictureWidth), Px(kPictureHeight));

  // Created after its sibling Frame2, so it is stacked above the picture; the other order would
  // cover the labels.
  Frame1 = new QFrame(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setFrameShape(QFrame::NoFrame);
  Frame1->setAutoFillBackground(true);
  QPalette white = Frame1->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  Frame1->setPalette(white);
  Place(Frame1, kScreenLeft, kScreenTop, kScreenWidth, kScreenHeight);

  QFont heading(QStringLiteral("Arial"));
  heading.setPointSizeF(14.25);
  heading.setBold(true);
  Label2 = new QLabel(QStringLiteral("Score"), Frame1);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setFont(heading);
  Place(Label2, 60, 0, 1500, 345);
  Line1 = new QFrame(Frame1);
  Line1->setObjectName(QStringLiteral("Line1"));
  Line1->setFrameShape(QFrame::HLine);
  Line1->setGeometry(0, Px(360), Px(kScreenWidth), 1);

  QFont text(QStringLiteral("Arial"));
  text.setPointSizeF(12);
  for (int i = 0; i < 10; ++i) {
    Label1[i] = new QLabel(Frame1);
    Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
    Label1[i]->setFont(text);
    // Slot 7, for example, goes to the right column at 2160 and to row 3, at 600 + 480 * 3 = 2040.
    Place(Label1[i], i % 2 == 0 ? 480 : 2160, 600 + 480 * (i / 2), 1335, 495);
    // An explicit hide keeps the label hidden when the window itself is shown.
    Label1[i]->hide();
    Shape1[i] = new QFrame(Frame1);
    Shape1[i]->setObjectName(QStringLiteral("Shape1_%1").arg(i));
    Shape1[i]->setFrameShape(QFrame::Box);
    Shape1[i]->setLineWidth(1);
    Place(Shape1[i], i % 2 == 0 ? 240 : 1920, 675 + 480 * (i / 2), 135, 135);
    Shape1[i]->hide();
  }
  for (int k = 0; k < 5; ++k) {
    Label9[k] = new QLabel(Frame1);
    Label9[k]->setObjectName(QStringLiteral("Label9_%1").arg(k));
    Label9[k]->setFont(text);
    // These labels reach from 480 to 3375, across the right column, so the two layouts must not be
    // visible together.
    Place(Label9[k], 480, 600 + 480 * k, 2895, 495);
    Label9[k]->hide();
  }
  setFixedSize(Px(ClientWidthTwips), Px(ClientHeightTwips));
}

void PalmMap::Form_Load() {
  // Only a text of exactly "-" leaves a slot out; an empty text still shows its box beside a blank
  // label.
  const QString none = QStringLiteral("-");
  // Any count other than 10 gets the single column.
  if (buttons_ == 10) {
    // Two columns of five rows, slot i in row i div 2, even slots on the left.
    for (int i = 0; i < 10; ++i) {
      if (texts_[i] == none) continue;
      Label1[i]->setText(texts_[i]);
      Label1[i]->show();
      Shape1[i]->show();
    }
    return;
  }
  // One column of the even slots, in wide labels.
  for (int k = 0; k < 5; ++k) {
    // Row 3 takes slot 6, whose box already lies in the left column at that height; the texts of
    // odd slots are ignored here.
    const int slot = 2 * k;
    if (texts_[slot] == none) continue;
    Label9[k]->setText(texts_[slot]);
    Label9[k]->show();
    Shape1[slot]->show();
  }
}

void ShowPalmMap(const std::array<QString, 10>& texts, std::int16_t buttons) {
  kit::ShowLoaded<PalmMap>(texts, buttons);
}

}  // namespace programme
