#pragma once
#include <functional>
// The recalculation of audit scores against the building's thresholds.

namespace scoring {

// Applies the audit score rule (score_rule.h) inside one transaction of the
// database layer, writing every change to the log
// DataFolder + "RECALCULATE_" + CurrentDatabaseFile + ".LOG".
//
// `all`: every audit in "Audit_ID" order, then, with `showMessages`, the
// confirmation (the transaction stays open while it waits) and the result
// messages; without `showMessages` the changes are committed unasked. The log
// stays when something changed. Not `all`: the audits named in the Audit
// Detail page's ScoresEditedAudits (a missing one is passed over), or, when
// that list is empty, the audit of the row selected in the Audits page's
// list; the changes are committed at once, nothing is shown and the log is
// deleted.
//
// `useTempDb`: the run works on the extended-selection copy
// ProgramFolder + "TEMP_EXTENDEDFORMULA.MDB", opened exclusively and closed
// again at the end, while the building database is closed and untouched.
//
// In the alternative edition a run on the building database first deletes
// the audits scored 0 (with their detail rows) and the rooms without audits,
// in a transaction of its own that stays committed whatever follows.
//
// On a failure (a ceiling of 0 to divide by, a refusal of the database, a log
// that cannot be written) the run's changes are rolled back and its log
// deleted; then the failure is shown as "CANNOT RECALCULATE" and the answer is
// false, or, on the copy, passed to the caller as the exception that ended the
// run. True when the run ended without a failure (whatever it changed).
//
// `walked`, when given, is told the share of the audits walked (0 to 1) after
// each audit of a run over all audits, for a progress of the caller's own
// (the extended selection's bar while its copy is scored again).
bool RecalculateAuditScores(bool all, bool showMessages, bool useTempDb,
                            const std::function<void(double share)>& walked = {});

// "Recalculate all scores" of the administrator menu: asks first, backs the
// database up, reopens it and recalculates every audit; nothing is
// recalculated when the backup could not be written.
void ADMINRECALC_Click();

}  // namespace scoring
