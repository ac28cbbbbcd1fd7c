#include "handheld/retrieve/retrieve_run.h"

#include <QFileInfo>
#include <QTreeWidgetItem>

#include <algorithm>
#include <optional>
#include <vector>

#include "database/building_db.h"
#include "handheld/activity_log.h"
#include "handheld/handheld_files.h"
#include "handheld/retrieve/palm_saved_audits.h"
#include "handheld/retrieve/room_changes.h"
#include "kit/editor_parts.h"
#include "platform/files/files.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"

namespace handheld {

namespace {

using database::BuildingDb;

// The buildings of the last retrieve whose merge was rolled back.
std::vector<NotMergedBuilding> notMerged;

struct MergeTable {
  const char* name;
  std::unique_ptr<dao::Recordset>* cursor;
};

// The tables of a building database the merge works with, in the order they
// are opened; every other cursor stays closed meanwhile.
const std::vector<MergeTable>& MergeTables() {
  static const std::vector<MergeTable> tables = {
      {"Scheme Names", &database::TblSchemeNames},
      {"Audit Main", &database::TblAuditMain},
      {"Room Info", &database::TblRoomInfo},
      {"Audits- Answer", &database::TblAuditsAnswer},
      {"Audits- Paragraph", &database::TblAuditsParagraph},
      {"Audits- Prompt Comment", &database::TblAuditsPromptComment},
      {"Audits- Reading", &database::TblAuditsReading},
      {"Audits- Score", &database::TblAuditsScore},
      {"Scheme Prompts", &database::TblSchemePrompts},
      {"Building Info", &database::TblBuildingInfo},
      {"Activity_Palm", &database::TblActivityPalm},
      {"Prompt Questions", &database::TblPromptQuestions},
      {"Audits- Item Comments", &database::TblAuditsItemComments},
  };
  return tables;
}

// What a results row held before a building's pass, to be put back when the
// pass fails.
struct ResultsSnapshot {
  QString saved;
  QString skipped;
  QString log;
};

ResultsSnapshot TakeSnapshot(PalmSavedAudits& window, int box) {
  ResultsSnapshot snapshot;
  if (QTreeWidgetItem* item = window.RowOfBox(box)) {
    snapshot.saved = item->text(PalmSavedAudits::ColSaved);
    snapshot.skipped = item->text(PalmSavedAudits::ColSkipped);
  }
  snapshot.log = window.LogText(box);
  return snapshot;
}

void PutBack(PalmSavedAudits& window, int box, const ResultsSnapshot& snapshot) {
  if (QTreeWidgetItem* item = window.RowOfBox(box)) {
    item->setText(PalmSavedAudits::ColSaved, snapshot.saved);
    item->setText(PalmSavedAudits::ColSkipped, snapshot.skipped);
  }
  window.SetLogText(box, snapshot.log);
}

// The finished audits of the building in the handheld's audit table.
int FinishedAudits(const RetrieveRun& run) {
  const HandheldRows& audits = run.Table(RetrieveAudits);
  int count = 0;
  for (int i = 0; i < audits.Count(); ++i) {
    if (SameHandheldValue(audits.Value(i, QStringLiteral("BLDG_ID")), run.building.buildingCode) &&
        HandheldValueIs(audits.Value(i, QStringLiteral("STATUS")), 1)) {
      ++count;
    }
  }
  return count;
}

// A building passed over without being merged: when the handheld holds
// finished audits of it, they would be lost at the next send without a word,
// so its results row counts them as skipped and its log says why.
void ReportPassedOver(const RetrieveRun& run, const QString& reason) {
  const int finished = FinishedAudits(run);
  if (finished == 0) return;
  PalmSavedAudits& window = SavedAuditsWindow();
  const int box = window.ResultsRow(ResultsName(run.building.databaseFile));
  window.AddToCount(box, PalmSavedAudits::ColSkipped, finished);
  window.AppendLog(box, reason);
}

void CannotRetrieve(const QString& path, const QString& why) {
  ui::SetMousePointer(ui::Pointer::Default);
  ui::MsgBox(QStringLiteral("The handheld file ") + path + QStringLiteral(" cannot be read: ") + why +
                 QStringLiteral("."),
             ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("CANNOT RETRIEVE"));
}

// Reads the nine handheld tables; false (after telling the user) when one of
// them cannot be read or lacks a column the merge reads: merged as empty,
// such a column would save audits without their scores or readings.
bool ReadHandheldTables(RetrieveRun& run) {
  const QStringList& files = RetrieveFiles();
  for (int i = 0; i < RetrieveFileCount; ++i) {
    const QString path = HandheldFilePath(files[i]);
    HandheldRows& table = run.tables[static_cast<size_t>(i)];
    try {
      table = HandheldRows::Read(path);
    } catch (const dao::Error& e) {
      // A table rebuilt without a field that its definition still names is
      // refused as a table without the field.
      CannotRetrieve(path, e.field().isEmpty() ? kit::FailureText(e)
                                               : QStringLiteral("it has no field \"") + e.field() + QStringLiteral("\""));
      return false;
    }
    for (const QString& column : RetrieveColumns(static_cast<RetrieveFile>(i))) {
      if (table.HasColumn(column)) continue;
      CannotRetrieve(path, QStringLiteral("it has no field \"") + column + QStringLiteral("\""));
      return false;
    }
  }
  return true;
}

// The building's row of the handheld's building table: its scheme and score ceiling.
void FindBuildingRow(RetrieveRun& run) {
  const HandheldRows& buildings = run.Table(RetrieveBuildings);
  for (int i = 0; i < buildings.Count(); ++i) {
    if (!SameHandheldValue(buildings.Value(i, QStringLiteral("BLDG_ID")), run.building.buildingCode)) continue;
    run.building.schemeNumber = buildings.Text(i, QStringLiteral("SCHEMENUM"));
    const double ceiling = runtime::RoundHalfEven(buildings.Number(i, QStringLiteral("CEILING")));
    run.building.ceiling = runtime::ToInt16(ceiling).value_or(0);
    return;
  }
}

bool SchemeExists(const QString& scheme) {
  dao::Recordset& schemes = database::Cursor(database::TblSchemeNames);
  schemes.SetIndex(QStringLiteral("PrimaryKey"));
  schemes.Seek(QStringLiteral("="), {dao::Variant(scheme)});
  return !schemes.NoMatch();
}

// Undoes a building's pass that failed: its transaction (when it holds one),
// what the run and its results row counted, and says why in its log.
void RollBackBuilding(RetrieveRun& run, std::optional<dao::Transaction>& merge, std::int32_t totalBefore, int box,
                      const ResultsSnapshot& before, const QString& reason) {
  PalmSavedAudits& window = SavedAuditsWindow();
  if (merge) merge->Rollback();
  CloseMergeBuilding();
  run.total = totalBefore;
  PutBack(window, box, before);
  window.AddToCount(box, PalmSavedAudits::ColSkipped, FinishedAudits(run));
  window.AppendLog(box, QStringLiteral("Not merged: ") + reason);
  const NotMergedBuilding building{ResultsName(run.building.databaseFile), reason};
  if (std::find(notMerged.begin(), notMerged.end(), building) == notMerged.end()) notMerged.push_back(building);
}

// Merges one building inside its own transaction. A database failure on the
// way rolls the building back: its results row gets back what it held before
// this pass, counts the pass's finished audits as skipped and says why.
void MergeOpenedBuilding(RetrieveRun& run) {
  PalmSavedAudits& window = SavedAuditsWindow();
  const int box = window.ResultsRow(ResultsName(run.building.databaseFile));
  const ResultsSnapshot before = TakeSnapshot(window, box);
  const std::int32_t totalBefore = run.total;
  // Rolled back on every way out but its commit.
  std::optional<dao::Transaction> merge;
  try {
    OpenMergeBuilding(run);
    if (!SchemeExists(run.building.schemeNumber)) {
      CloseMergeBuilding();
      ReportPassedOver(run, QStringLiteral("Not merged: scheme ") + run.building.schemeNumber +
                                QStringLiteral(" is not in this database."));
      return;
    }
    merge.emplace();
    run.building.roomChangeCount = 0;
    MergeRoomChanges(run);
    const int audits = run.Table(RetrieveAudits).Count();
    for (int i = 0; i < audits; ++i) MergePalmAudit(run, i);
    WriteRetrieveActivityRow(run.building);
    merge->Commit();
    CloseMergeBuilding();
  } catch (const dao::Error& e) {
    RollBackBuilding(run, merge, totalBefore, box, before, e.text());
  } catch (const MergeFailure& e) {
    RollBackBuilding(run, merge, totalBefore, box, before, e.reason());
  }
}

// The building steps of one row of the building list; false when the user
// chose to stop the run.
bool MergeBuildingRow(RetrieveRun& run, int listRow) {
  const HandheldRows& list = run.Table(RetrieveBuildingList);
  run.building = MergeBuilding();
  run.building.buildingCode = list.Value(listRow, QStringLiteral("BLDG_ID"));
  run.building.databaseFile = list.Text(listRow, QStringLiteral("DATABASE"));

  if (MergeDatabasePath(run.building.databaseFile).isEmpty()) {
    ui::SetMousePointer(ui::Pointer::Default);
    const ui::Answer answer =
        ui::MsgBox(QStringLiteral("The database ") + program::DataFolder + run.building.databaseFile +
                       QStringLiteral(" does not exist.  Please make sure you are logged into the correct data "
                                      "path and try again.  Continue?"),
                   ui::Buttons::YesNo, ui::Icon::Warning, QStringLiteral("DATABASE NOT FOUND"));
    if (answer != ui::Answer::Yes) return false;
    ui::SetMousePointer(ui::Pointer::Hourglass);
    ReportPassedOver(run, QStringLiteral("Not merged: the database does not exist."));
    return true;
  }

  FindBuildingRow(run);
  if (run.building.schemeNumber.isEmpty()) {
    ReportPassedOver(run, QStringLiteral("Not merged: no scheme was sent for this building."));
    return true;
  }
  MergeOpenedBuilding(run);
  return true;
}

}  // namespace

MergeFailure::MergeFailure(const QString& reason) : std::runtime_error(reason.toStdString()), reason_(reason) {}

QString MergeDatabasePath(const QString& database) {
  if (database.isEmpty() || database.contains(QLatin1Char('/')) || database.contains(QLatin1Char('\\')) ||
      database == QLatin1String(".") || database == QLatin1String("..")) {
    return {};
  }
  if (!files::MatchesPattern(database, QStringLiteral("ZNT_*.MDB"))) return {};
  const QString path = program::DataFolder + database;
  if (!files::FileExists(path)) return {};
  // A link planted in the data folder would have the merge write into
  // whatever file it points at, outside the data folder.
  if (QFileInfo(files::ResolvePath(path)).isSymLink()) return {};
  return path;
}

QString ResultsName(const QString& database) {
  return database.mid(4, database.size() - 8).toUpper().trimmed();
}

void OpenMergeBuilding(RetrieveRun& run) {
  // The results row first, so that a building whose database cannot be
  // opened still has a row to say so.
  run.building.resultsRow = SavedAuditsWindow().ResultsRow(ResultsName(run.building.databaseFile));
  try {
    BuildingDb = dao::OpenDatabase(program::DataFolder + run.building.databaseFile);
    for (const MergeTable& table : MergeTables()) *table.cursor = BuildingDb->OpenTable(QString::fromUtf8(table.name));
  } catch (...) {
    CloseMergeBuilding();
    throw;
  }
  try {
    database::TblBuildingInfo->MoveFirst();
  } catch (const dao::Error&) {
  }
}

void CloseMergeBuilding() {
  for (const MergeTable& table : MergeTables()) {
    if (!*table.cursor) continue;
    try {
      (*table.cursor)->Close();
    } catch (const dao::Error&) {
    }
    table.cursor->reset();
  }
  if (BuildingDb) {
    try {
      BuildingDb->Close();
    } catch (const dao::Error&) {
    }
    BuildingDb.reset();
  }
}

QString RetrieveActivityText(const MergeBuilding& building) {
  QString rooms;
  if (building.roomChangeCount != 0) {
    rooms = QStringLiteral(", ") + QString::number(building.roomChangeCount) +
            (building.roomChangeCount == 1 ? QStringLiteral(" room change saved.")
                                           : QStringLiteral(" room changes saved."));
  }
  if (building.savedCount == 0) return QStringLiteral("No audits retrieved") + building.skipNote + rooms;
  return QStringLiteral("Retrieved ") + QString::number(building.savedCount) +
         (building.savedCount == 1 ? QStringLiteral(" audit") : QStringLiteral(" audits")) + rooms;
}

void WriteRetrieveActivityRow(const MergeBuilding& building) {
  if (building.skipNote.isEmpty() && building.savedCount == 0 && building.roomChangeCount == 0) return;
  AppendPalmActivity(RetrieveActivityText(building));
}


std::int32_t RetrievePalmAudits() {
  PalmSavedAudits& window = SavedAuditsWindow();
  window.ClearResults();
  program::PalmSkipReason.clear();
  notMerged.clear();
  RetrieveRun run;
  if (!ReadHandheldTables(run)) return 0;

  database::CloseBuildingDatabase();
  const HandheldRows& list = run.Table(RetrieveBuildingList);
  for (int i = 0; i < list.Count(); ++i) {
    if (!MergeBuildingRow(run, i)) break;
  }

  const QString kept = program::FormMessage;
  // Another program's lock met here is told after the retrieve's results.
  database::ReopenAfterOperation(database::Reopen::Open, database::LockNotice::AfterOutcome);
  program::FormMessage = kept;
  return run.total;
}

const std::vector<NotMergedBuilding>& NotMergedBuildings() { return notMerged; }

QString AuditsNotMergedText() {
  if (notMerged.empty()) return {};
  QString text;
  for (const NotMergedBuilding& building : notMerged) {
    text += QStringLiteral("The audits of ") + building.name + QStringLiteral(" were not merged: ") +
            runtime::WithoutFullStop(building.reason) + QStringLiteral(".\n");
  }
  return text + QStringLiteral(
                    "\nThey are still on the handheld. Mend the cause and retrieve again before the next send to this "
                    "handheld, which would erase them.");
}

void ShowAuditsNotMerged() {
  const QString text = AuditsNotMergedText();
  notMerged.clear();
  if (text.isEmpty()) return;
  ui::MsgBox(text, ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("AUDITS NOT MERGED"));
}

void ResetRetrieveState() { notMerged.clear(); }

}  // namespace handheld
