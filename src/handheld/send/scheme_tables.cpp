// The scheme and scheme-prompt files: both describe the scheme chosen for the
// building (ChooseSchemeSent), so the handheld never gets the row of one
// scheme with the prompts of another.
#include "handheld/handheld_rows.h"
#include "handheld/send/table_writers.h"
#include "platform/runtime/text.h"

namespace handheld {

namespace {

const QString kPrimaryKey = QStringLiteral("PrimaryKey");
const QString kSchemeNumber = QStringLiteral("Scheme Number");

}  // namespace

void WriteSchemeTable(dao::Recordset* schemeNames, const SchemeSent& scheme, dao::Recordset& target,
                      const QString& bldgId) {
  if (!schemeNames || !scheme.found) return;
  try {
    schemeNames->SetIndex(kPrimaryKey);
    schemeNames->Seek(QStringLiteral("="), {dao::Variant(scheme.number)});
    if (schemeNames->NoMatch()) return;
  } catch (const dao::Error&) {
    return;
  }
  const dao::Recordset& source = *schemeNames;
  // A ten-button scheme shows its texts on narrower buttons: each is cut to
  // 12 characters and trimmed (a Null text then stays unset); a five-button
  // scheme's texts go as they are stored.
  const bool cut = scheme.TenButtons();
  NewRow row(target);
  row.Copy("DESC", source, "Description");
  for (int k = 0; k <= 9; ++k) {
    const QByteArray column = "ST" + QByteArray::number(k);
    const QByteArray field = "Score Text " + QByteArray::number(k);
    if (!cut) {
      row.Copy(column.constData(), source, field.constData());
      continue;
    }
    const dao::Variant text = ReadField(source, field.constData());
    if (!text.isNull()) row.Set(column.constData(), dao::Variant(CutAndTrim(text.toString(), 12)));
  }
  for (int k = 0; k <= 9; ++k) {
    const QByteArray column = "SC" + QByteArray::number(k);
    const QByteArray field = "Score" + QByteArray::number(k);
    row.Copy(column.constData(), source, field.constData());
  }
  row.Set("BLDG_ID", dao::Variant(bldgId));
  row.Store();
}

void WriteSchemePromptTable(dao::Recordset* schemePrompts, const SchemeSent& scheme, dao::Recordset& target,
                            const QString& bldgId) {
  if (!schemePrompts) return;
  try {
    schemePrompts->SetIndex(kPrimaryKey);
    schemePrompts->Seek(QStringLiteral("="), {dao::Variant(scheme.number)});
    if (schemePrompts->NoMatch()) return;
  } catch (const dao::Error&) {
    return;
  }
  // The index keeps the scheme numbers that differ only in case together;
  // of those, only the scheme's own rows are sent.
  while (!schemePrompts->IsEOF()) {
    const QString number = ReadText(*schemePrompts, "Scheme Number");
    if (!runtime::EqualsText(number, scheme.number)) break;
    if (number == scheme.number) {
      NewRow row(target);
      row.Copy("RMTYPE", *schemePrompts, "Room Type");
      row.Copy("PROMPT", *schemePrompts, "Prompt");
      row.Copy("WEIGHT", *schemePrompts, "Weight");
      row.Set("BLDG_ID", dao::Variant(bldgId));
      row.Store();
    }
    try {
      schemePrompts->MoveNext();
    } catch (const dao::Error&) {
      break;
    }
  }
}

}  // namespace handheld
