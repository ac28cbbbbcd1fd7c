#pragma once
// What the report window's page view tells assistive technology: it paints
// the page itself, so without this it would be an empty, nameless area.
// - role document, named by the report's title;
// - value: the number of the page shown (1 to the page count); setting the
//   value goes to that page; the description reads "Page n of m";
// - a change of page (or of zoom, which shows the page again) is announced
//   as a change of value;
// - text: the page's texts in reading order (PageText).
#include <QString>

class QWidget;

namespace report {

class PageView;
class ReportWindow;

// The texts of the page that `window` shows, in reading order: lines from top
// to bottom (texts whose middles lie within the height of the line's first
// text share it), each read left to right and joined by a blank; lines end
// with a line feed.
QString PageText(const ReportWindow* window);

// Registers the interface for every page view, and the report window's (a
// window); once, however often it is called.
void InstallPageViewAccessibility();
// Announces the page that `view` now shows.
void AnnouncePageShown(PageView* view);

}  // namespace report
