/*
 * Defines the two tables of the report template and creates them in a new database file.
 * ReportTemplateTables builds the definitions in memory, and WriteReportTemplate passes
 * WriteNewDatabase a callback that creates each one in the order returned. No rows are added, and
 * Audit_ID is the field both tables have for tying detail rows to their audit.
 */
#include "lib/report_template.h"

#include "lib/template_builder.h"

namespace tools {

namespace {

// The size matters for Text fields; the numeric and Memo fields here leave it at 0. Zero-length
// text is allowed on every field, whatever its type, so callers need not ask for it.
dao::FieldDef Field(const char* name, dao::FieldType type, int size = 0) {
  dao::FieldDef f;
  f.name = QString::fromUtf8(name);
  f.type = type;
  f.size = size;
  f.allowZeroLength = true;
  return f;
}

}  // namespace

std::vector<dao::TableDef> ReportTemplateTables() {
  using dao::FieldType;
  dao::TableDef main;
  main.name = QStringLiteral("TMP Audit Main");
  main.fields = {
      Field("Room Number", FieldType::Text, 10), Field("Date", FieldType::Text, 10),
      Field("Time", FieldType::Text, 8),         Field("Audit_ID", FieldType::Long),
      Field("Comment", FieldType::Text, 255),    Field("Scheme Number", FieldType::Text, 8),
      Field("AuditorID", FieldType::Text, 9),    Field("Score", FieldType::Double),
  };
  main.indexes = {dao::IndexDef::Make(QStringLiteral("AuditID"), QStringLiteral("Audit_ID"))};

  dao::TableDef detail;
  detail.name = QStringLiteral("TMP Audit Detail");
  detail.fields = {
      Field("Audit_ID", FieldType::Long),          Field("Prompt", FieldType::Text, 5),
      Field("Score", FieldType::Integer),          Field("Weight", FieldType::Integer),
      Field("Prompt Comment", FieldType::Text, 255), Field("Paragraph", FieldType::Memo),
      Field("Type", FieldType::Text, 1),
  };
  detail.indexes = {dao::IndexDef::Make(QStringLiteral("AuditID"), QStringLiteral("Audit_ID"))};
  return {main, detail};
}

void WriteReportTemplate(const QString& path) {
  WriteNewDatabase(path, [](dao::Database& db) {
    for (const dao::TableDef& def : ReportTemplateTables()) db.CreateTable(def);
  });
}

}  // namespace tools
