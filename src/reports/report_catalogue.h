#pragma once
// The report catalogue of the program folder: templates "KXReport_<nnn>.rpt"
// with their variants, and the definition file "KXReport_<nnn>.cfg" of each
// report, which names its group, kind and title and lists the fields by which
// it can be narrowed and the optional data it asks for.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace reports {

// The three header items of a definition file.
struct DefinitionHeader {
  QString group;  // "audit listings" or "table listings", any case
  QString kind;   // "rollup", "summary" or "detail", any case
  QString title;  // plain text, "*SF1*".."*SF4*", or text ending in such a token
};

// One block of a definition file, every line trimmed.
struct DefinitionBlock {
  QString caption;
  QString typeWord;
  QString table;
  QString field;
  QString lookupTable;
  QString lookupField;
};

struct Definition {
  DefinitionHeader header;
  std::vector<DefinitionBlock> blocks;  // in file order, optional data blocks included
};

// The base name of report `number`: "KXReport_" and the number with three
// digits ("KXReport_007").
QString ReportBaseName(int number);
// The definition file of report `number` in the program folder.
QString DefinitionPath(int number);

// Reads a definition file (UTF-8, LF or CR LF). A file that does not exist or
// cannot be read gives empty header items and no blocks.
Definition ReadDefinition(const QString& path);
// Only its three header items.
DefinitionHeader ReadDefinitionHeader(const QString& path);

// The report number of a template's number text: digits alone; anything else
// ("1.5", "7a", "") is no number.
std::optional<int> ReportNumberOf(const QString& numberText);

// The user's name of sort field 1 to 4 for the token "*SF1*".."*SF4*"; empty
// when `token` is none of them.
std::optional<int> SortFieldToken(const QString& token);

}  // namespace reports
