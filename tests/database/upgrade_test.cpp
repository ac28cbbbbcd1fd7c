// The structure upgrade of one file, on files in the older layout.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <optional>
#include <stdexcept>
#include <ostream>
#include <utility>
#include <vector>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "database/schema.h"
#include "database/upgrade.h"
#include "fixtures/marked_child.h"
#include "lib/template_builder.h"
#include "platform/dao/dao.h"
#include "platform/files/files.h"
#include "program/main_state.h"
#include "support/file_permissions.h"
#include "support/small_file_system.h"
#include "support/znt_test.h"

namespace {

using database::UpgradeDatabase;
using database::UpgradeResult;
using dao::Variant;
using Row = std::vector<std::pair<QString, Variant>>;

// A file that cannot be opened gives an empty array. A missing file therefore compares equal
// before and after a call, as long as the call does not create it with content.
QByteArray Bytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// Fields not named in the row are not set, which is how the tests get Null values for an upgrade
// to fill. A row that breaks a unique index makes this throw, and one test relies on its not
// throwing.
void AddRow(dao::Database& db, const QString& table, const Row& row) {
  auto rs = db.OpenTable(table);
  rs->AddNew();
  for (const auto& [field, value] : row) rs->Set(field, value);
  rs->Update();
  rs->Close();
}

// Keeps the order of the table definition. Tests compare the list as a whole or take its tail, so
// a field added in the wrong place is noticed as well.
QStringList FieldNames(dao::Database& db, const QString& table) {
  QStringList out;
  for (const auto& f : db.GetTableDef(table).fields) out << f.name;
  return out;
}

QStringList IndexNames(dao::Database& db, const QString& table) {
  QStringList out;
  for (const auto& ix : db.GetTableDef(table).indexes) out << ix.name;
  return out;
}

dao::FieldDef TextDef(const QString& name, int size) {
  dao::FieldDef f;
  f.name = name;
  f.type = dao::FieldType::Text;
  f.size = size;
  return f;
}

std::vector<dao::Variants> Rows(dao::Database& db, const QString& sql) { return db.OpenQuery(sql).rows; }

// Reads from a database that is already open. The marker text makes a missing row visible in a
// failure message, where an empty string could pass for an empty version.
QString Version(dao::Database& db) {
  auto rows = Rows(db, QStringLiteral("SELECT [Version] FROM [adbInfo]"));
  return rows.empty() ? QStringLiteral("<no row>") : rows[0][0].toString();
}

class UpgradeTest : public testsupport::ZntTest {
 protected:
  void SetUp() override {
    ZntTest::SetUp();
    program::UpdateAdministrator = program::FlagOn;
    program::RequiredDatabaseVersion = QStringLiteral("1.6.2");
  }

  // The default version is well below the required one. Tests of the last step, or of a nearly
  // full disk, pass 1.6.1 instead.
  QString Older(const QString& name = QStringLiteral("ZNT_OLD.MDB"), const QString& version = QStringLiteral("1.5")) {
    const QString path = DataFolder() + name;
    tools::WriteOlderTemplate(path, version);
    return path;
  }
  // A file brought to the current version by a plain upgrade.
  QString Current(const QString& name = QStringLiteral("ZNT_NEW.MDB")) {
    // Only the plain depth has run on such a file: it carries the current version but still lacks
    // what the forced steps would add, such as "Saved Formulas".
    const QString path = Older(name);
    EXPECT_EQ(UpgradeDatabase(path, false), UpgradeResult::Changed);
    return path;
  }
  // Opens the file, hands it to `change` and closes it.
  template <class F>
  void With(const QString& path, F change) {
    // The database is closed again before With returns, because an upgrade of a file that is still
    // open reports InUse. An ASSERT that fails inside the callback leaves only the callback, so
    // the close still takes place.
    auto db = dao::OpenDatabase(path);
    change(*db);
    db->Close();
  }
};

// ---------------------------------------------------------------------------
// Without the administrator flag every call ends the program before the file
// is touched, whatever the file and the depth.

struct GateCase {
  const char* name;
  // The depth of the upgrade: false runs the newer steps a plain update needs, true also the ones
  // that rebuild tables.
  bool force;
  int file;  // 0 up to date, 1 older, 2 missing
};

class UpgradeGateTest : public UpgradeTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(UpgradeGateTest, EndsTheProgramWithoutTouchingTheFile) {
  const GateCase c = GetParam();
  QString path = DataFolder() + QStringLiteral("ZNT_GATE.MDB");
  // The files are made while the administrator flag is still on, since Current() runs an upgrade
  // itself and would end the program otherwise. For kind 2 nothing is made, and the path names no
  // file.
  if (c.file == 0) Current(QStringLiteral("ZNT_GATE.MDB"));
  if (c.file == 1) Older(QStringLiteral("ZNT_GATE.MDB"));
  program::UpdateAdministrator = program::FlagOff;
  const QByteArray before = Bytes(path);
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT OPEN DATABASE"));
  // The end of the program shows up as an exception here, so the lines after it can still look at
  // the message box, the file and the pointer.
  EXPECT_THROW(UpgradeDatabase(path, c.force), ui::ProgramEnded);
  const auto box = Ui().Last(testsupport::UiCallKind::MsgBox);
  EXPECT_EQ(box.text, QStringLiteral("The database ") + path +
                          QStringLiteral(" cannot be opened and may require an update.  Please ask your system "
                                         "administrator to perform a database update."));
  EXPECT_EQ(box.icon, ui::Icon::Information);
  // For the missing file both sides are empty.
  EXPECT_EQ(Bytes(path), before);
  // The pointer has to be back to normal although the call left by an exception and not by a
  // return.
  EXPECT_EQ(Ui().MousePointer(), ui::Pointer::Default);
}

INSTANTIATE_TEST_SUITE_P(Files, UpgradeGateTest,
                         ::testing::Values(GateCase{"UpToDatePlain", false, 0}, GateCase{"UpToDateForced", true, 0},
                                           GateCase{"OlderPlain", false, 1}, GateCase{"OlderForced", true, 1},
                                           GateCase{"Missing", false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------

TEST_F(UpgradeTest, UpToDateFileIsLeftUnchangedByAPlainUpgrade) {
  // A version newer than the required one also counts as up to date, so 1.6.3 must neither be
  // upgraded nor stamped back to 1.6.2.
  for (const char* version : {"1.6.2", "1.6.3"}) {
    // The dots are taken out for the file name, so 1.6.2 becomes ZNT_162.MDB.
    const QString path = Current(QStringLiteral("ZNT_%1.MDB").arg(QString::fromLatin1(version).remove('.')));
    With(path, [&](dao::Database& db) {
      auto rs = db.OpenTable(QStringLiteral("adbInfo"));
      rs->MoveFirst();
      rs->Edit();
      rs->Set(QStringLiteral("Version"), QString::fromLatin1(version));
      rs->Update();
    });
    // Taken after With has closed the file, so the edit of the version is already part of the
    // bytes compared.
    const QByteArray before = Bytes(path);
    EXPECT_EQ(UpgradeDatabase(path, false), UpgradeResult::Unchanged) << version;
    EXPECT_EQ(Bytes(path), before) << version;
  }
}

TEST_F(UpgradeTest, PlainUpgradeAddsOnlyTheNewerSteps) {
  const QString path = Older();
  With(path, [](dao::Database& db) {
    // C2 is added before C1 on purpose; the check of the filled table below expects them by code.
    AddRow(db, QStringLiteral("Comments"), {{"Comment Code", "C2"}, {"DC Description", "b"}});
    AddRow(db, QStringLiteral("Comments"), {{"Comment Code", "C1"}, {"DC Description", "a"}});
  });
  EXPECT_EQ(UpgradeDatabase(path, false), UpgradeResult::Changed);

  With(path, [](dao::Database& db) {
    EXPECT_EQ(Version(db), QStringLiteral("1.6.2"));
    // The newer steps: the comment categories, the prompt comment's category and the fields added since.
    EXPECT_EQ(Rows(db, "SELECT [Category], [Description] FROM [Comments- Category- Describe]"),
              (std::vector<dao::Variants>{{"PRMPT", "PROMPT COMMENTS"}}));
    EXPECT_EQ(Rows(db, "SELECT [Category], [Comment Code] FROM [Comments- Category]"),
              (std::vector<dao::Variants>{{"PRMPT", "C1"}, {"PRMPT", "C2"}}));
    // The spelling of the third index name is the one the files carry and has to match exactly.
    EXPECT_EQ(IndexNames(db, "Comments- Category"), (QStringList{"Category", "CommentCode", "CetegoryComment"}));
    const QStringList comment = FieldNames(db, "Audits- Prompt Comment");
    EXPECT_TRUE(comment.contains("Category"));
    EXPECT_TRUE(IndexNames(db, "Audits- Prompt Comment").contains("Category"));
    EXPECT_TRUE(IndexNames(db, "Audits- Prompt Comment").contains("Comment"));
    EXPECT_TRUE(FieldNames(db, "Question Groups").contains("Score_NO"));
    EXPECT_TRUE(FieldNames(db, "Room Info").contains("Notes"));
    const QStringList audit = FieldNames(db, "Audit Main");
    // The last three names of the list, so the new fields must stand at the end of the table and
    // in this order.
    EXPECT_EQ(audit.mid(audit.size() - 3), (QStringList{"Time_End", "PalmUserID", "PalmRoomNum"}));
    const QStringList info = FieldNames(db, "Building Info");
    EXPECT_EQ(info.mid(info.size() - 2), (QStringList{"Usage_CompanyName", "Usage_DatabaseVersion"}));
    // Not the forced steps.
    EXPECT_FALSE(db.HasTable("Saved Formulas"));
    EXPECT_FALSE(db.HasTable("Saved Formulas- Describe"));
    EXPECT_FALSE(FieldNames(db, "Prompts").contains("Help"));
    EXPECT_TRUE(FieldNames(db, "Prompt Questions").contains("Weight"));
    EXPECT_FALSE(FieldNames(db, "Prompt Questions").contains("Score_YES"));
    // The older layout's count. A forced upgrade rebuilds the table with 23 fields.
    EXPECT_EQ(FieldNames(db, "Scheme Names").size(), 22);
    EXPECT_FALSE(info.contains("QC Low Room Score"));
    // The plain depth leaves the old primary key of this table in place; the forced one takes it
    // away, which lets an audit hold several comments for one prompt.
    EXPECT_TRUE(IndexNames(db, "Audits- Prompt Comment").contains("PrimaryKey"));
  });
  // The file now counts as up to date.
  EXPECT_EQ(UpgradeDatabase(path, false), UpgradeResult::Unchanged);
}

TEST_F(UpgradeTest, ForcedUpgradeReachesTheCurrentLayoutAndChangesNothingTheSecondTime) {
  const QString path = Older();
  With(path, [](dao::Database& db) {
    AddRow(db, "Audit Main", {{"Audit_ID", 1}, {"Room Number", "R1"}, {"Date", "2024-01-02"}, {"Time", "09:00 am"}});
    // This row and the one added after the upgrade share audit 1 and prompt 00010, so the second
    // can be saved only once the old key is gone.
    AddRow(db, "Audits- Prompt Comment", {{"Audit_ID", 1}, {"Prompt", "00010"}, {"Prompt Comment", "C1"}});
  });
  EXPECT_EQ(UpgradeDatabase(path, true), UpgradeResult::Changed);

  // The table definitions after the first run, kept to compare with those after the second.
  std::vector<dao::TableDef> first;
  With(path, [&](dao::Database& db) {
    for (const auto& spec : database::schema::Tables()) {
      SCOPED_TRACE(spec.name.toStdString());
      ASSERT_TRUE(db.HasTable(spec.name));
      // The program's own schema is the yardstick, so a table or field added there is checked here
      // without a change to the test.
      const dao::TableDef want = *spec.Def(database::schema::Layout::Current);
      QStringList wantFields, wantIndexes;
      for (const auto& f : want.fields) wantFields << f.name;
      for (const auto& ix : want.indexes) wantIndexes << ix.name;
      EXPECT_EQ(FieldNames(db, spec.name), wantFields);
      QStringList have = IndexNames(db, spec.name);
      // Fields are compared in order, but indexes only as a set of names, so both lists are sorted
      // first.
      have.sort();
      wantIndexes.sort();
      EXPECT_EQ(have, wantIndexes);
      first.push_back(db.GetTableDef(spec.name));
    }
    // An audit may now hold two comments for one prompt.
    EXPECT_NO_THROW(
        AddRow(db, "Audits- Prompt Comment", {{"Audit_ID", 1}, {"Prompt", "00010"}, {"Prompt Comment", "C2"}}));
  });

  // This run still fills the category of the comment C2 added above, yet reports Unchanged:
  // filling a missing category does not count as a change of the file.
  EXPECT_EQ(UpgradeDatabase(path, true), UpgradeResult::Unchanged);
  With(path, [&](dao::Database& db) {
    for (size_t i = 0; i < first.size(); ++i) {
      const dao::TableDef now = db.GetTableDef(first[i].name);
      EXPECT_EQ(now.fields.size(), first[i].fields.size()) << first[i].name.toStdString();
      EXPECT_EQ(now.indexes.size(), first[i].indexes.size()) << first[i].name.toStdString();
    }
    // The comment added after the first run gets its category in the second.
    EXPECT_EQ(Rows(db, "SELECT [Prompt Comment], [Category] FROM [Audits- Prompt Comment] ORDER BY [Prompt Comment]"),
              (std::vector<dao::Variants>{{"C1", "PRMPT"}, {"C2", "PRMPT"}}));
    EXPECT_EQ(Version(db), QStringLiteral("1.6.2"));
  });
}

// ---------------------------------------------------------------------------
// "Scheme Names" from its 22 older fields.

struct SchemeCase {
  const char* name;
  // Chooses the edition, which decides the score texts the rebuild writes.
  bool customer;
  std::vector<Variant> texts;  // "Score Text 0" to "Score Text 9" of scheme "S1"
};

class SchemeRebuildTest : public UpgradeTest, public ::testing::WithParamInterface<SchemeCase> {};

TEST_P(SchemeRebuildTest, KeepsEverySchemeWithNewScoreTexts) {
  const SchemeCase c = GetParam();
  // Has to be set before the upgrade, which picks the texts by it.
  program::CustomerEdition = program::ToFlag(c.customer);
  const QString path = Older();
  With(path, [](dao::Database& db) {
    // S1: Score0 80, Score1 0, Score2 Null, Score3 75 ... Score9 5; old texts are not carried.
    Row s1 = {{"Scheme Number", "S1"}, {"Description", "Offices"}, {"Score Text 0", "old"}};
    // The -1 is only this test's sign for Null: the loop skips it, so Score2 is never set. The
    // zeros are stored, which keeps the difference between 0 and Null visible after the rebuild.
    const int scores[] = {80, 0, -1, 75, 0, 0, 0, 0, 0, 5};
    for (int k = 0; k < 10; ++k)
      if (scores[k] >= 0) s1.push_back({QStringLiteral("Score%1").arg(k), scores[k]});
    AddRow(db, "Scheme Names", s1);
    AddRow(db, "Scheme Names", {{"Scheme Number", "S2"}});  // Null description and scores
    AddRow(db, "Scheme Names", {{"Scheme Number", ""}, {"Description", "no number"}});  // cannot be saved
  });

  EXPECT_EQ(UpgradeDatabase(path, true), UpgradeResult::Changed);

  With(path, [&](dao::Database& db) {
    const auto def = db.GetTableDef("Scheme Names");
    // Number and description, ten scores, Show510Prompts and ten score texts: 2 + 10 + 1 + 10 =
    // 23.
    ASSERT_EQ(def.fields.size(), 23u);
    EXPECT_EQ(def.fields[12].name, QStringLiteral("Show510Prompts"));
    ASSERT_EQ(def.indexes.size(), 1u);
    EXPECT_TRUE(def.indexes[0].primary);
    const auto rows = Rows(db, "SELECT * FROM [Scheme Names] ORDER BY [Scheme Number]");
    ASSERT_EQ(rows.size(), 2u);  // the row without a number was dropped
    // The columns follow the new layout: 0 is the number, 1 the description, 2 to 11 the scores,
    // 12 Show510Prompts and 13 to 22 the texts. Score3 is therefore column 5, and "Score Text 3"
    // column 16.
    const dao::Variants& s1 = rows[0];
    EXPECT_EQ(s1[0], Variant("S1"));
    EXPECT_EQ(s1[1], Variant("Offices"));
    EXPECT_EQ(s1[2], Variant(80));
    EXPECT_EQ(s1[3], Variant(0));
    EXPECT_TRUE(s1[4].isNull());
    EXPECT_EQ(s1[5], Variant(75));
    EXPECT_TRUE(s1[12].isNull()) << "Show510Prompts is not filled after a rebuild";
    for (int k = 0; k < 10; ++k) EXPECT_EQ(s1[13 + k], c.texts[k]) << "Score Text " << k;
    EXPECT_EQ(rows[1][0], Variant("S2"));
    EXPECT_TRUE(rows[1][1].isNull());
  });
}

// In the standard edition a score of S1 that is neither 0 nor Null gets "Score" and its position
// counted from one. Score0 is 80 and gives "Score 1", Score3 is 75 and gives "Score 4", Score9 is
// 5 and gives "Score 10"; the others get a dash.
const std::vector<Variant> kStandardTexts = {"Score 1", "-", "-", "Score 4", "-", "-", "-", "-", "-", "Score 10"};
// In the customer edition the texts do not follow the scores: Score8 is 0 and still gets a text,
// while Score3 is 75 and gets a dash.
const std::vector<Variant> kCustomerTexts = {"Pass", "-", "-", "-", "-", "-", "-", "-", "Fail - Prompt List", "-"};

INSTANTIATE_TEST_SUITE_P(Editions, SchemeRebuildTest,
                         ::testing::Values(SchemeCase{"Standard", false, kStandardTexts},
                                           SchemeCase{"Customer", true, kCustomerTexts}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no old table there are no schemes to carry over, so the new one has the full layout and no
// rows. Making it is enough for the result Changed.
TEST_F(UpgradeTest, MissingSchemeNamesIsCreatedEmptyAndCounts) {
  const QString path = Older();
  With(path, [](dao::Database& db) { db.DeleteTable("Scheme Names"); });
  EXPECT_EQ(UpgradeDatabase(path, true), UpgradeResult::Changed);
  With(path, [](dao::Database& db) {
    EXPECT_EQ(FieldNames(db, "Scheme Names").size(), 23);
    EXPECT_EQ(IndexNames(db, "Scheme Names"), QStringList{"PrimaryKey"});
    EXPECT_TRUE(Rows(db, "SELECT * FROM [Scheme Names]").empty());
  });
}

// ---------------------------------------------------------------------------
// Question points: every question is worth the building's ceiling for yes.

struct PointsCase {
  const char* name;
  // The optional keeps two cases apart: no row at all, and a row whose ceiling is Null, given as
  // an empty Variant.
  std::optional<Variant> ceiling;  // nullopt: no "Building Info" row
  int expected;
};

class QuestionPointsTest : public UpgradeTest, public ::testing::WithParamInterface<PointsCase> {};

TEST_P(QuestionPointsTest, FillsYesWithTheCeilingAndNoWithOne) {
  const PointsCase c = GetParam();
  const QString path = Older();
  With(path, [&](dao::Database& db) {
    auto info = db.OpenTable("Building Info");
    info->MoveFirst();
    // Works on the first row, which the older template supplies: either its ceiling is set, or the
    // row is deleted to give the case without one.
    if (c.ceiling) {
      info->Edit();
      info->Set("QC Ceiling", *c.ceiling);
      info->Update();
    } else {
      info->Delete();
    }
    info->Close();
    for (int seq = 1; seq <= 2; ++seq)
      AddRow(db, "Prompt Questions", {{"Prompt", "00010"}, {"Sequence Number", seq}, {"Weight", 3}});
  });
  UpgradeDatabase(path, true);
  With(path, [&](dao::Database& db) {
    // Two questions are checked so that a fill that stops after the first row is noticed. The
    // points for no are 1 whatever the ceiling, and the old Weight of 3 is not carried over.
    EXPECT_EQ(Rows(db, "SELECT [Score_YES], [Score_NO] FROM [Prompt Questions]"),
              (std::vector<dao::Variants>{{c.expected, 1}, {c.expected, 1}}));
    EXPECT_FALSE(FieldNames(db, "Prompt Questions").contains("Weight"));
  });
}

// Halves go to the even neighbour: 87.5 becomes 88 and 86.5 becomes 86. A value out of range, a
// Null ceiling and a missing row all end as 0 and do not stop the upgrade.
INSTANTIATE_TEST_SUITE_P(Ceilings, QuestionPointsTest,
                         ::testing::Values(PointsCase{"Hundred", Variant(100), 100},
                                           PointsCase{"HalfUpToEven", Variant(87.5), 88},
                                           PointsCase{"HalfDownToEven", Variant(86.5), 86},
                                           PointsCase{"OutOfRange", Variant(40000), 0},
                                           PointsCase{"Null", Variant(), 0},
                                           PointsCase{"NoRow", std::nullopt, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpgradeTest, ConvertedQuestionsKeepTheirPoints) {
  const QString path = Older();
  With(path, [](dao::Database& db) {
    AddRow(db, "Prompt Questions", {{"Prompt", "00010"}, {"Sequence Number", 1}, {"Weight", 3}});
  });
  UpgradeDatabase(path, true);
  With(path, [](dao::Database& db) {
    auto rs = db.OpenTable("Prompt Questions");
    rs->MoveFirst();
    rs->Edit();
    // Chosen to differ from what the fill writes, which is 1 for no, so that a second fill would
    // show.
    rs->Set("Score_YES", 7);
    rs->Set("Score_NO", 2);
    rs->Update();
  });
  // The point fields exist by now, so the step that adds and fills them has nothing to do, and
  // points edited by hand stay.
  UpgradeDatabase(path, true);
  With(path, [](dao::Database& db) {
    EXPECT_EQ(Rows(db, "SELECT [Score_YES], [Score_NO] FROM [Prompt Questions]"),
              (std::vector<dao::Variants>{{7, 2}}));
  });
}

// ---------------------------------------------------------------------------
// The comment categories: filled only when found empty.

TEST_F(UpgradeTest, CategoryTablesAreFilledOnlyWhenEmpty) {
  const QString path = Older();
  With(path, [](dao::Database& db) {
    AddRow(db, "Comments", {{"Comment Code", "C1"}});
    // Both tables are made without any index, as something other than the upgrade might leave
    // them, and get one row each that the upgrade has to respect.
    dao::TableDef d{"Comments- Category- Describe", {}, {}};
    d.fields = {TextDef("Category", 5), TextDef("Description", 20)};
    db.CreateTable(d);
    AddRow(db, "Comments- Category- Describe", {{"Category", "OTHER"}, {"Description", "x"}});
    dao::TableDef c{"Comments- Category", {}, {}};
    c.fields = {TextDef("Category", 5), TextDef("Comment Code", 5)};
    db.CreateTable(c);
    AddRow(db, "Comments- Category", {{"Category", "OTHER"}, {"Comment Code", "C9"}});
  });
  UpgradeDatabase(path, false);
  With(path, [](dao::Database& db) {
    EXPECT_EQ(Rows(db, "SELECT [Category] FROM [Comments- Category- Describe]"),
              (std::vector<dao::Variants>{{"OTHER"}}));
    // The comment C1 gets no category row, because the table already had one. The upgrade looks at
    // whether the table is empty, not at which comments are missing from it.
    EXPECT_EQ(Rows(db, "SELECT [Category], [Comment Code] FROM [Comments- Category]"),
              (std::vector<dao::Variants>{{"OTHER", "C9"}}));
    // An existing table is not given a primary key.
    EXPECT_TRUE(IndexNames(db, "Comments- Category- Describe").isEmpty());
  });
}

// Another SQLite tool dropped the category tables; the upgrade makes them
// again and fills them.
TEST_F(UpgradeTest, CategoryTablesDroppedByAnotherToolAreMadeAgain) {
  const QString path = Current();
  {
    sqlite3* raw = nullptr;
    // Goes past the dao layer, so none of what that layer does when it deletes a table takes
    // place.
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // The result is kept and checked only after sqlite3_close, so a failed statement does not
    // leave the connection open.
    const int rc = sqlite3_exec(raw, "DROP TABLE \"Comments- Category\"; DROP TABLE \"Comments- Category- Describe\";",
                                nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    ASSERT_EQ(rc, SQLITE_OK);
  }
  // Gives the remade category table something to be filled from.
  With(path, [](dao::Database& db) { AddRow(db, "Comments", {{"Comment Code", "C1"}}); });

  EXPECT_EQ(UpgradeDatabase(path, true), UpgradeResult::Changed);
  With(path, [](dao::Database& db) {
    EXPECT_EQ(Rows(db, "SELECT [Category], [Description] FROM [Comments- Category- Describe]"),
              (std::vector<dao::Variants>{{"PRMPT", "PROMPT COMMENTS"}}));
    EXPECT_EQ(Rows(db, "SELECT [Category], [Comment Code] FROM [Comments- Category]"),
              (std::vector<dao::Variants>{{"PRMPT", "C1"}}));
    EXPECT_EQ(IndexNames(db, "Comments- Category"), (QStringList{"Category", "CommentCode", "CetegoryComment"}));
  });
}

TEST_F(UpgradeTest, PromptCommentsWithoutCategoryGetPrompt) {
  const QString path = Older();
  With(path, [](dao::Database& db) {
    // Without a category, since the older layout has no such field. C1 and C2 get theirs from the
    // plain upgrade that adds it.
    AddRow(db, "Audits- Prompt Comment", {{"Audit_ID", 2}, {"Prompt", "00011"}, {"Prompt Comment", "C1"}});
    AddRow(db, "Audits- Prompt Comment", {{"Audit_ID", 1}, {"Prompt", "00010"}, {"Prompt Comment", "C2"}});
  });
  UpgradeDatabase(path, false);
  With(path, [](dao::Database& db) {
    // Added once the field exists: C3 with a category of its own, C4 without. The forced run must
    // leave OWN alone and fill only C4, so Null rows are filled on later runs too, unlike the end
    // times in the next test.
    AddRow(db, "Audits- Prompt Comment",
           {{"Audit_ID", 3}, {"Prompt", "00010"}, {"Prompt Comment", "C3"}, {"Category", "OWN"}});
    AddRow(db, "Audits- Prompt Comment", {{"Audit_ID", 3}, {"Prompt", "00011"}, {"Prompt Comment", "C4"}});
  });
  UpgradeDatabase(path, true);
  With(path, [](dao::Database& db) {
    EXPECT_EQ(Rows(db, "SELECT [Prompt Comment], [Category] FROM [Audits- Prompt Comment] ORDER BY [Prompt Comment]"),
              (std::vector<dao::Variants>{{"C1", "PRMPT"}, {"C2", "PRMPT"}, {"C3", "OWN"}, {"C4", "PRMPT"}}));
  });
}

TEST_F(UpgradeTest, TimeEndIsFilledOnlyByTheUpgradeThatAddsIt) {
  const QString path = Older();
  With(path, [](dao::Database& db) {
    AddRow(db, "Audit Main", {{"Audit_ID", 1}, {"Room Number", "R1"}, {"Date", "2024-01-02"}, {"Time", "09:00 am"}});
  });
  UpgradeDatabase(path, false);
  With(path, [](dao::Database& db) {
    AddRow(db, "Audit Main", {{"Audit_ID", 3}, {"Room Number", "R3"}, {"Date", "2024-01-03"}, {"Time", "10:00 am"}});
  });
  UpgradeDatabase(path, true);
  With(path, [](dao::Database& db) {
    // Audit 1 was there when the field was added and got a copy of its start time. Audit 3 came
    // later, and the second upgrade leaves its end time Null, since Null there may simply mean
    // that no end was recorded.
    EXPECT_EQ(Rows(db, "SELECT [Audit_ID], [Time], [Time_End] FROM [Audit Main] ORDER BY [Audit_ID]"),
              (std::vector<dao::Variants>{{1, "09:00 am", "09:00 am"}, {3, "10:00 am", Variant()}}));
  });
}

// ---------------------------------------------------------------------------
// A step that adds a field and then fills it, cut off in the middle of its
// fill (the process killed there): the field and the filled rows go together,
// so the next upgrade finds the field missing and runs the whole step again.

struct CutStepCase {
  const char* name;
  bool force;       // the depth that runs the step
  // Joined to "fill " it must equal the mark the upgrade passes in that step, otherwise the child
  // never stops there.
  const char* field;  // the field the step adds; the mark is "fill " + field
  // A plain function pointer, so the lambdas given for it below cannot capture anything.
  void (*prepare)(dao::Database&);
  const char* query;
  std::vector<dao::Variants> expected;
};
// Found by GoogleTest through the type's namespace, so that a failing case is printed by its name
// and not as raw bytes.
void PrintTo(const CutStepCase& c, std::ostream* out) { *out << c.name; }

class CutStepTest : public UpgradeTest, public ::testing::WithParamInterface<CutStepCase> {};

TEST_P(CutStepTest, IsUndoneWholeAndRunAgainByTheNextUpgrade) {
  const CutStepCase& c = GetParam();
  const QString path = Older();
  With(path, c.prepare);
  {
    fixtures::MarkedChild child;
    // Another process runs the upgrade as far as the mark and waits there. It has to be a separate
    // one, because the cut is a kill, which gives the upgrade no chance to undo its work itself.
    ASSERT_TRUE(child.RunToMark(QStringLiteral("fill ") + c.field,
                                {QStringLiteral("upgrade"), path, c.force ? QStringLiteral("forced") : QStringLiteral("plain")}))
        << child.reply().toStdString();
    // The child must be gone before the next upgrade, which would otherwise find the file in use.
    child.Kill();
  }
  // The upgrade after the cut finds the file as the cut left it (its commit
  // unfinished) and brings it to the current version.
  EXPECT_EQ(UpgradeDatabase(path, c.force), UpgradeResult::Changed);
  With(path, [&](dao::Database& db) {
    // If the field had survived the cut, the next upgrade would see it as present and skip the
    // fill, and rows would be left without their values.
    EXPECT_EQ(Rows(db, QString::fromLatin1(c.query)), c.expected);
    EXPECT_EQ(Version(db), QStringLiteral("1.6.2"));
  });
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CutStepTest,
    ::testing::Values(
        // "Scheme Names" with 23 fields is not rebuilt, so its new field is filled.
        CutStepCase{"Show510Prompts", true, "Show510Prompts",
                    [](dao::Database& db) {
                      // The extra field brings the 22 older ones to 23.
                      db.AppendField("Scheme Names", TextDef("Remarks", 20));
                      AddRow(db, "Scheme Names", {{"Scheme Number", "S1"}, {"Description", "Offices"}});
                      AddRow(db, "Scheme Names", {{"Scheme Number", "S2"}, {"Description", "Labs"}});
                    },
                    "SELECT [Scheme Number], [Show510Prompts] FROM [Scheme Names] ORDER BY 1",
                    {{"S1", 10}, {"S2", 10}}},
        CutStepCase{"QuestionPoints", true, "Score_NO",
                    [](dao::Database& db) {
                      auto info = db.OpenTable("Building Info");
                      info->MoveFirst();
                      info->Edit();
                      // Gives both questions 100 points for yes and 1 for no.
                      info->Set("QC Ceiling", 100);
                      info->Update();
                      info->Close();
                      for (int seq = 1; seq <= 2; ++seq)
                        AddRow(db, "Prompt Questions", {{"Prompt", "00010"}, {"Sequence Number", seq}, {"Weight", 3}});
                    },
                    "SELECT [Sequence Number], [Score_YES], [Score_NO] FROM [Prompt Questions] ORDER BY 1",
                    {{1, 100, 1}, {2, 100, 1}}},
        // A "Saved Formulas- Describe" of ten options, as an older forced
        // upgrade made it.
        CutStepCase{"Option10", true, "Option10",
                    [](dao::Database& db) {
                      dao::TableDef d{"Saved Formulas- Describe", {}, {}};
                      dao::FieldDef code;
                      code.name = "Code";
                      code.type = dao::FieldType::Integer;
                      d.fields = {code, TextDef("Description", 50)};
                      for (int k = 0; k <= 9; ++k) {
                        // Copied from the code field so that the options are integers as well. The
                        // loop makes Option0 to Option9, which leaves Option10 for the forced
                        // upgrade to add and fill with 0.
                        dao::FieldDef option = code;
                        option.name = QStringLiteral("Option%1").arg(k);
                        d.fields.push_back(option);
                      }
                      db.CreateTable(d);
                      AddRow(db, "Saved Formulas- Describe", {{"Code", 1}, {"Description", "North"}});
                      AddRow(db, "Saved Formulas- Describe", {{"Code", 2}, {"Description", "South"}});
                    },
                    "SELECT [Code], [Option10] FROM [Saved Formulas- Describe] ORDER BY 1", {{1, 0}, {2, 0}}},
        CutStepCase{"TimeEnd", false, "Time_End",
                    [](dao::Database& db) {
                      // The two audits start at different times, so the expected rows also show
                      // that each gets its own start time as its end.
                      AddRow(db, "Audit Main",
                             {{"Audit_ID", 1}, {"Room Number", "R1"}, {"Date", "2024-01-02"}, {"Time", "09:00 am"}});
                      AddRow(db, "Audit Main",
                             {{"Audit_ID", 2}, {"Room Number", "R2"}, {"Date", "2024-01-02"}, {"Time", "10:30 am"}});
                    },
                    "SELECT [Audit_ID], [Time_End] FROM [Audit Main] ORDER BY 1",
                    {{1, "09:00 am"}, {2, "10:30 am"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// An upgrade that stops half-way, inside a transaction of its caller: what it
// began is undone, the caller's level and its rows stay, and a step stopped in
// its fill leaves nothing of itself in the file.

void ThrowAtShow510Fill(const QString& mark) {
  // Deliberately not a dao::Error: a database error is turned into a result of UpgradeDatabase,
  // while this one has to pass through to the caller after the undo.
  if (mark == QLatin1String("fill Show510Prompts")) throw std::runtime_error("no memory left");
}

TEST_F(UpgradeTest, AnUpgradeThatStopsEndsAtTheDepthItBeganAt) {
  enum class Stop { OutsideTheSteps, InsideAStepsFill };
  const struct Case {
    const char* what;
    Stop stop;
  } cases[] = {
      {"a database failure outside the steps", Stop::OutsideTheSteps},
      {"another failure inside a step's fill", Stop::InsideAStepsFill},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = Older();
    With(path, [](dao::Database& db) {
      db.AppendField("Scheme Names", TextDef("Remarks", 20));  // not rebuilt: its new field is filled
      AddRow(db, "Scheme Names", {{"Scheme Number", "S1"}, {"Description", "Offices"}});
    });
    const QString callerPath = Older(QStringLiteral("ZNT_CALLER.MDB"));
    auto caller = dao::OpenDatabase(callerPath);
    // The caller's transaction is open on another file while the upgrade runs, so the upgrade's
    // own levels are nested inside it.
    dao::BeginTrans();
    AddRow(*caller, "Scheme Names", {{"Scheme Number", "C1"}, {"Description", "Caller's"}});
    int events = 0;
    if (c.stop == Stop::OutsideTheSteps) {
      // From the third step's start on, the file reads as damaged.
      Ui().SetDoEventsHook([&events] {
        // From the third call on, every further call throws as well, so the upgrade cannot recover
        // by going on to a later step. The error comes back as NotABuildingDatabase and not as an
        // exception.
        if (++events >= 3) throw dao::Error(dao::ErrNotADatabase, QStringLiteral("the file is damaged."));
      });
      EXPECT_EQ(UpgradeDatabase(path, true), UpgradeResult::NotABuildingDatabase);
    } else {
      files::SetMarkHandler(&ThrowAtShow510Fill);
      EXPECT_THROW(UpgradeDatabase(path, true), std::runtime_error);
      // The handler is global, so it is taken away at once; later upgrades reach the same mark.
      files::SetMarkHandler(nullptr);
    }
    // The hook holds a reference to events, which ends with this pass, so it must not stay set.
    Ui().SetDoEventsHook({});
    // Exactly the level begun above: one more would mean the upgrade left a transaction open, one
    // less that it ended the caller's.
    EXPECT_EQ(dao::TransactionDepth(), 1);
    // The caller's row is not yet committed, so an undo that went too far would have removed it.
    EXPECT_EQ(Rows(*caller, "SELECT [Scheme Number] FROM [Scheme Names]"), std::vector<dao::Variants>{{"C1"}});
    dao::CommitTrans();
    caller->Close();
    With(path, [&](dao::Database& db) {
      // The old version has to remain, so that the file still asks for its update.
      EXPECT_EQ(Version(db), QStringLiteral("1.5"));
      if (c.stop == Stop::InsideAStepsFill) {
        EXPECT_FALSE(FieldNames(db, "Scheme Names").contains("Show510Prompts"));
      }
    });
    // Both files go, so that the next pass starts from fresh ones under the same names.
    dao::DeleteDatabaseFile(path);
    dao::DeleteDatabaseFile(callerPath);
  }
}

// ---------------------------------------------------------------------------
// "adbInfo" without its row, or missing: the file gets one so it can be opened.

TEST_F(UpgradeTest, VersionRowIsAddedWhereItIsMissing) {
  struct Case {
    const char* name;
    bool dropTable;
    bool force;
  };
  for (const Case c : {Case{"RowMissingPlain", false, false}, Case{"RowMissingForced", false, true},
                       Case{"TableMissingPlain", true, false}, Case{"TableMissingForced", true, true}}) {
    SCOPED_TRACE(c.name);
    // Each case has a file of its own, such as ZNT_ROWMISSINGPLAIN.MDB.
    const QString path = Older(QStringLiteral("ZNT_%1.MDB").arg(QString::fromLatin1(c.name).toUpper()));
    With(path, [&](dao::Database& db) {
      if (c.dropTable) {
        db.DeleteTable("adbInfo");
      } else {
        auto rs = db.OpenTable("adbInfo");
        rs->MoveFirst();
        rs->Delete();
      }
    });
    EXPECT_EQ(UpgradeDatabase(path, c.force), UpgradeResult::Changed);
    With(path, [](dao::Database& db) {
      // Expects exactly one row, which also catches an upgrade that adds a second one beside it.
      EXPECT_EQ(Rows(db, "SELECT [Version] FROM [adbInfo]"), (std::vector<dao::Variants>{{"1.6.2"}}));
    });
  }
}

// Only the file that received the customer data update goes without the stamp;
// a later file of the same run is stamped as usual.
TEST_F(UpgradeTest, StampAfterTheDataUpdateWasAppliedToAnotherFile) {
  // On before the call, as if an earlier file of the run had received the data update. Whether
  // this file is stamped must not depend on a value left over from another one.
  database::DataUpdateApplied = program::FlagOn;
  const QString path = Older(QStringLiteral("ZNT_OLD.MDB"), QStringLiteral("1.6.1"));
  EXPECT_EQ(UpgradeDatabase(path, false), UpgradeResult::Changed);
  With(path, [](dao::Database& db) { EXPECT_EQ(Version(db), QStringLiteral("1.6.2")); });
}

// ---------------------------------------------------------------------------
// Files the upgrade must not change.

// A building open through a link to its file is in use for an update by the
// file's own name.
TEST_F(UpgradeTest, ABuildingOpenThroughALinkIsInUse) {
  const QString real = Older();
  ASSERT_TRUE(QDir().mkpath(DataFolder() + "a"));
  // Same file name in a subfolder, so the two paths differ as text and only the file they lead to
  // is the same.
  const QString link = DataFolder() + "a/ZNT_OLD.MDB";
  ASSERT_EQ(::symlink(QFile::encodeName(real).constData(), QFile::encodeName(link).constData()), 0);
  auto building = dao::OpenDatabase(link);
  EXPECT_EQ(UpgradeDatabase(real, true), UpgradeResult::InUse);
  building->Close();
  With(real, [](dao::Database& db) { EXPECT_EQ(Version(db), QStringLiteral("1.5")); });
  // No lock file may appear beside the link, since one there would be unknown to anyone who opens
  // the file by its own name.
  EXPECT_FALSE(QFile::exists(link + ".lck"));
}

TEST_F(UpgradeTest, FileHeldByAnotherProcessIsInUse) {
  const QString path = Older();
  const QByteArray before = Bytes(path);
  QProcess holder;
  holder.setProgram(QStringLiteral(ZNT_TEST_HELPER_DIR "/dao_holder"));
  holder.setArguments({path, QStringLiteral("shared")});
  holder.start();
  ASSERT_TRUE(holder.waitForStarted(10000));
  ASSERT_TRUE(holder.waitForReadyRead(10000));
  // Waits for the helper's word before going on; without it the upgrade could run before the file
  // is held.
  ASSERT_EQ(holder.readLine().trimmed(), QByteArray("open"));

  EXPECT_EQ(UpgradeDatabase(path, false), UpgradeResult::InUse);
  EXPECT_EQ(UpgradeDatabase(path, true), UpgradeResult::InUse);

  holder.write("quit\n");
  holder.closeWriteChannel();
  // The helper has to be gone before the file is opened again and upgraded below.
  ASSERT_TRUE(holder.waitForFinished(10000));
  EXPECT_EQ(Bytes(path), before);
  With(path, [](dao::Database& db) { EXPECT_EQ(Version(db), QStringLiteral("1.5")); });
  // The same call now succeeds, so the refusal came from the hold alone and left nothing behind
  // that blocks the file.
  EXPECT_EQ(UpgradeDatabase(path, false), UpgradeResult::Changed);
}

// A building this user may not write, or whose lock file it may not write, is
// left as it was and reported as such.
TEST_F(UpgradeTest, FileThatCannotBeWrittenIsReportedAndLeftUnchanged) {
  for (const char* readOnly : {"ZNT_OLD.MDB", "ZNT_OLD.MDB.lck"}) {
    SCOPED_TRACE(readOnly);
    // The previous pass left a read-only file. Removing it still works, because on Unix that
    // depends on the folder's permission and not on the file's.
    QFile::remove(DataFolder() + "ZNT_OLD.MDB");
    QFile::remove(DataFolder() + "ZNT_OLD.MDB.lck");
    const QString path = Older();
    dao::OpenDatabase(path)->Close();  // the lock file is there
    const QByteArray before = Bytes(path);
    ASSERT_EQ(::chmod(QFile::encodeName(DataFolder() + readOnly).constData(), 0444), 0);
    {
      testsupport::PermissionsBind bind;
      ASSERT_TRUE(bind.ok()) << bind.error().toStdString();
      // Both depths must refuse, also where the database itself is writable and only its lock file
      // is not.
      for (bool force : {false, true}) EXPECT_EQ(UpgradeDatabase(path, force), UpgradeResult::CannotWrite) << force;
    }
    EXPECT_EQ(Bytes(path), before);
  }
}

// ---------------------------------------------------------------------------
// A nearly full disk: the version stamp (one changed row) may fit where a new
// table does not. A step that could not be written keeps the old version, so
// the file is either wholly up to date or still asks for the update, and the
// caller is told that the disk is full.

bool HasCategoryTables(dao::Database& db) {
  return db.HasTable("Comments- Category- Describe") && db.HasTable("Comments- Category");
}

TEST_F(UpgradeTest, AStepThatADiskTooFullStoppedKeepsTheOldVersion) {
  const QString older = Older(QStringLiteral("ZNT_OLD.MDB"), QStringLiteral("1.6.1"));
  // Set when at least one size was too small. Without it the test could pass although no upgrade
  // was ever stopped.
  bool stopped = false;
  // Which sizes are too small is not fixed here. Each may end either way, but the file has to fit
  // the result that was reported.
  for (const int freeKb : {16, 24, 32, 40, 48, 64, 96}) {
    SCOPED_TRACE(freeKb);
    // Size in KB: a file of 100 KB would get a volume of 356.
    testsupport::SmallFileSystem volume(QFileInfo(older).size() / 1024 + 256);
    ASSERT_TRUE(volume.ready()) << volume.why();
    const QString path = volume.Path("ZNT_OLD.MDB");
    ASSERT_TRUE(QFile::copy(older, path));
    dao::OpenDatabase(path)->Close();  // the lock file holds its bytes
    ASSERT_TRUE(volume.Fill(freeKb));

    std::optional<dao::Error> failure;
    // The third argument receives the engine's error, which the caller needs to say why the file
    // could not be written.
    const UpgradeResult result = UpgradeDatabase(path, false, &failure);
    // Space is freed before the file is opened, so that the check itself does not fail on the full
    // disk.
    volume.Empty();
    With(path, [&](dao::Database& db) {
      if (result == UpgradeResult::CannotWrite) {
        stopped = true;
        EXPECT_EQ(Version(db), QStringLiteral("1.6.1"));
        // Fatal, because the next line reads the value. It leaves only the callback, and the retry
        // below still runs.
        ASSERT_TRUE(failure.has_value());
        EXPECT_TRUE(failure->text().contains(volume.EngineFullText())) << failure->text().toStdString();
      } else {
        EXPECT_EQ(result, UpgradeResult::Changed);
        EXPECT_EQ(Version(db), QStringLiteral("1.6.2"));
        EXPECT_TRUE(HasCategoryTables(db));
      }
    });
    // With room again the next upgrade finishes the work.
    if (result == UpgradeResult::CannotWrite) {
      EXPECT_EQ(UpgradeDatabase(path, false), UpgradeResult::Changed);
      With(path, [](dao::Database& db) {
        EXPECT_EQ(Version(db), QStringLiteral("1.6.2"));
        EXPECT_TRUE(HasCategoryTables(db));
      });
    }
  }
  EXPECT_TRUE(stopped) << "no size was too small for the update";
}

// A file that an earlier program stamped over a failed step: current by its
// version, without the comment-category tables. The plain upgrade makes them
// and counts the file as changed; a file that has them is left alone.
TEST_F(UpgradeTest, AFileStampedWithoutTheCategoryTablesIsBroughtUpToDate) {
  const QString path = Current();
  With(path, [](dao::Database& db) {
    db.DeleteTable("Comments- Category");
    db.DeleteTable("Comments- Category- Describe");
    AddRow(db, "Comments", {{"Comment Code", "C1"}});
  });
  // The version is already the required one, so Changed can only come from the missing tables: the
  // plain upgrade must look past the stamp.
  EXPECT_EQ(UpgradeDatabase(path, false), UpgradeResult::Changed);
  With(path, [](dao::Database& db) {
    EXPECT_EQ(Version(db), QStringLiteral("1.6.2"));
    EXPECT_EQ(Rows(db, "SELECT [Category], [Comment Code] FROM [Comments- Category]"),
              (std::vector<dao::Variants>{{"PRMPT", "C1"}}));
    EXPECT_EQ(Rows(db, "SELECT [Category] FROM [Comments- Category- Describe]"),
              (std::vector<dao::Variants>{{"PRMPT"}}));
  });
  EXPECT_EQ(UpgradeDatabase(path, false), UpgradeResult::Unchanged);
}

struct ForeignCase {
  const char* name;
  // 0 text file, 1 database of another program, 2 database with only "Room Info", 3 missing,
  // 4 database of another program in WAL mode
  int kind;
};

// A database of another program kept in WAL mode, written with plain SQLite.
void WriteWalDatabase(const QString& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA journal_mode=WAL;"
                         "CREATE TABLE Invoices(Number TEXT, Amount REAL);"
                         "INSERT INTO Invoices VALUES('A1', 12.5);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // Closing the last connection makes SQLite move the logged rows into the main file, so the bytes
  // compared later hold the whole database. The file stays marked as WAL.
  sqlite3_close(db);
}

class ForeignFileTest : public UpgradeTest, public ::testing::WithParamInterface<ForeignCase> {};

TEST_P(ForeignFileTest, IsLeftByteForByteUnchanged) {
  const ForeignCase c = GetParam();
  const QString path = DataFolder() + QStringLiteral("ZNT_OTHER.MDB");
  if (c.kind == 0) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database at all\r\n");
  } else if (c.kind == 4) {
    WriteWalDatabase(path);
    // The file says it is in WAL mode (header bytes 18 and 19).
    ASSERT_EQ(Bytes(path).mid(18, 2), QByteArray("\x02\x02", 2));
  } else if (c.kind == 1 || c.kind == 2) {
    // These two are made by the same dao layer as a building, so only their tables tell them
    // apart. "Room Info" alone, a table buildings have too, must not be enough.
    auto db = dao::CreateDatabase(path);
    dao::TableDef t{c.kind == 1 ? "Invoices" : "Room Info", {}, {}};
    t.fields = {TextDef("Room Number", 10)};
    db->CreateTable(t);
    db->Close();
  }
  const QByteArray before = Bytes(path);
  // Making a file through dao may already have left a lock file, so the check below compares with
  // this state and does not demand that there is none.
  const bool locked = QFile::exists(path + ".lck");
  // The second call works on the file as the first left it, and the forced depth must be no less
  // careful than the plain one.
  for (bool force : {false, true}) {
    EXPECT_EQ(UpgradeDatabase(path, force), UpgradeResult::NotABuildingDatabase) << force;
    EXPECT_EQ(Bytes(path), before);
    EXPECT_EQ(QFile::exists(path + ".lck"), locked) << "a lock file was left beside it";
  }
  // A missing file must stay missing: an upgrade that created an empty database at the path would
  // fail here.
  EXPECT_EQ(QFile::exists(path), c.kind != 3);
}

INSTANTIATE_TEST_SUITE_P(Files, ForeignFileTest,
                         ::testing::Values(ForeignCase{"TextFile", 0}, ForeignCase{"OtherDatabase", 1},
                                           ForeignCase{"OnlyRoomInfo", 2}, ForeignCase{"Missing", 3},
                                           ForeignCase{"WalModeDatabase", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
