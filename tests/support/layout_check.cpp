/*
 * Measures the widgets of a window that is already laid out and returns one line of text per
 * fault, so an empty list means nothing was found. LayoutFaults, CrowdingFaults and ListFaults
 * work from fonts, style metrics and rectangles. The three background checks gather their controls
 * and hand them to one routine, which hides each in turn and compares pictures of the window, and
 * FocusMarkFaults compares pictures with the focus off and on. The walks over a window keep to
 * widgets whose window() is that window, so a dialog parented to it needs a check of its own. No
 * state is kept between calls, but the picture checks change visibility or focus while they run.
 */
#include "support/layout_check.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusFrame>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTextDocument>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/xp_button.h"
#include "kit/focus_mark.h"

namespace testsupport {

namespace {

// A caption as it is drawn: "&&" shows "&", a single "&" marks the access key
// and is not drawn.
QString Shown(const QString& caption) {
  QString out;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    // Steps over the marker and lets the next character through unexamined: "A&&B" gives "A&B" and
    // "Save &As" gives "Save As". An "&" at the very end has nothing to mark and is kept.
    if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
    out += caption[i];
  }
  return out;
}

// The advance of the longest line, because a text with line breaks is drawn as separate lines and
// must not be measured as one. An empty text gives 0.
int Widest(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

// The callers have already compared the two numbers: `needs` is the measured size of the text and
// `has` the room it gets, both in pixels.
QString Fault(const QWidget& w, const QString& caption, const char* what, int needs, int has) {
  return QStringLiteral("%1: %2 \"%3\" needs %4 px, has %5")
      .arg(ControlPath(w), QString::fromLatin1(what), caption)
      .arg(needs)
      .arg(has);
}

// Widgets that belong to a Qt control's own make-up (a list's viewport and
// scroll bars, a combo box's parts), not to the program's layout.
bool PartOfAControl(const QWidget& w) {
  // Climbs from the parent, not from `w` itself, so a list or combo box still counts as the
  // program's own while what lies inside it does not. The climb ends below the window, so a window
  // that is itself a scroll area does not hide its contents from the checks.
  for (const QWidget* p = w.parentWidget(); p != nullptr && !p->isWindow(); p = p->parentWidget()) {
    if (qobject_cast<const QAbstractScrollArea*>(p) != nullptr || qobject_cast<const QComboBox*>(p) != nullptr ||
        qobject_cast<const QTabBar*>(p) != nullptr)
      return true;
  }
  // The frame that marks the focused control stands round it on purpose.
  if (qobject_cast<const QFocusFrame*>(&w) != nullptr || kit::IsFocusMark(w)) return true;
  // Qt gives helper widgets it creates names with this prefix. The line edit inside a spin box is
  // caught here, since a spin box is not among the parents looked for above.
  return w.objectName().startsWith(QLatin1String("qt_"));
}

// The first type that matches decides how the caption is measured, and its branch returns.
// XPButton is asked about before QAbstractButton so that its own Caption() and Font() are what
// count. A widget of none of these types adds no fault.
void CheckCaption(const QWidget& w, QStringList& faults) {
  if (const auto* label = qobject_cast<const QLabel*>(&w)) {
    if (label->text().isEmpty() || !label->pixmap().isNull()) return;
    // The room for the text: the label less its frame, then less its margin on all four sides.
    // Contents 100 px wide with a margin of 3 leave 94.
    const QRect area = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                      -label->margin());
    // The same question QLabel asks itself for AutoText, so the text is measured in the form in
    // which it is drawn, not with its tags counted as letters.
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    // QLabel treats "&" as an access key mark only when it has a buddy. Without one, "R&D" is
    // drawn with all three characters and must be measured so.
    const QString text = label->buddy() != nullptr ? Shown(label->text()) : label->text();
    const QFontMetrics metrics(label->font());
    if (label->wordWrap()) {
      // Wrapping fits the lines to the width, so the height is what is tested. heightForWidth
      // counts the label's frame and margin too, which is why it is held against the full height
      // and not against `area`.
      const int needs = label->heightForWidth(label->width());
      if (needs > label->height()) faults << Fault(w, text, "wrapped caption height", needs, label->height());
      return;
    }
    int width = 0;
    int height = 0;
    if (rich) {
      // No text width is set, so idealWidth is that of the unwrapped lines. The document's own
      // margin is set to 0, as it would otherwise be added to the text, and fractions are rounded
      // up to whole pixels.
      QTextDocument doc;
      doc.setDefaultFont(label->font());
      doc.setDocumentMargin(0);
      doc.setHtml(text);
      width = static_cast<int>(std::ceil(doc.idealWidth()));
      height = static_cast<int>(std::ceil(doc.size().height()));
    } else {
      width = Widest(metrics, text);
      // One line more than there are breaks: two breaks at 13 px a line give 39. With a leading of
      // 2 the height test below accepts that in 36 px or more, since 39 - 2 - 1 is not above 36.
      height = metrics.height() * static_cast<int>(text.count(QLatin1Char('\n')) + 1);
    }
    if (width > area.width()) faults << Fault(w, text, "caption", width, area.width());
    // A line may lose its leading (the space below the descent) but no more.
    if (height - metrics.leading() - 1 > area.height())
      faults << Fault(w, text, "caption height", height, area.height());
    return;
  }
  if (const auto* button = qobject_cast<const controls::XPButton*>(&w)) {
    if (button->Caption().isEmpty()) return;
    QFont font = button->Font();
    // A button of type 5 is measured in bold whatever weight Font() carries, so the font must be
    // changed before the metrics are made from it.
    if (button->ButtonType() == 5) font.setBold(true);
    const QFontMetrics metrics(font);
    const QString text = Shown(button->Caption());
    // The face's border takes two pixels on either side.
    const int width = metrics.horizontalAdvance(text) + 4;
    if (width > button->width()) faults << Fault(w, text, "caption", width, button->width());
    if (metrics.height() > button->height()) faults << Fault(w, text, "caption height", metrics.height(), button->height());
    return;
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(&w)) {
    if (button->text().isEmpty()) return;
    const QString text = Shown(button->text());
    const QFontMetrics metrics(button->font());
    // Starts with the bare text and adds what the style draws beside it. A 60 px text with a 13 px
    // indicator and 6 px spacing needs 79; a push button with a style margin of 6 adds 2 * (6 / 2
    // + 2) = 10.
    int width = metrics.horizontalAdvance(text);
    if (qobject_cast<const QCheckBox*>(button) != nullptr) {
      width += button->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
               button->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
    } else if (qobject_cast<const QRadioButton*>(button) != nullptr) {
      width += button->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
               button->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
    } else {
      // A push button's frame and margin on either side.
      width += 2 * (button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) / 2 + 2);
    }
    if (width > button->width()) faults << Fault(w, text, "caption", width, button->width());
    if (metrics.height() > button->height())
      faults << Fault(w, text, "caption height", metrics.height(), button->height());
    return;
  }
  if (const auto* group = qobject_cast<const QGroupBox*>(&w)) {
    if (group->title().isEmpty()) return;
    const QString text = Shown(group->title());
    const int width = QFontMetrics(group->font()).horizontalAdvance(text) + 8;
    if (width > group->width()) faults << Fault(w, text, "title", width, group->width());
    return;
  }
  if (const auto* combo = qobject_cast<const QComboBox*>(&w)) {
    // The style is asked for the edit field's rectangle, which leaves out the frame and the arrow.
    // Whether the box is editable has to be set by hand, because initFrom fills in only what
    // widgets have in common.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    const int room =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
    const QFontMetrics metrics(combo->font());
    // Every entry is measured, not just the current one, as any of them may be chosen later. Each
    // one that is too wide gives its own fault.
    for (int i = 0; i < combo->count(); ++i) {
      const QString text = combo->itemText(i);
      const int width = metrics.horizontalAdvance(text);
      if (width > room) faults << Fault(w, text, "entry", width, room);
    }
    return;
  }
  if (const auto* spin = qobject_cast<const QSpinBox*>(&w)) {
    // Every text the box can show, its prefix and suffix with it, fits its
    // edit field (a range too long to try holds its ends).
    const auto* edit = spin->findChild<const QLineEdit*>();
    if (edit == nullptr) return;
    constexpr int kEditMargin = 2;  // the line edit's own margin on either side
    const QMargins margins = edit->textMargins();
    const int room = edit->contentsRect().width() - margins.left() - margins.right() - 2 * kEditMargin;
    const QFontMetrics metrics(spin->font());
    // Builds the text as the box would show it. The special text replaces the minimum altogether,
    // without prefix or suffix. The locale may group digits, so "12,345" becomes "12345" unless
    // the box shows separators.
    auto shown = [&](int value) {
      if (value == spin->minimum() && !spin->specialValueText().isEmpty()) return spin->specialValueText();
      QString number = spin->locale().toString(value);
      if (!spin->isGroupSeparatorShown()) number.remove(spin->locale().groupSeparator());
      return spin->prefix() + number + spin->suffix();
    };
    std::vector<int> values{spin->minimum(), spin->maximum()};
    // The difference is taken in 64 bits because the full int range would overflow an int. Values
    // between the ends matter since digits may differ in width: in some fonts 88 is wider than 99.
    if (static_cast<qint64>(spin->maximum()) - spin->minimum() <= 100000) {
      for (int v = spin->minimum() + 1; v < spin->maximum(); ++v) values.push_back(v);
    }
    QString widest;
    for (const int v : values) {
      const QString text = shown(v);
      if (metrics.horizontalAdvance(text) > metrics.horizontalAdvance(widest)) widest = text;
    }
    if (metrics.horizontalAdvance(widest) > room) faults << Fault(w, widest, "text", metrics.horizontalAdvance(widest), room);
    return;
  }
  if (const auto* view = qobject_cast<const QAbstractItemView*>(&w)) {
    // The search goes down through all levels, so the parent test keeps the view's own header and
    // drops one that belongs to a view nested inside it.
    for (const QHeaderView* header : w.findChildren<const QHeaderView*>()) {
      if (header->parentWidget() != view || header->isHidden() || header->orientation() != Qt::Horizontal) continue;
      const QAbstractItemModel* model = header->model();
      if (model == nullptr) continue;
      for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section) || header->sectionSize(section) == 0) continue;
        const QString text = model->headerData(section, Qt::Horizontal).toString();
        if (text.isEmpty()) continue;
        // The hint covers the heading with the space the header needs round it, so it is compared
        // with the whole section size.
        const int needs = header->sectionSizeHint(section);
        if (needs > header->sectionSize(section))
          faults << Fault(w, text, "column heading", needs, header->sectionSize(section));
      }
    }
  }
}

}  // namespace

// Starts with the whole contents and narrows them for plain text only; rich text and pictures keep
// the full rectangle. The text's rectangle is cut to the contents, so a caption too long for its
// label never reaches beyond it here.
QRect CaptionArea(const QLabel& label) {
  const QRect contents = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
  const bool rich = label.textFormat() == Qt::RichText ||
                    (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
  QRect area = contents;
  const QFontMetrics metrics(label.font());
  const QString text = label.buddy() != nullptr ? Shown(label.text()) : label.text();
  if (label.wordWrap() && !rich && label.pixmap().isNull()) {
    // Resolves the alignment for the layout direction first, so that a left-aligned caption in a
    // right-to-left label is placed on the right, where it is drawn.
    const Qt::Alignment align = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
    area = metrics.boundingRect(contents, static_cast<int>(align) | Qt::TextWordWrap, text).intersected(contents);
  } else if (!rich && label.pixmap().isNull()) {
    const QSize size(Widest(metrics, text), metrics.height() * static_cast<int>(text.count(QLatin1Char('\n')) + 1));
    // A 40 px text aligned right in contents 100 px wide starts at x 60 of them.
    area = QStyle::alignedRect(label.layoutDirection(), QStyle::visualAlignment(label.layoutDirection(), label.alignment()),
                               size, contents)
               .intersected(contents);
  }
  // From the label's coordinates to its parent's, where it can be compared with the geometry() of
  // siblings.
  return area.translated(label.pos());
}

QString ControlPath(const QWidget& control) {
  QStringList names;
  for (const QWidget* w = &control; w != nullptr; w = w->parentWidget()) {
    names.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    // Stops after the window's own name has been added, even when the window has a parent, so a
    // dialog's path does not begin with its owner.
    if (w->isWindow()) break;
  }
  return names.join(QLatin1Char('/'));
}

// Works in two passes: the first checks each control alone and files it under its parent, the
// second compares the controls filed together. A control that `excepted` passes over is not filed,
// so it takes no part in overlaps either, but its children are still checked.
QStringList LayoutFaults(const QWidget& window, const std::function<bool(const QWidget&)>& excepted,
                         const OverlapAllowed& overlapAllowed) {
  QStringList faults;
  // The checked controls of each parent, in creation order, for the overlaps.
  QHash<const QWidget*, QList<const QWidget*>> siblings;
  QList<const QWidget*> controls{&window};
  for (const QWidget* w : window.findChildren<const QWidget*>()) {
    if (w->window() == &window) controls << w;
  }
  for (const QWidget* w : controls) {
    // isVisibleTo looks only at what is hidden between the control and the window, so it does not
    // depend on the window itself being on screen.
    if (!w->isVisibleTo(&window) && w != &window) continue;
    if (PartOfAControl(*w)) continue;
    if (excepted && excepted(*w)) continue;
    CheckCaption(*w, faults);
    // The window gets only the caption check. It has no parent to lie inside, and past this line
    // `parent` is not null.
    if (w->isWindow()) continue;
    const QWidget* parent = w->parentWidget();
    siblings[parent] << w;
    if (!parent->rect().contains(w->geometry())) {
      const QRect g = w->geometry();
      faults << QStringLiteral("%1: lies outside its parent (%2,%3 %4x%5 in %6x%7)")
                    .arg(ControlPath(*w))
                    .arg(g.x())
                    .arg(g.y())
                    .arg(g.width())
                    .arg(g.height())
                    .arg(parent->width())
                    .arg(parent->height());
    }
  }
  // Two shown controls of one parent whose rectangles share a pixel, in the
  // order their parents were first met.
  auto rect = [](const QRect& g) {
    return QStringLiteral("%1,%2 %3x%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
  };
  // Goes through `controls` rather than through the hash, whose order is not fixed, so the faults
  // come out in the same order on each run.
  for (const QWidget* w : controls) {
    const auto it = siblings.constFind(w);
    if (it == siblings.constEnd()) continue;
    const QList<const QWidget*>& children = it.value();
    for (qsizetype i = 0; i < children.size(); ++i) {
      // Starting at i + 1 takes each pair once and never a control with itself.
      for (qsizetype j = i + 1; j < children.size(); ++j) {
        const QWidget& a = *children[i];
        const QWidget& b = *children[j];
        if (!a.geometry().intersects(b.geometry())) continue;
        if (overlapAllowed && (overlapAllowed(a, b) || overlapAllowed(b, a))) continue;
        faults << QStringLiteral("%1: overlaps %2 (%3 and %4)")
                      .arg(ControlPath(a), b.objectName().isEmpty() ? QString::fromLatin1(b.metaObject()->className())
                                                                    : b.objectName(),
                           rect(a.geometry()), rect(b.geometry()));
      }
    }
  }
  return faults;
}

// Takes each label with a text and measures the sideways distance from its caption to each shown
// sibling. Captions are compared rather than label rectangles, since a label is often wider than
// its text.
QStringList CrowdingFaults(const QWidget& window, int gap, const std::function<bool(const QWidget&)>& excepted) {
  QStringList faults;
  for (const QLabel* label : window.findChildren<const QLabel*>()) {
    if (label->window() != &window || !label->isVisibleTo(&window) || PartOfAControl(*label)) continue;
    if (label->text().isEmpty() || !label->pixmap().isNull()) continue;
    if (excepted && excepted(*label)) continue;
    const QRect caption = CaptionArea(*label);
    // The parent is not null: the label was found below the window and is not a window itself.
    for (const QObject* o : label->parentWidget()->children()) {
      const auto* other = qobject_cast<const QWidget*>(o);
      if (other == nullptr || other == label || other->isWindow() || !other->isVisibleTo(&window)) continue;
      if (excepted && excepted(*other)) continue;
      QRect ink = other->geometry();
      if (const auto* neighbour = qobject_cast<const QLabel*>(other)) {
        // A label with neither text nor picture has no caption to run into.
        if (neighbour->text().isEmpty() && neighbour->pixmap().isNull()) continue;
        ink = CaptionArea(*neighbour);
      }
      // Beside each other: rows that share a pixel, ends that do not overlap
      // (an overlap is the overlap check's to report).
      if (caption.bottom() < ink.top() || ink.bottom() < caption.top()) continue;
      // -1 stands for columns that overlap. right() is the last pixel inside a rectangle, hence
      // the extra 1: a caption ending at 49 and a neighbour starting at 50 are 0 apart. With a gap
      // of 2, distances 0 and 1 are reported.
      int apart = -1;
      if (ink.left() > caption.right()) apart = ink.left() - caption.right() - 1;
      else if (caption.left() > ink.right()) apart = caption.left() - ink.right() - 1;
      if (apart < 0 || apart >= gap) continue;
      // A pair of labels is reported once, from the left one.
      if (qobject_cast<const QLabel*>(other) != nullptr && caption.left() > ink.right()) continue;
      faults << QStringLiteral("%1: caption \"%2\" touches %3 (%4 px apart)")
                    .arg(ControlPath(*label), label->text(),
                         other->objectName().isEmpty() ? QString::fromLatin1(other->metaObject()->className())
                                                       : other->objectName())
                    .arg(apart);
    }
  }
  return faults;
}

QStringList ListFaults(const QWidget& window, const std::function<bool(const QWidget&)>& excepted) {
  QStringList faults;
  for (const QTreeWidget* list : window.findChildren<const QTreeWidget*>()) {
    if (list->window() != &window || !list->isVisibleTo(&window) || PartOfAControl(*list)) continue;
    if (excepted && excepted(*list)) continue;
    const QHeaderView* header = list->header();
    // The viewport's width leaves out the frame and a vertical scroll bar that takes up room, so
    // it is what the columns really have.
    const int shown = list->viewport()->width();
    for (int column = 0; column < header->count(); ++column) {
      if (header->isSectionHidden(column) || header->sectionSize(column) == 0) continue;
      // Where the column ends with the list scrolled to its left edge.
      const int end = header->sectionPosition(column) + header->sectionSize(column);
      if (end > shown) {
        faults << QStringLiteral("%1: column \"%2\" ends at %3 px, the list shows %4")
                      .arg(ControlPath(*list), list->headerItem()->text(column))
                      .arg(end)
                      .arg(shown);
      }
      // The rows' texts: whole, or whole in their tool tips.
      for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        const QString text = item->text(column);
        if (text.isEmpty()) continue;
        const int needs = list->sizeHintForIndex(list->model()->index(row, column)).width();
        const int has = header->sectionSize(column);
        // The tool tip must equal the cell's text exactly; a tip that says something else does not
        // excuse a cut text.
        if (needs > has && item->toolTip(column) != text) {
          faults << QStringLiteral("%1: cell \"%2\" needs %3 px, has %4, and no tool tip")
                        .arg(ControlPath(*list), text)
                        .arg(needs)
                        .arg(has);
        }
      }
    }
  }
  return faults;
}

namespace {

// The controls of `controls` that stand on a rectangle of their own: the
// window drawn with each and once more without it, compared at the corners
// of its rectangle that its caption leaves free.
QStringList StandsOnItsOwn(QWidget& window, const QList<QWidget*>& controls,
                           const std::function<QRect(const QWidget&)>& caption) {
  QStringList faults;
  if (controls.isEmpty()) return faults;
  // Taken once, with all the controls in place. Each control is shown again before the next is
  // hidden, so every `frame` differs from this picture by one control. Controls passed in must be
  // visible, because they are left shown at the end.
  const QImage shot = window.grab().toImage();
  for (QWidget* c : controls) {
    // What the frame draws where the control lies.
    c->setVisible(false);
    const QImage frame = window.grab().toImage();
    c->setVisible(true);
    const QRect words = caption(*c);
    // The corners lie one pixel in from the edges: for a control of 80 by 17 they are (78,1),
    // (78,15), (1,1) and (1,15).
    for (const QPoint corner : {QPoint(c->width() - 2, 1), QPoint(c->width() - 2, c->height() - 2), QPoint(1, 1),
                                QPoint(1, c->height() - 2)}) {
      // `words` is in the parent's coordinates, so the corner is taken there for this test and to
      // the window's only for reading the pictures.
      if (words.contains(c->mapToParent(corner))) continue;
      const QPoint at = c->mapTo(&window, corner);
      if (!shot.rect().contains(at)) continue;
      const QColor drawn = shot.pixelColor(at);
      const QColor expected = frame.pixelColor(at);
      if (drawn != expected) {
        faults << QStringLiteral("%1: stands on %2 in a frame of %3")
                      .arg(ControlPath(*c), drawn.name(), expected.name());
        // One differing corner is enough; the control is reported once.
        break;
      }
    }
  }
  return faults;
}

}  // namespace

QStringList BackgroundFaults(QWidget& window, const std::function<bool(const QWidget&)>& excepted) {
  QList<QWidget*> buttons;
  for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
    if (b->window() != &window || !b->isVisibleTo(&window) || PartOfAControl(*b)) continue;
    if (qobject_cast<QCheckBox*>(b) == nullptr && qobject_cast<QRadioButton*>(b) == nullptr) continue;
    if (excepted && excepted(*b)) continue;
    buttons << b;
  }
  // The caption is centred between the top and bottom rows and starts at the
  // left: only the right-hand corners are looked at.
  return StandsOnItsOwn(window, buttons, [](const QWidget& b) {
    // Covers everything but the last two columns: with a width of 80 it reaches x 77, so the
    // corners at 78 stay free and those at 1 are skipped.
    return QRect(b.pos(), QSize(b.width() - 2, b.height()));
  });
}

QStringList LabelBackgroundFaults(QWidget& window, const std::function<bool(const QWidget&)>& excepted) {
  QList<QWidget*> labels;
  for (QLabel* l : window.findChildren<QLabel*>()) {
    if (l->window() != &window || !l->isVisibleTo(&window) || PartOfAControl(*l)) continue;
    // Pictures and movies fill their label with their own pixels, so there is no bare background
    // to compare.
    if (l->text().isEmpty() || !l->pixmap().isNull() || l->movie() != nullptr) continue;
    if (excepted && excepted(*l)) continue;
    labels << l;
  }
  // The cast holds because only labels were put in the list. Rich text claims its whole contents,
  // so in a label without frame or margin no corner is left to look at.
  return StandsOnItsOwn(window, labels, [](const QWidget& l) { return CaptionArea(static_cast<const QLabel&>(l)); });
}

QStringList GroupBoxBackgroundFaults(QWidget& window, const std::function<bool(const QWidget&)>& excepted) {
  QList<QWidget*> boxes;
  for (QGroupBox* g : window.findChildren<QGroupBox*>()) {
    if (g->window() != &window || !g->isVisibleTo(&window) || g->title().isEmpty()) continue;
    if (excepted && excepted(*g)) continue;
    boxes << g;
  }
  // Only the top corners, above the frame's line, beside the title: the rest
  // is the box's own panel.
  return StandsOnItsOwn(window, boxes, [](const QWidget& g) {
    // The rectangle starts two rows down and runs to the bottom, so the corners in row 1 are
    // compared and the lower ones skipped.
    return QRect(g.pos() + QPoint(0, 2), QSize(g.width(), g.height() - 2));
  });
}

QStringList FocusMarkFaults(QWidget& control, int thickness) {
  QWidget* window = control.window();
  // Pending events are handled first, so the change of focus has taken effect before the picture
  // is taken. Both pictures get the same format, so their pixels compare directly.
  const auto draw = [window] {
    QApplication::processEvents();
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  control.clearFocus();
  const QImage without = draw();
  control.setFocus(Qt::OtherFocusReason);
  const QImage with = draw();
  QStringList faults;
  // Without the focus the two pictures would say nothing about the mark, so this is the one fault
  // returned.
  if (QApplication::focusWidget() != &control) {
    faults << ControlPath(control) + QStringLiteral(": takes no focus");
    return faults;
  }
  // The pictures are in device pixels, so the control's rectangle, the band and the thickness are
  // all scaled: at a ratio of 2 a thickness of 2 needs 4 pixels.
  const qreal ratio = with.devicePixelRatio();
  const QRect r(control.mapTo(window, QPoint(0, 0)) * ratio, control.size() * ratio);
  const auto changed = [&](int x, int y) {
    // The band reaches outside the control and may pass the picture's edge; such pixels count as
    // unchanged.
    if (!with.rect().contains(x, y)) return false;
    const QRgb a = with.pixel(x, y);
    const QRgb b = without.pixel(x, y);
    // The differences of the three channels are added: 33 in each makes 99 and counts, 32 in each
    // makes 96 and does not.
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 96;
  };
  const int band = static_cast<int>(4 * ratio);
  const int needs = static_cast<int>(thickness * ratio);
  struct Edge {
    const char* name;
    bool vertical;  // a left or right edge: its length runs along y
    int at;         // its x (vertical) or y
  };
  for (const Edge& e : {Edge{"left", true, r.left()}, Edge{"right", true, r.right()}, Edge{"top", false, r.top()},
                        Edge{"bottom", false, r.bottom()}}) {
    const int from = e.vertical ? r.top() : r.left();
    const int length = e.vertical ? r.height() : r.width();
    // The middle of the edge: corners may be rounded.
    int thick = 0;
    int marked = 0;
    int positions = 0;
    std::vector<int> widths;
    // Leaves out a tenth at each end: an edge of 100 px that starts at 20 is looked at from 30 to
    // 109.
    for (int along = from + length / 10; along < from + length - length / 10; ++along) {
      int count = 0;
      for (int across = e.at - band; across <= e.at + band; ++across) {
        // Counts the changed pixels across the band whether or not they touch, so a mark of two
        // separate lines adds up.
        if (e.vertical ? changed(across, along) : changed(along, across)) ++count;
      }
      widths.push_back(count);
      ++positions;
      if (count >= needs) ++marked;
    }
    // An edge without length has nothing to measure, and `widths` must not be empty when its
    // middle is read below.
    if (positions == 0) continue;
    std::sort(widths.begin(), widths.end());
    // The median is only the figure for the message. Whether the edge passes depends on the share
    // of positions that are thick enough.
    thick = widths[widths.size() / 2];
    // Nine tenths must be marked, worked out in whole numbers: of 80 positions 72 pass, while 71
    // give 710 against 720 and fail.
    if (marked * 10 < positions * 9) {
      faults << QStringLiteral("%1: the focus shows %2 px on its %3 edge, needs %4")
                    .arg(ControlPath(control))
                    .arg(static_cast<double>(thick) / ratio)
                    .arg(QString::fromLatin1(e.name))
                    .arg(thickness);
    }
  }
  return faults;
}

}  // namespace testsupport
