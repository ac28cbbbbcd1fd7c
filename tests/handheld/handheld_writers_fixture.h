#pragma once
// A program folder with the empty handheld table files and a copy of the
// sample building opened through the database layer, with helpers that run a
// writer on one file and read its rows back.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

#include "fixtures/program_folder.h"
#include "handheld/handheld_files.h"
#include "platform/dao/dao.h"
#include "program/main_state.h"
#include "support/znt_test.h"

namespace handheldtest {

class WritersTest : public testsupport::ZntTest {
 protected:
  void SetUp() override {
    testsupport::ZntTest::SetUp();
    program::ProgramFolder = ProgramFolder();
    fixtures::CopyHandheldFiles(ProgramFolder());
    fixtures::CopySampleBuilding(DataFolder() + QStringLiteral("ZNT_SAMPLE.MDB"));
    building_ = dao::OpenDatabase(DataFolder() + QStringLiteral("ZNT_SAMPLE.MDB"));
  }
  void TearDown() override {
    cursors_.clear();
    if (building_) building_->Close();
    testsupport::ZntTest::TearDown();
  }

 public:
  // The helpers are public so that tables of cases can use them.
  dao::Database& Building() { return *building_; }
  // A cursor of the building on `table`, opened once and kept for the test.
  dao::Recordset* Table(const QString& table) {
    auto& cursor = cursors_[table];
    if (!cursor) cursor = building_->OpenTable(table);
    return cursor.get();
  }
  // Adds a row to a building table: fields and values in pairs.
  void AddRow(const QString& table, const std::vector<std::pair<const char*, dao::Variant>>& values) {
    auto rs = building_->OpenTable(table);
    rs->AddNew();
    for (const auto& [field, value] : values) rs->Set(field, value);
    rs->Update();
  }
  // Sets one field of every row of a building table whose `keyField` equals `key`.
  void SetField(const QString& table, const char* keyField, const dao::Variant& key, const char* field,
                const dao::Variant& value) {
    auto rs = building_->OpenTable(table);
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
      if (keyField && !(rs->Get(keyField) == key)) continue;
      rs->Edit();
      rs->Set(field, value);
      rs->Update();
    }
  }
  void DeleteRows(const QString& table) {
    auto rs = building_->OpenTable(table);
    while (rs->RecordCount() > 0) {
      rs->MoveFirst();
      rs->Delete();
    }
  }

  // Opens the handheld file, hands its cursor to `write` and closes it again.
  void Write(const QString& file, const std::function<void(dao::Recordset&)>& write) {
    handheld::HandheldTable table(file);
    ASSERT_TRUE(table.IsOpen()) << file.toStdString();
    write(*table.Cursor());
    table.Close();
    EXPECT_FALSE(dao::InTransaction());
  }

  // The rows of a handheld file in stored order, each as its columns' values
  // joined by "|" ("~" for Null).
  QStringList Rows(const QString& file, const QStringList& columns) {
    QStringList rows;
    auto db = dao::OpenDatabase(handheld::HandheldFilePath(file), false, true);
    auto rs = db->OpenTable(QStringLiteral("SFTable"));
    if (rs->RecordCount() > 0) {
      for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        QStringList values;
        for (const QString& column : columns) {
          const dao::Variant v = rs->Get(column);
          values << (v.isNull() ? QStringLiteral("~") : v.toString());
        }
        rows << values.join(QLatin1Char('|'));
      }
    }
    rs->Close();
    db->Close();
    return rows;
  }

 private:
  std::shared_ptr<dao::Database> building_;
  std::map<QString, std::unique_ptr<dao::Recordset>> cursors_;
};

}  // namespace handheldtest
