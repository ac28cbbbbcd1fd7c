#pragma once
// The one font every window is drawn in. The windows ask for "Arial" (and
// their push buttons for "Verdana") and place their controls in fixed twips;
// left to the machine's font configuration those families answer with
// whatever it prefers (DejaVu Sans on a bare machine, Nimbus Sans where
// Ghostscript's fonts are installed), and captions that fit in one font are
// cut in another. Pinned, they resolve to one font on every machine.
#include <QString>
#include <QStringList>

namespace kit {

// The family the windows' fonts resolve to: Liberation Sans, metric-compatible
// with Arial and installed with the program, or DejaVu Sans where it is missing.
QString WindowFontFamily();

// The families the windows ask for by name.
QStringList WindowFontRequests();

// Makes each family of WindowFontRequests() and the application's default font
// resolve to WindowFontFamily(). Called once at start, after the application
// object exists and before the first window is built.
void PinWindowFont();

}  // namespace kit
