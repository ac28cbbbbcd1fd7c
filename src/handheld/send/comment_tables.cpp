// The comment-link file and the two comment-category files. The category files
// put the prompt comments ("PRMPT") first in each building's rows.
#include <algorithm>
#include <vector>

#include "handheld/handheld_rows.h"
#include "handheld/send/table_writers.h"
#include "platform/runtime/text.h"

namespace handheld {

namespace {

const QString kPrimaryKey = QStringLiteral("PrimaryKey");
const QString kPromptCategory = QStringLiteral("PRMPT");

struct CategoryEntry {
  QString key;       // "!" for "PRMPT", else "z-" and the ordering text
  QString category;  // the category code as stored
  QString second;    // the comment code or the category description
};

// Reads the rows of a category table into entries, then sorts them by key
// without regard to case, entries with equal keys staying in reading order.
std::vector<CategoryEntry> SortedEntries(dao::Recordset* table, const QString& index, const char* secondField) {
  std::vector<CategoryEntry> entries;
  WalkRows(table, index, [&] {
    CategoryEntry entry;
    entry.category = ReadText(*table, "Category");
    entry.second = ReadText(*table, secondField);
    entry.key = entry.category == kPromptCategory ? QStringLiteral("!") : QStringLiteral("z-") + entry.second;
    entries.push_back(std::move(entry));
  });
  std::stable_sort(entries.begin(), entries.end(), [](const CategoryEntry& a, const CategoryEntry& b) {
    return runtime::CompareText(a.key, b.key) < 0;
  });
  return entries;
}

void WriteEntries(const std::vector<CategoryEntry>& entries, const char* secondColumn, dao::Recordset& target,
                  const QString& bldgId) {
  for (const CategoryEntry& entry : entries) {
    NewRow row(target);
    row.Set("CATEGORY", dao::Variant(entry.category));
    row.Set(secondColumn, dao::Variant(entry.second));
    row.Set("BLDG_ID", dao::Variant(bldgId));
    row.Store();
  }
}

}  // namespace

void WriteCommentPromptTable(dao::Recordset* commentsPrompts, dao::Recordset* comments, dao::Recordset& target,
                             const QString& bldgId) {
  // Tables made by the upgrade have no "PrimaryKey" and are read in stored order.
  WalkRows(commentsPrompts, kPrimaryKey, [&] {
    NewRow row(target);
    row.Copy("CMTCODE", *commentsPrompts, "Comment Code");
    row.Copy("PROMPT", *commentsPrompts, "Prompt");
    row.Set("BLDG_ID", dao::Variant(bldgId));
    row.Store();
  });
  WalkRows(comments, kPrimaryKey, [&] {
    NewRow row(target);
    row.Copy("CMTCODE", *comments, "Comment Code");
    row.Set("PROMPT", dao::Variant("00000"));
    row.Set("BLDG_ID", dao::Variant(bldgId));
    row.Store();
  });
}

void WriteCommentCategoryTable(dao::Recordset* commentsCategory, dao::Recordset& target, const QString& bldgId) {
  const std::vector<CategoryEntry> entries = SortedEntries(commentsCategory, QStringLiteral("Category"), "Comment Code");
  WriteEntries(entries, "CMTCODE", target, bldgId);
}

void WriteCategoryTable(dao::Recordset* categories, dao::Recordset& target, const QString& bldgId) {
  const std::vector<CategoryEntry> entries = SortedEntries(categories, kPrimaryKey, "Description");
  WriteEntries(entries, "DESC", target, bldgId);
}

}  // namespace handheld
