#include "handheld/handheld_files.h"

#include <QFile>

#include "kit/editor_parts.h"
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

HandheldTable::HandheldTable(const QString& file) : file_(file) {
  const QString path = files::ResolvePath(HandheldFilePath(file));
  try {
    // The hold keeps the usual conflicts: a file another program holds
    // exclusively is refused here (3356), as a read-write open would be. It
    // reads nothing: the copy's open tells whether the file is a database.
    hold_ = dao::HoldDatabaseFile(path);
    copy_ = std::make_unique<files::ReplacingFile>(path);
    QString error;
    QFile source(path);
    // The copy is put on disk once, when it is committed: the engine writes
    // to it by its name meanwhile, and the sync of the copy's own handle
    // then takes what the engine wrote as well.
    if (!copy_->Open(&error) || !source.open(QIODevice::ReadOnly) || !copy_->WriteFrom(source, &error)) {
      throw dao::Error(dao::ErrCannotOpenFile,
                       QStringLiteral("The file %1 cannot be copied to be written: %2").arg(path, error));
    }
    try {
      // The copy is this table's own until it is renamed: it takes no lock
      // file, which would be left behind under its passing name.
      db_ = dao::OpenPrivateCopy(copy_->temporaryPath());
    } catch (const dao::Error& e) {
      // The copy holds the file's bytes: what is wrong with it (not a
      // database, damaged) is said of the file.
      throw dao::Error(e.number(), e.text().replace(copy_->temporaryPath(), path));
    }
    try {
      cursor_ = db_->OpenTable(QString::fromUtf8(HandheldTableName));
    } catch (const dao::Error& e) {
      // Named after the file, not after its passing copy.
      if (e.number() != dao::ErrTableNotFound) throw;
      throw dao::Error(e.number(), QStringLiteral("The table '%1' does not exist in %2.")
                                       .arg(QString::fromUtf8(HandheldTableName), path));
    }
    // What is written to the copy, its emptying included, is committed
    // once, when the table closes. The transaction is the copy's alone: the
    // building its rows are read from stays outside it, so that another
    // PC's commit to the building never waits for this file.
    db_->BeginOwnTransaction();
    inTransaction_ = true;
  } catch (const dao::Error& e) {
    Fail(e);
    Drop();
  }
}

HandheldTable::~HandheldTable() { Drop(); }

void HandheldTable::Fail(const dao::Error& error) {
  if (error_ != 0) return;  // the first failure is the cause
  error_ = error.number();
  reason_ = kit::EngineText(error);
}

bool HandheldTable::HeldByAnotherProgram() const {
  return dao::HeldByAnother(error_);
}

bool HandheldTable::Clear() {
  if (!db_ || !cursor_) return false;
  try {
    db_->Execute(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(HandheldTableName)));
    return true;
  } catch (const dao::Error& e) {
    Fail(e);
    return false;
  }
}

bool HandheldTable::CloseCopy() {
  bool closed = true;
  if (cursor_) {
    try {
      cursor_->Close();
    } catch (const dao::Error& e) {
      Fail(e);
      closed = false;
    }
    cursor_.reset();
  }
  if (db_) {
    // Closing commits what the copy holds of an open transaction: a copy
    // whose rows could not all be written must not be put in place.
    try {
      db_->Close();
    } catch (const dao::Error& e) {
      Fail(e);
      closed = false;
    }
    db_.reset();
  }
  return closed;
}

bool HandheldTable::EndTransaction(bool commit) {
  if (!inTransaction_) return true;
  inTransaction_ = false;
  if (commit) {
    try {
      db_->CommitOwnTransaction();
      return true;
    } catch (const dao::Error& e) {
      Fail(e);
    }
  }
  // A commit that failed leaves the transaction open.
  try {
    db_->RollbackOwnTransaction();
  } catch (const dao::Error&) {
  }
  return false;
}

void HandheldTable::Drop() {
  // Undone before the copy closes, since closing would commit it.
  EndTransaction(false);
  CloseCopy();
  copy_.reset();  // removes a copy not put in place
  hold_.reset();
}

void HandheldTable::MarkUnwritten(const dao::Error& error) {
  Fail(error);
  unwritten_ = true;
}

bool HandheldTable::Close() {
  bool placed = false;
  if (IsOpen() && EndTransaction(!unwritten_) && CloseCopy() && !unwritten_) {
    QString error;
    placed = copy_->Commit(&error);
    if (!placed) Fail(dao::Error(dao::ErrDiskError, error));
  }
  Drop();
  return placed;
}

void ClearHandheldTable(HandheldTable& table) {
  if (table.Clear()) return;
  ui::SetMousePointer(ui::Pointer::Default);
  QString text = QStringLiteral("Cannot clear data in table ") + table.Path();
  if (table.HeldByAnotherProgram() || table.Reason().isEmpty()) {
    text += QStringLiteral(".  Please make sure the table is not open and try again, or restart your system.");
  } else {
    text += QStringLiteral(": ") + table.Reason() + QStringLiteral(".");
  }
  ui::MsgBox(text, ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("CANNOT CONTINUE"));
  ui::EndProgram(0);
}

bool QueueHandheldFile(handsync::Control& control, const QString& file) {
  return control.QueueInstall(HandheldFilePath(file), program::PalmCreatorId,
                              QString::fromUtf8(HandheldLibraryName), 0, 1, 1);
}

}  // namespace handheld
