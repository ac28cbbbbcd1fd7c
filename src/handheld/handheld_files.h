#pragma once
// The handheld table files: their names, the form common to all of them and
// the operations the send uses on them.
//
// Each file is a database of its own in the program folder's "Palm Pilot/"
// subfolder holding one table, "SFTable". The files come with the
// installation; the program never creates, deletes or restructures one: the
// send empties them, adds rows (each file rewritten whole, HandheldTable) and
// queues them for the handheld, the retrieve reads them back.
#include <QString>
#include <QStringList>

#include <memory>

#include "platform/dao/dao.h"
#include "platform/files/files.h"

namespace handsync {
class Control;
}

namespace handheld {

// The one table of every handheld file.
inline constexpr const char* HandheldTableName = "SFTable";
// The subfolder of the program folder that holds the files.
inline constexpr const char* HandheldSubfolder = "Palm Pilot/";
// The library name handed to the synchronisation control with every file.
inline constexpr const char* HandheldLibraryName = "Sddi_PalmDB.dll";

// The result files, filled on the handheld and read back by the retrieve.
inline constexpr const char* KxMainFile = "KX_MAIN.MDB";
inline constexpr const char* KxAreadFile = "KX_AREAD.MDB";
inline constexpr const char* KxAuansFile = "KX_AUANS.MDB";
inline constexpr const char* KxAuscreFile = "KX_AUSCRE.MDB";
inline constexpr const char* KxAupcmtFile = "KX_AUPCMT.MDB";
inline constexpr const char* KxParaFile = "KX_PARA.MDB";
// The files the send writes.
inline constexpr const char* KxAllglobFile = "KX_ALLGLOB.MDB";
inline constexpr const char* Cmtcat1File = "CMTCAT1.MDB";
inline constexpr const char* Cmtcat2File = "CMTCAT2.MDB";
inline constexpr const char* VersionFile = "VERSION.MDB";
inline constexpr const char* KxBldgFile = "KX_BLDG.MDB";
inline constexpr const char* KxComtsFile = "KX_COMTS.MDB";
inline constexpr const char* KxEmplFile = "KX_EMPL.MDB";
inline constexpr const char* KxPrompFile = "KX_PROMP.MDB";
inline constexpr const char* KxPrqueFile = "KX_PRQUE.MDB";
inline constexpr const char* KxPrreadFile = "KX_PRREAD.MDB";
inline constexpr const char* KxRmtypFile = "KX_RMTYP.MDB";
inline constexpr const char* KxRoomsFile = "KX_ROOMS.MDB";
inline constexpr const char* KxSchemeFile = "KX_SCHEME.MDB";
inline constexpr const char* KxScprptFile = "KX_SCPRPT.MDB";
inline constexpr const char* KxSf1File = "KX_SF1.MDB";
inline constexpr const char* KxSf2File = "KX_SF2.MDB";
inline constexpr const char* KxSf3File = "KX_SF3.MDB";
inline constexpr const char* KxSf4File = "KX_SF4.MDB";
inline constexpr const char* KxCmprFile = "KX_CMPR.MDB";
inline constexpr const char* KxAllbldgFile = "KX_ALLBLDG.MDB";

// The six result files, in the order the send empties them.
const QStringList& ResultFiles();
// The ten files emptied once at the start of every send, in their order: the
// six result files, KX_ALLGLOB.MDB, CMTCAT1.MDB, CMTCAT2.MDB, VERSION.MDB.
const QStringList& PhaseOneFiles();
// The nineteen files written for each building, in the order they are written.
const QStringList& BuildingFiles();
// All 26 files, in the order of the installation's list.
const QStringList& AllHandheldFiles();

// "<ProgramFolder>Palm Pilot/<file>": the path as the program names it (for
// messages); opening and queueing resolve it without regard to case.
QString HandheldFilePath(const QString& file);

// One handheld file opened for writing, with a cursor on its "SFTable".
//
// The file is written as every file of the program is, whole and never
// through a link at its name: the opening copies the file at the name to a
// new temporary file beside it (files::ReplacingFile) and opens that copy;
// Close renames the copy over the name. A symbolic link planted at the name
// is so replaced by the written file, and what it points at is only read,
// never changed. While the table is open it holds the file at the name shared
// (read-only), so a file that another program holds exclusively is not
// opened.
//
// Everything written to the copy while the table is open, its emptying
// included, is one transaction of the copy alone (Database::
// BeginOwnTransaction), begun at the open and committed by Close (undone by a
// table dropped without its close). No other database joins it: the building
// the rows are read from is read outside any transaction.
//
// Opening does not throw: a file or table that cannot be opened leaves the
// object closed (IsOpen false, Error tells why) and the file as it was.
class HandheldTable {
 public:
  explicit HandheldTable(const QString& file);
  // A table never closed (the work stopped half-way) leaves the file at the
  // name as it was.
  ~HandheldTable();
  HandheldTable(const HandheldTable&) = delete;
  HandheldTable& operator=(const HandheldTable&) = delete;

  const QString& File() const { return file_; }
  QString Path() const { return HandheldFilePath(file_); }
  bool IsOpen() const { return cursor_ != nullptr; }
  // The "SFTable" cursor; null while closed.
  dao::Recordset* Cursor() const { return cursor_.get(); }
  // The engine's error number of a failed open, clear or close (0 while
  // none failed).
  int Error() const { return error_; }
  // The engine's reason for that failure, without its closing full stop.
  const QString& Reason() const { return reason_; }
  // Whether the failure was another program holding the file (a lock),
  // rather than a file or disk that could not be read or written.
  bool HeldByAnotherProgram() const;
  // Deletes every row of the copy in one statement. False (Error and Reason
  // tell why) when the table is not open or the rows cannot be deleted.
  bool Clear();
  // Notes that the rows could not all be written, with the engine's cause:
  // Close then drops the copy and leaves the file at the name as it was.
  void MarkUnwritten(const dao::Error& error);
  // Closes the cursor and the copy, then puts the copy in place of the file
  // at the name. True when the written file is in place; a table that did
  // not open, or whose copy could not be written or closed, puts nothing in
  // place (Error and Reason tell why) and leaves the file at the name as it
  // was.
  bool Close();

 private:
  bool CloseCopy();
  // Commits (or undoes) the table's transaction; false when it is undone.
  bool EndTransaction(bool commit);
  void Drop();
  void Fail(const dao::Error& error);

  QString file_;
  std::unique_ptr<files::ReplacingFile> copy_;
  std::unique_ptr<dao::FileHold> hold_;  // the file at the name, held shared
  std::shared_ptr<dao::Database> db_;    // the copy
  std::unique_ptr<dao::Recordset> cursor_;
  int error_ = 0;
  QString reason_;
  bool unwritten_ = false;
  bool inTransaction_ = false;  // the copy's own transaction begun at the open
};

// Deletes every row of the file just opened. When the file or its table could
// not be opened, or its rows cannot be deleted, it restores the normal mouse
// pointer, shows a message titled "CANNOT CONTINUE" and ends the program at
// once; it returns only when the file is empty. The message is "Cannot clear
// data in table <path>.  Please make sure the table is not open and try
// again, or restart your system." where another program holds the file;
// for any other cause (a full disk, a file or lock file that cannot be
// written) it is "Cannot clear data in table <path>: <the engine's reason>.",
// since closing another program would not help.
void ClearHandheldTable(HandheldTable& table);

// Hands the file to the control's install queue with the six arguments the
// control takes: the file's path, the handheld program's creator id
// (PalmCreatorId, by reference), the library name, 0 and the bytes 1 and 1.
// False when the control refused it (the file is then left out).
bool QueueHandheldFile(handsync::Control& control, const QString& file);

}  // namespace handheld
