#pragma once
// What the lookup box New_SelectionBox_Database tells assistive technology:
// a dialog named by its caption whose Press action accepts, as Enter does:
// the chosen row of the list when the list has one (Enter in the list), else
// the text of the answer box (Enter in the answer box). The window has no
// OK button; this is the way to accept from the accessibility tree. The
// press runs after the call has returned and only while no other modal
// window blocks the box.
namespace common {

// Registers the interface for every lookup box; once, however often it is called.
void InstallLookupBoxAccessibility();

}  // namespace common
