// The large-building generator at a tiny size: the counts its shape promises,
// rows that relate, definitions that the layer still reads as the template's,
// and the cache that reuses a finished file but not a half-made one.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <map>
#include <string>

#include "database/schema.h"
#include "lib/template_builder.h"
#include "platform/dao/dao.h"

#include "support/large_building.h"

namespace {

using bench::LargeBuildingLayout;
using bench::LargeBuildingShape;

// These numbers are easy to check by hand: 12 rooms with 3 audits give 36 audits, 180 score rows,
// 108 prompt comments and, with a paragraph on each fourth audit, 9 paragraphs. Several tests hold
// such results as literals, so a change here must be carried into them. Comments must not
// outnumber scores, or the generator throws.
LargeBuildingShape Tiny() {
  LargeBuildingShape s;
  s.rooms = 12;
  s.auditsPerRoom = 3;
  s.scoresPerAudit = 5;
  s.commentsPerAudit = 3;
  s.paragraphEvery = 4;
  return s;
}

// Rows of a table read with plain SQLite, each as one text, in a stable order.
std::vector<std::string> Dump(const QString& path, const std::string& select) {
  sqlite3* db = nullptr;
  std::vector<std::string> rows;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << path.toStdString();
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, select.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    // The caller still gets a list, an empty one, so the recorded failure is what keeps two failed
    // reads from passing as equal.
    ADD_FAILURE() << select << ": " << sqlite3_errmsg(db);
  } else {
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string row;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const unsigned char* t = sqlite3_column_text(st, c);
        // The bar closes each column, so a single value reads as "MARKED|" and an empty text as
        // "|", distinct from the "<null>|" of a null.
        row += (t ? reinterpret_cast<const char*>(t) : "<null>") + std::string("|");
      }
      rows.push_back(row);
    }
  }
  // st is still null when the prepare failed, and finalizing null does nothing, so one cleanup
  // serves both branches. The statement has to go before the connection, which otherwise refuses
  // to close.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

void PlainExec(const QString& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
  sqlite3_free(message);
  sqlite3_close(db);
}

// Runs its tests once per layout. Each test gets its own folder and a freshly written building, so
// one that changes the file can't disturb another.
class LargeBuildingTest : public ::testing::TestWithParam<LargeBuildingLayout> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath("ZNT_LARGE.MDB");
    // The version text counts for the older layout; the current one ends up with "1.6.2", as the
    // count test checks.
    bench::WriteLargeBuilding(path_, Tiny(), GetParam(), "1.5.0");
    db_ = dao::OpenDatabase(path_, false, true);
  }
  bool Older() const { return GetParam() == LargeBuildingLayout::Older; }

  QTemporaryDir dir_;
  QString path_;
  std::shared_ptr<dao::Database> db_;
};

TEST_P(LargeBuildingTest, TablesHoldTheCountsOfTheShape) {
  const LargeBuildingShape s = Tiny();
  const long long audits = 36;  // 12 rooms, 3 audits each
  struct Case {
    const char* table;
    long long current;
    long long older;  // -1: the older layout has no such table
  };
  // The products work out to 180 scores, 108 prompt comments and 240 scheme prompts. The prompt
  // comments number the same in both layouts, although the older one spreads them over more
  // prompts.
  const Case cases[] = {
      {"Room Info", 12, 12},
      {"Audit Main", audits, audits},
      {"Audits- Score", audits * 5, audits * 5},
      {"Audits- Prompt Comment", audits * 3, audits * 3},
      {"Audits- Answer", audits * LargeBuildingShape::QuestionsPerAudit, audits * LargeBuildingShape::QuestionsPerAudit},
      {"Audits- Reading", audits, audits},
      {"Audits- Paragraph", 9, 9},  // audits 4, 8, ... 36
      {"Prompts", LargeBuildingShape::ScorePrompts + 3, LargeBuildingShape::ScorePrompts + 3},
      {"Scheme Names", 3, 3},
      {"Scheme Prompts", 3 * 10 * (5 + 3), 3 * 10 * (5 + 3)},
      {"Comments", 200, 200},
      {"Comments- Prompts", 200, -1},
      {"Comments- Category", 200, -1},
      {"Auditors", 50, 50},
      {"Sort Field 3", 8, 8},
      {"Building Info", 1, 1},
      {"adbInfo", 1, 1},
  };
  EXPECT_EQ(s.audits(), audits);
  EXPECT_EQ(s.scoreRows(), audits * 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    const long long expected = Older() ? c.older : c.current;
    if (expected < 0) {
      EXPECT_FALSE(db_->HasTable(c.table));
      continue;
    }
    EXPECT_EQ(db_->OpenTable(c.table)->RecordCount(), expected);
  }
  auto info = db_->OpenTable("adbInfo");
  info->MoveFirst();
  EXPECT_EQ(info->Get("Version").toString(), Older() ? QString("1.5.0") : QString("1.6.2"));
}

// Every code a row holds names an existing row of the table it refers to.
TEST_P(LargeBuildingTest, RowsRelate) {
  // childFields are the values sought in parentIndex, so they have to stand in the order of that
  // index's fields.
  struct Relation {
    const char* child;
    QStringList childFields;
    const char* parent;
    const char* parentIndex;
  };
  const Relation relations[] = {
      {"Audits- Score", {"Audit_ID"}, "Audit Main", "AuditID"},
      {"Audits- Answer", {"Audit_ID"}, "Audit Main", "AuditID"},
      {"Audits- Reading", {"Audit_ID"}, "Audit Main", "AuditID"},
      {"Audits- Paragraph", {"Audit_ID"}, "Audit Main", "AuditID"},
      {"Audits- Prompt Comment", {"Audit_ID"}, "Audit Main", "AuditID"},
      {"Audits- Answer", {"Prompt", "Sequence"}, "Prompt Questions", "PromptSequence"},
      {"Audits- Reading", {"Prompt"}, "Prompt Readings", "PrimaryKey"},
      {"Audits- Paragraph", {"Prompt"}, "Prompt Paragraphs", "PrimaryKey"},
      {"Audits- Prompt Comment", {"Prompt Comment", "Prompt"}, "Comments- Prompts", "CommentPrompt"},
      {"Audits- Prompt Comment", {"Prompt Comment"}, "Comments", "PrimaryKey"},
      {"Audits- Prompt Comment", {"Category"}, "Comments- Category- Describe", "PrimaryKey"},
      {"Audit Main", {"Room Number"}, "Room Info", "PrimaryKey"},
      {"Audit Main", {"Scheme Number"}, "Scheme Names", "PrimaryKey"},
      {"Audit Main", {"AuditorID"}, "Auditors", "PrimaryKey"},
      {"Room Info", {"Room Type"}, "Room Types", "PrimaryKey"},
      {"Room Info", {"Sort Field 1"}, "Sort Field 1", "PrimaryKey"},
      {"Room Info", {"Sort Field 4"}, "Sort Field 4", "PrimaryKey"},
      {"Scheme Prompts", {"Prompt"}, "Prompts", "PrimaryKey"},
      {"Prompts", {"Type"}, "Prompt Types", "PrimaryKey"},
      {"Comments- Category", {"Comment Code"}, "Comments", "PrimaryKey"},
  };
  long long checked = 0;
  for (const Relation& r : relations) {
    SCOPED_TRACE(std::string(r.child) + " -> " + r.parent);
    // The order matters: the child's definition is asked for after HasTable has confirmed both
    // tables. A skip is allowed for the older layout alone, so a table missing from the current
    // one fails. Just the first child field is looked up.
    if (!db_->HasTable(r.child) || !db_->HasTable(r.parent) ||
        db_->GetTableDef(r.child).fieldIndex(r.childFields.front()) < 0) {
      EXPECT_TRUE(Older()) << "only the older layout lacks tables and fields";
      continue;
    }
    auto child = db_->OpenTable(r.child);
    auto parent = db_->OpenTable(r.parent);
    parent->SetIndex(r.parentIndex);
    ASSERT_GT(child->RecordCount(), 0);
    for (child->MoveFirst(); !child->IsEOF(); child->MoveNext()) {
      dao::Variants key;
      for (const QString& f : r.childFields) key.push_back(child->Get(f));
      if (key.front().isNull()) continue;  // an optional code
      parent->Seek("=", key);
      EXPECT_FALSE(parent->NoMatch()) << key.front().toString().toStdString();
      ++checked;
    }
  }
  // Guards against a run that skips nearly everything. Scores (180), prompt comments (108) and
  // scheme prompts (240) already bring 528 checks when no code is null.
  EXPECT_GT(checked, 500);
}

// A score row's prompt is one that the audit's scheme gives the room's type,
// and the audit's score is the weighted average of its rows (ceiling 10).
TEST_P(LargeBuildingTest, ScoresFollowTheSchemeOfTheRoomType) {
  // Each recordset keeps its own index and position, so rooms, scheme prompts and scores can be
  // sought while the audits are walked.
  auto audits = db_->OpenTable("Audit Main");
  auto rooms = db_->OpenTable("Room Info");
  rooms->SetIndex("PrimaryKey");
  auto schemePrompts = db_->OpenTable("Scheme Prompts");
  schemePrompts->SetIndex("PrimaryKey");
  auto scores = db_->OpenTable("Audits- Score");
  scores->SetIndex("AuditID");
  int audited = 0;
  for (audits->MoveFirst(); !audits->IsEOF(); audits->MoveNext()) {
    const long long id = audits->Get("Audit_ID").toLong();
    rooms->Seek("=", {audits->Get("Room Number")});
    ASSERT_FALSE(rooms->NoMatch());
    const dao::Variant type = rooms->Get("Room Type");
    double weighted = 0, weights = 0;
    QSet<QString> prompts;
    // Seek lands on the audit's first score row. The index on the audit keeps its rows together,
    // so the walk stops at the first row of another audit or at the end of the table.
    for (scores->Seek("=", {id}); !scores->NoMatch() && !scores->IsEOF() && scores->Get("Audit_ID").toLong() == id;
         scores->MoveNext()) {
      const QString prompt = scores->Get("Prompt").toString();
      prompts.insert(prompt);
      schemePrompts->Seek("=", {audits->Get("Scheme Number"), type, prompt});
      ASSERT_FALSE(schemePrompts->NoMatch()) << "audit " << id << " prompt " << prompt.toStdString();
      const double w = schemePrompts->Get("Weight").toDouble();
      weighted += w * scores->Get("Score").toDouble();
      weights += w;
    }
    // The set drops repeats, so five distinct prompts are required, not just five rows.
    EXPECT_EQ(prompts.size(), Tiny().scoresPerAudit) << "audit " << id;
    ASSERT_GT(weights, 0);
    // Scores run to 10 and the result to 100: a score of 8 with weight 2 and one of 5 with weight
    // 1 give 21 / 3 * 10 = 70. The tolerance would absorb rounding to one decimal.
    EXPECT_NEAR(audits->Get("Score").toDouble(), weighted / weights * 10, 0.05) << "audit " << id;
    ++audited;
  }
  EXPECT_EQ(audited, 36);
}

// In the current structure a prompt may take several comments; the older
// layout's primary key allows one per audit and prompt.
TEST_P(LargeBuildingTest, PromptCommentsPerPromptFitTheLayout) {
  std::map<std::pair<long long, QString>, int> perPrompt;
  auto rs = db_->OpenTable("Audits- Prompt Comment");
  for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
    ++perPrompt[{rs->Get("Audit_ID").toLong(), rs->Get("Prompt").toString()}];
  int most = 0;
  for (const auto& [key, n] : perPrompt) most = std::max(most, n);
  // Equality checks both sides: the current layout must really hold a prompt with two comments,
  // not merely allow it, and none with three.
  EXPECT_EQ(most, Older() ? 1 : 2);
}

// Plain inserts leave the layer's definitions as the template wrote them: the
// hidden definition rows are the same, and the layer still refuses a repeated key.
TEST_P(LargeBuildingTest, DefinitionsStayTheTemplates) {
  const QString templatePath = dir_.filePath("ZNTORIG.MDB");
  if (Older())
    tools::WriteOlderTemplate(templatePath, "1.5.0");
  else
    tools::WriteTemplate(templatePath);
  // The sort orders make the comparison independent of where rows are stored. The last query
  // leaves out rootpage, since page numbers can differ between a filled file and an empty one.
  for (const char* select : {"SELECT * FROM \"_dao_tables\" ORDER BY seq", "SELECT * FROM \"_dao_fields\" ORDER BY tbl, pos",
                             "SELECT * FROM \"_dao_indexes\" ORDER BY tbl, pos",
                             "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name"}) {
    SCOPED_TRACE(select);
    const auto built = Dump(path_, select);
    EXPECT_FALSE(built.empty());
    EXPECT_EQ(built, Dump(templatePath, select));
  }

  db_->Close();
  auto db = dao::OpenDatabase(path_);
  auto scores = db->OpenTable("Audits- Score");
  scores->MoveFirst();
  const dao::Variant id = scores->Get("Audit_ID");
  const QString prompt = scores->Get("Prompt").toString().toLower();  // keys ignore case
  // The new row repeats the first row's audit and prompt, the prompt in lower case, so the refusal
  // also shows that the key comparison still ignores case.
  scores->AddNew();
  scores->Set("Audit_ID", id);
  scores->Set("Prompt", prompt);
  scores->Set("Score", 5);
  try {
    scores->Update();
    ADD_FAILURE() << "a repeated key was saved";
  } catch (const dao::Error& e) {
    EXPECT_EQ(e.number(), dao::ErrDuplicateKey);
  }
  // Drops the row begun by AddNew. The count then has to be the 180 rows of the shape, so nothing
  // of the refused row was saved.
  scores->CancelUpdate();
  EXPECT_EQ(scores->RecordCount(), Tiny().scoreRows());
}

INSTANTIATE_TEST_SUITE_P(Layouts, LargeBuildingTest,
                         ::testing::Values(LargeBuildingLayout::Current, LargeBuildingLayout::Older),
                         [](const auto& info) {
                           return std::string(info.param == LargeBuildingLayout::Older ? "Older" : "Current");
                         });

TEST(LargeBuildingWriteTest, RefusesAnExistingFileAndBadShapes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("ZNT_LARGE.MDB");
  bench::WriteLargeBuilding(path, Tiny());
  const auto before = Dump(path, "SELECT count(*) FROM \"Audit Main\"");
  try {
    // The name differs from the first in case alone, so it must be refused even where the file
    // system tells the two apart.
    bench::WriteLargeBuilding(dir.filePath("znt_large.mdb"), Tiny());
    ADD_FAILURE() << "an existing file was overwritten";
  } catch (const dao::Error& e) {
    EXPECT_EQ(e.number(), dao::ErrDatabaseExists);
  }
  EXPECT_EQ(Dump(path, "SELECT count(*) FROM \"Audit Main\""), before);

  struct Bad {
    const char* what;
    void (*change)(LargeBuildingShape&);
  };
  const Bad bad[] = {
      {"no rooms", [](LargeBuildingShape& s) { s.rooms = 0; }},
      {"more scores than score prompts", [](LargeBuildingShape& s) { s.scoresPerAudit = LargeBuildingShape::ScorePrompts + 1; }},
      {"more comments than scores", [](LargeBuildingShape& s) { s.commentsPerAudit = s.scoresPerAudit + 1; }},
      {"no paragraph step", [](LargeBuildingShape& s) { s.paragraphEvery = 0; }},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    LargeBuildingShape s = Tiny();
    b.change(s);
    const QString other = dir.filePath("OTHER.MDB");
    EXPECT_THROW(bench::WriteLargeBuilding(other, s), std::invalid_argument);
    // The shape has to be rejected before a file is created. The next case uses the same path, so
    // it too depends on nothing being left behind.
    EXPECT_FALSE(QFile::exists(other));
  }
}

// A finished file is reused; one without its completion marker is made afresh.
TEST(LargeBuildingCacheTest, ReusesOnlyAFinishedFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray saved = qgetenv("ZNT_BENCH_CACHE");
  // qgetenv returns empty bytes for both an unset and an empty variable, so this flag is what lets
  // the end of the test restore the right one.
  const bool hadSaved = qEnvironmentVariableIsSet("ZNT_BENCH_CACHE");
  qputenv("ZNT_BENCH_CACHE", QFile::encodeName(dir.filePath("cache")));

  const QString first = bench::CachedLargeBuilding(Tiny());
  EXPECT_TRUE(first.startsWith(dir.filePath("cache") + "/"));
  // A mark that only survives when the file is reused.
  PlainExec(first, "UPDATE \"Building Info\" SET \"Building Name\" = 'MARKED'");
  const std::vector<std::string> marked = {"MARKED|"};
  const char* name = "SELECT \"Building Name\" FROM \"Building Info\"";

  // A second call has to return the same path and leave the mark in place, which shows that the
  // file wasn't rewritten.
  EXPECT_EQ(bench::CachedLargeBuilding(Tiny()), first);
  EXPECT_EQ(Dump(first, name), marked);

  // Another shape or layout is another file.
  LargeBuildingShape other = Tiny();
  other.rooms = 13;
  EXPECT_NE(bench::CachedLargeBuilding(other), first);
  EXPECT_NE(bench::CachedLargeBuilding(Tiny(), LargeBuildingLayout::Older), first);

  // Without the marker beside it the file counts as half made, even though it is complete and
  // still holds the mark. The path stays the same, and the default name coming back proves that
  // the contents were written again.
  ASSERT_TRUE(QFile::remove(first + ".done"));
  EXPECT_EQ(bench::CachedLargeBuilding(Tiny()), first);
  EXPECT_EQ(Dump(first, name), std::vector<std::string>{"LARGE BUILDING|"});

  if (hadSaved)
    qputenv("ZNT_BENCH_CACHE", saved);
  else
    qunsetenv("ZNT_BENCH_CACHE");
}

}  // namespace
