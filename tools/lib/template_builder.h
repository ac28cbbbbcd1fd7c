#pragma once
// Writes the template building database "ZNTORIG.MDB" from the schema data:
// every table, field and index of the current structure with the rows that a
// template carries, or the older layout that upgrade tests start from.
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "database/records.h"
#include "database/schema.h"
#include "platform/dao/dao.h"

namespace tools {

// The template's file name.
inline constexpr const char* TemplateFileName = "ZNTORIG.MDB";

// Writes a new template at the current structure: all 32 tables, "adbInfo" with
// one row holding the structure version, one "Building Info" row, the "Prompt
// Types" rows "S", "Q", "R" and "P" and the comment category "PRMPT". An existing
// file is refused (dao error 3204); a failure half-way leaves no file behind.
void WriteTemplate(const QString& path);

// Writes a new template in the older layout: the tables, fields and indexes that
// the upgrade adds are missing, "Scheme Names" has its 22 older fields,
// "Prompt Questions" holds "Weight" in place of "Score_YES" and "Score_NO", and
// "Audits- Prompt Comment" keeps its primary key. "adbInfo" holds one row with
// the given version, which must be lower than the structure version as text
// (std::invalid_argument otherwise, before any file is made).
void WriteOlderTemplate(const QString& path, const QString& version);

// The rows a template carries (also the starting rows of the sample building).
database::BuildingInfoRecord TemplateBuildingInfo();
std::vector<database::PromptTypesRecord> TemplatePromptTypes();
database::CommentsCategoryDescribeRecord PromptCommentCategory();  // "PRMPT" / "PROMPT COMMENTS"

// Adds one record as a new row of its table (RecordFields::Present: the fields
// that table has). Rows that the table refuses throw the engine's error.
template <class R>
void AddRow(dao::Database& db, const QString& table, const R& record,
            database::RecordFields which = database::RecordFields::All) {
  std::unique_ptr<dao::Recordset> rs = db.OpenTable(table);
  rs->AddNew();
  record.Write(*rs, which);
  rs->Update();
  rs->Close();
}
template <class R>
void AddRow(dao::Database& db, const R& record, database::RecordFields which = database::RecordFields::All) {
  AddRow(db, QString::fromUtf8(R::Table), record, which);
}

// Creates a new database file at `path` (an existing file is refused, dao
// error 3204), hands it to `build` and closes it. On any failure the file is
// closed and deleted and the failure passed on.
void WriteNewDatabase(const QString& path, const std::function<void(dao::Database&)>& build);

namespace detail {
// Throws std::invalid_argument unless the version is lower than the structure version.
void RequireOlderVersion(const QString& version);
// Creates the file with the tables of the layout and the template's rows, then
// hands the open database to fill (may be empty). On any failure the file is
// deleted and the failure passed on.
void BuildDatabase(const QString& path, database::schema::Layout layout, const QString& version,
                   const std::function<void(dao::Database&)>& fill);
}  // namespace detail

}  // namespace tools
