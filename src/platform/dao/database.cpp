// Databases: opening, closing, deleting, statements, cache validity and the
// engine-wide transactions.
#include "platform/dao/dao_internal.h"
#include "platform/dao/recordset_impl.h"
#include "platform/files/files.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

namespace dao::detail {

// Never destroyed: a database held by a global (the open building) is closed
// by its destructor at the program's exit, after the function-local statics
// made later than it are gone, and the engine must still be there then.
Engine& TheEngine() {
  static Engine* const engine = new Engine;
  return *engine;
}

namespace {

bool StatFile(const QString& path, struct stat* st) {
  return ::stat(QFile::encodeName(path).constData(), st) == 0;
}

[[noreturn]] void NotFound(const QString& path) {
  throw Error(ErrFileNotFound, QStringLiteral("The file %1 was not found.").arg(path));
}

// Reads the schema, which any database allows and any other file refuses;
// SQLITE_ROW when that worked.
int ProbeSchema(sqlite3* db) {
  sqlite3_stmt* probe = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(probe);
    sqlite3_finalize(probe);
  }
  return rc;
}

QString JournalMode(sqlite3* db) {
  QString mode;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    mode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  return mode;
}

// Plays back the journal that a stopped writer left beside the file: a short
// read-write connection does it at its first read, under SQLite's exclusive
// lock, and closes again. False when this user may not write the file (or its
// folder) or someone else holds it meanwhile.
bool UndoLeftJournal(const QByteArray& name) {
  sqlite3* rw = nullptr;
  bool done = false;
  if (sqlite3_open_v2(name.constData(), &rw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK &&
      sqlite3_db_readonly(rw, "main") == 0) {
    sqlite3_busy_timeout(rw, TheEngine().busyMs);
    done = ProbeSchema(rw) == SQLITE_ROW;
  }
  sqlite3_close_v2(rw);
  return done;
}

}  // namespace

}  // namespace dao::detail

namespace dao {

using detail::TheEngine;

void SetBusyTimeout(int milliseconds) {
  TheEngine().busyMs = std::max(0, milliseconds);
  for (Database::Impl* d : TheEngine().open) sqlite3_busy_timeout(d->db, TheEngine().busyMs);
}

int BusyTimeout() { return TheEngine().busyMs; }

// ---- Database::Impl ---------------------------------------------------------

Database::Impl::~Impl() {
  DropStatements();
  if (db) sqlite3_close_v2(db);
}

sqlite3_stmt* Database::Impl::Prepare(const std::string& sql) {
  auto it = stmts_.find(sql);
  if (it != stmts_.end()) return it->second;
  sqlite3_stmt* st = nullptr;
  const int rc = sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
  if (rc != SQLITE_OK) {
    if (st) sqlite3_finalize(st);
    Throw(rc, QString());
  }
  stmts_.emplace(sql, st);
  return st;
}

void Database::Impl::Exec(const std::string& sql, const char* what) {
  detail::StmtUse st(Prepare(sql));
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) Throw(rc, QString::fromUtf8(what));
}

void Database::Impl::DropStatements() {
  for (auto& [sql, st] : stmts_) sqlite3_finalize(st);
  stmts_.clear();
  queries->Clear();
  ++schemaGen;
}

void Database::Impl::Throw(int rc, const QString& what) const {
  const int ext = db ? sqlite3_extended_errcode(db) : rc;
  const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
  // SQLite undoes the whole transaction itself after some failures (a full
  // disk, an I/O error): remember why, for the writes refused from now on.
  if (db && inLayerTxn() && !inSqliteTxn() && undoneBy.isEmpty()) undoneBy = msg;
  const QString doing = what.isEmpty() ? QString() : what + QStringLiteral(": ");
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      throw Error(ErrLocked, QStringLiteral("%1the database %2 is locked by another user.").arg(doing, path));
    case SQLITE_CONSTRAINT:
      if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw Error(ErrDuplicateKey,
                    QStringLiteral("%1the change would repeat a value in a primary key or unique index (%2).").arg(doing, msg));
      if (ext == SQLITE_CONSTRAINT_NOTNULL) throw Error(ErrFieldRequired, doing + msg);
      break;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      throw Error(ErrNotADatabase, QStringLiteral("%1the file %2 is not a database or is damaged.").arg(doing, path));
    case SQLITE_READONLY:
      throw Error(ErrReadOnly, QStringLiteral("%1the database %2 cannot be changed (it is open read-only).").arg(doing, path));
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
      throw Error(ErrDiskError, QStringLiteral("%1the file %2 could not be read or written (%3).").arg(doing, path, msg));
    case SQLITE_ERROR:
      if (msg.startsWith(QLatin1String("no such table"))) throw Error(ErrTableNotFound, doing + msg);
      if (msg.startsWith(QLatin1String("no such column"))) throw Error(ErrItemNotFound, doing + msg);
      break;
    default: break;
  }
  throw Error(ErrEngineFailure, doing + msg);
}

void Database::Impl::ThrowClosed() const {
  throw Error(ErrObjectClosed, QStringLiteral("The database %1 is closed.").arg(path));
}

void Database::Impl::CheckWritable() const {
  CheckOpen();
  if (readOnly) throw Error(ErrReadOnly, QStringLiteral("The database %1 is open read-only.").arg(path));
  CheckTransactionKept();
}

void Database::Impl::CheckTransactionKept() const {
  // A write now would be committed on its own, outside the transaction that
  // the caller believes open: half of its work would stay.
  if (inLayerTxn() && !inSqliteTxn())
    throw Error(ErrDiskError, QStringLiteral("The transaction on %1 was undone by the database engine (%2); nothing more "
                                             "is written until it is rolled back.")
                                  .arg(path, undoneBy.isEmpty() ? QStringLiteral("after a failure") : undoneBy));
}

long long Database::Impl::DataVersion() {
  detail::StmtUse st(Prepare("PRAGMA data_version"));
  const int rc = sqlite3_step(st);
  if (rc != SQLITE_ROW) Throw(rc, QStringLiteral("reading the database"));
  return sqlite3_column_int64(st, 0);
}

uint64_t Database::Impl::FileEpoch() {
  uint32_t c = 0;
  if (!ReadFileCounter(&c)) return ++fileEpoch_;  // cannot tell: everything read before is doubtful
  if (!fileSeen_ || c != knownFile_) {
    if (fileSeen_) ++fileEpoch_;
    knownFile_ = c;
    fileSeen_ = true;
  }
  return fileEpoch_;
}

void Database::Impl::NoteOwnFileCommit(uint32_t before) {
  // Each commit that changes a rollback-journal file raises its counter by
  // one. Anything more is someone else's commit, which FileEpoch counts later.
  uint32_t after = 0;
  if (useFileCounter && fileSeen_ && before == knownFile_ && ReadFileCounter(&after) && after == before + 1)
    knownFile_ = after;
}

uint64_t* Database::Impl::TableGen(const QString& table) {
  auto [it, added] = tableGens.emplace(detail::FoldKey(table), 1);
  return &it->second;
}

void Database::Impl::BumpOwnCounter() {
  const uint64_t before = lock.BumpCounter();
  if (before != knownCounter_) ++foreignEpoch_;  // someone else committed since we last looked
  knownCounter_ = before + 1;
}

detail::Stamp Database::Impl::MakeStamp(const uint64_t* tableGen) {
  detail::Stamp s;
  s.dbGen = dbGen;
  s.tableGen = tableGen ? *tableGen : 0;
  s.txnSerial = txnSerial;
  s.inTxn = inSqliteTxn();
  if (exclusive) return s;
  if (useCounter) s.epoch = Epoch();
  if (useFileCounter)
    s.fileEpoch = FileEpoch();
  else
    s.dataVersion = DataVersion();
  return s;
}

uint64_t Database::Impl::NoteWrite(uint64_t* tableGen) {
  uint64_t before = 0;
  if (tableGen)
    before = (*tableGen)++;
  else
    ++dbGen;
  // Outside a transaction the change is committed already: tell the other processes.
  if (!inSqliteTxn()) {
    BumpOwnCounter();
    // A row change of its own statement; the counter stood where this
    // connection last saw it unless someone else committed meanwhile.
    if (tableGen && sqlite3_changes(db) > 0) NoteOwnFileCommit(knownFile_);
  }
  return before;
}

void Database::Impl::NoteCommitted() { BumpOwnCounter(); }

void Database::Impl::BeginLevel(int level) {
  if (level == 1) {
    Exec("BEGIN", "beginning a transaction");
    ++txnSerial;
    changesAtBegin_ = sqlite3_total_changes64(db);
  } else {
    // A savepoint on a transaction that the engine undid would begin a new
    // one, and the writes of the outer levels would be lost unseen.
    CheckTransactionKept();
    Exec("SAVEPOINT dao_level_" + std::to_string(level), "beginning a transaction");
  }
  levels = level;
}

void Database::Impl::CommitLevel(int level) {
  if (!inSqliteTxn()) {
    // The levels stay open until the caller rolls them back: until then every
    // write is refused.
    ++dbGen;
    throw Error(ErrEngineFailure, QStringLiteral("The transaction on %1 was already undone after an earlier failure%2.")
                                      .arg(path, undoneBy.isEmpty() ? QString() : QStringLiteral(" (") + undoneBy + QLatin1Char(')')));
  }
  if (level == 1) {
    // While the transaction holds the changes it made, nobody else can commit:
    // the counter read now is the one this commit raises.
    const bool changed = sqlite3_total_changes64(db) != changesAtBegin_;
    uint32_t before = 0;
    const bool known = changed && useFileCounter && ReadFileCounter(&before);
    Exec("COMMIT", "committing the transaction");
    levels = 0;
    NoteCommitted();
    if (known) NoteOwnFileCommit(before);
  } else {
    Exec("RELEASE dao_level_" + std::to_string(level), "committing the transaction");
    levels = level - 1;
  }
}

void Database::Impl::RollbackLevel(int level) {
  ++dbGen;
  InvalidateSchema();  // definitions may have been undone too
  if (!inSqliteTxn()) {
    // Undone already by the engine: the outer levels stay undone too.
    levels = level - 1;
    if (levels == 0) undoneBy.clear();
    return;
  }
  if (level == 1) {
    Exec("ROLLBACK", "rolling back the transaction");
    levels = 0;
  } else {
    const std::string name = "dao_level_" + std::to_string(level);
    Exec("ROLLBACK TO " + name, "rolling back the transaction");
    Exec("RELEASE " + name, "rolling back the transaction");
    levels = level - 1;
  }
}

// ---- opening, creating, deleting -------------------------------------------

namespace {

// SQLite takes whatever stands at the journal's name for the database's
// journal: through a link it would play another file back into the database
// or write its journal elsewhere, and a folder there fails every write. Such
// a file is refused before it is opened.
void RefuseStrayJournal(const QString& resolved) {
  const QString journal = resolved + QStringLiteral("-journal");
  struct stat st;
  if (::lstat(QFile::encodeName(journal).constData(), &st) != 0 || S_ISREG(st.st_mode)) return;
  const QString what = S_ISLNK(st.st_mode)  ? QStringLiteral("is a symbolic link")
                       : S_ISDIR(st.st_mode) ? QStringLiteral("is a folder")
                                             : QStringLiteral("is not a regular file");
  throw Error(ErrCannotOpenFile,
              QStringLiteral("The journal %1 %2, so the database cannot be opened.").arg(journal, what));
}

}  // namespace

FileHold::~FileHold() = default;

namespace {

// The sidecar lock taken shared, or for a file with a journal beside it a
// read-only connection, which holds that lock as well.
class SharedFileHold : public FileHold {
 public:
  detail::SidecarLock lock;
  std::shared_ptr<Database> db;
  ~SharedFileHold() override {
    if (db) {
      try {
        db->Close();
      } catch (const Error&) {
      }
    }
  }
};

}  // namespace

std::unique_ptr<FileHold> HoldDatabaseFile(const QString& path) {
  if (path.trimmed().isEmpty()) detail::NotFound(path);
  const QString resolved = files::ResolvePath(path);
  struct stat st;
  if (!detail::StatFile(resolved, &st) || !S_ISREG(st.st_mode)) detail::NotFound(resolved);
  auto hold = std::make_unique<SharedFileHold>();
  struct stat journal;
  if (::lstat(QFile::encodeName(detail::RealFilePath(resolved) + QStringLiteral("-journal")).constData(), &journal) == 0) {
    // A journal of another writer, or one a stopped writer left: the open
    // refuses what it must and undoes a change left half-done.
    hold->db = OpenDatabase(resolved, false, true);
    return hold;
  }
  hold->lock.Acquire(resolved, false, true);
  return hold;
}

namespace {

// The connection of an open: the file checked, held by its lock file unless
// `lockFile` is false (a private copy), and joined to the open transactions.
std::unique_ptr<Database::Impl> Connect(const QString& path, bool exclusive, bool readOnly, bool lockFile) {
  if (path.trimmed().isEmpty()) detail::NotFound(path);
  const QString resolved = files::ResolvePath(path);
  struct stat st;
  if (!detail::StatFile(resolved, &st) || !S_ISREG(st.st_mode)) detail::NotFound(resolved);

  auto impl = std::make_unique<Database::Impl>();
  impl->path = resolved;
  impl->exclusive = exclusive;
  impl->readOnly = readOnly;
  if (lockFile) impl->lock.Acquire(resolved, exclusive, readOnly);
  // SQLite keeps the journal beside the file that the links lead to.
  RefuseStrayJournal(detail::RealFilePath(resolved));
  impl->useCounter = TheEngine().sharedCounter && impl->lock.counterUsable();

  // The file may have gone while we waited for nothing; an empty file is no database.
  if (!detail::StatFile(resolved, &st) || !S_ISREG(st.st_mode)) detail::NotFound(resolved);
  if (st.st_size == 0)
    throw Error(ErrNotADatabase, QStringLiteral("The file %1 is not a database (it is empty).").arg(resolved));

  const QByteArray name = QFile::encodeName(resolved);
  const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
  const auto connect = [&] {
    int rc = sqlite3_open_v2(name.constData(), &impl->db, flags, nullptr);
    if (rc != SQLITE_OK) {
      if ((rc & 0xff) == SQLITE_CANTOPEN) {
        if (::access(name.constData(), F_OK) != 0) detail::NotFound(resolved);
        throw Error(ErrCannotOpenFile, QStringLiteral("The file %1 cannot be opened (no permission).").arg(resolved));
      }
      impl->Throw(rc, QStringLiteral("opening"));
    }
    sqlite3_extended_result_codes(impl->db, 1);
    sqlite3_busy_timeout(impl->db, TheEngine().busyMs);
  };
  connect();

  // Reading the schema tells a database from any other file.
  int rc = detail::ProbeSchema(impl->db);
  if (rc != SQLITE_ROW && sqlite3_extended_errcode(impl->db) == SQLITE_READONLY_ROLLBACK) {
    // A writer stopped half-way through a change and left its journal; until
    // the journal is played back the file may hold half of that change, and a
    // read-only connection may not play it back.
    if (!readOnly)
      throw Error(ErrCannotOpenFile,
                  QStringLiteral("The file %1 cannot be opened for changes (no permission to write it).").arg(resolved));
    sqlite3_close_v2(impl->db);
    impl->db = nullptr;
    if (!detail::UndoLeftJournal(name))
      throw Error(ErrFileInUse, QStringLiteral("The database %1 is in use: a change to it was left unfinished, and only "
                                               "a user who may write the file can undo it.")
                                    .arg(resolved));
    connect();
    rc = detail::ProbeSchema(impl->db);
  }
  if (rc != SQLITE_ROW) impl->Throw(rc, QStringLiteral("opening"));
  if (!readOnly && sqlite3_db_readonly(impl->db, "main") == 1)
    throw Error(ErrCannotOpenFile,
                QStringLiteral("The file %1 cannot be opened for changes (no permission to write it).").arg(resolved));
  if (!readOnly) {
    // Rollback journal, never WAL: the data folder may be a network share.
    if (detail::JournalMode(impl->db).compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
      sqlite3_exec(impl->db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
  }
  // Commits of other programs show in the change counter of the file's header,
  // read through SQLite's own handle (a second descriptor on the file would
  // drop SQLite's locks when it is closed). SQLite maps the first 4 KB of the
  // file into memory, so the reading costs no system call on a cursor move
  // (a read through the file costs a room walk several times its time); a
  // building file is never that short, unless another program cuts it while
  // it is open. A WAL file does not count its commits there, and a network
  // file system does not share mappings: those ask PRAGMA data_version.
  if (!exclusive && TheEngine().fileCounter && !detail::IsRemoteFileSystem(resolved) &&
      detail::JournalMode(impl->db).compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0 &&
      sqlite3_file_control(impl->db, "main", SQLITE_FCNTL_FILE_POINTER, &impl->mainFile) == SQLITE_OK &&
      impl->mainFile) {
    sqlite3_exec(impl->db, "PRAGMA mmap_size=4096", nullptr, nullptr, nullptr);
    impl->useFileCounter = true;
  } else {
    impl->mainFile = nullptr;
  }
  sqlite3_exec(impl->db, "PRAGMA cache_size=-16384", nullptr, nullptr, nullptr);
  impl->open = true;

  // A database opened inside a transaction joins it.
  for (int level = 1; level <= TheEngine().depth; ++level) impl->BeginLevel(level);
  return impl;
}

}  // namespace

std::shared_ptr<Database> OpenDatabase(const QString& path, bool exclusive, bool readOnly) {
  std::unique_ptr<Database::Impl> impl = Connect(path, exclusive, readOnly, true);
  Database::Impl* raw = impl.get();
  std::shared_ptr<Database> db(new Database(std::move(impl)));
  TheEngine().open.push_back(raw);
  return db;
}

std::shared_ptr<Database> OpenPrivateCopy(const QString& path) {
  std::unique_ptr<Database::Impl> impl = Connect(path, false, false, false);
  Database::Impl* raw = impl.get();
  std::shared_ptr<Database> db(new Database(std::move(impl)));
  TheEngine().open.push_back(raw);
  return db;
}

std::shared_ptr<Database> CreateDatabase(const QString& path) {
  if (path.trimmed().isEmpty()) detail::NotFound(path);
  const QString resolved = files::ResolvePath(path);
  const QByteArray name = QFile::encodeName(resolved);
  struct stat st;
  if (::lstat(name.constData(), &st) == 0)
    throw Error(ErrDatabaseExists, QStringLiteral("The database %1 already exists.").arg(resolved));
  const int fd = ::open(name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) throw Error(ErrDatabaseExists, QStringLiteral("The database %1 already exists.").arg(resolved));
    if (errno == ENOENT) throw Error(ErrFileNotFound, QStringLiteral("The folder of %1 was not found.").arg(resolved));
    throw Error(ErrCannotOpenFile, QStringLiteral("The database %1 cannot be created (no permission).").arg(resolved));
  }
  ::close(fd);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  char* err = nullptr;
  if (rc == SQLITE_OK)
    rc = sqlite3_exec(db,
                      "PRAGMA journal_mode=DELETE;"
                      "BEGIN;"
                      "CREATE TABLE \"_dao_tables\" (name TEXT NOT NULL COLLATE NOCASE PRIMARY KEY, seq INTEGER NOT NULL);"
                      "CREATE TABLE \"_dao_fields\" (tbl TEXT NOT NULL COLLATE NOCASE, pos INTEGER NOT NULL, name TEXT NOT NULL,"
                      " type TEXT NOT NULL, size INTEGER NOT NULL, allow_zero_length INTEGER NOT NULL,"
                      " required INTEGER NOT NULL, default_value, PRIMARY KEY (tbl, pos));"
                      "CREATE TABLE \"_dao_indexes\" (tbl TEXT NOT NULL COLLATE NOCASE, pos INTEGER NOT NULL, name TEXT NOT NULL,"
                      " sql_name TEXT NOT NULL, fields TEXT NOT NULL, is_primary INTEGER NOT NULL,"
                      " is_unique INTEGER NOT NULL, PRIMARY KEY (tbl, pos));"
                      "COMMIT;",
                      nullptr, nullptr, &err);
  const QString msg = err ? QString::fromUtf8(err) : QString();
  sqlite3_free(err);
  if (db) sqlite3_close_v2(db);
  if (rc != SQLITE_OK) {
    ::unlink(name.constData());
    throw Error(ErrDiskError, QStringLiteral("The database %1 could not be created (%2).").arg(resolved, msg));
  }
  return OpenDatabase(resolved, false, false);
}

void DeleteDatabaseFile(const QString& path) {
  if (path.trimmed().isEmpty()) detail::NotFound(path);
  const QString resolved = files::ResolvePath(path);
  struct stat st;
  if (!detail::StatFile(resolved, &st)) detail::NotFound(resolved);
  detail::SidecarLock hold;
  hold.Acquire(resolved, true, false);
  if (::unlink(QFile::encodeName(resolved).constData()) != 0 && errno != ENOENT)
    throw Error(ErrCannotOpenFile, QStringLiteral("The database %1 cannot be deleted (no permission).").arg(resolved));
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    const QString extra = files::ResolvePath(resolved + QLatin1String(suffix));
    ::unlink(QFile::encodeName(extra).constData());
  }
  // The lock file goes last, while we still hold it; whoever opened it in the
  // meantime finds that it lost its name and takes the new one.
  ::unlink(QFile::encodeName(detail::SidecarLock::SidecarPath(resolved)).constData());
  hold.Release();
}

// ---- transactions -----------------------------------------------------------

void BeginTrans() {
  auto& e = TheEngine();
  const int level = e.depth + 1;
  std::vector<Database::Impl*> done;
  try {
    for (Database::Impl* d : e.open)
      if (d->levels == e.depth && !d->ownTxn) {
        d->BeginLevel(level);
        done.push_back(d);
      }
  } catch (...) {
    for (Database::Impl* d : done) {
      try {
        d->RollbackLevel(level);
      } catch (...) {
      }
    }
    throw;
  }
  e.depth = level;
}

void CommitTrans() {
  auto& e = TheEngine();
  if (e.depth == 0) throw Error(ErrNoTransaction, QStringLiteral("CommitTrans without BeginTrans."));
  // One file after another: first those that changed nothing (files only
  // read, whose commit stores nothing and may still fail, a damaged file's
  // does), then those written, in the order they were opened. So a file that
  // is only read never fails the transaction once a written file's changes
  // are on disk. A failure leaves the rest open for another try or a
  // Rollback; one after a written file was committed says so.
  std::vector<Database::Impl*> order;
  for (Database::Impl* d : e.open)
    if (d->levels == e.depth && !d->holdsWrites()) order.push_back(d);
  for (Database::Impl* d : e.open)
    if (d->levels == e.depth && d->holdsWrites()) order.push_back(d);
  QStringList committed;
  for (Database::Impl* d : order) {
    const bool written = d->holdsWrites();
    try {
      d->CommitLevel(e.depth);
    } catch (const Error& failure) {
      if (committed.isEmpty()) throw;
      QString reason = failure.text();
      while (reason.endsWith(QLatin1Char('.'))) reason.chop(1);
      throw Error(ErrPartlyCommitted,
                  QStringLiteral("The transaction was committed only in part: the changes to %1 were committed, "
                                 "those to %2 were not (%3).")
                      .arg(committed.join(QStringLiteral(", ")), d->path, reason));
    }
    if (written && e.depth == 1) committed << d->path;
  }
  --e.depth;
}

void Rollback() {
  auto& e = TheEngine();
  if (e.depth == 0) throw Error(ErrNoTransaction, QStringLiteral("Rollback without BeginTrans."));
  std::optional<Error> failure;
  for (Database::Impl* d : e.open)
    if (d->levels == e.depth) {
      try {
        d->RollbackLevel(e.depth);
      } catch (const Error& err) {
        if (!failure) failure = err;
        // The level is closed all the same, so that the file takes part in
        // the outer levels' rollback, which undoes this level's changes too.
        d->levels = e.depth - 1;
      }
    }
  --e.depth;
  if (failure) throw *failure;
}

int TransactionDepth() { return TheEngine().depth; }

void Database::BeginOwnTransaction() {
  Impl& d = *impl_;
  d.CheckWritable();
  if (d.inLayerTxn())
    throw Error(ErrEngineFailure, QStringLiteral("The database %1 is in a transaction already.").arg(d.path));
  d.BeginLevel(1);
  d.levels = 0;
  d.ownTxn = true;
}

void Database::CommitOwnTransaction() {
  Impl& d = *impl_;
  if (!d.ownTxn) throw Error(ErrNoTransaction, QStringLiteral("CommitTrans without BeginTrans."));
  d.CommitLevel(1);
  d.levels = 0;
  d.ownTxn = false;
}

void Database::RollbackOwnTransaction() {
  Impl& d = *impl_;
  if (!d.ownTxn) throw Error(ErrNoTransaction, QStringLiteral("Rollback without BeginTrans."));
  d.ownTxn = false;
  d.RollbackLevel(1);
}

std::optional<Error> RollbackTo(int depth) {
  std::optional<Error> failure;
  // Rollback closes its level even when the engine refuses it, so the walk
  // always reaches `depth`.
  while (TransactionDepth() > std::max(depth, 0)) {
    try {
      Rollback();
    } catch (const Error& e) {
      if (!failure) failure = e;
    }
  }
  return failure;
}

Transaction::Transaction() : depth_(TransactionDepth()) {
  BeginTrans();
  active_ = true;
}

Transaction::~Transaction() {
  if (active_) RollbackTo(depth_);
}

void Transaction::Commit() {
  if (!active_) throw Error(ErrNoTransaction, QStringLiteral("The transaction has ended already."));
  if (TransactionDepth() <= depth_) {
    // The work ended this level itself: committing now would commit a level
    // of the caller's.
    active_ = false;
    throw Error(ErrNoTransaction, QStringLiteral("The transaction was ended before its commit."));
  }
  while (TransactionDepth() > depth_) CommitTrans();
  active_ = false;
}

std::optional<Error> Transaction::Rollback() {
  if (!active_) return std::nullopt;
  active_ = false;
  return RollbackTo(depth_);
}

// ---- Database ---------------------------------------------------------------

Database::Database(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Database::~Database() {
  try {
    Close();
  } catch (...) {
  }
}

QString Database::path() const { return impl_->path; }
bool Database::isOpen() const { return impl_->open; }
bool Database::isReadOnly() const { return impl_->readOnly; }
bool Database::inTransaction() const { return impl_->open && impl_->inLayerTxn(); }

void Database::SetPageCacheKiB(int kib) {
  const QByteArray pragma = "PRAGMA cache_size=" + QByteArray::number(-kib);
  sqlite3_exec(impl_->db, pragma.constData(), nullptr, nullptr, nullptr);
}

int Database::PageCacheKiB() const {
  sqlite3_stmt* st = nullptr;
  int kib = 0;
  if (sqlite3_prepare_v2(impl_->db, "PRAGMA cache_size", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    kib = -sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  return kib;
}

QString QuickCheckFile(const QString& path) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  QString finding;
  sqlite3_stmt* st = nullptr;
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &st, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      const QString first = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
      if (first != QLatin1String("ok")) finding = first;
    }
  }
  if (rc != SQLITE_OK && rc != SQLITE_ROW)
    finding = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
  if (st) sqlite3_finalize(st);
  if (db) sqlite3_close_v2(db);
  return finding;
}

void Database::SnapshotTo(const QString& target, const std::function<void()>& progress) {
  Impl& d = *impl_;
  if (!d.open) throw Error(ErrObjectClosed, QStringLiteral("the database %1 is closed.").arg(d.path));
  if (QFileInfo::exists(target))
    throw Error(ErrDatabaseExists, QStringLiteral("the file %1 exists already.").arg(target));
  // The copy's connection and the backup are let go on every way out, a
  // progress callback that throws included; a copy that did not finish leaves
  // no file behind.
  struct Copy {
    QString target;
    sqlite3* out = nullptr;
    sqlite3_backup* backup = nullptr;
    bool done = false;
    ~Copy() {
      if (backup) sqlite3_backup_finish(backup);
      if (out) sqlite3_close_v2(out);
      if (!done) {
        QFile::remove(target);
        QFile::remove(target + QStringLiteral("-journal"));
      }
    }
  } copy{target};
  // The copy is a new file like any other: 0666 less the umask (SQLite would
  // make it 0644 less the umask), so that a group that shares the folder may
  // replace it; its journal and lock file take its mode.
  const int fd = ::open(QFile::encodeName(target).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int err = errno;
    if (err == EEXIST) {
      copy.done = true;  // not ours to remove
      throw Error(ErrDatabaseExists, QStringLiteral("the file %1 exists already.").arg(target));
    }
    throw Error(ErrDiskError, QStringLiteral("the file %1 could not be made (%2).").arg(target, QString::fromLocal8Bit(std::strerror(err))));
  }
  ::close(fd);
  int rc = sqlite3_open_v2(QFile::encodeName(target).constData(), &copy.out,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  QString reason;
  if (rc == SQLITE_OK) {
    copy.backup = sqlite3_backup_init(copy.out, "main", d.db, "main");
    if (!copy.backup) {
      rc = sqlite3_errcode(copy.out);
      reason = QString::fromUtf8(sqlite3_errmsg(copy.out));
    } else {
      // A writer holding the file is waited for, up to the busy timeout. With
      // a progress callback the pages go over in parts; a commit by another
      // connection between two parts makes the engine start the copy again,
      // so the copy is still one state of the file. A file that another PC
      // changes more often than a copy takes would never be copied so: after
      // the second new start the rest goes over in one step, which holds the
      // file's read lock until it is done (as a copy without a callback does).
      constexpr int kPagesPerPart = 64;
      constexpr int kNewStartsInParts = 2;
      int pages = progress ? kPagesPerPart : -1;
      int newStarts = 0;
      int remainingBefore = -1;
      const int waits = std::max(1, TheEngine().busyMs / 100);
      int tries = 0;
      for (;;) {
        rc = sqlite3_backup_step(copy.backup, pages);
        if (rc == SQLITE_OK || rc == SQLITE_DONE) {
          tries = 0;
          // The pages left grow back (or stay) only when the copy started over.
          const int remaining = sqlite3_backup_remaining(copy.backup);
          if (rc == SQLITE_OK && remainingBefore >= 0 && remaining >= remainingBefore &&
              ++newStarts >= kNewStartsInParts)
            pages = -1;
          remainingBefore = remaining;
          if (progress) progress();
          if (rc == SQLITE_DONE) break;
          continue;
        }
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || ++tries >= waits) break;
        sqlite3_sleep(100);
      }
      const int finish = sqlite3_backup_finish(copy.backup);
      copy.backup = nullptr;
      if (rc == SQLITE_DONE) rc = finish;
      if (rc != SQLITE_OK) reason = QString::fromUtf8(sqlite3_errstr(rc));
    }
  } else {
    reason = copy.out ? QString::fromUtf8(sqlite3_errmsg(copy.out)) : QString::fromUtf8(sqlite3_errstr(rc));
  }
  if (rc != SQLITE_OK) {
    const int number = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED ? ErrLocked : ErrDiskError;
    throw Error(number, QStringLiteral("the database %1 could not be copied to %2 (%3).").arg(d.path, target, reason));
  }
  copy.done = true;
}

void Database::Close() {
  Impl& d = *impl_;
  if (!d.open) return;
  const std::set<Recordset::Impl*> cursors = d.cursors;
  for (Recordset::Impl* c : cursors) c->Detach();
  d.cursors.clear();
  std::optional<Error> failure;
  if (d.inLayerTxn()) {
    try {
      if (d.inSqliteTxn()) {
        d.Exec("COMMIT", "committing on close");
        d.NoteCommitted();
      }
    } catch (const Error& err) {
      failure = err;
      sqlite3_exec(d.db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    d.levels = 0;
    d.ownTxn = false;
  }
  d.DropStatements();
  d.mainFile = nullptr;
  sqlite3_close_v2(d.db);
  d.db = nullptr;
  d.open = false;
  d.attached.clear();
  d.lock.Release();
  auto& list = TheEngine().open;
  list.erase(std::remove(list.begin(), list.end(), impl_.get()), list.end());
  if (failure) throw *failure;
}

}  // namespace dao
