// The structure upgrade of one database file.
//
// Each step adds what an older file lacks. A failing database operation is
// skipped and its step goes on with the next operation; the "error state" of a
// step records whether anything failed since the step cleared it, which is how a
// step knows that a field it appended is new and must be filled.
//
// A step that changes a definition and then fills it does both in one
// transaction: a run cut off in between leaves the step wholly undone, so the
// next upgrade finds the field missing and runs the step again, fill included.
//
// The version stamp is written only when every step could be written: a step
// that a full disk (or any failure to write) stopped keeps the old version, so
// the next upgrade runs it again. A file that carries the current version but
// lacks a table that the plain upgrade makes (stamped over a failed step by an
// earlier program) is brought up to date like a lower version.
#include "database/upgrade.h"

#include "database/schema.h"

#include <QStringList>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "database/data_update.h"
#include "platform/dao/dao.h"
#include "platform/files/files.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"

namespace database {

program::Flag DataUpdateRequested = program::FlagOff;
program::Flag DataUpdateAccepted = program::FlagOff;
program::Flag DataUpdateApplied = program::FlagOff;

void ResetUpgradeState() {
  UpdatedDatabaseCount = 0;
  DataUpdateAppliedByLastUpgrade = false;
  DataUpdateRequested = program::FlagOff;
  DataUpdateAccepted = program::FlagOff;
  DataUpdateApplied = program::FlagOff;
}

namespace {

using dao::FieldType;

const QString kAdbInfo = QStringLiteral("adbInfo");
const QString kSchemeNames = QStringLiteral("Scheme Names");
const QString kPromptComment = QStringLiteral("Audits- Prompt Comment");
const QString kBuildingInfo = QStringLiteral("Building Info");
const QString kAuditMain = QStringLiteral("Audit Main");
const QString kRoomInfo = QStringLiteral("Room Info");
const QString kPrompt = QStringLiteral("PRMPT");
const QString kCategoryDescribe = QStringLiteral("Comments- Category- Describe");
const QString kCategory = QStringLiteral("Comments- Category");

// A field as the upgrade defines it: name, type and (Text only) size, with the
// engine's defaults for everything else (no zero-length text).
dao::FieldDef NewField(const QString& name, FieldType type, int size = 0) {
  dao::FieldDef f;
  f.name = name;
  f.type = type;
  f.size = type == FieldType::Text ? size : 0;
  f.allowZeroLength = false;
  return f;
}
dao::FieldDef TextField(const QString& name, int size) { return NewField(name, FieldType::Text, size); }
dao::FieldDef IntegerField(const QString& name) { return NewField(name, FieldType::Integer); }

dao::IndexDef NewIndex(const QString& name, const QString& fields, bool primary = false, bool unique = false) {
  return dao::IndexDef::Make(name, fields, primary, unique);
}

bool VersionLower(const QString& version, const QString& required) {
  return runtime::CompareBinary(version, required) < 0;
}

QString Required() { return program::RequiredDatabaseVersion; }

// Moves to the first row; an empty table (which the engine refuses to move in)
// simply has none.
bool MoveToFirst(dao::Recordset& rs) {
  try {
    rs.MoveFirst();
  } catch (const dao::Error&) {
    return false;
  }
  return rs.HasCurrent();
}

// The "Scheme Names" layout, 23 fields with its primary key.
dao::TableDef SchemeNamesDef() {
  dao::TableDef def;
  def.name = kSchemeNames;
  def.fields.push_back(TextField(QStringLiteral("Scheme Number"), 8));
  def.fields.push_back(TextField(QStringLiteral("Description"), 25));
  for (int k = 0; k <= 9; ++k) def.fields.push_back(IntegerField(QStringLiteral("Score%1").arg(k)));
  def.fields.push_back(IntegerField(QStringLiteral("Show510Prompts")));
  for (int k = 0; k <= 9; ++k) def.fields.push_back(TextField(QStringLiteral("Score Text %1").arg(k), 28));
  def.indexes.push_back(NewIndex(QStringLiteral("PrimaryKey"), QStringLiteral("Scheme Number"), true, true));
  return def;
}

class Upgrader {
 public:
  Upgrader(dao::Database& db, const QString& path, bool force) : db_(db), path_(path), force_(force) {}

  UpgradeResult Run();
  // The first failure to write the file that a step met, if any.
  const std::optional<dao::Error>& WriteFailure() const { return writeFailure_; }

 private:
  // ---- The error state.
  // Runs one database operation; a failure is remembered and skipped.
  template <class F>
  void Try(F&& op) {
    try {
      op();
    } catch (const dao::Error& e) {
      Failed(e);
    }
  }
  // Remembers a failure; the first that could not write the file (a full
  // disk, an I/O error, a lock) is kept for the caller, who would otherwise
  // see only what the upgrade left undone, and it keeps the version stamp
  // from being written. The refusals a step expects (a field or index that
  // exists, a table the plain upgrade does not make, a row that cannot be
  // saved) are passed over.
  void Failed(const dao::Error& e) {
    failed_ = true;
    if (IsWriteFailure(e.number())) NotWritten(e);
  }
  void NotWritten(const dao::Error& e) {
    if (!writeFailure_) writeFailure_ = e;
  }
  static bool IsWriteFailure(int number) {
    switch (number) {
      case dao::ErrDiskError:
      case dao::ErrLocked:
      case dao::ErrReadOnly:
      case dao::ErrCannotOpenFile:
      case dao::ErrNotADatabase:
      case dao::ErrEngineFailure:
        return true;
      default:
        return false;
    }
  }
  void ClearErrors() { failed_ = false; }
  // The start of most steps: pending events run and the error state is cleared.
  void BeginStep() {
    ui::DoEvents();
    ClearErrors();
  }

  // ---- Definitions.
  bool TableExists(const QString& table) {
    try {
      db_.OpenTable(table)->Close();
      return true;
    } catch (const dao::Error&) {
      return false;
    }
  }
  // Creates the table when it is missing; an existing table is left as it is.
  // A missing table that cannot be made is a step not written, whatever the
  // engine's reason.
  void CreateWhenMissing(const dao::TableDef& def) {
    if (TableExists(def.name)) return;
    try {
      db_.CreateTable(def);
    } catch (const dao::Error& e) {
      failed_ = true;
      NotWritten(e);
    }
  }
  void AppendField(const QString& table, const dao::FieldDef& field) {
    Try([&] { db_.AppendField(table, field); });
  }
  void AppendIndex(const QString& table, const dao::IndexDef& index) {
    Try([&] { db_.AppendIndex(table, index); });
  }

  // ---- Transactions.
  // Runs a step's definition change and its fill as one transaction. A commit
  // that fails undoes the whole step, which the next upgrade then runs again;
  // a failure that stops the step undoes it too on its way out.
  template <class F>
  void AsOneChange(F&& step) {
    dao::Transaction change;
    step();
    try {
      change.Commit();
    } catch (const dao::Error& e) {
      Failed(e);
    }
  }

  // ---- Row walks. Every walk that changes rows runs in one transaction, as
  // the file is held exclusively; a row that cannot be saved is skipped.
  // `wants` picks the rows to change; `fill` sets the values of one of them.
  // `mark` (when given) is passed once the first row is filled.
  void FillRows(const QString& table, const QString& index,
                const std::function<bool(dao::Recordset&)>& wants,
                const std::function<void(dao::Recordset&)>& fill, const QString& mark = QString()) {
    std::unique_ptr<dao::Recordset> rs;
    try {
      rs = db_.OpenTable(table);
      if (!index.isEmpty()) rs->SetIndex(index);
    } catch (const dao::Error& e) {
      Failed(e);
      return;
    }
    dao::Transaction walk;
    bool marked = mark.isEmpty();
    try {
      MoveToFirst(*rs);
      while (!rs->IsEOF()) {
        if (wants(*rs)) {
          try {
            rs->Edit();
            fill(*rs);
            rs->Update();
            if (!marked) {
              marked = true;
              files::PassMark(mark);
            }
          } catch (const dao::Error& e) {
            Failed(e);
            if (rs->EditMode()) rs->CancelUpdate();
          }
        }
        rs->MoveNext();
      }
    } catch (const dao::Error& e) {
      Failed(e);
    }
    rs->Close();
    walk.Commit();
  }
  void FillAll(const QString& table, const std::function<void(dao::Recordset&)>& fill, const QString& mark) {
    FillRows(table, QString(), [](dao::Recordset&) { return true; }, fill, mark);
  }

  // ---- Steps.
  QString ReadFirstVersion(bool* found);
  void CommentsPrompts();
  void ItemComments();
  void PromptsHelp();
  void RebuildSchemeNames();
  void Show510Prompts();
  void AdbInfo();
  void PromptCommentIndexes();
  void SavedFormulas();
  void QuestionPoints();
  void ConvertQuestionPoints();
  void Option10();
  void CommentCategories();
  void PromptCommentCategory();
  void AuditMainFields();
  // The customer data update's offer and apply phases.
  void OfferDataUpdate() { database::OfferDataUpdate(db_.path(), startVersion_); }
  void ApplyDataUpdate() {
    appliedHere_ = database::ApplyDataUpdate(db_, path_, startVersion_);
    if (appliedHere_) DataUpdateAppliedByLastUpgrade = true;
  }
  void StampVersion();
  // Whether the two tables that only the plain upgrade makes are there.
  bool HasCommentCategoryTables();

  dao::Database& db_;
  QString path_;
  bool force_;
  bool appliedHere_ = false;  // the data update was applied in this call
  bool failed_ = false;
  std::optional<dao::Error> writeFailure_;
  UpgradeResult result_ = UpgradeResult::Unchanged;
  QString startVersion_;
};

QString Upgrader::ReadFirstVersion(bool* found) {
  *found = false;
  try {
    std::unique_ptr<dao::Recordset> rs = db_.OpenTable(kAdbInfo);
    if (MoveToFirst(*rs)) {
      *found = true;
      const QString v = rs->Get(QStringLiteral("Version")).toString();
      rs->Close();
      return v;
    }
    rs->Close();
  } catch (const dao::Error& e) {
    Failed(e);
  }
  return QString();
}

void Upgrader::CommentsPrompts() {
  BeginStep();
  dao::TableDef def;
  def.name = QStringLiteral("Comments- Prompts");
  def.fields = {TextField(QStringLiteral("Comment Code"), 5), TextField(QStringLiteral("Prompt"), 5)};
  def.indexes = {NewIndex(QStringLiteral("CommentCode"), QStringLiteral("Comment Code")),
                 NewIndex(QStringLiteral("Prompt"), QStringLiteral("Prompt")),
                 NewIndex(QStringLiteral("CommentPrompt"), QStringLiteral("Comment Code;Prompt"))};
  CreateWhenMissing(def);
}

void Upgrader::ItemComments() {
  const QString table = QStringLiteral("Audits- Item Comments");
  BeginStep();
  dao::TableDef def;
  def.name = table;
  def.fields = {NewField(QStringLiteral("Audit_ID"), FieldType::Long), TextField(QStringLiteral("Prompt"), 5),
                TextField(QStringLiteral("Type"), 1), TextField(QStringLiteral("Comment"), 255)};
  def.indexes = {NewIndex(QStringLiteral("PrimaryKey"), QStringLiteral("Audit_ID;Prompt;Type"), true, true)};
  CreateWhenMissing(def);
  BeginStep();
  AppendIndex(table, NewIndex(QStringLiteral("AuditID"), QStringLiteral("Audit_ID")));
}

void Upgrader::PromptsHelp() {
  BeginStep();
  AppendField(QStringLiteral("Prompts"), TextField(QStringLiteral("Help"), 255));
}

void Upgrader::RebuildSchemeNames() {
  BeginStep();
  std::optional<dao::TableDef> old;
  try {
    old = db_.GetTableDef(kSchemeNames);
  } catch (const dao::Error& e) {
    Failed(e);
  }
  if (old && old->fields.size() >= 23) return;

  // The old rows, every value held as text (Null as the empty text).
  QStringList names;
  std::vector<QStringList> rows;
  if (old) {
    for (const dao::FieldDef& f : old->fields) names << f.name;
    try {
      std::unique_ptr<dao::Recordset> rs = db_.OpenTable(kSchemeNames);
      MoveToFirst(*rs);
      while (!rs->IsEOF()) {
        QStringList values;
        for (int i = 0; i < names.size(); ++i) values << rs->Get(i).toString();
        rows.push_back(values);
        rs->MoveNext();
      }
      rs->Close();
    } catch (const dao::Error& e) {
      Failed(e);
    }
  }

  // The old table is replaced inside one transaction: when the new table cannot
  // be made, the old one stays as it was, rows included.
  const dao::TableDef def = SchemeNamesDef();
  dao::Transaction rebuild;
  try {
    if (old) db_.DeleteTable(kSchemeNames);
    db_.CreateTable(def);
  } catch (const dao::Error& e) {
    Failed(e);
    return;
  }

  try {
    std::unique_ptr<dao::Recordset> rs = db_.OpenTable(kSchemeNames);
    for (const QStringList& held : rows) {
      rs->AddNew();
      for (int i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        if (def.fieldIndex(name) < 0) continue;
        const QString& text = held[i];
        const bool isText = name.compare(QLatin1String("Scheme Number"), Qt::CaseInsensitive) == 0 ||
                            name.compare(QLatin1String("Description"), Qt::CaseInsensitive) == 0;
        try {
          if (isText) {
            // A Null text stays Null: the new field does not take the empty text.
            if (!text.isEmpty()) rs->Set(name, text);
          } else {
            bool ok = false;
            const double number = text.trimmed().toDouble(&ok);
            if (ok && std::isfinite(number)) rs->Set(name, static_cast<long long>(std::floor(number)));
          }
        } catch (const dao::Error&) {
          // A value the field cannot hold leaves it empty.
        }
      }
      const bool customer = program::CustomerEdition != program::FlagOff;
      for (int k = 0; k <= 9; ++k) {
        QString scoreText;
        if (customer) {
          scoreText = k == 0 ? QStringLiteral("Pass") : k == 8 ? QStringLiteral("Fail - Prompt List") : QStringLiteral("-");
        } else {
          const dao::Variant score = rs->Get(QStringLiteral("Score%1").arg(k));
          scoreText = score.isNull() || score.toDouble() == 0 ? QStringLiteral("-") : QStringLiteral("Score %1").arg(k + 1);
        }
        rs->Set(QStringLiteral("Score Text %1").arg(k), scoreText);
      }
      try {
        rs->Update();
      } catch (const dao::Error&) {
        // An empty or repeated "Scheme Number": the row is dropped.
        rs->CancelUpdate();
      }
    }
    rs->Close();
  } catch (const dao::Error& e) {
    Failed(e);
  }
  rebuild.Commit();
  result_ = UpgradeResult::Changed;
}

void Upgrader::Show510Prompts() {
  BeginStep();
  AsOneChange([&] {
    AppendField(kSchemeNames, IntegerField(QStringLiteral("Show510Prompts")));
    if (!failed_)
      FillAll(
          kSchemeNames, [](dao::Recordset& rs) { rs.Set(QStringLiteral("Show510Prompts"), 10); },
          QStringLiteral("fill Show510Prompts"));
  });
}

void Upgrader::AdbInfo() {
  BeginStep();
  dao::TableDef def;
  def.name = kAdbInfo;
  def.fields = {TextField(QStringLiteral("Version"), 25)};
  CreateWhenMissing(def);
}

void Upgrader::PromptCommentIndexes() {
  BeginStep();
  Try([&] { db_.DeleteIndex(kPromptComment, QStringLiteral("PrimaryKey")); });
  BeginStep();
  AppendIndex(kPromptComment, NewIndex(QStringLiteral("AuditIDPrompt"), QStringLiteral("Audit_ID;Prompt")));
  BeginStep();
  AppendField(kBuildingInfo, NewField(QStringLiteral("Address"), FieldType::Memo));
  BeginStep();
  AppendIndex(kRoomInfo, NewIndex(QStringLiteral("RoomName"), QStringLiteral("Room Name")));
  BeginStep();
  AppendIndex(kAuditMain, NewIndex(QStringLiteral("AuditorID"), QStringLiteral("AuditorID")));
}

void Upgrader::SavedFormulas() {
  const QString describe = QStringLiteral("Saved Formulas- Describe");
  const QString formulas = QStringLiteral("Saved Formulas");
  BeginStep();
  dao::TableDef d;
  d.name = describe;
  d.fields = {IntegerField(QStringLiteral("Code")), TextField(QStringLiteral("Description"), 50)};
  for (int k = 0; k <= 9; ++k) d.fields.push_back(IntegerField(QStringLiteral("Option%1").arg(k)));
  CreateWhenMissing(d);
  BeginStep();
  AppendIndex(describe, NewIndex(QStringLiteral("PrimaryKey"), QStringLiteral("Code"), true, true));
  BeginStep();
  dao::TableDef f;
  f.name = formulas;
  f.fields = {IntegerField(QStringLiteral("Code")), IntegerField(QStringLiteral("Array")),
              TextField(QStringLiteral("Value"), 30)};
  CreateWhenMissing(f);
  BeginStep();
  AppendIndex(formulas, NewIndex(QStringLiteral("Code"), QStringLiteral("Code")));
  AppendIndex(formulas, NewIndex(QStringLiteral("CodeArray"), QStringLiteral("Code;Array")));
}

void Upgrader::QuestionPoints() {
  BeginStep();
  AsOneChange([&] { ConvertQuestionPoints(); });
}

void Upgrader::ConvertQuestionPoints() {
  const QString table = QStringLiteral("Prompt Questions");
  Try([&] { db_.RenameField(table, QStringLiteral("Weight"), QStringLiteral("Score_YES")); });
  AppendField(table, IntegerField(QStringLiteral("Score_NO")));
  if (failed_) return;

  // The points for yes are the building's own ceiling.
  qint16 ceiling = 0;
  try {
    std::unique_ptr<dao::Recordset> info = db_.OpenTable(kBuildingInfo);
    if (MoveToFirst(*info)) {
      const dao::Variant v = info->Get(QStringLiteral("QC Ceiling"));
      if (!v.isNull()) ceiling = runtime::ToInt16(runtime::LeadingNumber(v.toString())).value_or(0);
    }
    info->Close();
  } catch (const dao::Error& e) {
    Failed(e);
  }
  FillAll(
      table,
      [ceiling](dao::Recordset& rs) {
        rs.Set(QStringLiteral("Score_YES"), static_cast<int>(ceiling));
        rs.Set(QStringLiteral("Score_NO"), 1);
      },
      QStringLiteral("fill Score_NO"));
}

void Upgrader::Option10() {
  const QString table = QStringLiteral("Saved Formulas- Describe");
  BeginStep();
  AppendField(kBuildingInfo, NewField(QStringLiteral("QC Low Room Score"), FieldType::Double));
  BeginStep();
  AsOneChange([&] {
    AppendField(table, IntegerField(QStringLiteral("Option10")));
    if (!failed_)
      FillAll(
          table, [](dao::Recordset& rs) { rs.Set(QStringLiteral("Option10"), 0); }, QStringLiteral("fill Option10"));
  });
}

void Upgrader::CommentCategories() {
  const QString& describe = kCategoryDescribe;
  const QString& category = kCategory;
  BeginStep();
  dao::TableDef d;
  d.name = describe;
  d.fields = {TextField(QStringLiteral("Category"), 5), TextField(QStringLiteral("Description"), 20)};
  d.indexes = {NewIndex(QStringLiteral("PrimaryKey"), QStringLiteral("Category"), true, true)};
  CreateWhenMissing(d);
  Try([&] {
    std::unique_ptr<dao::Recordset> rs = db_.OpenTable(describe);
    if (rs->RecordCount() == 0) {
      rs->AddNew();
      rs->Set(QStringLiteral("Category"), kPrompt);
      rs->Set(QStringLiteral("Description"), QStringLiteral("PROMPT COMMENTS"));
      rs->Update();
    }
    rs->Close();
  });

  BeginStep();
  dao::TableDef c;
  c.name = category;
  c.fields = {TextField(QStringLiteral("Category"), 5), TextField(QStringLiteral("Comment Code"), 5)};
  c.indexes = {NewIndex(QStringLiteral("Category"), QStringLiteral("Category")),
               NewIndex(QStringLiteral("CommentCode"), QStringLiteral("Comment Code")),
               NewIndex(QStringLiteral("CetegoryComment"), QStringLiteral("Category;Comment Code"))};
  CreateWhenMissing(c);

  // Every comment of the catalogue starts as a prompt comment.
  std::unique_ptr<dao::Recordset> comments;
  std::unique_ptr<dao::Recordset> categories;
  try {
    comments = db_.OpenTable(QStringLiteral("Comments"));
    categories = db_.OpenTable(category);
  } catch (const dao::Error& e) {
    Failed(e);
    return;
  }
  bool empty = false;
  Try([&] { empty = categories->RecordCount() == 0; });
  if (empty) {
    dao::Transaction fill;
    try {
      comments->SetIndex(QStringLiteral("PrimaryKey"));
      MoveToFirst(*comments);
      while (!comments->IsEOF()) {
        Try([&] {
          categories->AddNew();
          categories->Set(QStringLiteral("Category"), kPrompt);
          categories->Set(QStringLiteral("Comment Code"), comments->Get(QStringLiteral("Comment Code")));
          try {
            categories->Update();
          } catch (const dao::Error&) {
            categories->CancelUpdate();
            throw;
          }
        });
        comments->MoveNext();
      }
    } catch (const dao::Error& e) {
      Failed(e);
    }
    fill.Commit();
  }
  comments->Close();
  categories->Close();
}

void Upgrader::PromptCommentCategory() {
  BeginStep();
  AppendField(kPromptComment, TextField(QStringLiteral("Category"), 5));
  BeginStep();
  AppendIndex(kPromptComment, NewIndex(QStringLiteral("Category"), QStringLiteral("Category")));
  // Runs at every upgrade, so comments added since the last one get theirs too.
  ui::DoEvents();
  FillRows(
      kPromptComment, QStringLiteral("AuditID"),
      [](dao::Recordset& rs) { return rs.Get(QStringLiteral("Category")).toString().isEmpty(); },
      [](dao::Recordset& rs) { rs.Set(QStringLiteral("Category"), kPrompt); });
  BeginStep();
  AppendField(QStringLiteral("Question Groups"), IntegerField(QStringLiteral("Score_YES")));
  AppendField(QStringLiteral("Question Groups"), IntegerField(QStringLiteral("Score_NO")));
  BeginStep();
  AppendIndex(kPromptComment, NewIndex(QStringLiteral("Comment"), QStringLiteral("Prompt Comment")));
  BeginStep();
  AppendField(kRoomInfo, NewField(QStringLiteral("Notes"), FieldType::Memo));
}

void Upgrader::AuditMainFields() {
  BeginStep();
  AsOneChange([&] {
    AppendField(kAuditMain, TextField(QStringLiteral("Time_End"), 8));
    if (!failed_) {
      FillRows(
          kAuditMain, QString(),
          [](dao::Recordset& rs) {
            return rs.Get(QStringLiteral("Time_End")).isNull() && !rs.Get(QStringLiteral("Time")).isNull();
          },
          [](dao::Recordset& rs) { rs.Set(QStringLiteral("Time_End"), rs.Get(QStringLiteral("Time"))); },
          QStringLiteral("fill Time_End"));
    }
  });
  BeginStep();
  AppendField(kBuildingInfo, TextField(QStringLiteral("Usage_CompanyName"), 25));
  AppendField(kBuildingInfo, TextField(QStringLiteral("Usage_DatabaseVersion"), 25));
  BeginStep();
  AppendField(kAuditMain, TextField(QStringLiteral("PalmUserID"), 30));
  BeginStep();
  AppendField(kAuditMain, TextField(QStringLiteral("PalmRoomNum"), 10));
}

void Upgrader::StampVersion() {
  ui::DoEvents();
  // The file that received the data update carries its own version; every
  // other file is stamped as usual.
  if (appliedHere_) return;
  // A step that could not be written keeps the old version: the next upgrade
  // then runs it again.
  if (writeFailure_) return;
  ClearErrors();
  Try([&] {
    std::unique_ptr<dao::Recordset> rs = db_.OpenTable(kAdbInfo);
    if (MoveToFirst(*rs)) {
      if (VersionLower(rs->Get(QStringLiteral("Version")).toString(), Required())) {
        rs->Edit();
        rs->Set(QStringLiteral("Version"), Required());
        rs->Update();
        result_ = UpgradeResult::Changed;
      }
    } else {
      // A file without the row could never be opened: it gets one.
      rs->AddNew();
      rs->Set(QStringLiteral("Version"), Required());
      rs->Update();
      result_ = UpgradeResult::Changed;
    }
    rs->Close();
  });
}

UpgradeResult Upgrader::Run() {
  bool found = false;
  ClearErrors();
  startVersion_ = ReadFirstVersion(&found);

  bool repair = false;
  if (!force_) {
    ClearErrors();
    const QString version = ReadFirstVersion(&found);
    if (found && !VersionLower(version, Required())) {
      if (HasCommentCategoryTables()) return UpgradeResult::Unchanged;
      // Stamped over a step that failed: the steps run again.
      repair = true;
    }
    // Without "adbInfo" the file could never be opened: the table is made in
    // both depths.
    AdbInfo();
  } else {
    CommentsPrompts();
    ItemComments();
    PromptsHelp();
    RebuildSchemeNames();
    Show510Prompts();
    AdbInfo();
    PromptCommentIndexes();
    SavedFormulas();
    QuestionPoints();
    Option10();
  }
  OfferDataUpdate();
  CommentCategories();
  PromptCommentCategory();
  AuditMainFields();
  ApplyDataUpdate();
  StampVersion();
  // A repaired file was changed though its stamp was current already.
  if (repair && !writeFailure_) result_ = UpgradeResult::Changed;
  return result_;
}

bool Upgrader::HasCommentCategoryTables() { return TableExists(kCategoryDescribe) && TableExists(kCategory); }

}  // namespace

bool PlainUpgradeCreates(const QString& table) {
  for (const QString* name : {&kAdbInfo, &kCategoryDescribe, &kCategory})
    if (table.compare(*name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

UpgradeResult UpgradeDatabase(const QString& path, bool force, std::optional<dao::Error>* writeFailure) {
  DataUpdateAppliedByLastUpgrade = false;
  if (writeFailure) writeFailure->reset();
  // Only an administrator's program may change the structure of a database.
  if (program::UpdateAdministrator == program::FlagOff) {
    ui::SetMousePointer(ui::Pointer::Default);
    ui::DoEvents();
    ui::MsgBox(QStringLiteral("The database ") + path +
                   QStringLiteral(" cannot be opened and may require an update.  Please ask your system "
                                  "administrator to perform a database update."),
               ui::Buttons::OK, ui::Icon::Information, QStringLiteral("CANNOT OPEN DATABASE"));
    ui::EndProgram();
  }

  // A file that is not a building database is let go before it is opened for
  // changes: that open would leave a lock file beside it and could change it
  // (a WAL-mode file is turned to the rollback journal). The check opens the
  // file read-only, which also plays back a commit a crashed writer left.
  if (!schema::IsBuildingDatabaseFile(path)) return UpgradeResult::NotABuildingDatabase;
  // The levels a caller holds open stay its own: a run that stops is undone
  // back to here, never further.
  const int depth = dao::TransactionDepth();
  std::shared_ptr<dao::Database> db;
  try {
    db = dao::OpenDatabase(path, /*exclusive=*/true);
  } catch (const dao::Error& e) {
    if (dao::HeldByAnother(e.number())) return UpgradeResult::InUse;
    if (writeFailure && (e.number() == dao::ErrDiskError || e.number() == dao::ErrCannotOpenFile)) *writeFailure = e;
    return e.number() == dao::ErrCannotOpenFile ? UpgradeResult::CannotWrite : UpgradeResult::NotABuildingDatabase;
  }

  UpgradeResult result = UpgradeResult::NotABuildingDatabase;
  std::optional<Upgrader> upgrader;
  try {
    // A file that is not a building database is let go unchanged.
    if (schema::HoldsBuildingTables(*db)) {
      upgrader.emplace(*db, path, force);
      result = upgrader->Run();
    }
  } catch (const dao::Error& e) {
    if (writeFailure && e.number() == dao::ErrDiskError) *writeFailure = e;
    // A failure outside the steps' own handling (a damaged file): whatever a
    // step left open is undone.
    dao::RollbackTo(depth);
    result = e.number() == dao::ErrDiskError ? UpgradeResult::CannotWrite : UpgradeResult::NotABuildingDatabase;
  }
  // A step's own failure to write comes before one that stopped the run; the
  // file is not up to date then, whatever else the run changed.
  if (upgrader && upgrader->WriteFailure()) {
    if (writeFailure) *writeFailure = upgrader->WriteFailure();
    result = UpgradeResult::CannotWrite;
  }
  try {
    db->Close();
  } catch (const dao::Error&) {
  }
  return result;
}

}  // namespace database
