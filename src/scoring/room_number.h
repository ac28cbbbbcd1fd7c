#pragma once
// "Change room number" of the administrator menu: gives a room a new number
// throughout the open building database.

namespace scoring {

// Asks for the old number (the Audits page's room box offered) and the new
// one, refuses a new number equal to the old one or held by a room (and asks
// again), asks for confirmation, then walks every table of the open database
// whose name does not contain "MSYS" and rewrites, in the first field whose
// name contains "ROOM NUMBER", every value equal to the old number. Answers
// are upper-cased and trimmed; an answer that is empty then ends the command
// as Cancel does.
//
// The walk is one transaction: the first row that cannot be stored undoes
// every change and is reported as "CANNOT CHANGE ROOM NUMBER". A walk that
// found the old number nowhere says so ("NO CHANGES MADE"). The progress
// window StatForm shows the share of tables done; the main window takes no
// input meanwhile. Nothing on the main window is refreshed afterwards.
void ADMINCHANGEROOMNUMBER_Click();

}  // namespace scoring
