#include "reports/selection_copy.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHash>
#include <QListWidget>
#include <QProgressBar>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <vector>

#include "database/building_db.h"
#include "graphs/graphs_page.h"
#include "kit/editor_parts.h"
#include "mainwindow/audit_main.h"
#include "platform/files/files.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"
#include "reports/formulate.h"
#include "reports/report_selection.h"
#include "reports/report_setup.h"
#include "reports/report_state.h"
#include "scoring/recalculate.h"

namespace reports {

namespace {

const char* const kDetailTables[] = {"Audits- Answer", "Audits- Item Comments", "Audits- Paragraph",
                                     "Audits- Prompt Comment", "Audits- Reading", "Audits- Score"};

// Values bound per statement when many rows go by one rule.
constexpr int kChunk = 200;

constexpr auto Br = database::SqlName;

// The text as the database compares it: ASCII letters without regard to case.
QString Fold(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
  }
  return out;
}

// The rows the pass that runs removes, counted as its statements remove them:
// the share done is reported after each statement, so that the bar moves with
// the rows removed, whichever table they are in, and a statement that removes
// thousands of detail rows counts for them. A pass plans each batch of
// statements before it runs it, with the rows each should remove: exact where
// the statement names its rows by row id, else the table's rows per value on
// average; each statement's own count then takes the place of its estimate, so
// the total may change while the pass goes on.
class PassWork {
 public:
  PassWork(dao::Database& db, const std::function<void(long long done, long long total)>& report)
      : db_(db), report_(report) {}

  void Plan(double rows) { total_ += std::llround(rows); }
  // A statement planned with `planned` rows has removed `removed`.
  void Done(long long planned, long long removed) {
    total_ += removed - planned;
    done_ += removed;
    if (report_ && total_ > 0) report_(done_, total_);
  }
  // The rows of `table` per row of `per` (a table or code list): what a
  // statement removing the rows of one audit or one prompt removes on
  // average. Counted once per run of the pass.
  double RowsPer(const QString& table, const QString& per) {
    auto count = [this](const QString& name) {
      const auto known = counts_.constFind(name);
      if (known != counts_.constEnd()) return known.value();
      const long long n =
          db_.OpenQuery(QStringLiteral("SELECT COUNT(*) FROM ") + Br(name)).rows.at(0).at(0).toLong();
      counts_.insert(name, n);
      return n;
    };
    const long long of = count(per);
    return of > 0 ? static_cast<double>(count(table)) / static_cast<double>(of) : 0;
  }

 private:
  dao::Database& db_;
  const std::function<void(long long, long long)>& report_;
  long long done_ = 0;
  long long total_ = 0;
  QHash<QString, long long> counts_;
};

// Runs `head` + "(?, ?, ...)" over `values` in chunks of kChunk bound values;
// the last chunk repeats its last value so that every statement has the same
// text. Each statement counts its rows as done in `work`, which must have
// planned them at `rowsPerValue` for each value.
void DeleteIn(dao::Database& db, PassWork& work, const QString& head, const dao::Variants& values,
              double rowsPerValue = 1) {
  if (values.empty()) return;
  QString marks;
  for (int i = 0; i < kChunk; ++i) marks += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
  const QString sql = head + QStringLiteral(" (") + marks + QLatin1Char(')');
  dao::Variants chunk;
  chunk.reserve(kChunk);
  // Each statement's share of the plan, so that the shares add up to it.
  long long planned = 0;
  for (size_t at = 0; at < values.size(); at += kChunk) {
    chunk.clear();
    for (size_t i = at; i < values.size() && chunk.size() < static_cast<size_t>(kChunk); ++i) chunk.push_back(values[i]);
    const long long upTo = std::llround(static_cast<double>(at + chunk.size()) * rowsPerValue);
    while (chunk.size() < static_cast<size_t>(kChunk)) chunk.push_back(chunk.back());
    const long long removed = db.Execute(sql, chunk);
    work.Done(upTo - planned, removed);
    planned = upTo;
    ui::KeepPainting();
  }
}

// The rows of one table in the order of its index on one text field (the row
// id after equal keys), for the keyed walks of the passes: a walk for a value
// V starts at the first remaining row whose key equals V as the database
// compares, and takes rows while their key equals V exactly.
class KeyedRows {
 public:
  struct Row {
    long long rowid = 0;
    QString key;
    dao::Variant payload;  // a second column the pass needs
    bool gone = false;
  };

  KeyedRows(dao::Database& db, const QString& table, const QString& field, const QString& payload = {}) {
    QString sql = QStringLiteral("SELECT rowid, ") + Br(field);
    if (!payload.isEmpty()) sql += QStringLiteral(", ") + Br(payload);
    sql += QStringLiteral(" FROM ") + Br(table) + QStringLiteral(" ORDER BY ") + Br(field) + QStringLiteral(", rowid");
    db.ForEachRow(sql, {}, [&](const dao::QueryRow& r) {
      const dao::Variant key = r.Value(1);
      Row row;
      row.rowid = r.Value(0).toLong();
      if (!payload.isEmpty()) row.payload = r.Value(2);
      if (key.isNull()) {
        nulls_.push_back(static_cast<int>(rows_.size()));
      } else {
        row.key = key.toString();
        const QString folded = Fold(row.key);
        if (!starts_.contains(folded)) starts_.insert(folded, static_cast<int>(rows_.size()));
      }
      rows_.push_back(std::move(row));
    });
  }

  // The first remaining row whose key equals `value` as the database compares
  // (a keyed seek), or null.
  Row* Seek(const QString& value) {
    const auto it = starts_.constFind(Fold(value));
    if (it == starts_.constEnd()) return nullptr;
    const QString folded = it.key();
    for (int i = it.value(); i < static_cast<int>(rows_.size()); ++i) {
      Row& row = rows_[i];
      if (row.gone) continue;
      if (Fold(row.key) != folded) return nullptr;
      return &row;
    }
    return nullptr;
  }

  // The rows a keyed walk for `value` acts on; they are marked gone.
  std::vector<Row*> Take(const QString& value) {
    std::vector<Row*> out;
    const auto it = starts_.constFind(Fold(value));
    if (it == starts_.constEnd()) return out;
    for (int i = it.value(); i < static_cast<int>(rows_.size()); ++i) {
      Row& row = rows_[i];
      if (row.gone) continue;
      if (row.key != value) break;
      row.gone = true;
      out.push_back(&row);
    }
    return out;
  }

  // The remaining rows whose key is Null; they are marked gone.
  std::vector<Row*> TakeNulls() {
    std::vector<Row*> out;
    for (int i : nulls_) {
      if (rows_[i].gone) continue;
      rows_[i].gone = true;
      out.push_back(&rows_[i]);
    }
    return out;
  }

 private:
  std::vector<Row> rows_;
  std::vector<int> nulls_;
  QHash<QString, int> starts_;
};

// Collects the audits and rooms a pass removes and removes them together at
// its end: the audits' detail rows, the audits, the rooms.
class Removal {
 public:
  Removal(dao::Database& db, PassWork& work) : db_(db), work_(work) {}

  // The audits of "Audit Main" by room number, read when first needed.
  KeyedRows& AuditsByRoom() {
    if (!byRoom_) byRoom_.emplace(db_, QStringLiteral("Audit Main"), QStringLiteral("Room Number"), QStringLiteral("Audit_ID"));
    return *byRoom_;
  }

  void Audit(const KeyedRows::Row& audit) {
    auditRows_.push_back(dao::Variant(audit.rowid));
    if (!audit.payload.isNull()) auditIds_.push_back(audit.payload);
  }

  // The room and every audit of its room number.
  void Room(const KeyedRows::Row& room, const QString& roomNumber) {
    roomRows_.push_back(dao::Variant(room.rowid));
    for (const KeyedRows::Row* audit : AuditsByRoom().Take(roomNumber)) Audit(*audit);
  }

  void Finish() {
    std::vector<double> perAudit;
    for (const char* table : kDetailTables) {
      perAudit.push_back(auditIds_.empty() ? 0 : work_.RowsPer(QString::fromUtf8(table), QStringLiteral("Audit Main")));
      work_.Plan(static_cast<double>(auditIds_.size()) * perAudit.back());
    }
    work_.Plan(static_cast<double>(auditRows_.size()));
    work_.Plan(static_cast<double>(roomRows_.size()));
    for (size_t i = 0; i < std::size(kDetailTables); ++i) {
      DeleteIn(db_, work_,
               QStringLiteral("DELETE FROM ") + Br(QString::fromUtf8(kDetailTables[i])) +
                   QStringLiteral(" WHERE [Audit_ID] IN"),
               auditIds_, perAudit[i]);
    }
    DeleteIn(db_, work_, QStringLiteral("DELETE FROM [Audit Main] WHERE rowid IN"), auditRows_);
    DeleteIn(db_, work_, QStringLiteral("DELETE FROM [Room Info] WHERE rowid IN"), roomRows_);
    auditIds_.clear();
    auditRows_.clear();
    roomRows_.clear();
  }

 private:
  dao::Database& db_;
  PassWork& work_;
  std::optional<KeyedRows> byRoom_;
  dao::Variants auditIds_;
  dao::Variants auditRows_;
  dao::Variants roomRows_;
};

// The row of a code table ("Room Types", "Auditors", a sort field's table,
// "Prompts") that a value finds on the table's primary key.
struct CodeTable {
  CodeTable(dao::Database& db, const QString& table, const QString& field) : rows(db, table, field), name(table) {}
  KeyedRows rows;
  QString name;
  dao::Variants removed;
  void Finish(dao::Database& db, PassWork& work) {
    work.Plan(static_cast<double>(removed.size()));
    DeleteIn(db, work, QStringLiteral("DELETE FROM ") + Br(name) + QStringLiteral(" WHERE rowid IN"), removed);
  }
};

void DatePass(dao::Database& db, PassWork& work, const QStringList& values) {
  KeyedRows audits(db, QStringLiteral("Audit Main"), QStringLiteral("Date"), QStringLiteral("Audit_ID"));
  Removal removal(db, work);
  for (const QString& v : values) {
    for (const KeyedRows::Row* audit : audits.Take(v)) removal.Audit(*audit);
  }
  removal.Finish();
}

void RoomNumberPass(dao::Database& db, PassWork& work, const QStringList& values) {
  KeyedRows rooms(db, QStringLiteral("Room Info"), QStringLiteral("Room Number"));
  Removal removal(db, work);
  for (const QString& v : values) {
    KeyedRows::Row* room = rooms.Seek(v);
    if (room == nullptr) continue;
    room->gone = true;
    removal.Room(*room, room->key);
  }
  removal.Finish();
}

// Rooms found by a walk of "Room Info" on one of its fields.
void RoomWalkPass(dao::Database& db, PassWork& work, const QString& field, const QStringList& values) {
  KeyedRows rooms(db, QStringLiteral("Room Info"), field, QStringLiteral("Room Number"));
  Removal removal(db, work);
  for (const QString& v : values) {
    for (const KeyedRows::Row* room : rooms.Take(v)) removal.Room(*room, room->payload.toString());
  }
  removal.Finish();
}

void RoomTypePass(dao::Database& db, PassWork& work, const QStringList& values) {
  CodeTable types(db, QStringLiteral("Room Types"), QStringLiteral("Room Type"));
  KeyedRows rooms(db, QStringLiteral("Room Info"), QStringLiteral("Room Type"), QStringLiteral("Room Number"));
  Removal removal(db, work);
  for (const QString& v : values) {
    KeyedRows::Row* type = types.rows.Seek(v);
    if (type == nullptr) continue;
    for (const KeyedRows::Row* room : rooms.Take(v)) removal.Room(*room, room->payload.toString());
    type->gone = true;
    types.removed.push_back(dao::Variant(type->rowid));
  }
  removal.Finish();
  types.Finish(db, work);
}

void AuditorPass(dao::Database& db, PassWork& work, const QStringList& values) {
  CodeTable auditors(db, QStringLiteral("Auditors"), QStringLiteral("AuditorID"));
  KeyedRows audits(db, QStringLiteral("Audit Main"), QStringLiteral("AuditorID"), QStringLiteral("Audit_ID"));
  Removal removal(db, work);
  for (const QString& v : values) {
    KeyedRows::Row* auditor = auditors.rows.Seek(v);
    if (auditor == nullptr) continue;
    for (const KeyedRows::Row* audit : audits.Take(v)) removal.Audit(*audit);
    auditor->gone = true;
    auditors.removed.push_back(dao::Variant(auditor->rowid));
  }
  removal.Finish();
  auditors.Finish(db, work);
}

// Sort field k (1 to 4). Under "Show in Report" a found value also removes the
// rooms that hold no value for the sort field (they belong to none of the
// values shown); under "Do Not Show in Report" they stay.
void SortFieldPass(dao::Database& db, PassWork& work, int k, bool show, const QStringList& values) {
  const QString column = QStringLiteral("Sort Field %1").arg(k);
  CodeTable codes(db, column, QStringLiteral("Sort Field"));
  KeyedRows rooms(db, QStringLiteral("Room Info"), column, QStringLiteral("Room Number"));
  Removal removal(db, work);
  for (const QString& v : values) {
    KeyedRows::Row* code = codes.rows.Seek(v);
    if (code == nullptr) continue;
    for (const KeyedRows::Row* room : rooms.Take(v)) removal.Room(*room, room->payload.toString());
    if (show) {
      for (const KeyedRows::Row* room : rooms.TakeNulls()) removal.Room(*room, room->payload.toString());
    }
    code->gone = true;
    codes.removed.push_back(dao::Variant(code->rowid));
  }
  removal.Finish();
  codes.Finish(db, work);
}

// A prompt loses its rows in the six detail tables of every audit, its
// "Scheme Prompts" rows and its "Prompts" row; audits and rooms stay.
void PromptPass(dao::Database& db, PassWork& work, const QStringList& values) {
  CodeTable prompts(db, QStringLiteral("Prompts"), QStringLiteral("Prompt"));
  KeyedRows schemePrompts(db, QStringLiteral("Scheme Prompts"), QStringLiteral("Prompt"));
  dao::Variants codes;
  dao::Variants schemeRows;
  for (const QString& v : values) {
    KeyedRows::Row* prompt = prompts.rows.Seek(v);
    if (prompt == nullptr) continue;
    codes.push_back(dao::Variant(prompt->key));
    for (const KeyedRows::Row* row : schemePrompts.Take(prompt->key)) schemeRows.push_back(dao::Variant(row->rowid));
    prompt->gone = true;
    prompts.removed.push_back(dao::Variant(prompt->rowid));
  }
  std::vector<double> perPrompt;
  for (const char* table : kDetailTables) {
    perPrompt.push_back(codes.empty() ? 0 : work.RowsPer(QString::fromUtf8(table), QStringLiteral("Prompts")));
    work.Plan(static_cast<double>(codes.size()) * perPrompt.back());
  }
  work.Plan(static_cast<double>(schemeRows.size()));
  for (size_t i = 0; i < std::size(kDetailTables); ++i) {
    DeleteIn(db, work,
             QStringLiteral("DELETE FROM ") + Br(QString::fromUtf8(kDetailTables[i])) +
                 QStringLiteral(" WHERE [Prompt] COLLATE BINARY IN"),
             codes, perPrompt[i]);
  }
  DeleteIn(db, work, QStringLiteral("DELETE FROM [Scheme Prompts] WHERE rowid IN"), schemeRows);
  prompts.Finish(db, work);
}

// Every audit without a row in any of the six detail tables.
void RemoveAuditsWithoutDetails(dao::Database& db) {
  QString sql = QStringLiteral("DELETE FROM [Audit Main] WHERE");
  bool first = true;
  for (const char* table : kDetailTables) {
    if (!first) sql += QStringLiteral(" AND");
    first = false;
    sql += QStringLiteral(" NOT EXISTS (SELECT 1 FROM ") + Br(QString::fromUtf8(table)) + QStringLiteral(" AS d WHERE d.[Audit_ID] = [Audit Main].[Audit_ID])");
  }
  db.Execute(sql);
}

// The graph page's "Use formula" box.
QCheckBox* GraphsUseFormula() {
  auto* form = mainwindow::MainForm();
  if (form == nullptr || form->Graphs == nullptr) return nullptr;
  return form->Graphs->Check1;
}

// The progress shown on the report setup window while it is open: each part
// of the build (the snapshot, the ten passes, the clean-up, the commit, the
// rescoring) takes the share of the bar that its work has of the whole,
// estimated at the start; once a pass has planned its statements, the rows it
// plans take the place of its estimate, so that the bar follows the rows
// removed. While a part works the bar moves on with its rows, never back.
class Progress {
 public:
  Progress() : setup_(ReportSetupWindow()) {
    if (setup_ == nullptr) return;
    setup_->ProgressBar1->setValue(0);
    setup_->TempTableFrame->raise();
    setup_->TempTableFrame->show();
    setup_->TempTableFrame->repaint();
  }
  void Plan(const SelectionWork& work) {
    parts_.clear();
    parts_.push_back(work.snapshot);
    parts_.insert(parts_.end(), work.passes.begin(), work.passes.end());
    parts_.push_back(work.cleanUp);
    parts_.push_back(0);  // the commit: its pages are counted with the rows removed
    parts_.push_back(work.rescore);
    total_ = work.Total();
    part_ = 0;
    before_ = 0;
  }
  // The part that works is done; the next one begins.
  void Step() {
    if (part_ >= parts_.size()) return;
    before_ += parts_[part_];
    ++part_;
    Show(before_);
  }
  // The share done of the part that works, 0 to 1.
  void Share(double share) {
    if (part_ >= parts_.size()) return;
    Show(before_ + std::clamp(share, 0.0, 1.0) * parts_[part_]);
  }
  // The rows done of those the part that works now plans.
  void Rows(long long done, long long planned) {
    if (planned <= 0 || part_ >= parts_.size()) return;
    total_ += static_cast<double>(planned) - parts_[part_];
    parts_[part_] = static_cast<double>(planned);
    Show(before_ + static_cast<double>(std::min(done, planned)));
  }
  void End() {
    if (setup_ == nullptr) return;
    setup_->ProgressBar1->setValue(0);
    if (setup_->KeepProgressFrame) return;
    setup_->TempTableFrame->hide();
    setup_->repaint();
  }

 private:
  void Show(double done) {
    if (setup_ == nullptr || total_ <= 0) return;
    const int value = static_cast<int>(std::min(100.0, std::floor(done * 100 / total_)));
    if (value <= setup_->ProgressBar1->value()) return;
    setup_->ProgressBar1->setValue(value);
    setup_->ProgressBar1->repaint();
  }

  ReportSetup* setup_;
  std::vector<double> parts_;
  size_t part_ = 0;
  double before_ = 0;
  double total_ = 0;
};

// The rows of `table`, or 0 when it cannot be counted.
double RowCount(dao::Database& db, const QString& table, const QString& what = QStringLiteral("COUNT(*)")) {
  try {
    return db.OpenQuery(QStringLiteral("SELECT ") + what + QStringLiteral(" FROM ") + Br(table)).rows.at(0).at(0).toDouble();
  } catch (const dao::Error&) {
    return 0;
  }
}

double Per(double rows, double of) { return of > 0 ? rows / of : 0; }

}  // namespace

double SelectionWork::Total() const {
  double total = snapshot + cleanUp + rescore;
  for (double pass : passes) total += pass;
  return total;
}

SelectionWork EstimateSelectionWork(dao::Database& building, const QString& file, const SelectionCriteria& criteria,
                                    bool rescore) {
  SelectionWork work;
  work.snapshot = static_cast<double>(QFileInfo(file).size()) / 1024;
  const double audits = RowCount(building, QStringLiteral("Audit Main"));
  const double rooms = RowCount(building, QStringLiteral("Room Info"));
  double details = 0;
  for (const char* table : kDetailTables) details += RowCount(building, QString::fromUtf8(table));
  const double perAudit = 1 + Per(details, audits);
  const double perRoom = 1 + Per(audits, rooms) * perAudit;
  // Rows that one value of field k removes on average.
  const auto perValue = [&](int k) -> double {
    switch (k) {
      case FieldDate:
        return Per(audits, RowCount(building, QStringLiteral("Audit Main"), QStringLiteral("COUNT(DISTINCT [Date])"))) *
               perAudit;
      case FieldRoomNumber:
        return perRoom;
      case FieldRoomName:
        return Per(rooms, RowCount(building, QStringLiteral("Room Info"), QStringLiteral("COUNT(DISTINCT [Room Name])"))) *
               perRoom;
      case FieldRoomType:
        return 1 + Per(rooms, RowCount(building, QStringLiteral("Room Types"))) * perRoom;
      case FieldAuditor:
        return 1 + Per(audits, RowCount(building, QStringLiteral("Auditors"))) * perAudit;
      case FieldPrompt: {
        const double prompts = RowCount(building, QStringLiteral("Prompts"));
        return 1 + Per(details + RowCount(building, QStringLiteral("Scheme Prompts")), prompts);
      }
      default: {
        const QString table = QStringLiteral("Sort Field %1").arg(k - FieldSortField1 + 1);
        return 1 + Per(rooms, RowCount(building, table)) * perRoom;
      }
    }
  };
  const int order[] = {FieldDate,       FieldRoomNumber,     FieldRoomName,       FieldRoomType,
                       FieldAuditor,    FieldSortField1,     FieldSortField1 + 1, FieldSortField1 + 2,
                       FieldSortField1 + 3, FieldPrompt};
  for (size_t i = 0; i < std::size(order); ++i) {
    const int k = order[i];
    if (!criteria.remove[k].isEmpty()) work.passes[i] = static_cast<double>(criteria.remove[k].size()) * perValue(k);
  }
  work.cleanUp = audits;
  if (rescore) work.rescore = (audits + RowCount(building, QStringLiteral("Audits- Score"))) / 3;
  return work;
}

QString SelectionCopyPath() { return program::ProgramFolder + QStringLiteral("TEMP_EXTENDEDFORMULA.MDB"); }

SelectionCriteria ReadSelectionCriteria() {
  SelectionCriteria criteria;
  Formulate& window = FormulateWindow();
  for (int k = 0; k < FormulateFields; ++k) {
    // The line's last character read as a number: 0 (or no digit) shows.
    const QChar flag = window.FieldFlag(k);
    criteria.show[k] = !flag.isDigit() || flag.digitValue() == 0;
    QTreeWidget* list = window.ListView1[k];
    bool anyChecked = false;
    for (int i = 0; i < list->topLevelItemCount() && !anyChecked; ++i) {
      anyChecked = list->topLevelItem(i)->checkState(0) == Qt::Checked;
    }
    if (!anyChecked) continue;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      const bool checked = list->topLevelItem(i)->checkState(0) == Qt::Checked;
      if (checked != criteria.show[k]) criteria.remove[k].append(list->topLevelItem(i)->text(0));
    }
  }
  return criteria;
}

void ApplySelectionCriteria(dao::Database& copy, const SelectionCriteria& criteria, const std::function<void()>& step,
                            const std::function<void(long long done, long long total)>& within) {
  const auto pass = [&](int k, const std::function<void(PassWork&)>& run) {
    step();
    PassWork work(copy, within);
    if (!criteria.remove[k].isEmpty()) run(work);
  };
  const auto values = [&](int k) -> const QStringList& { return criteria.remove[k]; };
  pass(FieldDate, [&](PassWork& w) { DatePass(copy, w, values(FieldDate)); });
  pass(FieldRoomNumber, [&](PassWork& w) { RoomNumberPass(copy, w, values(FieldRoomNumber)); });
  pass(FieldRoomName, [&](PassWork& w) { RoomWalkPass(copy, w, QStringLiteral("Room Name"), values(FieldRoomName)); });
  pass(FieldRoomType, [&](PassWork& w) { RoomTypePass(copy, w, values(FieldRoomType)); });
  pass(FieldAuditor, [&](PassWork& w) { AuditorPass(copy, w, values(FieldAuditor)); });
  for (int k = 1; k <= 4; ++k) {
    const int field = FieldSortField1 + k - 1;
    pass(field, [&](PassWork& w) { SortFieldPass(copy, w, k, criteria.show[field], values(field)); });
  }
  pass(FieldPrompt, [&](PassWork& w) { PromptPass(copy, w, values(FieldPrompt)); });
  step();
  RemoveAuditsWithoutDetails(copy);
}

bool BuildExtendedSelectionDatabase() {
  // The choices as they stand (the window is made first when needed, while the
  // building database is still open).
  const SelectionCriteria criteria = ReadSelectionCriteria();
  ui::SetMousePointer(ui::Pointer::Hourglass);
  database::CloseBuildingDatabase();
  Progress progress;
  const QString path = SelectionCopyPath();
  // The previous copy goes with its lock file and journal; a copy that is not
  // there is no failure.
  try {
    dao::DeleteDatabaseFile(path);
  } catch (const dao::Error&) {
  }
  ui::DoEvents();

  std::shared_ptr<dao::Database> copy;
  try {
    {
      // A consistent snapshot of the building, even while another PC writes.
      const QString file = program::DataFolder + program::CurrentDatabaseFile;
      std::shared_ptr<dao::Database> building = dao::OpenDatabase(file, false, true);
      progress.Plan(EstimateSelectionWork(*building, file, criteria, RescoreExtendedSelection));
      // The bar follows the snapshot's parts of 64 pages.
      const double parts = std::max(1.0, std::ceil(static_cast<double>(QFileInfo(file).size()) / (64.0 * 4096)));
      long long partsDone = 0;
      building->SnapshotTo(path, [&] {
        progress.Share(static_cast<double>(++partsDone) / parts);
        ui::KeepPainting();
      });
      building->Close();
    }
    ui::DoEvents();
    copy = dao::OpenDatabase(path, true);
    {
      // Undone on every way out before the copy is closed and deleted.
      dao::Transaction selection;
      ApplySelectionCriteria(
          *copy, criteria, [&] { progress.Step(); },
          [&](long long done, long long total) { progress.Rows(done, total); });
      progress.Step();
      selection.Commit();
    }
    if (QCheckBox* useFormula = GraphsUseFormula()) useFormula->setEnabled(true);
    copy->Close();
    copy.reset();
    if (RescoreExtendedSelection) {
      progress.Step();
      // The bar follows the audits scored again; the windows keep painting
      // meanwhile (the rescoring takes no input while it holds its
      // transaction).
      scoring::RecalculateAuditScores(true, false, true, [&](double share) { progress.Share(share); });
      // The rescoring was the last part: the bar shows the whole done.
      progress.Step();
    }
  } catch (const ui::ProgramEnded&) {
    throw;
  } catch (const std::exception& e) {
    const QString text = kit::FailureText(e);
    if (copy) {
      try {
        copy->Close();
      } catch (const dao::Error&) {
      }
      copy.reset();
    }
    try {
      dao::DeleteDatabaseFile(path);
    } catch (const dao::Error&) {
    }
    progress.End();
    database::OpenExtendedSelectionCopy = false;
    database::ReopenAfterOperation(database::Reopen::Open, database::LockNotice::AfterOutcome);
    ui::SetMousePointer(ui::Pointer::Default);
    ui::MsgBox(QStringLiteral("The selected data could not be copied to ") + path + QStringLiteral(": ") + text +
                   QLatin1Char('.'),
               ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("CANNOT SELECT DATA"));
    database::OfferReopenAfterLock();
    return false;
  }
  progress.End();
  ui::SetMousePointer(ui::Pointer::Default);
  return true;
}

}  // namespace reports
