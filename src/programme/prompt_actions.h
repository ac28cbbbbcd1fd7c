#pragma once
// EditTables_PromptActions: the actions of one prompt (the questions of a "Q"
// prompt, the range of an "R" prompt, the header of a "P" prompt), opened by
// the prompt editor with the prompt code in FormMessage and its type letter in
// FormMessage2.
//
// Not built yet: it shows an empty window of its name that says so, changes
// nothing and hands nothing back.

namespace programme {

inline constexpr const char* PromptActionsName = "EditTables_PromptActions";

// Shows the window modally; returns when it has been closed.
void ShowPromptActions();

}  // namespace programme
