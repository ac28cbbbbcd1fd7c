/*
 * Queues the copy-backs before prompting, so the synchronisation the user then starts finds them
 * already requested.
 */
#include "handheld/retrieve/palm_retrieve.h"

#include "handheld/load_palm.h"
#include "handheld/retrieve/retrieve_tables.h"

namespace handheld {

void RequestPalmTables(LoadPalm& window) {
  QueueRetrieveCopyBacks(*window.SatFormsControl);
  window.ShowHotSyncPrompt();
}

}  // namespace handheld
