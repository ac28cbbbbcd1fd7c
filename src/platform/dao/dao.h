#pragma once
// The database engine layer: databases, table cursors, definitions, engine-wide
// transactions and read-only queries, on SQLite files.
//
// The program works on building databases the way the original engine let it:
// a table cursor positioned by a keyed seek on a named index, rows added, edited
// and deleted through it, fields created and renamed through definitions, and
// transactions that span every open database. Failures are thrown as dao::Error
// carrying the engine's error number (see ErrorCode).
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace dao {

// The engine's error numbers.
enum ErrorCode : int {
  ErrEngineFailure = 3000,      // any other failure of the engine; the text says what
  ErrInvalidArgument = 3001,    // a comparison or key list that Seek cannot use
  ErrTableExists = 3010,
  ErrTableNotFound = 3011,
  ErrNoCurrentIndex = 3019,     // Seek without a current index
  ErrUpdateWithoutEdit = 3020,
  ErrNoCurrentRecord = 3021,
  ErrDuplicateKey = 3022,
  ErrFileNotFound = 3024,
  ErrReadOnly = 3027,           // a change to a database opened read-only
  ErrNoTransaction = 3034,
  ErrDiskError = 3043,          // the file could not be read or written (disk full, I/O error)
  ErrFileInUse = 3045,
  ErrCannotOpenFile = 3051,     // no permission to open the file (or its lock file) as asked
  ErrNullInPrimaryKey = 3058,
  ErrQuerySyntax = 3075,        // a query the engine cannot understand (syntax, unknown field)
  ErrQueryTableNotFound = 3078, // a query names a table that does not exist
  ErrTextTooLong = 3163,
  ErrRecordDeleted = 3167,      // the current row was deleted through another cursor or process
  ErrFieldExists = 3191,
  ErrDatabaseExists = 3204,
  ErrLocked = 3218,
  ErrInvalidOperation = 3219,   // e.g. a query that would change data
  ErrNoFields = 3264,           // a table definition without fields
  ErrItemNotFound = 3265,
  ErrPrimaryKeyExists = 3283,   // a second primary index on one table
  ErrIndexExists = 3284,
  ErrFieldRequired = 3314,      // Null in a field whose required flag is set
  ErrZeroLength = 3315,
  ErrNotADatabase = 3343,
  ErrNumericOverflow = 3349,
  ErrExclusivelyLocked = 3356,
  ErrObjectClosed = 3420,       // a closed database or cursor was used
  ErrTypeConversion = 3421,
  // The layer's own: a commit over several written files that stopped after
  // some of them were committed (the text names which were and which not).
  ErrPartlyCommitted = 3999,
};

class Error : public std::runtime_error {
 public:
  Error(int number, const QString& text);
  // A failure about one field: a table that lacks a field its definition names.
  Error(int number, const QString& text, const QString& field);
  int number() const { return number_; }
  QString text() const { return text_; }
  QString field() const { return field_; }  // "" when the failure names no field

 private:
  int number_;
  QString text_;
  QString field_;
};

// What kind of failure an error is.
// A value the engine refused for what it is (too long, of the wrong type, out
// of range, a required or key field left empty), when the field is set or the
// row saved: the file itself is sound.
bool RefusesValue(const Error& error);
// The same, or a repeated key: the engine refused one row, not the file.
bool RefusesRow(const Error& error);
// Another user or program holds the file (locked, in use, opened
// exclusively).
bool HeldByAnother(int number);

// How long a change waits for another user's lock before it fails with 3218
// (about ten seconds unless set). Applies to open databases and later opens.
void SetBusyTimeout(int milliseconds);
int BusyTimeout();

// A field value: Null, a whole number, a floating-point number or a text.
// Yes/No values are whole numbers, -1 for Yes and 0 for No.
class Variant {
 public:
  enum class Kind { Null, Integer, Double, Text };
  Variant() = default;  // Null
  Variant(int v) : kind_(Kind::Integer), i_(v) {}
  Variant(long v) : kind_(Kind::Integer), i_(v) {}
  Variant(long long v) : kind_(Kind::Integer), i_(v) {}
  Variant(bool v) : kind_(Kind::Integer), i_(v ? -1 : 0) {}
  Variant(double v) : kind_(Kind::Double), d_(v) {}
  Variant(const QString& v) : kind_(Kind::Text), s_(v) {}
  Variant(QString&& v) : kind_(Kind::Text), s_(std::move(v)) {}
  Variant(const char* v) : kind_(Kind::Text), s_(QString::fromUtf8(v)) {}

  Kind kind() const { return kind_; }
  bool isNull() const { return kind_ == Kind::Null; }
  // Null reads as "", 0, 0.0 and false.
  QString toString() const;
  long long toLong() const;
  double toDouble() const;
  bool toBool() const;  // any non-zero number is true

  // Null equals Null; numbers compare by value whatever their kind; texts
  // compare exactly; a number never equals a text.
  bool operator==(const Variant& o) const;

 private:
  Kind kind_ = Kind::Null;
  long long i_ = 0;
  double d_ = 0;
  QString s_;
};

using Variants = std::vector<Variant>;

// Prints a value for diagnostics (test failures): Null, 12, 1.5 or "text".
std::ostream& operator<<(std::ostream& out, const Variant& v);

enum class FieldType { Boolean, Integer, Long, Double, Date, Text, Memo };

struct FieldDef {
  QString name;
  FieldType type = FieldType::Text;
  int size = 0;                 // Text: its size in characters; other types take their defined size
  bool allowZeroLength = true;  // fields created by AppendField/CreateTable from definitions pass false
  bool required = false;
  Variant defaultValue;         // Null: no default
  // The defined size the engine reports: Text its size, Integer 2, Long 4,
  // Double 8, Boolean 1, Date 8, Memo 0.
  int definedSize() const;
};

struct IndexField {
  QString name;
  bool descending = false;
};

struct IndexDef {
  QString name;
  std::vector<IndexField> fields;
  bool primary = false;
  bool unique = false;  // a primary index is unique too
  // Fields given as the engine writes them: names joined by ";", each optionally
  // preceded by "+" (ascending) or "-" (descending).
  static IndexDef Make(const QString& name, const QString& fields, bool primary = false, bool unique = false);
  QString fieldList() const;  // names joined by ";", "-" before descending ones
};

struct TableDef {
  QString name;
  std::vector<FieldDef> fields;   // in stored order
  std::vector<IndexDef> indexes;  // in stored order
  int fieldIndex(const QString& name) const;  // -1 when absent; names compared without regard to case
  int indexIndex(const QString& name) const;
};

// Result of a read-only query.
struct QueryResult {
  QStringList fieldNames;
  std::vector<int> fieldSizes;  // the defined size of the field each column comes from (0 for an expression)
  std::vector<Variants> rows;
  int count() const { return static_cast<int>(rows.size()); }
};

class Database;
class Recordset;

// One row of a query being read (Database::ForEachRow); valid during the call.
class QueryRow {
 public:
  int count() const;
  Variant Value(int column) const;  // as OpenQuery gives it
  bool IsText(int column) const;    // the value is a text
  QByteArrayView Utf8(int column) const;  // a text's UTF-8 bytes, without a copy

 private:
  friend class Database;
  QueryRow() = default;
  void* statement_ = nullptr;
  const std::vector<FieldType>* types_ = nullptr;
  const std::vector<bool>* typed_ = nullptr;
};

// Opens an existing database file, its name resolved without regard to case.
// Opening never creates a file (3024 when it is missing; 3343 when it is not a
// database, an empty file included). Shared and exclusive opens conflict between
// processes and inside one process: an exclusive open is refused with 3045 while
// anyone holds the file, a shared open with 3356 while someone holds it
// exclusively. A read-write open of a file (or lock file) that cannot be written
// is refused with 3051, and so is any open whose lock file is a symbolic link or
// no regular file. A read-only open leaves no file behind: it makes no lock file
// where there is none, and a rollback journal that a stopped writer left is
// undone first (3045 when this user cannot undo it). A change that waits
// longer than the busy timeout for another user's lock fails with 3218.
std::shared_ptr<Database> OpenDatabase(const QString& path, bool exclusive = false, bool readOnly = false);

// Opens for reading and writing a database file that no one else knows of: a
// copy the caller has just made under a passing name of its own, to be put in
// place of another file by a rename once written. It is refused as a shared
// OpenDatabase is, but takes no lock and makes no lock file beside it: no other
// user opens the copy, and a lock file would be left under the passing name.
std::shared_ptr<Database> OpenPrivateCopy(const QString& path);

// A shared, read-only hold on a database file for one who reads its bytes
// without the engine (to copy it): while it lives, no one opens the file
// exclusively. It is refused as a read-only OpenDatabase is (3024 missing,
// 3051 for a lock file or journal that is a link or no regular file, 3356
// while someone holds the file exclusively), but it reads nothing of the
// file, unless a writer's rollback journal lies beside it: then the file is
// opened read-only for the hold, which first undoes a change that a stopped
// writer left half-done, so the bytes are a state the file really had.
class FileHold {
 public:
  virtual ~FileHold();

 protected:
  FileHold() = default;
};
std::unique_ptr<FileHold> HoldDatabaseFile(const QString& path);

// Creates a new, empty database file (the template generator and tests use it)
// and opens it shared. An existing file, whatever the case of its name, is
// refused with 3204.
std::shared_ptr<Database> CreateDatabase(const QString& path);

// Deletes a database file with its sidecar lock file and any rollback journal.
// Refused with 3045 while anyone holds the file; 3024 when it is missing.
void DeleteDatabaseFile(const QString& path);

// SQLite's quick check of the database file at `path`, read on its own
// without the lock file (for a private copy such as a backup's snapshot): the
// empty text when it finds nothing wrong, else its first finding.
QString QuickCheckFile(const QString& path);

// The lock file that an open makes beside the database file at `path` (a
// file made under a passing name and then renamed leaves it behind). A path
// through a symbolic link (to the file or to a folder on its way) names the
// lock file beside the file it leads to, so that every open of one file takes
// the one lock.
QString LockFilePath(const QString& path);

// Engine-wide transactions over every open database (but one in a transaction
// of its own, Database::BeginOwnTransaction). They nest: an inner CommitTrans
// becomes final with the outer one; Rollback undoes the innermost level. A
// database opened while a transaction is open joins it.
// CommitTrans commits the files one after another: first every file that the
// transaction did not change (a file only read stores nothing, but its commit
// may still fail, a damaged file's does), then the changed ones in the order
// they were opened. A failure leaves the files not yet committed in the
// transaction, for another try or a Rollback; with one changed file a failed
// commit so stores nothing. A failure after a changed file was committed is
// 3999 (ErrPartlyCommitted), whose text names the files committed and the one
// that failed, with its reason.
void BeginTrans();
void CommitTrans();  // 3034 without BeginTrans
void Rollback();     // 3034 without BeginTrans
int TransactionDepth();  // 0 when no transaction is open
// Rolls back every level above `depth`, the one an operation started from, so
// that an operation that stops half-way leaves the engine as it found it. A
// level whose rollback fails is closed all the same and the next one is rolled
// back; the first failure is returned (none when every level rolled back).
std::optional<Error> RollbackTo(int depth);
inline bool InTransaction() { return TransactionDepth() > 0; }

// One transaction level held by a scope. The constructor begins it (a begin
// that fails throws and leaves nothing open) and records the depth it began
// at; Commit() commits it, together with any level above it that the work
// left open. Every other way out of the scope (a database error, any other
// exception, an early return, a failed Commit) rolls back to exactly that
// depth, past a level whose rollback fails, as RollbackTo does; outer levels
// are never touched.
class Transaction {
 public:
  Transaction();
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // 3034 when the work closed this level itself; on any failure the levels
  // stay open until the scope ends or Rollback() undoes them.
  void Commit();
  // Undoes the level now; the first failure of a level's rollback is
  // returned. Harmless once committed or rolled back.
  std::optional<Error> Rollback();
  // The depth at which the transaction began (that of the levels outside it).
  int depth() const { return depth_; }
  bool active() const { return active_; }

 private:
  int depth_;
  bool active_ = false;
};

class Database : public std::enable_shared_from_this<Database> {
 public:
  virtual ~Database();

  QString path() const;  // the case-resolved path that was opened
  bool isOpen() const;
  bool isReadOnly() const;
  // True while this database holds a transaction not yet committed or rolled
  // back: an engine level it joined, or its own. After a CommitTrans that
  // failed with 3999 it tells whether this file's changes were committed.
  bool inTransaction() const;
  // Commits what this database holds of an open transaction, closes every cursor
  // opened on it and lets the file go. Closing twice is harmless.
  void Close();

  // A transaction of this database alone, outside the engine-wide levels,
  // for a file written whole while others are only read (a private copy): while
  // it is open the database takes no part in BeginTrans, CommitTrans and
  // Rollback, and no other database joins it. Begin is refused (3000) on a
  // database in a transaction already; Commit and Rollback (3034 without
  // Begin) end it, and Close commits it like any open transaction. A commit
  // that fails leaves it open for a rollback.
  void BeginOwnTransaction();
  void CommitOwnTransaction();
  void RollbackOwnTransaction();

  // Writes a consistent copy of the whole database to the new file `target`
  // (the engine's online backup: a writer on another PC is waited for, up to
  // the busy timeout, and the copy is a state the file really had). An existing
  // `target` is refused with 3204; a failure leaves no file behind.
  // `progress`, when given, is called after each part of the copy (a few
  // hundred KiB), so that a caller can keep its windows painting; once
  // another connection's commits have twice made the copy start over, the rest
  // is copied in one part. A `progress` that throws ends the copy: the
  // exception goes through and no file is left behind.
  void SnapshotTo(const QString& target, const std::function<void()>& progress = {});

  // The connection's page cache, in KiB (connections open with 16 MiB). The
  // engine sizes a sort's memory after it, so a connection that reads each
  // row once, as a report's does, is faster with SQLite's default of 2000.
  void SetPageCacheKiB(int kib);
  int PageCacheKiB() const;

  // Table cursors. 3011 when the table does not exist. A table whose columns
  // in the file differ from its definition (another tool rebuilt it without
  // one) is refused, naming the file, the table and the field: 3265 when the
  // table lacks a field the definition names (Error::field() names it), 3000
  // when it holds a column the definition does not name.
  std::unique_ptr<Recordset> OpenTable(const QString& table);

  // Read-only query; values travel as bound parameters ("?" in the text).
  // Accepts the engine's dialect: DISTINCTROW, [bracketed names] with blanks and hyphens.
  QueryResult OpenQuery(const QString& sql, const Variants& params = {});

  // Runs a read-only query like OpenQuery and hands its rows to `row` one at a
  // time, for callers that keep them their own way (query_rows.cpp).
  void ForEachRow(const QString& sql, const Variants& params, const std::function<void(const QueryRow&)>& row);

  // Runs one INSERT, UPDATE or DELETE statement that the program writes itself
  // (never text from the user), with its values bound as parameters ("?" in the
  // text); returns the number of rows it changed. It takes part in the open
  // engine transaction like any other change, and commits at once without one.
  // The values go in as they are bound, without the fields' checks of a cursor's
  // Update, and every cursor of this database reads afresh afterwards.
  // 3027 read-only; 3219 for any other kind of statement or more than one;
  // 3001 when the count of values differs; 3075/3078 when the text cannot be read.
  long long Execute(const QString& sql, const Variants& params = {});

  // Attaches another database file read-only under `alias`, so that a query can
  // join its tables as [alias].[table]; its lock is held shared until Detach or
  // Close (attach.cpp). Refused like a shared read-only open (3024, 3343, 3356).
  void Attach(const QString& path, const QString& alias);
  void Detach(const QString& alias);  // 3265 when nothing is attached under it

  // Definitions.
  QStringList TableNames() const;  // in creation order; the layer's own tables are hidden
  bool HasTable(const QString& table) const;
  TableDef GetTableDef(const QString& table) const;  // 3011 when missing
  void CreateTable(const TableDef& def);             // 3010 when it exists
  void DeleteTable(const QString& table);            // 3011 when missing
  void AppendField(const QString& table, const FieldDef& field);   // 3191 when it exists
  void AppendIndex(const QString& table, const IndexDef& index);   // 3284 when it exists; 3022 when rows repeat a unique key
  void RenameField(const QString& table, const QString& oldName, const QString& newName);  // 3265, 3191
  void DeleteIndex(const QString& table, const QString& index);    // 3265 when missing

  class Impl;
  Impl* impl() const { return impl_.get(); }

 protected:
  explicit Database(std::unique_ptr<Impl> impl);
  friend std::shared_ptr<Database> OpenDatabase(const QString&, bool, bool);
  friend std::shared_ptr<Database> OpenPrivateCopy(const QString&);
  friend std::shared_ptr<Database> CreateDatabase(const QString&);

 private:
  std::unique_ptr<Impl> impl_;
};

// A table cursor: the rows of one table in the order of its current index (the
// row id breaks ties), or in stored order when no index is set. A cursor starts
// on the first row (in stored order), and setting an index puts it on the
// first row in that index's order. It holds no read open between calls and
// stays right while rows change under it, through other cursors or other
// processes: moving on goes to the row that now follows the current key.
class Recordset {
 public:
  virtual ~Recordset();

  QString TableName() const;
  const TableDef& Definition() const;

  void SetIndex(const QString& index);  // 3265 when the table has no such index; "" for stored order
  QString Index() const;
  // Sets the index unless it is current already: a cursor that keeps its index
  // keeps its place, its pending AddNew or Edit and its prepared reads, which a
  // walk that seeks row after row reuses.
  void UseIndex(const QString& index);

  // Seek on the current index with "=", "<", "<=", ">=" or ">" and the whole key
  // or its leading fields. Texts compare without regard to case; Null sorts
  // before every value. "=", ">=" and ">" find the first such row in index
  // order, "<=" and "<" the last; comparisons follow the index's own order, so on
  // a descending field ">" means "comes after" (a smaller value). On a match the
  // found row is current; otherwise NoMatch() is true, there is no current row,
  // and MoveNext/MovePrevious go on from where the key would stand.
  // 3019 without a current index; 3001 for another comparison or too many keys.
  void Seek(const QString& comparison, const Variants& keys);
  bool NoMatch() const;

  void MoveFirst();     // 3021 on an empty table (then EOF and BOF are both true)
  void MoveLast();      // 3021 on an empty table
  void MoveNext();      // 3021 at EOF; from BOF to the first row
  void MovePrevious();  // 3021 at BOF; from EOF to the last row
  bool IsEOF() const;
  bool IsBOF() const;
  bool HasCurrent() const;  // a current row exists (not EOF/BOF, not after Delete or a failed Seek)
  long long RecordCount() const;  // exact

  // Values of the current row (or of the pending AddNew/Edit buffer).
  // By name (without regard to case) or by position counting from 0; 3265 for
  // an unknown field, 3021 without a current row, 3167 when another cursor or
  // process deleted the current row.
  Variant Get(const QString& field) const;
  Variant Get(const char* field) const;  // the same, without building a QString
  Variant Get(int position) const;
  // Setting refuses at once what the field cannot hold: 3163 text too long,
  // 3421 not convertible, 3349 out of range; the field keeps its value.
  // 3020 without AddNew or Edit.
  void Set(const QString& field, const Variant& value);
  void Set(const char* field, const Variant& value);
  void Set(int position, const Variant& value);
  int FieldCount() const;

  void AddNew();        // starts a new row with the fields' default values; 3027 read-only
  void Edit();          // 3021 without a current row; reads the row afresh
  // Saves the pending row. Refused with 3315, 3314 (required), 3058 or 3022; the
  // row is then not saved and the buffer stays pending. After AddNew+Update the
  // current row is the one that was current before AddNew; after Edit+Update it
  // is the edited row, at the place of its new key when the key changed.
  // Moving, seeking or setting the index drops a pending AddNew or Edit.
  void Update();
  void CancelUpdate();  // 3020 without AddNew or Edit
  void Delete();        // deletes the current row; no current row until a move
  bool EditMode() const;  // AddNew or Edit pending

  void Close();

  class Impl;

 protected:
  explicit Recordset(std::unique_ptr<Impl> impl);
  friend class Database;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace dao
