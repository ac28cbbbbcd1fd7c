/*
 * Turns the codes that a handheld audit carries in the comments of three prompts into values of
 * the audited room's row. The audit's comments come from the run's index by way of DetailRowsOf,
 * TranslatePalmCode trims and translates each code, and the results are saved together in one edit
 * of the shared room cursor. That cursor must already stand on the audited room, as nothing here
 * looks the room up. A code without a translation leaves the room's field as it was.
 */
#include "handheld/retrieve/first_audit_save.h"

#include <iterator>

#include "common/shared_helpers.h"
#include "database/building_db.h"
#include "handheld/handheld_rows.h"
#include "handheld/retrieve/audit_acceptance.h"
#include "handheld/retrieve/merge_cache.h"
#include "handheld/retrieve/retrieve_run.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"

namespace handheld {

namespace {

struct CodeValue {
  const char* code;
  const char* value;
};

// Room types (kind 1).
constexpr CodeValue kRoomTypeCodes[] = {
    {"R01", "RISK1"},
    {"R02", "RISK2"},
    {"R03", "RISK3"},
    {"R04", "RISK4"},
};

// Room names (kind 3), spelt as the handheld's lists have them.
constexpr CodeValue kRoomNameCodes[] = {
    {"N01", "CHILD CARE"},
    {"N02", "CLASSROOM"},
    {"N03", "CONFERENCE"},
    {"N04", "ELEVATOR"},
    {"N05", "EMERGENCY"},
    {"N06", "ENTRY"},
    {"N07", "FOOD PREPERATION"},
    {"N08", "HALLWAY"},
    {"N09", "LAB"},
    {"N10", "LOBBY"},
    {"N11", "LOUNGE"},
    {"N12", "MECHANICAL"},
    {"N13", "NURSE STATION"},
    {"N14", "NURSERY"},
    {"N15", "OFFICE"},
    {"N16", "OPERATING ROOM"},
    {"N17", "PATIENT ROOM"},
    {"N18", "REHAB"},
    {"N19", "RESTROOM - PATIENT"},
    {"N20", "RESTROOM - PUBLIC"},
    {"N21", "STAIR"},
    {"N22", "STERILE"},
    {"N23", "STORAGE"},
    {"N24", "SUPPORT"},
    {"N25", "TREATEMENT \\ DIAGOSTIC"},
    {"N26", "WAITING"},
};

template <std::size_t N>
QString Lookup(const CodeValue (&table)[N], const QString& code) {
  for (const CodeValue& entry : table) {
    if (code == QLatin1String(entry.code)) return QString::fromLatin1(entry.value);
  }
  return {};
}

}  // namespace

// The caller's text is trimmed even when the kind is unknown. With kind 1, " R02 " becomes "R02"
// and gives "RISK2", while "r02" gives a null text.
QString TranslatePalmCode(std::int16_t kind, QString& code) {
  code = runtime::TrimBlanks(code);
  switch (kind) {
    case 1:
      return Lookup(kRoomTypeCodes, code);
    case 2:
      return code;
    case 3:
      return Lookup(kRoomNameCodes, code);
    default:
      return {};
  }
}

// A prompt that does not begin with a number reads as 0 and so counts here too, which is wider
// than the three exact codes that ApplyFirstAuditSaveCodes compares.
bool IsRoomCodePrompt(const QString& prompt) { return runtime::LeadingNumber(prompt) <= 3; }

QString ApplyFirstAuditSaveCodes(RetrieveRun& run, const PendingAudit& audit) {
  const HandheldRows& comments = run.Table(RetrievePromptComments);
  QString roomType;
  QString sortField1;
  QString roomName;
  for (int row : DetailRowsOf(run, audit.handheldNumber).promptComments) {
    const dao::Variant comment = comments.Value(row, QStringLiteral("PCOMMENT"));
    if (comment.isNull() || runtime::TrimBlanks(comment.toString()).isEmpty()) continue;
    const dao::Variant prompt = comments.Value(row, QStringLiteral("PROMPT"));
    if (prompt.isNull()) continue;
    QString code = comment.toString();
    const QString p = prompt.toString();
    if (p == QLatin1String("00001")) {
      // The last comment of a prompt decides, even when its code is unknown: "R01" followed by "X"
      // leaves the room type empty.
      roomType = TranslatePalmCode(1, code);
    } else if (p == QLatin1String("00002")) {
      sortField1 = TranslatePalmCode(2, code);
    } else if (p == QLatin1String("00003")) {
      roomName = TranslatePalmCode(3, code);
    }
  }

  dao::Recordset& room = database::Cursor(database::TblRoomInfo);
  room.Edit();
  if (!roomName.isEmpty()) room.Set("Room Name", dao::Variant(roomName));
  if (!roomType.isEmpty()) room.Set("Room Type", dao::Variant(roomType));
  if (!sortField1.isEmpty()) {
    // A first sort field typed longer than the field keeps what fits.
    const int size = TextFieldSize(room, "Sort Field 1");
    // A size of 0 or less sets no limit, and the text then goes in whole.
    room.Set("Sort Field 1", dao::Variant(size > 0 ? sortField1.left(size) : sortField1));
  }
  room.Update();
  // Empty when the audit brought no known type code, even if the room's row already has a type.
  return roomType;
}

}  // namespace handheld
