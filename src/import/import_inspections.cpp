// Step 8 of the import: the source's inspections become audits of the
// building, with their prompt scores and prompt comments.
#include <QRegularExpression>

#include <array>
#include <cmath>
#include <memory>
#include <optional>

#include "common/shared_helpers.h"
#include "platform/runtime/text.h"
#include "database/building_db.h"
#include "import/import_steps.h"
#include "import/step_helpers.h"
#include "kit/pass_over.h"
#include "platform/dao/dao.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/numbers.h"

namespace importer {

using common::NormalizeKey;
using kit::PassOverFailure;

namespace {

constexpr int kPromptFields = 100;  // score fields "1" to "100"

// A Date/Time value that carries a time of day comes from the source adapter
// as "YYYY-MM-DD HH:MM:SS"; the audit keeps its date alone.
QString DatePart(const QString& text) {
  static const QRegularExpression withTime(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}) \\d{2}:\\d{2}:\\d{2}$"));
  const QRegularExpressionMatch m = withTime.match(text);
  return m.hasMatch() ? m.captured(1) : text;
}

// A number of the source: numbers as they are, a text by its leading number.
double NumberOf(const dao::Variant& v) {
  return v.kind() == dao::Variant::Kind::Text ? runtime::LeadingNumber(v.toString()) : v.toDouble();
}

// True when the source table's current index holds `key`.
bool SourceHolds(SourceTable& table, const QString& key) {
  try {
    table.Seek(QStringLiteral("="), {dao::Variant(key)});
    return !table.NoMatch();
  } catch (const dao::Error&) {
    return false;
  }
}

// The comment code of each prompt 1 to 100 for one source room and date: the
// "Comment Code" of the first row of that prompt in "RoomDate" order among
// the rows that hold exactly this room number and date. Empty for a prompt
// without a row. A table that cannot be read by "RoomDate" cannot be read at
// all: that is the source's read failure, which stops the file.
class InspectionComments {
 public:
  InspectionComments(ImportSource& source, SourceTable* table) : table_(table) {
    if (!table_) return;
    try {
      table_->SetIndex(QStringLiteral("RoomDate"));
    } catch (const dao::Error& e) {
      source.NoteReadFailure(table_->Name(), e);
      return;
    }
    try {
      room_ = table_->FieldPosition(QStringLiteral("Room Number"));
      date_ = table_->FieldPosition(QStringLiteral("Date"));
      prompt_ = table_->FieldPosition(QStringLiteral("Prompt"));
      code_ = table_->FieldPosition(QStringLiteral("Comment Code"));
      usable_ = room_ >= 0 && date_ >= 0 && prompt_ >= 0 && code_ >= 0;
    } catch (const dao::Error&) {
      usable_ = false;
    }
  }

  // Reads the rows of `room` and `date` once.
  void Load(const QString& room, const QString& date) {
    codes_.fill(QString());
    seen_.fill(false);
    if (!usable_) return;
    try {
      // ">=": a source date that carries a time of day still sorts at or
      // after its date alone.
      table_->Seek(QStringLiteral(">="), {dao::Variant(room), dao::Variant(date)});
      if (table_->NoMatch()) return;
      while (!table_->IsEOF()) {
        const dao::Variant rowRoom = table_->Get(room_);
        const dao::Variant rowDate = table_->Get(date_);
        if (rowRoom.isNull() || rowDate.isNull() || rowRoom.toString() != room ||
            DatePart(rowDate.toString()) != date)
          break;
        const double prompt = NumberOf(table_->Get(prompt_));
        if (prompt >= 1 && prompt <= kPromptFields && prompt == std::floor(prompt)) {
          const auto j = static_cast<size_t>(prompt);
          if (!seen_[j]) {
            seen_[j] = true;
            const dao::Variant code = table_->Get(code_);
            if (!code.isNull()) codes_[j] = NormalizeKey(code.toString());
          }
        }
        table_->MoveNext();
      }
    } catch (const dao::Error&) {
      // The rows read so far stand.
    }
  }

  const QString& Code(int prompt) const { return codes_[static_cast<size_t>(prompt)]; }

 private:
  SourceTable* table_;
  int room_ = -1, date_ = -1, prompt_ = -1, code_ = -1;
  bool usable_ = false;
  std::array<QString, kPromptFields + 1> codes_;
  std::array<bool, kPromptFields + 1> seen_{};
};

}  // namespace

QString InspectionDate(const QString& source) {
  const QString date = DatePart(NormalizeKey(source));
  return date.isEmpty() ? QStringLiteral("N/A") : date;
}

QString InspectionTime(const dao::Variant& source) {
  if (source.isNull()) return QStringLiteral("n/a");
  const QString converted = runtime::NormalizeTimeText(runtime::TrimBlanks(source.toString()).toLower());
  if (runtime::TrimBlanks(converted).isEmpty()) return QStringLiteral("n/a");
  return runtime::NormalizeTimeText(converted).toLower();
}

StepResult ImportInspections(ImportRun& run) {
  dao::Recordset* audits = database::TblAuditMain.get();
  dao::Recordset* scores = database::TblAuditsScore.get();
  dao::Recordset* promptComments = database::TblAuditsPromptComment.get();
  SourceTable* source = run.SourceTable.get();
  if (!audits || !scores || !promptComments || !source || !run.SourceDatabase || !database::BuildingDb)
    return StepResult::GoOn();

  PassOverFailure([&] { audits->SetIndex(QStringLiteral("PrimaryKey")); });
  // The highest audit number is read afresh for every inspection, through a
  // cursor of the step's own on "AuditID".
  std::unique_ptr<dao::Recordset> lastAudit;
  PassOverFailure([&] {
    lastAudit = database::BuildingDb->OpenTable(QStringLiteral("Audit Main"));
    lastAudit->SetIndex(QStringLiteral("AuditID"));
  });
  // The source's rooms are looked up by their index: a "Room Info" that
  // cannot be read by it cannot be read at all, and its inspections are not
  // ones that the building refused. The file stops before its first
  // inspection (the walk ends at once on the source's read failure).
  SourceTable* sourceRooms = run.SourceRoomInfo.get();
  if (sourceRooms) {
    try {
      sourceRooms->SetIndex(QStringLiteral("PrimaryKey"));
    } catch (const dao::Error& e) {
      run.SourceDatabase->NoteReadFailure(sourceRooms->Name(), e);
    }
  }
  InspectionComments comments(*run.SourceDatabase, run.SourceInspectionComments.get());

  // The fields read from every row, by position; -1 for a field the source
  // lacks, which reads as Null.
  const auto position = [&](const QString& field) { return source->FieldPosition(field); };
  const int roomField = position(QStringLiteral("Room Number"));
  const int dateField = position(QStringLiteral("Date"));
  const int timeField = position(QStringLiteral("Time"));
  const int commentField = position(QStringLiteral("Comment"));
  const int inspectorField = position(QStringLiteral("Inspector ID"));
  const int scoreField = position(QStringLiteral("Score"));
  const int schemeField = position(QStringLiteral("Scheme Number"));
  std::array<int, kPromptFields + 1> promptField{};
  std::array<QString, kPromptFields + 1> promptCode;
  for (int j = 1; j <= kPromptFields; ++j) {
    promptField[static_cast<size_t>(j)] = position(QString::number(j));
    promptCode[static_cast<size_t>(j)] = QStringLiteral("%1").arg(j, 5, 10, QLatin1Char('0'));
  }

  WalkSource(run, source, [&](SourceTable& row) {
    const QString time = InspectionTime(Read(row, timeField));

    const dao::Variant roomValue = Read(row, roomField);
    if (roomValue.isNull()) return;
    const QString sourceRoom = NormalizeKey(roomValue.toString());
    if (sourceRoom.isEmpty()) return;
    const QString room = run.MapSourceRoomNumber(sourceRoom);

    // Only inspections of the source's own rooms. A room that the rooms step
    // imported all the same (the source holds its number with blanks around
    // it, which the lookup does not find) loses its inspections here: they
    // are counted as not imported, so that the user hears of them.
    if (!sourceRooms || !SourceHolds(*sourceRooms, sourceRoom)) {
      if (run.MapsSourceRoomNumber(sourceRoom)) ++run.InspectionsNotStored;
      return;
    }

    // A Null date leaves the key incomplete: the building refuses the audit.
    const dao::Variant dateValue = Read(row, dateField);
    const std::optional<QString> date =
        dateValue.isNull() ? std::nullopt : std::optional<QString>(InspectionDate(dateValue.toString()));

    // An audit already there, from before or from an earlier row, stays as
    // it is.
    if (date && Found(run, *audits, dao::Variants{dao::Variant(room), dao::Variant(*date), dao::Variant(time)})) return;

    long long auditId = 1;
    if (lastAudit) {
      try {
        lastAudit->MoveLast();
        auditId = lastAudit->Get("Audit_ID").toLong() + 1;
        if (auditId == 0) auditId = 1;
      } catch (const dao::Error& e) {
        // Another user holding the building ends the file; otherwise the
        // table has no audit yet.
        if (run.NoteLock(e)) return;
        auditId = 1;
      }
    }

    audits->AddNew();
    PassOverFailure([&] { audits->Set("Audit_ID", dao::Variant(auditId)); });
    PassOverFailure([&] { audits->Set("Room Number", dao::Variant(room)); });
    if (date) PassOverFailure([&] { audits->Set("Date", dao::Variant(*date)); });
    PassOverFailure([&] { audits->Set("Time", dao::Variant(time)); });
    const dao::Variant comment = Read(row, commentField);
    if (!comment.isNull()) {
      PassOverFailure([&] {
        audits->Set("Comment", dao::Variant(runtime::TrimBlanks(runtime::TrimBlanks(comment.toString().toUpper()).left(255))));
      });
    }
    const dao::Variant inspector = Read(row, inspectorField);
    if (!inspector.isNull())
      PassOverFailure([&] { audits->Set("AuditorID", dao::Variant(NormalizeKey(inspector.toString()))); });
    const dao::Variant score = Read(row, scoreField);
    if (!score.isNull()) PassOverFailure([&] { audits->Set("Score", dao::Variant(NumberOf(score))); });
    const dao::Variant scheme = Read(row, schemeField);
    if (!scheme.isNull()) PassOverFailure([&] { audits->Set("Scheme Number", dao::Variant(runtime::TrimBlanks(scheme.toString()))); });
    if (!StoreNewRow(run, *audits)) {
      // Its scores and comments go only with a stored audit.
      ++run.InspectionsNotStored;
      return;
    }

    bool commentsRead = false;
    for (int j = 1; j <= kPromptFields; ++j) {
      const auto k = static_cast<size_t>(j);
      const dao::Variant value = Read(row, promptField[k]);
      if (value.isNull()) continue;
      const double number = NumberOf(value);
      if (!(number > 0)) continue;
      if (!commentsRead) {
        comments.Load(sourceRoom, date ? DatePart(NormalizeKey(dateValue.toString())) : QString());
        commentsRead = true;
      }
      scores->AddNew();
      PassOverFailure([&] { scores->Set("Audit_ID", dao::Variant(auditId)); });
      PassOverFailure([&] { scores->Set("Prompt", dao::Variant(promptCode[k])); });
      PassOverFailure([&] {
        scores->Set("Score", value.kind() == dao::Variant::Kind::Text ? dao::Variant(number) : value);
      });
      StoreNewRow(run, *scores);

      const QString& code = comments.Code(j);
      if (code.isEmpty()) continue;
      promptComments->AddNew();
      try {
        promptComments->Set("Audit_ID", dao::Variant(auditId));
        promptComments->Set("Prompt", dao::Variant(promptCode[k]));
        promptComments->Set("Prompt Comment", dao::Variant(code));
      } catch (const dao::Error&) {
        // A code the field cannot hold gives no comment row.
        PassOverFailure([&] { promptComments->CancelUpdate(); });
        continue;
      }
      StoreNewRow(run, *promptComments);
    }
  });

  if (lastAudit) PassOverFailure([&] { lastAudit->Close(); });
  return StepResult::GoOn();
}

}  // namespace importer
