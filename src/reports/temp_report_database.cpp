#include "reports/temp_report_database.h"

#include <QHash>
#include <QLineEdit>
#include <QProgressBar>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <functional>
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
    // Rows that another PC adds while the fill reads may take the count past
    // the total read at the start: the bar stays at its end then.
    const int percent = static_cast<int>(std::min<long long>(handled_ * 100 / total_, 100));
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

// ---- Reading the building in pieces -----------------------------------------
//
// Every walk over the building reads it in pieces of at most kPieceRows rows.
// Each piece is a statement of its own that resumes after the last row of the
// piece before (by the walk's key and the row id), and the fill works on a
// piece's rows only once its statement has ended. So the building holds no
// read while the fill writes the temporary file, nor between two pieces: in
// the rollback journal another PC's commit waits at most for one piece to be
// read, never for the fill. Each piece sees whole commits only: a row that
// another PC adds or changes ahead of the walk meanwhile is read as it stands
// when the walk reaches it.
constexpr int kPieceRows = TempReportFillPieceRows;

// One row of a piece: the walk's columns, in their order.
class PieceRow {
 public:
  explicit PieceRow(const dao::Variant* values) : values_(values) {}
  const dao::Variant& Value(int column) const { return values_[column]; }

 private:
  const dao::Variant* values_;
};
using RowHandler = std::function<void(const PieceRow&)>;

// A walk over one table of the building: the rows in the order of `key`, one
// of its columns, a field holding whole numbers (Nulls first, the row id
// breaking ties), or in the order of the row id when `key` is empty;
// `filter`, when given, a condition on the rows with its values bound.
struct Walk {
  const char* table;
  std::vector<const char*> columns;
  const char* key = "";
  const char* filter = "";
  dao::Variants filterValues = {};
};

class PieceReader {
 public:
  PieceReader(dao::Database& db, const Walk& walk) : db_(db), walk_(walk) {
    QStringList names;
    for (const char* c : walk.columns) {
      if (std::strcmp(c, walk.key) == 0) keyColumn_ = static_cast<int>(names.size());
      names << QStringLiteral("[%1]").arg(QString::fromUtf8(c));
    }
    key_ = QStringLiteral("[%1]").arg(QString::fromUtf8(walk.key));
    names << QStringLiteral("rowid");
    width_ = static_cast<int>(names.size());
    head_ = QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) + QStringLiteral(" FROM [") +
            QString::fromUtf8(walk.table) + QLatin1Char(']');
    order_ = keyed() ? QStringLiteral(" ORDER BY ") + key_ + QStringLiteral(", rowid") : QStringLiteral(" ORDER BY rowid");
    values_.reserve(static_cast<size_t>(width_) * kPieceRows);
  }

  // Hands every row to `handle`, piece by piece.
  void Run(const RowHandler& handle) {
    bool first = true;
    dao::Variant lastKey;
    long long lastRowId = 0;
    for (;;) {
      values_.clear();
      rows_ = 0;
      nonNumberKey_ = false;
      if (first) {
        Read({}, {}, kPieceRows);
      } else if (!keyed()) {
        Read(QStringLiteral("rowid > ?"), {dao::Variant(lastRowId)}, kPieceRows);
      } else if (lastKey.isNull()) {
        // Nulls come first: the rest of them, then every other key.
        Read(key_ + QStringLiteral(" IS NULL AND rowid > ?"), {dao::Variant(lastRowId)}, kPieceRows);
        if (rows_ < kPieceRows && !nonNumberKey_) Read(key_ + QStringLiteral(" IS NOT NULL"), {}, kPieceRows - rows_);
      } else {
        // The rest of the rows of the last key, then the larger keys.
        Read(key_ + QStringLiteral(" = ? AND rowid > ?"), {lastKey, dao::Variant(lastRowId)}, kPieceRows);
        if (rows_ < kPieceRows && !nonNumberKey_) Read(key_ + QStringLiteral(" > ?"), {lastKey}, kPieceRows - rows_);
      }
      first = false;
      // The statements have ended: the rows are worked on with no read open.
      for (int r = 0; r < rows_; ++r) handle(PieceRow(&values_[static_cast<size_t>(r) * width_]));
      if (nonNumberKey_) {
        // A key that is not a number (a text or bytes that another tool
        // wrote) sorts after every number; the rows from the first of them
        // on are read in one statement, as they come.
        ReadRest(handle);
        return;
      }
      if (rows_ < kPieceRows) return;
      const dao::Variant* last = &values_[static_cast<size_t>(rows_ - 1) * width_];
      lastRowId = last[width_ - 1].toLong();
      if (keyed()) lastKey = last[keyColumn_];
    }
  }

 private:
  bool keyed() const { return keyColumn_ >= 0; }

  QString Sql(const QString& condition, bool limited) const {
    QStringList conditions;
    if (*walk_.filter != 0) conditions << QStringLiteral("(%1)").arg(QString::fromUtf8(walk_.filter));
    if (!condition.isEmpty()) conditions << condition;
    QString sql = head_;
    if (!conditions.isEmpty()) sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += order_;
    if (limited) sql += QStringLiteral(" LIMIT ?");
    return sql;
  }

  dao::Variants Values(const dao::Variants& own) const {
    dao::Variants values = walk_.filterValues;
    values.insert(values.end(), own.begin(), own.end());
    return values;
  }

  // Reads at most `limit` rows of one statement into the piece. A keyed walk
  // stops before the first row whose key is neither Null nor a number: the
  // exact value of such a key cannot be bound again to resume after it.
  void Read(const QString& condition, const dao::Variants& own, int limit) {
    dao::Variants values = Values(own);
    values.emplace_back(limit);
    db_.ForEachRow(Sql(condition, true), values, [&](const dao::QueryRow& row) {
      if (nonNumberKey_) return;
      const size_t at = values_.size();
      for (int c = 0; c < width_; ++c) values_.push_back(row.Value(c));
      if (keyed()) {
        const dao::Variant::Kind kind = values_[at + static_cast<size_t>(keyColumn_)].kind();
        if (kind == dao::Variant::Kind::Text) {
          nonNumberKey_ = true;
          values_.resize(at);
          return;
        }
      }
      ++rows_;
    });
  }

  void ReadRest(const RowHandler& handle) {
    std::vector<dao::Variant> row(static_cast<size_t>(width_));
    db_.ForEachRow(Sql(QStringLiteral("typeof(%1) IN ('text', 'blob')").arg(key_), false), Values({}),
                   [&](const dao::QueryRow& r) {
                     for (int c = 0; c < width_; ++c) row[static_cast<size_t>(c)] = r.Value(c);
                     handle(PieceRow(row.data()));
                   });
  }

  dao::Database& db_;
  const Walk& walk_;
  int keyColumn_ = -1;  // the key's place among the columns, -1 for the row id alone
  int width_ = 0;       // the columns and the row id
  QString head_;
  QString order_;
  QString key_;
  std::vector<dao::Variant> values_;
  int rows_ = 0;
  bool nonNumberKey_ = false;
};

// Walks a table of the building, piece by piece.
void ForEachRowInPieces(dao::Database& db, const Walk& walk, const RowHandler& handle) {
  PieceReader(db, walk).Run(handle);
}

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
    ForEachRowInPieces(db, {"Room Info", {"Room Number", "Room Type"}}, [&](const PieceRow& row) {
      ui::KeepPainting();
      const dao::Variant& room = row.Value(0);
      const dao::Variant& type = row.Value(1);
      if (room.isNull()) return;
      const QString key = FoldKey(room.toString());
      if (!roomTypes_.contains(key)) roomTypes_.insert(key, type);
    });
  }

  void LoadWeights(dao::Database& db) {
    ForEachRowInPieces(db, {"Scheme Prompts", {"Scheme Number", "Room Type", "Prompt", "Weight"}},
                       [&](const PieceRow& row) {
                         ui::KeepPainting();
                         const dao::Variant& scheme = row.Value(0);
                         const dao::Variant& type = row.Value(1);
                         const dao::Variant& prompt = row.Value(2);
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
    ForEachRowInPieces(
        db, {"Comments- Category", {"Comment Code"}, "", "[Category] = ?", {dao::Variant(QStringLiteral("PRMPT"))}},
        [&](const PieceRow& row) {
          ui::KeepPainting();
          const dao::Variant& code = row.Value(0);
          if (!code.isNull()) prompt.insert(FoldKey(code.toString()), true);
        });
    QHash<QString, QString> descriptions;
    ForEachRowInPieces(db, {"Comments", {"Comment Code", "DC Description"}}, [&](const PieceRow& row) {
      ui::KeepPainting();
      const dao::Variant& code = row.Value(0);
      if (code.isNull()) return;
      const QString key = FoldKey(code.toString());
      if (prompt.contains(key) && !descriptions.contains(key)) descriptions.insert(key, row.Value(1).toString());
    });
    // In "Audit_ID" order, the row id breaking ties: the comments of one
    // audit's prompt come in the order of their rows, which is the order
    // their descriptions keep among equal texts.
    ForEachRowInPieces(db, {"Audits- Prompt Comment", {"Audit_ID", "Prompt", "Prompt Comment"}, "Audit_ID"},
                       [&](const PieceRow& row) {
                         ui::KeepPainting();
                         const dao::Variant& audit = row.Value(0);
                         const dao::Variant& promptCode = row.Value(1);
                         const dao::Variant& code = row.Value(2);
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

// Runs one walk over the building. A walk whose reading fails stops there
// and the next one runs, but another program's lock that outlasts the busy
// timeout ends the fill (FillFailed): the building is open to other writers
// between two pieces, and a report of the rows read before the lock would
// look whole.
template <class WalkFn>
void PassOverUnreadable(WalkFn&& walk) {
  try {
    walk();
  } catch (const dao::Error& e) {
    if (dao::HeldByAnother(e.number())) throw FillFailed{e};
  }
}

// Fills the two tables from the open database, each walk as
// PassOverUnreadable runs it; a row that cannot be written to the temporary
// database for any reason but its values throws FillFailed.
void FillTables(dao::Database& source, dao::Recordset& main, dao::Recordset& detail, Progress& progress) {
  const double acceptable = runtime::LeadingNumber(program::ScoreLimitText(1));
  const bool appa = program::AppaScoring != program::FlagOff;

  progress.SetTotal(CountRows(source, "Audit Main") + CountRows(source, "Audits- Score") +
                    CountRows(source, "Audits- Paragraph"));

  Lookups lookups;
  PassOverUnreadable([&] { lookups.LoadRooms(source); });
  PassOverUnreadable([&] { lookups.LoadWeights(source); });
  PassOverUnreadable([&] { lookups.LoadPromptComments(source); });

  // Audit rows, in "Audit_ID" order; the first row of each number is the one
  // its score rows take their room and scheme from.
  QHash<long long, int> auditCombos;
  enum { MRoom, MDate, MTime, MAuditId, MComment, MScheme, MAuditor, MScore };
  RowWriter mainRow(main,
                    {"Room Number", "Date", "Time", "Audit_ID", "Comment", "Scheme Number", "AuditorID", "Score"});
  PassOverUnreadable([&] {
    ForEachRowInPieces(source,
                       {"Audit Main",
                        {"Room Number", "Date", "Time", "Audit_ID", "Comment", "Scheme Number", "AuditorID", "Score"},
                        "Audit_ID"},
                       [&](const PieceRow& row) {
                         progress.Step();
                         const dao::Variant& auditId = row.Value(3);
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
  });
  // Between two walks of the building: no read of it is open here.
  files::PassMark(QStringLiteral("temp report audits filled"));

  enum { DAuditId, DPrompt, DScore, DWeight, DComment, DParagraph, DType };
  RowWriter detailRow(detail, {"Audit_ID", "Prompt", "Score", "Weight", "Prompt Comment", "Paragraph", "Type"});
  const dao::Variant scoreType(QStringLiteral("S"));
  const dao::Variant paragraphType(QStringLiteral("P"));

  // Score rows, in "Audit_ID" order.
  PassOverUnreadable([&] {
    long long lastAudit = 0;
    int lastCombo = -1;
    bool haveLast = false;
    ForEachRowInPieces(
        source, {"Audits- Score", {"Audit_ID", "Prompt", "Score"}, "Audit_ID"}, [&](const PieceRow& row) {
          progress.Step();
          const dao::Variant& auditId = row.Value(0);
          const dao::Variant& prompt = row.Value(1);
          const dao::Variant& score = row.Value(2);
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
  });

  // Paragraph rows, in "Audit_ID" order.
  PassOverUnreadable([&] {
    ForEachRowInPieces(source, {"Audits- Paragraph", {"Audit_ID", "Prompt", "Paragraph"}, "Audit_ID"},
                       [&](const PieceRow& row) {
                         progress.Step();
                         if (!detailRow.Begin()) return;
                         detailRow.Set(DAuditId, row.Value(0));
                         detailRow.Set(DPrompt, row.Value(1));
                         detailRow.Set(DParagraph, row.Value(2));
                         detailRow.Set(DType, paragraphType);
                         detailRow.Save();
                       });
  });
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
  // outside it and is read in pieces, so that another PC's commit to the
  // building never waits for the fill.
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
