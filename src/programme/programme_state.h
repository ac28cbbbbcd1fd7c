#pragma once
// Shared state of the audit programme's editors.
#include <QString>

namespace programme {

// The prompt code that the prompt editor hands to the comment attachment and
// to the help text window: set just before either opens, emptied when it has
// closed.
extern QString PromptToEdit;

// Puts the state of the audit programme's module back to its start values:
// PromptToEdit and the prompt editor's state that outlives its window.
void ResetProgrammeState();

}  // namespace programme
