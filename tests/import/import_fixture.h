#pragma once
// The started program in administrator mode with a folder of generated import
// sources, and the Import page's controls to choose and import them.
#include <gtest/gtest.h>

#include <QDir>
#include <QListWidget>
#include <QStringList>

#include <map>

#include "database/building_db.h"
#include "fixtures/started_program.h"
#include "import/import_page.h"
#include "lib/import_source.h"
#include "mainwindow/setup_page.h"
#include "platform/dao/dao.h"
#include "program/file_system_lists.h"

namespace importtest {

using tools::ImportSourceData;
using tools::SourceRow;

// Every row of every table of the open building, each table's rows as texts
// in sorted order.
using Dump = std::map<QString, QStringList>;

class ImportTest : public fixtures::StartedProgramTest {
 protected:
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    ASSERT_FALSE(Start(QStringLiteral("[KORVELIN]")).has_value());
    Ui().ClearCalls();
    // The start-up leaves the hourglass to the window's activation.
    ui::SetMousePointer(ui::Pointer::Default);
    sources_ = TempRoot() + QStringLiteral("sources/");
    ASSERT_TRUE(QDir().mkpath(sources_));
  }

  importer::ImportPage& Page() { return *Form().Setup->Import; }
  const QString& Sources() const { return sources_; }

  // A source whose "Building Information" row names the building.
  static ImportSourceData Source(const QString& buildingName = QStringLiteral("Main Hall")) {
    ImportSourceData data;
    data.rows["Building Information"] = {{{"Building Name", buildingName},
                                          {"Customer Name", "Harbour City"},
                                          {"QC Ceiling", 100.0},
                                          {"QC Low Score", 2.0},
                                          {"QC Acceptable Score", 6.0},
                                          {"QC High Score", 10.0}}};
    return data;
  }
  void Write(const QString& name, const ImportSourceData& data) { tools::WriteImportSource(sources_ + name, data); }

  // Shows the sources folder in the page's lists and selects `names`.
  void Select(const QStringList& names) {
    Page().Dir2->SetPath(sources_);
    Page().File2->SetPath(sources_);
    for (int i = 0; i < Page().File2->count(); ++i) {
      QListWidgetItem* item = Page().File2->item(i);
      item->setSelected(names.contains(item->text()));
    }
  }
  QStringList SelectedNames() {
    QStringList names;
    for (QListWidgetItem* item : Page().File2->selectedItems()) names << item->text();
    names.sort();
    return names;
  }

  // Clicks "Import", answering Yes to the backup question and OK to what
  // follows (`title`).
  void Import(const QString& title = QStringLiteral("COMPLETE")) {
    Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("FYI"));
    Ui().ExpectMsgBox(ui::Answer::OK, title);
    Page().Command10_Click();
  }
  QString LastMessage() { return Ui().Last(testsupport::UiCallKind::MsgBox).text; }

  // Rows of the building database.
  dao::QueryResult Query(const QString& sql, const dao::Variants& params = {}) {
    return database::BuildingDb->OpenQuery(sql, params);
  }
  dao::Variant BuildingInfo(const QString& field) {
    return Query(QStringLiteral("SELECT [%1] FROM [Building Info]").arg(field)).rows.at(0).at(0);
  }
  // The room's fields "Room Name", "Room Type" and "Sort Field 1" to "4"; an
  // empty list when there is no such room.
  dao::Variants Room(const QString& number) {
    const dao::QueryResult r = Query(
        "SELECT [Room Name],[Room Type],[Sort Field 1],[Sort Field 2],[Sort Field 3],[Sort Field 4] FROM [Room Info] "
        "WHERE [Room Number] = ?",
        {number});
    return r.rows.empty() ? dao::Variants{} : r.rows[0];
  }
  Dump DumpBuilding() {
    Dump dump;
    for (const QString& table : database::BuildingDb->TableNames()) {
      QStringList rows;
      for (const dao::Variants& row : Query(QStringLiteral("SELECT * FROM [%1]").arg(table)).rows) {
        QStringList cells;
        for (const dao::Variant& v : row) cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        rows << cells.join(QLatin1Char('|'));
      }
      rows.sort();
      dump[table] = rows;
    }
    return dump;
  }
  long long Count(const QString& table) {
    return Query(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(table)).rows.at(0).at(0).toLong();
  }
  // The description of a code in a code table; "<none>" without the row.
  dao::Variant Description(const QString& table, const QString& codeField, const QString& code) {
    const dao::QueryResult r =
        Query(QStringLiteral("SELECT [Description] FROM [%1] WHERE [%2] = ?").arg(table, codeField), {code});
    return r.rows.empty() ? dao::Variant("<none>") : r.rows[0][0];
  }

  QString sources_;
};

}  // namespace importtest
