// Read-only queries in the engine's dialect.
#include "platform/dao/dao_internal.h"

namespace dao::detail {

// Reads the engine's dialect as SQLite's: DISTINCTROW becomes DISTINCT. Quoted
// texts and [bracketed] or "quoted" names are passed over untouched; SQLite reads
// brackets as names itself.
QString TranslateQuery(const QString& sql) {
  // Copied piece by piece, so only whole bare words can change: "SELECT DISTINCTROW [DISTINCTROW]
  // FROM t" comes out as "SELECT DISTINCT [DISTINCTROW] FROM t".
  QString out;
  out.reserve(sql.size());
  const int n = sql.size();
  int i = 0;
  auto isWord = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
  while (i < n) {
    const QChar c = sql[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[') || c == QLatin1Char('`')) {
      const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
      int j = i + 1;
      while (j < n && sql[j] != close) ++j;
      // The closing mark is copied along. Without one, j stops at n, the rest of the text is
      // copied and the loop ends, which leaves the complaint to SQLite. A doubled quote needs no
      // case of its own: 'it''s' is read as 'it' and then 's', and both are copied as they are.
      out += sql.mid(i, j - i + 1);
      i = j + 1;
      continue;
    }
    if (isWord(c)) {
      int j = i;
      while (j < n && isWord(sql[j])) ++j;
      // The word is taken whole before it is compared, so a name such as DISTINCTROWS or
      // MY_DISTINCTROW stays as it is.
      const QString word = sql.mid(i, j - i);
      out += word.compare(QLatin1String("DISTINCTROW"), Qt::CaseInsensitive) == 0 ? QStringLiteral("DISTINCT") : word;
      i = j;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

// Entries in use are finalized too, so no statement handed out may still be running when the cache
// goes.
QueryCache::~QueryCache() {
  for (const Entry& e : entries_) sqlite3_finalize(e.st);
}

// Hands out an idle statement for exactly this text and marks it in use, or returns null when the
// caller has to prepare one. An idle entry from another schema is left where it is, for Keep to
// replace. The same text may be held twice when two queries run it at once.
sqlite3_stmt* QueryCache::Take(const QString& sql, int schema) {
  for (Entry& e : entries_) {
    if (e.inUse || e.sql != sql) continue;
    if (e.schema != schema) return nullptr;
    e.inUse = true;
    e.lastUse = ++clock_;
    return e.st;
  }
  return nullptr;
}

// Takes over a statement that its caller is already using, hence the entry starts as in use. The
// slot is, in this order, an idle entry of the same text, a new one while there are fewer than
// kEntries, or the idle one used longest ago.
void QueryCache::Keep(const QString& sql, sqlite3_stmt* st, int schema) {
  Entry* slot = nullptr;
  for (Entry& e : entries_) {
    if (e.sql == sql && !e.inUse) {
      // Prepared under an older schema: the new statement takes its place.
      slot = &e;
      break;
    }
  }
  if (slot == nullptr && entries_.size() < kEntries) slot = &entries_.emplace_back();
  if (slot == nullptr) {
    for (Entry& e : entries_) {
      if (!e.inUse && (slot == nullptr || e.lastUse < slot->lastUse)) slot = &e;
    }
  }
  // With every slot in use the statement stays outside the cache. Release will not find it there
  // and finalizes it.
  if (slot == nullptr) return;
  sqlite3_finalize(slot->st);
  *slot = Entry{sql, st, schema, true, ++clock_};
}

// The reset ends the statement's read, and SQLite accepts new bindings only after it. Clearing the
// bindings keeps one caller's values from reaching the next.
void QueryCache::Release(sqlite3_stmt* st) {
  for (Entry& e : entries_) {
    if (e.st != st) continue;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    e.inUse = false;
    return;
  }
  // Not in the list: Keep had no slot for it, or Clear emptied the list while it was in use.
  sqlite3_finalize(st);
}

void QueryCache::Clear() {
  for (Entry& e : entries_) {
    // A statement in use is finalized when its query releases it.
    if (!e.inUse) sqlite3_finalize(e.st);
  }
  entries_.clear();
}

// The deleter of QueryStatement. With a cache the statement goes back for the next use, without
// one it is finalized.
void QueryRelease::operator()(sqlite3_stmt* st) const {
  if (cache) {
    cache->Release(st);
  } else {
    sqlite3_finalize(st);
  }
}

namespace {

// The count is checked first because SQLite reads a parameter left unbound as Null, and a missing
// value would quietly change the result. Parameters count from 1, so params[0] goes to parameter
// 1.
void BindAll(sqlite3_stmt* raw, const Variants& params) {
  if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(raw))
    throw Error(ErrInvalidArgument, QStringLiteral("The query takes %1 values, %2 were given.")
                                        .arg(sqlite3_bind_parameter_count(raw))
                                        .arg(params.size()));
  for (size_t i = 0; i < params.size(); ++i) BindVariant(raw, static_cast<int>(i) + 1, params[i]);
}

}  // namespace

// Returns a statement with its values bound, ready to step. A kept one skips the checks below,
// since only a statement that passed them is ever kept. The cache is searched by the caller's own
// text, before any translation.
QueryStatement PrepareQuery(Database::Impl* d, const QString& sql, const Variants& params) {
  d->CheckOpen();
  // Kept statements are used under the schema that the caller has just made
  // sure of (EnsureSchema). A query over attached files is not kept: their
  // definitions may change without the main file's schema version telling.
  const bool keep = d->schemaLoaded && d->attached.empty();
  const int schema = d->schemaCookie;
  if (keep) {
    if (sqlite3_stmt* kept = d->queries->Take(sql, schema)) {
      // Owned before the values are bound: when BindAll throws, the statement goes back to the
      // cache instead of staying marked as in use.
      QueryStatement st(kept, QueryRelease{d->queries});
      BindAll(kept, params);
      return st;
    }
  }
  const QString translated = TranslateQuery(sql).trimmed();
  if (!translated.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
    throw Error(ErrInvalidOperation, QStringLiteral("Only a SELECT query can be opened here."));

  const QByteArray text = translated.toUtf8();
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  const int prc = sqlite3_prepare_v2(d->db, text.constData(), text.size(), &raw, &tail);
  // Owned without a cache at first, so that each throw below finalizes the statement.
  QueryStatement st(raw, QueryRelease{});
  if (prc != SQLITE_OK) {
    const QString msg = QString::fromUtf8(sqlite3_errmsg(d->db));
    // SQLite reports a missing table with the same code as a syntax error, so only the message
    // tells them apart.
    if (msg.startsWith(QLatin1String("no such table")))
      throw Error(ErrQueryTableNotFound, QStringLiteral("The query names a table that does not exist (%1).").arg(msg));
    // The low byte is the primary code. An extended code such as 257 (1 + 256) is still
    // SQLITE_ERROR, which is 1.
    if ((prc & 0xff) == SQLITE_ERROR) throw Error(ErrQuerySyntax, QStringLiteral("The query cannot be read (%1).").arg(msg));
    d->Throw(prc, QStringLiteral("preparing a query"));
  }
  if (!raw) throw Error(ErrQuerySyntax, QStringLiteral("The query is empty."));
  // SQLite prepares the first statement only and leaves tail at what follows. "SELECT 1;" passes,
  // "SELECT 1; SELECT 2" leaves "SELECT 2" and is refused.
  if (tail && QString::fromUtf8(tail).trimmed().remove(QLatin1Char(';')).trimmed().size() > 0)
    throw Error(ErrInvalidOperation, QStringLiteral("A query holds one statement only."));
  if (!sqlite3_stmt_readonly(raw)) throw Error(ErrInvalidOperation, QStringLiteral("A query may not change data."));
  // From here the cache holds the pointer, so the deleter must hand it back there: finalizing it
  // directly would leave a dead statement in the list.
  if (keep) {
    d->queries->Keep(sql, raw, schema);
    st.get_deleter().cache = d->queries;
  }
  BindAll(raw, params);
  return st;
}

}  // namespace dao::detail

namespace dao {

using namespace detail;

// Reads all rows into memory. A column taken straight from a field of a known table gets that
// field's type and size; a computed one keeps the type of each stored value and the size 0.
QueryResult Database::OpenQuery(const QString& sql, const Variants& params) {
  Impl* d = impl_.get();
  // Comes before PrepareQuery, which relies on the loaded schema and its cookie to judge kept
  // statements.
  d->EnsureSchema();
  QueryStatement st = PrepareQuery(d, sql, params);
  sqlite3_stmt* raw = st.get();

  QueryResult result;
  const int cols = sqlite3_column_count(raw);
  std::vector<FieldType> types(cols, FieldType::Memo);
  std::vector<bool> typed(cols, false);
  for (int c = 0; c < cols; ++c) {
    result.fieldNames << QString::fromUtf8(sqlite3_column_name(raw, c));
    int size = 0;
    // These give the real names behind aliases, and null for an expression: for "SELECT Name AS n
    // FROM Customers AS c" they are Customers and Name, while the result's field is called n.
    const char* table = sqlite3_column_table_name(raw, c);
    const char* origin = sqlite3_column_origin_name(raw, c);
    if (table && origin) {
      if (auto t = d->FindTable(QString::fromUtf8(table))) {
        const int pos = t->def.fieldIndex(QString::fromUtf8(origin));
        if (pos >= 0) {
          size = t->def.fields[pos].definedSize();
          types[c] = t->def.fields[pos].type;
          typed[c] = true;
        }
      }
    }
    result.fieldSizes.push_back(size);
  }
  int rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    Variants row;
    row.reserve(cols);
    for (int c = 0; c < cols; ++c) {
      // Asked before any value is read, because a conversion by sqlite3_column_text leaves the
      // column's type undefined.
      const int cls = sqlite3_column_type(raw, c);
      if (typed[c]) {
        const char* t = cls == SQLITE_TEXT || cls == SQLITE_BLOB ? reinterpret_cast<const char*>(sqlite3_column_text(raw, c)) : nullptr;
        row.push_back(FromStorage(types[c], cls, sqlite3_column_int64(raw, c), sqlite3_column_double(raw, c), t,
                                  sqlite3_column_bytes(raw, c)));
        continue;
      }
      switch (cls) {
        case SQLITE_NULL: row.emplace_back(); break;
        case SQLITE_INTEGER: row.emplace_back(static_cast<long long>(sqlite3_column_int64(raw, c))); break;
        case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(raw, c)); break;
        default:
          row.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, c)),
                                             sqlite3_column_bytes(raw, c)));
      }
    }
    result.rows.push_back(std::move(row));
  }
  // A read that breaks off throws, so a caller never gets part of the rows as a whole result.
  if (rc != SQLITE_DONE) d->Throw(rc, QStringLiteral("running a query"));
  return result;
}

}  // namespace dao

namespace dao {

using namespace detail;

// Runs one changing statement and returns how many rows it changed. The text goes to SQLite as it
// is, without TranslateQuery, and the statement is not cached.
long long Database::Execute(const QString& sql, const Variants& params) {
  Impl* d = impl_.get();
  d->CheckWritable();
  const QString text = sql.trimmed();
  // Only the leading letters are compared, in upper case: "insert into t" gives INSERT. Statements
  // that start with WITH or REPLACE are refused.
  int wordEnd = 0;
  while (wordEnd < text.size() && text[wordEnd].isLetter()) ++wordEnd;
  const QString verb = text.left(wordEnd).toUpper();
  if (verb != QLatin1String("INSERT") && verb != QLatin1String("UPDATE") && verb != QLatin1String("DELETE"))
    throw Error(ErrInvalidOperation, QStringLiteral("Only an INSERT, UPDATE or DELETE statement can be run here."));
  d->EnsureSchema();

  const QByteArray utf8 = text.toUtf8();
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  const int prc = sqlite3_prepare_v2(d->db, utf8.constData(), utf8.size(), &raw, &tail);
  QueryStatement st(raw, QueryRelease{});
  if (prc != SQLITE_OK) {
    const QString msg = QString::fromUtf8(sqlite3_errmsg(d->db));
    if (msg.startsWith(QLatin1String("no such table")))
      throw Error(ErrQueryTableNotFound, QStringLiteral("The statement names a table that does not exist (%1).").arg(msg));
    if ((prc & 0xff) == SQLITE_ERROR) throw Error(ErrQuerySyntax, QStringLiteral("The statement cannot be read (%1).").arg(msg));
    d->Throw(prc, QStringLiteral("preparing a statement"));
  }
  if (!raw) throw Error(ErrQuerySyntax, QStringLiteral("The statement is empty."));
  if (tail && QString::fromUtf8(tail).trimmed().remove(QLatin1Char(';')).trimmed().size() > 0)
    throw Error(ErrInvalidOperation, QStringLiteral("A statement run here holds one statement only."));
  if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(raw))
    throw Error(ErrInvalidArgument, QStringLiteral("The statement takes %1 values, %2 were given.")
                                        .arg(sqlite3_bind_parameter_count(raw))
                                        .arg(params.size()));
  for (size_t i = 0; i < params.size(); ++i) BindVariant(raw, static_cast<int>(i) + 1, params[i]);

  const int rc = sqlite3_step(raw);
  if (rc != SQLITE_DONE) d->Throw(rc, QStringLiteral("running a statement"));
  // Read at once, since the next write on this connection overwrites it. Rows changed by triggers
  // are not counted.
  const long long changed = sqlite3_changes64(d->db);
  st.reset();
  // Every cursor of this connection reads afresh; outside a transaction the
  // change is committed already and the other processes are told.
  if (changed > 0) d->NoteWrite(nullptr);
  return changed;
}

}  // namespace dao
