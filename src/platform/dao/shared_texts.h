#pragma once
// The texts of query columns that hold few distinct values (dates, times,
// codes, sort-field cells), each made once and shared by every row that shows
// it. A row's text is looked up by its stored bytes in place, so only a text
// not met before is copied and converted.
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <vector>

#include "platform/dao/dao.h"

namespace dao {

class SharedTexts {
 public:
  // The position of the text of `column` in the current row; a value that is
  // no text is kept as its text, under a position of its own.
  int Of(const QueryRow& row, int column) {
    if (!row.IsText(column)) return Keep(row.Value(column).toString());
    const QByteArrayView bytes = row.Utf8(column);
    const auto it = positions_.constFind(bytes);
    return it != positions_.constEnd() ? it.value() : KeepBytes(bytes);
  }
  const QString& operator[](int position) const { return texts_[static_cast<size_t>(position)]; }
  // The text of `column` in the current row, shared with the rows before
  // that held the same bytes; a value that is no text is given as its text.
  QString Text(const QueryRow& row, int column) {
    if (!row.IsText(column)) return row.Value(column).toString();
    return texts_[static_cast<size_t>(Of(row, column))];
  }

 private:
  // Keeps a text met for the first time (the lookups above run for every
  // row and stay inline).
  int Keep(QString text);
  int KeepBytes(QByteArrayView bytes);

  std::vector<QString> texts_;
  std::vector<QByteArray> keys_;          // each text's stored bytes, by position
  QHash<QByteArrayView, int> positions_;  // views of `keys_`, whose bytes stay where they are
};

}  // namespace dao
