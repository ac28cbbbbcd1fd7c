#pragma once
// Writes stand-ins for the cleaning system's building databases: SQLite files,
// made through the database layer, with the tables, fields and indexes that the
// import reads. Tests give the rows; the demo and the benchmarks take a sample
// building of a given size.
#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

#include "platform/dao/dao.h"

namespace tools {

// One source row: values by field name; fields not named are Null.
using SourceRow = std::vector<std::pair<QString, dao::Variant>>;

struct ImportSourceData {
  // Rows of each table, in stored order.
  std::map<QString, std::vector<SourceRow>> rows;
  // Tables left out of the file.
  QStringList omittedTables;
  // Fields left out of their table, each as "table/field".
  QStringList omittedFields;
  // The "Date" and "Time" fields of "Quality Inspections" and "Quality
  // Inspections- Comments" as texts of 30 characters instead of Date/Time
  // fields, for sources that hold them as they were typed.
  bool textDates = false;
};

// The definitions of the source tables: "Building Information", "Room Info",
// "Inv Sort Field 1" and "2", "Cleaning Schedules- Describe", "Inventory
// Items", "Quality Comments", "Quality Inspections" (with the score fields
// "1" to "100"), "Quality Inspections- Comments", "Quality Schemes- Describe"
// and "Quality Schemes". No index is unique, so tests may repeat keys.
std::vector<dao::TableDef> ImportSourceTables();

// Writes a new source file at `path` (an existing file is refused with 3204).
void WriteImportSource(const QString& path, const ImportSourceData& data);

// A sample source: `variant` 0 is the North Wing, 1 the South Wing (the same
// inventory items; room numbers that partly clash), with `rooms` rooms and
// two inspections per room.
ImportSourceData SampleImportSource(int variant, int rooms);

}  // namespace tools
