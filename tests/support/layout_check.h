#pragma once
// The layout check of a window: every label, push button, check box, option
// button, group caption, list entry and column heading shows its whole
// caption at its font, every control of the program lies inside its parent,
// and no two shown controls of one parent overlap. Windows are checked as they stand, shown at their own size (under
// the offscreen platform).
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QWidget;

namespace testsupport {

// A control's path for messages and exceptions: the object names from the
// window down, joined by "/" ("Audit_Main/Graph_Frame/XPButton1_1"); an
// unnamed widget shows its class name.
QString ControlPath(const QWidget& control);

// The part of a label's rectangle that its caption covers, in its parent's
// coordinates: the text's size at the label's font, placed by its alignment
// inside its contents (a wrapped text as its lines wrap). A rich text or a
// picture covers its whole contents.
QRect CaptionArea(const QLabel& label);

// Whether two sibling controls are meant to overlap (one drawn on the other).
// Asked with the two in either order.
using OverlapAllowed = std::function<bool(const QWidget& first, const QWidget& second)>;

// The faults of `window` and every control in it that is shown, one line
// each: "path: caption "..." needs 93 px, has 80", "path: lies outside its
// parent (x,y w×h in w×h)" or "path: overlaps Sibling (x,y w×h and x,y w×h)".
// `excepted`, when given, passes over the controls for which it returns true
// (the intended exceptions); `overlapAllowed` passes over the pairs of
// siblings that are meant to overlap.
QStringList LayoutFaults(const QWidget& window, const std::function<bool(const QWidget&)>& excepted = {},
                         const OverlapAllowed& overlapAllowed = {});

// The captions of `window` that touch a neighbour: a label's caption that
// comes within `gap` pixels of a sibling control beside it on the same row
// (of the sibling label's caption, of any other control's rectangle), so that
// two captions run together or a caption touches its control ("path: caption
// "Preferred Answer" touches Option1 (0 px apart)").
QStringList CrowdingFaults(const QWidget& window, int gap = 2,
                           const std::function<bool(const QWidget&)>& excepted = {});

// The faults of the shown lists of `window` in the state they stand in, one
// line each: a column that reaches past the list's visible width ("path:
// column "Score" ends at 310 px, the list shows 283"), and a cell whose text
// is cut and that has no tool tip with the whole text ("path: cell "Loaded
// with ..." needs 190 px, has 160, and no tool tip"). `excepted` as above.
QStringList ListFaults(const QWidget& window, const std::function<bool(const QWidget&)>& excepted = {});

// The option buttons and check boxes of `window`, drawn: each must let the
// frame it lies on show through, not stand on a rectangle of its own ("path:
// stands on #ffffff in a frame of #fcfcfc"). The pixels looked at are those of
// the button's rectangle past its caption, compared with the window drawn
// without the button.
QStringList BackgroundFaults(QWidget& window, const std::function<bool(const QWidget&)>& excepted = {});

// The labels of `window` with a caption, drawn: each must let the frame it
// lies on show through round its caption, not stand on a strip of its own
// ("path: stands on #ffffff in a frame of #efefef"), as BackgroundFaults for
// option buttons and check boxes.
QStringList LabelBackgroundFaults(QWidget& window, const std::function<bool(const QWidget&)>& excepted = {});

// The group boxes of `window` with a title, drawn: above the frame's line,
// beside the title, each must let what it lies on show through, not stand on
// a strip of its own ("path: stands on #ffffff in a frame of #efefef").
QStringList GroupBoxBackgroundFaults(QWidget& window, const std::function<bool(const QWidget&)>& excepted = {});

// How plainly `control` shows that it has the focus: its window drawn with
// the focus on it and with the focus taken off, compared in a band from
// 4 px outside to 4 px inside each of its four edges. An edge passes when
// along most of its length at least `thickness` pixels across the band
// change clearly; a fault per edge that does not ("path: the focus shows
// 1 px on its left edge, needs 2"). The window must be shown and active.
QStringList FocusMarkFaults(QWidget& control, int thickness = 2);

}  // namespace testsupport
