#pragma once
// The databases the import reads: the cleaning system's building databases.
// The import only reads them, so every source is opened read-only.
//
// A source is a real .mdb file, read through mdbtools' libmdb (each table
// loaded whole), or a SQLite file made by our own generator (the tests'
// fixtures and the demo's sample sources), read through the database layer.
// Both give the same face: tables opened by name (case ignored), walked in
// stored order or by a named index, sought with "=", and fields read by name,
// Null distinct from every value. Dates read as "YYYY-MM-DD" at midnight,
// "HH:MM:SS" for a time alone, else "YYYY-MM-DD HH:MM:SS". Failures are the
// database layer's errors (3011 no such table, 3265 no such field or index,
// 3021 no current row).
#include <QString>

#include <memory>
#include <optional>

#include "platform/dao/dao.h"

namespace importer {

// A failure to read the source file itself: damaged, unreadable, held by
// another program. A table, field, index or row that the file lacks is none:
// a sound file gives that too (3011, 3265, 3021, 3019, 3001, 3421).
bool IsSourceReadFailure(const dao::Error& error);

// The first such failure met on a source, with the table it was met on.
struct SourceReadFailure {
  QString table;
  dao::Error error;
};

// Where a source and its tables keep that failure.
class SourceReadNote {
 public:
  // Keeps `error` when it is a read failure and none is kept yet.
  void Note(const QString& table, const dao::Error& error);
  // Keeps `error` as the read failure, whatever its kind, when none is kept
  // yet.
  void Keep(const QString& table, const dao::Error& error);
  const std::optional<SourceReadFailure>& first() const { return first_; }

 private:
  std::optional<SourceReadFailure> first_;
};

class SourceTable {
 public:
  virtual ~SourceTable();
  virtual QString Name() const = 0;
  // "" walks in stored order; a named index orders by its keys.
  virtual void SetIndex(const QString& index) = 0;
  // "=" finds the first row whose leading key fields equal `keys`, ">=" the
  // first row at or after them.
  virtual void Seek(const QString& comparison, const dao::Variants& keys) = 0;
  virtual bool NoMatch() const = 0;
  virtual void MoveFirst() = 0;  // 3021 on an empty table
  virtual void MoveNext() = 0;
  virtual bool IsEOF() const = 0;
  virtual dao::Variant Get(const QString& field) const = 0;
  // The position of a field, its name compared without regard to case; -1
  // when the table has none. Reading by position spares the name lookup on
  // wide tables read row after row.
  virtual int FieldPosition(const QString& field) const = 0;
  virtual dao::Variant Get(int position) const = 0;
};

class ImportSource {
 public:
  virtual ~ImportSource();
  virtual QString Path() const = 0;
  virtual std::unique_ptr<SourceTable> OpenTable(const QString& name) = 0;
  // True when the source holds the table `name` (case ignored).
  virtual bool HasTable(const QString& name) const = 0;
  // The first read failure (IsSourceReadFailure) that the source or any of
  // its tables met, kept from the moment it was thrown whatever its caller
  // did with it: rows that could not be read are not rows that were refused.
  const std::optional<SourceReadFailure>& ReadFailure() const { return note_->first(); }
  // Takes `error`, met on the table `table`, as the source's read failure
  // though a sound file may give it too: an index that a step must read the
  // table by and that the file does not give (or no longer describes, its
  // definitions being damaged) leaves that step unable to read the table.
  void NoteReadFailure(const QString& table, const dao::Error& error) { note_->Keep(table, error); }

 protected:
  std::shared_ptr<SourceReadNote> note_ = std::make_shared<SourceReadNote>();
};

// Opens the file at `path` read-only, deciding by its content: a file that
// starts with the SQLite header through the database layer, any other through
// libmdb. Throws the layer's errors: 3024 missing, 3343 no database.
std::unique_ptr<ImportSource> OpenImportSource(const QString& path);

// A value of a date field of the database layer (days since 30 December
// 1899) as the text a source gives for it.
QString SourceDateText(double days);

}  // namespace importer
