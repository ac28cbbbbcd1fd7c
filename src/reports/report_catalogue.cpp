/*
 * Turns report numbers into definition file paths and parses those files: three header values
 * first, then blocks of lines up to the end. Both public readers go through one header routine, so
 * they expect the same order. A file that cannot be opened gives an empty result, not an error.
 */
#include "reports/report_catalogue.h"

#include "platform/runtime/settings_file.h"
#include "program/main_state.h"

namespace reports {

QString ReportBaseName(int number) {
  // Pads to three digits without cutting longer numbers: 7 gives KXReport_007, 1234 gives
  // KXReport_1234.
  return QStringLiteral("KXReport_") + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

QString DefinitionPath(int number) { return program::ProgramFolder + ReportBaseName(number) + QStringLiteral(".cfg"); }

namespace {

// An apostrophe counts only in the first column; an indented one is taken as text.
bool IsComment(const QString& line) { return line.trimmed().isEmpty() || line.startsWith(QLatin1Char('\'')); }

DefinitionHeader ReadHeader(runtime::SettingsFileReader& in) {
  DefinitionHeader h;
  h.group = in.ReadText().value_or(QString()).trimmed();
  h.kind = in.ReadText().value_or(QString()).trimmed();
  h.title = in.ReadText().value_or(QString()).trimmed();
  return h;
}

}  // namespace

DefinitionHeader ReadDefinitionHeader(const QString& path) {
  runtime::SettingsFileReader in;
  if (!in.Open(path)) return {};
  return ReadHeader(in);
}

Definition ReadDefinition(const QString& path) {
  Definition d;
  runtime::SettingsFileReader in;
  if (!in.Open(path)) return d;
  d.header = ReadHeader(in);
  while (!in.AtEnd()) {
    // A comment or blank line where a block is expected is skipped; inside a
    // block every line counts.
    const QString caption = in.ReadLine().value_or(QString());
    if (IsComment(caption)) continue;
    DefinitionBlock b;
    b.caption = caption.trimmed();
    b.typeWord = in.ReadLine().value_or(QString()).trimmed();
    b.table = in.ReadLine().value_or(QString()).trimmed();
    b.field = in.ReadLine().value_or(QString()).trimmed();
    b.lookupTable = in.ReadLine().value_or(QString()).trimmed();
    // The sixth line exists only after a non-empty lookup table; reading it regardless would
    // swallow the next block's caption.
    if (!b.lookupTable.isEmpty()) b.lookupField = in.ReadLine().value_or(QString()).trimmed();
    d.blocks.push_back(b);
  }
  return d;
}

std::optional<int> ReportNumberOf(const QString& numberText) {
  // The length limit keeps toInt within range; "0012" gives 12.
  if (numberText.isEmpty() || numberText.size() > 4) return std::nullopt;
  for (QChar c : numberText) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  }
  return numberText.toInt();
}

std::optional<int> SortFieldToken(const QString& token) {
  for (int i = 1; i <= 4; ++i) {
    // The whole token must match: "*SF3*" gives 3, "*SF5*" nothing.
    if (token == QStringLiteral("*SF%1*").arg(i)) return i;
  }
  return std::nullopt;
}

}  // namespace reports
