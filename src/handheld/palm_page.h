#pragma once
// The Palm Pilot page's lists that follow the open building database: the
// scheme list and the selected handheld user's recent activity.

namespace handheld {

// Empties the scheme list Combo3 and fills it from "Scheme Names" in the order
// of its "PrimaryKey" index, one entry per scheme with a description: the
// "Scheme Number" padded with blanks to 8 characters, " (", the "Description"
// and ")". Chooses the entry whose first 8 characters, trimmed, equal
// SelectedSchemeNumber, or else the first entry, setting SelectedSchemeNumber
// to its number. A step that fails is skipped.
void LoadSchemeCombo();

// The click of the handheld user list List1: captions Label12 "Recent Activity
// for " and the selected user, and lists that user's "Activity_Palm" rows in
// ListView2 (Counter, Date, Time, ActionTaken) in the order of the index
// "PalmUserID". Failures leave the list as far as it got.
void ShowPalmActivity();

}  // namespace handheld
