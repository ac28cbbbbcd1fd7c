// Steps 6, 7, 9 and 10 of the import: the source's inventory items become
// prompts, its quality comments comments, its schemes and their prompt
// weights schemes and scheme prompts. Each only adds what the building lacks;
// a row whose key the building already holds stays as it was.
#include "import/import_steps.h"
#include "platform/runtime/text.h"

#include <cmath>

#include "common/shared_helpers.h"
#include "database/building_db.h"
#include "import/step_helpers.h"
#include "kit/pass_over.h"
#include "platform/dao/dao.h"
#include "platform/runtime/numbers.h"

namespace importer {

using common::NormalizeKey;
using kit::PassOverFailure;

namespace {

const QString kPrimaryKey = QStringLiteral("PrimaryKey");

// Sets a field of the pending row from a source text after `convert`; a Null
// source value, or one the field cannot hold, leaves the field unset.
template <class Convert>
void SetText(dao::Recordset& target, const char* field, const dao::Variant& source, Convert&& convert) {
  if (source.isNull()) return;
  PassOverFailure([&] { target.Set(field, dao::Variant(convert(source.toString()))); });
}

}  // namespace

QString PromptCode(const dao::Variant& number) {
  double value = 0;
  switch (number.kind()) {
    case dao::Variant::Kind::Null: return {};
    case dao::Variant::Kind::Integer: value = static_cast<double>(number.toLong()); break;
    case dao::Variant::Kind::Double: value = number.toDouble(); break;
    case dao::Variant::Kind::Text: {
      bool ok = false;
      value = number.toString().trimmed().toDouble(&ok);
      if (!ok) return {};
      break;
    }
  }
  if (!std::isfinite(value)) return {};
  return runtime::FormatNumber(value, QStringLiteral("00000"));
}

// ---------------------------------------------------------------------------
// Step 6

StepResult ImportPrompts(ImportRun& run) {
  dao::Recordset* prompts = database::TblPrompts.get();
  if (!prompts) return StepResult::GoOn();
  PassOverFailure([&] { prompts->SetIndex(kPrimaryKey); });
  WalkSource(run, run.SourceTable.get(), [&](SourceTable& row) {
    const QString code = PromptCode(Read(row, QStringLiteral("Item Number")));
    if (code.isEmpty()) return;
    // An existing prompt keeps its description and type.
    if (Found(run, *prompts, code)) return;
    const dao::Variant description = Read(row, QStringLiteral("Item Description"));
    if (!description.isNull() && NormalizeKey(description.toString()) == QLatin1String("AVAILABLE")) return;
    prompts->AddNew();
    try {
      prompts->Set("Prompt", dao::Variant(code));
    } catch (const dao::Error&) {
      // More than five digits: no prompt.
      PassOverFailure([&] { prompts->CancelUpdate(); });
      return;
    }
    SetText(*prompts, "Description", description, NormalizeKey);
    PassOverFailure([&] { prompts->Set("Type", dao::Variant(QStringLiteral("S"))); });
    StoreNewRow(run, *prompts);
  });
  return StepResult::GoOn();
}

// ---------------------------------------------------------------------------
// Step 7

StepResult ImportComments(ImportRun& run) {
  dao::Recordset* comments = database::TblComments.get();
  if (!comments) return StepResult::GoOn();
  PassOverFailure([&] { comments->SetIndex(kPrimaryKey); });
  WalkSource(run, run.SourceTable.get(), [&](SourceTable& row) {
    const dao::Variant source = Read(row, QStringLiteral("Comment Code"));
    if (source.isNull()) return;
    const QString code = NormalizeKey(source.toString());
    if (Found(run, *comments, code)) return;
    comments->AddNew();
    try {
      comments->Set("Comment Code", dao::Variant(code));
    } catch (const dao::Error&) {
      PassOverFailure([&] { comments->CancelUpdate(); });
      return;
    }
    // No category and no prompt link: an imported comment is never a prompt
    // comment.
    SetText(*comments, "DC Description", Read(row, QStringLiteral("DC Description")), NormalizeKey);
    SetText(*comments, "PC Description", Read(row, QStringLiteral("CPU Description")), NormalizeKey);
    StoreNewRow(run, *comments);
  });
  return StepResult::GoOn();
}

// ---------------------------------------------------------------------------
// Steps 9 and 10. The scheme number is stored trimmed, as the inspections
// step stores the audits' scheme numbers, and the cleaning schedule as the
// rooms and room types hold it (upper-cased and trimmed), so that the scheme
// prompts meet the building's room types.

StepResult ImportSchemes(ImportRun& run) {
  dao::Recordset* schemes = database::TblSchemeNames.get();
  SourceTable* source = run.SourceTable.get();
  if (!schemes || !source) return StepResult::GoOn();
  PassOverFailure([&] { source->SetIndex(kPrimaryKey); });
  WalkSource(run, source, [&](SourceTable& row) {
    schemes->AddNew();
    SetText(*schemes, "Scheme Number", Read(row, QStringLiteral("Scheme Number")), runtime::TrimBlanks);
    const dao::Variant description = Read(row, QStringLiteral("Description"));
    PassOverFailure([&] { schemes->Set("Description", description); });
    for (int slot = 0; slot <= 9; ++slot) {
      PassOverFailure(
          [&] { schemes->Set(QStringLiteral("Score Text %1").arg(slot), dao::Variant(QString::number(slot))); });
    }
    // A scheme already there refuses the row and keeps its own texts.
    StoreNewRow(run, *schemes);
  });
  return StepResult::GoOn();
}

StepResult ImportSchemePrompts(ImportRun& run) {
  dao::Recordset* schemePrompts = database::TblSchemePrompts.get();
  SourceTable* source = run.SourceTable.get();
  if (!schemePrompts || !source) return StepResult::GoOn();
  PassOverFailure([&] { source->SetIndex(QStringLiteral("Scheme")); });
  WalkSource(run, source, [&](SourceTable& row) {
    schemePrompts->AddNew();
    SetText(*schemePrompts, "Scheme Number", Read(row, QStringLiteral("Scheme Number")), runtime::TrimBlanks);
    SetText(*schemePrompts, "Room Type", Read(row, QStringLiteral("Cleaning Schedule")), NormalizeKey);
    const QString prompt = PromptCode(Read(row, QStringLiteral("Prompt")));
    if (!prompt.isEmpty()) PassOverFailure([&] { schemePrompts->Set("Prompt", dao::Variant(prompt)); });
    const dao::Variant weight = Read(row, QStringLiteral("Importance"));
    PassOverFailure([&] { schemePrompts->Set("Weight", weight); });
    // A scheme prompt already there refuses the row and keeps its weight; a
    // key field left unset refuses it too.
    StoreNewRow(run, *schemePrompts);
  });
  return StepResult::GoOn();
}

}  // namespace importer
