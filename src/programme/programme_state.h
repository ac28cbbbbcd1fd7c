#pragma once
// Shared state of the audit programme's editors.
#include <QString>

#include <cstdint>

namespace programme {

// The prompt code that the prompt editor hands to the comment attachment and
// to the help text window: set just before either opens, emptied when it has
// closed.
extern QString PromptToEdit;

// The number of score buttons (10 or 5) last put on the scheme editor's
// button, by loading a scheme or by toggling it; 0 until then. It outlives the
// editor and a change of database; the handheld score-button preview reads it.
extern std::int16_t ScoreChoiceCount;

// Puts the state of the audit programme's module back to its start values:
// PromptToEdit, ScoreChoiceCount and the editors' state that outlives their
// windows.
void ResetProgrammeState();

}  // namespace programme
