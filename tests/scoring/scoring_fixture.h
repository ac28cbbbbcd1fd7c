#pragma once
// Small buildings for the scoring tests: the template's structure with the
// rows each test adds, and readers of what the rule and the run left behind.
#include <QString>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "fixtures/program_folder.h"
#include "platform/dao/dao.h"

namespace scoringtest {

using Fields = std::initializer_list<std::pair<const char*, dao::Variant>>;

// Adds one row to `table`.
inline void AddRow(dao::Database& db, const char* table, Fields fields) {
  auto rs = db.OpenTable(QString::fromLatin1(table));
  rs->AddNew();
  for (const auto& [name, value] : fields) rs->Set(QString::fromLatin1(name), value);
  rs->Update();
}

// A building made from the template with rooms "101" and "102" of type
// "OFFICE" and the scheme "STD".
inline std::shared_ptr<dao::Database> NewSmallBuilding(const QString& path) {
  fixtures::CopyTemplate(path);
  auto db = dao::OpenDatabase(path);
  AddRow(*db, "Room Types", {{"Room Type", "OFFICE"}, {"Description", "OFFICE"}});
  AddRow(*db, "Room Info", {{"Room Number", "101"}, {"Room Name", "RECEPTION"}, {"Room Type", "OFFICE"}});
  AddRow(*db, "Room Info", {{"Room Number", "102"}, {"Room Name", "BACK OFFICE"}, {"Room Type", "OFFICE"}});
  AddRow(*db, "Scheme Names", {{"Scheme Number", "STD"}, {"Description", "STANDARD"}});
  return db;
}

inline void AddAudit(dao::Database& db, int id, const char* room, const char* date, const char* scheme,
                     dao::Variant score) {
  AddRow(db, "Audit Main",
         {{"Audit_ID", id},
          {"Room Number", room},
          {"Date", date},
          {"Time", "09:00 am"},
          {"Scheme Number", scheme},
          {"AuditorID", "JDOE"},
          {"Score", score}});
}
inline void AddWeight(dao::Database& db, const char* prompt, int weight) {
  AddRow(db, "Scheme Prompts", {{"Scheme Number", "STD"}, {"Room Type", "OFFICE"}, {"Prompt", prompt}, {"Weight", weight}});
}
inline void AddScore(dao::Database& db, int auditId, const char* prompt, int score) {
  AddRow(db, "Audits- Score", {{"Audit_ID", auditId}, {"Prompt", prompt}, {"Score", score}});
}
inline void AddComment(dao::Database& db, int auditId, const char* prompt, const char* code, const char* category) {
  AddRow(db, "Audits- Prompt Comment",
         {{"Audit_ID", auditId}, {"Prompt", prompt}, {"Prompt Comment", code}, {"Category", category}});
}
inline void AddQuestion(dao::Database& db, const char* prompt, int sequence, bool asked, int yes, int no) {
  AddRow(db, "Prompt Questions",
         {{"Prompt", prompt},
          {"Sequence Number", sequence},
          {"Status", asked},
          {"Question", "ANY QUESTION?"},
          {"Preferred Answer", true},
          {"Score_YES", yes},
          {"Score_NO", no}});
}
inline void AddAnswer(dao::Database& db, int auditId, const char* prompt, int sequence, bool yes) {
  AddRow(db, "Audits- Answer", {{"Audit_ID", auditId}, {"Prompt", prompt}, {"Sequence", sequence}, {"Answer", yes}});
}
// One row of the audit in each of the six detail tables.
inline void AddDetailRows(dao::Database& db, int auditId) {
  AddScore(db, auditId, "00001", 8);
  AddAnswer(db, auditId, "00010", 1, true);
  AddComment(db, auditId, "00001", "C100", "PRMPT");
  AddRow(db, "Audits- Paragraph", {{"Audit_ID", auditId}, {"Prompt", "00030"}, {"Paragraph", "REMARK"}});
  AddRow(db, "Audits- Reading", {{"Audit_ID", auditId}, {"Prompt", "00020"}, {"Reading", 21.5}});
  AddRow(db, "Audits- Item Comments", {{"Audit_ID", auditId}, {"Prompt", "00001"}, {"Type", "S"}, {"Comment", "X"}});
}

inline const char* const kDetailTables[] = {"Audits- Answer",  "Audits- Paragraph", "Audits- Prompt Comment",
                                             "Audits- Reading", "Audits- Score",     "Audits- Item Comments"};

// The number of rows of `table` whose "Audit_ID" is `auditId`.
inline int RowsOf(dao::Database& db, const char* table, int auditId) {
  const dao::QueryResult r = db.OpenQuery(
      QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [Audit_ID] = ?").arg(QString::fromLatin1(table)), {auditId});
  return static_cast<int>(r.rows.at(0).at(0).toLong());
}

// "Score" of the audit in "Audit Main"; Null when the audit is gone.
inline dao::Variant AuditScore(dao::Database& db, int auditId) {
  const dao::QueryResult r =
      db.OpenQuery(QStringLiteral("SELECT [Score] FROM [Audit Main] WHERE [Audit_ID] = ?"), {auditId});
  return r.rows.empty() ? dao::Variant() : r.rows.front().front();
}

// The audit's prompt scores as "prompt=score", in prompt order.
inline QStringList PromptScores(dao::Database& db, int auditId) {
  const dao::QueryResult r = db.OpenQuery(
      QStringLiteral("SELECT [Prompt], [Score] FROM [Audits- Score] WHERE [Audit_ID] = ? ORDER BY [Prompt]"),
      {auditId});
  QStringList out;
  for (const auto& row : r.rows) out << row[0].toString() + QLatin1Char('=') + row[1].toString();
  return out;
}

// The audit's prompt comments as "prompt code category", in stored order.
inline QStringList PromptComments(dao::Database& db, int auditId) {
  const dao::QueryResult r = db.OpenQuery(
      QStringLiteral("SELECT [Prompt], [Prompt Comment], [Category] FROM [Audits- Prompt Comment] "
                     "WHERE [Audit_ID] = ? ORDER BY rowid"),
      {auditId});
  QStringList out;
  for (const auto& row : r.rows) out << row[0].toString() + ' ' + row[1].toString() + ' ' + row[2].toString();
  return out;
}

}  // namespace scoringtest
