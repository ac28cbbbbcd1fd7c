#include "database/building_db.h"

namespace database {

std::shared_ptr<dao::Database> BuildingDb;
std::unique_ptr<dao::Recordset> TblAdbInfo;
std::unique_ptr<dao::Recordset> TblRoomInfo;
std::unique_ptr<dao::Recordset> TblAuditMain;
std::unique_ptr<dao::Recordset> TblAuditsAnswer;
std::unique_ptr<dao::Recordset> TblAuditsParagraph;
std::unique_ptr<dao::Recordset> TblAuditsPromptComment;
std::unique_ptr<dao::Recordset> TblAuditsReading;
std::unique_ptr<dao::Recordset> TblAuditsScore;
std::unique_ptr<dao::Recordset> TblAuditsItemComments;
std::unique_ptr<dao::Recordset> TblPrompts;
std::unique_ptr<dao::Recordset> TblPromptParagraphs;
std::unique_ptr<dao::Recordset> TblSchemePrompts;
std::unique_ptr<dao::Recordset> TblSchemeNames;
std::unique_ptr<dao::Recordset> TblSortField1;
std::unique_ptr<dao::Recordset> TblSortField2;
std::unique_ptr<dao::Recordset> TblSortField3;
std::unique_ptr<dao::Recordset> TblSortField4;
std::unique_ptr<dao::Recordset> TblPromptTypes;
std::unique_ptr<dao::Recordset> TblRoomTypes;
std::unique_ptr<dao::Recordset> TblComments;
std::unique_ptr<dao::Recordset> TblCommentsPrompts;
std::unique_ptr<dao::Recordset> TblQuestionGroupsDescribe;
std::unique_ptr<dao::Recordset> TblQuestionGroups;
std::unique_ptr<dao::Recordset> TblPromptQuestions;
std::unique_ptr<dao::Recordset> TblPromptReadings;
std::unique_ptr<dao::Recordset> TblBuildingInfo;
std::unique_ptr<dao::Recordset> TblAuditors;
std::unique_ptr<dao::Recordset> TblActivityPalm;
std::unique_ptr<dao::Recordset> TblSavedFormulasDescribe;
std::unique_ptr<dao::Recordset> TblSavedFormulas;
std::unique_ptr<dao::Recordset> TblCommentsCategoryDescribe;
std::unique_ptr<dao::Recordset> TblCommentsCategory;

bool OpenExtendedSelectionCopy = false;
QString OpenDatabasePath;
QString OpenDatabaseVersion;
QString LastOpenedDatabasePath;

dao::Recordset* TblSortField(int number) {
  switch (number) {
    case 1: return TblSortField1.get();
    case 2: return TblSortField2.get();
    case 3: return TblSortField3.get();
    case 4: return TblSortField4.get();
    default: return nullptr;
  }
}

// Every table cursor, in the order the open routine opens them.
std::unique_ptr<dao::Recordset>* const kTableCursors[32] = {
    &TblAdbInfo,
    &TblRoomInfo,
    &TblAuditMain,
    &TblAuditsAnswer,
    &TblAuditsParagraph,
    &TblAuditsPromptComment,
    &TblAuditsReading,
    &TblAuditsScore,
    &TblAuditsItemComments,
    &TblPrompts,
    &TblPromptParagraphs,
    &TblSchemePrompts,
    &TblSchemeNames,
    &TblSortField1,
    &TblSortField2,
    &TblSortField3,
    &TblSortField4,
    &TblPromptTypes,
    &TblRoomTypes,
    &TblComments,
    &TblCommentsPrompts,
    &TblQuestionGroupsDescribe,
    &TblQuestionGroups,
    &TblPromptQuestions,
    &TblPromptReadings,
    &TblBuildingInfo,
    &TblAuditors,
    &TblActivityPalm,
    &TblSavedFormulasDescribe,
    &TblSavedFormulas,
    &TblCommentsCategoryDescribe,
    &TblCommentsCategory,
};

void CloseBuildingDatabase() {
  try {
    while (dao::InTransaction()) dao::CommitTrans();
  } catch (...) {
  }
  for (auto* cursor : kTableCursors) {
    try {
      if (*cursor) (*cursor)->Close();
    } catch (...) {
    }
    cursor->reset();
  }
  try {
    if (BuildingDb) BuildingDb->Close();
  } catch (...) {
  }
  BuildingDb.reset();
}

bool BuildingDatabaseIsOpen() { return BuildingDb && BuildingDb->isOpen(); }

void ResetBuildingDbState() {
  CloseBuildingDatabase();
  OpenExtendedSelectionCopy = false;
  OpenDatabasePath.clear();
  OpenDatabaseVersion.clear();
  LastOpenedDatabasePath.clear();
}

}  // namespace database
