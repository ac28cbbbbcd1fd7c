#pragma once
// What the progress window StatForm tells assistive technology: a window
// named by its title ("Processing, please wait...") whose description is the
// text of its message line (Label1), read when asked, so a screen reader that
// announces the window reads what is being done. The message line and the
// bar are the toolkit's own label and progress bar and speak for themselves.
namespace common {

// Registers the interface for every StatForm; once, however often it is called.
void InstallStatFormAccessibility();

}  // namespace common
