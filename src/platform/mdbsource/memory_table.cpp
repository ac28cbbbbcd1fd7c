/*
 * Keeps the rows in the order they were appended and reaches them through lists of row numbers, so
 * choosing an index moves no row. SetIndex picks the list, and Order builds it when it is first
 * needed after a change. Seek, MoveFirst, MoveNext and Get share one cursor, position_, a place in
 * that list and not a row number. Seek needs an index chosen beforehand, and it searches with the
 * same value comparison that sorted the list.
 */
#include "platform/mdbsource/memory_table.h"

#include <QByteArray>

#include <algorithm>
#include <numeric>

namespace mdbsource {

namespace {

// Integers and doubles share a rank so that 2 and 2.5 compare by value; Null sorts before numbers,
// and numbers before texts.
int KindRank(const dao::Variant& v) {
  switch (v.kind()) {
    case dao::Variant::Kind::Null: return 0;
    case dao::Variant::Kind::Integer:
    case dao::Variant::Kind::Double: return 1;
    case dao::Variant::Kind::Text: return 2;
  }
  return 2;
}

// Letters outside A to Z are left alone, so "Ä" and "ä" are different keys, although column and
// index names are matched with Qt's wider case folding.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The layer's text comparison: the UTF-8 bytes, ASCII letters folded.
int CompareNoCase(const QString& a, const QString& b) {
  const QByteArray x = a.toUtf8();
  const QByteArray y = b.toUtf8();
  const qsizetype n = std::min(x.size(), y.size());
  for (qsizetype i = 0; i < n; ++i) {
    // Unsigned, so that the bytes of non-ASCII letters (0x80 and up) sort after "z"; as signed
    // chars they would be negative and come first.
    const auto cx = static_cast<unsigned char>(FoldAscii(x[i]));
    const auto cy = static_cast<unsigned char>(FoldAscii(y[i]));
    if (cx != cy) return cx < cy ? -1 : 1;
  }
  if (x.size() == y.size()) return 0;
  return x.size() < y.size() ? -1 : 1;
}

[[noreturn]] void NoCurrentRow() { throw dao::Error(dao::ErrNoCurrentRecord, QStringLiteral("No current record.")); }

}  // namespace

int CompareKeyValues(const dao::Variant& a, const dao::Variant& b) {
  const int ra = KindRank(a);
  const int rb = KindRank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  switch (ra) {
    case 0: return 0;
    case 1: {
      // Kept out of double, which cannot tell 9007199254740993 from 9007199254740992.
      if (a.kind() == dao::Variant::Kind::Integer && b.kind() == dao::Variant::Kind::Integer) {
        const long long x = a.toLong();
        const long long y = b.toLong();
        return x < y ? -1 : (x > y ? 1 : 0);
      }
      const double x = a.toDouble();
      const double y = b.toDouble();
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    default: return CompareNoCase(a.toString(), b.toString());
  }
}

MemoryTable::MemoryTable(const QString& name, const QStringList& columns) : name_(name), columns_(columns) {}

int MemoryTable::ColumnIndex(const QString& column) const {
  for (int i = 0; i < columns_.size(); ++i) {
    if (columns_[i].compare(column, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

void MemoryTable::AppendRow(dao::Variants row) {
  // Gives each row exactly one value per column, which lets Sort and Get index it without checking
  // its length.
  row.resize(static_cast<size_t>(columns_.size()));
  rows_.push_back(std::move(row));
  storedOrder_.clear();
  for (KeyIndex& index : indexes_) index.sorted = false;
}

// The index is put together locally and added last, so an unknown field throws with indexes_
// unchanged.
void MemoryTable::AddIndex(const QString& name, const std::vector<IndexField>& fields) {
  KeyIndex index;
  index.name = name;
  for (const IndexField& f : fields) {
    const int column = ColumnIndex(f.name);
    if (column < 0)
      throw dao::Error(dao::ErrItemNotFound, QStringLiteral("The table '%1' has no field '%2'.").arg(name_, f.name));
    index.columns.push_back(column);
    index.descending.push_back(f.descending);
  }
  indexes_.push_back(std::move(index));
}

QStringList MemoryTable::IndexNames() const {
  QStringList names;
  for (const KeyIndex& index : indexes_) names << index.name;
  return names;
}

void MemoryTable::Sort(KeyIndex& index) const {
  index.order.resize(rows_.size());
  std::iota(index.order.begin(), index.order.end(), 0);
  // Stable, so rows with equal keys stay in appended order and Seek finds the earliest of them.
  std::stable_sort(index.order.begin(), index.order.end(), [&](int x, int y) {
    for (size_t k = 0; k < index.columns.size(); ++k) {
      const int c = index.columns[k];
      int r = CompareKeyValues(rows_[static_cast<size_t>(x)][static_cast<size_t>(c)],
                               rows_[static_cast<size_t>(y)][static_cast<size_t>(c)]);
      // Turns the whole order round, ranks included: in a descending column Nulls come last.
      if (index.descending[k]) r = -r;
      if (r != 0) return r < 0;
    }
    return false;
  });
  index.sorted = true;
}

const std::vector<int>& MemoryTable::Order() const {
  if (current_index_ < 0) {
    // Comparing sizes is enough to notice a stale list, because AppendRow clears it.
    if (storedOrder_.size() != rows_.size()) {
      storedOrder_.resize(rows_.size());
      std::iota(storedOrder_.begin(), storedOrder_.end(), 0);
    }
    return storedOrder_;
  }
  KeyIndex& index = indexes_[static_cast<size_t>(current_index_)];
  if (!index.sorted) Sort(index);
  return index.order;
}

void MemoryTable::SetIndex(const QString& index) {
  if (index.isEmpty()) {
    current_index_ = -1;
  } else {
    int found = -1;
    for (size_t i = 0; i < indexes_.size(); ++i) {
      if (indexes_[i].name.compare(index, Qt::CaseInsensitive) == 0) {
        found = static_cast<int>(i);
        break;
      }
    }
    // Thrown before anything is assigned, so the former index and cursor stay in place.
    if (found < 0)
      throw dao::Error(dao::ErrItemNotFound, QStringLiteral("The table '%1' has no index '%2'.").arg(name_, index));
    current_index_ = found;
  }
  position_ = 0;
  noCurrent_ = false;
  noMatch_ = false;
}

QString MemoryTable::Index() const {
  return current_index_ < 0 ? QString() : indexes_[static_cast<size_t>(current_index_)].name;
}

// Compares only as many leading columns as there are keys: with keys {5}, each row whose first
// index column is 5 gives 0. The caller must not pass more keys than the index has columns.
int MemoryTable::CompareRowToKeys(const KeyIndex& index, int row, const dao::Variants& keys) const {
  for (size_t k = 0; k < keys.size(); ++k) {
    int r = CompareKeyValues(rows_[static_cast<size_t>(row)][static_cast<size_t>(index.columns[k])], keys[k]);
    if (index.descending[k]) r = -r;
    if (r != 0) return r;
  }
  return 0;
}

void MemoryTable::Seek(const QString& comparison, const dao::Variants& keys) {
  if (current_index_ < 0) throw dao::Error(dao::ErrNoCurrentIndex, QStringLiteral("No current index."));
  const KeyIndex& index = indexes_[static_cast<size_t>(current_index_)];
  const bool equal = comparison == QLatin1String("=");
  if ((!equal && comparison != QLatin1String(">=")) || keys.empty() || keys.size() > index.columns.size())
    throw dao::Error(dao::ErrInvalidArgument, QStringLiteral("Invalid argument."));
  const std::vector<int>& order = Order();
  // Binary search for the first row not before the keys. With 10, 20, 20, 30, seeking 20 gives
  // place 1; seeking 25 gives place 3, a match for ">=" but not for "=". In a descending index
  // ">=" follows index order, so it finds a value equal or lower.
  const auto found = std::partition_point(order.begin(), order.end(),
                                          [&](int row) { return CompareRowToKeys(index, row, keys) < 0; });
  position_ = found - order.begin();
  noMatch_ = found == order.end() || (equal && CompareRowToKeys(index, *found, keys) != 0);
  // After a failed "=" position_ may still lie inside the table, so IsEOF can be false while
  // HasCurrent is false and Get throws.
  noCurrent_ = noMatch_;
}

void MemoryTable::MoveFirst() {
  position_ = 0;
  noCurrent_ = false;
  if (rows_.empty()) NoCurrentRow();
}

void MemoryTable::MoveNext() {
  // Stepping off the last row is allowed and leads to EOF; only a further call throws.
  if (IsEOF()) NoCurrentRow();
  ++position_;
  noCurrent_ = false;
}

bool MemoryTable::IsEOF() const { return position_ >= RowCount(); }

bool MemoryTable::HasCurrent() const { return !noCurrent_ && !IsEOF(); }

dao::Variant MemoryTable::Get(int position) const {
  if (position < 0 || position >= columns_.size())
    throw dao::Error(dao::ErrItemNotFound, QStringLiteral("Item not found in this collection."));
  if (!HasCurrent()) NoCurrentRow();
  const int row = Order()[static_cast<size_t>(position_)];
  return rows_[static_cast<size_t>(row)][static_cast<size_t>(position)];
}

dao::Variant MemoryTable::Get(const QString& field) const {
  const int column = ColumnIndex(field);
  if (column < 0)
    throw dao::Error(dao::ErrItemNotFound, QStringLiteral("The table '%1' has no field '%2'.").arg(name_, field));
  return Get(column);
}

}  // namespace mdbsource
