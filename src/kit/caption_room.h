#pragma once
// Gives a label's caption the room its font needs. The windows place their
// labels in fixed twips, sized for fonts with Arial's metrics; a font with
// Arial's widths but a taller line (URW's Nimbus Sans, where it is the only
// sans installed) wraps an explanation onto lines that its box cuts off, or
// lets a caption's line run onto the control just below it. Where the caption
// fits its box, nothing changes: the windows look as laid out under the fonts
// they were laid out for.
class QLabel;
class QWidget;

namespace kit {

// Fits one plain-text label of its parent: a wrapped caption taller than its
// box, or a caption line that reaches onto a shown control beside it above or
// below, is moved and grown within the free rows round it (the rows that no
// other child of the parent in its columns takes, shown or hidden), staying as
// near its place as it can. A caption that the free rows cannot hold is left
// as it stands, and so is a label that a layout places. Returns whether the
// label was changed.
bool FitCaption(QLabel& label);

// Fits every label inside `container`, at any depth.
void FitCaptions(QWidget* container);

// Fits the captions of every window of the program each time the window is
// shown. Installed once, at start.
void FitCaptionsOfEveryWindow();

}  // namespace kit
