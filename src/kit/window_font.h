#pragma once
// The one font every window is drawn in. The windows ask for "Arial" (and
// their push buttons for "Verdana") and place their controls in fixed twips;
// left to the machine's font configuration those families answer with
// whatever it prefers (DejaVu Sans on a bare machine, Nimbus Sans where
// Ghostscript's fonts are installed), and captions that fit in one font are
// cut in another. Pinned, they resolve to one font on every machine.
#include <QString>
#include <QStringList>

#include <functional>

namespace kit {

// The family the windows' fonts resolve to: Liberation Sans, metric-compatible
// with Arial and installed with the program, or DejaVu Sans where it is
// missing; where neither is installed, the installed family whose letters come
// nearest Arial's widths (ChooseWindowFontFamily).
QString WindowFontFamily();

// How far the widths of `family`'s letters lie from Arial's: the mean relative
// difference of the advance widths of a sample of letters, digits and marks,
// 0 for a family with Arial's metrics. Negative for a family that cannot stand
// in for it: one of fixed pitch, without Latin letters, or not installed (the
// font configuration draws another family for its name).
double WidthDistanceFromArial(const QString& family);

// The window font among the `installed` families: Liberation Sans, else DejaVu
// Sans, else the family with the smallest `distance` that is not negative
// (the first of equals); empty when there is none.
QString ChooseWindowFontFamily(const QStringList& installed, const std::function<double(const QString&)>& distance);

// `family` without the foundry Qt adds in brackets where two foundries make
// fonts of one family ("Nimbus Sans [URW ]"): URW's regular and italic faces
// name different foundries, and a family pinned with one foundry would draw
// only that foundry's faces.
QString FamilyWithoutFoundry(const QString& family);
// The installed families, each once, without their foundries.
QStringList InstalledFamilies();
// The families the windows ask for by name.
QStringList WindowFontRequests();

// Makes each family of WindowFontRequests() and the application's default font
// resolve to WindowFontFamily(). Called once at start, after the application
// object exists and before the first window is built.
void PinWindowFont();

}  // namespace kit
