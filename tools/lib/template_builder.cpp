/*
 * Creates a building database from the schema's table definitions and gives it its starting rows.
 * Both template writers go through BuildDatabase, which works inside a callback that
 * WriteNewDatabase runs on the freshly created file, so closing and clean-up are handled in one
 * place. The layout decides which tables are made, which record fields are written and whether the
 * prompt-comment category is added. Tables come first because each row is added by opening its
 * table.
 */
#include "lib/template_builder.h"

#include <stdexcept>

namespace tools {

using database::RecordFields;
using database::schema::Layout;

database::BuildingInfoRecord TemplateBuildingInfo() {
  database::BuildingInfoRecord r;
  // A standard score audit of 1 to 10, where 10 counts as 100%.
  r.qcLowScore = 1;
  r.qcAcceptableScore = 8;
  r.qcHighScore = 10;
  r.qcCeiling = 10;
  // The array counts from 0 and the sort fields from 1, so entry 0 takes the table of sort field
  // 1.
  for (int n = 0; n < 4; ++n) r.sortFieldDesc[n] = database::schema::SortFieldTable(n + 1);
  return r;
}

std::vector<database::PromptTypesRecord> TemplatePromptTypes() {
  return {
      {QStringLiteral("S"), QStringLiteral("SCORE")},
      {QStringLiteral("Q"), QStringLiteral("QUESTION/ANSWER")},
      {QStringLiteral("R"), QStringLiteral("RECORD READING")},
      {QStringLiteral("P"), QStringLiteral("PARAGRAPH")},
  };
}

database::CommentsCategoryDescribeRecord PromptCommentCategory() {
  return {QStringLiteral("PRMPT"), QStringLiteral("PROMPT COMMENTS")};
}

namespace detail {

// An equal version is refused as well. In a text comparison "1.10" is lower than "1.9", because
// "1" sorts before "9" at the third character.
void RequireOlderVersion(const QString& version) {
  // Versions are compared as texts, character by character, as the program compares them.
  if (version.compare(QString::fromUtf8(database::schema::StructureVersion), Qt::CaseSensitive) >= 0)
    throw std::invalid_argument("the older layout needs a version lower than " +
                                std::string(database::schema::StructureVersion) + ", not \"" +
                                version.toStdString() + "\"");
}

void BuildDatabase(const QString& path, Layout layout, const QString& version,
                   const std::function<void(dao::Database&)>& fill) {
  WriteNewDatabase(path, [&](dao::Database& db) {
    for (const dao::TableDef& def : database::schema::LayoutDefs(layout)) db.CreateTable(def);

    // Older tables lack some of the record's fields, so only the fields they have are written.
    const RecordFields which = layout == Layout::Current ? RecordFields::All : RecordFields::Present;
    AddRow(db, database::AdbInfoRecord{version}, which);
    AddRow(db, TemplateBuildingInfo(), which);
    for (const auto& type : TemplatePromptTypes()) AddRow(db, type, which);
    // New buildings carry the prompt-comment category that the upgrade gives older ones.
    if (layout == Layout::Current) AddRow(db, PromptCommentCategory(), which);

    // The template writers pass an empty function, and calling that would throw.
    if (fill) fill(db);
  });
}

}  // namespace detail

void WriteNewDatabase(const QString& path, const std::function<void(dao::Database&)>& build) {
  // Refuses an existing file before anything is touched.
  std::shared_ptr<dao::Database> db = dao::CreateDatabase(path);
  // Creation stays outside the try: if it is refused because the file exists, the clean-up below
  // must not delete that file.
  try {
    build(*db);
    db->Close();
  } catch (...) {
    // Errors during clean-up are swallowed so that the rethrow passes on the first failure.
    try {
      db->Close();
    } catch (...) {
    }
    try {
      dao::DeleteDatabaseFile(path);
    } catch (...) {
    }
    throw;
  }
}

void WriteTemplate(const QString& path) {
  detail::BuildDatabase(path, Layout::Current, QString::fromUtf8(database::schema::StructureVersion), {});
}

void WriteOlderTemplate(const QString& path, const QString& version) {
  detail::RequireOlderVersion(version);
  detail::BuildDatabase(path, Layout::Older, version, {});
}

}  // namespace tools
