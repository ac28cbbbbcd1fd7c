#pragma once
// The merge of a retrieve: after the handheld's tables have been copied back,
// every building database of the handheld's building list is opened in turn,
// its room changes and finished audits are merged inside one transaction of
// its own with a line in its "Activity_Palm" log, and the results window
// collects one row and one log per database. At the end the database that
// was current before is opened again.
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "handheld/retrieve/retrieve_tables.h"
#include "platform/dao/dao.h"

namespace handheld {

class BuildingMergeCache;
struct HandheldAuditIndex;

// A building that the merge cannot finish for a reason of the building's own
// data rather than a database failure: it is rolled back as on a database
// failure, and its log says "Not merged: " followed by the reason.
class MergeFailure : public std::runtime_error {
 public:
  explicit MergeFailure(const QString& reason);
  QString reason() const { return reason_; }

 private:
  QString reason_;
};

// What the steps of one building work with; set up anew for every row of the
// building list.
struct MergeBuilding {
  dao::Variant buildingCode;    // BLDG_ID of the building-list row, as stored
  QString databaseFile;         // DATABASE of the building-list row
  QString schemeNumber;         // SCHEMENUM of the building's row in KX_BLDG.MDB
  std::int16_t ceiling = 0;     // its CEILING, rounded half to even
  int resultsRow = 0;           // the number of the building's results row and log box
  std::int32_t savedCount = 0;
  std::int32_t roomChangeCount = 0;
  QString skipNote;             // ", " and the reason of the building's last skipped audit
  // The building's values that the audit steps read once (merge_cache.h).
  std::shared_ptr<BuildingMergeCache> cache;
};

// The state of one retrieve.
struct RetrieveRun {
  std::array<HandheldRows, RetrieveFileCount> tables;  // the nine tables, by RetrieveFile
  std::int32_t total = 0;        // audits saved (and committed) in the whole run
  QString handheldLetter;        // the alternative edition's handheld letter, once asked
  MergeBuilding building;        // the building being merged
  // The handheld's detail rows grouped by audit, made at the first audit.
  std::shared_ptr<HandheldAuditIndex> auditIndex;

  const HandheldRows& Table(RetrieveFile file) const { return tables[file]; }
};

// Merges what the handheld returned (the nine files of the program folder's
// "Palm Pilot/") and returns the number of audits saved. Loads the results
// window hidden and fills it. When a handheld file cannot be read, or lacks a
// column the merge reads, it says so ("CANNOT RETRIEVE"), merges nothing and
// leaves the current database open. The buildings it had to roll back are
// kept for ShowAuditsNotMerged.
std::int32_t RetrievePalmAudits();

// The steps of one building, used by the merge (public for its tests).
// Makes or finds the building's results row, opens DataFolder + DATABASE
// shared into BuildingDb with the thirteen table cursors of the merge and
// moves "Building Info" to its row. A database or table that cannot be opened
// throws the engine's error with nothing left open.
void OpenMergeBuilding(RetrieveRun& run);
// Closes the building's cursors, then its database. Never fails.
void CloseMergeBuilding();
// Adds the building's line to "Activity_Palm" when it saved, skipped or
// changed anything.
void WriteRetrieveActivityRow(const MergeBuilding& building);
// The "ActionTaken" text of that line.
QString RetrieveActivityText(const MergeBuilding& building);

// Takes one row of the handheld's audit table (0-based) through the steps
// of a finished audit of the building: acceptance (or a skip), a new audit
// number, its answers, scores, paragraphs, prompt comments and readings, its
// overall score and its "Audit Main" row. A row of another building or not
// finished changes nothing. A detail row with a value its field cannot hold
// is left out with a log line (AddAuditDetailRow). A database failure and a
// percentage wanted of a building without a score ceiling (MergeFailure) pass
// to the caller, which rolls the building back.
void MergePalmAudit(RetrieveRun& run, int auditRow);

// The building database a building-list row names: DataFolder + DATABASE,
// when DATABASE is a plain file name (no "/" or "\", not "." or "..")
// matching "ZNT_*.MDB" without regard to case and the file exists there,
// not as a symbolic link; otherwise "" (the database counts as missing).
QString MergeDatabasePath(const QString& database);

// A building of the last retrieve whose merge was rolled back by a failure:
// its results name and the reason its log gives.
struct NotMergedBuilding {
  QString name;
  QString reason;
  bool operator==(const NotMergedBuilding&) const = default;
};
// Those buildings, in the order they failed (each name and reason once);
// emptied at the start of every retrieve.
const std::vector<NotMergedBuilding>& NotMergedBuildings();
// The text that tells the user of them: a line per building, then what to do
// before the next send erases the audits; "" when every building was merged.
QString AuditsNotMergedText();
// Shows that text, once the results window has closed, in the box "AUDITS
// NOT MERGED", and forgets the buildings. Shows nothing when there are none.
void ShowAuditsNotMerged();
// Forgets the buildings of the last retrieve.
void ResetRetrieveState();

// The name of a database's results row: the file name without its first four
// and last four characters, upper-cased and trimmed.
QString ResultsName(const QString& database);

}  // namespace handheld
