/*
 * Holds the values the programme's editors share and resets them together with four editors' own
 * state.
 */
#include "programme/programme_state.h"

#include "programme/edit_prompts.h"
#include "programme/edit_tables_prompt_groups.h"
#include "programme/edit_tables_schemes.h"
#include "programme/prompt_actions.h"

namespace programme {

QString PromptToEdit;
std::int16_t ScoreChoiceCount = 0;

void ResetProgrammeState() {
  PromptToEdit.clear();
  ScoreChoiceCount = 0;
  ResetEditPromptsState();
  ResetEditTablesSchemesState();
  // Without this, a NewQuestionMark once set would survive the reset.
  ResetPromptActionsState();
  ResetPromptGroupsState();
}

}  // namespace programme
