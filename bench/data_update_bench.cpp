// The customer data update on the large building: the apply phase through the
// database layer (table cursors, one log line per changed row, one
// transaction) against plain SQL statements making the same changes.
//
// The large building's score prompts are renamed first, so that about one in
// twenty score, paragraph and comment rows is renumbered ("00001" becomes
// "11500"), one in twenty removed ("00002" becomes "20100"), audits that hold
// "00003" (now "10650") see the renumbering collide, and one comment code in
// two hundred becomes "C3300".
//
// The two sides must leave the same building: after each timed run every
// table's rows and values are read and checksummed, and a run that left
// another building than the others stops the run before the ratio.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>

#include <memory>
#include <stdexcept>
#include <string>

#include "database/data_update.h"
#include "database/upgrade.h"
#include "platform/dao/dao.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"
#include "support/large_building.h"
#include "support/plain_sqlite.h"
#include "support/program_setup.h"
#include "support/quiet_interaction.h"
#include "support/runner/ratio_reporter.h"
#include "support/same_outcome.h"
#include "support/sqlite_reads.h"

namespace {

// Answers with each box's default: the apply phase shows a message only when
// it fails, which the benchmark reports as an error.
bench::QuietInteraction* Silent() {
  static bench::QuietInteraction* installed = bench::InstallInteraction();
  return installed;
}

using bench::Exec;

QString Folder() { return bench::ScratchFolder(QStringLiteral("data-update")); }

dao::FieldDef Text(const QString& name, int size) {
  dao::FieldDef f;
  f.name = name;
  f.size = size;
  return f;
}

// The customer's catalogue: 400 comments with categories and links, and the
// 40 score prompts of the large building under their new numbers.
void WriteTemplate(const QString& path) {
  if (QFile::exists(path)) return;
  auto db = dao::CreateDatabase(path);
  const std::pair<QString, QStringList> tables[] = {
      {QStringLiteral("Comments"), {"Comment Code", "DC Description", "PC Description"}},
      {QStringLiteral("Comments- Category"), {"Category", "Comment Code"}},
      {QStringLiteral("Comments- Category- Describe"), {"Category", "Description"}},
      {QStringLiteral("Comments- Prompts"), {"Comment Code", "Prompt"}},
      {QStringLiteral("Prompts"), {"Prompt", "Description", "Type", "Help"}},
  };
  for (const auto& [table, fields] : tables) {
    dao::TableDef def;
    def.name = table;
    for (const QString& f : fields) def.fields.push_back(Text(f, 20));
    db->CreateTable(def);
  }
  dao::BeginTrans();
  auto add = [&](const QString& table, const QStringList& fields, const QStringList& values) {
    auto rs = db->OpenTable(table);
    rs->AddNew();
    for (int i = 0; i < fields.size(); ++i) rs->Set(fields[i], values[i]);
    rs->Update();
    rs->Close();
  };
  add(QStringLiteral("Comments- Category- Describe"), {"Category", "Description"}, {"PRMPT", "PROMPT COMMENTS"});
  for (int p = 0; p < bench::LargeBuildingShape::ScorePrompts; ++p) {
    const QString prompt = bench::LargeScorePrompt(p);
    add(QStringLiteral("Prompts"), {"Prompt", "Description", "Type", "Help"},
        {prompt, QStringLiteral("SCORE PROMPT %1").arg(p + 1), "S", "Score it"});
    for (int c = 0; c < 10; ++c) {
      const QString code = QStringLiteral("N%1").arg(p * 10 + c, 4, 10, QLatin1Char('0'));
      add(QStringLiteral("Comments"), {"Comment Code", "DC Description", "PC Description"}, {code, "NEW", "New comment"});
      add(QStringLiteral("Comments- Category"), {"Category", "Comment Code"}, {"PRMPT", code});
      add(QStringLiteral("Comments- Prompts"), {"Comment Code", "Prompt"}, {code, prompt});
    }
  }
  dao::CommitTrans();
  db->Close();
}

// The large building with the prompts renamed, made once.
QString Source() {
  const QString path = Folder() + QStringLiteral("ZNT_DATAUPDATE_SOURCE.MDB");
  if (QFile::exists(path)) return path;
  const QString partial = path + QStringLiteral(".part");
  QFile::remove(partial);
  if (!QFile::copy(bench::CachedLargeBuilding(), partial)) throw std::runtime_error("cannot copy the large building");
  sqlite3* db = nullptr;
  sqlite3_open(partial.toStdString().c_str(), &db);
  Exec(db, "BEGIN");
  for (const char* table : {"Audits- Score", "Audits- Paragraph", "Audits- Prompt Comment", "Scheme Prompts"}) {
    const std::string t = std::string("\"") + table + "\"";
    Exec(db, "UPDATE " + t + " SET \"Prompt\" = '11500' WHERE \"Prompt\" = '00001'");
    Exec(db, "UPDATE " + t + " SET \"Prompt\" = '20100' WHERE \"Prompt\" = '00002'");
    Exec(db, "UPDATE " + t + " SET \"Prompt\" = '10650' WHERE \"Prompt\" = '00003'");
  }
  Exec(db, "UPDATE \"Audits- Prompt Comment\" SET \"Prompt Comment\" = 'C3300' WHERE rowid % 200 = 0");
  Exec(db, "COMMIT");
  sqlite3_close(db);
  QFile::rename(partial, path);
  return path;
}

QString UpdatedPath() { return Folder() + QStringLiteral("ZNT_DATAUPDATE.MDB"); }

// A fresh copy of the prepared building to change.
QString FreshCopy() {
  const QString path = UpdatedPath();
  QFile::remove(path + QStringLiteral(".6c.log"));
  return bench::FreshCopy(Source(), path);
}

// The updated building each side left: every table's rows and values.
bench::SameOutcome<std::string>& Outcomes() {
  static bench::SameOutcome<std::string> outcomes("the updated building, layer / plain",
                                                  [](const std::string& tables) { return tables; });
  return outcomes;
}

void BM_ApplyThroughTheLayer(benchmark::State& state) {
  bench::QuietInteraction* ui = Silent();
  program::ProgramFolder = Folder();
  WriteTemplate(Folder() + QStringLiteral("6c.mdb"));
  for (auto _ : state) {
    QString path;
    std::shared_ptr<dao::Database> db;
    {
      bench::Untimed untimed(state);
      path = FreshCopy();
      database::DataUpdateRequested = program::FlagOn;
      db = dao::OpenDatabase(path, true);
    }
    const bool applied = database::ApplyDataUpdate(*db, path, QStringLiteral("1.6.2"));
    db->Close();
    if (!applied) {
      state.SkipWithError(("the update through the layer failed: " + ui->lastMessage.toStdString()).c_str());
      break;
    }
    bench::Untimed untimed(state);
    Outcomes().Ours(bench::DescribeTables(bench::TablesRead(UpdatedPath())));
  }
}

void BM_ApplyAsPlainSql(benchmark::State& state) {
  const QString folder = Folder();
  WriteTemplate(folder + QStringLiteral("6c.mdb"));
  for (auto _ : state) {
    QString path;
    {
      bench::Untimed untimed(state);
      path = FreshCopy();
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.toStdString().c_str(), &db);
    Exec(db, "ATTACH '" + (folder + QStringLiteral("6c.mdb")).toStdString() + "' AS tpl");
    Exec(db, "BEGIN");
    Exec(db, "UPDATE \"Building Info\" SET \"Usage_CompanyName\" = 'Brevant Audit Database', "
             "\"Usage_DatabaseVersion\" = 'Version 6C' WHERE rowid = (SELECT min(rowid) FROM \"Building Info\")");
    const std::pair<const char*, const char*> copies[] = {
        {"Comments", "\"Comment Code\", \"DC Description\", \"PC Description\""},
        {"Comments- Category", "\"Category\", \"Comment Code\""},
        {"Comments- Category- Describe", "\"Category\", \"Description\""},
        {"Comments- Prompts", "\"Comment Code\", \"Prompt\""},
        {"Prompts", "\"Prompt\", \"Description\", \"Type\", \"Help\""},
    };
    for (const auto& [table, fields] : copies) {
      const std::string t = std::string("\"") + table + "\"";
      Exec(db, "DELETE FROM main." + t);
      Exec(db, "INSERT INTO main." + t + " (" + fields + ") SELECT " + fields + " FROM tpl." + t);
    }
    Exec(db, "UPDATE OR IGNORE \"Scheme Prompts\" SET \"Prompt\" = '10650' WHERE \"Prompt\" = '11500'");
    Exec(db, "DELETE FROM \"Scheme Prompts\" WHERE \"Prompt\" = '20100'");
    for (const char* table : {"Audits- Score", "Audits- Paragraph"}) {
      const std::string t = std::string("\"") + table + "\"";
      Exec(db, "DELETE FROM " + t + " WHERE \"Prompt\" = '11500' AND EXISTS (SELECT 1 FROM " + t +
                   " o WHERE o.\"Audit_ID\" = " + t + ".\"Audit_ID\" AND o.\"Prompt\" = '10650')");
      Exec(db, "UPDATE " + t + " SET \"Prompt\" = '10650' WHERE \"Prompt\" = '11500'");
      Exec(db, "DELETE FROM " + t + " WHERE \"Prompt\" = '20100'");
    }
    Exec(db, "UPDATE \"Audits- Prompt Comment\" SET \"Prompt\" = '10650' WHERE \"Prompt\" = '11500'");
    Exec(db, "DELETE FROM \"Audits- Prompt Comment\" WHERE \"Prompt\" = '20100'");
    Exec(db, "DELETE FROM \"Audits- Prompt Comment\" WHERE \"Prompt Comment\" = 'C3300'");
    Exec(db, "UPDATE \"adbInfo\" SET \"Version\" = '1.6.3' WHERE rowid = (SELECT min(rowid) FROM \"adbInfo\")");
    Exec(db, "COMMIT");
    sqlite3_close(db);
    bench::Untimed untimed(state);
    Outcomes().Plain(bench::DescribeTables(bench::TablesRead(UpdatedPath())));
  }
}

BENCHMARK(BM_ApplyThroughTheLayer)->Unit(benchmark::kMillisecond)->Iterations(bench::IterationCount(2));
BENCHMARK(BM_ApplyAsPlainSql)->Unit(benchmark::kMillisecond)->Iterations(bench::IterationCount(2));

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(argc, argv, bench::Application::Core,
                              {{"apply layer/plain", "BM_ApplyThroughTheLayer", "BM_ApplyAsPlainSql", 0,
                                bench::Clock::Real, [] { return Outcomes().Compared(); }}});
}
