/*
 * Carries a source file's building information, rooms, sort field values and room types into the
 * open building's tables, and sends each of the ten step numbers to its import function. The
 * shared ImportRun links the steps: step 1 sets the building number and names, which step 2 writes
 * into the chosen sort field and its table, so step 1 has to run first. Step 2 records the number
 * under which each source room was stored. Steps 3 to 5 share one routine for code tables. Many
 * refused single values are passed over, but a missing building number or a refused building row
 * aborts the file.
 */
#include "import/import_steps.h"


#include "common/shared_helpers.h"
#include "database/building_db.h"
#include "import/step_helpers.h"
#include "kit/editor_parts.h"
#include "kit/pass_over.h"
#include "platform/dao/dao.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui.h"
#include "program/frame.h"

namespace importer {

using common::NormalizeKey;
using kit::PassOverFailure;

namespace {

const QString kPrimaryKey = QStringLiteral("PrimaryKey");

// Adds the codes of the source that the target code table lacks, with their
// descriptions; both upper-cased and trimmed.
void ImportCodes(ImportRun& run, SourceTable* source, dao::Recordset* target, const QString& sourceCode,
                 const QString& sourceDescription, const QString& targetCode, const QString& targetDescription) {
  if (!source || !target) return;
  // Set before the walk because the search for each code below goes by this index.
  PassOverFailure([&] { target->SetIndex(kPrimaryKey); });
  WalkSource(run, source, [&](SourceTable& row) {
    const dao::Variant code = Read(row, sourceCode);
    // A row without a code has no key to store it under, so it is skipped.
    if (code.isNull()) return;
    const QString key = NormalizeKey(code.toString());
    // The building's own row wins: its description is not replaced by the source's. Since keys are
    // compared after NormalizeKey, " a1 " followed by "A1" in the source adds one row, with the
    // first one's description.
    if (Found(run, *target, key)) return;
    target->AddNew();
    try {
      target->Set(targetCode, dao::Variant(key));
    } catch (const dao::Error&) {
      // Without its code the new row is useless, so it is dropped before the walk moves on;
      // otherwise the pending row would still be open at the next AddNew.
      PassOverFailure([&] { target->CancelUpdate(); });
      return;
    }
    const dao::Variant description = Read(row, sourceDescription);
    if (!description.isNull()) {
      // A refused description does not cost the code: the row is still stored, without it.
      PassOverFailure([&] { target->Set(targetDescription, dao::Variant(NormalizeKey(description.toString()))); });
    }
    StoreNewRow(run, *target);
  });
}

}  // namespace

// The position in this list is the step number less one (step 3 gives index 2, "Inv Sort Field
// 1"), so its order must stay in line with the cases of RunImportStep. A number outside 1 to 10
// gives a null string.
QString StepSourceTable(int step) {
  static const char* const tables[] = {"Building Information",
                                       "Room Info",
                                       "Inv Sort Field 1",
                                       "Inv Sort Field 2",
                                       "Cleaning Schedules- Describe",
                                       "Inventory Items",
                                       "Quality Comments",
                                       "Quality Inspections",
                                       "Quality Schemes- Describe",
                                       "Quality Schemes"};
  if (step < 1 || step > 10) return {};
  return QString::fromLatin1(tables[step - 1]);
}

StepResult RunImportStep(ImportRun& run, int step) {
  switch (step) {
    case 1: return ImportBuildingInformation(run);
    case 2: return ImportRooms(run);
    case 3: return ImportSortFieldValues(run, 1);
    case 4: return ImportSortFieldValues(run, 2);
    case 5: return ImportRoomTypes(run);
    case 6: return ImportPrompts(run);
    case 7: return ImportComments(run);
    case 8: return ImportInspections(run);
    case 9: return ImportSchemes(run);
    case 10: return ImportSchemePrompts(run);
    default: return StepResult::GoOn();
  }
}

// ---------------------------------------------------------------------------
// Step 1

StepResult ImportBuildingInformation(ImportRun& run) {
  // A file named "Site_0123.mdb" gives "0123". This comes before any write, so a name without a
  // number aborts with the building's row untouched.
  run.ImportBuildingNumber = BuildingNumberFromFileName(run.ImportFileName);
  if (run.ImportBuildingNumber.isEmpty()) return StepResult::Abort(QStringLiteral("Invalid Building Number."));

  // The source's first row; a missing row or field gives Null.
  dao::Variant name;
  dao::Variant customer;
  struct Threshold {
    const char* field;
    dao::Variant value;
    // Tells a field that the source lacks from one that holds Null. A Null that was read is
    // written to the building, while a missing field leaves the building's own limit.
    bool read = false;
  };
  Threshold thresholds[] = {{"QC Ceiling", {}}, {"QC Low Score", {}}, {"QC Acceptable Score", {}}, {"QC High Score", {}}};
  if (SourceTable* source = run.SourceTable.get()) {
    bool onFirstRow = false;
    PassOverFailure([&] {
      source->MoveFirst();
      // MoveFirst throws on an empty table, which skips this line and leaves onFirstRow false; the
      // step then goes on with Null names and no limits.
      onFirstRow = !source->IsEOF();
    });
    if (onFirstRow) {
      name = Read(*source, QStringLiteral("Building Name"));
      customer = Read(*source, QStringLiteral("Customer Name"));
      for (Threshold& t : thresholds) {
        PassOverFailure([&] {
          t.value = source->Get(QString::fromLatin1(t.field));
          // Reached only when Get did not throw. Get is called directly because Read would give
          // Null for a missing field too.
          t.read = true;
        });
      }
    }
  }

  dao::Recordset* info = database::TblBuildingInfo.get();
  // A name the source does not give leaves the building's own; the run
  // carries that one on.
  auto takeName = [&](const dao::Variant& source, const QString& field, QString& runName) {
    if (!source.isNull()) {
      // The run takes the source's name even if the building's field then refuses it.
      runName = source.toString();
      if (info) PassOverFailure([&] { info->Set(field, source); });
    } else if (info) {
      PassOverFailure([&] { runName = info->Get(field).toString(); });
    }
  };
  // With no building row open, only the run's number and names are filled, for the steps that
  // follow.
  if (!info) {
    takeName(name, QStringLiteral("Building Name"), run.ImportBuildingName);
    takeName(customer, QStringLiteral("Customer Name"), run.ImportCustomerName);
    return StepResult::GoOn();
  }
  // The row that cannot be stored stops the file: without it the building
  // would keep another building's number and score limits under the names
  // of this one.
  const auto notStored = [&](const dao::Error& e) {
    return StepResult::Abort(QStringLiteral("The file ") + run.ImportFilePath +
                             QStringLiteral(" cannot be imported: its building information cannot be stored in "
                                            "\"Building Info\" (") +
                             kit::EngineText(e) + QStringLiteral(").  Nothing of the file was stored."));
  };
  try {
    info->Edit();
  } catch (const dao::Error& e) {
    // Another user's lock ends the file through the run's own message.
    if (run.NoteLock(e)) return StepResult::GoOn();
    return notStored(e);
  }
  PassOverFailure([&] { info->Set(QStringLiteral("Building Number"), dao::Variant(run.ImportBuildingNumber)); });
  // Both calls belong between Edit and Update, as they may set fields of the row.
  takeName(name, QStringLiteral("Building Name"), run.ImportBuildingName);
  takeName(customer, QStringLiteral("Customer Name"), run.ImportCustomerName);
  for (const Threshold& t : thresholds) {
    if (t.read) PassOverFailure([&] { info->Set(QString::fromLatin1(t.field), t.value); });
  }
  // The Setup page's address; an empty one (every new building's) leaves
  // the field as it is, since "Address" takes no zero-length text.
  if (const std::optional<program::BuildingSettings> settings = program::CurrentBuildingSettings()) {
    const QString address = runtime::TrimBlanks(settings->address);
    if (!address.isEmpty()) PassOverFailure([&] { info->Set(QStringLiteral("Address"), dao::Variant(address)); });
  }
  try {
    info->Update();
  } catch (const dao::Error& e) {
    // Closes the pending edit before leaving, so that the shared recordset is not left in edit
    // mode.
    PassOverFailure([&] { info->CancelUpdate(); });
    if (run.NoteLock(e)) return StepResult::GoOn();
    return notStored(e);
  }
  return StepResult::GoOn();
}

// ---------------------------------------------------------------------------
// Step 2

QString FreeRoomNumber(const QString& number, const std::function<bool(const QString&)>& taken) {
  QString candidate = number;
  // One below "A" (65), since the letter is raised before it is used.
  int letter = 64;
  while (taken(candidate)) {
    // Every suffix "-A" to "-Z" is taken: the program ends here, and the
    // open step is never committed.
    if (letter == 90) ui::EndProgram(0);
    ++letter;
    // The suffix goes onto the last candidate, not onto the original number: with "101" and
    // "101-A" taken, the result is "101-A-B".
    candidate += QLatin1Char('-') + QChar(letter);
  }
  return candidate;
}

StepResult ImportRooms(ImportRun& run) {
  dao::Recordset* rooms = database::TblRoomInfo.get();
  if (!rooms || !run.SourceTable) return StepResult::GoOn();
  PassOverFailure([&] { rooms->SetIndex(kPrimaryKey); });
  const int sortField = run.BuildingNumberSortField;
  // With sort field 0 there is no table, and the building number is not written to the rooms.
  dao::Recordset* sortTable = (sortField == 3 || sortField == 4) ? database::TblSortField(sortField) : nullptr;

  WalkSource(run, run.SourceTable.get(), [&](SourceTable& row) {
    const QString source = NormalizeKey(Read(row, QStringLiteral("Room Number")).toString());
    // Rooms stored earlier from the same file count as taken too, so a second "101" in the source
    // becomes "101-A". The search comes before AddNew, so it never runs over a pending new row.
    const QString stored = FreeRoomNumber(source, [&](const QString& candidate) { return Found(run, *rooms, candidate); });
    // The pair is added before the row is stored and stays even if the room is refused. For a
    // repeated source number, MapSourceRoomNumber gives the first pair.
    run.AddRoomNumber(source, stored);

    rooms->AddNew();
    PassOverFailure([&] { rooms->Set(QStringLiteral("Room Number"), dao::Variant(stored)); });
    // Source field first, target field second: the source's "Schedule" becomes the room type.
    // Values go through NormalizeKey just as the codes of steps 3 to 5 do, so the two match.
    const std::pair<const char*, const char*> copied[] = {{"Room Name", "Room Name"},
                                                          {"Schedule", "Room Type"},
                                                          {"Sort Field 1", "Sort Field 1"},
                                                          {"Sort Field 2", "Sort Field 2"}};
    for (const auto& [from, to] : copied) {
      const dao::Variant v = Read(row, QString::fromLatin1(from));
      if (v.isNull()) continue;
      PassOverFailure([&] { rooms->Set(QString::fromLatin1(to), dao::Variant(NormalizeKey(v.toString()))); });
    }
    if (sortTable) {
      const QString field = QStringLiteral("Sort Field %1").arg(sortField);
      PassOverFailure([&] { rooms->Set(field, dao::Variant(run.ImportBuildingNumber)); });
      PassOverFailure([&] { sortTable->SetIndex(kPrimaryKey); });
      // The first room normally adds the building's row and later rooms find it; if it was
      // refused, the next room tries again.
      if (!Found(run, *sortTable, run.ImportBuildingNumber)) {
        sortTable->AddNew();
        try {
          sortTable->Set(QStringLiteral("Sort Field"), dao::Variant(run.ImportBuildingNumber));
          // For building "0123" named "CITY HALL", sort field 3 is described as "0123 ~ CITY HALL"
          // and sort field 4 as "CITY HALL".
          const QString description = sortField == 3
                                          ? run.ImportBuildingNumber + QStringLiteral(" ~ ") + run.ImportBuildingName
                                          : run.ImportBuildingName;
          PassOverFailure([&] { sortTable->Set(QStringLiteral("Description"), dao::Variant(description)); });
          StoreNewRow(run, *sortTable);
        } catch (const dao::Error&) {
          PassOverFailure([&] { sortTable->CancelUpdate(); });
        }
      }
    }
    // A refused room is counted and does not abort the step.
    if (!StoreNewRow(run, *rooms)) ++run.RoomsNotStored;
  });
  return StepResult::GoOn();
}

// ---------------------------------------------------------------------------
// Steps 3 to 5

StepResult ImportSortFieldValues(ImportRun& run, int sortField) {
  // Only these two are filled from source tables; 3 and 4 get their rows from the building number
  // in step 2.
  if (sortField != 1 && sortField != 2) return StepResult::GoOn();
  ImportCodes(run, run.SourceTable.get(), database::TblSortField(sortField), QStringLiteral("Sort Field"),
              QStringLiteral("Description"), QStringLiteral("Sort Field"), QStringLiteral("Description"));
  return StepResult::GoOn();
}

StepResult ImportRoomTypes(ImportRun& run) {
  // The source's schedule codes become room types, the same codes that step 2 copied from each
  // room's "Schedule".
  ImportCodes(run, run.SourceTable.get(), database::TblRoomTypes.get(), QStringLiteral("Cleaning Schedule"),
              QStringLiteral("Description"), QStringLiteral("Room Type"), QStringLiteral("Description"));
  return StepResult::GoOn();
}

}  // namespace importer
