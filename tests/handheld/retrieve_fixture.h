/*
 * Puts a test in front of a started program whose current database is ZNT_SAMPLE.MDB and whose
 * clock is set to a known time. A test writes handheld rows and extra buildings to disk, starts
 * the retrieve itself, then compares the results window and the tables with what it expects. The
 * table helpers open a building file of their own and close it before returning, so they work
 * apart from the tables the program holds open. The mode word and user set at the start are shared
 * program state.
 */
#pragma once
// A started program whose handheld result files a retrieve test fills, with
// readers of the results window and of the buildings' tables afterwards.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>
#include <QTreeWidget>

#include "database/building_db.h"
#include "fixtures/handheld_results.h"
#include "fixtures/started_program.h"
#include "handheld/palm_saved_audits.h"
#include "platform/dao/dao.h"
#include "platform/files/files.h"
#include "program/main_state.h"

namespace handheldtest {

class RetrieveTest : public fixtures::StartedProgramTest {
 protected:
  void SetUp() override {
    // The folders and the database name are set before OpenBuildingDatabase, which takes no
    // arguments and so depends on them. The clock value is what activity rows show as 2026-03-09
    // and 2:05 pm.
    fixtures::StartedProgramTest::SetUp();
    program::ProgramFolder = ProgramFolder();
    program::DataFolder = DataFolder();
    program::CurrentDatabaseFile = QStringLiteral("ZNT_SAMPLE.MDB");
    program::RequiredDatabaseVersion = QStringLiteral("1.6.2");
    Ui().SetDateTime(QDateTime(QDate(2026, 3, 9), QTime(14, 5)));
    Form();
    database::OpenBuildingDatabase();
    // The transfer window's mode word and the handheld user of the retrieve.
    program::FormMessage = QStringLiteral("RETRIEVE");
    program::FormMessage2 = QStringLiteral("DEMO");
  }
  // A test that stops early may leave nested transactions, so they are rolled back one by one
  // until none is open.
  void TearDown() override {
    while (dao::InTransaction()) dao::Rollback();
    fixtures::StartedProgramTest::TearDown();
  }

  void AddBuilding(const QString& file) { fixtures::CopySampleBuilding(DataFolder() + file); }
  void Hand(const char* file, const std::vector<fixtures::HandheldRow>& rows) {
    fixtures::WriteHandheldRows(ProgramFolder(), QString::fromUtf8(file), rows);
  }

  // The results window's rows: name|saved|skipped|box.
  QStringList Results() {
    QStringList rows;
    // A window that was not loaded gives the same empty list as one without rows.
    if (!handheld::SavedAuditsWindowLoaded()) return rows;
    QTreeWidget* list = handheld::SavedAuditsWindow().ListView1;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = list->topLevelItem(i);
      rows << QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join('|');
    }
    return rows;
  }
  QString Log(int box) { return handheld::SavedAuditsWindow().LogText(box); }

  // Rows of a building table read afresh: the given fields joined by "|".
  QStringList Rows(const QString& file, const QString& table, const QStringList& fields) {
    QStringList rows;
    auto db = dao::OpenDatabase(DataFolder() + file, false, true);
    auto rs = db->OpenTable(table);
    if (rs->RecordCount() > 0) {
      for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        QStringList values;
        // Null becomes "~", which keeps it apart from an empty string, shown as nothing between
        // the bars.
        for (const QString& f : fields) values << (rs->Get(f).isNull() ? QStringLiteral("~") : rs->Get(f).toString());
        rows << values.join('|');
      }
    }
    rs->Close();
    db->Close();
    return rows;
  }
  QStringList Activity(const QString& file) {
    return Rows(file, "Activity_Palm", {"Counter", "PalmUserID", "Date", "Time", "ActionTaken"});
  }
  // Returns an empty string when the room is absent. A room that exists gives at least its seven
  // bars, so isEmpty() tests for absence.
  QString Room(const QString& file, const QString& room) {
    auto db = dao::OpenDatabase(DataFolder() + file, false, true);
    auto rs = db->OpenTable("Room Info");
    rs->SetIndex("PrimaryKey");
    rs->Seek("=", {dao::Variant(room)});
    QString result;
    if (!rs->NoMatch()) {
      QStringList values;
      for (const char* f : {"Room Number", "Room Name", "Room Type", "Sort Field 1", "Sort Field 2", "Sort Field 3",
                            "Sort Field 4", "Notes"}) {
        values << (rs->Get(f).isNull() ? QStringLiteral("~") : rs->Get(f).toString());
      }
      result = values.join('|');
    }
    rs->Close();
    db->Close();
    return result;
  }
  void ClearActivity(const QString& file) {
    auto db = dao::OpenDatabase(DataFolder() + file);
    auto rs = db->OpenTable("Activity_Palm");
    while (rs->RecordCount() > 0) {
      rs->MoveFirst();
      rs->Delete();
    }
    rs->Close();
    db->Close();
  }
  void AddActivity(const QString& file, const QString& counter) {
    auto db = dao::OpenDatabase(DataFolder() + file);
    auto rs = db->OpenTable("Activity_Palm");
    // Date and Time stay unset; the callers care about the counter alone.
    rs->AddNew();
    rs->Set("Counter", dao::Variant(counter));
    rs->Set("PalmUserID", dao::Variant("OLD"));
    rs->Set("ActionTaken", dao::Variant("earlier"));
    rs->Update();
    rs->Close();
    db->Close();
  }
  void ExpectCurrentDatabaseOpen() {
    EXPECT_TRUE(database::BuildingDatabaseIsOpen());
    EXPECT_EQ(database::OpenDatabasePath, files::ResolvePath(DataFolder() + "ZNT_SAMPLE.MDB"));
    EXPECT_NE(database::TblAuditsReading, nullptr);
    // Besides the open tables, the mode word must have survived the run.
    EXPECT_EQ(program::FormMessage, QStringLiteral("RETRIEVE"));
  }
};

}  // namespace handheldtest
