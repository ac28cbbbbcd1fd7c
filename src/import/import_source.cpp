#include "import/import_source.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTime>

#include <cmath>

#include "platform/files/files.h"
#include "platform/mdbsource/mdb_file.h"

namespace importer {

SourceTable::~SourceTable() = default;
ImportSource::~ImportSource() = default;

bool IsSourceReadFailure(const dao::Error& error) {
  switch (error.number()) {
    case dao::ErrTableNotFound:
    case dao::ErrItemNotFound:
    case dao::ErrNoCurrentRecord:
    case dao::ErrNoCurrentIndex:
    case dao::ErrInvalidArgument:
    case dao::ErrTypeConversion: return false;
    default: return true;
  }
}

void SourceReadNote::Note(const QString& table, const dao::Error& error) {
  if (IsSourceReadFailure(error)) Keep(table, error);
}

void SourceReadNote::Keep(const QString& table, const dao::Error& error) {
  if (!first_) first_ = SourceReadFailure{table, error};
}

QString SourceDateText(double days) {
  // Counted without a time zone: whole days from the origin, then the
  // fraction, which the engine counts away from the origin on both sides of
  // it, to the nearest second.
  const double whole = std::trunc(days);
  const double fraction = std::fabs(days - whole);
  const long long ms = std::llround(fraction * 86400000.0);
  long long seconds = (ms + 500) / 1000;
  const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(whole) + seconds / 86400);
  seconds %= 86400;
  const QString text = date.toString(QStringLiteral("yyyy-MM-dd")) +
                       QStringLiteral(" %1:%2:%3")
                           .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                           .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                           .arg(seconds % 60, 2, 10, QLatin1Char('0'));
  return mdbsource::DateTimeText(text);
}

namespace {

// Runs `read` on the table `table`; a failure is noted before it goes on to
// the caller.
template <class F>
auto Noted(SourceReadNote& note, const QString& table, F&& read) -> decltype(read()) {
  try {
    return read();
  } catch (const dao::Error& e) {
    note.Note(table, e);
    throw;
  }
}

// The text a SQLite source gives for a value of a Date/Time field. The engine
// keeps a day number there; a file written by another tool may hold a text
// instead. A text that reads as a day number, a date ("YYYY-MM-DD", or
// "M/D/YYYY"), a date with a time of day or a time alone gives what that
// date gives; any other text (empty, blanks, words) is no date at all and
// gives "", as the .mdb reader gives for a date it cannot represent.
dao::Variant DateFieldText(const dao::Variant& v) {
  if (v.kind() != dao::Variant::Kind::Text) return dao::Variant(SourceDateText(v.toDouble()));
  const QString text = v.toString().trimmed();
  bool isNumber = false;
  const double days = text.toDouble(&isNumber);
  if (isNumber && std::isfinite(days)) return dao::Variant(SourceDateText(days));
  static const QRegularExpression form(
      QStringLiteral("^(?:(\\d{4}-\\d{1,2}-\\d{1,2}|\\d{1,2}/\\d{1,2}/\\d{4})(?:[ T](\\d{1,2}:\\d{2}(?::\\d{2})?))?|"
                     "(\\d{1,2}:\\d{2}(?::\\d{2})?))$"));
  const QRegularExpressionMatch m = form.match(text);
  if (!m.hasMatch()) return dao::Variant(QString());
  const auto timeOf = [](const QString& t) {
    return QTime::fromString(t, t.count(QLatin1Char(':')) == 2 ? QStringLiteral("H:mm:ss") : QStringLiteral("H:mm"));
  };
  if (!m.captured(3).isEmpty()) {
    const QTime time = timeOf(m.captured(3));
    return dao::Variant(time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : QString());
  }
  const QString dateText = m.captured(1);
  const QDate date = dateText.contains(QLatin1Char('/')) ? QDate::fromString(dateText, QStringLiteral("M/d/yyyy"))
                                                         : QDate::fromString(dateText, QStringLiteral("yyyy-M-d"));
  if (!date.isValid()) return dao::Variant(QString());
  const QTime time = m.captured(2).isEmpty() ? QTime(0, 0) : timeOf(m.captured(2));
  if (!time.isValid()) return dao::Variant(QString());
  return dao::Variant(mdbsource::DateTimeText(date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
                                              time.toString(QStringLiteral("HH:mm:ss"))));
}

// ---- SQLite sources, through the database layer.

// Every read of the file goes through Noted, so that its failures are kept
// in the source's note.
class LayerTable : public SourceTable {
 public:
  LayerTable(std::unique_ptr<dao::Recordset> rs, std::shared_ptr<SourceReadNote> note)
      : rs_(std::move(rs)), note_(std::move(note)), name_(rs_->TableName()) {}
  QString Name() const override { return name_; }
  void SetIndex(const QString& index) override { Noted(*note_, name_, [&] { rs_->SetIndex(index); }); }
  void Seek(const QString& comparison, const dao::Variants& keys) override {
    Noted(*note_, name_, [&] { rs_->Seek(comparison, keys); });
  }
  bool NoMatch() const override { return Noted(*note_, name_, [&] { return rs_->NoMatch(); }); }
  void MoveFirst() override { Noted(*note_, name_, [&] { rs_->MoveFirst(); }); }
  void MoveNext() override { Noted(*note_, name_, [&] { rs_->MoveNext(); }); }
  bool IsEOF() const override { return Noted(*note_, name_, [&] { return rs_->IsEOF(); }); }
  dao::Variant Get(const QString& field) const override {
    return Noted(*note_, name_, [&] {
      const dao::Variant v = rs_->Get(field);
      if (v.isNull()) return v;
      const dao::TableDef& def = rs_->Definition();
      const int pos = def.fieldIndex(field);
      if (pos >= 0 && def.fields[static_cast<size_t>(pos)].type == dao::FieldType::Date) return DateFieldText(v);
      return v;
    });
  }
  int FieldPosition(const QString& field) const override {
    return Noted(*note_, name_, [&] { return rs_->Definition().fieldIndex(field); });
  }
  dao::Variant Get(int position) const override {
    return Noted(*note_, name_, [&] {
      const dao::Variant v = rs_->Get(position);
      if (v.isNull()) return v;
      if (rs_->Definition().fields[static_cast<size_t>(position)].type == dao::FieldType::Date)
        return DateFieldText(v);
      return v;
    });
  }

 private:
  std::unique_ptr<dao::Recordset> rs_;
  std::shared_ptr<SourceReadNote> note_;
  QString name_;
};

class LayerSource : public ImportSource {
 public:
  explicit LayerSource(std::shared_ptr<dao::Database> db) : db_(std::move(db)) {}
  ~LayerSource() override {
    try {
      db_->Close();
    } catch (...) {
    }
  }
  QString Path() const override { return db_->path(); }
  std::unique_ptr<SourceTable> OpenTable(const QString& name) override {
    return Noted(*note_, name, [&] { return std::make_unique<LayerTable>(db_->OpenTable(name), note_); });
  }
  bool HasTable(const QString& name) const override {
    return Noted(*note_, name, [&] { return db_->HasTable(name); });
  }

 private:
  std::shared_ptr<dao::Database> db_;
};

// ---- .mdb sources, through libmdb: each table loaded whole, so that only
// the load reads the file.

class MemorySourceTable : public SourceTable {
 public:
  explicit MemorySourceTable(std::unique_ptr<mdbsource::MemoryTable> t) : t_(std::move(t)) {}
  QString Name() const override { return t_->Name(); }
  void SetIndex(const QString& index) override { t_->SetIndex(index); }
  void Seek(const QString& comparison, const dao::Variants& keys) override { t_->Seek(comparison, keys); }
  bool NoMatch() const override { return t_->NoMatch(); }
  void MoveFirst() override { t_->MoveFirst(); }
  void MoveNext() override { t_->MoveNext(); }
  bool IsEOF() const override { return t_->IsEOF(); }
  dao::Variant Get(const QString& field) const override { return t_->Get(field); }
  int FieldPosition(const QString& field) const override { return t_->ColumnIndex(field); }
  dao::Variant Get(int position) const override { return t_->Get(position); }

 private:
  std::unique_ptr<mdbsource::MemoryTable> t_;
};

class MdbSource : public ImportSource {
 public:
  explicit MdbSource(std::unique_ptr<mdbsource::MdbFile> file) : file_(std::move(file)) {}
  QString Path() const override { return file_->Path(); }
  std::unique_ptr<SourceTable> OpenTable(const QString& name) override {
    return Noted(*note_, name, [&] { return std::make_unique<MemorySourceTable>(file_->LoadTable(name)); });
  }
  bool HasTable(const QString& name) const override {
    return Noted(*note_, name, [&] { return file_->HasTable(name); });
  }

 private:
  std::unique_ptr<mdbsource::MdbFile> file_;
};

bool StartsWithSqliteHeader(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  static const QByteArray header("SQLite format 3\0", 16);
  return f.read(16) == header;
}

}  // namespace

std::unique_ptr<ImportSource> OpenImportSource(const QString& path) {
  const QString resolved = files::ResolvePath(path);
  if (!files::FileExists(resolved))
    throw dao::Error(dao::ErrFileNotFound, QStringLiteral("Could not find file '%1'.").arg(path));
  if (StartsWithSqliteHeader(resolved)) {
    return std::make_unique<LayerSource>(dao::OpenDatabase(resolved, false, true));
  }
  return std::make_unique<MdbSource>(mdbsource::MdbFile::Open(resolved));
}

}  // namespace importer
