// The building, globals, version and building-list files, and the choice of the
// scheme a building is sent with.
#include "database/building_db.h"
#include "handheld/handheld_files.h"
#include "handheld/handheld_rows.h"
#include "handheld/send/table_writers.h"

namespace handheld {

namespace {

const QString kPrimaryKey = QStringLiteral("PrimaryKey");

// Moves the building's "Building Info" cursor to its one row; false when there
// is none to read.
bool OnBuildingRow(dao::Recordset* buildingInfo) {
  // A null cursor and an empty table give the same answer, so the writers below can return before
  // they begin a row.
  if (!buildingInfo) return false;
  try {
    buildingInfo->MoveFirst();
  } catch (const dao::Error&) {
    return false;
  }
  return true;
}

}  // namespace

// Two digits are a minimum, not a limit: 3 gives "03", 12 gives "12" and 100 gives "100". The
// leading zero matters, because the retrieve compares two text ids character for character.
QString BuildingId(int position) { return QStringLiteral("%1").arg(position, 2, 10, QLatin1Char('0')); }

// The answer is text, and "10" stands in both for a scheme that was not found and for a Null
// field. A stored 5 gives "5".
QString SchemeSent::NumSos() const {
  if (!found || show510Prompts.isNull()) return QStringLiteral("10");
  return show510Prompts.toString();
}

// Null counts as ten here too, in step with NumSos.
bool SchemeSent::TenButtons() const { return show510Prompts.isNull() || show510Prompts == dao::Variant(10); }

// Settles on one of three results: the send list's scheme, the first scheme of the table marked as
// substituted, or the send list's number with found still false. The last also covers a null
// cursor and an index that cannot be set. Database errors are caught here, so the caller learns
// the outcome from the flags.
SchemeSent ChooseSchemeSent(dao::Recordset* schemeNames, const QString& sendListScheme) {
  SchemeSent scheme;
  scheme.number = sendListScheme;
  if (!schemeNames) return scheme;
  try {
    schemeNames->SetIndex(kPrimaryKey);
  } catch (const dao::Error&) {
    return scheme;
  }
  // The index is unique without regard to case, so the seek finds the one row
  // that could equal the number exactly.
  try {
    schemeNames->Seek(QStringLiteral("="), {dao::Variant(sendListScheme)});
    // The seek ignores case but this comparison does not: if the list says "a1" and the table
    // holds "A1", the scheme counts as not found and the first one is substituted. A seek that
    // throws leads to the same substitution.
    scheme.found = !schemeNames->NoMatch() && ReadText(*schemeNames, "Scheme Number") == sendListScheme;
  } catch (const dao::Error&) {
  }
  if (!scheme.found) {
    try {
      schemeNames->MoveFirst();
      scheme.number = ReadText(*schemeNames, "Scheme Number");
      // The flags are set only after the row has been read, so an error on the way leaves both
      // false.
      scheme.found = true;
      scheme.substituted = true;
    } catch (const dao::Error&) {
      // No scheme at all: the send list's number stands.
      scheme.number = sendListScheme;
      return scheme;
    }
  }
  // The cursor still stands on the chosen row, whether sought or substituted, so the field belongs
  // to the scheme whose number is returned.
  scheme.show510Prompts = ReadField(*schemeNames, "Show510Prompts");
  return scheme;
}

void WriteGlobalsTable(dao::Recordset& target) {
  NewRow row(target);
  row.Set("AUID_NEXT", dao::Variant(0));
  row.Store();
}

void WriteVersionTable(dao::Recordset& target, bool customerEdition, bool autoAdvancePrompt) {
  NewRow row(target);
  row.Set("PALM", dao::Variant("1.6.3"));
  row.Set("BV1", dao::Variant(customerEdition ? "X" : "0"));
  // The sense is reversed: automatic advance on is stored as 0, off as 1.
  row.Set("AUTOSKIP", dao::Variant(autoAdvancePrompt ? 0 : 1));
  row.Store();
}

// Adds at most one row, and none when the building's own row cannot be reached. The retrieve later
// reads SCHEMENUM and CEILING back from this table, so what is stored here also steers the merge.
void WriteBuildingTable(dao::Recordset* buildingInfo, const SchemeSent& scheme, const BuildingTableSettings& settings,
                        dao::Recordset& target, const QString& bldgId) {
  if (!OnBuildingRow(buildingInfo)) return;
  const dao::Recordset& info = *buildingInfo;
  NewRow row(target);
  row.Copy("BLDNAME", info, "Building Name");
  row.Copy("CUSTNAME", info, "Customer Name");
  if (settings.appaScoring) {
    // Under this scoring the building's "QC Ceiling" is not sent, and the merge gets back a
    // ceiling of 0.
    row.Set("CEILING", dao::Variant(0));
  } else {
    row.Copy("CEILING", info, "QC Ceiling");
  }
  row.Copy("LOWSCORE", info, "QC Low Score");
  row.Copy("ACPTSCORE", info, "QC Acceptable Score");
  row.Copy("HIGHSCORE", info, "QC High Score");
  // This is the number ChooseSchemeSent settled on, which may differ from the send list's. The
  // merge then works with the scheme the handheld really had.
  row.Set("SCHEMENUM", dao::Variant(scheme.number));
  static const char* const kDescriptions[4][2] = {{"SF1DESC", "Sort Field 1 Desc"},
                                                  {"SF2DESC", "Sort Field 2 Desc"},
                                                  {"SF3DESC", "Sort Field 3 Desc"},
                                                  {"SF4DESC", "Sort Field 4 Desc"}};
  for (const auto& description : kDescriptions) {
    const dao::Variant value = ReadField(info, description[1]);
    // A Null description leaves its column unset, while a longer text is cut to 25 characters.
    if (!value.isNull()) row.Set(description[0], dao::Variant(CutAndTrim(value.toString(), 25)));
  }
  row.Set("PROGTYPE1", dao::Variant(settings.auditStyle));
  row.Set("QFONTSIZE", dao::Variant(settings.questionFontSize));
  row.Set("AUTOKEYB", dao::Variant(settings.autoKeyboard));
  row.Set("BLDG_ID", dao::Variant(bldgId));
  row.Set("CFB_LOC", dao::Variant(settings.saveButtonLocation));
  row.Set("NUM_SOS", dao::Variant(scheme.NumSos()));
  row.Set("RANDOM", dao::Variant(settings.randomSelection ? "1" : "0"));
  row.Store();
}

// DATABASE and BLDG_ID form the link the retrieve relies on: it opens the file named here and
// picks the handheld rows with the same id. A building whose row cannot be read gets no entry, so
// the merge has nothing to open for it.
void WriteBuildingListTable(dao::Recordset* buildingInfo, const QString& databaseFile, dao::Recordset& target,
                            const QString& bldgId) {
  if (!OnBuildingRow(buildingInfo)) return;
  const dao::Variant name = ReadField(*buildingInfo, "Building Name");
  NewRow row(target);
  row.Set("DATABASE", dao::Variant(databaseFile));
  // A missing name only leaves BNAME unset; the entry is still stored, since the merge does not
  // need the name.
  if (!name.isNull()) row.Set("BNAME", dao::Variant(CutAndTrim(name.toString(), 20)));
  row.Set("BLDG_ID", dao::Variant(bldgId));
  row.Store();
}

// Picks the writer for one file of one building. The result tells whether the name was recognised,
// not whether rows were written: a building without a readable row still gives true for its
// building file. WriteVersionTable is not reached from here.
bool WriteBuildingFile(const QString& file, const BuildingSend& send, dao::Recordset& target) {
  using namespace database;
  const QString& id = send.bldgId;
  // The name is upper-cased once because the comparisons below are exact; "kx_bldg.mdb" is thus
  // found as "KX_BLDG.MDB".
  const QString name = file.toUpper();
  if (name == QLatin1String(KxBldgFile)) {
    WriteBuildingTable(TblBuildingInfo.get(), send.scheme, send.settings, target, id);
  } else if (name == QLatin1String(KxComtsFile)) {
    WriteCommentTable(TblComments.get(), target, id);
  } else if (name == QLatin1String(KxEmplFile)) {
    WriteAuditorTable(TblAuditors.get(), target, id);
  } else if (name == QLatin1String(KxPrompFile)) {
    WritePromptTable(TblPrompts.get(), target, id);
  } else if (name == QLatin1String(KxPrqueFile)) {
    WriteQuestionTable(TblPromptQuestions.get(), target, id);
  } else if (name == QLatin1String(KxPrreadFile)) {
    WriteReadingRangeTable(TblPromptReadings.get(), target, id);
  } else if (name == QLatin1String(KxRmtypFile)) {
    WriteRoomTypeTable(TblRoomTypes.get(), target, id);
  } else if (name == QLatin1String(KxRoomsFile)) {
    WriteRoomTable(TblRoomInfo.get(), send.settings.randomSelection, send.chosenRooms, target, id);
  } else if (name == QLatin1String(KxSchemeFile)) {
    WriteSchemeTable(TblSchemeNames.get(), send.scheme, target, id);
  } else if (name == QLatin1String(KxScprptFile)) {
    WriteSchemePromptTable(TblSchemePrompts.get(), send.scheme, target, id);
  } else if (name == QLatin1String(KxSf1File)) {
    WriteSortFieldTable(TblSortField1.get(), target, id);
  } else if (name == QLatin1String(KxSf2File)) {
    WriteSortFieldTable(TblSortField2.get(), target, id);
  } else if (name == QLatin1String(KxSf3File)) {
    WriteSortFieldTable(TblSortField3.get(), target, id);
  } else if (name == QLatin1String(KxSf4File)) {
    WriteSortFieldTable(TblSortField4.get(), target, id);
  } else if (name == QLatin1String(KxCmprFile)) {
    WriteCommentPromptTable(TblCommentsPrompts.get(), TblComments.get(), target, id);
  } else if (name == QLatin1String(KxAllbldgFile)) {
    WriteBuildingListTable(TblBuildingInfo.get(), send.databaseFile, target, id);
  } else if (name == QLatin1String(KxAllglobFile)) {
    // This row carries no building id, so a call for a second building on the same target would
    // add another identical row.
    WriteGlobalsTable(target);
  } else if (name == QLatin1String(Cmtcat1File)) {
    WriteCommentCategoryTable(TblCommentsCategory.get(), target, id);
  } else if (name == QLatin1String(Cmtcat2File)) {
    WriteCategoryTable(TblCommentsCategoryDescribe.get(), target, id);
  } else {
    // An unknown name leaves the target untouched, and the caller has to deal with that file.
    return false;
  }
  return true;
}

}  // namespace handheld
