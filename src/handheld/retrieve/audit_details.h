#pragma once
// An accepted handheld audit's paragraphs, prompt comments and readings,
// copied into the building under the audit's new number. The handheld values
// go into their fields unchanged; a row with a value its field cannot hold
// is left out with a line in the building's log (AddAuditDetailRow).
namespace handheld {

struct PendingAudit;
struct RetrieveRun;

// The audit's paragraphs (KX_PARA) into "Audits- Paragraph"; a Null paragraph
// or one of blanks only is passed over, and so is a second one of a prompt.
void StoreAuditParagraphs(RetrieveRun& run, const PendingAudit& audit);

// The audit's prompt comments (KX_AUPCMT) into "Audits- Prompt Comment"; a
// Null comment or one of blanks only is passed over. A comment of the category
// "PRMPT" is stored only when the handheld's first score of its prompt is at
// or below the building's "QC Acceptable Score" (at or above it on the APPA
// scale), and in first-audit-save mode never for the prompts "00001" to
// "00003". In that mode a comment of those prompts that carries a room code
// too long for "Prompt Comment" is passed over (the room's row has the code).
// An empty category goes in as Null where the field takes no empty text.
void StoreAuditPromptComments(RetrieveRun& run, const PendingAudit& audit);

// The audit's readings (KX_AREAD) into "Audits- Reading", without a test; a
// reading left blank (an empty text or blanks) goes in as Null, as a missing
// one does, and a second reading of a prompt is passed over.
void StoreAuditReadings(RetrieveRun& run, const PendingAudit& audit);

}  // namespace handheld
