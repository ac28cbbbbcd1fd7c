#pragma once
// The retrieve's part of the transfer window: the request for the handheld's
// result tables. The merge run that follows the transfer is in retrieve_run.h,
// the window of its results in palm_saved_audits.h.
#include "handheld/retrieve/palm_saved_audits.h"
#include "handheld/retrieve/retrieve_run.h"

namespace handheld {

class LoadPalm;

// Asks the window's synchronisation control to copy back, at the next
// synchronisation, the nine files of the program folder's "Palm Pilot/"
// folder: KX_MAIN.MDB, KX_AREAD.MDB, KX_AUANS.MDB, KX_AUSCRE.MDB,
// KX_AUPCMT.MDB, KX_PARA.MDB, KX_BLDG.MDB, KX_ALLBLDG.MDB, KX_ROOMS.MDB, in
// that order; then shows the window's hot-sync prompt.
void RequestPalmTables(LoadPalm& window);

}  // namespace handheld
