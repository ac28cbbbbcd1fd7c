#pragma once
// Writes the template of the temporary report database,
// "Report_Template_001.mdb": the two empty tables that the report data build
// fills for the reports that read it.
//
//   "TMP Audit Main":   one row per audit
//   "TMP Audit Detail": one row per prompt score ("Type" "S") and one per
//                       paragraph ("Type" "P") of an audit
//
// Every text field allows the zero-length text; each table has the index
// "AuditID" on "Audit_ID".
#include <QString>

#include <vector>

#include "platform/dao/dao.h"

namespace tools {

// The template's file name in the program folder.
inline constexpr const char* ReportTemplateFileName = "Report_Template_001.mdb";

// The definitions of the two tables, in the order they are created.
std::vector<dao::TableDef> ReportTemplateTables();

// Writes a new report template with both tables empty. An existing file is
// refused (dao error 3204); a failure half-way leaves no file behind.
void WriteReportTemplate(const QString& path);

}  // namespace tools
