/*
 * Creates a database in the layout of an import source and fills it with given rows, or makes up
 * sample rows for it. The table list is the base: the writer takes a copy of each definition,
 * applies the omissions and type changes the caller asks for, then creates the table and adds its
 * rows, in one transaction. The sample data depends only on its two arguments, so equal calls give
 * equal contents.
 */
#include "lib/import_source.h"

#include <memory>
#include <vector>

namespace tools {

namespace {

dao::FieldDef Of(const char* name, dao::FieldType type, int size = 0) {
  dao::FieldDef f;
  f.name = QString::fromLatin1(name);
  f.type = type;
  f.size = size;
  return f;
}
dao::FieldDef Text(const char* name, int size) { return Of(name, dao::FieldType::Text, size); }

dao::TableDef Table(const char* name, std::vector<dao::FieldDef> fields, std::vector<dao::IndexDef> indexes = {}) {
  dao::TableDef def;
  def.name = QString::fromLatin1(name);
  def.fields = std::move(fields);
  def.indexes = std::move(indexes);
  return def;
}

// Several fields are separated by ";", as in "Room Number;Date".
dao::IndexDef Index(const char* name, const char* fields) {
  return dao::IndexDef::Make(QString::fromLatin1(name), QString::fromLatin1(fields));
}

}  // namespace

std::vector<dao::TableDef> ImportSourceTables() {
  using dao::FieldType;
  std::vector<dao::FieldDef> inspections = {Text("Room Number", 20), Of("Date", FieldType::Date),
                                            Of("Time", FieldType::Date),  Of("Comment", FieldType::Memo),
                                            Text("Inspector ID", 20),     Of("Score", FieldType::Double),
                                            Text("Scheme Number", 20)};
  // After the 7 named columns come 100 Integer columns named "1" to "100", which makes 107 in the
  // table. The sample data fills the first four of them.
  for (int j = 1; j <= 100; ++j) inspections.push_back(Of(QByteArray::number(j).constData(), FieldType::Integer));
  return {
      Table("Building Information",
            {Text("Building Name", 50), Text("Customer Name", 50), Of("QC Ceiling", FieldType::Double),
             Of("QC Low Score", FieldType::Double), Of("QC Acceptable Score", FieldType::Double),
             Of("QC High Score", FieldType::Double)}),
      Table("Room Info",
            {Text("Room Number", 20), Text("Room Name", 50), Text("Schedule", 20), Text("Sort Field 1", 20),
             Text("Sort Field 2", 20)},
            {Index("PrimaryKey", "Room Number")}),
      Table("Inv Sort Field 1", {Text("Sort Field", 20), Text("Description", 50)}),
      Table("Inv Sort Field 2", {Text("Sort Field", 20), Text("Description", 50)}),
      Table("Cleaning Schedules- Describe", {Text("Cleaning Schedule", 20), Text("Description", 50)}),
      Table("Inventory Items", {Of("Item Number", FieldType::Long), Text("Item Description", 50)}),
      Table("Quality Comments", {Text("Comment Code", 20), Text("DC Description", 50), Of("CPU Description", FieldType::Memo)}),
      Table("Quality Inspections", inspections),
      Table("Quality Inspections- Comments",
            {Text("Room Number", 20), Of("Date", FieldType::Date), Of("Prompt", FieldType::Long), Text("Comment Code", 20)},
            {Index("RoomDate", "Room Number;Date")}),
      Table("Quality Schemes- Describe", {Text("Scheme Number", 20), Text("Description", 50)},
            {Index("PrimaryKey", "Scheme Number")}),
      Table("Quality Schemes",
            {Text("Scheme Number", 20), Text("Cleaning Schedule", 20), Of("Prompt", FieldType::Long),
             Of("Importance", FieldType::Long)},
            {Index("Scheme", "Scheme Number;Cleaning Schedule;Prompt")}),
  };
}

void WriteImportSource(const QString& path, const ImportSourceData& data) {
  std::shared_ptr<dao::Database> db = dao::CreateDatabase(path);
  dao::BeginTrans();
  try {
    for (dao::TableDef def : ImportSourceTables()) {
      // An omitted table is neither created nor filled, even when data.rows has rows for it.
      if (data.omittedTables.contains(def.name, Qt::CaseInsensitive)) continue;
      // Omitted fields are given with their table, for example "Room Info/Schedule", because names
      // such as "Description" occur in several tables. Case is ignored.
      std::erase_if(def.fields, [&](const dao::FieldDef& f) {
        return data.omittedFields.contains(def.name + QLatin1Char('/') + f.name, Qt::CaseInsensitive);
      });
      // The prefix catches two tables, "Quality Inspections" and "Quality Inspections- Comments",
      // so the dates that link them stay of one type.
      if (data.textDates && def.name.startsWith(QLatin1String("Quality Inspections"))) {
        for (dao::FieldDef& f : def.fields) {
          if (f.name == QLatin1String("Date") || f.name == QLatin1String("Time")) {
            f.type = dao::FieldType::Text;
            f.size = 30;
          }
        }
      }
      db->CreateTable(def);
      const auto rows = data.rows.find(def.name);
      if (rows == data.rows.end()) continue;
      auto table = db->OpenTable(def.name);
      for (const SourceRow& row : rows->second) {
        table->AddNew();
        for (const auto& [field, value] : row) table->Set(field, value);
        table->Update();
      }
    }
    dao::CommitTrans();
  } catch (...) {
    // Unwinding has already released the open table. The rollback undoes the tables and rows, and
    // the database is closed before the error goes on to the caller.
    dao::Rollback();
    db->Close();
    throw;
  }
  db->Close();
}

// Variant 0 gives the North Wing and every other value the South Wing. With rooms at 0 the fixed
// tables are still filled, while rooms, inspections and comments stay empty.
ImportSourceData SampleImportSource(int variant, int rooms) {
  ImportSourceData data;
  const bool south = variant != 0;
  auto& r = data.rows;
  r["Building Information"] = {{{"Building Name", south ? "South Wing" : "North Wing"},
                                {"Customer Name", "Harbour City Facilities"},
                                {"QC Ceiling", 100.0},
                                {"QC Low Score", 2.0},
                                {"QC Acceptable Score", south ? 6.0 : 7.0},
                                {"QC High Score", 10.0}}};
  const char* schedules[] = {"OFFICE", "REST", "CORR"};
  // These codes are in lower case while the schedules array, used for rooms and schemes, has them
  // in upper case, so the rows belong together only when case is ignored.
  r["Cleaning Schedules- Describe"] = {{{"Cleaning Schedule", "office"}, {"Description", "Office"}},
                                       {{"Cleaning Schedule", "rest"}, {"Description", "Restroom"}},
                                       {{"Cleaning Schedule", "corr"}, {"Description", "Corridor"}}};
  r["Inv Sort Field 1"] = {{{"Sort Field", "F1"}, {"Description", "First floor"}},
                           {{"Sort Field", "F2"}, {"Description", "Second floor"}}};
  r["Inv Sort Field 2"] = {{{"Sort Field", south ? "SOUTH" : "NORTH"}, {"Description", south ? "South side" : "North side"}}};
  r["Inventory Items"] = {{{"Item Number", 1}, {"Item Description", "Dusting"}},
                          {{"Item Number", 2}, {"Item Description", "Floors"}},
                          {{"Item Number", 3}, {"Item Description", "Trash"}},
                          {{"Item Number", 4}, {"Item Description", "Glass"}},
                          {{"Item Number", 5}, {"Item Description", "Available"}}};
  r["Quality Comments"] = {{{"Comment Code", "C1"}, {"DC Description", "Dust"}, {"CPU Description", "Dust on surfaces"}},
                           {{"Comment Code", "C2"}, {"DC Description", "Floor dirty"}, {"CPU Description", "The floor was not swept"}}};
  r["Quality Schemes- Describe"] = {{{"Scheme Number", "1"}, {"Description", "Standard"}}};
  auto& schemePrompts = r["Quality Schemes"];
  // Three schedules by four items give 12 rows. Item 5 is in "Inventory Items" but in no scheme.
  for (const char* schedule : schedules) {
    for (int item = 1; item <= 4; ++item)
      schemePrompts.push_back({{"Scheme Number", "1"}, {"Cleaning Schedule", schedule}, {"Prompt", item}, {"Importance", 1}});
  }
  // Room numbers: the North Wing from 101, the South Wing from 101 + half,
  // so that half of them clash.
  const int first = south ? 101 + rooms / 2 : 101;
  auto& roomRows = r["Room Info"];
  auto& inspections = r["Quality Inspections"];
  auto& comments = r["Quality Inspections- Comments"];
  for (int i = 0; i < rooms; ++i) {
    const QString number = QString::number(first + i);
    roomRows.push_back({{"Room Number", number},
                        {"Room Name", QStringLiteral("Room %1").arg(number)},
                        {"Schedule", schedules[i % 3]},
                        {"Sort Field 1", i % 2 ? "F2" : "F1"},
                        {"Sort Field 2", south ? "SOUTH" : "NORTH"}});
    for (int k = 0; k < 2; ++k) {
      // k picks March or April and i the day, 10 to 19: i = 12, k = 1 gives 2024-04-12. The month
      // keeps the two inspections of one room apart.
      const QString date = QStringLiteral("2024-0%1-1%2").arg(3 + k).arg(i % 10);
      // The time is a fraction of a day, on the half hour from 08:30 to 16:30: i = 0, k = 0 gives
      // 510 / 1440, about 0.354, which is 08:30. Scores lie between 80 and 99.
      SourceRow inspection = {{"Room Number", number},
                              {"Date", date},
                              {"Time", ((8 + (i + k) % 9) * 60 + 30) / 1440.0},
                              {"Inspector ID", k ? "jdoe" : "asmith"},
                              {"Score", 80.0 + (i + k) % 20},
                              {"Scheme Number", "1"}};
      // The values under "1" to "4" cycle within 5 to 10; i = 0, k = 0 gives 6, 7, 8, 9.
      for (int j = 1; j <= 4; ++j) inspection.push_back({QString::number(j), 5 + (i + j + k) % 6});
      inspections.push_back(inspection);
      // Picks one inspection in three: for i = 0 the first, for i = 1 none, for i = 2 the second.
      // Room number and date repeat those of the inspection, which ties the comment to it.
      if ((i + k) % 3 == 0) comments.push_back({{"Room Number", number}, {"Date", date}, {"Prompt", 2}, {"Comment Code", "C2"}});
    }
  }
  return data;
}

}  // namespace tools
