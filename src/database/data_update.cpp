// The customer data update's offer and apply phases.
//
// The apply phase changes the building database inside one transaction: either
// every change is made and logged, or none is and the earlier log of the
// database stays as it was. The log lines are gathered while the work goes on
// and written to a temporary file beside the log before the commit, so a log
// that cannot be written undoes the update; the file is renamed into place only
// once the commit has succeeded, so no log ever tells of an update that a cut
// off or failed commit did not keep.
#include "database/data_update.h"

#include <QStringList>

#include <memory>
#include <vector>

#include "database/upgrade.h"
#include "kit/editor_parts.h"
#include "platform/files/files.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"
#include "program/switches.h"

namespace database {

bool DataUpdateAppliedByLastUpgrade = false;

namespace {

const QString kTemplateName = QStringLiteral("ZNTORIG.MDB");
const QString kRenumbered = QStringLiteral("11500");
const QString kRenumberedTo = QStringLiteral("10650");
const QString kRemovedPrompt = QStringLiteral("20100");
const QString kRemovedComment = QStringLiteral("C3300");
const QString kCannotUpdate = QStringLiteral("CANNOT UPDATE");

// A catalogue table copied from the template with the fields it takes.
struct CatalogueTable {
  const char* name;
  std::vector<const char*> fields;
};

const std::vector<CatalogueTable>& CatalogueTables() {
  static const std::vector<CatalogueTable> tables = {
      {"Comments", {"Comment Code", "DC Description", "PC Description"}},
      {"Comments- Category", {"Category", "Comment Code"}},
      {"Comments- Category- Describe", {"Category", "Description"}},
      {"Comments- Prompts", {"Comment Code", "Prompt"}},
      {"Prompts", {"Prompt", "Description", "Type", "Help"}},
  };
  return tables;
}

bool Flagged(program::Flag flag) { return flag != program::FlagOff; }

bool BelowDataUpdateVersion(const QString& version) {
  return runtime::CompareBinary(version, QString::fromLatin1(DataUpdateVersion)) < 0;
}

bool IsTemplate(const QString& openPath) { return openPath.toUpper().contains(kTemplateName); }

// Why the apply phase stopped, in words for the log and the message.
class Failure {
 public:
  explicit Failure(QString reason) : reason_(std::move(reason)) {}
  const QString& reason() const { return reason_; }

 private:
  QString reason_;
};

// Runs one part of the work; a database error stops the update, named after
// what was being done.
template <class F>
void Doing(const QString& what, F&& work) {
  try {
    work();
  } catch (const dao::Error& e) {
    throw Failure(what + QStringLiteral(": ") + kit::EngineText(e));
  }
}

// Moves to the first row; an empty table simply has none.
void MoveToFirst(dao::Recordset& rs) {
  try {
    rs.MoveFirst();
  } catch (const dao::Error&) {
  }
}

// The lines of the log, written all at once to a new file that replaces the
// older log of the database only when put in place.
class UpdateLog {
 public:
  explicit UpdateLog(const QString& path) : file_(files::ResolvePath(path)) {}

  void Add(const QString& line) { lines_ << line; }
  // Creates the new file beside the log; the older log is not touched yet.
  bool Create() { return file_.Open(); }
  // Writes the lines to the new file and puts them on disk.
  bool WriteLines() {
    QByteArray bytes;
    for (const QString& line : lines_) {
      bytes += line.toUtf8();
      bytes += "\r\n";
    }
    return file_.Write(bytes) && file_.Finish();
  }
  // Replaces the older log by the new file.
  bool PutInPlace() { return file_.Commit(); }
  // Drops the new file: the older log stays as it was.
  void Discard() { file_.Discard(); }

 private:
  files::ReplacingFile file_;
  QStringList lines_;
};

// The work of the apply phase on one database.
class DataUpdate {
 public:
  DataUpdate(dao::Database& db, const QString& logPath) : db_(db), log_(logPath) {}

  // Throws Failure; the caller undoes the transaction.
  void Run();
  // Closes the template, after the transaction has ended.
  void CloseTemplate();
  UpdateLog& log() { return log_; }

 private:
  void OpenTemplate();
  void BuildingInfo();
  void CopyCatalogue(const CatalogueTable& table, dao::Recordset& source);
  void SchemePrompts();
  void RenumberPrompts(const QString& table, const QString& mark, bool keepExistingOnCollision,
                       dao::Recordset& rs);
  void AuditTables();
  void Stamp();

  dao::Database& db_;
  UpdateLog log_;
  std::shared_ptr<dao::Database> template_;
  std::vector<std::unique_ptr<dao::Recordset>> sources_;
};

void DataUpdate::OpenTemplate() {
  const QString path = program::ProgramFolder + QStringLiteral("6c.mdb");
  Doing(QStringLiteral("opening the template ") + path, [&] {
    template_ = dao::OpenDatabase(path);
    for (const CatalogueTable& t : CatalogueTables()) sources_.push_back(template_->OpenTable(QString::fromUtf8(t.name)));
  });
}

void DataUpdate::CloseTemplate() {
  for (auto& rs : sources_) {
    try {
      rs->Close();
    } catch (const dao::Error&) {
    }
  }
  sources_.clear();
  if (template_) {
    try {
      template_->Close();
    } catch (const dao::Error&) {
    }
    template_.reset();
  }
}

// The customer's version texts; a building without its settings row keeps
// none, as does one whose fields refuse them. The log line is written either
// way.
void DataUpdate::BuildingInfo() {
  try {
    std::unique_ptr<dao::Recordset> rs = db_.OpenTable(QStringLiteral("Building Info"));
    MoveToFirst(*rs);
    if (rs->HasCurrent()) {
      rs->Edit();
      try {
        rs->Set("Usage_CompanyName", QStringLiteral("Brevant Audit Database"));
        rs->Set("Usage_DatabaseVersion", QStringLiteral("Version 6C"));
        rs->Update();
      } catch (const dao::Error&) {
        rs->CancelUpdate();
      }
    }
    rs->Close();
  } catch (const dao::Error&) {
  }
  log_.Add(QStringLiteral("(1) Database version info updated to: 'Brevant Audit Database Version 6C'."));
}

void DataUpdate::CopyCatalogue(const CatalogueTable& table, dao::Recordset& source) {
  const QString name = QString::fromUtf8(table.name);
  std::unique_ptr<dao::Recordset> rs;
  Doing(QStringLiteral("emptying ") + name, [&] {
    rs = db_.OpenTable(name);
    MoveToFirst(*rs);
    while (!rs->IsEOF()) {
      rs->Delete();
      rs->MoveNext();
    }
  });
  log_.Add(QStringLiteral("(2) All data purged from ") + name + QStringLiteral("."));

  Doing(QStringLiteral("copying into ") + name, [&] {
    MoveToFirst(source);
    while (!source.IsEOF()) {
      rs->AddNew();
      QStringList values;
      for (const char* field : table.fields) {
        const dao::Variant value = source.Get(field);
        rs->Set(field, value);
        values << value.toString();
      }
      rs->Update();
      log_.Add(QStringLiteral("(2) ") + values.join(QStringLiteral(", ")) + QStringLiteral(" copied into ") + name +
               QStringLiteral("."));
      source.MoveNext();
    }
    rs->Close();
  });
}

// Scheme rows are changed where the engine lets them: a renumbered prompt that
// the scheme holds already stays as it was.
void DataUpdate::SchemePrompts() {
  std::unique_ptr<dao::Recordset> rs;
  try {
    rs = db_.OpenTable(QStringLiteral("Scheme Prompts"));
  } catch (const dao::Error&) {
    return;
  }
  MoveToFirst(*rs);
  while (!rs->IsEOF()) {
    try {
      const QString prompt = rs->Get("Prompt").toString();
      if (prompt == kRenumbered) {
        rs->Edit();
        try {
          rs->Set("Prompt", kRenumberedTo);
          rs->Update();
          log_.Add(QStringLiteral("(3) Prompt 11500 changed to 10650 in Scheme Prompts."));
        } catch (const dao::Error&) {
          rs->CancelUpdate();
        }
      } else if (prompt == kRemovedPrompt) {
        rs->Delete();
        log_.Add(QStringLiteral("(3) Prompt 20100 removed from Scheme Prompts."));
      }
      rs->MoveNext();
    } catch (const dao::Error&) {
      break;
    }
  }
  try {
    rs->Close();
  } catch (const dao::Error&) {
  }
}

// One pass over an audit table in stored order. Where the audit holds a row
// for "10650" already (its key allows one), that row is kept and the "11500"
// row goes.
void DataUpdate::RenumberPrompts(const QString& table, const QString& mark, bool keepExistingOnCollision,
                                 dao::Recordset& rs) {
  const QString changed = QStringLiteral("(%1) Prompt 11500 changed to 10650 in %2.").arg(mark, table);
  const QString removed11500 = QStringLiteral("(%1) Prompt 11500 removed from %2.").arg(mark, table);
  const QString removed20100 = QStringLiteral("(%1) Prompt 20100 removed from %2.").arg(mark, table);
  const int prompt = rs.Definition().fieldIndex(QStringLiteral("Prompt"));
  if (prompt < 0) throw dao::Error(dao::ErrItemNotFound, QStringLiteral("The table has no field Prompt."));
  MoveToFirst(rs);
  while (!rs.IsEOF()) {
    const QString value = rs.Get(prompt).toString();
    if (value == kRenumbered) {
      rs.Edit();
      rs.Set(prompt, kRenumberedTo);
      try {
        rs.Update();
        log_.Add(changed);
      } catch (const dao::Error& e) {
        rs.CancelUpdate();
        if (!keepExistingOnCollision || e.number() != dao::ErrDuplicateKey) throw;
        rs.Delete();
        log_.Add(removed11500);
      }
    } else if (value == kRemovedPrompt) {
      rs.Delete();
      log_.Add(removed20100);
    }
    rs.MoveNext();
  }
}

void DataUpdate::AuditTables() {
  for (const QString& table : {QStringLiteral("Audits- Score"), QStringLiteral("Audits- Paragraph")}) {
    Doing(QStringLiteral("changing the prompts of ") + table, [&] {
      std::unique_ptr<dao::Recordset> rs = db_.OpenTable(table);
      RenumberPrompts(table, QStringLiteral("4a"), true, *rs);
      rs->Close();
    });
  }

  const QString comments = QStringLiteral("Audits- Prompt Comment");
  Doing(QStringLiteral("changing the prompts of ") + comments, [&] {
    std::unique_ptr<dao::Recordset> rs = db_.OpenTable(comments);
    RenumberPrompts(comments, QStringLiteral("4b"), false, *rs);

    const int comment = rs->Definition().fieldIndex(QStringLiteral("Prompt Comment"));
    if (comment < 0) throw dao::Error(dao::ErrItemNotFound, QStringLiteral("The table has no field Prompt Comment."));
    MoveToFirst(*rs);
    while (!rs->IsEOF()) {
      if (rs->Get(comment).toString() == kRemovedComment) {
        rs->Delete();
        log_.Add(QStringLiteral("(4c) Prompt Comment C3300 removed from Audits- Prompt Comment."));
      }
      rs->MoveNext();
    }
    rs->Close();
  });
}

// The version row, added when the table has none.
void DataUpdate::Stamp() {
  Doing(QStringLiteral("writing the version"), [&] {
    std::unique_ptr<dao::Recordset> rs = db_.OpenTable(QStringLiteral("adbInfo"));
    MoveToFirst(*rs);
    if (rs->HasCurrent())
      rs->Edit();
    else
      rs->AddNew();
    rs->Set("Version", QString::fromLatin1(DataUpdateVersion));
    rs->Update();
    rs->Close();
  });
}

void DataUpdate::Run() {
  OpenTemplate();
  if (!log_.Create()) throw Failure(QStringLiteral("the log file cannot be written"));
  BuildingInfo();
  const std::vector<CatalogueTable>& tables = CatalogueTables();
  for (size_t i = 0; i < tables.size(); ++i) CopyCatalogue(tables[i], *sources_[i]);
  SchemePrompts();
  AuditTables();
  log_.Add(QStringLiteral("(5) Database version updated to: 1.6.3."));
  Stamp();
  if (!log_.WriteLines()) throw Failure(QStringLiteral("the log file cannot be written"));
}

}  // namespace

void OfferDataUpdate(const QString& openPath, const QString& startVersion) {
  if (!BelowDataUpdateVersion(startVersion) || IsTemplate(openPath) || !Flagged(DataUpdateRequested)) return;
  ui::SetMousePointer(ui::Pointer::Default);

  bool yes = Flagged(DataUpdateAccepted);
  if (!yes) {
    // The question is titled with the switch that grants the update.
    yes = ui::MsgBox(QStringLiteral("A database DATA update is required, would you like to perform it now?"),
                     ui::Buttons::YesNo, ui::Icon::Question,
                     program::SwitchWordTitle(program::CurrentSwitchWords.customerAdmin),
                     ui::Answer::No) == ui::Answer::Yes;
  }
  if (!yes) {
    // No later database of the run is asked or updated.
    DataUpdateRequested = program::FlagOff;
    return;
  }

  DataUpdateAccepted = program::FlagOn;
  const QString folder = program::ProgramFolder;
  if (!files::CopyFile(folder + QStringLiteral("6c.upd"), folder + QStringLiteral("6c.mdb"), true)) {
    ui::SetMousePointer(ui::Pointer::Default);
    ui::MsgBox(QStringLiteral("Cannot create Brevant VRA template database.  Please update DA Vedir from the maker's "
                              "web site and try again."),
               ui::Buttons::OK, ui::Icon::Exclamation, kCannotUpdate);
    ui::EndProgram();
  }
}

bool ApplyDataUpdate(dao::Database& db, const QString& path, const QString& startVersion) {
  const bool wanted = BelowDataUpdateVersion(startVersion) || Flagged(program::ForceDataUpdate);
  if (!wanted || IsTemplate(db.path()) || !Flagged(DataUpdateRequested)) return false;

  DataUpdate update(db, db.path() + QStringLiteral(".6c.log"));
  QString failure;
  // The commit failed after the building's changes were committed (another
  // file written in the same transaction failed): the update is kept.
  QString keptDespite;
  {
    // Undone before the template closes, whatever stops the update. The
    // template, only read, is committed before the building, so a template
    // that fails its commit leaves nothing of the update stored.
    dao::Transaction transaction;
    try {
      update.Run();
      files::PassMark(QStringLiteral("data update commit"));
      try {
        transaction.Commit();
      } catch (const dao::Error& e) {
        if (e.number() != dao::ErrPartlyCommitted || db.inTransaction())
          throw Failure(QStringLiteral("saving the changes: ") + kit::EngineText(e));
        keptDespite = e.text();
      }
    } catch (const Failure& f) {
      failure = f.reason();
      transaction.Rollback();
    }
  }
  update.CloseTemplate();
  if (!keptDespite.isEmpty()) {
    ui::SetMousePointer(ui::Pointer::Default);
    ui::MsgBox(QStringLiteral("The data update of ") + path + QStringLiteral(" was stored.  ") + keptDespite,
               ui::Buttons::OK, ui::Icon::Exclamation, kCannotUpdate);
  }

  if (!failure.isEmpty()) {
    update.log().Discard();
    ui::SetMousePointer(ui::Pointer::Default);
    ui::MsgBox(QStringLiteral("The data update of ") + path + QStringLiteral(" failed and was undone: ") + failure +
                   QStringLiteral("."),
               ui::Buttons::OK, ui::Icon::Exclamation, kCannotUpdate);
    return false;
  }
  // The update is kept: its log replaces the older one. Should the rename
  // fail, the older log stays and the new file is dropped.
  update.log().PutInPlace();
  DataUpdateApplied = program::FlagOn;
  return true;
}

}  // namespace database
