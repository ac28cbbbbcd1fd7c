#pragma once
// The recalculation of audit scores against the building's thresholds.

namespace scoring {

// Recalculates every audit (`all`) or only the audit selected in the audit
// list, showing its result messages and questions when `showMessages` is set,
// on the extended-selection copy when `useTempDb` is set.
// The recalculation is not built yet: it changes nothing.
void RecalculateAuditScores(bool all, bool showMessages, bool useTempDb);

// "Recalculate all scores" of the administrator menu: asks first, backs the
// database up, reopens it and recalculates every audit; nothing is
// recalculated when the backup could not be written.
void ADMINRECALC_Click();

}  // namespace scoring
