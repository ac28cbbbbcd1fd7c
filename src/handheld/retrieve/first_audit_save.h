#pragma once
// The first-audit-save mode's room codes: the prompt comments of the prompts
// "00001", "00002" and "00003" of a handheld audit carry the audited room's
// type, first sort field and name, which the merge writes into the room's row.
#include <QString>

#include <cstdint>

namespace handheld {

struct PendingAudit;
struct RetrieveRun;

// Reads the audit's code-carrying comments, writes the translated values that
// are not empty into the room's row of "Room Info" (the current row of
// database::TblRoomInfo; a first sort field longer than its field is cut to
// it), saves the row and returns the room type (possibly empty).
QString ApplyFirstAuditSaveCodes(RetrieveRun& run, const PendingAudit& audit);

// Trims `code` of blanks in place and translates it: kind 1 (room type) and
// kind 3 (room name) by their tables, matched character for character; kind 2
// (first sort field) is the trimmed text itself. An unknown code or kind gives
// a null text.
QString TranslatePalmCode(std::int16_t kind, QString& code);

// Whether a prompt code reads as a number of 3 or less: the prompts whose
// direct scores and "PRMPT" comments the first-audit-save mode leaves out.
bool IsRoomCodePrompt(const QString& prompt);

}  // namespace handheld
