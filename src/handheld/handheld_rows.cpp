#include "handheld/handheld_rows.h"

#include <QStringList>

namespace handheld {

namespace {

void RollbackQuietly() {
  try {
    dao::Rollback();
  } catch (const dao::Error&) {
  }
}

}  // namespace

void WriteInOneTransaction(const std::function<void()>& work) {
  bool begun = false;
  try {
    dao::BeginTrans();
    begun = true;
  } catch (const dao::Error&) {
  }
  try {
    work();
  } catch (const dao::Error&) {
    if (begun) RollbackQuietly();
    throw;
  }
  if (!begun) return;
  try {
    dao::CommitTrans();
  } catch (const dao::Error&) {
    // A commit that failed leaves its level open.
    RollbackQuietly();
    throw;
  }
}

bool RefusedByFile(const dao::Error& error) {
  switch (error.number()) {
    case dao::ErrTextTooLong:
    case dao::ErrTypeConversion:
    case dao::ErrNumericOverflow:
    case dao::ErrZeroLength:
    case dao::ErrFieldRequired:
    case dao::ErrNullInPrimaryKey:
    case dao::ErrDuplicateKey:
      return true;
    default:
      return false;
  }
}

void WalkRows(dao::Recordset* table, const QString& index, const std::function<void()>& row) {
  if (!table) return;
  try {
    table->SetIndex(index);
  } catch (const dao::Error&) {
    try {
      table->SetIndex(QString());
    } catch (const dao::Error&) {
    }
  }
  try {
    table->MoveFirst();
  } catch (const dao::Error&) {
    // An empty table has no first row; a table that cannot be read gives none.
    if (!table->IsEOF()) return;
  }
  while (!table->IsEOF()) {
    row();
    try {
      table->MoveNext();
    } catch (const dao::Error&) {
      return;
    }
  }
}

NewRow::NewRow(dao::Recordset& target, RowBatch* batch) : target_(target), batch_(batch) {
  try {
    target_.AddNew();
  } catch (const dao::Error& e) {
    // Without a new row every Set fails in turn, and the Store says why.
    notStarted_ = e;
  }
}

void NewRow::Set(const char* column, const dao::Variant& value) {
  try {
    target_.Set(column, value);
  } catch (const dao::Error&) {
  }
}

void NewRow::Copy(const char* column, const dao::Recordset& source, const char* field) {
  dao::Variant value;
  try {
    value = source.Get(field);
  } catch (const dao::Error&) {
    return;
  }
  Set(column, value);
}

bool NewRow::Store() {
  if (notStarted_) throw *notStarted_;
  if (batch_) return batch_->Keep();
  try {
    target_.Update();
    return true;
  } catch (const dao::Error& e) {
    try {
      target_.CancelUpdate();
    } catch (const dao::Error&) {
    }
    if (!RefusedByFile(e)) throw;
    return false;
  }
}

namespace {

// Rows inserted by one statement: the file's values stay well inside the
// engine's limit on the values of a statement.
constexpr size_t kRowsPerInsert = 200;

QString Quoted(const QString& name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

}  // namespace

RowBatch::RowBatch(dao::Database& file, dao::Recordset& target) : file_(file), target_(target) {}

RowBatch::~RowBatch() = default;

bool RowBatch::CursorWouldRefuse(const dao::Variants& values) const {
  // The checks of the cursor's store on the values that reach it.
  const dao::TableDef& def = target_.Definition();
  for (size_t i = 0; i < def.fields.size(); ++i) {
    const dao::FieldDef& f = def.fields[i];
    const dao::Variant& v = values[i];
    const bool text = f.type == dao::FieldType::Text || f.type == dao::FieldType::Memo;
    if (text && !f.allowZeroLength && v.kind() == dao::Variant::Kind::Text && v.toString().isEmpty()) return true;
    if (f.required && v.isNull()) return true;
  }
  for (const dao::IndexDef& index : def.indexes) {
    if (!index.primary) continue;
    for (const dao::IndexField& field : index.fields) {
      const int i = def.fieldIndex(field.name);
      if (i >= 0 && values[static_cast<size_t>(i)].isNull()) return true;
    }
  }
  return false;
}

bool RowBatch::Keep() {
  const int count = target_.FieldCount();
  dao::Variants values;
  values.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) values.push_back(target_.Get(i));  // the pending row's values
  target_.CancelUpdate();
  // The cursor's store would refuse it (a value left empty): left out.
  if (CursorWouldRefuse(values)) return false;
  rows_.push_back(std::move(values));
  if (rows_.size() >= kRowsPerInsert) Flush();
  return true;
}

QString RowBatch::InsertText(size_t rows) const {
  const dao::TableDef& def = target_.Definition();
  QStringList columns;
  for (const dao::FieldDef& f : def.fields) columns << Quoted(f.name);
  const QString marks = QLatin1Char('(') + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                        QLatin1Char(')');
  return QStringLiteral("INSERT INTO ") + Quoted(def.name) + QStringLiteral(" (") + columns.join(QLatin1Char(',')) +
         QStringLiteral(") VALUES ") + QStringList(static_cast<qsizetype>(rows), marks).join(QLatin1Char(','));
}

void RowBatch::Flush() {
  if (rows_.empty()) return;
  dao::Variants values;
  values.reserve(rows_.size() * rows_.front().size());
  for (const dao::Variants& row : rows_) values.insert(values.end(), row.begin(), row.end());
  try {
    file_.Execute(InsertText(rows_.size()), values);
  } catch (const dao::Error& e) {
    if (!RefusedByFile(e)) {
      rows_.clear();
      throw;
    }
    // The statement stored none of its rows: each goes on its own, so that
    // only the refused ones are left out.
    StoreOneByOne();
  }
  rows_.clear();
}

void RowBatch::StoreOneByOne() {
  for (const dao::Variants& row : rows_) {
    target_.AddNew();
    for (size_t i = 0; i < row.size(); ++i) target_.Set(static_cast<int>(i), row[i]);
    try {
      target_.Update();
    } catch (const dao::Error& e) {
      try {
        target_.CancelUpdate();
      } catch (const dao::Error&) {
      }
      if (!RefusedByFile(e)) {
        rows_.clear();
        throw;
      }
    }
  }
}

dao::Variant ReadField(const dao::Recordset& source, const char* field) {
  try {
    return source.Get(field);
  } catch (const dao::Error&) {
    return {};
  }
}

QString ReadText(const dao::Recordset& source, const char* field) { return ReadField(source, field).toString(); }

int TextFieldSize(const dao::Recordset& table, const char* field) {
  const dao::TableDef& def = table.Definition();
  const int i = def.fieldIndex(QString::fromUtf8(field));
  if (i < 0) return 0;
  const dao::FieldDef& f = def.fields[static_cast<size_t>(i)];
  return f.type == dao::FieldType::Text ? f.size : 0;
}

QString CutAndTrim(const QString& text, int length) { return TrimBlanks(text.left(length)); }

}  // namespace handheld
