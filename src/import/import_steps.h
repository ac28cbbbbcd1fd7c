#pragma once
// The ten steps of the import, run for every chosen file, each on its own
// source table (run.SourceTable, null when the file lacks it) inside one
// transaction of the database layer. They write the open building database
// through its shared table cursors. A failing read or write inside a step is
// passed over and the step goes on; only step 1 can abort the run.
#include <functional>

#include "import/import_run.h"

namespace importer {

// Step 1, "Building Information" into "Building Info": the building number
// from the file name (abort "Invalid Building Number." without one), the
// names and score thresholds from the source's first row, the address from
// the Setup page.
StepResult ImportBuildingInformation(ImportRun& run);

// Step 2, "Room Info" into "Room Info": every source room, a taken number
// getting "-A" to "-Z" suffixes; the building number into sort field 3 or 4
// as the page chose. Ends the program when the suffixes run out.
StepResult ImportRooms(ImportRun& run);
// The number under which a room of `number` is stored: the number itself, or
// with "-A", "-A-B", ... appended while `taken` says the try is taken. When
// the try ending in "-Z" is taken too, the program ends at once.
QString FreeRoomNumber(const QString& number, const std::function<bool(const QString&)>& taken);

// Steps 3 and 4, "Inv Sort Field n" into "Sort Field n" (n = 1 or 2): the
// codes the building lacks.
StepResult ImportSortFieldValues(ImportRun& run, int sortField);

// Step 5, "Cleaning Schedules- Describe" into "Room Types": the schedules the
// building lacks.
StepResult ImportRoomTypes(ImportRun& run);

// Steps 6 to 10: prompts, comments, inspections, schemes and scheme prompts.
StepResult ImportPrompts(ImportRun& run);
StepResult ImportComments(ImportRun& run);
StepResult ImportInspections(ImportRun& run);
StepResult ImportSchemes(ImportRun& run);
StepResult ImportSchemePrompts(ImportRun& run);

// The source table of each step, 1 to 10.
QString StepSourceTable(int step);

}  // namespace importer
