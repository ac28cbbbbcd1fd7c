#pragma once
// What the report window's page view tells assistive technology: it paints
// the page itself, so without this it would be an empty, nameless area.
// - role document, named by the report's title;
// - value: the number of the page shown (1 to the page count); setting the
//   value goes to that page; the description reads "Page n of m";
// - a change of page (or of zoom, which shows the page again) is announced
//   as a change of value; a turn to another page also as a change of the
//   description ("Page n of m");
// - text: the page's texts in reading order (PageText).
#include <QString>

class QWidget;

namespace report {

class PageView;
class ReportWindow;

// The texts of the page that `window` shows, in reading order: lines from top
// to bottom (texts whose middles lie within the height of the line's first
// text share it), each read left to right; lines end with a line feed. The
// texts of a line are separated by a tab, and an empty text (a field without
// a value) keeps its place between two tabs, so that each text stays in its
// own column; a line of empty texts only is left out.
QString PageText(const ReportWindow* window);

// Registers the interface for every page view, and the report window's (a
// window); once, however often it is called.
void InstallPageViewAccessibility();
// Announces the page that `view` now shows; `turned` when it is another page
// than the one shown before.
void AnnouncePageShown(PageView* view, bool turned);

}  // namespace report
