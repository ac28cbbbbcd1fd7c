#pragma once
// The report template format (docs/report-templates.md): UTF-8 text, one
// statement a line, "'" starting a comment line.
#include <QString>

#include <vector>

#include "platform/dao/dao.h"

namespace report {

enum class BandKind { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, ReportFooter, PageFooter };

// A value a WHEN condition or a FIELD reads.
struct Operand {
  enum class Kind { Column, Formula, Literal };
  Kind kind = Kind::Literal;
  QString table, field;  // Column
  QString name;          // Formula
  dao::Variant literal;  // Literal
  int column = -1;       // Column: its place in the query's rows
};

struct Condition {
  bool present = false;
  Operand left;
  QString op;  // "" (not empty), "=", "<>", "<", "<=", ">", ">="
  Operand right;
};

enum class FieldKind { Column, Formula, Count, Sum, Avg, Min, Max, Page, Pages, PrintDate, PrintTime };

struct Element {
  enum class Type { Text, Field, Line };
  Type type = Type::Text;
  int line = 0;  // of the template
  int x = 0, y = 0, width = 0;
  QString text;              // Text
  FieldKind field = FieldKind::Column;
  Operand operand;           // Column and Formula fields, and the field an aggregate reads
  bool aggregateOfField = false;  // COUNT({T.F}) rather than COUNT()
  int aggregate = -1;        // aggregates: index into the job's list of totals
  Qt::Alignment align = Qt::AlignLeft;
  bool bold = false;
  int size = 10;             // points; for a line its thickness in twips
  QString format;
  bool wrap = false;
  Condition when;
};

struct Band {
  BandKind kind = BandKind::Detail;
  int group = 0;  // group headers and footers: 1 to 3
  int line = 0;
  bool hide = false;
  bool newPage = false;
  int height = 0;  // twips; at least as tall as its elements
  std::vector<Element> elements;
};

struct Template {
  QString path;
  bool landscape = false;
  bool a4 = false;
  QString tempFile;  // DATA TEMP: a file of the template's folder
  int tempLine = 0;
  QString from, where, order;  // SQL fragments as written
  int fromLine = 0, whereLine = 0, orderLine = 0;
  std::vector<QString> groups;  // GROUP 1, 2, 3 expressions
  std::vector<int> groupLines;
  std::vector<Band> bands;
};

// Reads a template file. Throws JobError with "The report template ... does
// not exist." or "The report template ... cannot be read: line n: what.".
Template LoadTemplate(const QString& path);
// The same from text (`path` names it in messages).
Template ParseTemplate(const QString& text, const QString& path);

// The message of a template that cannot be read.
QString TemplateErrorText(const QString& path, int line, const QString& what);

}  // namespace report
