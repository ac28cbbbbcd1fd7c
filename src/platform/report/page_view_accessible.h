#pragma once
// What the report window's page view tells assistive technology: it paints
// the page itself, so without this it would be an empty, nameless area.
// - role document, named by the report's title;
// - value: the number of the page shown (1 to the page count); setting the
//   value goes to that page; the description reads "Page n of m";
// - a change of page (or of zoom, which shows the page again) is announced
//   as a change of value.
class QWidget;

namespace report {

class PageView;

// Registers the interface for every page view; once, however often it is called.
void InstallPageViewAccessibility();
// Announces the page that `view` now shows.
void AnnouncePageShown(PageView* view);

}  // namespace report
