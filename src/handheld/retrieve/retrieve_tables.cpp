#include "handheld/retrieve/retrieve_tables.h"

#include <QFile>

#include "handheld/handheld_files.h"
#include "platform/files/files.h"
#include "platform/runtime/numbers.h"
#include "platform/sync/sync.h"
#include "program/main_state.h"

namespace handheld {

const QStringList& RetrieveFiles() {
  static const QStringList files = {
      QString::fromUtf8(KxMainFile),   QString::fromUtf8(KxAreadFile),   QString::fromUtf8(KxAuansFile),
      QString::fromUtf8(KxAuscreFile), QString::fromUtf8(KxAupcmtFile),  QString::fromUtf8(KxParaFile),
      QString::fromUtf8(KxBldgFile),   QString::fromUtf8(KxAllbldgFile), QString::fromUtf8(KxRoomsFile)};
  return files;
}

const QStringList& RetrieveColumns(RetrieveFile file) {
  static const QStringList columns[RetrieveFileCount] = {
      {"BLDG_ID", "STATUS", "ROOMNUM", "DATE", "TIME", "TIME_END", "EMPLOYEE", "AUDIT_ID", "COMMENT"},
      {"AUDIT_ID", "PROMPT", "READING"},
      {"AUDIT_ID", "PROMPT", "ANSWER", "SEQNUM"},
      {"AUDIT_ID", "PROMPT", "SCORE"},
      {"AUDIT_ID", "PROMPT", "PCOMMENT", "CATEGORY"},
      {"AUDIT_ID", "PROMPT", "PARAGRAPH"},
      {"BLDG_ID", "SCHEMENUM", "CEILING"},
      {"DATABASE", "BLDG_ID"},
      {"BLDG_ID", "ROOMNUM", "CHANGED"},
  };
  return columns[file];
}

void QueueRetrieveCopyBacks(handsync::Control& control) {
  for (const QString& file : RetrieveFiles()) {
    control.QueueCopyBack(HandheldFilePath(file), program::PalmCreatorId, QString::fromUtf8(HandheldLibraryName), 0,
                          1, 1);
  }
}

namespace {

// The page size that a database file's header gives (bytes 16 and 17, high
// byte first; 1 stands for 65536); 0 when the header cannot be read.
qint64 HeaderPageSize(QFile& file) {
  const QByteArray header = file.read(100);
  if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0"))) return 0;
  const int size = (static_cast<unsigned char>(header[16]) << 8) | static_cast<unsigned char>(header[17]);
  return size == 1 ? 65536 : size;
}

// Why a handheld file that opened and read is still not to be merged; empty
// when it is sound. SQLite reads the bytes missing from a file cut inside a
// page as zeros, so that a cut last page reads as rows of Nulls without an
// error: a size that is not a whole number of pages, and what SQLite's quick
// check finds, tell such a file.
QString DamageOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const qint64 pageSize = HeaderPageSize(file);
  const qint64 size = file.size();
  file.close();
  if (pageSize > 0 && size % pageSize != 0) {
    return QStringLiteral("its size of ") + QString::number(size) +
           QStringLiteral(" bytes is not a whole number of its ") + QString::number(pageSize) +
           QStringLiteral("-byte pages");
  }
  const QString finding = dao::QuickCheckFile(path);
  if (finding.isEmpty()) return {};
  // The finding's heading line names the schema ("*** in database main ***").
  QStringList lines;
  for (const QString& line : finding.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    if (!line.startsWith(QLatin1String("***"))) lines << line.trimmed();
  }
  return QStringLiteral("SQLite's quick check finds \"") + lines.join(QStringLiteral("; ")) + QStringLiteral("\"");
}

}  // namespace

HandheldRows HandheldRows::Read(const QString& path) {
  HandheldRows table;
  std::shared_ptr<dao::Database> db = dao::OpenDatabase(path);
  try {
    // Checked while this open holds the file, once the open has played back
    // what a change cut short left behind.
    const QString resolved = files::ResolvePath(path);
    if (const QString damage = DamageOf(resolved); !damage.isEmpty()) {
      throw dao::Error(dao::ErrNotADatabase,
                       QStringLiteral("the file %1 is not a database or is damaged (%2).").arg(resolved, damage));
    }
    std::unique_ptr<dao::Recordset> cursor = db->OpenTable(QString::fromUtf8(HandheldTableName));
    const int fields = cursor->FieldCount();
    for (const dao::FieldDef& field : cursor->Definition().fields) table.columns_ << field.name;
    if (cursor->RecordCount() > 0) {
      for (cursor->MoveFirst(); !cursor->IsEOF(); cursor->MoveNext()) {
        std::vector<dao::Variant> values;
        values.reserve(fields);
        for (int i = 0; i < fields; ++i) values.push_back(cursor->Get(i));
        table.rows_.push_back(std::move(values));
      }
    }
    cursor->Close();
  } catch (...) {
    db->Close();
    throw;
  }
  db->Close();
  return table;
}

int HandheldRows::ColumnIndex(const QString& column) const {
  for (int i = 0; i < columns_.size(); ++i) {
    if (columns_[i].compare(column, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

dao::Variant HandheldRows::Value(int row, const QString& column) const {
  const int i = ColumnIndex(column);
  if (i < 0 || row < 0 || row >= Count()) return {};
  const std::vector<dao::Variant>& values = rows_[static_cast<size_t>(row)];
  return i < static_cast<int>(values.size()) ? values[static_cast<size_t>(i)] : dao::Variant();
}

QString HandheldRows::Text(int row, const QString& column) const {
  const dao::Variant value = Value(row, column);
  return value.isNull() ? QString() : value.toString();
}

double HandheldRows::Number(int row, const QString& column) const { return HandheldNumber(Value(row, column)); }

double HandheldNumber(const dao::Variant& value) {
  switch (value.kind()) {
    case dao::Variant::Kind::Null:
      return 0;
    case dao::Variant::Kind::Integer:
    case dao::Variant::Kind::Double:
      return value.toDouble();
    case dao::Variant::Kind::Text:
      break;
  }
  return runtime::LeadingNumber(value.toString());
}

bool SameHandheldValue(const dao::Variant& a, const dao::Variant& b) {
  if (a.isNull() || b.isNull()) return false;
  if (a.kind() == dao::Variant::Kind::Text && b.kind() == dao::Variant::Kind::Text) return a.toString() == b.toString();
  return HandheldNumber(a) == HandheldNumber(b);
}

bool HandheldValueIs(const dao::Variant& value, double number) {
  return !value.isNull() && HandheldNumber(value) == number;
}

}  // namespace handheld
