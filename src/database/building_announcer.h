#pragma once
// "Building opened": the announcements with which the building database's open
// tells the pages that show the building to reset themselves. The database
// folder emits them and includes none of the pages' headers; the main window
// is their one listener and passes each on to its pages, in a fixed order
// where there are several.
//
// "Building data changed": a send, a retrieve or an import says what it
// changed in the open building, and each page that shows that part listens
// and refreshes itself, so that none of them calls into another page.
//
// The signals are delivered at once, inside the open, through Qt's signal
// machinery, which an exception cannot pass: a slot connected to them must not
// throw. A page's reset that may fail catches its own failure (through
// kit::PassOverFailure where the step is to be skipped).
#include <QObject>
#include <QString>

namespace database {

// The parts of the open building that a run changed.
enum class DataChange {
  HandheldActivity = 0x1,  // the "Activity- Palm" rows of a send or retrieve
  Audits = 0x2,            // audits merged in
  Schemes = 0x4,           // the building's schemes, replaced by an import
};
Q_DECLARE_FLAGS(DataChanges, DataChange)

class BuildingAnnouncer : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 signals:
  // OpenBuildingDatabase is about to open `file` of the data folder (never
  // announced for the extended-selection copy). The Database page chooses the
  // file in its list.
  void BuildingOpening(const QString& file);
  // OpenBuildingDatabase has opened the building and written ZNT.INI, before
  // the building's settings are loaded; `anotherPath` when the path opened
  // differs from the one opened last. The Graphs page forgets its chart and,
  // for another path, hides both chart controls.
  void BuildingOpened(bool anotherPath);
  // A run changed `changes` of the open building. The Palm page lists its
  // handheld user's activity again and reloads its schemes; the Audits page
  // lists the audits of the room in its room box again.
  void BuildingDataChanged(database::DataChanges changes);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DataChanges)

// Tells the pages that `changes` of the open building changed.
void AnnounceDataChanged(DataChanges changes);

// The program's one announcer.
BuildingAnnouncer& Announcer();

}  // namespace database
