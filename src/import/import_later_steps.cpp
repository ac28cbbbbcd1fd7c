// Steps 6 to 10 of the import (prompts, comments, inspections, schemes and
// scheme prompts) are not written yet: each is a placeholder that reads and
// writes nothing and lets the run go on.
#include "import/import_steps.h"

namespace importer {

// Placeholder: does nothing yet.
StepResult ImportPrompts(ImportRun&) { return StepResult::GoOn(); }
// Placeholder: does nothing yet.
StepResult ImportComments(ImportRun&) { return StepResult::GoOn(); }
// Placeholder: does nothing yet.
StepResult ImportInspections(ImportRun&) { return StepResult::GoOn(); }
// Placeholder: does nothing yet.
StepResult ImportSchemes(ImportRun&) { return StepResult::GoOn(); }
// Placeholder: does nothing yet.
StepResult ImportSchemePrompts(ImportRun&) { return StepResult::GoOn(); }

}  // namespace importer
