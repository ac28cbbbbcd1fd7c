// libmdb's header comes first: it brings in glib, whose names must not meet
// Qt's keyword macros. glib is included on its own before it, outside the
// header's C linkage block (glib holds C++ templates).
#include <glib.h>
#include <mdbtools.h>

#include "platform/mdbsource/mdb_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <clocale>
#include <locale.h>
#include <vector>

namespace mdbsource {

namespace {

// Memo texts of the cleaning system run to a few thousand characters; a
// bound value is cut at this many bytes.
constexpr size_t kBindSize = 1 << 18;

bool IsUnreadType(int type) { return type == TypeBinary || type == TypeOle || type == TypeComplex; }

MdbHandle* Handle(void* h) { return static_cast<MdbHandle*>(h); }

// The catalog entry of the user table `name` (case ignored); null when the
// file has none.
MdbCatalogEntry* FindUserTable(MdbHandle* mdb, const QString& name) {
  for (guint i = 0; mdb->catalog && i < mdb->catalog->len; ++i) {
    auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
    if (e->object_type != MDB_TABLE || mdb_is_system_table(e)) continue;
    if (QString::fromUtf8(e->object_name).compare(name, Qt::CaseInsensitive) == 0) return e;
  }
  return nullptr;
}

}  // namespace

QString DateTimeText(const QString& text) {
  // "YYYY-MM-DD HH:MM:SS"
  if (text.size() != 19 || text[10] != QLatin1Char(' ')) return text;
  const QString date = text.left(10);
  const QString time = text.mid(11);
  // libmdb writes a date it cannot represent with month or day 00
  // ("1900-01-00"): no date at all, so no time of it either.
  if (date.mid(5, 2) == QLatin1String("00") || date.mid(8, 2) == QLatin1String("00")) return {};
  if (date == QLatin1String("1899-12-30")) return time;
  if (time == QLatin1String("00:00:00")) return date;
  return text;
}

dao::Variant ConvertValue(int columnType, const QByteArray& text) {
  if (IsUnreadType(columnType)) return {};
  if (columnType == TypeBool) {
    const QByteArray t = text.trimmed().toLower();
    const bool yes = !t.isEmpty() && t != "0" && t != "false" && t != "no";
    return dao::Variant(yes ? -1 : 0);
  }
  if (text.isEmpty()) return {};
  bool ok = false;
  switch (columnType) {
    case TypeByte:
    case TypeInt:
    case TypeLongInt: {
      const long long v = text.trimmed().toLongLong(&ok);
      if (ok) return dao::Variant(v);
      const double d = text.trimmed().toDouble(&ok);
      return ok ? dao::Variant(static_cast<long long>(d)) : dao::Variant();
    }
    case TypeMoney:
    case TypeFloat:
    case TypeDouble:
    case TypeNumeric: {
      const double d = text.trimmed().toDouble(&ok);
      return ok ? dao::Variant(d) : dao::Variant();
    }
    case TypeDateTime: return dao::Variant(DateTimeText(QString::fromUtf8(text)));
    default: return dao::Variant(QString::fromUtf8(text));
  }
}

CNumericLocale::CNumericLocale() {
  locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
  if (c) {
    c_ = c;
    previous_ = uselocale(c);
  }
}

CNumericLocale::~CNumericLocale() {
  if (c_) {
    uselocale(static_cast<locale_t>(previous_));
    freelocale(static_cast<locale_t>(c_));
  }
}

std::unique_ptr<MdbFile> MdbFile::Open(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) throw dao::Error(dao::ErrFileNotFound, QStringLiteral("Could not find file '%1'.").arg(path));
  if (!info.isFile() || !info.isReadable())
    throw dao::Error(dao::ErrCannotOpenFile, QStringLiteral("The file '%1' cannot be read.").arg(path));
  // An empty file is no database; libmdb is not asked.
  if (info.size() == 0)
    throw dao::Error(dao::ErrNotADatabase, QStringLiteral("Unrecognized database format '%1'.").arg(path));
  MdbHandle* mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
  if (!mdb) throw dao::Error(dao::ErrNotADatabase, QStringLiteral("Unrecognized database format '%1'.").arg(path));
  mdb_set_bind_size(mdb, kBindSize);
  mdb_set_date_fmt(mdb, kMdbDateFormat);
  mdb_set_boolean_fmt_numbers(mdb);
  if (!mdb_read_catalog(mdb, MDB_TABLE)) {
    mdb_close(mdb);
    throw dao::Error(dao::ErrNotADatabase, QStringLiteral("Unrecognized database format '%1'.").arg(path));
  }
  std::unique_ptr<MdbFile> file(new MdbFile);
  file->path_ = path;
  file->handle_ = mdb;
  return file;
}

MdbFile::~MdbFile() {
  if (handle_) mdb_close(Handle(handle_));
}

bool MdbFile::HasTable(const QString& name) const { return FindUserTable(Handle(handle_), name) != nullptr; }

std::unique_ptr<MemoryTable> MdbFile::LoadTable(const QString& name) {
  MdbCatalogEntry* entry = FindUserTable(Handle(handle_), name);
  if (!entry) throw dao::Error(dao::ErrTableNotFound, QStringLiteral("Could not find table '%1'.").arg(name));

  MdbTableDef* table = mdb_read_table(entry);
  if (!table) throw dao::Error(dao::ErrDiskError, QStringLiteral("The table '%1' cannot be read.").arg(name));
  struct FreeTable {
    MdbTableDef* t;
    ~FreeTable() { mdb_free_tabledef(t); }
  } freeTable{table};
  if (!mdb_read_columns(table)) throw dao::Error(dao::ErrDiskError, QStringLiteral("The table '%1' cannot be read.").arg(name));
  mdb_read_indices(table);

  QStringList columns;
  std::vector<int> types;
  for (guint i = 0; i < table->num_cols; ++i) {
    auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
    columns << QString::fromUtf8(col->name);
    types.push_back(col->col_type);
  }
  auto memory = std::make_unique<MemoryTable>(QString::fromUtf8(entry->object_name), columns);

  // One buffer per bound column; binary and OLE columns are not bound.
  std::vector<std::vector<char>> buffers(types.size());
  std::vector<int> lengths(types.size(), 0);
  for (size_t i = 0; i < types.size(); ++i) {
    if (IsUnreadType(types[i])) continue;
    buffers[i].assign(kBindSize + 1, '\0');
    mdb_bind_column(table, static_cast<int>(i) + 1, buffers[i].data(), &lengths[i]);
  }
  {
    // libmdb prints floating-point values with the C library's formatting.
    CNumericLocale cLocale;
    mdb_rewind_table(table);
    while (mdb_fetch_row(table)) {
      dao::Variants row(types.size());
      for (size_t i = 0; i < types.size(); ++i) {
        if (buffers[i].empty()) continue;
        const int len = std::max(0, std::min(lengths[i], static_cast<int>(kBindSize)));
        row[i] = ConvertValue(types[i], QByteArray(buffers[i].data(), len));
      }
      memory->AppendRow(std::move(row));
    }
  }

  for (guint i = 0; table->indices && i < table->indices->len; ++i) {
    auto* idx = static_cast<MdbIndex*>(g_ptr_array_index(table->indices, i));
    if (idx->index_type == 2) continue;  // the other side of a relationship, no index of its own
    std::vector<MemoryTable::IndexField> fields;
    bool usable = idx->num_keys > 0;
    for (unsigned int k = 0; usable && k < idx->num_keys && k < MDB_MAX_IDX_COLS; ++k) {
      const int column = idx->key_col_num[k] - 1;
      if (column < 0 || column >= columns.size()) {
        usable = false;
        break;
      }
      fields.push_back({columns[column], idx->key_col_order[k] == MDB_DESC});
    }
    if (usable) memory->AddIndex(QString::fromUtf8(idx->name), fields);
  }
  return memory;
}

}  // namespace mdbsource
