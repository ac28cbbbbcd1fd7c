#pragma once
// Building copies in the data folder, the handheld table files, a registered
// handheld user and the transfer window, for the send and retrieve tests.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <memory>

#include "database/building_db.h"
#include "fixtures/program_folder.h"
#include "handheld/handheld_files.h"
#include "handheld/load_palm.h"
#include "handheld/send/prepare_tables.h"
#include "platform/dao/dao.h"
#include "platform/sync/sync.h"
#include "program/main_state.h"

namespace handheldtest {

inline const QString kUser = QStringLiteral("HANDHELD1");

// Opens the database at `path`, runs `change` on it and closes it.
template <typename F>
void ChangeDatabase(const QString& path, F change) {
  auto db = dao::OpenDatabase(path);
  change(*db);
  db->Close();
}

inline void SetBuildingName(const QString& path, const QString& name) {
  ChangeDatabase(path, [&](dao::Database& db) {
    auto rs = db.OpenTable(QStringLiteral("Building Info"));
    rs->MoveFirst();
    rs->Edit();
    rs->Set(QStringLiteral("Building Name"), dao::Variant(name));
    rs->Update();
  });
}

inline void EmptyTable(const QString& path, const QString& table) {
  ChangeDatabase(path, [&](dao::Database& db) {
    auto rs = db.OpenTable(table);
    while (rs->RecordCount() > 0) {
      rs->MoveFirst();
      rs->Delete();
    }
  });
}

// The column values of every row of a table of a database, joined by "|".
inline QStringList TableRows(const QString& path, const QString& table, const QStringList& columns) {
  QStringList rows;
  auto db = dao::OpenDatabase(path, false, true);
  auto rs = db->OpenTable(table);
  if (rs->RecordCount() > 0) {
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
      QStringList values;
      for (const QString& c : columns) {
        const dao::Variant v = rs->Get(c);
        values << (v.isNull() ? QStringLiteral("~") : v.toString());
      }
      rows << values.join(QLatin1Char('|'));
    }
  }
  rs->Close();
  db->Close();
  return rows;
}

inline QStringList HandheldRows(const QString& file, const QStringList& columns) {
  return TableRows(handheld::HandheldFilePath(file), QStringLiteral("SFTable"), columns);
}

inline QStringList SendActivity(const QString& path) {
  return TableRows(path, QStringLiteral("Activity_Palm"), {QStringLiteral("PalmUserID"), QStringLiteral("ActionTaken")});
}

// Prepares the folders: the sample building as the current database
// ZNT_SAMPLE.MDB, copies of it as ZNT_B2.MDB and ZNT_B3.MDB (building names
// "BUILDING TWO" and "BUILDING THREE"), the handheld files and the user.
inline void PrepareSendFolders(const QString& programFolder, const QString& dataFolder) {
  program::ProgramFolder = programFolder;
  program::DataFolder = dataFolder;
  program::CurrentDatabaseFile = QStringLiteral("ZNT_SAMPLE.MDB");
  program::RequiredDatabaseVersion = QStringLiteral("1.6.2");
  program::PalmCreatorId = QStringLiteral("TVL2");
  program::PalmAuditStyle = 1;
  fixtures::CopyHandheldFiles(programFolder);
  fixtures::CopySampleBuilding(dataFolder + QStringLiteral("ZNT_SAMPLE.MDB"));
  fixtures::CopySampleBuilding(dataFolder + QStringLiteral("ZNT_B2.MDB"));
  fixtures::CopySampleBuilding(dataFolder + QStringLiteral("ZNT_B3.MDB"));
  SetBuildingName(dataFolder + QStringLiteral("ZNT_B2.MDB"), QStringLiteral("BUILDING TWO"));
  SetBuildingName(dataFolder + QStringLiteral("ZNT_B3.MDB"), QStringLiteral("BUILDING THREE"));
  ASSERT_TRUE(handsync::AddUser(programFolder, kUser));
}

// The handheld as a send left it: every table file the program holds is on
// it, so that a retrieve has something to copy back.
inline void PutSentFilesOnHandheld(const QString& programFolder) {
  for (const QString& file : handheld::AllHandheldFiles()) {
    ASSERT_TRUE(handsync::PutOnHandheld(programFolder, kUser, programFolder + QStringLiteral("Palm Pilot/") + file));
  }
}

// The files queued for the next synchronisation, by file name.
inline QStringList QueuedNames(const QString& programFolder) {
  QStringList names;
  for (const handsync::QueuedFile& f : handsync::QueuedFiles(programFolder)) {
    names << f.path.section(QLatin1Char('/'), -1);
  }
  return names;
}

// How often the window's control was given `file`.
inline int QueueCallsOf(const handheld::LoadPalm& window, const QString& file) {
  int calls = 0;
  for (const auto& [path, count] : window.SatFormsControl->QueueCalls()) {
    if (path.section(QLatin1Char('/'), -1).compare(file, Qt::CaseInsensitive) == 0) calls += count;
  }
  return calls;
}

}  // namespace handheldtest
