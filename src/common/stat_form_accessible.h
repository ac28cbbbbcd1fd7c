#pragma once
// What the progress window StatForm tells assistive technology: a window
// named by its title ("Processing, please wait...") whose description is the
// text of its message line (Label1), read when asked, so a screen reader that
// announces the window reads what is being done. While the window is shown
// its state is busy; showing and hiding it tell assistive technology that the
// busy state changed, so the start and the end of the work reach it. The
// message line is the toolkit's own label; the bar is named by it and tells
// of its progress as news of the window ("Recalculating all audit scores:
// 40%", kit/progress_bars.h), as a report window tells of a page turned.
namespace common {

class StatForm;

// Registers the interface for every StatForm; once, however often it is called.
void InstallStatFormAccessibility();

// Tells assistive technology that the busy state of `form` changed (it is
// busy while shown).
void AnnounceStatFormBusy(StatForm* form);

}  // namespace common
