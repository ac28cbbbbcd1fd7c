#pragma once
// Ties the captions of a window to the controls they name, so that assistive
// technology announces each box, list, tree and combo box by its own label
// rather than by nothing or by the title of the frame it stands in.
#include <QString>

class QLabel;
class QWidget;

namespace kit {

// Ties, inside `container` and each container below it, every box, list,
// tree and combo box that has no name of its own to the label it stands
// beside: the nearest label on its row to its left, else the nearest label
// just above it. The label becomes the control's buddy (so a screen reader
// reads the label's text as it stands, and the label's mnemonic focuses the
// control); a list, whose interface reads no buddy, is given the label's text
// as its name. A label names one control at most. Containers already tied
// are passed over, so calling it again costs nothing.
void TieCaptions(QWidget* container);

// Ties the captions of every window of the program when the window is first
// shown. Installed once, at start.
void TieCaptionsOfEveryWindow();

// Names a control that has no caption on screen. A combo box, whose name on
// this platform is its value, gets an unseen label that it is labelled by.
void NameWithoutCaption(QWidget* control, const QString& name);

// The text a label shows, without mnemonic ampersands and without a closing
// colon.
QString SpokenCaption(const QLabel& label);

}  // namespace kit
