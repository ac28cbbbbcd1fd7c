#include "scoring/recalculate.h"

#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>
#include <vector>

#include "audits/audit_detail_rows.h"
#include "common/stat_form.h"
#include "database/backup.h"
#include "database/building_db.h"
#include "kit/editor_parts.h"
#include "database/one_transaction.h"
#include "platform/dao/dao.h"
#include "platform/files/files.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui.h"
#include "program/frame.h"
#include "program/main_state.h"
#include "program/main_window_disabled.h"
#include "scoring/main_window_inputs.h"
#include "scoring/score_rule.h"

namespace scoring {

namespace {

const QString kNoChangesTitle = QStringLiteral("NO CHANGES MADE");

// A failure of the run outside the database and the rule.
class RunFailure : public std::runtime_error {
 public:
  explicit RunFailure(const QString& reason) : std::runtime_error(reason.toStdString()), reason_(reason) {}
  QString reason() const { return reason_; }

 private:
  QString reason_;
};

QString LogPath() {
  return program::DataFolder + QStringLiteral("RECALCULATE_") + program::CurrentDatabaseFile +
         QStringLiteral(".LOG");
}

// The recalculation log: UTF-8 lines ended by CR LF, collected in a buffer and
// written in large pieces to a new file beside the log, which replaces the
// last run's log only when the run closes it. A link planted at the log's name
// is so replaced, never written through.
class RunLog {
 public:
  // Starts the new file; the last run's log stays until Close.
  void Create() {
    shownPath_ = LogPath();
    file_ = std::make_unique<files::ReplacingFile>(files::ResolvePath(shownPath_));
    if (!file_->Open()) Unwritable();
  }
  void Write(const QString& auditKey, const QString& text, const QString& value) {
    buffer_ += auditKey.toUtf8();
    buffer_ += ' ';
    buffer_ += text.toUtf8();
    buffer_ += ' ';
    buffer_ += value.toUtf8();
    buffer_ += "\r\n";
    if (buffer_.size() >= kFlushSize) Flush();
  }
  // Puts the new file in place of the last run's log.
  void Close() {
    if (!file_) return;
    Flush();
    if (!file_->Commit()) Unwritable();
    file_.reset();
  }
  // Drops the new file and deletes the log (the last run's too, as a run that
  // creates its log empty would leave none); never fails. A link at the log's
  // name is deleted itself, not what it points at.
  void Discard() {
    buffer_.clear();
    if (shownPath_.isEmpty()) return;
    if (file_) file_->Discard();
    file_.reset();
    const QString path = files::ResolvePath(shownPath_);
    if (QFileInfo(path).isSymLink() || files::FileExists(path)) files::DeleteFile(path);
  }

 private:
  static constexpr int kFlushSize = 64 * 1024;
  void Flush() {
    if (buffer_.isEmpty()) return;
    if (!file_ || !file_->Write(buffer_)) Unwritable();
    buffer_.clear();
  }
  [[noreturn]] void Unwritable() const {
    throw RunFailure(QStringLiteral("the log file ") + shownPath_ + QStringLiteral(" cannot be written"));
  }

  QString shownPath_;
  std::unique_ptr<files::ReplacingFile> file_;
  QByteArray buffer_;
};

// The alternative edition's purge, on the building database's shared cursors:
// every audit scored 0 goes with its detail rows, then every room left
// without audits. It commits on its own.
void PurgeUnscoredAudits() {
  database::RunInOneTransaction([] {
    dao::Recordset& audits = database::Cursor(database::TblAuditMain);
    const audits::AuditDetailCursors detail = audits::SharedAuditDetailCursors();
    audits.SetIndex(QStringLiteral("PrimaryKey"));
    while (audits.HasCurrent()) {
      const dao::Variant score = audits.Get("Score");
      if (!score.isNull() && score.toDouble() == 0) {
        const dao::Variant auditId = audits.Get("Audit_ID");
        if (!auditId.isNull()) audits::DeleteAuditDetailRows(auditId.toLong(), detail);
        audits.Delete();
      }
      audits.MoveNext();
    }
    dao::Recordset& rooms = database::Cursor(database::TblRoomInfo);
    rooms.SetIndex(QStringLiteral("PrimaryKey"));
    audits.SetIndex(QStringLiteral("Room"));
    while (rooms.HasCurrent()) {
      audits.Seek(QStringLiteral("="), {rooms.Get("Room Number")});
      if (audits.NoMatch()) rooms.Delete();
      rooms.MoveNext();
    }
  });
}

// The extended-selection copy with cursors of the run's own.
struct CopyTables {
  std::shared_ptr<dao::Database> db;
  std::vector<std::unique_ptr<dao::Recordset>> cursors;

  dao::Recordset* Open(const char* table) {
    cursors.push_back(db->OpenTable(QString::fromLatin1(table)));
    return cursors.back().get();
  }
  // Rolls nothing back: the caller has ended the transaction first.
  void Close() {
    for (auto& c : cursors) {
      try {
        c->Close();
      } catch (const dao::Error&) {
      }
    }
    cursors.clear();
    if (db) {
      try {
        db->Close();
      } catch (const dao::Error&) {
      }
    }
    db.reset();
  }
};

class Run {
 public:
  Run(bool all, bool showMessages, bool useTempDb, const std::function<void(double)>& walked)
      : all_(all), showMessages_(showMessages), useTempDb_(useTempDb), walked_(walked) {}

  // False when the run failed (and, on the building database, said so).
  bool Go();

 private:
  void SetUpTables();
  database::TransactionEnd Work();
  database::TransactionEnd OneAudit();
  void Apply(const RescoreResult& result);
  void Report();
  void Fail(const QString& reason);
  QString Confirmation() const;

  const bool all_;
  const bool showMessages_;
  const bool useTempDb_;
  const std::function<void(double)>& walked_;  // the caller's progress, if any

  ScoreTables tables_;
  ScoreLookups lookups_;
  CopyTables copy_;
  RunLog log_;

  long long scoresUpdated_ = 0;
  long long auditsRemoved_ = 0;
  long long promptScoresChanged_ = 0;
  long long commentsRemoved_ = 0;
  long long changes_ = 0;
  long long kept_ = 0;
  double oldTotal_ = 0;
  double newTotal_ = 0;
  bool committed_ = false;
};

void Run::SetUpTables() {
  if (!useTempDb_) {
    tables_ = SharedScoreTables();
    return;
  }
  copy_.db = dao::OpenDatabase(program::ProgramFolder + QStringLiteral("TEMP_EXTENDEDFORMULA.MDB"), true);
  tables_.auditMain = copy_.Open("Audit Main");
  tables_.roomInfo = copy_.Open("Room Info");
  tables_.schemeNames = copy_.Open("Scheme Names");
  tables_.auditsScore = copy_.Open("Audits- Score");
  tables_.schemePrompts = copy_.Open("Scheme Prompts");
  tables_.auditsPromptComment = copy_.Open("Audits- Prompt Comment");
  tables_.promptQuestions = copy_.Open("Prompt Questions");
  tables_.auditsAnswer = copy_.Open("Audits- Answer");
  tables_.auditsParagraph = copy_.Open("Audits- Paragraph");
  tables_.auditsReading = copy_.Open("Audits- Reading");
  tables_.auditsItemComments = copy_.Open("Audits- Item Comments");
}

bool Run::Go() {
  QString failure;
  std::exception_ptr error;
  try {
    // The building database is closed while the run works on the copy, and
    // is left as it is.
    if (program::QuillEdition != program::FlagOff && !useTempDb_) PurgeUnscoredAudits();
    ui::DoEvents();
    SetUpTables();
    tables_.auditMain->SetIndex(QStringLiteral("AuditID"));
    database::RunInOneTransaction([this] { return Work(); });
    Report();
  } catch (const ui::ProgramEnded&) {
    log_.Discard();
    copy_.Close();
    throw;
  } catch (const dao::Error& e) {
    failure = kit::FailureText(e);
    error = std::current_exception();
  } catch (const ScoreRuleError& e) {
    failure = e.reason();
    error = std::current_exception();
  } catch (const RunFailure& e) {
    failure = e.reason();
    error = std::current_exception();
  } catch (const std::exception& e) {
    failure = kit::FailureText(e);
    error = std::current_exception();
  }
  if (error) {
    // The transaction is rolled back by now: nothing of the run stays but
    // the purge, which committed before it.
    log_.Discard();
    ui::SetMousePointer(ui::Pointer::Default);
    copy_.Close();
    if (useTempDb_) std::rethrow_exception(error);
    Fail(failure);
    ui::DoEvents();
    return false;
  }
  tables_ = {};
  copy_.Close();
  ui::DoEvents();
  return true;
}

database::TransactionEnd Run::Work() {
  ui::SetMousePointer(ui::Pointer::Hourglass);
  log_.Create();
  if (!all_) return OneAudit();

  dao::Recordset& audits = *tables_.auditMain;
  // A run the user waits for shows how far it has come, until the answer is
  // asked; the progress window goes when the walk ends or fails.
  // Each time the bar moves the run tells assistive technology how far it has
  // come and lets every pending event run, so that a screen reader's
  // questions are answered; meanwhile the main window takes no input.
  std::unique_ptr<common::StatForm> progress;
  std::unique_ptr<program::MainWindowDisabled> noInput;
  long long total = showMessages_ || walked_ ? audits.RecordCount() : 0;
  if (showMessages_) {
    noInput = std::make_unique<program::MainWindowDisabled>();
    progress = std::make_unique<common::StatForm>(program::ModalParent());
    progress->Label1->setText(QStringLiteral("Recalculating all audit scores"));
    progress->ShowInFront();
  }
  long long walked = 0;
  while (audits.HasCurrent()) {
    Apply(RescoreAudit(tables_, lookups_));
    audits.MoveNext();
    ++walked;
    if (progress && total > 0) {
      const int before = progress->ProgressBar1->value();
      progress->SetProgress(static_cast<int>(std::min(100LL, walked * 100 / total)));
      if (progress->ProgressBar1->value() != before) ui::DoEvents();
    }
    if (walked_ && total > 0) walked_(std::min(1.0, static_cast<double>(walked) / static_cast<double>(total)));
    ui::KeepPainting();
  }
  progress.reset();
  noInput.reset();
  log_.Close();
  ui::SetMousePointer(ui::Pointer::Default);
  if (changes_ == 0) return database::TransactionEnd::Rollback;

  // The changed rows stay locked for other users until the answer.
  const ui::Answer answer =
      showMessages_ ? ui::MsgBox(Confirmation(), ui::Buttons::YesNo, ui::Icon::Question,
                                 QString::number(changes_) + QStringLiteral(" CHANGES CAN BE MADE"), ui::Answer::No)
                    : ui::Answer::Yes;
  committed_ = answer == ui::Answer::Yes;
  return committed_ ? database::TransactionEnd::Commit : database::TransactionEnd::Rollback;
}

database::TransactionEnd Run::OneAudit() {
  dao::Recordset& audits = *tables_.auditMain;
  bool found = false;
  const std::vector<std::int32_t> edited = EditedScoreAudits();
  if (!edited.empty()) {
    for (const std::int32_t auditId : edited) {
      audits.Seek(QStringLiteral("="), {auditId});
      if (audits.NoMatch()) continue;
      Apply(RescoreAudit(tables_, lookups_));
      found = true;
    }
  } else if (const std::optional<AuditListKey> key = SelectedAuditListRow()) {
    audits.SetIndex(QStringLiteral("PrimaryKey"));
    audits.Seek(QStringLiteral("="), {key->roomNumber, key->date, key->time});
    if (!audits.NoMatch()) {
      Apply(RescoreAudit(tables_, lookups_));
      found = true;
    }
  }
  // A one-audit run keeps no log, and so removes the last full run's.
  log_.Discard();
  ui::SetMousePointer(ui::Pointer::Default);
  return found ? database::TransactionEnd::Commit : database::TransactionEnd::Rollback;
}

void Run::Apply(const RescoreResult& result) {
  if (result.removed) {
    ++auditsRemoved_;
    ++changes_;
    return;
  }
  for (const ScoreEvent& event : result.events) {
    switch (event.kind) {
      case ScoreEventKind::ScoreTooLow:
      case ScoreEventKind::ScoreTooHigh: ++promptScoresChanged_; break;
      case ScoreEventKind::PromptNowPassing: ++commentsRemoved_; break;
      case ScoreEventKind::OverallScoreChanged: ++scoresUpdated_; break;
    }
    ++changes_;
    log_.Write(result.auditKey, event.text, event.value);
  }
  ++kept_;
  oldTotal_ += result.oldScore;
  newTotal_ += result.newScore;
}

// An average of the confirmation: two decimals, no digit before the point
// below 1, the user's decimal separator; ".00" when no audit was kept.
QString Average(double total, long long kept) {
  const double value = kept == 0 ? 0.0 : runtime::RoundDecimals(total / static_cast<double>(kept), 2);
  QString text = runtime::FormatNumber(value, QStringLiteral(".00"));
  const QString point = QLocale().decimalPoint();
  if (!point.isEmpty() && point != QLatin1String(".")) text.replace(QLatin1Char('.'), point);
  return text;
}

QString Run::Confirmation() const {
  return QString::number(scoresUpdated_) + QStringLiteral(" audit scores can been updated, ") +
         QString::number(auditsRemoved_) +
         QStringLiteral(" audits can be removed due to missing rooms or schemes, ") +
         QString::number(promptScoresChanged_) +
         QStringLiteral(" prompt scores can be changed for being too low or high, and ") +
         QString::number(commentsRemoved_) +
         QStringLiteral(
             " prompt comments can be removed due to scores no longer failing.  Making these changes will adjust "
             "the overall score in this database from ") +
         Average(oldTotal_, kept_) + QStringLiteral(" to ") + Average(newTotal_, kept_) +
         QStringLiteral(".  Do you wish to make these changes?");
}

void Run::Report() {
  if (!all_) return;
  if (changes_ == 0) {
    if (showMessages_)
      ui::MsgBox(QStringLiteral("All scores are correct."), ui::Buttons::OK, ui::Icon::Information, kNoChangesTitle);
    log_.Discard();
    return;
  }
  if (!showMessages_) return;
  if (committed_) {
    ui::MsgBox(QStringLiteral("All changes have now been made."), ui::Buttons::OK, ui::Icon::Information,
               QString::number(changes_) + QStringLiteral(" CHANGES MADE"));
  } else {
    ui::MsgBox(QStringLiteral("No changes have been made."), ui::Buttons::OK, ui::Icon::Information,
               kNoChangesTitle);
  }
  ui::MsgBox(LogPath() + QStringLiteral(" has been created."), ui::Buttons::OK, ui::Icon::Information,
             QStringLiteral("LOG CREATED"));
}

void Run::Fail(const QString& reason) {
  ui::MsgBox(QStringLiteral("The scores could not be recalculated: ") + reason +
                 QStringLiteral(".  No changes have been made."),
             ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("CANNOT RECALCULATE"));
}

}  // namespace

bool RecalculateAuditScores(bool all, bool showMessages, bool useTempDb, const std::function<void(double)>& walked) {
  Run run(all, showMessages, useTempDb, walked);
  return run.Go();
}

void ADMINRECALC_Click() {
  const ui::Answer answer = ui::MsgBox(QStringLiteral("Would you like to recalculate all audit scores now?"),
                                       ui::Buttons::YesNo, ui::Icon::Question,
                                       QStringLiteral("RECALCULATE ENTIRE DATABASE NOW?"), ui::Answer::No);
  if (answer != ui::Answer::Yes) return;
  // A pending correction is rescored now (and a typed paragraph saved), so
  // that the full run's log is not deleted by the recalculation a later tab
  // click would run.
  if (program::Frame* frame = program::CurrentFrame()) frame->ApplyPendingEdits();
  bool backedUp = false;
  {
    // The backup leaves the database closed; it is reopened here.
    const program::MainWindowDisabled closed;
    program::FormMessage = QStringLiteral("DONTASK");
    common::BackupProgressWindow progress;
    backedUp = database::BackupCurrentDatabase(&progress);
    program::FormMessage.clear();
    database::ReopenAfterOperation();
  }
  ui::DoEvents();
  // Scores are never rewritten without the backup taken just before, nor in
  // a building left closed under another program's lock.
  if (backedUp && database::BuildingDatabaseIsOpen()) RecalculateAuditScores(true, true, false);
}

}  // namespace scoring
