#pragma once
// The table cursor's private state.
#include "platform/dao/dao_internal.h"

#include <string>

namespace dao::detail {

// Rows read ahead, in the order of the cursor's index: a window of the table.
struct Batch {
  int ncols = 0;
  std::vector<long long> rowids;
  std::vector<Cell> cells;  // ncols per row
  std::string text;         // bytes of the text and blob cells
  bool atStart = false;     // no row comes before the first one
  bool atEnd = false;       // no row comes after the last one
  Stamp stamp;

  int size() const { return static_cast<int>(rowids.size()); }
  const Cell& cell(int row, int col) const { return cells[static_cast<size_t>(row) * ncols + col]; }
  void AppendRow(sqlite3_stmt* st);
  void Reverse();
  void Erase(int row);
  void KeepOnly(int row);
  void SetCell(int row, int col, const Variant& v);
  Variant Value(int row, int col, FieldType type) const {
    const Cell& c = cell(row, col);
    // The usual cases here, the conversions in FromStorage.
    switch (c.type) {
      case SQLITE_NULL: return Variant();
      case SQLITE_TEXT: return Variant(QString::fromUtf8(text.data() + c.i, c.len));
      case SQLITE_INTEGER:
        if (type == FieldType::Integer || type == FieldType::Long || type == FieldType::Boolean) return Variant(c.i);
        break;
      default: break;
    }
    return OtherValue(c, type);
  }
  Variant OtherValue(const Cell& c, FieldType type) const;
  KeyVal Key(int row, int col) const;  // col -1: the row id
};

// The field names a cursor was asked for last, kept by address: code reads the
// same few fields row after row, naming them with the same literals, so a hit
// costs a pointer comparison and a short exact comparison of the name. The
// bytes are compared because the same address may hold another name later (a
// reused buffer); a name that differs only in case is simply a miss that the
// table's own lookup answers.
class NameCache {
 public:
  int Find(const char* name) const {
    for (const CEntry& e : c_) {
      if (e.name != name) continue;
      // Byte by byte up to the first difference or the end of the name: the
      // names are short, and no byte after the name's end is read.
      for (int k = 0;; ++k) {
        if (name[k] != e.bytes[k]) return -1;
        if (name[k] == 0) return e.pos;
      }
    }
    return -1;
  }
  int Find(const QString& name) const {
    const QChar* data = name.constData();
    for (const QEntry& e : q_) {
      if (e.data != data) continue;
      if (name.size() != e.len) return -1;
      return std::char_traits<char16_t>::compare(reinterpret_cast<const char16_t*>(data), e.chars, e.len) == 0 ? e.pos
                                                                                                                : -1;
    }
    return -1;
  }
  void Remember(const char* name, int pos) {
    const size_t len = std::char_traits<char>::length(name);
    if (len >= sizeof(CEntry::bytes)) return;
    CEntry& e = Slot(c_, &cNext_, name);
    e.name = name;
    e.pos = pos;
    std::char_traits<char>::copy(e.bytes, name, len + 1);
  }
  void Remember(const QString& name, int pos) {
    const size_t len = static_cast<size_t>(name.size());
    if (len > sizeof(QEntry::chars) / sizeof(char16_t)) return;
    QEntry& e = Slot(q_, &qNext_, name.constData());
    e.data = name.constData();
    e.pos = pos;
    e.len = static_cast<int>(len);
    std::char_traits<char16_t>::copy(e.chars, reinterpret_cast<const char16_t*>(name.constData()), len);
  }

 private:
  // Enough for the columns of a row written field by field (a room of the
  // handheld sets eleven), so that filling row after row never evicts a name
  // it is about to use again.
  static constexpr int kEntries = 16;
  struct CEntry {
    const char* name = nullptr;
    int pos = -1;
    char bytes[36];  // the name and its NUL
    const void* key() const { return name; }
  };
  struct QEntry {
    const QChar* data = nullptr;
    int pos = -1;
    int len = 0;
    char16_t chars[24];
    const void* key() const { return data; }
  };
  // The entry of the same address (whose name changed), else the next in turn.
  template <typename Entry>
  static Entry& Slot(Entry (&entries)[kEntries], int* next, const void* key) {
    for (Entry& e : entries)
      if (e.key() == key) return e;
    Entry& e = entries[*next];
    *next = (*next + 1) % kEntries;
    return e;
  }
  CEntry c_[kEntries];
  QEntry q_[kEntries];
  int cNext_ = 0;
  int qNext_ = 0;
};

}  // namespace dao::detail

namespace dao {

class Recordset::Impl {
 public:
  Impl(std::shared_ptr<Database> db, std::shared_ptr<detail::TableInfo> table);
  ~Impl();
  void Detach();  // the database was closed

  // One part of the order: a field of the index (or the row id, field -1).
  struct Comp {
    int field;
    bool desc;
  };
  enum class St { Pending, Bof, Eof, Row, Gap };
  enum class Rel { None, Gt, Lt, IsNull, NotNull };
  struct Segment {
    int eq;
    Rel rel;
  };
  enum class Ed { None, Add, Edit };

  std::shared_ptr<Database> dbRef_;
  Database::Impl* db_;
  std::shared_ptr<detail::TableInfo> t_;
  uint64_t* tableGen_;
  bool closed_ = false;

  int index_ = -1;
  std::vector<Comp> comps_;

  St st_ = St::Pending;       // Pending: on the first row, not read yet
  bool empty_ = false;        // the last move found no row at all (BOF and EOF)
  std::vector<detail::KeyVal> anchor_;  // the position when it is not in the batch
  bool gapInclusive_ = false; // after a failed seek: rows equal to the anchor come after the gap
  std::unique_ptr<detail::Batch> batch_;
  int bi_ = 0;                // Row: the current row; Gap: the first row after the gap
  bool inBatch_ = false;
  int fill_ = 16;
  size_t textPerRow_ = 16;    // bytes of text per row in the last rows read, to reserve room for the next
  bool noMatch_ = false;

  Ed ed_ = Ed::None;
  Variants buf_;
  std::vector<char> bindBytes_;  // the texts of a row being saved, while bound (RowBinder)
  std::vector<char> dirty_;
  long long editRowid_ = 0;

  long long count_ = -1;
  detail::Stamp countStamp_;

  std::unordered_map<uint64_t, sqlite3_stmt*> stmts_;
  uint64_t stmtGen_ = 0;

  mutable detail::NameCache names_;

  // Helpers
  void CheckOpen() const {
    if (closed_ || !db_->open) ThrowClosed();
  }
  [[noreturn]] void ThrowClosed() const;
  const FieldDef& Field(int pos) const { return t_->def.fields[pos]; }
  int FieldPos(const QString& name) const;
  int FieldPos(const char* name) const;
  // Inline, as reading by position is the quick way through a row.
  int FieldPos(int position) const {
    if (static_cast<size_t>(position) >= t_->def.fields.size()) NoFieldAt(position);
    return position;
  }
  [[noreturn]] void NoFieldAt(int position) const;
  template <typename Build>
  sqlite3_stmt* Stmt(uint64_t key, Build build);
  std::string OrderBy(bool forward) const;
  std::string ColName(const Comp& c) const;
  sqlite3_stmt* SegmentStmt(bool forward, const Segment& seg, const std::vector<detail::KeyVal>& anchor);
  std::vector<Segment> Segments(bool forward, const std::vector<detail::KeyVal>& anchor, bool inclusive) const;
  bool Fetch(bool forward, const std::vector<detail::KeyVal>& anchor, bool inclusive, bool equalOnly, int limit,
             detail::Batch& out);
  std::unique_ptr<detail::Batch> NewBatch() const;
  bool NeedsReadTxn(size_t segments) const;

  void Validate();
  void DropBatch();
  std::vector<detail::KeyVal> CurrentKey() const;
  void ResolvePending();
  void EnsureCurrent();
  // Before a move from the current row: when the rows read ahead are out of
  // date, the row is read again, so the move goes on from where its key puts
  // it now (another cursor or process may have changed the key); a row that is
  // gone leaves its old key as the place.
  void Refresh();
  bool Reread();  // false when the current row is gone
  void DropEdit() { ed_ = Ed::None; }
  // A long walk reads ever larger windows, up to a bound on the cells a
  // window holds, so the cost of starting each read (the file's lock, the
  // statements' seeks) stays small beside the rows it brings.
  void Grow() { fill_ = std::min(fill_ * 2, maxFill_); }
  int maxFill_ = 512;

  void First(bool throwIfEmpty);
  void Last(bool throwIfEmpty);
  void FetchAfter(const std::vector<detail::KeyVal>& anchor, bool inclusive);
  void FetchBefore(const std::vector<detail::KeyVal>& anchor);
  void ToEof();
  void ToBof();

  // Operations
  void SetIndex(const QString& name);
  void Seek(const QString& comparison, const Variants& keys);
  void MoveFirst();
  void MoveLast();
  void MoveNext();
  void MovePrevious();
  long long RecordCount();
  // On a row read ahead that nothing can have changed since, a field is read
  // at once; else GetChecked looks again (the row may have to be read afresh,
  // or be gone).
  Variant Get(int pos) {
    if (!closed_ && ed_ == Ed::None && st_ == St::Row && inBatch_ && db_->open &&
        db_->StampSurelyValid(batch_->stamp, tableGen_))
      return batch_->Value(bi_, pos, Field(pos).type);
    return GetChecked(pos);
  }
  Variant GetChecked(int pos);
  void Set(int pos, const Variant& v);
  void AddNew();
  void Edit();
  void Update();
  void CancelUpdate();
  void Delete();
  void Close();
};

}  // namespace dao
