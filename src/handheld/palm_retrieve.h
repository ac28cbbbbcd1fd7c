#pragma once
// The retrieve's part of the transfer window: the request for the handheld's
// result tables, the merge run that follows the transfer, and the window of
// its results.
#include <QDialog>

#include <cstdint>

class QTreeWidget;

namespace handheld {

class LoadPalm;

// Asks the window's synchronisation control to copy back, at the next
// synchronisation, the nine files of the program folder's "Palm Pilot/"
// folder: KX_MAIN.MDB, KX_AREAD.MDB, KX_AUANS.MDB, KX_AUSCRE.MDB,
// KX_AUPCMT.MDB, KX_PARA.MDB, KX_BLDG.MDB, KX_ALLBLDG.MDB, KX_ROOMS.MDB, in
// that order; then shows the window's hot-sync prompt.
void RequestPalmTables(LoadPalm& window);

// The merge of the returned audits into the building databases.
// Not built yet: it merges nothing. It empties the results window, says that
// merging is not available ("RETRIEVE NOT AVAILABLE") and returns 0.
std::int32_t RetrievePalmAudits(LoadPalm& window);

// The retrieve's results window: one row of ListView1 per building database
// the retrieve touched. Not built yet beyond its empty list.
class PalmSavedAudits : public QDialog {
  Q_OBJECT

 public:
  explicit PalmSavedAudits(QWidget* parent = nullptr);

  QTreeWidget* ListView1 = nullptr;
};

// The results window of the last retrieve, loaded without being shown when
// first asked for.
PalmSavedAudits& SavedAuditsWindow();
// Whether the results window is loaded.
bool SavedAuditsWindowLoaded();
// Unloads the results window.
void DiscardSavedAuditsWindow();

}  // namespace handheld
