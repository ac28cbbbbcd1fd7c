#pragma once
// The structure of a building database as data: the 32 tables that the program
// opens, their fields in stored order and their indexes, at the current
// structure version (everything the upgrade adds included), and the older
// layout that files had before the upgrade's additions.
//
// The template generator writes the current structure; the upgrade's tests
// start from the older layout. Each table, field and index carries a short note
// saying where its type and size come from, so a reader can tell a size the
// program relies on from one that was merely chosen.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "platform/dao/dao.h"

namespace database::schema {

// The structure version that the template carries and the program requires.
inline constexpr const char* StructureVersion = "1.6.2";

// Where an element's type and size come from.
enum class Basis {
  Given,   // stated for this program's building files; code relies on it
  Upgrade, // the upgrade defines it with this type and size
  Chosen,  // left open; chosen so that every value the program stores fits
};

// Which layout holds an element.
enum class Layout { Current, Older };

struct SchemaField {
  dao::FieldDef def;         // as the current structure defines it
  bool byUpgrade = false;    // the upgrade creates it (its properties: no zero-length text)
  bool inOlder = true;       // present in the older layout
  QString olderName;         // its name in the older layout, when it differs
  Basis basis = Basis::Given;
  const char* note = "";     // where the type and size come from, in words
};

struct SchemaIndex {
  dao::IndexDef def;
  bool byUpgrade = false;
  bool inCurrent = true;
  bool inOlder = true;
  Basis basis = Basis::Given;
  const char* note = "";
};

struct SchemaTable {
  QString name;
  bool byUpgrade = false;  // the upgrade creates the table when it is missing
  bool inOlder = true;
  const char* note = "";
  std::vector<SchemaField> fields;    // in stored order
  std::vector<SchemaIndex> indexes;   // in stored order

  const SchemaField* field(const QString& name) const;  // exact name; nullptr when absent
  const SchemaIndex* index(const QString& name) const;
  // The table's definition in the given layout; nullopt when the layout lacks the table.
  std::optional<dao::TableDef> Def(Layout layout = Layout::Current) const;
};

// The 32 tables in the order in which the program opens its table cursors.
const std::vector<SchemaTable>& Tables();
// Whether an open database is a building database at all: it holds the tables
// "Room Info" and "Audit Main" that every building has had from the start.
bool HoldsBuildingTables(const dao::Database& db);
// Whether the file at `path` is a building database, looked at through a
// read-only open that leaves nothing behind (no lock file, no change): it opens
// as a database and holds the tables above. A file that another user holds so
// that it cannot be looked at (exclusively, or half-way through a change that
// only a user who may write it can undo) counts as one: whoever opens it next
// reports that case.
bool IsBuildingDatabaseFile(const QString& path);
// The table of that exact name; nullptr when the building schema has none.
const SchemaTable* FindTable(const QString& name);
// The definitions of every table that the layout holds, in the order of Tables().
std::vector<dao::TableDef> LayoutDefs(Layout layout);

// Names of the sort-field tables "Sort Field 1" to "Sort Field 4" (n = 1..4).
QString SortFieldTable(int n);

}  // namespace database::schema
