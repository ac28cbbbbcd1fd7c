#include "handheld/handheld_files.h"

#include <QFile>

#include <unistd.h>

#include "platform/sync/sync.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"

namespace handheld {

const QStringList& ResultFiles() {
  static const QStringList files = {KxMainFile, KxAreadFile, KxAuansFile, KxAuscreFile, KxAupcmtFile, KxParaFile};
  return files;
}

const QStringList& PhaseOneFiles() {
  static const QStringList files =
      ResultFiles() + QStringList{KxAllglobFile, Cmtcat1File, Cmtcat2File, VersionFile};
  return files;
}

const QStringList& BuildingFiles() {
  static const QStringList files = {KxBldgFile,   KxComtsFile,  KxEmplFile,   KxPrompFile, KxPrqueFile,
                                    KxPrreadFile, KxRmtypFile,  KxRoomsFile,  KxSchemeFile, KxScprptFile,
                                    KxSf1File,    KxSf2File,    KxSf3File,    KxSf4File,   KxCmprFile,
                                    KxAllbldgFile, KxAllglobFile, Cmtcat1File, Cmtcat2File};
  return files;
}

const QStringList& AllHandheldFiles() {
  static const QStringList files = [] {
    QStringList all = PhaseOneFiles();
    for (const QString& file : BuildingFiles()) {
      if (!all.contains(file)) all.append(file);
    }
    return all;
  }();
  return files;
}

QString HandheldFilePath(const QString& file) {
  return program::ProgramFolder + QLatin1String(HandheldSubfolder) + file;
}

namespace {

// The copy's lock file has no use once the copy is renamed or gone.
void RemoveLockFileOf(const QString& copy) { ::unlink(QFile::encodeName(dao::LockFilePath(copy)).constData()); }

}  // namespace

HandheldTable::HandheldTable(const QString& file) : file_(file) {
  const QString path = files::ResolvePath(HandheldFilePath(file));
  try {
    // The hold keeps the usual conflicts: a file another program holds
    // exclusively is refused here (3356), as a read-write open would be.
    hold_ = dao::OpenDatabase(path, false, true);
    copy_ = std::make_unique<files::ReplacingFile>(path);
    QString error;
    QFile source(path);
    if (!copy_->Open(&error) || !source.open(QIODevice::ReadOnly) || !copy_->WriteFrom(source, &error) ||
        !copy_->Finish(&error)) {
      throw dao::Error(dao::ErrCannotOpenFile,
                       QStringLiteral("The file %1 cannot be copied to be written: %2").arg(path, error));
    }
    db_ = dao::OpenDatabase(copy_->temporaryPath());
    cursor_ = db_->OpenTable(QString::fromUtf8(HandheldTableName));
  } catch (const dao::Error& e) {
    error_ = e.number();
    Drop();
  }
}

HandheldTable::~HandheldTable() { Drop(); }

void HandheldTable::CloseCopy() {
  if (cursor_) {
    try {
      cursor_->Close();
    } catch (const dao::Error&) {
    }
    cursor_.reset();
  }
  if (db_) {
    try {
      db_->Close();
    } catch (const dao::Error&) {
    }
    db_.reset();
  }
}

void HandheldTable::Drop() {
  CloseCopy();
  if (copy_) {
    if (!copy_->temporaryPath().isEmpty()) RemoveLockFileOf(copy_->temporaryPath());
    copy_.reset();  // removes a copy not put in place
  }
  if (hold_) {
    try {
      hold_->Close();
    } catch (const dao::Error&) {
    }
    hold_.reset();
  }
}

bool HandheldTable::Close() {
  const bool opened = IsOpen();
  CloseCopy();
  bool placed = false;
  if (opened) {
    RemoveLockFileOf(copy_->temporaryPath());
    placed = copy_->Commit();
  }
  Drop();
  return placed;
}

namespace {

// Deletes every row of the cursor's table; false when any step failed. The
// loop goes on past a failed delete; a failed move ends it, since the cursor
// then cannot get past the row.
bool DeleteAllRows(dao::Recordset& rs) {
  bool failed = false;
  try {
    rs.MoveFirst();
  } catch (const dao::Error&) {
    // An empty table has no first row.
  }
  while (!rs.IsEOF()) {
    try {
      rs.Delete();
    } catch (const dao::Error&) {
      failed = true;
    }
    try {
      rs.MoveNext();
    } catch (const dao::Error&) {
      failed = true;
      break;
    }
  }
  return !failed;
}

}  // namespace

void ClearHandheldTable(HandheldTable& table) {
  bool cleared = false;
  if (dao::Recordset* rs = table.Cursor()) {
    bool begun = false;
    try {
      dao::BeginTrans();
      begun = true;
      cleared = DeleteAllRows(*rs);
      if (cleared) {
        dao::CommitTrans();
        begun = false;
      }
    } catch (const dao::Error&) {
      cleared = false;
    }
    if (begun) {
      try {
        dao::Rollback();
      } catch (const dao::Error&) {
      }
    }
  }
  if (cleared) return;
  ui::SetMousePointer(ui::Pointer::Default);
  ui::MsgBox(QStringLiteral("Cannot clear data in table ") + table.Path() +
                 QStringLiteral(".  Please make sure the table is not open and try again, or restart your system."),
             ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("CANNOT CONTINUE"));
  ui::EndProgram(0);
}

bool QueueHandheldFile(handsync::Control& control, const QString& file) {
  return control.QueueInstall(HandheldFilePath(file), program::PalmCreatorId,
                              QString::fromUtf8(HandheldLibraryName), 0, 1, 1);
}

}  // namespace handheld
