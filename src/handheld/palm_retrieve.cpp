/*
 * Queues the copy-back of the handheld's result files and then prompts for the synchronisation
 * that carries it out; no file is read here.
 */
#include "handheld/palm_retrieve.h"

#include "handheld/handheld_files.h"
#include "handheld/load_palm.h"
#include "mainwindow/audit_main.h"
#include "mainwindow/main_state.h"
#include "platform/sync/sync.h"

namespace handheld {

void RequestPalmTables(LoadPalm& window) {
  static const char* const kFiles[] = {KxMainFile,   KxAreadFile, KxAuansFile,   KxAuscreFile, KxAupcmtFile,
                                       KxParaFile,   KxBldgFile,  KxAllbldgFile, KxRoomsFile};
  for (const char* file : kFiles) {
    window.SatFormsControl->QueueCopyBack(HandheldFilePath(QString::fromUtf8(file)), mainwindow::PalmCreatorId,
                                          QString::fromUtf8(HandheldLibraryName), 0, 1, 1);
  }
  // Shown last, so that a synchronisation started from the prompt finds every file already queued.
  window.ShowHotSyncPrompt();
}

}  // namespace handheld
