// Table cursors: rows in the order of the current index (the row id breaks
// ties), read a window at a time and never through a statement left open.
//
// A position is the key of a row (the index's fields and the row id). Moving on
// reads the rows after that key, so the cursor stays right while rows come, go
// and change under it. The order "after a key" is read as a few index ranges,
// one per key field: rows equal on the fields before it and past it on that
// field, with Null (which SQLite sorts first) in a range of its own.
#include "platform/dao/recordset_impl.h"

#include <algorithm>

namespace dao::detail {

// Expects the row id in column 0 and the table's fields after it. Row r has its cells from r *
// ncols on: with 3 fields the second row starts at cell 3.
void Batch::AppendRow(sqlite3_stmt* st) {
  // Each column is taken once as the statement's own value and read through
  // sqlite3_value_*, which spares the checks that every sqlite3_column_* call
  // repeats. Those values may be read so while the connection is used by one
  // thread at a time, as every connection of the layer is. Fetch sizes the
  // cells for the whole window ahead and trims them after.
  const size_t first = rowids.size() * static_cast<size_t>(ncols);
  // Grows only for a caller that did not size the cells ahead, such as Reread.
  if (cells.size() < first + static_cast<size_t>(ncols)) cells.resize(first + static_cast<size_t>(ncols));
  rowids.push_back(sqlite3_value_int64(sqlite3_column_value(st, 0)));
  Cell* out = cells.data() + first;
  for (int c = 0; c < ncols; ++c) {
    sqlite3_value* v = sqlite3_column_value(st, c + 1);
    Cell& cell = out[c];
    cell.type = sqlite3_value_type(v);
    switch (cell.type) {
      case SQLITE_INTEGER: cell.i = sqlite3_value_int64(v); break;
      case SQLITE_FLOAT: cell.d = sqlite3_value_double(v); break;
      case SQLITE_TEXT: {
        const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        cell.len = sqlite3_value_bytes(v);
        // For texts and blobs, i is the offset in the shared buffer, not a value: 5 bytes added to
        // a buffer of 10 give i = 10 and len = 5. A pointer would not survive the buffer growing.
        cell.i = static_cast<long long>(text.size());
        text.append(p, static_cast<size_t>(cell.len));
        break;
      }
      case SQLITE_BLOB: {
        const char* p = static_cast<const char*>(sqlite3_value_blob(v));
        cell.len = sqlite3_value_bytes(v);
        cell.i = static_cast<long long>(text.size());
        // SQLite returns null for a blob of no bytes.
        if (p) text.append(p, static_cast<size_t>(cell.len));
        break;
      }
      default: break;
    }
  }
}

// Turns a window read backwards into index order. Only row ids and cells are swapped; the text
// buffer stays as it is, and the offsets in the cells still fit.
void Batch::Reverse() {
  std::reverse(rowids.begin(), rowids.end());
  const int n = size();
  for (int a = 0, b = n - 1; a < b; ++a, --b)
    std::swap_ranges(cells.begin() + static_cast<long>(a) * ncols, cells.begin() + static_cast<long>(a + 1) * ncols,
                     cells.begin() + static_cast<long>(b) * ncols);
}

// The row's bytes stay behind unused in the text buffer, since removing them would shift the
// offsets of other rows.
void Batch::Erase(int row) {
  rowids.erase(rowids.begin() + row);
  cells.erase(cells.begin() + static_cast<long>(row) * ncols, cells.begin() + static_cast<long>(row + 1) * ncols);
}

// Both end flags are cleared because the neighbours are no longer known: the next move past this
// row has to ask the file again.
void Batch::KeepOnly(int row) {
  if (row != 0) {
    rowids[0] = rowids[row];
    std::copy(cells.begin() + static_cast<long>(row) * ncols, cells.begin() + static_cast<long>(row + 1) * ncols, cells.begin());
  }
  rowids.resize(1);
  cells.resize(ncols);
  atStart = atEnd = false;
}

void Batch::SetCell(int row, int col, const Variant& v) {
  Cell& cell = cells[static_cast<size_t>(row) * ncols + col];
  // Reset first, so that nothing of the old value is left and Null needs no more than this. A new
  // text is appended to the buffer, as it may be longer than the old one.
  cell = Cell();
  switch (v.kind()) {
    case Variant::Kind::Null: break;
    case Variant::Kind::Integer:
      cell.type = SQLITE_INTEGER;
      cell.i = v.toLong();
      break;
    case Variant::Kind::Double:
      cell.type = SQLITE_FLOAT;
      cell.d = v.toDouble();
      break;
    case Variant::Kind::Text: {
      const QByteArray bytes = v.toString().toUtf8();
      cell.type = SQLITE_TEXT;
      cell.len = bytes.size();
      cell.i = static_cast<long long>(text.size());
      text.append(bytes.constData(), bytes.size());
      break;
    }
  }
}

Variant Batch::OtherValue(const Cell& c, FieldType type) const {
  // For a text or blob c.i is an offset, so it is passed on as a number only for an integer cell.
  const bool bytes = c.type == SQLITE_TEXT || c.type == SQLITE_BLOB;
  return FromStorage(type, c.type, c.type == SQLITE_INTEGER ? c.i : 0, c.type == SQLITE_FLOAT ? c.d : 0,
                     bytes ? text.data() + c.i : nullptr, c.len);
}

// A negative column stands for the row id. Text is copied into the key, which can then outlive the
// batch.
KeyVal Batch::Key(int row, int col) const {
  KeyVal k;
  if (col < 0) {
    k.type = SQLITE_INTEGER;
    k.i = rowids[row];
    return k;
  }
  const Cell& c = cell(row, col);
  k.type = c.type;
  switch (c.type) {
    case SQLITE_INTEGER: k.i = c.i; break;
    case SQLITE_FLOAT: k.d = c.d; break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: k.s.assign(text.data() + c.i, c.len); break;
    default: break;
  }
  return k;
}

}  // namespace dao::detail

namespace dao {

using namespace detail;

namespace {

[[noreturn]] void NoCurrent() { throw Error(ErrNoCurrentRecord, QStringLiteral("There is no current row.")); }

// Statement keys of the cursor's own cache.
constexpr uint64_t kKeyByRowid = 1ULL << 60;
constexpr uint64_t kKeyCount = 1ULL << 61;
constexpr uint64_t kKeyInsert = 1ULL << 62;
// Has the bits of both kKeyByRowid and kKeyCount and so equals neither. The keys of SegmentStmt
// are built up from the low bits, and bit 63 marks the updates, whose low bits name the changed
// fields.
constexpr uint64_t kKeyDelete = 3ULL << 60;
constexpr uint64_t kKeyUpdate = 1ULL << 63;

// The cells a window of rows read ahead holds at most (a narrow table's walk
// reads up to 4096 rows at a time, a wide one's 512).
constexpr int kWindowCells = 16384;

}  // namespace

Recordset::Impl::Impl(std::shared_ptr<Database> db, std::shared_ptr<TableInfo> table)
    : dbRef_(std::move(db)), db_(dbRef_->impl()), t_(std::move(table)) {
  tableGen_ = db_->TableGen(t_->def.name);
  // With 8 fields a window may grow to 16384 / 8 = 2048 rows. With 3 fields 5461 is cut to 4096,
  // with 100 fields 163 is raised to 512.
  maxFill_ = std::clamp(kWindowCells / std::max<int>(1, static_cast<int>(t_->def.fields.size())), 512, 4096);
  // Until SetIndex chooses an index, the order is the row id alone.
  comps_.push_back(Comp{-1, false});
  db_->cursors.insert(this);
}

Recordset::Impl::~Impl() {
  if (!closed_ && db_) db_->cursors.erase(this);
}

// Leaves the entry in db_->cursors alone; Close takes that out itself. The statements are only
// forgotten here, not finalized, as the database owns them.
void Recordset::Impl::Detach() {
  closed_ = true;
  batch_.reset();
  stmts_.clear();
}

void Recordset::Impl::Close() {
  if (closed_) return;
  db_->cursors.erase(this);
  Detach();
}

void Recordset::Impl::ThrowClosed() const {
  if (closed_) throw Error(ErrObjectClosed, QStringLiteral("The cursor on the table '%1' is closed.").arg(t_->def.name));
  db_->ThrowClosed();
}

// Only names that were found are remembered, so an unknown one is searched again and throws each
// time.
int Recordset::Impl::FieldPos(const QString& name) const {
  int pos = names_.Find(name);
  if (pos >= 0) return pos;
  pos = t_->FieldPos(name);
  if (pos < 0)
    throw Error(ErrItemNotFound, QStringLiteral("The field '%1' was not found in the table '%2'.").arg(name, t_->def.name));
  names_.Remember(name, pos);
  return pos;
}

int Recordset::Impl::FieldPos(const char* name) const {
  int pos = names_.Find(name);
  if (pos >= 0) return pos;
  pos = t_->FieldPos(name);
  if (pos < 0) return FieldPos(QString::fromUtf8(name));  // throws with the name
  names_.Remember(name, pos);
  return pos;
}

void Recordset::Impl::NoFieldAt(int position) const {
  throw Error(ErrItemNotFound, QStringLiteral("The table '%1' has no field at position %2.").arg(t_->def.name).arg(position));
}

// ---- statements -------------------------------------------------------------

template <typename Build>
sqlite3_stmt* Recordset::Impl::Stmt(uint64_t key, Build build) {
  // Must come before the lookup: after a change of schemaGen the stored pointers lead to
  // statements that no longer exist. The SQL is built only when the key is not found.
  if (stmtGen_ != db_->schemaGen) {
    stmts_.clear();  // the database dropped its statements
    stmtGen_ = db_->schemaGen;
  }
  auto it = stmts_.find(key);
  if (it != stmts_.end()) return it->second;
  sqlite3_stmt* st = db_->Prepare(build());
  stmts_.emplace(key, st);
  return st;
}

std::string Recordset::Impl::ColName(const Comp& c) const { return c.field < 0 ? std::string("rowid") : t_->quotedFields[c.field]; }

// Going backwards turns every direction round, that of the row id too. For an index on A
// descending, forward gives "A DESC, rowid ASC" and backward "A ASC, rowid DESC".
std::string Recordset::Impl::OrderBy(bool forward) const {
  std::string sql = " ORDER BY ";
  for (size_t i = 0; i < comps_.size(); ++i) {
    if (i) sql += ", ";
    sql += ColName(comps_[i]);
    sql += comps_[i].desc == forward ? " DESC" : " ASC";
  }
  return sql;
}

// Splits "after the anchor" into ranges, the nearest first, so that reading them in turn keeps the
// index order. For an ascending index on A and B and the anchor (5, 7, row 42), forward gives: A =
// 5, B = 7, rowid > 42; then A = 5, B > 7; then A > 5.
std::vector<Recordset::Impl::Segment> Recordset::Impl::Segments(bool forward, const std::vector<KeyVal>& anchor,
                                                                bool inclusive) const {
  std::vector<Segment> segs;
  const int m = static_cast<int>(anchor.size());
  if (m == 0) {
    segs.push_back({0, Rel::None});
    return segs;
  }
  // The rows equal to the anchor come before all others. For a Seek with fewer keys than the index
  // has fields, they are the rows that share those first values.
  if (inclusive) segs.push_back({m, Rel::None});
  for (int j = m - 1; j >= 0; --j) {
    // Going on in this direction reaches larger values of field j, or smaller ones.
    const bool towardLarger = forward != comps_[j].desc;
    const bool null = anchor[j].isNull();
    if (towardLarger) {
      // A comparison with Null is never true in SQL, so what follows Null is asked for as IS NOT
      // NULL.
      segs.push_back({j, null ? Rel::NotNull : Rel::Gt});
    } else if (!null) {
      // From a Null anchor nothing smaller follows, so that case adds no range at all.
      segs.push_back({j, Rel::Lt});
      // "< ?" skips the Null rows, which would be lost without this range. The row id is never
      // Null and needs none.
      if (comps_[j].field >= 0) segs.push_back({j, Rel::IsNull});  // Null sorts below every value
    }
  }
  return segs;
}

sqlite3_stmt* Recordset::Impl::SegmentStmt(bool forward, const Segment& seg, const std::vector<KeyVal>& anchor) {
  uint64_t nullMask = 0;
  for (int k = 0; k < seg.eq; ++k)
    if (anchor[k].isNull()) nullMask |= 1ULL << k;
  // The key holds all that shapes the SQL: bit 0 the direction, bits 1 to 5 the number of equal
  // fields, bits 6 to 8 the relation, and from bit 9 on which of the equal keys are Null. Two keys
  // with the second one Null give the mask 2, which adds 1024. Values are bound and stay out of
  // it.
  const uint64_t key = (forward ? 1ULL : 0ULL) | (static_cast<uint64_t>(seg.eq) << 1) |
                       (static_cast<uint64_t>(seg.rel) << 6) | (nullMask << 9);
  return Stmt(key, [&] {
    std::string where;
    auto add = [&where](const std::string& cond) { where += (where.empty() ? " WHERE " : " AND ") + cond; };
    for (int k = 0; k < seg.eq; ++k) add(ColName(comps_[k]) + (anchor[k].isNull() ? " IS NULL" : " = ?"));
    switch (seg.rel) {
      case Rel::None: break;
      case Rel::Gt: add(ColName(comps_[seg.eq]) + " > ?"); break;
      case Rel::Lt: add(ColName(comps_[seg.eq]) + " < ?"); break;
      case Rel::IsNull: add(ColName(comps_[seg.eq]) + " IS NULL"); break;
      case Rel::NotNull: add(ColName(comps_[seg.eq]) + " IS NOT NULL"); break;
    }
    return "SELECT " + t_->selectList + " FROM " + t_->quotedName + where + OrderBy(forward) + " LIMIT ?";
  });
}

std::unique_ptr<Batch> Recordset::Impl::NewBatch() const {
  auto b = std::make_unique<Batch>();
  b->ncols = static_cast<int>(t_->def.fields.size());
  return b;
}

bool Recordset::Impl::NeedsReadTxn(size_t segments) const {
  // Several statements should see one state of the file; and PRAGMA
  // data_version is only exact when read together with the rows (the
  // counters, read before the rows, at worst make a batch look older than it is).
  return segments > 1 || (!db_->useFileCounter && !db_->exclusive);
}

// Appends up to limit rows to out in reading order, so a backward read arrives reversed. True
// means that fewer than limit rows were there and that direction is used up. Exactly limit rows
// give false even when none follow; the next fetch then comes back empty.
bool Recordset::Impl::Fetch(bool forward, const std::vector<KeyVal>& anchor, bool inclusive, bool equalOnly, int limit,
                            Batch& out) {
  std::vector<Segment> segs = equalOnly ? std::vector<Segment>{{static_cast<int>(anchor.size()), Rel::None}}
                                        : Segments(forward, anchor, inclusive);
  ReadTxn read(db_, NeedsReadTxn(segs.size()));
  // Taken before the rows are read. A change in between then makes the batch look outdated,
  // whereas a later stamp would pass old rows off as new.
  out.stamp = db_->MakeStamp(tableGen_);
  out.rowids.reserve(limit);
  out.cells.resize((out.rowids.size() + static_cast<size_t>(limit)) * out.ncols);
  out.text.reserve(static_cast<size_t>(limit) * textPerRow_);
  int got = 0;
  for (const Segment& seg : segs) {
    sqlite3_stmt* raw = SegmentStmt(forward, seg, anchor);
    StmtUse st(raw);
    int p = 1;
    // A Null key has no marker in the SQL (it reads IS NULL), so p moves on only for the others.
    // The bound of the range and the limit follow them.
    for (int k = 0; k < seg.eq; ++k)
      if (!anchor[k].isNull()) BindKey(raw, p++, anchor[k]);
    if (seg.rel == Rel::Gt || seg.rel == Rel::Lt) BindKey(raw, p++, anchor[seg.eq]);
    // The ranges share one limit: after 10 of 16 rows the next range may give 6.
    sqlite3_bind_int(raw, p, limit - got);
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
      out.AppendRow(raw);
      ++got;
    }
    if (rc != SQLITE_DONE) db_->Throw(rc, QStringLiteral("reading the table '%1'").arg(t_->def.name));
    if (got >= limit) break;
  }
  out.cells.resize(out.rowids.size() * out.ncols);
  // Learns how much text to reserve for the next window: 800 bytes in 16 rows give 51 a row. The
  // cap of 1024 keeps a few long texts from reserving too much.
  if (got > 0) textPerRow_ = std::min<size_t>(out.text.size() / static_cast<size_t>(got) + 1, 1024);
  return got < limit;
}

// ---- position ---------------------------------------------------------------

void Recordset::Impl::Validate() {
  // The second check is made only when the first cannot vouch for the rows.
  if (batch_ && !db_->StampSurelyValid(batch_->stamp, tableGen_) && !db_->StampValid(batch_->stamp, tableGen_)) DropBatch();
}

void Recordset::Impl::DropBatch() {
  // The key is read out of the batch, so it must be saved before the batch goes. The state stays
  // Row: the cursor still stands on this row, now known by anchor_ alone.
  if (st_ == St::Row && inBatch_) anchor_ = CurrentKey();
  batch_.reset();
  inBatch_ = false;
}

// One value for each part of the order, the row id last. Reread relies on that place to find the
// row again.
std::vector<KeyVal> Recordset::Impl::CurrentKey() const {
  if (!(st_ == St::Row && inBatch_)) return anchor_;
  std::vector<KeyVal> key;
  key.reserve(comps_.size());
  for (const Comp& c : comps_) key.push_back(batch_->Key(bi_, c.field));
  return key;
}

void Recordset::Impl::ResolvePending() {
  // OpenTable and SetIndex read no rows; the first call that needs a position does it here. An
  // empty table is no error at this point.
  if (st_ == St::Pending) First(false);
}

// After it returns, batch_ and bi_ hold the current row as it is now. It throws when there is
// none, or when the row has been deleted since.
void Recordset::Impl::EnsureCurrent() {
  ResolvePending();
  if (st_ != St::Row) NoCurrent();
  Validate();
  if (inBatch_) return;
  if (!Reread())
    throw Error(ErrRecordDeleted, QStringLiteral("The current row of the table '%1' was deleted.").arg(t_->def.name));
}

// For the moves: a deleted row is no error here, since they can go on from the key left in
// anchor_.
void Recordset::Impl::Refresh() {
  Validate();
  if (!inBatch_) Reread();
}

bool Recordset::Impl::Reread() {
  // The rows read ahead are out of date: read the current one again.
  auto b = NewBatch();
  {
    ReadTxn read(db_, NeedsReadTxn(1));
    b->stamp = db_->MakeStamp(tableGen_);
    sqlite3_stmt* raw = Stmt(kKeyByRowid, [this] {
      return "SELECT " + t_->selectList + " FROM " + t_->quotedName + " WHERE rowid = ?";
    });
    StmtUse st(raw);
    // Searched by row id and not by the whole key, so a row whose index fields were changed
    // elsewhere is still found, and the next move goes on from its new place. Called only in the
    // Row state, where anchor_ ends with the row id.
    sqlite3_bind_int64(raw, 1, anchor_.back().i);
    const int rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW)
      b->AppendRow(raw);
    else if (rc != SQLITE_DONE)
      db_->Throw(rc, QStringLiteral("reading the table '%1'").arg(t_->def.name));
  }
  if (b->size() == 0) return false;
  batch_ = std::move(b);
  bi_ = 0;
  inBatch_ = true;
  return true;
}

void Recordset::Impl::ToEof() {
  st_ = St::Eof;
  // There are rows before the end, so MovePrevious may step back to the last one.
  empty_ = false;
  batch_.reset();
  inBatch_ = false;
}

void Recordset::Impl::ToBof() {
  st_ = St::Bof;
  empty_ = false;
  batch_.reset();
  inBatch_ = false;
}

void Recordset::Impl::First(bool throwIfEmpty) {
  // Each new start reads a small window, so going to the first row of a large table does not read
  // thousands.
  fill_ = 16;
  auto b = NewBatch();
  const bool exhausted = Fetch(true, {}, false, false, fill_, *b);
  Grow();
  b->atStart = true;
  b->atEnd = exhausted;
  if (b->size() == 0) {
    batch_.reset();
    inBatch_ = false;
    // An empty table is kept as Eof together with empty_, which makes IsEOF and IsBOF both true
    // and lets moves in either direction throw.
    st_ = St::Eof;
    empty_ = true;
    if (throwIfEmpty) NoCurrent();
    return;
  }
  batch_ = std::move(b);
  bi_ = 0;
  inBatch_ = true;
  st_ = St::Row;
  empty_ = false;
}

void Recordset::Impl::Last(bool throwIfEmpty) {
  fill_ = 16;
  auto b = NewBatch();
  const bool exhausted = Fetch(false, {}, false, false, fill_, *b);
  Grow();
  // Read from the end backwards, so the window is turned round and "exhausted" speaks of the
  // start. In a table of 5 rows all 5 arrive, atStart is true and the cursor stands at place 4.
  b->Reverse();
  b->atEnd = true;
  b->atStart = exhausted;
  if (b->size() == 0) {
    batch_.reset();
    inBatch_ = false;
    st_ = St::Eof;
    empty_ = true;
    if (throwIfEmpty) NoCurrent();
    return;
  }
  batch_ = std::move(b);
  bi_ = batch_->size() - 1;
  inBatch_ = true;
  st_ = St::Row;
  empty_ = false;
}

// Puts the cursor on the first row after the key, or at the end when there is none.
void Recordset::Impl::FetchAfter(const std::vector<KeyVal>& anchor, bool inclusive) {
  auto b = NewBatch();
  const bool exhausted = Fetch(true, anchor, inclusive, false, fill_, *b);
  Grow();
  if (b->size() == 0) {
    ToEof();
    return;
  }
  b->atEnd = exhausted;
  batch_ = std::move(b);
  bi_ = 0;
  inBatch_ = true;
  st_ = St::Row;
}

// The mirror of FetchAfter: the row nearest before the key ends up last in the window, and the
// cursor stands on it.
void Recordset::Impl::FetchBefore(const std::vector<KeyVal>& anchor) {
  auto b = NewBatch();
  const bool exhausted = Fetch(false, anchor, false, false, fill_, *b);
  Grow();
  if (b->size() == 0) {
    ToBof();
    return;
  }
  b->Reverse();
  b->atStart = exhausted;
  batch_ = std::move(b);
  bi_ = batch_->size() - 1;
  inBatch_ = true;
  st_ = St::Row;
}

// ---- moves ------------------------------------------------------------------

void Recordset::Impl::SetIndex(const QString& name) {
  CheckOpen();
  DropEdit();
  // Built apart from comps_, so an unknown index or field throws while the old order and position
  // still hold. An open edit is lost even then.
  std::vector<Comp> comps;
  int index = -1;
  if (!name.isEmpty()) {
    index = t_->def.indexIndex(name);
    if (index < 0)
      throw Error(ErrItemNotFound, QStringLiteral("The table '%1' has no index '%2'.").arg(t_->def.name, name));
    for (const IndexField& f : t_->def.indexes[index].fields) {
      const int pos = t_->def.fieldIndex(f.name);
      if (pos < 0) throw Error(ErrItemNotFound, QStringLiteral("The index '%1' names the missing field '%2'.").arg(name, f.name));
      comps.push_back(Comp{pos, f.descending});
    }
  }
  // With the row id at the end no two rows have the same key, so a walk neither repeats nor skips
  // rows with equal index values.
  comps.push_back(Comp{-1, false});
  index_ = index;
  comps_ = std::move(comps);
  // The statement keys count places in the order and do not name fields, so under a new index the
  // same key would find SQL for the old one.
  stmts_.clear();
  batch_.reset();
  inBatch_ = false;
  anchor_.clear();
  st_ = St::Pending;
}

void Recordset::Impl::Seek(const QString& comparison, const Variants& keys) {
  CheckOpen();
  DropEdit();
  if (index_ < 0)
    throw Error(ErrNoCurrentIndex, QStringLiteral("Seek on the table '%1' needs a current index.").arg(t_->def.name));
  const QString cmp = comparison.trimmed();
  const int m = static_cast<int>(keys.size());
  // The row id at the end of comps_ is not a key that a caller can give.
  const int fields = static_cast<int>(comps_.size()) - 1;
  if (m == 0 || m > fields)
    throw Error(ErrInvalidArgument, QStringLiteral("The index '%1' takes 1 to %2 key values, not %3.")
                                        .arg(t_->def.indexes[index_].name)
                                        .arg(fields)
                                        .arg(m));
  std::vector<KeyVal> key;
  key.reserve(m);
  for (int k = 0; k < m; ++k) {
    const FieldDef& f = Field(comps_[k].field);
    // A Null key stays Null and finds the rows where the field is Null, as SegmentStmt asks for
    // those with IS NULL.
    Variant v;
    if (!keys[k].isNull())  // a text key is compared as it is, whatever the field's size
      v = IsTextType(f.type) ? Variant(keys[k].toString()) : ConvertForField(f, keys[k]);
    key.push_back(KeyFromVariant(v));
  }
  // With keys for the first fields only, all rows sharing them count as equal. On an index of A
  // and B, ">=" with 5 tries A = 5 and then A > 5, while ">" with 5 tries only A > 5.
  bool forward = true, inclusive = false, equalOnly = false;
  if (cmp == QLatin1String("="))
    equalOnly = true;
  else if (cmp == QLatin1String(">="))
    inclusive = true;
  else if (cmp == QLatin1String(">"))
    inclusive = false;
  else if (cmp == QLatin1String("<="))
    forward = false, inclusive = true;
  else if (cmp == QLatin1String("<"))
    forward = false;
  else
    throw Error(ErrInvalidArgument, QStringLiteral("Seek takes \"=\", \"<\", \"<=\", \">=\" or \">\", not \"%1\".").arg(comparison));

  fill_ = 16;
  auto b = NewBatch();
  // One row is enough to place the cursor; a following move reads a window from there. The end
  // flags are not set, as nothing is known of the neighbours.
  Fetch(forward, key, inclusive, equalOnly, 1, *b);
  if (b->size() == 1) {
    batch_ = std::move(b);
    bi_ = 0;
    inBatch_ = true;
    st_ = St::Row;
    empty_ = false;
    noMatch_ = false;
    return;
  }
  // No match: the cursor stands where the key would be.
  noMatch_ = true;
  batch_.reset();
  inBatch_ = false;
  // This key may be shorter than the order and have no row id, so it serves for moving on but not
  // for Reread.
  anchor_ = std::move(key);
  // MoveNext also takes rows that equal the key, such as one added since the Seek.
  gapInclusive_ = true;
  st_ = St::Gap;
}

void Recordset::Impl::MoveFirst() {
  CheckOpen();
  DropEdit();
  First(true);
}

void Recordset::Impl::MoveLast() {
  CheckOpen();
  DropEdit();
  Last(true);
}

void Recordset::Impl::MoveNext() {
  CheckOpen();
  DropEdit();
  ResolvePending();
  switch (st_) {
    case St::Pending:  // resolved above
    // NoCurrent does not return, so neither case runs on into the next.
    case St::Eof: NoCurrent();
    case St::Bof:
      if (empty_) NoCurrent();
      First(false);
      return;
    case St::Row:
      // The row may be gone by now. CurrentKey then gives the key it had, and the walk goes on
      // behind its old place.
      Refresh();
      if (inBatch_) {
        if (bi_ + 1 < batch_->size()) {
          ++bi_;
          return;
        }
        // The last fetch already met the end, and the stamp says nothing has changed since, so no
        // query is needed.
        if (batch_->atEnd) return ToEof();
      }
      return FetchAfter(CurrentKey(), false);
    case St::Gap:
      Validate();
      if (inBatch_) {
        // After Delete the next row has moved up into the place bi_, so it becomes current without
        // a step. With rows 10, 20, 30 and 20 deleted at place 1, place 1 now holds 30.
        if (bi_ < batch_->size()) {
          st_ = St::Row;
          return;
        }
        if (batch_->atEnd) return ToEof();
      }
      return FetchAfter(std::vector<KeyVal>(anchor_), gapInclusive_);
  }
}

void Recordset::Impl::MovePrevious() {
  CheckOpen();
  DropEdit();
  ResolvePending();
  switch (st_) {
    case St::Pending:  // resolved above
    case St::Bof: NoCurrent();
    case St::Eof:
      if (empty_) NoCurrent();
      Last(false);
      return;
    case St::Row:
      Refresh();
      if (inBatch_) {
        // Here the step is needed after a deletion too: in the case of 10, 20, 30 without 20, the
        // row before is 10 at place 0. For that reason the Gap case below also lowers bi_.
        if (bi_ > 0) {
          --bi_;
          return;
        }
        if (batch_->atStart) return ToBof();
      }
      return FetchBefore(CurrentKey());
    case St::Gap:
      Validate();
      if (inBatch_) {
        if (bi_ > 0) {
          --bi_;
          st_ = St::Row;
          return;
        }
        if (batch_->atStart) return ToBof();
      }
      return FetchBefore(std::vector<KeyVal>(anchor_));
  }
}

long long Recordset::Impl::RecordCount() {
  CheckOpen();
  // A negative count_ means that nothing has been counted yet. Otherwise the old count serves as
  // long as its stamp is valid.
  if (count_ >= 0 && db_->StampValid(countStamp_, tableGen_)) return count_;
  ReadTxn read(db_, NeedsReadTxn(1));
  countStamp_ = db_->MakeStamp(tableGen_);
  sqlite3_stmt* raw = Stmt(kKeyCount, [this] { return "SELECT count(*) FROM " + t_->quotedName; });
  StmtUse st(raw);
  const int rc = sqlite3_step(raw);
  if (rc != SQLITE_ROW) db_->Throw(rc, QStringLiteral("counting the rows of '%1'").arg(t_->def.name));
  count_ = sqlite3_column_int64(raw, 0);
  return count_;
}

// ---- values and changes -----------------------------------------------------

Variant Recordset::Impl::GetChecked(int pos) {
  CheckOpen();
  // During AddNew or Edit the buffer is read, so a caller sees the values it has set before they
  // are saved.
  if (ed_ != Ed::None) return buf_[pos];
  if (st_ != St::Row || !inBatch_ || !db_->StampSurelyValid(batch_->stamp, tableGen_)) EnsureCurrent();
  return batch_->Value(bi_, pos, Field(pos).type);
}

void Recordset::Impl::Set(int pos, const Variant& v) {
  CheckOpen();
  if (ed_ == Ed::None)
    throw Error(ErrUpdateWithoutEdit, QStringLiteral("A field of '%1' was set without AddNew or Edit.").arg(t_->def.name));
  buf_[pos] = ConvertForField(Field(pos), v);  // throws before anything changes
  dirty_[pos] = 1;
}

void Recordset::Impl::AddNew() {
  CheckOpen();
  db_->CheckWritable();
  // Starting a new row throws away an edit that was not saved.
  DropEdit();
  const size_t n = t_->def.fields.size();
  buf_.assign(n, Variant());
  dirty_.assign(n, 0);
  // Defaults are not marked as dirty, and need not be: the INSERT in Update writes every field of
  // the buffer.
  for (size_t i = 0; i < n; ++i) {
    const FieldDef& f = t_->def.fields[i];
    if (f.defaultValue.isNull()) continue;
    try {
      buf_[i] = ConvertForField(f, f.defaultValue);
    } catch (const Error&) {
      // A default the field cannot hold is left out.
    }
  }
  ed_ = Ed::Add;
}

void Recordset::Impl::Edit() {
  CheckOpen();
  db_->CheckWritable();
  DropEdit();
  EnsureCurrent();
  const size_t n = t_->def.fields.size();
  buf_.resize(n);
  for (size_t i = 0; i < n; ++i) buf_[i] = batch_->Value(bi_, static_cast<int>(i), t_->def.fields[i].type);
  dirty_.assign(n, 0);
  // Update writes to this row id whatever becomes of the cursor's position, and fails when that
  // row no longer exists.
  editRowid_ = batch_->rowids[bi_];
  ed_ = Ed::Edit;
}

void Recordset::Impl::CancelUpdate() {
  CheckOpen();
  if (ed_ == Ed::None)
    throw Error(ErrUpdateWithoutEdit, QStringLiteral("CancelUpdate without AddNew or Edit on '%1'.").arg(t_->def.name));
  DropEdit();
}

void Recordset::Impl::Update() {
  CheckOpen();
  if (ed_ == Ed::None)
    throw Error(ErrUpdateWithoutEdit, QStringLiteral("Update without AddNew or Edit on '%1'.").arg(t_->def.name));
  db_->CheckWritable();
  const TableDef& def = t_->def;
  const size_t n = def.fields.size();
  // All fields are checked, not just those that were set, and before anything is written. A failed
  // check leaves the edit open, so the caller can put the value right and call Update again.
  for (size_t i = 0; i < n; ++i) {
    const FieldDef& f = def.fields[i];
    const Variant& v = buf_[i];
    if (IsTextType(f.type) && !f.allowZeroLength && v.kind() == Variant::Kind::Text && v.toString().isEmpty())
      throw Error(ErrZeroLength, QStringLiteral("The field '%1' of '%2' cannot hold a zero-length text.").arg(f.name, def.name));
    if (f.required && v.isNull())
      throw Error(ErrFieldRequired, QStringLiteral("The field '%1' of '%2' needs a value.").arg(f.name, def.name));
  }
  for (const int pos : t_->primaryFields)
    if (buf_[pos].isNull())
      throw Error(ErrNullInPrimaryKey,
                  QStringLiteral("The field '%1' of the primary key of '%2' cannot be Null.").arg(def.fields[pos].name, def.name));

  if (ed_ == Ed::Add) {
    // Names every field, so one statement serves all new rows. A field left Null is written as
    // Null and not filled from a default of the SQLite table.
    sqlite3_stmt* raw = Stmt(kKeyInsert, [this, n] {
      std::string cols, marks;
      for (size_t i = 0; i < n; ++i) {
        cols += (i ? "," : "") + t_->quotedFields[i];
        marks += i ? ",?" : "?";
      }
      return "INSERT INTO " + t_->quotedName + " (" + cols + ") VALUES (" + marks + ")";
    });
    {
      RowBinder bind(raw, bindBytes_, RowBinder::TextChars(buf_.data(), n));
      StmtUse st(raw);
      for (size_t i = 0; i < n; ++i) bind.Bind(static_cast<int>(i) + 1, buf_[i]);
      const int rc = sqlite3_step(raw);
      if (rc != SQLITE_DONE) db_->Throw(rc, QStringLiteral("saving a new row of '%1'").arg(def.name));
    }
    const uint64_t before = db_->NoteWrite(tableGen_);
    // The new row may fall inside the rows read ahead: keep the current one only.
    if (batch_) {
      if (st_ == St::Row && inBatch_) {
        // The saved row does not become the current one; the cursor stays where it was. Dropping
        // the neighbours makes the next move read them afresh, the new row among them.
        batch_->KeepOnly(bi_);
        bi_ = 0;
        Database::Impl::Patch(batch_->stamp, before);
      } else {
        batch_.reset();
        inBatch_ = false;
      }
    }
    // Counting up is right only if the count was exact until this very write. Otherwise it is left
    // for RecordCount to check against its stamp.
    if (count_ >= 0 && countStamp_.tableGen == before) {
      ++count_;
      Database::Impl::Patch(countStamp_, before);
    }
    DropEdit();
    return;
  }

  // Edit: write the fields that were set.
  uint64_t mask = 0;
  std::vector<int> changed;
  for (size_t i = 0; i < n; ++i)
    if (dirty_[i]) {
      changed.push_back(static_cast<int>(i));
      // One bit for each changed field keys the statement: fields 0 and 2 give the mask 5 and
      // "SET" with two markers. With 63 fields or more the mask is not used, and the UPDATE does
      // not go through the cursor's cache.
      if (i < 63) mask |= 1ULL << i;
    }
  // Nothing was set, so nothing is written and no other cursor has to read again.
  if (changed.empty()) {
    DropEdit();
    return;
  }
  auto build = [this, &changed] {
    std::string sets;
    for (size_t k = 0; k < changed.size(); ++k) sets += (k ? ", " : "") + t_->quotedFields[changed[k]] + " = ?";
    return "UPDATE " + t_->quotedName + " SET " + sets + " WHERE rowid = ?";
  };
  sqlite3_stmt* raw = n < 63 ? Stmt(kKeyUpdate | mask, build) : db_->Prepare(build());
  {
    StmtUse st(raw);
    int p = 1;
    for (int i : changed) BindVariant(raw, p++, buf_[i]);
    sqlite3_bind_int64(raw, p, editRowid_);
    const int rc = sqlite3_step(raw);
    if (rc != SQLITE_DONE) db_->Throw(rc, QStringLiteral("saving a row of '%1'").arg(def.name));
  }
  // No row with this row id is left, so there is nothing to save to and the edit is given up.
  if (sqlite3_changes(db_->db) == 0) {
    DropEdit();
    throw Error(ErrRecordDeleted, QStringLiteral("The row of '%1' being edited was deleted meanwhile.").arg(def.name));
  }
  const uint64_t before = db_->NoteWrite(tableGen_);
  bool keyChanged = false;
  // Only the fields of the current index decide the row's place in the order.
  for (const Comp& c : comps_)
    if (c.field >= 0 && dirty_[c.field]) keyChanged = true;
  if (!keyChanged && batch_ && inBatch_ && st_ == St::Row && batch_->rowids[bi_] == editRowid_) {
    // The place is the same, so the changed cells are put into the window and the rows read ahead
    // stay usable.
    for (int i : changed) batch_->SetCell(bi_, i, buf_[i]);
    Database::Impl::Patch(batch_->stamp, before);
  } else {
    // The row moved to the place of its new key and stays the current one.
    anchor_.clear();
    // Taken from the buffer, which holds the new values. The next read finds the row by its id,
    // and the next move starts from its new place: if A goes from 5 to 9, MoveNext continues after
    // 9.
    for (const Comp& c : comps_) {
      if (c.field >= 0) {
        anchor_.push_back(KeyFromVariant(buf_[c.field]));
      } else {
        KeyVal k;
        k.type = SQLITE_INTEGER;
        k.i = editRowid_;
        anchor_.push_back(k);
      }
    }
    batch_.reset();
    inBatch_ = false;
    st_ = St::Row;
  }
  // An edit does not alter the number of rows, so the count stays and just its stamp is carried
  // over this write.
  if (count_ >= 0) Database::Impl::Patch(countStamp_, before);
  DropEdit();
}

void Recordset::Impl::Delete() {
  CheckOpen();
  db_->CheckWritable();
  DropEdit();
  EnsureCurrent();
  // Taken while the row is still in the batch, as it marks the place to go on from.
  std::vector<KeyVal> key = CurrentKey();
  sqlite3_stmt* raw = Stmt(kKeyDelete, [this] { return "DELETE FROM " + t_->quotedName + " WHERE rowid = ?"; });
  {
    StmtUse st(raw);
    sqlite3_bind_int64(raw, 1, batch_->rowids[bi_]);
    const int rc = sqlite3_step(raw);
    if (rc != SQLITE_DONE) db_->Throw(rc, QStringLiteral("deleting a row of '%1'").arg(t_->def.name));
  }
  // False when another connection deleted the row between the check and this statement.
  const bool gone = sqlite3_changes(db_->db) > 0;
  const uint64_t before = db_->NoteWrite(tableGen_);
  // The row leaves the window in either case, and the one after it moves up to bi_, which the
  // moves from a gap count on.
  batch_->Erase(bi_);
  Database::Impl::Patch(batch_->stamp, before);
  anchor_ = std::move(key);
  gapInclusive_ = false;
  st_ = St::Gap;  // no current row; the next move goes on from here
  if (count_ >= 0 && countStamp_.tableGen == before) {
    if (gone) --count_;
    Database::Impl::Patch(countStamp_, before);
  }
  // Thrown last, when the cursor already stands in the gap, so the caller may catch it and move
  // on.
  if (!gone) throw Error(ErrRecordDeleted, QStringLiteral("The current row of '%1' was deleted already.").arg(t_->def.name));
}

// ---- Recordset --------------------------------------------------------------

Recordset::Recordset(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Recordset::~Recordset() = default;

QString Recordset::TableName() const { return impl_->t_->def.name; }
const TableDef& Recordset::Definition() const { return impl_->t_->def; }
void Recordset::SetIndex(const QString& index) { impl_->SetIndex(index); }
QString Recordset::Index() const { return impl_->index_ < 0 ? QString() : impl_->t_->def.indexes[impl_->index_].name; }
// Does nothing when the index is already the current one, and so keeps the position, which
// SetIndex would give up. The names are compared with their case.
void Recordset::UseIndex(const QString& index) {
  if (Index() != index) SetIndex(index);
}
void Recordset::Seek(const QString& comparison, const Variants& keys) { impl_->Seek(comparison, keys); }
bool Recordset::NoMatch() const { return impl_->noMatch_; }
void Recordset::MoveFirst() { impl_->MoveFirst(); }
void Recordset::MoveLast() { impl_->MoveLast(); }
void Recordset::MoveNext() {
  // The usual step of a walk: to the next row of the window read ahead, when
  // nothing can have changed it since; else the full move, which looks again.
  Impl& m = *impl_;
  if (!m.closed_ && m.db_->open && m.st_ == Impl::St::Row && m.inBatch_ && m.bi_ + 1 < m.batch_->size() &&
      m.db_->StampSurelyValid(m.batch_->stamp, m.tableGen_)) {
    // Drops an unsaved edit as the full move does, so both ways leave the cursor in the same
    // state.
    m.DropEdit();
    ++m.bi_;
    return;
  }
  m.MoveNext();
}
void Recordset::MovePrevious() { impl_->MovePrevious(); }

bool Recordset::IsEOF() const {
  impl_->CheckOpen();
  // May read the first rows, since a new cursor has no position before it is asked for one.
  impl_->ResolvePending();
  return impl_->st_ == Impl::St::Eof || (impl_->st_ == Impl::St::Bof && impl_->empty_);
}

bool Recordset::IsBOF() const {
  impl_->CheckOpen();
  impl_->ResolvePending();
  return impl_->st_ == Impl::St::Bof || (impl_->st_ == Impl::St::Eof && impl_->empty_);
}

bool Recordset::HasCurrent() const {
  impl_->CheckOpen();
  impl_->ResolvePending();
  // False in the gap that Delete or a failed Seek leaves, although IsEOF and IsBOF are false there
  // too.
  return impl_->st_ == Impl::St::Row;
}

long long Recordset::RecordCount() const { return impl_->RecordCount(); }
Variant Recordset::Get(const QString& field) const {
  const int pos = impl_->names_.Find(field);
  return impl_->Get(pos >= 0 ? pos : impl_->FieldPos(field));
}
Variant Recordset::Get(const char* field) const {
  const int pos = impl_->names_.Find(field);
  return impl_->Get(pos >= 0 ? pos : impl_->FieldPos(field));
}
Variant Recordset::Get(int position) const { return impl_->Get(impl_->FieldPos(position)); }
void Recordset::Set(const QString& field, const Variant& value) { impl_->Set(impl_->FieldPos(field), value); }
void Recordset::Set(const char* field, const Variant& value) { impl_->Set(impl_->FieldPos(field), value); }
void Recordset::Set(int position, const Variant& value) { impl_->Set(impl_->FieldPos(position), value); }
int Recordset::FieldCount() const { return static_cast<int>(impl_->t_->def.fields.size()); }
void Recordset::AddNew() { impl_->AddNew(); }
void Recordset::Edit() { impl_->Edit(); }
void Recordset::Update() { impl_->Update(); }
void Recordset::CancelUpdate() { impl_->CancelUpdate(); }
void Recordset::Delete() { impl_->Delete(); }
bool Recordset::EditMode() const { return impl_->ed_ != Impl::Ed::None; }
void Recordset::Close() { impl_->Close(); }

// ---- Database::OpenTable ----------------------------------------------------

std::unique_ptr<Recordset> Database::OpenTable(const QString& table) {
  impl_->CheckOpen();
  impl_->EnsureSchema();
  auto t = impl_->RequireTable(table);
  // A cursor on such a table would read Null from a field that is not there.
  if (!t->missingField.isEmpty())
    throw Error(ErrItemNotFound,
                QStringLiteral("The table '%1' of the file %2 has no field '%3', which its definition names (the table "
                               "was changed by another program).")
                    .arg(t->def.name, impl_->path, t->missingField),
                t->missingField);
  // Refused as well, since the cursor reads and writes only the fields that the definition names.
  if (!t->unnamedColumn.isEmpty())
    throw Error(ErrEngineFailure,
                QStringLiteral("The table '%1' of the file %2 holds a field '%3' that its definition does not name (the "
                               "table was changed by another program).")
                    .arg(t->def.name, impl_->path, t->unnamedColumn));
  // The cursor shares ownership of the database, which therefore lives at least as long as its
  // cursors and must itself be held by a shared_ptr.
  auto cursor = std::make_unique<Recordset::Impl>(shared_from_this(), t);
  return std::unique_ptr<Recordset>(new Recordset(std::move(cursor)));
}

}  // namespace dao
