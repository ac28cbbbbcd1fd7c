#include "reports/temp_report_database.h"

#include <QHash>
#include <QLineEdit>
#include <QProgressBar>
#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "database/building_db.h"
#include "platform/dao/dao.h"
#include "platform/files/files.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui.h"
#include "program/frame.h"
#include "program/main_state.h"
#include "reports/report_setup.h"
#include "reports/report_state.h"

namespace reports {

namespace {

constexpr int kTextLimit = 255;
constexpr int kCommentLimit = 253;

// A key as the database compares it: ASCII letters without regard to case.
QString FoldKey(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
  }
  return out;
}

using runtime::WithoutFullStop;

// The report setup window's progress frame, when there is a window.
class Progress {
 public:
  explicit Progress(ReportSetup* window) : window_(window) {}
  void Show() {
    if (!window_) return;
    window_->ProgressBar1->setValue(0);
    window_->TempTableFrame->raise();
    window_->TempTableFrame->show();
    window_->TempTableFrame->repaint();
  }
  void Hide() {
    if (!window_) return;
    window_->TempTableFrame->hide();
    window_->ProgressBar1->setValue(0);
    window_->repaint();
  }
  void SetTotal(long long total) { total_ = total; }
  // One step before each row: the bar is set and repainted only when its
  // whole percent changes, and the windows keep painting.
  void Step() {
    ui::KeepPainting();
    ++handled_;
    if (!window_ || total_ <= 0) return;
    const int percent = static_cast<int>(handled_ * 100 / total_);
    if (window_->ProgressBar1->value() != percent) {
      window_->ProgressBar1->setValue(percent);
      window_->ProgressBar1->repaint();
    }
  }

 private:
  ReportSetup* window_;
  long long handled_ = 0;
  long long total_ = 0;
};

// Makes the temporary database a fresh copy of the template: the previous
// file goes first with its lock file and journal. Returns the reason of a
// failure, empty on success.
QString MakeFreshCopy(const QString& templatePath, const QString& target) {
  if (!files::FileExists(templatePath)) return QStringLiteral("The file %1 was not found.").arg(templatePath);
  try {
    dao::DeleteDatabaseFile(target);
  } catch (const dao::Error& e) {
    if (e.number() != dao::ErrFileNotFound) return e.text();
  }
  QString error;
  if (!files::CopyFile(templatePath, target, false, &error)) return error;
  return {};
}

// A failure of the temporary database itself while it is filled (a full disk,
// a lost transaction): the fill stops and no report runs on what was written.
struct FillFailed {
  dao::Error error;
};

// A row of the temporary database: each field set on its own, a value the
// field refuses is left out, and a row the engine refuses for its values is
// dropped. Any other failure to add or save a row throws FillFailed.
class RowWriter {
 public:
  RowWriter(dao::Recordset& rs, std::initializer_list<const char*> fields) : rs_(rs) {
    for (const char* f : fields) pos_.push_back(rs.Definition().fieldIndex(QString::fromUtf8(f)));
  }
  bool Begin() {
    try {
      rs_.AddNew();
      return true;
    } catch (const dao::Error& e) {
      if (!dao::RefusesRow(e)) throw FillFailed{e};
      return false;
    }
  }
  void Set(int field, const dao::Variant& value) {
    const int pos = pos_[static_cast<size_t>(field)];
    if (pos < 0) return;
    try {
      rs_.Set(pos, value);
    } catch (const dao::Error&) {
    }
  }
  void Save() {
    try {
      rs_.Update();
    } catch (const dao::Error& e) {
      try {
        rs_.CancelUpdate();
      } catch (const dao::Error&) {
      }
      if (!dao::RefusesRow(e)) throw FillFailed{e};
    }
  }

 private:
  dao::Recordset& rs_;
  std::vector<int> pos_;
};

// What the score rows look up, loaded once per build: the weights of the
// schemes by (scheme, room type) and prompt, and the prompt-comment
// descriptions of each audit's prompts.
class Lookups {
 public:
  // The id of a prompt code, equal for codes that differ only in case.
  int PromptId(const QString& prompt) {
    auto raw = rawPrompts_.constFind(prompt);
    if (raw != rawPrompts_.constEnd()) return raw.value();
    const QString folded = FoldKey(prompt);
    auto it = foldedPrompts_.constFind(folded);
    const int id = it != foldedPrompts_.constEnd() ? it.value() : static_cast<int>(foldedPrompts_.size());
    if (it == foldedPrompts_.constEnd()) foldedPrompts_.insert(folded, id);
    rawPrompts_.insert(prompt, id);
    return id;
  }

  void LoadRooms(dao::Database& db) {
    db.ForEachRow(QStringLiteral("SELECT [Room Number], [Room Type] FROM [Room Info]"), {},
                  [&](const dao::QueryRow& row) {
                    ui::KeepPainting();
                    const dao::Variant room = row.Value(0);
                    const dao::Variant type = row.Value(1);
                    if (room.isNull()) return;
                    const QString key = FoldKey(room.toString());
                    if (!roomTypes_.contains(key)) roomTypes_.insert(key, type);
                  });
  }

  void LoadWeights(dao::Database& db) {
    db.ForEachRow(QStringLiteral("SELECT [Scheme Number], [Room Type], [Prompt], [Weight] FROM [Scheme Prompts]"), {},
                  [&](const dao::QueryRow& row) {
                    ui::KeepPainting();
                    const dao::Variant scheme = row.Value(0);
                    const dao::Variant type = row.Value(1);
                    const dao::Variant prompt = row.Value(2);
                    if (scheme.isNull() || type.isNull() || prompt.isNull()) return;
                    const int combo = ComboId(scheme.toString(), type.toString(), true);
                    const quint64 key = WeightKey(combo, PromptId(prompt.toString()));
                    if (!weights_.contains(key)) weights_.insert(key, row.Value(3));
                  });
  }

  // The descriptions of the comments in the category "PRMPT", by comment
  // code, then the prompt comments of every audit's prompts that name one.
  void LoadPromptComments(dao::Database& db) {
    QHash<QString, bool> prompt;
    db.ForEachRow(QStringLiteral("SELECT [Comment Code] FROM [Comments- Category] WHERE [Category] = ?"),
                  {dao::Variant(QStringLiteral("PRMPT"))}, [&](const dao::QueryRow& row) {
                    ui::KeepPainting();
                    const dao::Variant code = row.Value(0);
                    if (!code.isNull()) prompt.insert(FoldKey(code.toString()), true);
                  });
    QHash<QString, QString> descriptions;
    db.ForEachRow(QStringLiteral("SELECT [Comment Code], [DC Description] FROM [Comments]"), {},
                  [&](const dao::QueryRow& row) {
                    ui::KeepPainting();
                    const dao::Variant code = row.Value(0);
                    if (code.isNull()) return;
                    const QString key = FoldKey(code.toString());
                    if (prompt.contains(key) && !descriptions.contains(key))
                      descriptions.insert(key, row.Value(1).toString());
                  });
    db.ForEachRow(QStringLiteral("SELECT [Audit_ID], [Prompt], [Prompt Comment] FROM [Audits- Prompt Comment] "
                                 "ORDER BY [Audit_ID], [Prompt], rowid"),
                  {}, [&](const dao::QueryRow& row) {
                    ui::KeepPainting();
                    const dao::Variant audit = row.Value(0);
                    const dao::Variant promptCode = row.Value(1);
                    const dao::Variant code = row.Value(2);
                    if (audit.isNull() || promptCode.isNull() || code.isNull()) return;
                    auto d = descriptions.constFind(FoldKey(code.toString()));
                    if (d == descriptions.constEnd()) return;
                    comments_[CommentKey(audit.toLong(), PromptId(promptCode.toString()))].append(d.value());
                  });
  }

  // The (scheme, room type) of an audit's room, -1 when the room is missing
  // or no scheme prompt has that pair.
  int AuditCombo(const dao::Variant& room, const dao::Variant& scheme) {
    if (room.isNull() || scheme.isNull()) return -1;
    auto type = roomTypes_.constFind(FoldKey(room.toString()));
    if (type == roomTypes_.constEnd() || type.value().isNull()) return -1;
    return ComboId(scheme.toString(), type.value().toString(), false);
  }

  // The weight of a prompt for an audit's pair: nullopt when no scheme prompt
  // matches; a Null when the scheme prompt holds none.
  std::optional<dao::Variant> Weight(int combo, int promptId) const {
    if (combo < 0) return std::nullopt;
    auto it = weights_.constFind(WeightKey(combo, promptId));
    if (it == weights_.constEnd()) return std::nullopt;
    return it.value();
  }

  QStringList Comments(long long auditId, int promptId) const {
    return comments_.value(CommentKey(auditId, promptId));
  }

 private:
  int ComboId(const QString& scheme, const QString& type, bool add) {
    const QString key = FoldKey(scheme) + QChar(0x1F) + FoldKey(type);
    auto it = combos_.constFind(key);
    if (it != combos_.constEnd()) return it.value();
    if (!add) return -1;
    const int id = static_cast<int>(combos_.size());
    combos_.insert(key, id);
    return id;
  }
  static quint64 WeightKey(int combo, int promptId) {
    return (static_cast<quint64>(static_cast<quint32>(combo)) << 32) | static_cast<quint32>(promptId);
  }
  static quint64 CommentKey(long long auditId, int promptId) {
    return (static_cast<quint64>(static_cast<quint32>(auditId)) << 32) | static_cast<quint32>(promptId);
  }

  QHash<QString, int> rawPrompts_;
  QHash<QString, int> foldedPrompts_;
  QHash<QString, dao::Variant> roomTypes_;
  QHash<QString, int> combos_;
  QHash<quint64, dao::Variant> weights_;
  QHash<quint64, QStringList> comments_;
};

long long CountRows(dao::Database& db, const char* table) {
  try {
    const dao::QueryResult r = db.OpenQuery(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(QString::fromUtf8(table)));
    return r.rows.empty() ? 0 : r.rows[0][0].toLong();
  } catch (const dao::Error&) {
    return 0;
  }
}

// Fills the two tables from the open database. Each walk whose reading fails
// stops there and the next one runs; a row that cannot be written to the
// temporary database for any reason but its values throws FillFailed.
void FillTables(dao::Database& source, dao::Recordset& main, dao::Recordset& detail, Progress& progress) {
  const double acceptable = runtime::LeadingNumber(program::ScoreLimitText(1));
  const bool appa = program::AppaScoring != program::FlagOff;

  progress.SetTotal(CountRows(source, "Audit Main") + CountRows(source, "Audits- Score") +
                    CountRows(source, "Audits- Paragraph"));

  Lookups lookups;
  try {
    lookups.LoadRooms(source);
  } catch (const dao::Error&) {
  }
  try {
    lookups.LoadWeights(source);
  } catch (const dao::Error&) {
  }
  try {
    lookups.LoadPromptComments(source);
  } catch (const dao::Error&) {
  }

  // Audit rows, in "Audit_ID" order; the first row of each number is the one
  // its score rows take their room and scheme from.
  QHash<long long, int> auditCombos;
  enum { MRoom, MDate, MTime, MAuditId, MComment, MScheme, MAuditor, MScore };
  RowWriter mainRow(main, {"Room Number", "Date", "Time", "Audit_ID", "Comment", "Scheme Number", "AuditorID", "Score"});
  try {
    source.ForEachRow(QStringLiteral("SELECT [Room Number], [Date], [Time], [Audit_ID], [Comment], [Scheme Number], "
                                     "[AuditorID], [Score] FROM [Audit Main] ORDER BY [Audit_ID], rowid"),
                      {}, [&](const dao::QueryRow& row) {
                        progress.Step();
                        const dao::Variant auditId = row.Value(3);
                        if (!auditId.isNull() && !auditCombos.contains(auditId.toLong()))
                          auditCombos.insert(auditId.toLong(), lookups.AuditCombo(row.Value(0), row.Value(5)));
                        if (!mainRow.Begin()) return;
                        mainRow.Set(MRoom, row.Value(0));
                        mainRow.Set(MDate, row.Value(1));
                        mainRow.Set(MTime, row.Value(2));
                        mainRow.Set(MAuditId, auditId);
                        const QString comment = AuditCommentText(row.Value(4).toString());
                        if (!comment.isNull()) mainRow.Set(MComment, comment);
                        mainRow.Set(MScheme, row.Value(5));
                        mainRow.Set(MAuditor, row.Value(6));
                        mainRow.Set(MScore, row.Value(7));
                        mainRow.Save();
                      });
  } catch (const dao::Error&) {
  }
  // Between two walks of the building: no read of it is open here.
  files::PassMark(QStringLiteral("temp report audits filled"));

  enum { DAuditId, DPrompt, DScore, DWeight, DComment, DParagraph, DType };
  RowWriter detailRow(detail, {"Audit_ID", "Prompt", "Score", "Weight", "Prompt Comment", "Paragraph", "Type"});
  const dao::Variant scoreType(QStringLiteral("S"));
  const dao::Variant paragraphType(QStringLiteral("P"));

  // Score rows, in "Audit_ID" order.
  try {
    long long lastAudit = 0;
    int lastCombo = -1;
    bool haveLast = false;
    source.ForEachRow(
        QStringLiteral("SELECT [Audit_ID], [Prompt], [Score] FROM [Audits- Score] ORDER BY [Audit_ID], rowid"), {},
        [&](const dao::QueryRow& row) {
          progress.Step();
          const dao::Variant auditId = row.Value(0);
          const dao::Variant prompt = row.Value(1);
          const dao::Variant score = row.Value(2);
          if (!detailRow.Begin()) return;
          detailRow.Set(DAuditId, auditId);
          detailRow.Set(DPrompt, prompt);
          detailRow.Set(DScore, score);

          int combo = -1;
          if (!auditId.isNull()) {
            if (!haveLast || lastAudit != auditId.toLong()) {
              lastAudit = auditId.toLong();
              lastCombo = auditCombos.value(lastAudit, -1);
              haveLast = true;
            }
            combo = lastCombo;
          }
          const int promptId = prompt.isNull() ? -1 : lookups.PromptId(prompt.toString());
          const std::optional<dao::Variant> weight = promptId < 0 ? std::nullopt : lookups.Weight(combo, promptId);
          if (!weight) {
            detailRow.Set(DWeight, dao::Variant(0));
          } else if (!weight->isNull()) {
            // A weight the 16-bit field cannot hold is left out.
            if (const auto w = runtime::ToInt16(weight->toDouble())) detailRow.Set(DWeight, dao::Variant(int{*w}));
          }

          const double value = score.toDouble();
          const bool failing = appa ? value > acceptable : value < acceptable;
          if (failing) {
            const QStringList descriptions =
                auditId.isNull() || promptId < 0 ? QStringList() : lookups.Comments(auditId.toLong(), promptId);
            detailRow.Set(DComment, PromptCommentText(descriptions));
          }
          detailRow.Set(DType, scoreType);
          detailRow.Save();
        });
  } catch (const dao::Error&) {
  }

  // Paragraph rows, in "Audit_ID" order.
  try {
    source.ForEachRow(
        QStringLiteral("SELECT [Audit_ID], [Prompt], [Paragraph] FROM [Audits- Paragraph] ORDER BY [Audit_ID], rowid"),
        {}, [&](const dao::QueryRow& row) {
          progress.Step();
          if (!detailRow.Begin()) return;
          detailRow.Set(DAuditId, row.Value(0));
          detailRow.Set(DPrompt, row.Value(1));
          detailRow.Set(DParagraph, row.Value(2));
          detailRow.Set(DType, paragraphType);
          detailRow.Save();
        });
  } catch (const dao::Error&) {
  }
}

}  // namespace

bool ReadsTempReportDatabase(int number) { return number == 19 || (number >= 21 && number <= 25); }

QString PromptCommentText(QStringList descriptions) {
  std::stable_sort(descriptions.begin(), descriptions.end(),
                   [](const QString& a, const QString& b) { return runtime::CompareText(a, b) < 0; });
  const QString joined = descriptions.join(QStringLiteral(", "));
  if (joined.isEmpty()) return QStringLiteral("NO COMMENTS ASSIGNED");
  return runtime::TrimBlanks(joined.left(kTextLimit));
}

QString AuditCommentText(const QString& comment) {
  if (runtime::TrimBlanks(comment).isEmpty()) return {};
  return QStringLiteral("(") + runtime::TrimBlanks(comment.left(kCommentLimit)) + QStringLiteral(")");
}

bool BuildTempReportDatabase(ReportSetup* window) {
  const bool extended = UseExtendedSelection;

  // With the extended selection the shared handle and cursors move to the
  // filtered copy, and every read below goes there.
  auto openBuilding = [](bool copy) {
    database::CloseBuildingDatabase();
    database::OpenExtendedSelectionCopy = copy;
    struct Reset {
      ~Reset() { database::OpenExtendedSelectionCopy = false; }
    } reset;
    if (copy) {
      database::OpenBuildingDatabase();
    } else {
      database::ReopenAfterOperation();
    }
  };
  if (extended) openBuilding(true);

  Progress progress(window);
  progress.Show();

  const QString target = program::ProgramFolder + QLatin1String(TempReportDatabaseFile);
  QString failure = MakeFreshCopy(program::ProgramFolder + QLatin1String(ReportTemplateFile), target);
  if (failure.isEmpty()) ui::DoEvents();

  std::shared_ptr<dao::Database> temp;
  std::unique_ptr<dao::Recordset> main;
  std::unique_ptr<dao::Recordset> detail;
  if (failure.isEmpty()) {
    try {
      temp = dao::OpenDatabase(target);
      main = temp->OpenTable(QStringLiteral("TMP Audit Main"));
      detail = temp->OpenTable(QStringLiteral("TMP Audit Detail"));
    } catch (const dao::Error& e) {
      failure = e.text();
    }
  }
  // Every row goes in inside one transaction; a failure to begin it, to
  // write a row or to commit it leaves the report without its data, so the
  // run ends here as it does when the file cannot be made. The transaction
  // is the temporary file's alone: the building its rows are read from stays
  // outside it, so that another PC's commit to the building never waits for
  // the fill.
  if (failure.isEmpty()) {
    bool filling = false;
    try {
      temp->BeginOwnTransaction();
      filling = true;
      if (database::BuildingDb) FillTables(database::BuildingDatabase(), *main, *detail, progress);
      temp->CommitOwnTransaction();
      filling = false;
    } catch (const FillFailed& f) {
      failure = f.error.text();
    } catch (const dao::Error& e) {
      failure = e.text();
    }
    for (dao::Recordset* rs : {main.get(), detail.get()}) {
      try {
        rs->Close();
      } catch (const dao::Error&) {
      }
    }
    // A transaction that was not committed (the engine may have undone it
    // itself, on a full disk) is undone after the cursors, before the close,
    // which would commit it.
    if (filling) {
      try {
        temp->RollbackOwnTransaction();
      } catch (const dao::Error&) {
      }
    }
  }
  if (temp) {
    try {
      temp->Close();
    } catch (const dao::Error& e) {
      if (failure.isEmpty()) failure = e.text();
    }
  }
  progress.Hide();
  if (failure.isEmpty()) return true;
  ui::MsgBox(QStringLiteral("The temporary report database ") + target + QStringLiteral(" could not be made: ") +
                 WithoutFullStop(failure) + QStringLiteral("."),
             ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("CANNOT CREATE REPORT"));
  if (extended) openBuilding(false);
  return false;
}

}  // namespace reports
