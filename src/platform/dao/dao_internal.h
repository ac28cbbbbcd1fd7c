#pragma once
// Private parts of the database engine layer, shared by its source files.
#include "platform/dao/dao.h"

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace dao::detail {

// ---- values ---------------------------------------------------------------

// Reads a whole text as a number: blanks around it, an optional sign, digits
// with an optional "." fraction and an optional exponent. False when the text
// holds anything else.
bool ParseNumber(const QString& text, double* value);

// Turns a value into what the field stores, refusing what the field cannot hold:
// 3163 text too long, 3421 not convertible, 3349 out of range.
Variant ConvertForField(const FieldDef& field, const Variant& value);

// Converts a value read back from SQLite into the kind the field's type gives.
Variant FromStorage(FieldType type, int storageClass, long long i, double d, const char* text, int len);

QString TypeName(FieldType type);
bool TypeFromName(const QString& name, FieldType* type);
bool IsTextType(FieldType type);

// ---- names ------------------------------------------------------------------

// The name in double quotes for SQL, inner quotes doubled.
std::string Quote(const QString& name);

// ---- the sidecar lock -------------------------------------------------------

// The lock file beside a database: flock gives shared and exclusive holds that
// conflict between processes and between opens of one process; its first eight
// bytes count the commits that the layer makes to the database, so a cursor of
// another process can see at no cost that its read-ahead is out of date.
class SidecarLock {
 public:
  SidecarLock() = default;
  SidecarLock(const SidecarLock&) = delete;
  SidecarLock& operator=(const SidecarLock&) = delete;
  ~SidecarLock();

  // Takes the hold; throws 3045 (exclusive refused), 3356 (shared refused while
  // someone holds the file exclusively) or 3051 (the lock file cannot be made or
  // written, or is a symbolic link or no regular file). A read-only hold makes
  // no lock file: where there is none it holds nothing (held() is false).
  void Acquire(const QString& databasePath, bool exclusive, bool readOnly);
  void Release();
  bool held() const { return fd_ >= 0; }

  bool counterUsable() const { return counter_ != nullptr; }
  uint64_t ReadCounter() const { return counter_ ? __atomic_load_n(counter_, __ATOMIC_ACQUIRE) : 0; }
  // Adds one and returns the value before.
  uint64_t BumpCounter();

  // The lock file of a database: beside the file that its path resolves to,
  // symbolic links followed.
  static QString SidecarPath(const QString& databasePath);

 private:
  int fd_ = -1;
  bool fdWritable_ = false;
  uint64_t* counter_ = nullptr;
  bool counterWritable_ = false;
};

// The path with every symbolic link resolved; the path itself when it cannot
// be resolved (a file that is not there).
QString RealFilePath(const QString& path);

// True when the file lies on a file system shared over the network, where a
// memory-mapped counter is not seen by other machines.
bool IsRemoteFileSystem(const QString& path);

// ---- cells: values copied out of SQLite -------------------------------------

struct Cell {
  int type = SQLITE_NULL;  // SQLite storage class
  int len = 0;             // bytes of a text or blob
  union {
    long long i = 0;       // whole number, or offset into the text buffer
    double d;              // SQLITE_FLOAT only
  };
};

// An owned key value (current position of a cursor, a seek key).
struct KeyVal {
  int type = SQLITE_NULL;
  long long i = 0;
  double d = 0;
  std::string s;
  bool isNull() const { return type == SQLITE_NULL; }
};

KeyVal KeyFromVariant(const Variant& v);
void BindKey(sqlite3_stmt* st, int index, const KeyVal& k);
void BindVariant(sqlite3_stmt* st, int index, const Variant& v);

// Binds the values of one row to a statement that is stepped while the binder
// lives: a text of ASCII characters goes as its UTF-8 bytes, kept in `bytes`
// and read by SQLite in place rather than copied; any other value goes as
// BindVariant binds it, so the stored bytes are the same either way. The
// bindings are cleared when the binder goes, so the statement never keeps a
// pointer into `bytes`. `textChars` bounds the characters of the row's texts
// (TextChars), so that `bytes` never moves while it is bound.
class RowBinder {
 public:
  RowBinder(sqlite3_stmt* st, std::vector<char>& bytes, size_t textChars);
  ~RowBinder();
  RowBinder(const RowBinder&) = delete;
  RowBinder& operator=(const RowBinder&) = delete;
  void Bind(int index, const Variant& v);
  // The characters of the texts among the values.
  static size_t TextChars(const Variant* values, size_t n);

 private:
  sqlite3_stmt* st_;
  std::vector<char>& bytes_;
  size_t used_ = 0;
};

// The program's queries prepared once and used again: reading a room at a
// time, the same query runs thousands of times, and SQLite's parsing and
// planning of it can cost more than its rows. A statement kept here is used by
// one query at a time; a query that finds its statement in use prepares its
// own. Each statement remembers the schema it was prepared under, so one that
// another connection's change of definitions outdated is prepared afresh and
// fails as a new one would.
class QueryCache {
 public:
  QueryCache() = default;
  ~QueryCache();
  QueryCache(const QueryCache&) = delete;
  QueryCache& operator=(const QueryCache&) = delete;
  // The kept statement of `sql`, now in use, when there is one not in use
  // that was prepared under `schema`; otherwise null.
  sqlite3_stmt* Take(const QString& sql, int schema);
  // Keeps `st` (in use now) for `sql`, when there is room for it or a
  // statement not in use to make room.
  void Keep(const QString& sql, sqlite3_stmt* st, int schema);
  // A statement's use has ended: it is reset, its values cleared and it waits
  // for its next use, or finalized when it is not kept.
  void Release(sqlite3_stmt* st);
  // Finalizes every kept statement; those in use are finalized when released.
  void Clear();

 private:
  static constexpr size_t kEntries = 16;
  struct Entry {
    QString sql;
    sqlite3_stmt* st = nullptr;
    int schema = 0;
    bool inUse = false;
    uint64_t lastUse = 0;
  };
  std::vector<Entry> entries_;
  uint64_t clock_ = 0;
};

// How a query's statement goes: back to the cache that keeps it, or finalized
// when there is none.
struct QueryRelease {
  std::shared_ptr<QueryCache> cache;
  void operator()(sqlite3_stmt* st) const;
};

// A prepared statement, released when it goes.
using QueryStatement = std::unique_ptr<sqlite3_stmt, QueryRelease>;

// ---- table definitions as the layer keeps them ------------------------------

struct TableInfo {
  TableDef def;
  std::vector<QString> sqlIndexNames;  // SQLite's name of each index, parallel to def.indexes
  bool described = false;              // kept in the layer's hidden tables
  // A described table whose columns in the file differ from its definition
  // (another tool rebuilt it): the first field the definition names that the
  // table lacks, or the first column it holds that the definition does not
  // name. Such a table is not opened.
  QString missingField;
  QString unnamedColumn;
  std::string quotedName;
  std::vector<std::string> quotedFields;
  std::string selectList;              // rowid, then every field in stored order
  std::vector<int> primaryFields;      // the fields of the primary index, in its order

  void Prepare();
  // Position of a field by name without regard to case; -1 when absent.
  // Neither allocates (a cursor keeps the names it was asked for last in front
  // of this, see NameCache).
  int FieldPos(const QString& name) const;
  int FieldPos(const char* name) const;

 private:
  struct Slot {
    uint32_t hash = 0;
    int pos = -1;
  };
  std::vector<Slot> slots_;  // open addressing, a power of two long
  std::vector<std::string> utf8Names_;
  int Find(uint32_t hash, const QString* qname, const char* cname) const;
};

// ---- cache validity ---------------------------------------------------------

// Taken before a read; tells later whether what was read may have changed.
struct Stamp {
  uint64_t dbGen = 0;     // changes made through this connection to the whole file
  uint64_t tableGen = 0;  // changes made through this connection to the table read
  uint64_t txnSerial = 0;
  bool inTxn = false;
  uint64_t epoch = 0;     // commits of other processes, as the lock file counts them
  uint64_t fileEpoch = 0; // commits of anyone else, as the file's header counts them
  long long dataVersion = 0;
};

// A prepared statement in use: reset when the scope ends, so no read stays open.
class StmtUse {
 public:
  explicit StmtUse(sqlite3_stmt* s) : s_(s) {}
  ~StmtUse() {
    if (s_) sqlite3_reset(s_);
  }
  StmtUse(const StmtUse&) = delete;
  StmtUse& operator=(const StmtUse&) = delete;
  sqlite3_stmt* get() const { return s_; }
  operator sqlite3_stmt*() const { return s_; }

 private:
  sqlite3_stmt* s_;
};

}  // namespace dao::detail

namespace dao {

class Database::Impl {
 public:
  ~Impl();

  sqlite3* db = nullptr;
  QString path;
  bool exclusive = false;
  bool readOnly = false;
  bool open = false;
  detail::SidecarLock lock;
  bool useCounter = false;  // the sidecar's counter tells of other processes' commits
  // The change counter in the file's header tells of every commit, whoever
  // made it, other SQLite clients included (a rollback-journal file on a local
  // file system); without it PRAGMA data_version does.
  bool useFileCounter = false;
  sqlite3_file* mainFile = nullptr;  // SQLite's own handle on the file: the header is read through it

  uint64_t dbGen = 1;       // changes with a rollback or a change of definitions
  uint64_t schemaGen = 1;   // changes when cached statements were dropped
  uint64_t txnSerial = 0;   // changes with every BEGIN on this connection
  int levels = 0;           // engine transaction levels this connection has joined
  bool ownTxn = false;      // in a transaction of its own, outside the engine levels
  bool inLayerTxn() const { return levels > 0 || ownTxn; }

  // Changes made through this connection, per table (folded name); the values
  // stay where they are, so cursors keep pointers to them.
  std::unordered_map<std::string, uint64_t> tableGens;
  uint64_t* TableGen(const QString& table);

  std::set<Recordset::Impl*> cursors;
  std::vector<std::pair<QString, std::unique_ptr<detail::SidecarLock>>> attached;  // alias, shared hold
  // The program's queries kept prepared (PrepareQuery). Shared with the
  // statements in use, which may outlive a connection closed under them.
  std::shared_ptr<detail::QueryCache> queries = std::make_shared<detail::QueryCache>();

  // Statements
  sqlite3_stmt* Prepare(const std::string& sql);
  void Exec(const std::string& sql, const char* what);
  void DropStatements();
  [[noreturn]] void Throw(int rc, const QString& what) const;
  void Check(int rc, const QString& what) const {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) Throw(rc, what);
  }
  bool inSqliteTxn() const { return sqlite3_get_autocommit(db) == 0; }
  // The open transaction has changed the file (or one attached to it): its
  // commit stores something.
  bool holdsWrites() const { return db && sqlite3_txn_state(db, nullptr) == SQLITE_TXN_WRITE; }

  // Cache validity
  detail::Stamp MakeStamp(const uint64_t* tableGen);
  // The common case of StampValid, cheap enough for every value read: nothing
  // was written through this connection since, and no other process has
  // committed (the file is ours alone, or the lock file's counter stands where
  // it stood). False means "ask StampValid", not "out of date".
  bool StampSurelyValid(const detail::Stamp& s, const uint64_t* tableGen) const {
    if (s.dbGen != dbGen || (tableGen && s.tableGen != *tableGen)) return false;
    if (exclusive) return true;
    uint32_t header = 0;
    return useCounter && useFileCounter && s.epoch == foreignEpoch_ && lock.ReadCounter() == knownCounter_ &&
           s.fileEpoch == fileEpoch_ && ReadFileCounter(&header) && header == knownFile_;
  }
  bool StampValid(const detail::Stamp& s, const uint64_t* tableGen) {
    if (s.dbGen != dbGen || (tableGen && s.tableGen != *tableGen)) return false;
    if (exclusive) return true;
    // Read inside the transaction that is still open: its read lock has kept
    // every other process from committing since.
    if (s.inTxn && s.txnSerial == txnSerial && inSqliteTxn()) return true;
    // Both: the lock file's counter, and what SQLite's file tells of commits
    // by anyone, programs that know nothing of the lock file included.
    if (useCounter && s.epoch != Epoch()) return false;
    if (useFileCounter) return s.fileEpoch == FileEpoch();
    return s.dataVersion == DataVersion();
  }
  long long DataVersion();
  // The change counter of the file's header (bytes 24 to 27), which every
  // commit to a rollback-journal file raises; read through SQLite's own file
  // handle. False when it cannot be read.
  bool ReadFileCounter(uint32_t* value) const {
    if (!mainFile || !mainFile->pMethods) return false;
    unsigned char b[4];
    if (mainFile->pMethods->xRead(mainFile, b, 4, 24) != SQLITE_OK) return false;
    *value = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
    return true;
  }
  // Counts the changes of that counter that this connection did not make.
  uint64_t FileEpoch();
  // Counts commits of other processes: the lock file's counter less our own.
  uint64_t Epoch() {
    const uint64_t c = lock.ReadCounter();
    if (c != knownCounter_) {
      knownCounter_ = c;
      ++foreignEpoch_;
    }
    return foreignEpoch_;
  }
  // Records a change made through this connection to a table and returns the
  // table's count before it, so a cache that the caller brought in line with the
  // change can keep its stamp (see Patch).
  uint64_t NoteWrite(uint64_t* tableGen);
  static void Patch(detail::Stamp& s, uint64_t before) {
    if (s.tableGen == before) s.tableGen = before + 1;
  }
  void NoteCommitted();  // an outer COMMIT went through
  // After a commit of this connection that changed rows: when the header's
  // counter moved by exactly one from the value last seen before it (`before`,
  // read while this connection held the file), the step was ours alone.
  void NoteOwnFileCommit(uint32_t before);
  void BumpOwnCounter();

  // Definitions
  void EnsureSchema();
  void InvalidateSchema();
  // Sets the table's missingField and unnamedColumn from its columns in the file.
  void CompareColumns(detail::TableInfo& t);
  std::shared_ptr<detail::TableInfo> FindTable(const QString& name);  // null when absent
  std::shared_ptr<detail::TableInfo> RequireTable(const QString& name);
  std::vector<QString> tableOrder;
  std::unordered_map<std::string, std::shared_ptr<detail::TableInfo>> tables;  // by folded UTF-8 name
  bool schemaLoaded = false;
  int schemaCookie = -1;
  bool hasMeta = false;

  void CheckOpen() const {
    if (!open) ThrowClosed();
  }
  [[noreturn]] void ThrowClosed() const;
  // Refuses a change of a database opened read-only (3027), and any change
  // while the transaction that the layer began here was undone by the engine
  // (3043) until the caller rolls it back.
  void CheckWritable() const;
  void CheckTransactionKept() const;
  // Why the engine undid the open transaction ("database or disk is full").
  mutable QString undoneBy;

  // Transactions
  void BeginLevel(int level);
  void CommitLevel(int level);
  void RollbackLevel(int level);

 private:
  std::unordered_map<std::string, sqlite3_stmt*> stmts_;
  uint64_t knownCounter_ = 0;
  uint64_t foreignEpoch_ = 0;
  uint32_t knownFile_ = 0;
  bool fileSeen_ = false;
  uint64_t fileEpoch_ = 0;
  long long changesAtBegin_ = 0;  // sqlite3_total_changes64 when the outer transaction began
  void LoadSchema();
};

}  // namespace dao

namespace dao::detail {

// Prepares a query of the program: one read-only SELECT with exactly the
// values it takes bound (query.cpp). The caller has made sure of the schema
// (EnsureSchema) first, so that a kept statement is one of the current schema.
QueryStatement PrepareQuery(Database::Impl* d, const QString& sql, const Variants& params);

}  // namespace dao::detail

namespace dao::detail {

// The engine's list of open databases and its transaction depth.
struct Engine {
  std::vector<Database::Impl*> open;
  int depth = 0;
  int busyMs = 10000;
  // Off: databases opened from now on ask SQLite (PRAGMA data_version) whether
  // another process committed, as they do on a network file system.
  bool sharedCounter = true;
  // Off: databases opened from now on do not read the change counter of the
  // file's header (as for a WAL file or one on a network file system), and ask
  // SQLite's data version instead.
  bool fileCounter = true;
};
Engine& TheEngine();

std::string FoldKey(const QString& name);

}  // namespace dao::detail

namespace dao::detail {

// Holds one read transaction over several statements, so they see one state of
// the file and take its lock once; nothing when a transaction is open already.
class ReadTxn {
 public:
  explicit ReadTxn(Database::Impl* d, bool wanted = true) : d_(d) {
    if (wanted && !d->inSqliteTxn()) {
      d->Exec("BEGIN", "reading");
      ++d->txnSerial;
      began_ = true;
    }
  }
  ~ReadTxn() {
    if (began_ && d_->inSqliteTxn()) {
      try {
        StmtUse st(d_->Prepare("COMMIT"));
        sqlite3_step(st);
      } catch (...) {
        sqlite3_exec(d_->db, "COMMIT", nullptr, nullptr, nullptr);
      }
    }
  }
  ReadTxn(const ReadTxn&) = delete;
  ReadTxn& operator=(const ReadTxn&) = delete;

 private:
  Database::Impl* d_;
  bool began_ = false;
};

}  // namespace dao::detail
