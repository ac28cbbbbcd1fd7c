#include "kit/caption_room.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QStyle>
#include <QWidget>

#include <algorithm>

#include "controls/xp_button_accessible.h"
#include "kit/application_filters.h"

namespace kit {

namespace {

bool Plain(const QLabel& label) {
  if (label.text().isEmpty() || !label.pixmap().isNull() || label.movie() != nullptr) return false;
  return label.textFormat() == Qt::PlainText ||
         (label.textFormat() == Qt::AutoText && !Qt::mightBeRichText(label.text()));
}

// A caption as it is drawn: with a buddy, "&&" shows "&" and a single "&"
// marks the access key.
QString Shown(const QLabel& label) {
  return label.buddy() == nullptr ? label.text() : controls::CaptionAsDrawn(label.text());
}

// The label's text area: its contents less its margin.
QRect TextArea(const QLabel& label) {
  const int m = label.margin();
  return label.contentsRect().adjusted(m, m, -m, -m);
}

// The height the label's box needs for its whole caption.
int NeededHeight(const QLabel& label) {
  if (label.wordWrap()) return label.heightForWidth(label.width());
  const QFontMetrics metrics(label.font());
  const int lines = static_cast<int>(Shown(label).count(QLatin1Char('\n')) + 1);
  // A line may lose its leading (the room below the descent) and one row of
  // its descent, where no letter of a caption reaches.
  const int caption = metrics.height() * lines - metrics.leading() - 1;
  return caption + label.height() - TextArea(label).height();
}

// Where the caption is drawn, in the parent's coordinates.
QRect CaptionRect(const QLabel& label) {
  const QRect area = TextArea(label);
  const QFontMetrics metrics(label.font());
  const QString text = Shown(label);
  const Qt::Alignment align = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
  QRect caption;
  if (label.wordWrap()) {
    caption = metrics.boundingRect(area, static_cast<int>(align) | Qt::TextWordWrap, text);
  } else {
    int widest = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    const QSize size(widest, metrics.height() * static_cast<int>(lines.size()));
    caption = QStyle::alignedRect(label.layoutDirection(), align, size, area);
  }
  return caption.intersected(area).translated(label.pos());
}

// Whether `layout` or a layout inside it places `w`.
bool Places(const QLayout& layout, const QWidget& w) {
  for (int i = 0; i < layout.count(); ++i) {
    QLayoutItem* item = layout.itemAt(i);
    if (item == nullptr) continue;
    if (item->widget() == &w) return true;
    if (item->layout() != nullptr && Places(*item->layout(), w)) return true;
  }
  return false;
}

bool SameColumns(const QRect& a, const QRect& b) { return a.left() <= b.right() && b.left() <= a.right(); }

// The other children of the label's parent.
QList<QWidget*> Neighbours(const QLabel& label) {
  QList<QWidget*> out;
  for (QObject* o : label.parentWidget()->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w != nullptr && w != &label && !w->isWindow()) out << w;
  }
  return out;
}

// Whether the caption is cut by its box or runs onto a shown neighbour (onto
// a neighbour label's caption: the blank rest of its box, or a blank label,
// may lie under this one).
bool CaptionCut(const QLabel& label) {
  if (NeededHeight(label) > label.height()) return true;
  const QRect caption = CaptionRect(label);
  for (const QWidget* w : Neighbours(label)) {
    if (w->isHidden()) continue;
    const auto* other = qobject_cast<const QLabel*>(w);
    if (other != nullptr && other->text().isEmpty() && other->pixmap().isNull()) continue;
    const QRect ink = other != nullptr && Plain(*other) ? CaptionRect(*other) : w->geometry();
    if (caption.intersects(ink)) return true;
  }
  return false;
}

}  // namespace

bool FitCaption(QLabel& label) {
  QWidget* parent = label.parentWidget();
  if (parent == nullptr || label.isWindow() || !Plain(label)) return false;
  // A label that a layout places is the layout's to size.
  if (parent->layout() != nullptr && Places(*parent->layout(), label)) return false;
  if (!CaptionCut(label)) return false;
  const QRect box = label.geometry();
  // The free rows round the label in its columns: inside the parent's
  // contents (below a group's title, inside a frame's border; a label placed
  // on the title's band or the border may stay there but goes no further),
  // up to the nearest neighbour above and below. A hidden neighbour that lies
  // on the label already is never shown with it and takes no rows.
  const QRect contents = parent->contentsRect();
  int top = std::min(contents.top(), box.top());
  int bottom = std::max(contents.bottom(), box.bottom());
  for (const QWidget* w : Neighbours(label)) {
    const QRect g = w->geometry();
    if (!SameColumns(g, box) || (w->isHidden() && g.intersects(box))) continue;
    if (g.top() > box.top()) bottom = std::min(bottom, g.top() - 1);
    else if (g.bottom() < box.bottom()) top = std::max(top, g.bottom() + 1);
  }
  const int room = bottom - top + 1;
  const int needed = NeededHeight(label);
  if (needed > room) return false;
  const int height = std::min(std::max(box.height(), needed), room);
  const int y = std::clamp(box.top(), top, bottom - height + 1);
  if (y == box.top() && height == box.height()) return false;
  label.setGeometry(box.x(), y, box.width(), height);
  return true;
}

void FitCaptions(QWidget* container) {
  if (container == nullptr) return;
  for (QLabel* label : container->findChildren<QLabel*>()) {
    if (label->window() == container->window()) FitCaption(*label);
  }
}

void FitCaptionsOfEveryWindow() { PrepareEveryWindowAsShown(&FitCaptions); }

}  // namespace kit
