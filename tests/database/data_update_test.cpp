// The customer data update: the offer, the apply phase and the administrator's
// run over the data folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/time.h>

#include <algorithm>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "database/building_db.h"
#include "database/data_update.h"
#include "database/update_commands.h"
#include "database/upgrade.h"
#include "fixtures/data_update_template.h"
#include "fixtures/marked_child.h"
#include "fixtures/program_folder.h"
#include "lib/template_builder.h"
#include "platform/dao/dao.h"
#include "platform/files/files.h"
#include "program/main_state.h"
#include "program/switches.h"
#include "support/damaged_file.h"
#include "support/znt_test.h"

namespace {

using database::UpgradeDatabase;
using database::UpgradeResult;
using dao::Variant;
using dao::Variants;
using Rows = std::vector<Variants>;
using testsupport::UiCallKind;

// The title is the CUSTADMIN word of the shipped switchwords.cfg without its brackets. SetUp loads
// that file, and Questions() recognises the offer among the other boxes by this title.
const QString kQuestionTitle = QStringLiteral("GARNOLD TUX RIVET");
const QString kCannotUpdate = QStringLiteral("CANNOT UPDATE");

// A file that cannot be opened gives an empty array, so two missing files compare as equal. Where
// that matters, the tests also check that the file exists or that the contents differ beforehand.
QByteArray Bytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// Values are matched to fields by position, so each row needs at least as many values as there are
// fields. Fields that are not named are left as AddNew made them.
void AddRows(dao::Database& db, const QString& table, const QStringList& fields, const Rows& rows) {
  auto rs = db.OpenTable(table);
  for (const Variants& row : rows) {
    rs->AddNew();
    for (int i = 0; i < fields.size(); ++i) rs->Set(fields[i], row[i]);
    rs->Update();
  }
  rs->Close();
}

Rows Query(const QString& path, const QString& sql) {
  // The file is opened for this one query and closed before the rows are returned, so that no
  // connection of the test stands in the way of the upgrade or of a later exclusive opening.
  auto db = dao::OpenDatabase(path);
  Rows rows = db->OpenQuery(sql).rows;
  db->Close();
  return rows;
}

QString VersionOf(const QString& path) {
  const Rows rows = Query(path, QStringLiteral("SELECT [Version] FROM [adbInfo]"));
  // The marker keeps a missing row apart from a row with an empty version, which is a start state
  // of its own in the offer cases.
  return rows.empty() ? QStringLiteral("<no row>") : rows[0][0].toString();
}

// Every table the update may change, row by row in a fixed order.
std::vector<std::pair<QString, Rows>> Snapshot(const QString& path) {
  // The order of these queries is the order of UpdatedSnapshot(), as the two are compared by
  // position. Each ORDER BY covers the columns that tell the sample rows apart, so the result does
  // not depend on the order of storage.
  const char* queries[] = {
      "SELECT [Comment Code],[DC Description],[PC Description] FROM [Comments] ORDER BY 1",
      "SELECT [Category],[Comment Code] FROM [Comments- Category] ORDER BY 1,2",
      "SELECT [Category],[Description] FROM [Comments- Category- Describe] ORDER BY 1",
      "SELECT [Comment Code],[Prompt] FROM [Comments- Prompts] ORDER BY 1,2",
      "SELECT [Prompt],[Description],[Type],[Help] FROM [Prompts] ORDER BY 1",
      "SELECT [Scheme Number],[Room Type],[Prompt],[Weight] FROM [Scheme Prompts] ORDER BY 1,2,3",
      "SELECT [Audit_ID],[Prompt],[Score] FROM [Audits- Score] ORDER BY 1,2",
      "SELECT [Audit_ID],[Prompt],[Paragraph] FROM [Audits- Paragraph] ORDER BY 1,2",
      "SELECT [Audit_ID],[Prompt],[Prompt Comment] FROM [Audits- Prompt Comment] ORDER BY 1,2,3",
      "SELECT [Audit_ID],[Prompt],[Sequence] FROM [Audits- Answer] ORDER BY 1,2,3",
      "SELECT [Usage_CompanyName],[Usage_DatabaseVersion] FROM [Building Info]",
  };
  std::vector<std::pair<QString, Rows>> out;
  for (const char* q : queries) out.emplace_back(QString::fromLatin1(q), Query(path, QString::fromLatin1(q)));
  return out;
}

// The log lies beside its database and bears the whole file name: ZNT_A.MDB gives
// ZNT_A.MDB.6c.log.
QStringList LogLines(const QString& databasePath) {
  return fixtures::ReadLines(databasePath + QStringLiteral(".6c.log"));
}

// Each test works on buildings made from an older template, with the update file in a program
// folder of its own. Two versions matter throughout: the upgrade of the structure stamps "1.6.2",
// and the data update that follows it stamps "1.6.3".
class DataUpdateTest : public testsupport::ZntTest {
 protected:
  void SetUp() override {
    ZntTest::SetUp();
    program::UpdateAdministrator = program::FlagOn;
    // The structure upgrade brings a building to this version and no further, so a "1.6.3" found
    // later proves that the data update ran.
    program::RequiredDatabaseVersion = QStringLiteral("1.6.2");
    program::ProgramFolder = ProgramFolder();
    program::DataFolder = DataFolder();
    // This is the update as delivered. An accepted update copies it to 6c.mdb and reads that
    // working copy.
    fixtures::WriteDataUpdateTemplate(ProgramFolder() + QStringLiteral("6c.upd"));
    // The switch words as the program reads them at start-up, here from the
    // file shipped with the program.
    program::CurrentSwitchWords = program::ReadSwitchWords(QStringLiteral(ZNT_SOURCE_DIR) + "/app/");
  }
  void TearDown() override {
    // A test may leave the building open, as the administrator's run reopens the current one. It
    // is closed before the base class clears up.
    database::CloseBuildingDatabase();
    ZntTest::TearDown();
  }

  // An older building holding rows for the prompts that the update renumbers
  // and removes. Audit 2 holds "10650" already next to "11500"; scheme "S1"
  // holds both for room type "LAB".
  QString Building(const QString& name, const QString& version = QStringLiteral("1.6.1")) {
    const QString path = DataFolder() + name;
    tools::WriteOlderTemplate(path, version);
    auto db = dao::OpenDatabase(path);
    // Neither code is in the update's catalogue, so both rows must vanish when the table is
    // purged. C3300 is also used by audit 2 below, which exercises the removal of comments that no
    // longer exist.
    AddRows(*db, "Comments", {"Comment Code", "DC Description", "PC Description"},
            {{"C0001", "OLD", "Old comment"}, {"C3300", "GONE", "Comment that goes"}});
    AddRows(*db, "Prompts", {"Prompt", "Description", "Type"}, {{"11500", "Old windows", "S"}});
    // The update renumbers 11500 to 10650. Here the old number stands in the prompt list itself,
    // which is replaced whole and not renumbered.
    AddRows(*db, "Scheme Prompts", {"Scheme Number", "Room Type", "Prompt", "Weight"},
            {{"S1", "OFF", "11500", 1}, {"S1", "OFF", "20100", 2}, {"S1", "LAB", "10650", 3},
             {"S1", "LAB", "11500", 4}, {"S1", "LAB", "10100", 5}});
    // Audit 1 has just 11500, so its score of 5 moves to 10650. Audit 2 has both numbers: it keeps
    // the 7 of 10650 and loses the 2 of 11500. Prompt 20100 is removed, and 10100 stays as it is.
    AddRows(*db, "Audits- Score", {"Audit_ID", "Prompt", "Score"},
            {{1, "11500", 5}, {1, "20100", 3}, {1, "10100", 4}, {2, "10650", 7}, {2, "11500", 2}});
    AddRows(*db, "Audits- Paragraph", {"Audit_ID", "Prompt", "Paragraph"},
            {{1, "20100", "Blocked"}, {2, "11500", "Streaks"}});
    AddRows(*db, "Audits- Prompt Comment", {"Audit_ID", "Prompt", "Prompt Comment"},
            {{1, "11500", "C1000"}, {1, "20100", "C2000"}, {2, "10100", "C3300"}});
    // This answer belongs to the removed prompt 20100 and must still be there after the update.
    AddRows(*db, "Audits- Answer", {"Audit_ID", "Prompt", "Sequence", "Answer"}, {{1, "20100", 1, -1}});
    db->Close();
    return path;
  }

  // A building whose structure is current and stamped "1.6.2", so a forced
  // upgrade changes nothing but what the data update does.
  QString CurrentBuilding(const QString& name) {
    const QString path = Building(name);
    // This upgrade must run before a test sets DataUpdateRequested, or it would itself offer the
    // data update. The two checks confirm that the structure was changed and the data version was
    // not reached.
    EXPECT_EQ(UpgradeDatabase(path, true), UpgradeResult::Changed);
    EXPECT_EQ(VersionOf(path), QStringLiteral("1.6.2"));
    return path;
  }

  int Questions() {
    int n = 0;
    // The comparison counts as 1 when true, so n is the number of boxes with the question's title,
    // whatever other boxes appeared.
    for (const auto& call : Ui().MessageBoxes()) n += call.title == kQuestionTitle;
    return n;
  }
};

// What a building looks like after the update.
const std::vector<std::pair<QString, Rows>>& UpdatedSnapshot() {
  // Each pair starts with the table's name, which serves to label a mismatch; the rows follow in
  // the order of Snapshot(). The first five tables hold the template's rows alone, and the others
  // show the building's own rows after renumbering: S1/OFF/11500 with weight 1 has become
  // S1/OFF/10650 with weight 1.
  static const std::vector<std::pair<QString, Rows>> expected = {
      {"Comments", {{"C1000", "DUSTY", "Dust on surfaces"}, {"C2000", "WET", "Floor left wet"}}},
      {"Comments- Category", {{"PRMPT", "C1000"}, {"PRMPT", "C2000"}}},
      {"Comments- Category- Describe", {{"PRMPT", "PROMPT COMMENTS"}, {"SAFE", "SAFETY"}}},
      {"Comments- Prompts", {{"C1000", "10100"}, {"C2000", "10650"}}},
      {"Prompts",
       {{"10100", "Floors", "S", "Look at the floor"},
        {"10650", "Windows", "S", Variant()},
        {"30100", "Fire exit clear?", "Q", "Yes when nothing blocks it"}}},
      // The scheme's own "10650" of "LAB" stops the renumbering of its "11500".
      {"Scheme Prompts",
       {{"S1", "LAB", "10100", 5}, {"S1", "LAB", "10650", 3}, {"S1", "LAB", "11500", 4}, {"S1", "OFF", "10650", 1}}},
      // Audit 2 keeps its own "10650" score; its "11500" score goes.
      {"Audits- Score", {{1, "10100", 4}, {1, "10650", 5}, {2, "10650", 7}}},
      {"Audits- Paragraph", {{2, "10650", "Streaks"}}},
      {"Audits- Prompt Comment", {{1, "10650", "C1000"}}},
      // Answers are not the update's business.
      {"Audits- Answer", {{1, "20100", 1}}},
      {"Building Info", {{"Brevant Audit Database", "Version 6C"}}},
  };
  return expected;
}

void ExpectUpdated(const QString& path) {
  const auto actual = Snapshot(path);
  const auto& expected = UpdatedSnapshot();
  // The sizes must agree before the loop indexes both lists by the same number. On a mismatch the
  // function returns here, and the version is not looked at.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_EQ(actual[i].second, expected[i].second) << expected[i].first.toStdString();
  EXPECT_EQ(VersionOf(path), QStringLiteral("1.6.3"));
}

// The log of the building above, in the order the work is done.
QStringList ExpectedLog() {
  // The number in brackets is the step. Rows the update leaves alone, such as prompt 10100 or the
  // blocked 11500 of room type LAB, have no line. The empty help of 10650 is logged as an empty
  // text, which explains the two spaces after "S,". C3300 goes in step 4c because the new
  // catalogue has no such comment.
  return {
      "(1) Database version info updated to: 'Brevant Audit Database Version 6C'.",
      "(2) All data purged from Comments.",
      "(2) C1000, DUSTY, Dust on surfaces copied into Comments.",
      "(2) C2000, WET, Floor left wet copied into Comments.",
      "(2) All data purged from Comments- Category.",
      "(2) PRMPT, C1000 copied into Comments- Category.",
      "(2) PRMPT, C2000 copied into Comments- Category.",
      "(2) All data purged from Comments- Category- Describe.",
      "(2) PRMPT, PROMPT COMMENTS copied into Comments- Category- Describe.",
      "(2) SAFE, SAFETY copied into Comments- Category- Describe.",
      "(2) All data purged from Comments- Prompts.",
      "(2) C1000, 10100 copied into Comments- Prompts.",
      "(2) C2000, 10650 copied into Comments- Prompts.",
      "(2) All data purged from Prompts.",
      "(2) 10100, Floors, S, Look at the floor copied into Prompts.",
      "(2) 10650, Windows, S,  copied into Prompts.",
      "(2) 30100, Fire exit clear?, Q, Yes when nothing blocks it copied into Prompts.",
      "(3) Prompt 11500 changed to 10650 in Scheme Prompts.",
      "(3) Prompt 20100 removed from Scheme Prompts.",
      "(4a) Prompt 11500 changed to 10650 in Audits- Score.",
      "(4a) Prompt 20100 removed from Audits- Score.",
      "(4a) Prompt 11500 removed from Audits- Score.",
      "(4a) Prompt 20100 removed from Audits- Paragraph.",
      "(4a) Prompt 11500 changed to 10650 in Audits- Paragraph.",
      "(4b) Prompt 11500 changed to 10650 in Audits- Prompt Comment.",
      "(4b) Prompt 20100 removed from Audits- Prompt Comment.",
      "(4c) Prompt Comment C3300 removed from Audits- Prompt Comment.",
      "(5) Database version updated to: 1.6.3.",
  };
}

// ---------------------------------------------------------------------------
// The offer and the conditions of the apply phase, one upgrade call each.

struct OfferCase {
  const char* name;
  const char* file;
  const char* version;  // start version; "1.6.3" and above are written on the current layout
  // The value of DataUpdateRequested before the call. Without it nothing is asked or applied, not
  // even when the update is forced.
  bool requested;
  // An earlier yes still in DataUpdateAccepted: the update then goes ahead without asking again.
  bool acceptedBefore;
  // Forcing lifts the version limit and needs neither a question nor an earlier yes. It overrides
  // neither a missing request nor the exclusion of the template.
  bool forceDataUpdate;
  std::optional<ui::Answer> answer;  // the question is expected when set
  bool applied;
  // A request outlives the call, so that the next database is updated too. In these cases it is
  // the answer no that withdraws it.
  bool requestedAfter;
};

// Runs the cases on the buildings of DataUpdateTest. Each case is a single call of UpgradeDatabase
// with its flags set beforehand.
class DataUpdateOfferTest : public DataUpdateTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(DataUpdateOfferTest, AsksAndAppliesOnlyWhereItShould) {
  const OfferCase& c = GetParam();
  QString path;
  // The versions are compared as text, which orders the values used here correctly: "" comes
  // before "1.6.1", then "1.6.2", "1.6.3" and "1.7".
  if (QString::fromLatin1(c.version) >= QStringLiteral("1.6.2")) {
    path = CurrentBuilding(QString::fromLatin1(c.file));
    // The structure is brought up to date first and the stamp written over it, so "1.6.3" or "1.7"
    // stands on a current layout whose data has not been updated.
    fixtures::SetDatabaseVersion(path, QString::fromLatin1(c.version));
  } else {
    path = Building(QString::fromLatin1(c.file), QString::fromLatin1(c.version));
  }
  // A working copy left by an earlier run, with the same catalogue but not the
  // same file: replaced only when the update is accepted.
  fixtures::WriteDataUpdateTemplate(ProgramFolder() + QStringLiteral("6c.mdb"));
  testsupport::AddUnreadTable(ProgramFolder() + QStringLiteral("6c.mdb"), QStringLiteral("Left by an earlier run"));
  ASSERT_NE(Bytes(ProgramFolder() + QStringLiteral("6c.mdb")), Bytes(ProgramFolder() + QStringLiteral("6c.upd")));
  // Kept to show later whether the working copy was replaced. The assertion above makes sure that
  // the two files can be told apart.
  const QByteArray staleCopy = Bytes(ProgramFolder() + QStringLiteral("6c.mdb"));
  // The flags are set after the building was prepared, because CurrentBuilding upgrades it once
  // and that call must not meet a request.
  database::DataUpdateRequested = program::ToFlag(c.requested);
  database::DataUpdateAccepted = program::ToFlag(c.acceptedBefore);
  program::ForceDataUpdate = program::ToFlag(c.forceDataUpdate);
  if (c.answer) Ui().ExpectMsgBox(*c.answer, kQuestionTitle);

  UpgradeDatabase(path, true);

  // Counting also covers the cases without an answer, in which the question must not appear at
  // all.
  EXPECT_EQ(Questions(), c.answer ? 1 : 0);
  if (c.answer) {
    const auto question = Ui().Last(UiCallKind::MsgBox);
    EXPECT_EQ(question.text, QStringLiteral("A database DATA update is required, would you like to perform it now?"));
    EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(question.icon, ui::Icon::Question);
    // The default is No, so that the Enter key alone does not start a change of the data.
    EXPECT_EQ(question.defaultButton, ui::Answer::No);
  }
  // An unset answer is unequal to Yes, so the cases without a question count as accepted only
  // through an earlier yes.
  const bool accepted = c.acceptedBefore || c.answer == ui::Answer::Yes;
  EXPECT_EQ(database::DataUpdateAccepted != program::FlagOff, accepted);
  EXPECT_EQ(database::DataUpdateRequested != program::FlagOff, c.requestedAfter);
  EXPECT_EQ(database::DataUpdateApplied != program::FlagOff, c.applied);
  EXPECT_EQ(database::DataUpdateAppliedByLastUpgrade, c.applied);
  // The working copy is renewed for an accepted and requested update of a building below "1.6.3"
  // that is not the template. A forced run at "1.6.3" or above reads the copy already there; it
  // has the same catalogue, so the expected result is the same.
  const bool copied = accepted && c.requested && QString::fromLatin1(c.version) < QStringLiteral("1.6.3") &&
                      !QString::fromLatin1(c.file).toUpper().contains(QStringLiteral("ZNTORIG.MDB"));
  if (copied) {
    EXPECT_EQ(Bytes(ProgramFolder() + QStringLiteral("6c.mdb")), Bytes(ProgramFolder() + QStringLiteral("6c.upd")));
  } else {
    EXPECT_EQ(Bytes(ProgramFolder() + QStringLiteral("6c.mdb")), staleCopy);
  }

  if (c.applied) {
    ExpectUpdated(path);
    EXPECT_EQ(LogLines(path), ExpectedLog());
  } else {
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".6c.log")));
    // The two old comment codes are enough to show that the catalogue was not touched, since
    // purging the comments is the first change to a table's rows after the version texts.
    const Rows comments = Query(path, QStringLiteral("SELECT [Comment Code] FROM [Comments] ORDER BY 1"));
    EXPECT_EQ(comments, (Rows{{"C0001"}, {"C3300"}}));
    // The structure is upgraded even when the data update is refused or not asked for: "1.6.1"
    // becomes "1.6.2", while "1.6.3" stays as it was.
    const QString expectedVersion =
        QString::fromLatin1(c.version) < QStringLiteral("1.6.2") ? QStringLiteral("1.6.2") : QString::fromLatin1(c.version);
    EXPECT_EQ(VersionOf(path), expectedVersion);
  }
}

// The cases vary one condition at a time around the plain offer. NewerButForced starts at "1.7"
// and ends at "1.6.3", because the data update stamps its own version whatever stood there before.
// The template is recognised in either case of its name.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataUpdateOfferTest,
    ::testing::Values(
        OfferCase{"OlderYes", "ZNT_A.MDB", "1.6.1", true, false, false, ui::Answer::Yes, true, true},
        OfferCase{"OlderNoEndsTheRequest", "ZNT_A.MDB", "1.6.1", true, false, false, ui::Answer::No, false, false},
        OfferCase{"EmptyVersionIsOlder", "ZNT_A.MDB", "", true, false, false, ui::Answer::Yes, true, true},
        OfferCase{"CurrentStructureIsStillOffered", "ZNT_A.MDB", "1.6.2", true, false, false, ui::Answer::Yes, true,
                  true},
        OfferCase{"EarlierYesCarriesOver", "ZNT_A.MDB", "1.6.1", true, true, false, std::nullopt, true, true},
        OfferCase{"NotRequested", "ZNT_A.MDB", "1.6.1", false, false, false, std::nullopt, false, false},
        OfferCase{"NotRequestedEvenWhenForced", "ZNT_A.MDB", "1.6.3", false, true, true, std::nullopt, false, false},
        OfferCase{"TemplateNeverAsked", "ZNTORIG.MDB", "1.6.1", true, false, false, std::nullopt, false, true},
        OfferCase{"TemplateInLowerCase", "zntorig.mdb", "1.6.1", true, true, true, std::nullopt, false, true},
        OfferCase{"UpdatedAlready", "ZNT_A.MDB", "1.6.3", true, true, false, std::nullopt, false, true},
        OfferCase{"UpdatedAlreadyButForced", "ZNT_A.MDB", "1.6.3", true, false, true, std::nullopt, true, true},
        OfferCase{"NewerButForced", "ZNT_A.MDB", "1.7", true, false, true, std::nullopt, true, true}),
    [](const ::testing::TestParamInfo<OfferCase>& info) { return std::string(info.param.name); });

// A forced update of a database updated before replaces its log.
// The question's title is the customer administrator switch word of
// switchwords.cfg, without its brackets.
struct TitleCase {
  const char* name;
  // The lines of the file are separated by "|" and split when it is written.
  const char* switchWords;  // the program folder's switchwords.cfg
  const char* title;
};

std::ostream& operator<<(std::ostream& os, const TitleCase& c) { return os << c.name; }

class DataUpdateQuestionTitle : public DataUpdateTest, public ::testing::WithParamInterface<TitleCase> {};

// The words are read again after the file is written, replacing those SetUp took from the shipped
// file. Answering no is enough here, as the question itself is what is checked.
TEST_P(DataUpdateQuestionTitle, IsTheCustomerAdministratorSwitchWord) {
  const TitleCase& c = GetParam();
  fixtures::WriteLines(ProgramFolder() + QStringLiteral("switchwords.cfg"),
                       QString::fromLatin1(c.switchWords).split(QLatin1Char('|')));
  program::CurrentSwitchWords = program::ReadSwitchWords(ProgramFolder());
  const QString path = Building(QStringLiteral("ZNT_EAST.MDB"));
  database::DataUpdateRequested = program::FlagOn;
  Ui().ExpectMsgBox(ui::Answer::No, QString::fromLatin1(c.title));

  UpgradeDatabase(path, true);

  // The exact count comes first, because the next line takes element 0.
  ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
  const testsupport::UiCall question = Ui().MessageBoxes()[0];
  EXPECT_EQ(question.title, QString::fromLatin1(c.title));
  EXPECT_EQ(question.text, QStringLiteral("A database DATA update is required, would you like to perform it now?"));
  EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
  EXPECT_EQ(question.icon, ui::Icon::Question);
  EXPECT_EQ(question.defaultButton, ui::Answer::No);
}

// The key is found in lower case and with blanks around the sign and the word, and brackets may be
// absent. The line "ADMIN=" is not taken for "CUSTADMIN=", so that last case has an empty title.
INSTANTIATE_TEST_SUITE_P(
    Words, DataUpdateQuestionTitle,
    ::testing::Values(TitleCase{"Shipped", "CUSTOMER=[GARNOLD TUX]|CUSTADMIN=[GARNOLD TUX RIVET]", "GARNOLD TUX RIVET"},
                      TitleCase{"Another", "CUSTADMIN=[ZEPHYR QUILL]", "ZEPHYR QUILL"},
                      TitleCase{"Blanks", "custadmin =  [ZEPHYR QUILL] ", "ZEPHYR QUILL"},
                      TitleCase{"NoBrackets", "CUSTADMIN=ZEPHYR", "ZEPHYR"},
                      TitleCase{"NoLine", "ADMIN=[KORVELIN]", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataUpdateTest, SecondUpdateReplacesTheLog) {
  const QString path = CurrentBuilding(QStringLiteral("ZNT_A.MDB"));
  // The earlier log has lines that occur in no update, so any appending to it would show in the
  // comparison.
  fixtures::WriteLines(path + QStringLiteral(".6c.log"), {"an older log", "with two lines"});
  database::DataUpdateRequested = program::FlagOn;
  database::DataUpdateAccepted = program::FlagOn;
  UpgradeDatabase(path, true);
  ASSERT_EQ(VersionOf(path), QStringLiteral("1.6.3"));

  // Nothing is left to renumber the second time: only the catalogue is logged.
  program::ForceDataUpdate = program::FlagOn;
  // The result is Unchanged although the catalogue was written anew: the structure was current
  // already. DataUpdateAppliedByLastUpgrade is what tells of the data.
  EXPECT_EQ(UpgradeDatabase(path, true), UpgradeResult::Unchanged);
  EXPECT_TRUE(database::DataUpdateAppliedByLastUpgrade);
  QStringList expected = ExpectedLog();
  // The lines of steps 3 and 4 are taken out, the test for "(4" covering 4a, 4b and 4c. Scheme S1
  // still has 11500 for LAB, but its 10650 blocks it again, so that row adds no line this time
  // either.
  expected.erase(std::remove_if(expected.begin(), expected.end(),
                                [](const QString& line) { return line.startsWith(QStringLiteral("(3)")) ||
                                                                 line.startsWith(QStringLiteral("(4")); }),
                 expected.end());
  EXPECT_EQ(LogLines(path), expected);
  // The lines end with CR LF.
  EXPECT_TRUE(Bytes(path + QStringLiteral(".6c.log")).endsWith("1.6.3.\r\n"));
  ExpectUpdated(path);
}

// A building without its settings row keeps no version texts, and its log
// still says they were written, as every update's log does.
TEST_F(DataUpdateTest, VersionInfoLineIsLoggedAlsoWhenTheTextsAreNotSaved) {
  const QString path = CurrentBuilding(QStringLiteral("ZNT_A.MDB"));
  {
    // The row is deleted and the file closed in a block of its own, so the upgrade below finds the
    // database free.
    auto db = dao::OpenDatabase(path);
    auto rs = db->OpenTable(QStringLiteral("Building Info"));
    rs->MoveFirst();
    rs->Delete();
    rs->Close();
    db->Close();
  }
  database::DataUpdateRequested = program::FlagOn;
  database::DataUpdateAccepted = program::FlagOn;
  UpgradeDatabase(path, true);
  EXPECT_EQ(VersionOf(path), QStringLiteral("1.6.3"));
  // The settings row is not created anew, unlike the version row of "adbInfo", which the update
  // adds when it is missing.
  EXPECT_TRUE(Query(path, QStringLiteral("SELECT [Usage_CompanyName] FROM [Building Info]")).empty());
  EXPECT_EQ(LogLines(path), ExpectedLog());
}

// The update cut off after its log was written and before its commit (the
// process killed there) leaves the database as it was and the log it had
// before, if any; the next run updates it whole and logs it.
struct CutOffCase {
  const char* name;
  // The log present before the cut-off run, which must be found again unchanged after it.
  QStringList earlierLog;  // empty: no log before
};
// GoogleTest calls this to print the parameter, so a failure names its case.
void PrintTo(const CutOffCase& c, std::ostream* out) { *out << c.name; }

// Runs the kill once with an earlier log and once without, since keeping the old log and leaving
// none are different outcomes.
class DataUpdateCutOffTest : public DataUpdateTest, public ::testing::WithParamInterface<CutOffCase> {};

TEST_P(DataUpdateCutOffTest, BeforeTheCommitKeepsTheEarlierLog) {
  const CutOffCase& c = GetParam();
  const QString path = CurrentBuilding(QStringLiteral("ZNT_A.MDB"));
  const QString log = path + QStringLiteral(".6c.log");
  if (!c.earlierLog.isEmpty()) fixtures::WriteLines(log, c.earlierLog);
  // The state is taken before the child starts, and the parent has no connection open while the
  // child works.
  const auto before = Snapshot(path);
  {
    fixtures::MarkedChild child;
    // The child does the upgrade in a process of its own and stops at the mark just before the
    // commit. Killing it there runs no clean-up code, so what is left on disk is what a real break
    // would leave.
    ASSERT_TRUE(child.RunToMark(QStringLiteral("data update commit"),
                                {QStringLiteral("upgrade"), path, QStringLiteral("forced"), ProgramFolder()}))
        << child.reply().toStdString();
    child.Kill();
  }
  EXPECT_EQ(QFile::exists(log), !c.earlierLog.isEmpty());
  EXPECT_EQ(LogLines(path), c.earlierLog);
  EXPECT_EQ(Snapshot(path), before);
  EXPECT_EQ(VersionOf(path), QStringLiteral("1.6.2"));
  // The cut-off run's new log is left beside the log, under its temporary
  // name; the next run removes it, as it is older than ten minutes by then.
  const QString folder = QFileInfo(path).absolutePath() + QLatin1Char('/');
  // The temporary name starts with a dot, so the listing would miss it without QDir::Hidden.
  const QStringList left =
      QDir(folder).entryList({QStringLiteral(".~ZNT_A.MDB.6c.log.*")}, QDir::Files | QDir::Hidden);
  ASSERT_EQ(left.size(), 1);
  // Both times of the file, last access and last change, are put back by 11 * 60 = 660 seconds,
  // just past the limit of 600, so the test need not wait.
  const timeval old[2] = {{std::time(nullptr) - 11 * 60, 0}, {std::time(nullptr) - 11 * 60, 0}};
  ASSERT_EQ(::utimes(QFile::encodeName(folder + left[0]).constData(), old), 0);

  database::DataUpdateRequested = program::FlagOn;
  database::DataUpdateAccepted = program::FlagOn;
  // The same building is updated again without any repair, which shows that the cut-off run left
  // it fit for use.
  UpgradeDatabase(path, true);
  ExpectUpdated(path);
  EXPECT_EQ(LogLines(path), ExpectedLog());
  EXPECT_TRUE(QDir(folder).entryList({QStringLiteral(".~*")}, QDir::Files | QDir::Hidden).isEmpty());
}

// An empty list stands for no log, and the test then writes no file at all.
INSTANTIATE_TEST_SUITE_P(Logs, DataUpdateCutOffTest,
                         ::testing::Values(CutOffCase{"EarlierLog", {"an older log", "with two lines"}},
                                           CutOffCase{"NoEarlierLog", {}}),
                         [](const ::testing::TestParamInfo<CutOffCase>& info) { return std::string(info.param.name); });

// A link planted at the log's name is replaced by the log; the file it
// pointed at is not written.
TEST_F(DataUpdateTest, LogReplacesALinkAtItsName) {
  const QString path = CurrentBuilding(QStringLiteral("ZNT_A.MDB"));
  // The file lies outside the data folder and has a text of its own, so a log written through the
  // link would be noticed there.
  const QString victim = TempRoot() + QStringLiteral("someone else's file");
  fixtures::WriteLines(victim, {"not the program's"});
  ASSERT_TRUE(QFile::link(victim, path + QStringLiteral(".6c.log")));
  database::DataUpdateRequested = program::FlagOn;
  database::DataUpdateAccepted = program::FlagOn;
  UpgradeDatabase(path, true);
  ExpectUpdated(path);
  EXPECT_EQ(fixtures::ReadLines(victim), QStringList{"not the program's"});
  // The name must now belong to a regular file: reading the log through a link would give the
  // right lines as well.
  EXPECT_FALSE(QFileInfo(path + QStringLiteral(".6c.log")).isSymLink());
  EXPECT_EQ(LogLines(path), ExpectedLog());
}

// An empty template table empties the building's table: its purge is logged
// and nothing is copied.
TEST_F(DataUpdateTest, EmptyTemplateTableEmptiesTheBuildingTable) {
  // SetUp has already written a full template under this name. It is removed so that the new one
  // starts from nothing.
  QFile::remove(ProgramFolder() + QStringLiteral("6c.upd"));
  fixtures::CatalogueRows rows = fixtures::SampleCatalogue();
  // A table without an entry in the rows is written empty, so the template still has the table but
  // nothing to copy.
  rows.erase(QStringLiteral("Comments- Category"));
  fixtures::WriteDataUpdateTemplate(ProgramFolder() + QStringLiteral("6c.upd"), rows);
  const QString path = CurrentBuilding(QStringLiteral("ZNT_A.MDB"));
  // The building must have rows to begin with, or finding the table empty afterwards would prove
  // nothing.
  ASSERT_FALSE(Query(path, QStringLiteral("SELECT * FROM [Comments- Category]")).empty());
  database::DataUpdateRequested = program::FlagOn;
  database::DataUpdateAccepted = program::FlagOn;

  UpgradeDatabase(path, true);

  EXPECT_TRUE(Query(path, QStringLiteral("SELECT * FROM [Comments- Category]")).empty());
  const QStringList log = LogLines(path);
  const int purge = log.indexOf(QStringLiteral("(2) All data purged from Comments- Category."));
  ASSERT_GE(purge, 0);
  // The purge of the next table follows directly, so no line about copied rows stands between the
  // two.
  EXPECT_EQ(log.value(purge + 1), QStringLiteral("(2) All data purged from Comments- Category- Describe."));
}

// The version row is added when "adbInfo" has none.
TEST_F(DataUpdateTest, VersionRowIsAddedWhereMissing) {
  const QString path = CurrentBuilding(QStringLiteral("ZNT_A.MDB"));
  {
    // Both the row and its version are gone after this, so the upgrade runs on a building that has
    // no version at all.
    auto db = dao::OpenDatabase(path);
    auto rs = db->OpenTable("adbInfo");
    rs->MoveFirst();
    rs->Delete();
    rs->Close();
    db->Close();
  }
  database::DataUpdateRequested = program::FlagOn;
  database::DataUpdateAccepted = program::FlagOn;
  UpgradeDatabase(path, true);
  // The whole result is compared, so the test also fails if a second version row were added.
  EXPECT_EQ(Query(path, QStringLiteral("SELECT [Version] FROM [adbInfo]")), (Rows{{"1.6.3"}}));
}

// ---------------------------------------------------------------------------
// Failures.

TEST_F(DataUpdateTest, MissingUpdateFileEndsTheProgramAndKeepsTheData) {
  QFile::remove(ProgramFolder() + QStringLiteral("6c.upd"));
  const QString path = CurrentBuilding(QStringLiteral("ZNT_A.MDB"));
  // Taken after the structure was upgraded, so the comparison below concerns the data update
  // alone.
  const auto before = Snapshot(path);
  database::DataUpdateRequested = program::FlagOn;
  // The order of the boxes matters: the question is answered yes before the missing file is
  // noticed. Unlike the failures inside an update, this one ends the program.
  Ui().ExpectMsgBox(ui::Answer::Yes, kQuestionTitle);
  Ui().ExpectMsgBox(ui::Answer::OK, kCannotUpdate);

  EXPECT_THROW(UpgradeDatabase(path, true), ui::ProgramEnded);

  const auto box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_EQ(box.text, QStringLiteral("Cannot create Brevant VRA template database.  Please update DA Vedir from the "
                                     "maker's web site and try again."));
  EXPECT_EQ(box.icon, ui::Icon::Exclamation);
  // No empty or partial working copy may be left behind, as a forced run would take it for the
  // template.
  EXPECT_FALSE(QFile::exists(ProgramFolder() + QStringLiteral("6c.mdb")));
  EXPECT_EQ(Snapshot(path), before);
  EXPECT_EQ(VersionOf(path), QStringLiteral("1.6.2"));
  EXPECT_FALSE(QFile::exists(path + QStringLiteral(".6c.log")));
}

// One way to make the update fail, with the beginning of the reason the user is shown. The cases
// fail at different points, so that the undoing is tested with little, some and nearly all of the
// work done.
struct FailureCase {
  const char* name;
  const char* reasonStart;  // how the reason begins in the message; <program> the program folder
  // Breaks the update: gets the building's path.
  void (*breakIt)(const QString& programFolder, const QString& path);
};

class DataUpdateFailureTest : public DataUpdateTest, public ::testing::WithParamInterface<FailureCase> {};

// A failure anywhere undoes every change of that database, leaves its earlier
// log as it was, is reported, and the program goes on.
TEST_P(DataUpdateFailureTest, UndoesEverythingAndSaysWhy) {
  const FailureCase& c = GetParam();
  const QString path = CurrentBuilding(QStringLiteral("ZNT_A.MDB"));
  // The damage comes before the snapshot, because a case may change the building itself: one
  // alters its version and another adds a row and an index. The snapshot must include that, or
  // undoing the update would look like a loss.
  c.breakIt(ProgramFolder(), path);
  fixtures::WriteLines(path + QStringLiteral(".6c.log"), {"an older log"});
  const auto before = Snapshot(path);
  const QString version = VersionOf(path);
  database::DataUpdateRequested = program::FlagOn;
  database::DataUpdateAccepted = program::FlagOn;
  Ui().ExpectMsgBox(ui::Answer::OK, kCannotUpdate);

  // The structure was current and the data was rolled back, so nothing has changed, and the call
  // returns instead of throwing.
  EXPECT_EQ(UpgradeDatabase(path, true), UpgradeResult::Unchanged);

  EXPECT_EQ(Snapshot(path), before);
  EXPECT_EQ(VersionOf(path), version);
  EXPECT_EQ(database::DataUpdateApplied, program::FlagOff);
  EXPECT_FALSE(database::DataUpdateAppliedByLastUpgrade);
  // The folder differs from run to run, so the table has a placeholder that is filled in here.
  const QString reasonStart = QString::fromLatin1(c.reasonStart).replace(QStringLiteral("<program>"), ProgramFolder());
  EXPECT_EQ(LogLines(path), QStringList{"an older log"});
  const auto box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_EQ(box.icon, ui::Icon::Exclamation);
  EXPECT_TRUE(box.text.startsWith(QStringLiteral("The data update of ") + path + QStringLiteral(" failed and was undone: ") +
                                  reasonStart))
      << box.text.toStdString();
  // The message closes the reason with a full stop of its own, which must not double one the
  // reason already has.
  EXPECT_FALSE(box.text.endsWith(QStringLiteral("..")));
  // The file is let go: it opens exclusively.
  EXPECT_NO_THROW(dao::OpenDatabase(path, true)->Close());
}

// The three cases are lambdas without captures, as breakIt is a plain function pointer. What they
// need reaches them as arguments or through the program's globals.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataUpdateFailureTest,
    ::testing::Values(
        // Before anything is changed.
        FailureCase{"TemplateMissing", "opening the template <program>6c.mdb",
                    [](const QString& programFolder, const QString& path) {
                      QFile::remove(programFolder + QStringLiteral("6c.upd"));
                      // A forced update of an updated database takes the working
                      // copy without copying it.
                      fixtures::SetDatabaseVersion(path, QStringLiteral("1.6.3"));
                      program::ForceDataUpdate = program::FlagOn;
                    }},
        // After four tables were replaced: the prompt list repeats a key.
        FailureCase{"TemplateRepeatsAPrompt", "copying into Prompts",
                    [](const QString& programFolder, const QString&) {
                      QFile::remove(programFolder + QStringLiteral("6c.upd"));
                      fixtures::CatalogueRows rows = fixtures::SampleCatalogue();
                      // The sample already has prompt 10100, so the second row with that number
                      // breaks the key while the prompt list is being copied.
                      rows[QStringLiteral("Prompts")].push_back({"10100", "Floors again", "S", "Twice"});
                      fixtures::WriteDataUpdateTemplate(programFolder + QStringLiteral("6c.upd"), rows);
                    }},
        // At the end: the renumbered comment collides with a unique index.
        FailureCase{"CommentCollides", "changing the prompts of Audits- Prompt Comment",
                    [](const QString&, const QString& path) {
                      auto db = dao::OpenDatabase(path);
                      // Audit 1 already has C1000 under prompt 11500. Once that is renumbered,
                      // both rows read 1, 10650, C1000. The index can still be created now, since
                      // the keys differ until the update runs.
                      AddRows(*db, "Audits- Prompt Comment", {"Audit_ID", "Prompt", "Prompt Comment", "Category"},
                              {{1, "10650", "C1000", "PRMPT"}});
                      db->AppendIndex("Audits- Prompt Comment",
                                      dao::IndexDef::Make("OnePerPrompt", "Audit_ID;Prompt;Prompt Comment", false, true));
                      db->Close();
                    }}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The template, which the update only reads, fails its commit after every
// change of the building was made: a table of it that the update does not
// copy is found damaged just before the commit. Nothing of the update stays.

void ReadADamagedTemplateTable(const QString& mark) {
  // The handler is called with the name of each mark that is passed, so it waits for the one just
  // before the commit. By then the building's changes are made but not yet saved.
  if (mark != QLatin1String("data update commit")) return;
  const QString templatePath = program::ProgramFolder + QStringLiteral("6c.mdb");
  testsupport::SpoilWhileOpen(templatePath, QStringLiteral("Not Copied"));
}

TEST_F(DataUpdateTest, ATemplateThatFailsItsCommitLeavesNothingOfTheUpdate) {
  QFile::remove(ProgramFolder() + QStringLiteral("6c.upd"));
  fixtures::WriteDataUpdateTemplate(ProgramFolder() + QStringLiteral("6c.upd"));
  // The extra table is not part of the update, so copying succeeds in full and its damage comes to
  // light at the end.
  testsupport::AddUnreadTable(ProgramFolder() + QStringLiteral("6c.upd"), QStringLiteral("Not Copied"));
  {
    auto db = dao::OpenDatabase(ProgramFolder() + QStringLiteral("6c.upd"));
    AddRows(*db, QStringLiteral("Not Copied"), {"Note"}, {{"kept"}});
    db->Close();
  }
  const QString path = CurrentBuilding(QStringLiteral("ZNT_A.MDB"));
  fixtures::WriteLines(path + QStringLiteral(".6c.log"), {"an older log"});
  const auto before = Snapshot(path);
  database::DataUpdateRequested = program::FlagOn;
  database::DataUpdateAccepted = program::FlagOn;
  Ui().ExpectMsgBox(ui::Answer::OK, kCannotUpdate);
  // The handler is set after CurrentBuilding has run, and removed directly after the call because
  // it would otherwise stay in force for later tests.
  files::SetMarkHandler(&ReadADamagedTemplateTable);
  UpgradeDatabase(path, true);
  files::SetMarkHandler(nullptr);

  EXPECT_EQ(Snapshot(path), before);
  EXPECT_EQ(VersionOf(path), QStringLiteral("1.6.2"));
  EXPECT_EQ(database::DataUpdateApplied, program::FlagOff);
  EXPECT_EQ(LogLines(path), QStringList{"an older log"});
  const auto box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_TRUE(box.text.startsWith(QStringLiteral("The data update of ") + path +
                                  QStringLiteral(" failed and was undone: saving the changes: ")))
      << box.text.toStdString();
  // A failed commit must not leave a transaction open, or the writes of the next database would
  // fall into it.
  EXPECT_EQ(dao::TransactionDepth(), 0);
}

// ---------------------------------------------------------------------------
// The administrator's run over the data folder.

TEST_F(DataUpdateTest, AdministratorRunUpdatesEveryBuildingAndStampsTheTemplate) {
  // Two older buildings, one with a current structure and the template: together they cover a
  // change of both structure and data, of the data alone, and of the structure alone.
  const QString a = Building(QStringLiteral("ZNT_A.MDB"));
  const QString b = Building(QStringLiteral("ZNT_B.MDB"));
  const QString cur = CurrentBuilding(QStringLiteral("ZNT_CUR.MDB"));
  const QString orig = DataFolder() + QStringLiteral("ZNTORIG.MDB");
  tools::WriteOlderTemplate(orig, QStringLiteral("1.6.1"));
  program::CurrentDatabaseFile = QStringLiteral("ZNT_CUR.MDB");
  // A single answer is prepared for the whole run, so the yes given for the first building has to
  // carry over to the others.
  Ui().ExpectMsgBox(ui::Answer::Yes, kQuestionTitle);
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("UPDATE COMPLETE"));
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("(6C) DATA UPDATE APPLIED"));

  EXPECT_THROW(database::ADMIN_Updatedatabase_Click(1), ui::ProgramEnded);

  EXPECT_EQ(Questions(), 1);
  for (const QString& path : {a, b, cur}) {
    SCOPED_TRACE(path.toStdString());
    ExpectUpdated(path);
    EXPECT_EQ(LogLines(path), ExpectedLog());
  }
  // The template is stamped as usual and gets no data.
  EXPECT_EQ(VersionOf(orig), QStringLiteral("1.6.2"));
  EXPECT_FALSE(QFile::exists(orig + QStringLiteral(".6c.log")));
  // All four files count: the two older buildings, the current one for its data and the template
  // for its new stamp.
  EXPECT_EQ(database::UpdatedDatabaseCount, 4);
  const auto messages = Ui().MessageBoxes();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[1].text, QStringLiteral("4 database(s) in ") + DataFolder() + QStringLiteral("have been updated."));
  EXPECT_EQ(messages[2].text, QStringLiteral("A Brevant Data Update has been applied, DA Vedir will now close."));
  EXPECT_EQ(messages[2].icon, ui::Icon::Information);
  EXPECT_EQ(Ui().MousePointer(), ui::Pointer::Default);
  // The request is withdrawn when the run is over. This is why the upgrade below neither asks nor
  // updates, although the earlier yes was given in the same program run.
  EXPECT_EQ(database::DataUpdateRequested, program::FlagOff);

  // A database upgraded later in the same run of the program is left alone.
  const QString late = Building(QStringLiteral("ZNT_LATE.MDB"));
  EXPECT_EQ(UpgradeDatabase(late, false), UpgradeResult::Changed);
  EXPECT_EQ(VersionOf(late), QStringLiteral("1.6.2"));
  EXPECT_FALSE(QFile::exists(late + QStringLiteral(".6c.log")));
  // The old numbers 11500 and 20100 are still there, so the structure was upgraded without
  // touching the data.
  EXPECT_EQ(Query(late, QStringLiteral("SELECT [Prompt] FROM [Audits- Score] WHERE [Audit_ID] = 1 ORDER BY 1")),
            (Rows{{"10100"}, {"11500"}, {"20100"}}));
}

// Current structures: only the data update changes the files, and that counts.
TEST_F(DataUpdateTest, AdministratorRunCountsTheFilesThatReceivedTheUpdate) {
  CurrentBuilding(QStringLiteral("ZNT_A.MDB"));
  CurrentBuilding(QStringLiteral("ZNT_CUR.MDB"));
  program::CurrentDatabaseFile = QStringLiteral("ZNT_CUR.MDB");
  Ui().ExpectMsgBox(ui::Answer::Yes, kQuestionTitle);
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("UPDATE COMPLETE"));
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("(6C) DATA UPDATE APPLIED"));

  EXPECT_THROW(database::ADMIN_Updatedatabase_Click(1), ui::ProgramEnded);
  // UpgradeDatabase reports such files as Unchanged, so the count has to take the applied data
  // update into account as well.
  EXPECT_EQ(database::UpdatedDatabaseCount, 2);
}

TEST_F(DataUpdateTest, AdministratorRunAnsweredNoUpdatesNothingAndGoesOn) {
  const QString a = Building(QStringLiteral("ZNT_A.MDB"));
  const QString b = Building(QStringLiteral("ZNT_B.MDB"));
  CurrentBuilding(QStringLiteral("ZNT_CUR.MDB"));
  program::CurrentDatabaseFile = QStringLiteral("ZNT_CUR.MDB");
  // Saying no withdraws the request, so one answer is enough for three buildings. As no data was
  // changed, the program is not ended and the call returns normally.
  Ui().ExpectMsgBox(ui::Answer::No, kQuestionTitle);
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("UPDATE COMPLETE"));

  database::ADMIN_Updatedatabase_Click(1);

  EXPECT_EQ(Questions(), 1);
  EXPECT_EQ(database::DataUpdateApplied, program::FlagOff);
  for (const QString& path : {a, b}) {
    EXPECT_EQ(VersionOf(path), QStringLiteral("1.6.2"));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".6c.log")));
  }
  // Only the two older structures counted; the current database is open again.
  EXPECT_EQ(database::UpdatedDatabaseCount, 2);
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());
}

TEST_F(DataUpdateTest, AdministratorRunGoesOnAfterAFailedDatabase) {
  const QString a = CurrentBuilding(QStringLiteral("ZNT_A.MDB"));
  {
    auto db = dao::OpenDatabase(a);
    // Renumbering audit 1's comment from 11500 to 10650 meets this row, and the unique index added
    // next refuses it. Building A fails for that reason, while the other building has no such
    // index.
    AddRows(*db, "Audits- Prompt Comment", {"Audit_ID", "Prompt", "Prompt Comment", "Category"},
            {{1, "10650", "C1000", "PRMPT"}});
    db->AppendIndex("Audits- Prompt Comment",
                    dao::IndexDef::Make("OnePerPrompt", "Audit_ID;Prompt;Prompt Comment", false, true));
    db->Close();
  }
  // Taken with the added row in place, so it shows the state to which the failed update has to
  // return.
  const auto before = Snapshot(a);
  const QString cur = CurrentBuilding(QStringLiteral("ZNT_CUR.MDB"));
  program::CurrentDatabaseFile = QStringLiteral("ZNT_CUR.MDB");
  Ui().ExpectMsgBox(ui::Answer::Yes, kQuestionTitle);
  Ui().ExpectMsgBox(ui::Answer::OK, kCannotUpdate);
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("UPDATE COMPLETE"));
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("(6C) DATA UPDATE APPLIED"));

  // One success is enough for the run to end the program, even though another database failed.
  EXPECT_THROW(database::ADMIN_Updatedatabase_Click(1), ui::ProgramEnded);

  EXPECT_EQ(Snapshot(a), before);
  EXPECT_FALSE(QFile::exists(a + QStringLiteral(".6c.log")));
  ExpectUpdated(cur);
  // The database whose update was undone is not counted, which leaves ZNT_CUR.MDB alone.
  EXPECT_EQ(database::UpdatedDatabaseCount, 1);
}

TEST_F(DataUpdateTest, OtherAdministratorItemsDoNothing) {
  const QString a = Building(QStringLiteral("ZNT_A.MDB"));
  CurrentBuilding(QStringLiteral("ZNT_CUR.MDB"));
  program::CurrentDatabaseFile = QStringLiteral("ZNT_CUR.MDB");
  // The building is opened first, since the run closes it while it works. Finding it still open
  // below, with no message and the old version in ZNT_A.MDB, shows that the run was not started.
  database::OpenBuildingDatabase();
  // Index 1 is the item that starts the update. Its neighbours on both sides and a negative index
  // must all be ignored.
  for (int index : {0, 2, -1}) {
    SCOPED_TRACE(index);
    database::ADMIN_Updatedatabase_Click(index);
    EXPECT_TRUE(Ui().MessageBoxes().empty());
    EXPECT_EQ(VersionOf(a), QStringLiteral("1.6.1"));
    EXPECT_TRUE(database::BuildingDatabaseIsOpen());
    EXPECT_EQ(database::DataUpdateRequested, program::FlagOff);
  }
}

}  // namespace
