#pragma once
// A table held whole in memory: its rows in stored order and its named
// indexes, walked and sought like a table cursor of the database layer.
//
// Index keys compare as the layer compares them: Null before every number,
// numbers by value before every text, texts without regard to case (ASCII
// letters); rows with equal keys keep their stored order. Failures are the
// layer's errors: 3265 for a field or index the table lacks, 3021 without a
// current row, 3019 for a seek without an index, 3001 for a comparison or key
// list the seek cannot use.
#include <QString>
#include <QStringList>

#include <vector>

#include "platform/dao/dao.h"

namespace mdbsource {

// Orders two key values as the database layer's indexes do: negative, 0 or
// positive.
int CompareKeyValues(const dao::Variant& a, const dao::Variant& b);

class MemoryTable {
 public:
  MemoryTable(const QString& name, const QStringList& columns);

  QString Name() const { return name_; }
  // The position of a column, its name compared without regard to case; -1
  // when the table has none.
  int ColumnIndex(const QString& column) const;

  // Adds a row at the end of the stored order; missing values are Null.
  void AppendRow(dao::Variants row);
  long long RowCount() const { return static_cast<long long>(rows_.size()); }

  // Defines an index on `fields` (column name and descending flag each). A
  // field the table lacks is refused with 3265.
  struct IndexField {
    QString name;
    bool descending = false;
  };
  void AddIndex(const QString& name, const std::vector<IndexField>& fields);
  QStringList IndexNames() const;

  // ---- The cursor. It starts on the first row in stored order.
  // "" goes back to stored order; moves to the first row of the new order.
  void SetIndex(const QString& index);
  QString Index() const;
  // "=" finds the first row whose leading key fields equal `keys`, ">=" the
  // first row at or after them; NoMatch() tells when none does, and there is
  // then no current row.
  void Seek(const QString& comparison, const dao::Variants& keys);
  bool NoMatch() const { return noMatch_; }
  void MoveFirst();  // 3021 on an empty table
  void MoveNext();   // 3021 at the end
  bool IsEOF() const;
  bool HasCurrent() const;
  dao::Variant Get(const QString& field) const;
  dao::Variant Get(int position) const;

 private:
  struct KeyIndex {
    QString name;
    std::vector<int> columns;
    std::vector<bool> descending;
    std::vector<int> order;  // row numbers in key order
    bool sorted = false;
  };
  const std::vector<int>& Order() const;
  void Sort(KeyIndex& index) const;
  int CompareRowToKeys(const KeyIndex& index, int row, const dao::Variants& keys) const;

  QString name_;
  QStringList columns_;
  std::vector<dao::Variants> rows_;
  mutable std::vector<KeyIndex> indexes_;
  mutable std::vector<int> storedOrder_;
  int current_index_ = -1;  // -1: stored order
  long long position_ = 0;  // place in the current order; == size at the end
  bool noCurrent_ = false;  // after a failed seek
  bool noMatch_ = false;
};

}  // namespace mdbsource
