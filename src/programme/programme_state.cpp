#include "programme/programme_state.h"

#include "programme/edit_prompts.h"

namespace programme {

QString PromptToEdit;

void ResetProgrammeState() {
  PromptToEdit.clear();
  ResetEditPromptsState();
}

}  // namespace programme
