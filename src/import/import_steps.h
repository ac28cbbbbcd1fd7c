#pragma once
// The ten steps of the import, run for every chosen file, each on its own
// source table (run.SourceTable, null when the file lacks it), all ten inside
// the file's one transaction of the database layer (ImportFile). They write the open building database
// through its shared table cursors. A failing read or write inside a step is
// passed over and the step goes on; only step 1 can abort the run. A refusal
// because another user holds the building is noted in the run instead
// (ImportRun::NoteLock): the step stops its walk and ImportFile ends the file.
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

// Step 6, "Inventory Items" into "Prompts": each item number the building
// lacks as a score prompt "S" with the item's description; items described
// as available add nothing.
StepResult ImportPrompts(ImportRun& run);
// Step 7, "Quality Comments" into "Comments": the comment codes the building
// lacks, without category.
StepResult ImportComments(ImportRun& run);
// Step 8, "Quality Inspections" into "Audit Main", "Audits- Score" and
// "Audits- Prompt Comment": each inspection of a source room that the
// building does not hold yet becomes an audit of the room's stored number,
// with a score row for every prompt scored above zero and the first comment
// row of its room, date and prompt. Audits the building refuses, and the
// inspections of an imported room that the source's "Room Info" lookup does
// not find (a source number with blanks around it), are counted in
// run.InspectionsNotStored.
StepResult ImportInspections(ImportRun& run);
// Step 9, "Quality Schemes- Describe" into "Scheme Names": new schemes with
// the score texts "0" to "9".
StepResult ImportSchemes(ImportRun& run);
// Step 10, "Quality Schemes" into "Scheme Prompts": new weights per scheme,
// room type and prompt.
StepResult ImportSchemePrompts(ImportRun& run);

// A source item or prompt number as a prompt code: the number written with
// at least five digits ("00007"); "" when the value is Null or no number.
QString PromptCode(const dao::Variant& number);

// The date under which an inspection is stored and sought: the source text
// upper-cased and trimmed, a date with a time of day cut to its date
// "YYYY-MM-DD"; "N/A" for a blank text.
QString InspectionDate(const QString& source);
// The time under which an inspection is stored and sought: a text that reads
// as a time of day as "hh:mm am/pm" ("14:30" gives "02:30 pm"), any other
// text trimmed and lower-cased; "n/a" for Null and for a blank text.
QString InspectionTime(const dao::Variant& source);

// Runs step `step` (1 to 10) on the run, with run.SourceTable open on its
// source table and the file's transaction begun by the caller.
StepResult RunImportStep(ImportRun& run, int step);

// The source table of each step, 1 to 10.
QString StepSourceTable(int step);

}  // namespace importer
