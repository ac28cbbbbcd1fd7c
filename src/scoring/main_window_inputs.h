#pragma once
// What the score recalculation reads from the main window besides the Setup
// page's score limits (program::ScoreLimitText): the audit selected in the
// Audits page's list and the audits whose scores were changed on the Audit
// Detail page. Each is read through one function here, at the moment it is
// needed.
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace scoring {

// The key of an audit as the audit list shows it.
struct AuditListKey {
  QString roomNumber;
  QString date;
  QString time;
};

// The audit of the row selected in the Audits page's list ListView1: the
// row's text is the "Room Number", its sub-items 1 and 2 the "Date" and the
// "Time". Nothing when no row is selected or there is no main window.
std::optional<AuditListKey> SelectedAuditListRow();

// The "Audit_ID" of each audit whose scores were changed on the Audit Detail
// page and await their recalculation (the page's ScoresEditedAudits).
std::vector<std::int32_t> EditedScoreAudits();

}  // namespace scoring
