// Definitions: tables, fields and indexes, kept in hidden tables of the file so
// that what SQLite does not know (field types and sizes, the zero-length flag,
// defaults, per-table index names, primary flags) survives reopening.
#include "platform/dao/dao_internal.h"

#include <QRegularExpression>

#include <algorithm>

#include <unordered_set>

namespace dao::detail {

namespace {

// Names with these prefixes are left out of the loaded table list and refused by CreateTable, so
// the layer's bookkeeping and SQLite's own tables stay out of reach by name. Case is ignored, as
// "_DAO_Tables" and "_dao_tables" name the same table in SQLite.
bool IsHiddenTable(const QString& name) {
  return name.startsWith(QLatin1String("_dao_"), Qt::CaseInsensitive) ||
         name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

QString ColumnText(sqlite3_stmt* st, int col) {
  // The text is fetched before its length: sqlite3_column_text may convert the value, and
  // sqlite3_column_bytes then counts the bytes of that UTF-8 form. SQL NULL gives a null QString.
  const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
  return t ? QString::fromUtf8(t, sqlite3_column_bytes(st, col)) : QString();
}

// Goes by the storage class of the value in this row, not by a declared column type. A blob takes
// the default branch and is read as text.
Variant ColumnVariant(sqlite3_stmt* st, int col) {
  switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL: return Variant();
    case SQLITE_INTEGER: return Variant(static_cast<long long>(sqlite3_column_int64(st, col)));
    case SQLITE_FLOAT: return Variant(sqlite3_column_double(st, col));
    default: return Variant(ColumnText(st, col));
  }
}

// The field type that a column declared by another tool comes closest to.
FieldDef FieldFromDeclaration(const QString& name, const QString& declared) {
  // Matches by substring on the upper-cased declaration, and the first match wins. "varchar(50)"
  // becomes Text of size 50, a bare "TEXT" becomes Memo because it has no size, and
  // "DECIMAL(10,2)" becomes Double with size 0.
  FieldDef f;
  f.name = name;
  const QString t = declared.toUpper();
  int size = 0;
  // Takes the first number after an opening parenthesis, so "(10,2)" yields 10. Without one, size
  // stays 0.
  static const QRegularExpression sizeRe(QStringLiteral("\\(\\s*(\\d+)"));
  const auto m = sizeRe.match(t);
  if (m.hasMatch()) size = m.captured(1).toInt();
  // The order of the tests matters: SMALLINT must be tried before INT, and LONGTEXT before TEXT,
  // since the shorter word is contained in the longer one.
  if (t.contains(QLatin1String("BOOL")) || t.contains(QLatin1String("BIT")))
    f.type = FieldType::Boolean;
  else if (t.contains(QLatin1String("SMALLINT")) || t.contains(QLatin1String("SHORT")))
    f.type = FieldType::Integer;
  else if (t.contains(QLatin1String("INT")))
    f.type = FieldType::Long;
  else if (t.contains(QLatin1String("LONGTEXT")) || t.contains(QLatin1String("MEMO")) || t.contains(QLatin1String("CLOB")))
    f.type = FieldType::Memo;
  else if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")))
    f.type = size > 0 ? FieldType::Text : FieldType::Memo;
  else if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")) ||
           t.contains(QLatin1String("NUM")) || t.contains(QLatin1String("DEC")))
    f.type = FieldType::Double;
  else if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")))
    f.type = FieldType::Date;
  else
    f.type = FieldType::Memo;
  f.size = f.type == FieldType::Text ? size : 0;
  return f;
}

// Expects a field that has been through Normalised, so a Text field has a size above 0. The words
// chosen here map back to the same types in FieldFromDeclaration. The required flag and the
// default are not part of the SQL; they are kept in _dao_fields alone.
std::string ColumnDeclaration(const FieldDef& f) {
  std::string decl = Quote(f.name) + " ";
  switch (f.type) {
    // SQLite does not enforce the length in TEXT(n). NOCASE makes comparisons, and so unique
    // indexes on the column, ignore the case of ASCII letters.
    case FieldType::Text: decl += "TEXT(" + std::to_string(f.size) + ") COLLATE NOCASE"; break;
    case FieldType::Memo: decl += "LONGTEXT COLLATE NOCASE"; break;
    case FieldType::Integer: decl += "SMALLINT"; break;
    case FieldType::Long: decl += "INTEGER"; break;
    case FieldType::Double: decl += "DOUBLE"; break;
    case FieldType::Boolean: decl += "BOOLEAN"; break;
    case FieldType::Date: decl += "DATETIME"; break;
  }
  return decl;
}

// A field as it is stored: a Text field without a size takes the largest one.
FieldDef Normalised(const FieldDef& in) {
  FieldDef f = in;
  f.name = f.name.trimmed();
  // Zero and negative sizes both become 255; for the other types the size is forced to 0, so a
  // stray size from the caller is never stored.
  if (f.type == FieldType::Text && f.size <= 0) f.size = 255;
  if (f.type != FieldType::Text) f.size = 0;
  return f;
}

[[noreturn]] void FieldMissing(const QString& table, const QString& field) {
  throw Error(ErrItemNotFound, QStringLiteral("The field '%1' was not found in the table '%2'.").arg(field, table));
}

// Checks an index against its table and gives its fields the table's spelling.
IndexDef CheckedIndex(const TableDef& table, const IndexDef& in) {
  // Works on a copy and throws before anything is written. The table must already hold all its
  // fields, which is why CreateTable collects the fields first and checks the indexes afterwards.
  IndexDef ix = in;
  ix.name = ix.name.trimmed();
  // A primary key is unique by definition, whatever the caller set.
  if (ix.primary) ix.unique = true;
  if (ix.name.isEmpty()) throw Error(ErrInvalidArgument, QStringLiteral("An index needs a name."));
  if (ix.fields.empty())
    throw Error(ErrNoFields, QStringLiteral("The index '%1' of the table '%2' has no fields.").arg(ix.name, table.name));
  for (IndexField& f : ix.fields) {
    const int pos = table.fieldIndex(f.name);
    if (pos < 0) FieldMissing(table.name, f.name);
    // A request for "id" on a table with the field "Id" is stored as "Id", so the index rows and
    // the SQL carry one spelling.
    f.name = table.fields[pos].name;
  }
  return ix;
}

// One change of definitions, undone as a whole when any part of it fails.
class DefinitionChange {
 public:
  // A savepoint also works inside a transaction that is already open, where BEGIN would fail. If
  // this statement throws, the destructor does not run, and there is nothing to undo.
  explicit DefinitionChange(Database::Impl* d) : d_(d) { d_->Exec("SAVEPOINT dao_definition", "changing definitions"); }
  ~DefinitionChange() {
    // Reached without Commit when an exception unwinds the caller. The results of the raw calls
    // are ignored, because throwing from here would end the program.
    if (!done_) {
      sqlite3_exec(d_->db, "ROLLBACK TO dao_definition", nullptr, nullptr, nullptr);
      // ROLLBACK TO undoes the work but leaves the savepoint on the stack; RELEASE takes it off.
      sqlite3_exec(d_->db, "RELEASE dao_definition", nullptr, nullptr, nullptr);
      d_->DropStatements();
      // EnsureMeta and Describe may have set hasMeta and described for rows that the rollback has
      // just removed. Loading the schema again replaces both with what the file really holds.
      d_->InvalidateSchema();
      ++d_->dbGen;
    }
  }
  void Commit() {
    d_->Exec("RELEASE dao_definition", "changing definitions");
    // Set only after RELEASE has succeeded, so a RELEASE that throws still ends in the
    // destructor's rollback.
    done_ = true;
    d_->DropStatements();
    d_->InvalidateSchema();
    d_->NoteWrite(nullptr);  // every cache of this connection starts again
  }

 private:
  Database::Impl* d_;
  bool done_ = false;
};

// Runs a statement whose rows are of no interest: one step is enough for an INSERT, UPDATE or
// DELETE without RETURNING, and any code other than DONE or ROW is thrown.
void Step(Database::Impl* d, sqlite3_stmt* st, const QString& what) {
  const int rc = sqlite3_step(st);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) d->Throw(rc, what);
}

void BindText(sqlite3_stmt* st, int i, const QString& s) {
  BindVariant(st, i, Variant(s));
}

// Callers hold a DefinitionChange, so the three tables disappear again if the change fails. The
// name and tbl key columns are NOCASE, which lets a lookup by table name match in any case.
void EnsureMeta(Database::Impl* d) {
  if (d->hasMeta) return;
  d->Exec("CREATE TABLE IF NOT EXISTS \"_dao_tables\" (name TEXT NOT NULL COLLATE NOCASE PRIMARY KEY, seq INTEGER NOT NULL)",
          "changing definitions");
  // The column default_value has no declared type, so SQLite keeps each default in the storage
  // class it was bound with, and ColumnVariant can read it back by that class.
  d->Exec("CREATE TABLE IF NOT EXISTS \"_dao_fields\" (tbl TEXT NOT NULL COLLATE NOCASE, pos INTEGER NOT NULL, name TEXT NOT NULL,"
          " type TEXT NOT NULL, size INTEGER NOT NULL, allow_zero_length INTEGER NOT NULL,"
          " required INTEGER NOT NULL, default_value, PRIMARY KEY (tbl, pos))",
          "changing definitions");
  d->Exec("CREATE TABLE IF NOT EXISTS \"_dao_indexes\" (tbl TEXT NOT NULL COLLATE NOCASE, pos INTEGER NOT NULL,"
          " name TEXT NOT NULL, sql_name TEXT NOT NULL, fields TEXT NOT NULL, is_primary INTEGER NOT NULL,"
          " is_unique INTEGER NOT NULL, PRIMARY KEY (tbl, pos))",
          "changing definitions");
  d->hasMeta = true;
}

// One past the highest position, or 0 when the table has no rows: max is then NULL, coalesce gives
// -1, and -1 + 1 is 0. Positions 0, 1, 2 give 3. After a deletion gaps may remain; only the order
// counts, not the values.
int NextPos(Database::Impl* d, const char* metaTable, const QString& table) {
  StmtUse st(d->Prepare(std::string("SELECT coalesce(max(pos), -1) + 1 FROM \"") + metaTable + "\" WHERE tbl = ?"));
  BindText(st, 1, table);
  if (sqlite3_step(st) != SQLITE_ROW) d->Throw(sqlite3_errcode(d->db), QStringLiteral("changing definitions"));
  return sqlite3_column_int(st, 0);
}

void InsertTableMeta(Database::Impl* d, const QString& table) {
  // The sequence number starts at 1 and grows, and LoadSchema sorts by it, so described tables are
  // listed in the order they were written down.
  StmtUse st(d->Prepare("INSERT INTO \"_dao_tables\" (name, seq) VALUES (?, (SELECT coalesce(max(seq), 0) + 1 FROM \"_dao_tables\"))"));
  BindText(st, 1, table);
  Step(d, st, QStringLiteral("changing definitions"));
}

void InsertFieldMeta(Database::Impl* d, const QString& table, int pos, const FieldDef& f) {
  StmtUse st(d->Prepare("INSERT INTO \"_dao_fields\" (tbl, pos, name, type, size, allow_zero_length, required, default_value)"
                        " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
  BindText(st, 1, table);
  sqlite3_bind_int(st, 2, pos);
  BindText(st, 3, f.name);
  // The type is stored by name and turned back by TypeFromName in LoadSchema, so a changed type
  // name would make existing files load that field as Memo.
  BindText(st, 4, TypeName(f.type));
  sqlite3_bind_int(st, 5, f.size);
  sqlite3_bind_int(st, 6, f.allowZeroLength ? 1 : 0);
  sqlite3_bind_int(st, 7, f.required ? 1 : 0);
  BindVariant(st, 8, f.defaultValue);
  Step(d, st, QStringLiteral("changing definitions"));
}

void InsertIndexMeta(Database::Impl* d, const QString& table, int pos, const IndexDef& ix, const QString& sqlName) {
  StmtUse st(d->Prepare("INSERT INTO \"_dao_indexes\" (tbl, pos, name, sql_name, fields, is_primary, is_unique)"
                        " VALUES (?, ?, ?, ?, ?, ?, ?)"));
  BindText(st, 1, table);
  sqlite3_bind_int(st, 2, pos);
  BindText(st, 3, ix.name);
  BindText(st, 4, sqlName);
  BindText(st, 5, ix.fieldList());
  sqlite3_bind_int(st, 6, ix.primary ? 1 : 0);
  // Primary implies unique here too, because an index derived from another tool's table reaches
  // this point through Describe without passing CheckedIndex.
  sqlite3_bind_int(st, 7, ix.unique || ix.primary ? 1 : 0);
  Step(d, st, QStringLiteral("changing definitions"));
}

// SQLite's index names are per database: make one from the table and index names.
QString SqlIndexName(Database::Impl* d, const QString& table, const QString& index) {
  // For table Orders and index Date this tries "Orders.Date", then "Orders.Date~2",
  // "Orders.Date~3" and so on until a name is free.
  const QString base = table + QLatin1Char('.') + index;
  QString name = base;
  for (int n = 2;; ++n) {
    // Every kind of object is searched, not just indexes, since SQLite does not let an index share
    // its name with a table either. The name must be used before the next one is asked for, or the
    // same one comes back.
    StmtUse st(d->Prepare("SELECT 1 FROM sqlite_master WHERE name = ? COLLATE NOCASE"));
    BindText(st, 1, name);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE) return name;
    if (rc != SQLITE_ROW) d->Throw(rc, QStringLiteral("changing definitions"));
    name = base + QLatin1Char('~') + QString::number(n);
  }
}

// Produces for example CREATE UNIQUE INDEX "Orders.Key" ON "Orders" ("Id", "Line" DESC). Rows that
// already hold duplicates make a unique index fail, and the caller's DefinitionChange then undoes
// the whole step.
void CreateSqlIndex(Database::Impl* d, const QString& table, const QString& sqlName, const IndexDef& ix) {
  std::string sql = ix.unique || ix.primary ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
  sql += Quote(sqlName) + " ON " + Quote(table) + " (";
  for (size_t i = 0; i < ix.fields.size(); ++i) {
    if (i) sql += ", ";
    sql += Quote(ix.fields[i].name);
    if (ix.fields[i].descending) sql += " DESC";
  }
  sql += ")";
  d->Exec(sql, "creating an index");
}

// Definitions of a table of that name that another tool dropped stay in the
// layer's tables (opening a file never writes to it); they go when the layer
// makes the table anew.
void DropStaleDefinitions(Database::Impl* d, const QString& table) {
  // Each piece closes the quote opened below, giving DELETE FROM "_dao_fields" WHERE tbl = ?. The
  // tables must exist, so EnsureMeta comes first. Leftover rows would otherwise collide with the
  // primary keys of the new ones.
  for (const char* meta : {"_dao_tables\" WHERE name", "_dao_fields\" WHERE tbl", "_dao_indexes\" WHERE tbl"}) {
    StmtUse st(d->Prepare(std::string("DELETE FROM \"") + meta + " = ?"));
    BindText(st, 1, table);
    Step(d, st, QStringLiteral("creating a table"));
  }
}

// A table made by another tool gets its definitions written down before the
// layer changes it, so what it derived stays as it was.
void Describe(Database::Impl* d, TableInfo& t) {
  // Must run inside a DefinitionChange and before the ALTER or the row updates: those expect rows
  // that match the table as it was loaded. Once described, a table is loaded from these rows and
  // no longer derived from SQLite's declarations.
  if (t.described) return;
  EnsureMeta(d);
  InsertTableMeta(d, t.def.name);
  for (size_t i = 0; i < t.def.fields.size(); ++i) InsertFieldMeta(d, t.def.name, static_cast<int>(i), t.def.fields[i]);
  // The vectors indexes and sqlIndexNames run in parallel, so position i must mean the same index
  // in both.
  for (size_t i = 0; i < t.def.indexes.size(); ++i)
    InsertIndexMeta(d, t.def.name, static_cast<int>(i), t.def.indexes[i], t.sqlIndexNames[i]);
  t.described = true;
}

}  // namespace

}  // namespace dao::detail

namespace dao {

using namespace detail;

// Only marks the definitions as out of date; the loaded TableInfo objects stay until the next
// LoadSchema, so a method in the middle of a change can go on using its own.
void Database::Impl::InvalidateSchema() { schemaLoaded = false; }

// Public methods call this before looking up a table. SQLite raises schema_version whenever any
// connection changes the schema, so changes by other programs are noticed here. Edits to rows of
// the layer's tables do not raise it, which is why DefinitionChange invalidates explicitly.
void Database::Impl::EnsureSchema() {
  CheckOpen();
  int cookie = 0;
  {
    StmtUse st(Prepare("PRAGMA schema_version"));
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) Throw(rc, QStringLiteral("reading definitions"));
    cookie = sqlite3_column_int(st, 0);
  }
  if (!schemaLoaded || cookie != schemaCookie) LoadSchema();
}

// Looks only in what is loaded and returns null when the name is absent; call EnsureSchema first.
// The shared pointer keeps the definition alive even if a reload clears the map.
std::shared_ptr<TableInfo> Database::Impl::FindTable(const QString& name) {
  auto it = tables.find(FoldKey(name));
  return it == tables.end() ? nullptr : it->second;
}

std::shared_ptr<TableInfo> Database::Impl::RequireTable(const QString& name) {
  auto t = FindTable(name);
  if (!t) throw Error(ErrTableNotFound, QStringLiteral("The table '%1' does not exist in %2.").arg(name, path));
  return t;
}

// Notes the first disagreement in each direction between the stored definition and the real
// columns, and leaves both strings empty when they agree. With fields Id, Note and columns Id,
// Extra, missingField is "Note" and unnamedColumn is "Extra".
void Database::Impl::CompareColumns(TableInfo& t) {
  std::vector<QString> columns;
  {
    StmtUse st(Prepare("SELECT name FROM pragma_table_info(?)"));
    BindText(st, 1, t.def.name);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) columns.push_back(ColumnText(st, 0));
    if (rc != SQLITE_DONE) Throw(rc, QStringLiteral("reading definitions"));
  }
  const auto inFile = [&columns](const QString& name) {
    return std::any_of(columns.begin(), columns.end(),
                       [&](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
  };
  t.missingField.clear();
  t.unnamedColumn.clear();
  for (const FieldDef& f : t.def.fields)
    if (!inFile(f.name)) {
      t.missingField = f.name;
      break;
    }
  for (const QString& c : columns)
    if (t.def.fieldIndex(c) < 0) {
      t.unnamedColumn = c;
      break;
    }
}

void Database::Impl::LoadSchema() {
  // One read transaction spans all the queries, so the table list, the definitions and the schema
  // version belong to the same state of the file.
  ReadTxn read(this);
  tables.clear();
  tableOrder.clear();
  std::vector<QString> inFile;
  std::unordered_set<std::string> existing;
  {
    StmtUse st(Prepare("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      inFile.push_back(ColumnText(st, 0));
      existing.insert(FoldKey(inFile.back()));
    }
    if (rc != SQLITE_DONE) Throw(rc, QStringLiteral("reading definitions"));
  }
  // Unless all three tables are present, the stored definitions are ignored and every visible
  // table is derived from SQLite's own.
  hasMeta = existing.count("_dao_tables") && existing.count("_dao_fields") && existing.count("_dao_indexes");

  std::vector<std::shared_ptr<TableInfo>> described;
  std::unordered_map<std::string, std::shared_ptr<TableInfo>> byName;
  if (hasMeta) {
    {
      StmtUse st(Prepare("SELECT name FROM \"_dao_tables\" ORDER BY seq"));
      int rc;
      while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto t = std::make_shared<TableInfo>();
        t->def.name = ColumnText(st, 0);
        t->described = true;
        described.push_back(t);
        // Also holds tables that are no longer in the file; they are filtered out when the loaded
        // ones are added below.
        byName[FoldKey(t->def.name)] = t;
      }
      if (rc != SQLITE_DONE) Throw(rc, QStringLiteral("reading definitions"));
    }
    {
      // Sorting by pos within each table restores the field order, since rows are simply appended
      // as they arrive.
      StmtUse st(Prepare("SELECT tbl, name, type, size, allow_zero_length, required, default_value FROM \"_dao_fields\""
                         " ORDER BY tbl, pos"));
      int rc;
      while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto it = byName.find(FoldKey(ColumnText(st, 0)));
        // Rows whose table has no entry in _dao_tables are passed over.
        if (it == byName.end()) continue;
        FieldDef f;
        f.name = ColumnText(st, 1);
        // An unknown type name falls back to Memo, so one such row does not stop the file from
        // loading.
        if (!TypeFromName(ColumnText(st, 2), &f.type)) f.type = FieldType::Memo;
        f.size = sqlite3_column_int(st, 3);
        f.allowZeroLength = sqlite3_column_int(st, 4) != 0;
        f.required = sqlite3_column_int(st, 5) != 0;
        f.defaultValue = ColumnVariant(st, 6);
        it->second->def.fields.push_back(f);
      }
      if (rc != SQLITE_DONE) Throw(rc, QStringLiteral("reading definitions"));
    }
    {
      StmtUse st(Prepare("SELECT tbl, name, sql_name, fields, is_primary, is_unique FROM \"_dao_indexes\" ORDER BY tbl, pos"));
      int rc;
      while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto it = byName.find(FoldKey(ColumnText(st, 0)));
        if (it == byName.end()) continue;
        IndexDef ix = IndexDef::Make(ColumnText(st, 1), ColumnText(st, 3), sqlite3_column_int(st, 4) != 0,
                                     sqlite3_column_int(st, 5) != 0);
        // Index and SQL name are appended together to keep the two vectors in step.
        it->second->def.indexes.push_back(ix);
        it->second->sqlIndexNames.push_back(ColumnText(st, 2));
      }
      if (rc != SQLITE_DONE) Throw(rc, QStringLiteral("reading definitions"));
    }
  }
  // Call this only when fields and indexes are complete. The map key is folded for lookups in any
  // case, while tableOrder keeps the spelling for display.
  auto add = [this](const std::shared_ptr<TableInfo>& t) {
    t->Prepare();
    tables[FoldKey(t->def.name)] = t;
    tableOrder.push_back(t->def.name);
  };
  for (const auto& t : described) {
    // A table that another tool dropped still has its rows here, but is not offered.
    if (!existing.count(FoldKey(t->def.name))) continue;
    CompareColumns(*t);
    add(t);
  }

  // Tables that another tool made: their definitions come from SQLite's own.
  for (const QString& name : inFile) {
    // Described tables were handled above, and hidden ones are never exposed.
    if (IsHiddenTable(name) || byName.count(FoldKey(name))) continue;
    auto t = std::make_shared<TableInfo>();
    t->def.name = name;
    QString rowidAlias;
    {
      StmtUse st(Prepare("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?)"));
      BindText(st, 1, name);
      while (sqlite3_step(st) == SQLITE_ROW) {
        FieldDef f = FieldFromDeclaration(ColumnText(st, 0), ColumnText(st, 1));
        f.required = sqlite3_column_int(st, 2) != 0;
        // In an ordinary table, a lone primary key column typed exactly INTEGER is an alias of the
        // rowid; "INT" is not. The value pk = 1 also fits the first column of a composite key, but
        // such a key has an index of its own, so hasPk later keeps the alias from being used.
        if (sqlite3_column_int(st, 3) == 1 && ColumnText(st, 1).compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
          rowidAlias = f.name;
        t->def.fields.push_back(f);
      }
    }
    std::vector<std::pair<QString, std::pair<bool, QString>>> list;  // sql name, (unique, origin)
    {
      StmtUse st(Prepare("SELECT name, \"unique\", origin FROM pragma_index_list(?) ORDER BY seq DESC"));
      BindText(st, 1, name);
      while (sqlite3_step(st) == SQLITE_ROW)
        list.push_back({ColumnText(st, 0), {sqlite3_column_int(st, 1) != 0, ColumnText(st, 2)}});
    }
    bool hasPk = false;
    for (const auto& [sqlName, info] : list) {
      IndexDef ix;
      ix.name = sqlName;
      ix.unique = info.first;
      if (info.second == QLatin1String("pk")) {
        ix.primary = true;
        // The layer shows the key as PrimaryKey, while sqlIndexNames keeps the name SQLite gave
        // its index.
        ix.name = QStringLiteral("PrimaryKey");
        hasPk = true;
      }
      bool usable = true;
      StmtUse st(Prepare("SELECT cid, name, \"desc\" FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno"));
      BindText(st, 1, sqlName);
      while (sqlite3_step(st) == SQLITE_ROW) {
        // A negative cid stands for the rowid or an expression, neither of which is a named field.
        // Such an index is left out of the definition but remains in the file.
        if (sqlite3_column_int(st, 0) < 0) usable = false;
        ix.fields.push_back(IndexField{ColumnText(st, 1), sqlite3_column_int(st, 2) != 0});
      }
      if (!usable || ix.fields.empty()) continue;
      t->def.indexes.push_back(ix);
      t->sqlIndexNames.push_back(sqlName);
    }
    // A rowid alias has no separate index in SQLite, so a primary key is added for it with an
    // empty SQL name, which DeleteIndex checks. Both vectors get their entry at the front to stay
    // parallel.
    if (!rowidAlias.isEmpty() && !hasPk) {
      t->def.indexes.insert(t->def.indexes.begin(), IndexDef::Make(QStringLiteral("PrimaryKey"), rowidAlias, true, true));
      t->sqlIndexNames.insert(t->sqlIndexNames.begin(), QString());
    }
    add(t);
  }
  {
    StmtUse st(Prepare("PRAGMA schema_version"));
    if (sqlite3_step(st) == SQLITE_ROW) schemaCookie = sqlite3_column_int(st, 0);
  }
  // The cookie and this flag are set last: if an earlier query throws, the next EnsureSchema still
  // sees a need to load.
  schemaLoaded = true;
}

// ---- Database: definitions --------------------------------------------------

QStringList Database::TableNames() const {
  // Described tables come first in their stored sequence, then those of other tools in
  // sqlite_master order.
  impl_->EnsureSchema();
  QStringList names;
  for (const QString& n : impl_->tableOrder) names << n;
  return names;
}

bool Database::HasTable(const QString& table) const {
  impl_->EnsureSchema();
  return impl_->FindTable(table) != nullptr;
}

TableDef Database::GetTableDef(const QString& table) const {
  impl_->EnsureSchema();
  // The caller gets a copy; editing it changes neither the file nor the loaded definitions.
  return impl_->RequireTable(table)->def;
}

// Everything is checked and normalised into a separate definition before the savepoint opens, so a
// bad argument leaves the file untouched. The loaded schema is not patched afterwards; Commit
// invalidates it and the next call reads the new table from the file.
void Database::CreateTable(const TableDef& in) {
  Impl* d = impl_.get();
  d->CheckWritable();
  d->EnsureSchema();
  TableDef def;
  def.name = in.name.trimmed();
  if (def.name.isEmpty()) throw Error(ErrInvalidArgument, QStringLiteral("A table needs a name."));
  if (d->FindTable(def.name) || IsHiddenTable(def.name))
    throw Error(ErrTableExists, QStringLiteral("The table '%1' already exists in %2.").arg(def.name, d->path));
  if (in.fields.empty()) throw Error(ErrNoFields, QStringLiteral("The table '%1' has no fields.").arg(def.name));
  for (const FieldDef& f : in.fields) {
    FieldDef n = Normalised(f);
    if (n.name.isEmpty()) throw Error(ErrInvalidArgument, QStringLiteral("A field of the table '%1' has no name.").arg(def.name));
    // Compared with the fields accepted so far, so the second of two equal names is the one
    // reported.
    if (def.fieldIndex(n.name) >= 0)
      throw Error(ErrFieldExists, QStringLiteral("The field '%1' appears twice in the table '%2'.").arg(n.name, def.name));
    def.fields.push_back(n);
  }
  bool primary = false;
  for (const IndexDef& i : in.indexes) {
    IndexDef ix = CheckedIndex(def, i);
    if (def.indexIndex(ix.name) >= 0)
      throw Error(ErrIndexExists, QStringLiteral("The index '%1' appears twice in the table '%2'.").arg(ix.name, def.name));
    if (ix.primary && primary)
      throw Error(ErrPrimaryKeyExists, QStringLiteral("The table '%1' has more than one primary key.").arg(def.name));
    primary = primary || ix.primary;
    def.indexes.push_back(ix);
  }

  DefinitionChange change(d);
  // The stored tables must exist before stale rows can be deleted, and those must be gone before
  // new rows with the same keys go in.
  EnsureMeta(d);
  DropStaleDefinitions(d, def.name);
  std::string sql = "CREATE TABLE " + Quote(def.name) + " (";
  for (size_t i = 0; i < def.fields.size(); ++i) sql += (i ? ", " : "") + ColumnDeclaration(def.fields[i]);
  sql += ")";
  d->Exec(sql, "creating a table");
  InsertTableMeta(d, def.name);
  for (size_t i = 0; i < def.fields.size(); ++i) InsertFieldMeta(d, def.name, static_cast<int>(i), def.fields[i]);
  for (size_t i = 0; i < def.indexes.size(); ++i) {
    // The name is chosen just before its index is created, so the search for the next one already
    // sees it.
    const QString sqlName = SqlIndexName(d, def.name, def.indexes[i].name);
    CreateSqlIndex(d, def.name, sqlName, def.indexes[i]);
    InsertIndexMeta(d, def.name, static_cast<int>(i), def.indexes[i], sqlName);
  }
  change.Commit();
}

void Database::DeleteTable(const QString& table) {
  Impl* d = impl_.get();
  d->CheckWritable();
  d->EnsureSchema();
  auto t = d->RequireTable(table);
  DefinitionChange change(d);
  // DROP TABLE removes the table's SQLite indexes as well, so only the stored rows are left to
  // delete.
  d->Exec("DROP TABLE " + t->quotedName, "deleting a table");
  // Without the stored tables there is nothing to clean up. For a table never described, the
  // deletions match no rows and do no harm.
  if (d->hasMeta) {
    for (const char* meta : {"_dao_tables\" WHERE name", "_dao_fields\" WHERE tbl", "_dao_indexes\" WHERE tbl"}) {
      StmtUse st(d->Prepare(std::string("DELETE FROM \"") + meta + " = ?"));
      BindText(st, 1, t->def.name);
      Step(d, st, QStringLiteral("deleting a table"));
    }
  }
  change.Commit();
}

void Database::AppendField(const QString& table, const FieldDef& field) {
  Impl* d = impl_.get();
  d->CheckWritable();
  d->EnsureSchema();
  auto t = d->RequireTable(table);
  const FieldDef f = Normalised(field);
  if (f.name.isEmpty()) throw Error(ErrInvalidArgument, QStringLiteral("A field needs a name."));
  if (t->def.fieldIndex(f.name) >= 0)
    throw Error(ErrFieldExists, QStringLiteral("The field '%1' already exists in the table '%2'.").arg(f.name, t->def.name));
  DefinitionChange change(d);
  // The existing fields are written down first so that NextPos counts them: with three fields at 0
  // to 2 the new one gets 3. On an empty list it would get 0.
  Describe(d, *t);
  // The declaration carries no DEFAULT, so rows already in the table read NULL in the new column,
  // even when the field has a default or is required.
  d->Exec("ALTER TABLE " + t->quotedName + " ADD COLUMN " + ColumnDeclaration(f), "appending a field");
  InsertFieldMeta(d, t->def.name, NextPos(d, "_dao_fields", t->def.name), f);
  change.Commit();
}

void Database::AppendIndex(const QString& table, const IndexDef& index) {
  Impl* d = impl_.get();
  d->CheckWritable();
  d->EnsureSchema();
  auto t = d->RequireTable(table);
  const IndexDef ix = CheckedIndex(t->def, index);
  if (t->def.indexIndex(ix.name) >= 0)
    throw Error(ErrIndexExists, QStringLiteral("The index '%1' already exists on the table '%2'.").arg(ix.name, t->def.name));
  if (ix.primary)
    for (const IndexDef& other : t->def.indexes)
      if (other.primary)
        throw Error(ErrPrimaryKeyExists, QStringLiteral("The table '%1' has a primary key already.").arg(t->def.name));
  // A unique index in SQLite accepts any number of NULLs, so this has to be asked separately, for
  // example WHERE "Id" IS NULL OR "Line" IS NULL LIMIT 1. Duplicate values need no query: creating
  // the unique index fails on them.
  if (ix.primary) {
    std::string sql = "SELECT 1 FROM " + t->quotedName + " WHERE ";
    for (size_t i = 0; i < ix.fields.size(); ++i) sql += (i ? " OR " : "") + Quote(ix.fields[i].name) + " IS NULL";
    sql += " LIMIT 1";
    StmtUse st(d->Prepare(sql));
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
      throw Error(ErrNullInPrimaryKey,
                  QStringLiteral("The primary key '%1' cannot be made: a row of '%2' holds Null in its fields.").arg(ix.name, t->def.name));
    if (rc != SQLITE_DONE) d->Throw(rc, QStringLiteral("appending an index"));
  }
  DefinitionChange change(d);
  Describe(d, *t);
  const QString sqlName = SqlIndexName(d, t->def.name, ix.name);
  CreateSqlIndex(d, t->def.name, sqlName, ix);
  InsertIndexMeta(d, t->def.name, NextPos(d, "_dao_indexes", t->def.name), ix, sqlName);
  change.Commit();
}

void Database::RenameField(const QString& table, const QString& oldName, const QString& newName) {
  Impl* d = impl_.get();
  d->CheckWritable();
  d->EnsureSchema();
  auto t = d->RequireTable(table);
  const int pos = t->def.fieldIndex(oldName);
  if (pos < 0) FieldMissing(t->def.name, oldName);
  const QString to = newName.trimmed();
  if (to.isEmpty()) throw Error(ErrInvalidArgument, QStringLiteral("A field needs a name."));
  const int clash = t->def.fieldIndex(to);
  // A clash with the field itself is allowed, so "name" can become "Name". Only an exactly equal
  // spelling returns early, without a change.
  if (clash >= 0 && clash != pos)
    throw Error(ErrFieldExists, QStringLiteral("The field '%1' already exists in the table '%2'.").arg(to, t->def.name));
  const QString from = t->def.fields[pos].name;
  if (from == to) return;
  DefinitionChange change(d);
  Describe(d, *t);
  // SQLite adjusts its own indexes to the new column name; the layer's rows hold names as plain
  // text and must be updated by hand below.
  d->Exec("ALTER TABLE " + t->quotedName + " RENAME COLUMN " + Quote(from) + " TO " + Quote(to), "renaming a field");
  {
    // The name column of _dao_fields is case-sensitive, so the comparison uses the stored spelling
    // in from, not the caller's oldName.
    StmtUse st(d->Prepare("UPDATE \"_dao_fields\" SET name = ? WHERE tbl = ? AND name = ?"));
    BindText(st, 1, to);
    BindText(st, 2, t->def.name);
    BindText(st, 3, from);
    Step(d, st, QStringLiteral("renaming a field"));
  }
  for (const IndexDef& ix : t->def.indexes) {
    // The field list is stored as one text, so it is rebuilt from a changed copy and written
    // whole. Indexes that do not use the field keep their row.
    IndexDef renamed = ix;
    bool uses = false;
    for (IndexField& f : renamed.fields)
      if (f.name.compare(from, Qt::CaseInsensitive) == 0) {
        f.name = to;
        uses = true;
      }
    if (!uses) continue;
    StmtUse st(d->Prepare("UPDATE \"_dao_indexes\" SET fields = ? WHERE tbl = ? AND name = ?"));
    BindText(st, 1, renamed.fieldList());
    BindText(st, 2, t->def.name);
    BindText(st, 3, ix.name);
    Step(d, st, QStringLiteral("renaming a field"));
  }
  change.Commit();
}

void Database::DeleteIndex(const QString& table, const QString& index) {
  Impl* d = impl_.get();
  d->CheckWritable();
  d->EnsureSchema();
  auto t = d->RequireTable(table);
  const int pos = t->def.indexIndex(index);
  if (pos < 0)
    throw Error(ErrItemNotFound, QStringLiteral("The index '%1' was not found on the table '%2'.").arg(index, t->def.name));
  DefinitionChange change(d);
  // Writing the definitions down first matters for a derived table: from then on the index list
  // comes from the rows, so a key that stands for the rowid stays deleted after a reload.
  Describe(d, *t);
  // An empty name marks a rowid key with no SQLite index to drop, so only its row goes. SQLite
  // refuses to drop an index that backs a PRIMARY KEY or UNIQUE constraint; that error undoes the
  // whole change, including the rows from Describe.
  if (!t->sqlIndexNames[pos].isEmpty()) d->Exec("DROP INDEX " + Quote(t->sqlIndexNames[pos]), "deleting an index");
  {
    StmtUse st(d->Prepare("DELETE FROM \"_dao_indexes\" WHERE tbl = ? AND name = ?"));
    BindText(st, 1, t->def.name);
    BindText(st, 2, t->def.indexes[pos].name);
    Step(d, st, QStringLiteral("deleting an index"));
  }
  change.Commit();
}

}  // namespace dao
