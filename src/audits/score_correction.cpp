/*
 * Checks a typed score, stores it for a prompt and refreshes the audits page after scores have
 * changed. StorePromptScore replaces the score row and removes comments that no longer apply, in
 * one transaction. ApplyPendingScoreEdits recalculates the scores, rewrites the search description
 * and repeats the last search, each step in its own PassOverFailure call, and clears the list of
 * edited audits only when the recalculation reports success.
 */
#include "audits/score_correction.h"

#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>

#include <cmath>

#include "audits/audit_detail_page.h"
#include "audits/audit_detail_view.h"
#include "audits/audits_page.h"
#include "audits/prompt_comments.h"
#include "audits/search_steps.h"
#include "database/building_db.h"
#include "database/one_transaction.h"
#include "kit/pass_over.h"
#include "mainwindow/audit_main.h"
#include "platform/dao/dao.h"
#include "platform/runtime/numbers.h"
#include "scoring/recalculate.h"

namespace audits {

namespace {

const QString kEquals = QStringLiteral("=");

// Swallows its own failure so that a caller inside a catch block can still rethrow the first error
// with a bare throw.
void CancelPending(dao::Recordset& rs) {
  try {
    if (rs.EditMode()) rs.CancelUpdate();
  } catch (const dao::Error&) {
    // Nothing was pending any more.
  }
}

void ReplaceScoreRow(long long auditId, const QString& prompt, int newScore) {
  dao::Recordset& rs = database::Cursor(database::TblAuditsScore);
  rs.UseIndex(QStringLiteral("PrimaryKey"));
  const dao::Variant audit(auditId);
  rs.Seek(kEquals, {audit, dao::Variant(prompt)});
  // Both keys are checked again on the row the cursor stands on, so that only this prompt's own
  // score is deleted.
  if (!rs.NoMatch() && rs.Get("Audit_ID") == audit && rs.Get("Prompt").toString() == prompt) rs.Delete();
  // An unscored prompt has no score row.
  if (newScore <= 0) return;
  rs.AddNew();
  try {
    rs.Set("Audit_ID", audit);
    rs.Set("Prompt", dao::Variant(prompt));
    rs.Set("Score", dao::Variant(newScore));
    rs.Update();
  } catch (const dao::Error&) {
    CancelPending(rs);
    throw;
  }
}

// Comments of the prompt under other categories stay.
void DeletePromptComments(long long auditId, const QString& prompt) {
  dao::Recordset& rs = database::Cursor(database::TblAuditsPromptComment);
  rs.UseIndex(QStringLiteral("AuditIDPrompt"));
  const dao::Variant audit(auditId);
  rs.Seek(kEquals, {audit, dao::Variant(prompt)});
  if (rs.NoMatch()) return;
  while (!rs.IsEOF()) {
    if (!(rs.Get("Audit_ID") == audit) || rs.Get("Prompt").toString() != prompt) break;
    // A deleted row stays current until the cursor moves, and reading it would fail, so the
    // MoveNext below is needed after a delete as well.
    if (rs.Get("Category").toString() == kPromptCommentCategory) rs.Delete();
    rs.MoveNext();
  }
}

}  // namespace

int CheckedScoreItem(const QString& scoreText) {
  const double rounded = runtime::RoundHalfEven(runtime::LeadingNumber(scoreText));
  // The range is tested after the rounding, so 9.4 gives 9, while 12 gives -1.
  if (rounded >= 0 && rounded <= 9) return static_cast<int>(rounded);
  return -1;
}

std::optional<QString> ReadEnteredScore(const QString& entry) {
  QString text = entry.trimmed();
  const QString separator = QLocale().decimalPoint();
  int points = 0;
  int digits = 0;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    // QChar::isDigit also accepts digits of other scripts, hence the second test.
    if (c.isDigit() && c.unicode() < 128) {
      ++digits;
    } else if ((c == QLatin1Char('+') || c == QLatin1Char('-')) && i == 0) {
      continue;
    } else if (c == QLatin1Char('.') || QString(c) == separator) {
      if (++points > 1) return std::nullopt;
      text[i] = QLatin1Char('.');
    } else {
      return std::nullopt;
    }
  }
  // Entries such as "", "+" and "." get through the loop and are stopped here.
  if (digits == 0) return std::nullopt;
  bool ok = false;
  const double value = text.toDouble(&ok);
  // The limits apply to the unrounded value: -0.4 is refused here, while -0 passes because it is
  // not below 0.
  if (!ok || value < 0 || value > kHighestEnteredScore) return std::nullopt;
  // -0 and -0.4 round to 0, written without a sign.
  const double rounded = runtime::RoundHalfEven(value);
  return QString::number(static_cast<long long>(rounded));
}

void StorePromptScore(long long auditId, const QString& prompt, int newScore, double acceptableScore,
                      bool appaScale) {
  // A failure while removing comments must also undo the new score. Storing 0 removes the score
  // row and the prompt comments, as 0 is not a failing score.
  database::RunInOneTransaction([&] {
    ReplaceScoreRow(auditId, prompt, newScore);
    // A prompt that no longer fails keeps no prompt comments.
    if (!PromptScoreFails(QString::number(newScore), acceptableScore, appaScale))
      DeletePromptComments(auditId, prompt);
  });
}

bool ApplyPendingScoreEdits(mainwindow::Audit_Main& form) {
  // Starts as false so that a recalculation that throws before answering counts as failed.
  bool rescored = false;
  kit::PassOverFailure([&] { rescored = scoring::RecalculateAuditScores(false, true, false); });
  AuditsPage& page = *form.Audits;
  kit::PassOverFailure(
      [&] { page.Label1->setText(GetSearchDescription(page.Text1->text(), QString(), QString())); });
  // Repeats the last kind of search with what the fields hold now, which may differ from what was
  // searched for then. Another mode than these three repeats nothing.
  kit::PassOverFailure([&] {
    if (page.LastSearchMode == QLatin1String("ROOM")) {
      QString room = page.Text1->text();
      page.GetInspectionData_byRoom(room);
    } else if (page.LastSearchMode == QLatin1String("SORTFIELD")) {
      // Buttons 0 to 3 stand for sort fields 1 to 4; 0 is passed when none is checked.
      int sortField = 0;
      for (int i = 0; i <= 3; ++i) {
        if (page.Option1[i]->isChecked()) {
          sortField = i + 1;
          break;
        }
      }
      QString value = page.Text6->text();
      page.GetInspectionData_bySortField(value, sortField);
    } else if (page.LastSearchMode == QLatin1String("DATE")) {
      page.GetInspectionData_byDate(page.Text5->text());
    }
  });
  // A failed rescore keeps its audits pending: the next try rescores them.
  if (rescored) form.AuditDetail->ScoresEditedAudits.clear();
  return rescored;
}

}  // namespace audits
