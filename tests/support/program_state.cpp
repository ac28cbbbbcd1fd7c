// Puts the program's shared state back to its start values before and after
// every test. Each module that keeps shared state has one reset function; call
// it here, in the order the modules are built on each other (lower layers last,
// so a module's reset may still use them).
#include "common/lookup_box.h"
#include "common/shared_helpers.h"
#include "database/building_db.h"
#include "database/upgrade.h"
#include "handheld/retrieve/palm_retrieve.h"
#include "handheld/retrieve/palm_saved_audits.h"
#include "handheld/send/palm_load_database.h"
#include "handheld/send/prepare_tables.h"
#include "mainwindow/version_form.h"
#include "program/main_state.h"
#include "program/report_options.h"
#include "program/switches.h"
#include "programme/programme_state.h"
#include "randomrooms/random_state.h"
#include "reports/report_selection.h"
#include "tables/tables_state.h"

namespace testsupport {

void ResetModuleStates() {
  randomrooms::ResetRandomRoomsState();
  handheld::DiscardSavedAuditsWindow();
  handheld::ResetRetrieveState();
  handheld::ResetPalmLoadDatabaseState();
  handheld::ResetSendState();
  tables::ResetTablesState();
  programme::ResetProgrammeState();
  reports::ResetReportSelectionState();
  mainwindow::ResetVersionFormState();
  common::ResetLookupState();
  common::ResetSharedHelpersState();
  program::ResetMainState();
  program::ResetReportOptions();
  program::ResetSwitchState();
  database::ResetBuildingDbState();
  database::ResetUpgradeState();
}

}  // namespace testsupport
