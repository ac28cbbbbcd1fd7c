// The Setup page's Database sub-page on the started program: New, Delete,
// Browse and Open, the switch to another database and the clearing of the
// pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QTreeWidget>
#include <QTest>

#include <sqlite3.h>

#include "audits/audit_detail_page.h"
#include "audits/audits_page.h"
#include "database/building_announcer.h"
#include "database/building_db.h"
#include "database/database_page.h"
#include "database/load_database.h"
#include "database/update_commands.h"
#include "fixtures/building_switch.h"
#include "fixtures/started_program.h"
#include "graphs/chart_controls.h"
#include "graphs/graphs_page.h"
#include "handheld/palm_page.h"
#include "mainwindow/setup_page.h"
#include "platform/dao/dao.h"
#include "program/file_system_lists.h"
#include "program/main_state.h"
#include "reports/formulate.h"
#include "reports/report_state.h"

namespace {

using testsupport::UiCallKind;

// ---- Pure helpers.

struct NumberCase {
  // GoogleTest builds the test's name from this through the lambda at the end of each
  // INSTANTIATE_TEST_SUITE_P, so it may hold only letters, digits and underscores and must differ
  // from the other names in its suite.
  const char* name;
  // Names made as empty files in the data folder before the number is asked for; only the names
  // matter here, since nothing is written into the files.
  QStringList files;
  int expected;
};

class DefaultNumberTest : public testsupport::ZntTest, public ::testing::WithParamInterface<NumberCase> {};

// The next number comes from the highest one in use, not from the first gap: with 1 and 7 present
// the answer is 8, although 2 to 6 are free. An empty folder gives 1.
TEST_P(DefaultNumberTest, IsOneMoreThanTheHighest) {
  for (const QString& f : GetParam().files) {
    QFile file(DataFolder() + f);
    // Opening for writing creates the file, and the QFile closes it again at the end of each pass,
    // so no handle is left open when the folder is read.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(database::DefaultNewBuildingNumber(DataFolder()), GetParam().expected);
}

// The expected values show the matching rules. "12ABC" counts by its leading digits, giving 13,
// while "X" has none and adds nothing. The lower-case name with 9 is passed over, so the 1 beside
// it gives 2. A NEWBUILDING name without a number leaves the answer at 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultNumberTest,
    ::testing::Values(NumberCase{"Empty", {}, 1},
                      NumberCase{"OneAndSeven", {"ZNT_NEWBUILDING1.MDB", "ZNT_NEWBUILDING7.MDB"}, 8},
                      NumberCase{"LowerCaseExtensionIgnored", {"ZNT_NEWBUILDING1.MDB", "znt_newbuilding9.mdb"}, 2},
                      NumberCase{"LeadingNumberOnly", {"ZNT_NEWBUILDING12ABC.MDB", "ZNT_NEWBUILDINGX.MDB"}, 13},
                      NumberCase{"OtherNames", {"ZNT_MAIN.MDB", "ZNT_NEWBUILDING.MDB"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Blanks, dots, underscores, commas and both slashes are dropped wherever they stand, and the case
// of the letters is kept: "  My Bldg_2.0  " becomes "MyBldg20". An answer of separators alone
// becomes empty, which the New button reports as an invalid name. "../../etc" shrinks to "etc", so
// no path part is left in the name.
TEST(CleanDatabaseNameTest, DropsSeparatorsAndKeepsTheRest) {
  const std::pair<const char*, const char*> cases[] = {
      {"  My Bldg_2.0  ", "MyBldg20"}, {"._ ,/\\", ""}, {"../../etc", "etc"}, {"A\\B/C", "ABC"}, {"7", "7"}};
  for (const auto& [answer, expected] : cases) {
    EXPECT_EQ(database::CleanDatabaseName(answer), expected) << answer;
  }
}

// ---- On the started program.

class DatabasePageTest : public fixtures::StartedProgramTest {
 protected:
  // An empty result from Start() means the program started. The calls recorded during start-up are
  // then dropped, so that Last() and MessageBoxes() in a test see only what the test itself
  // caused. A fatal failure here keeps the test body from running.
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    ASSERT_FALSE(Start().has_value());
    Ui().ClearCalls();
  }
  // A second building with its own building name.
  QString MakeOther(const QString& fileName, const QString& buildingName) {
    // The copy is changed through a connection of its own, which is closed before the page lists
    // the folder again. The program's open database stays the sample; a test has to switch to the
    // new file itself.
    const QString path = DataFolder() + fileName;
    fixtures::CopySampleBuilding(path);
    auto db = dao::OpenDatabase(path);
    auto info = db->OpenTable("Building Info");
    info->MoveFirst();
    // The DAO order counts: Edit opens the current record for change, Set fills in the value and
    // Update stores it. MoveFirst before it makes the first record the current one.
    info->Edit();
    info->Set("Building Name", buildingName);
    info->Update();
    db->Close();
    // The file was added behind the page's back, so the list is filled again; without this
    // Select() would not find the new entry.
    Form().Setup->Database->RefreshDatabaseList();
    return path;
  }
  // Asks for exactly one entry with this text, so a missing or doubled one fails here. The ASSERT
  // leaves only this helper, not the test that called it. Setting the current item also selects
  // it, which is what Open and Delete work on.
  void Select(const QString& entry) {
    const auto found = Form().Setup->Database->List3->findItems(entry, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    Form().Setup->Database->List3->setCurrentItem(found.first());
  }
  // The chooser, when it opens, takes its first entry (ZNT_OTHER.MDB beside
  // the sample).
  void ChooseFirstInTheChooser() {
    // The handler is only registered here and runs later, when a modal window of this name opens.
    // The test must therefore call this before the click that opens the chooser. The cast relies
    // on that name belonging to a Load_Database window.
    Ui().OnModal("Load_Database", [](QWidget& w) {
      auto& chooser = static_cast<database::Load_Database&>(w);
      chooser.List1->setCurrentRow(0);
      chooser.SkinButton1_Click();
      return 0;
    });
  }
  // "Delete current database" of `entry`, every question answered to go on.
  void DeleteListed(const QString& entry) {
    // The third question is turned round: it asks whether to keep the database, so No is the
    // answer that deletes it. The answers must be queued before the click, because the handler
    // asks all three questions before it returns.
    Select(entry);
    Ui().ExpectMsgBox(ui::Answer::Yes, "DELETE DATABASE?");
    Ui().ExpectMsgBox(ui::Answer::Yes, "PERMANENTLY DELETE DATABASE?");
    Ui().ExpectMsgBox(ui::Answer::No, "LAST CHANCE");
    Form().DELETEDATABASE_Click();
  }
  // Gives the titles of the boxes shown so far, for a readable failure message. The cast is needed
  // because Ui() cannot be called on a const fixture; nothing is changed through it.
  QStringList Titles() const {
    QStringList titles;
    for (const auto& box : const_cast<DatabasePageTest*>(this)->Ui().MessageBoxes()) titles << box.title;
    return titles;
  }
};

TEST_F(DatabasePageTest, NewProposesANumberCleansTheNameAndOpensTheCopy) {
  // The answer passes through the cleaning and the upper-casing: " My Bldg_2.0 " becomes
  // "MyBldg20" and then the file ZNT_MYBLDG20.MDB.
  Ui().ExpectInputBox(" My Bldg_2.0 ", "PLEASE ENTER A DATABASE IDENTIFIER");
  Ui().ExpectMsgBox(ui::Answer::OK, "NEW DATABASE CREATED");
  Form().Setup->Database->Command4_Click();

  const auto input = Ui().Last(UiCallKind::InputBox);
  EXPECT_EQ(input.text, "Enter a name or number for the new building.");
  // The folder holds no ZNT_NEWBUILDING file with a number yet, so the proposed number is 1.
  EXPECT_EQ(input.defaultText, "NewBuilding1");
  EXPECT_TRUE(QFileInfo::exists(DataFolder() + "ZNT_MYBLDG20.MDB"));
  EXPECT_EQ(database::OpenDatabasePath, DataFolder() + "ZNT_MYBLDG20.MDB");
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());
  // The list has to show the new file without a refresh by the test.
  EXPECT_FALSE(Form().Setup->Database->List3->findItems("ZNT_MYBLDG20.MDB", Qt::MatchExactly).isEmpty());
  const auto done = Ui().Last(UiCallKind::MsgBox);
  EXPECT_EQ(done.text, "The database " + DataFolder() + "ZNT_MYBLDG20.MDB has been created and you are now logged into it.");
  EXPECT_EQ(done.icon, ui::Icon::Information);
}

struct NewRefusalCase {
  const char* name;
  const char* answer;
  // Takes the template ZNTORIG.MDB away before the click. The question is still asked in that
  // case, and the refusal comes after the answer.
  bool removeTemplate;
  const char* title;  // "" when nothing is shown
  const char* text;   // with {folder} for the page's folder
};

class NewRefusalTest : public DatabasePageTest, public ::testing::WithParamInterface<NewRefusalCase> {};

TEST_P(NewRefusalTest, StopsWithItsMessageAndKeepsTheDatabase) {
  const NewRefusalCase& c = GetParam();
  if (c.removeTemplate) {
    ASSERT_TRUE(QFile::remove(DataFolder() + "ZNTORIG.MDB"));
  }
  // Taken after the template may have been removed, so the comparison at the end covers only what
  // the New button did.
  const QStringList before = QDir(DataFolder()).entryList(QDir::Files);
  Ui().ExpectInputBox(c.answer);
  // For a case without a title no box is queued, and the branch below then demands that none was
  // shown.
  if (*c.title) Ui().ExpectMsgBox(ui::Answer::OK, QString::fromUtf8(c.title));
  Form().Setup->Database->Command4_Click();

  if (*c.title) {
    const auto box = Ui().Last(UiCallKind::MsgBox);
    EXPECT_EQ(box.text, QString::fromUtf8(c.text).replace("{folder}", DataFolder()));
    EXPECT_EQ(box.icon, ui::Icon::Warning);
  } else {
    EXPECT_TRUE(Ui().MessageBoxes().empty());
  }
  // Comparing the whole listing, and not just the one name, also catches a half-made copy, a
  // journal or a lock file left behind by a refused New.
  EXPECT_EQ(QDir(DataFolder()).entryList(QDir::Files), before);
  EXPECT_EQ(database::OpenDatabasePath, SamplePath());
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());
}

// "sam.ple" loses its dot and becomes "sample", the name of the building already there; the
// message quotes it in the case it was typed. The cancelled box and the answer of separators both
// end with an empty name, but only the second one shows a message.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewRefusalTest,
    ::testing::Values(
        NewRefusalCase{"Cancelled", "", false, "", ""},
        NewRefusalCase{"OnlySeparators", " ._,/\\ ", false, "INVALID NAME", "Invalid name.  Do not use [\\. _,/]"},
        NewRefusalCase{"Exists", "sam.ple", false, "DATABASE ALREADY EXISTS",
                       "The database {folder}ZNT_sample.mdb already exists.  Please delete it from Windows Explorer "
                       "before re-creating it."},
        NewRefusalCase{"TemplateMissingAfterTheQuestion", "Fresh", true, "CANNOT LOCATE TEMPLATE DATABASE",
                       "Cannot locate {folder}ZNTORIG.MDB."}),
    [](const auto& info) { return std::string(info.param.name); });

// Leaves a hot rollback journal at `journal`: the journal of a transaction on
// another small database that had written into its file when it stopped.
void MakeHotJournal(const QString& scratchDb, const QString& journal) {
  // The table holds 300 rows of 900 random bytes, about 270 KB, while the cache is cut to 2 pages.
  // The UPDATE changes far more pages than fit, so SQLite must sync the journal and write pages
  // into the file before any commit. That makes the journal one that SQLite would play back.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(scratchDb.toUtf8().constData(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA journal_mode=DELETE; CREATE TABLE junk(x);"
                         "INSERT INTO junk SELECT randomblob(900) FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                         "SELECT i + 1 FROM n WHERE i < 300) SELECT i FROM n);"
                         "PRAGMA cache_size=2; BEGIN; UPDATE junk SET x = randomblob(900);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // The cache spilled, so the journal is synced and the file half changed.
  ASSERT_TRUE(QFile::copy(scratchDb + "-journal", journal));
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

TEST_F(DatabasePageTest, NewRemovesALeftoverJournalOfTheSameName) {
  const QString journal = DataFolder() + "ZNT_FRESH.MDB-journal";
  // SQLite looks for a journal under the database's name with "-journal" added. This one would
  // therefore be taken for that of ZNT_FRESH.MDB as soon as a file of that name is opened, and its
  // pages, which belong to another database, would be written over the template's.
  MakeHotJournal(TempRoot() + "scratch.db", journal);
  Ui().ExpectInputBox("Fresh");
  Ui().ExpectMsgBox(ui::Answer::OK, "NEW DATABASE CREATED");
  Form().Setup->Database->Command4_Click();
  EXPECT_FALSE(QFileInfo::exists(journal));
  EXPECT_EQ(database::OpenDatabasePath, DataFolder() + "ZNT_FRESH.MDB");
  ASSERT_TRUE(database::BuildingDatabaseIsOpen());
  // The copy is the template, not pages played back from the journal.
  auto fresh = dao::OpenDatabase(DataFolder() + "ZNT_FRESH.MDB", false, true);
  auto original = dao::OpenDatabase(DataFolder() + "ZNTORIG.MDB", false, true);
  // The playback would show in the tables: "junk" exists only in the scratch database, so its
  // absence and the equal table names tell the copy from a replayed one.
  EXPECT_EQ(fresh->TableNames(), original->TableNames());
  EXPECT_FALSE(fresh->HasTable("junk"));
}

// ---- Delete.

struct DeleteStopCase {
  const char* name;
  // One answer for each question that is reached, in order; the last one is the answer that stops
  // the deletion.
  std::vector<ui::Answer> answers;
};

class DeleteStopTest : public DatabasePageTest, public ::testing::WithParamInterface<DeleteStopCase> {};

TEST_P(DeleteStopTest, AnyAnswerThatStopsKeepsTheDatabase) {
  const char* titles[] = {"DELETE DATABASE?", "PERMANENTLY DELETE DATABASE?", "LAST CHANCE"};
  // Queues just as many boxes as there are answers. With one answer only the first title is
  // expected, since the handler should stop there and ask nothing more.
  for (size_t i = 0; i < GetParam().answers.size(); ++i) Ui().ExpectMsgBox(GetParam().answers[i], titles[i]);
  Select("ZNT_SAMPLE.MDB");
  Form().DELETEDATABASE_Click();
  EXPECT_TRUE(QFileInfo::exists(SamplePath()));
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());
}

// Yes in the last case means "keep": three times Yes therefore leaves the file, while Yes, Yes, No
// deletes it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteStopTest,
    ::testing::Values(DeleteStopCase{"NoToTheFirst", {ui::Answer::No}},
                      DeleteStopCase{"NoToTheSecond", {ui::Answer::Yes, ui::Answer::No}},
                      DeleteStopCase{"KeepAtTheLastChance", {ui::Answer::Yes, ui::Answer::Yes, ui::Answer::Yes}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatabasePageTest, DeleteRemovesTheFileItsLockAndJournalAndOpensTheFirstLeft) {
  // Two buildings are left after the deletion, so the test shows which one is taken: ZNT_OTHER.MDB
  // stands before ZNT_ZED.MDB in the list.
  MakeOther("ZNT_OTHER.MDB", "Other building");
  MakeOther("ZNT_ZED.MDB", "Zed building");
  Select("ZNT_SAMPLE.MDB");
  Ui().ExpectMsgBox(ui::Answer::Yes, "DELETE DATABASE?");
  Ui().ExpectMsgBox(ui::Answer::Yes, "PERMANENTLY DELETE DATABASE?");
  Ui().ExpectMsgBox(ui::Answer::No, "LAST CHANCE");
  Form().DELETEDATABASE_Click();

  const auto boxes = Ui().MessageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "Delete database " + SamplePath() + "?");
  EXPECT_EQ(boxes[0].icon, ui::Icon::Critical);
  // The default buttons lean towards keeping the file: No on the first question and, as the last
  // one is worded the other way round, Yes on the third.
  EXPECT_EQ(boxes[0].defaultButton, ui::Answer::No);
  EXPECT_EQ(boxes[1].text, "This will permanently delete this database, are you sure?");
  EXPECT_EQ(boxes[2].text, "Last chance, do you want to keep this database?");
  EXPECT_EQ(boxes[2].defaultButton, ui::Answer::Yes);
  // The lock file and the journal carry the database's full name plus a suffix, so they have to go
  // with it; a journal left behind would be found by a later database of the same name.
  for (const QString& gone : {SamplePath(), SamplePath() + ".lck", SamplePath() + "-journal"}) {
    EXPECT_FALSE(QFileInfo::exists(gone)) << gone.toStdString();
  }
  // The next building is opened directly, without asking the user to choose.
  EXPECT_EQ(Ui().ModalCount("Load_Database"), 0);
  EXPECT_EQ(database::OpenDatabasePath, DataFolder() + "ZNT_OTHER.MDB");
  EXPECT_EQ(Form().Setup->Text10[0]->text(), "Other building");
  EXPECT_EQ(program::FormMessage, "");
}

// The extended selection and its window belong to the building that was open:
// New and Delete open another one, and the old lists and selection must not
// narrow the new building's reports.
TEST_F(DatabasePageTest, NewAndDeleteForgetTheOldBuildingsSelection) {
  // Asking for the Formulate window makes sure there is one, and the QPointer turns null when that
  // window is destroyed. This is how the test sees that the window is really gone and not merely
  // hidden.
  const auto holdSelection = [] {
    QPointer<reports::Formulate> window = &reports::FormulateWindow();
    reports::UseExtendedSelection = true;
    return window;
  };

  QPointer<reports::Formulate> window = holdSelection();
  Ui().ExpectInputBox("Next", "PLEASE ENTER A DATABASE IDENTIFIER");
  Ui().ExpectMsgBox(ui::Answer::OK, "NEW DATABASE CREATED");
  Form().Setup->Database->Command4_Click();
  ASSERT_EQ(database::OpenDatabasePath, DataFolder() + "ZNT_NEXT.MDB");
  EXPECT_TRUE(window.isNull());
  EXPECT_FALSE(reports::UseExtendedSelection);
  EXPECT_EQ(program::FormMessage, "");

  // The first half destroyed the window and cleared the flag, so both are set up again; otherwise
  // the checks after Delete would pass without Delete doing anything.
  window = holdSelection();
  // ZNT_NEXT.MDB is the open building by now, so deleting it forces another switch, back to a
  // building that is left in the folder.
  Select("ZNT_NEXT.MDB");
  Ui().ExpectMsgBox(ui::Answer::Yes, "DELETE DATABASE?");
  Ui().ExpectMsgBox(ui::Answer::Yes, "PERMANENTLY DELETE DATABASE?");
  Ui().ExpectMsgBox(ui::Answer::No, "LAST CHANCE");
  Form().DELETEDATABASE_Click();
  ASSERT_FALSE(QFileInfo::exists(DataFolder() + "ZNT_NEXT.MDB"));
  EXPECT_TRUE(window.isNull());
  EXPECT_FALSE(reports::UseExtendedSelection);
  EXPECT_EQ(program::FormMessage, "");
}

// New and Delete open another building through the main window's switch. The
// pages are cleared before the open (the Graphs page forgets its chart); the
// open announces the file it is about to open, then the open itself. Each
// page resets itself at its own moment: the Database page's list chooses the
// file, the old building's selection is forgotten and only then the Palm
// page's lists follow the new building. The notes are taken just after the
// main window has passed each announcement on.
struct AnnouncementCase {
  const char* name;
  bool create;  // New; otherwise Delete of the sample, which opens the first left
  const char* file;
};

// GoogleTest prints a parameter through this operator, so a failure shows the case's name instead
// of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const AnnouncementCase& c) { return os << c.name; }

class BuildingAnnouncementTest : public DatabasePageTest, public ::testing::WithParamInterface<AnnouncementCase> {};

TEST_P(BuildingAnnouncementTest, ReachesTheListTheGraphsAndThenThePalmPageEachAtItsMoment) {
  const AnnouncementCase& c = GetParam();
  // Delete needs another building to fall back on, and that one is the file the case names. New
  // makes its file itself, so nothing is prepared for it.
  if (!c.create) {
    MakeOther(c.file, "Other building");
    Select("ZNT_SAMPLE.MDB");
  }
  graphs::GraphsPage& graphs = *Form().Graphs;
  handheld::PalmPage& palm = *Form().Palm;
  // Every page is given a state that clearing or refilling must change: a chosen chart, two
  // visible charts, a made-up list entry and a held selection. The notes can then tell "not yet
  // done" from "done".
  graphs.ShownChart = 2;
  graphs.Pegoa1->show();
  graphs.Pepcoa1->show();
  palm.Combo3->clear();
  // A marker that no building supplies; it disappears only when the list is emptied, so finding it
  // means the Palm page has not followed yet.
  palm.Combo3->addItem("STALE");
  QPointer<reports::Formulate> window = &reports::FormulateWindow();
  reports::UseExtendedSelection = true;

  const auto listed = [this] {
    const QListWidgetItem* item = Form().Setup->Database->List3->currentItem();
    return item ? item->text() : QStringLiteral("none");
  };
  // isHidden() reads the widget's own hidden flag. isVisible() would not do, because it is also
  // false when a parent window is not shown, as here, where the test does not show the form.
  const auto chart = [&graphs] {
    return QStringLiteral("chart %1, charts %2")
        .arg(graphs.ShownChart)
        .arg(graphs.Pegoa1->isHidden() && graphs.Pepcoa1->isHidden() ? "hidden" : "shown");
  };
  const auto palmLists = [&palm] { return palm.Combo3->findText("STALE") >= 0 ? "palm stale" : "palm follows"; };
  // Reports "forgotten" only when both the window is destroyed and the flag is off; either one
  // alone still counts as held.
  const auto selection = [&window] {
    return window.isNull() && !reports::UseExtendedSelection ? "selection forgotten" : "selection held";
  };
  QStringList notes;
  // The context object of the three connections. They end when it is destroyed at the end of the
  // test, so no later announcement can run lambdas that refer to this test's local variables.
  QObject listener;
  database::BuildingAnnouncer& announcer = database::Announcer();
  // Qt calls directly connected slots in the order they were connected. This one is connected
  // after the program's start, which is why its note describes the state after the main window's
  // own handling.
  QObject::connect(&announcer, &database::BuildingAnnouncer::BuildingOpening, &listener, [&](const QString& file) {
    notes << QStringLiteral("opening %1: list %2, %3, %4").arg(file, listed(), chart(), palmLists());
  });
  QObject::connect(&announcer, &database::BuildingAnnouncer::BuildingOpened, &listener, [&](bool anotherPath) {
    notes << QStringLiteral("opened %1: %2, %3").arg(anotherPath ? "another" : "same", chart(), palmLists());
  });
  // The Palm page's refill begins by emptying its scheme list (which may
  // report the empty list more than once).
  bool emptied = false;
  QObject::connect(palm.Combo3, &QComboBox::currentIndexChanged, &listener, [&](int index) {
    // An index of -1 is how the combo box reports that it has no current entry. Later signals with
    // a real index come from the refill and are passed over.
    if (index >= 0 || emptied) return;
    emptied = true;
    notes << QStringLiteral("palm list emptied: %1").arg(selection());
  });

  if (c.create) {
    Ui().ExpectInputBox("Next", "PLEASE ENTER A DATABASE IDENTIFIER");
    Ui().ExpectMsgBox(ui::Answer::OK, "NEW DATABASE CREATED");
    Form().Setup->Database->Command4_Click();
  } else {
    Ui().ExpectMsgBox(ui::Answer::Yes, "DELETE DATABASE?");
    Ui().ExpectMsgBox(ui::Answer::Yes, "PERMANENTLY DELETE DATABASE?");
    Ui().ExpectMsgBox(ui::Answer::No, "LAST CHANCE");
    Form().DELETEDATABASE_Click();
  }

  ASSERT_EQ(database::OpenDatabasePath, DataFolder() + c.file);
  const QString file = QString::fromLatin1(c.file);
  // Read as a sequence: at "opening" the list already marks the new file and the charts are gone,
  // but the Palm list is still the old one. At "opened" it is still stale. Only when it is emptied
  // is the selection already forgotten.
  const QStringList expected = {"opening " + file + ": list " + file + ", chart 0, charts hidden, palm stale",
                                 "opened another: chart 0, charts hidden, palm stale",
                                 "palm list emptied: selection forgotten"};
  // Joining the notes compares content, number and order at once, and a failure prints the whole
  // course of events.
  EXPECT_EQ(notes.join('\n').toStdString(), expected.join('\n').toStdString());
  EXPECT_STREQ(palmLists(), "palm follows");
}

INSTANTIATE_TEST_SUITE_P(Cases, BuildingAnnouncementTest,
                         ::testing::Values(AnnouncementCase{"New", true, "ZNT_NEXT.MDB"},
                                           AnnouncementCase{"Delete", false, "ZNT_OTHER.MDB"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatabasePageTest, DeleteOfAFileAnotherUserHoldsIsRefused) {
  QProcess holder;
  // The holder is a process of its own, so the file is held by another user of it and not by a
  // second connection inside the program under test.
  holder.start(QStringLiteral(ZNT_TEST_HELPER_DIR) + "/dao_holder", {SamplePath(), "shared"});
  ASSERT_TRUE(holder.waitForStarted());
  ASSERT_TRUE(holder.waitForReadyRead(30000));
  // The helper says "open" once it holds the file. Without waiting for that, the deletion could
  // run before the file is in use and succeed.
  ASSERT_EQ(holder.readLine().trimmed(), QByteArray("open"));

  Select("ZNT_SAMPLE.MDB");
  Ui().ExpectMsgBox(ui::Answer::Yes, "DELETE DATABASE?");
  Ui().ExpectMsgBox(ui::Answer::Yes, "PERMANENTLY DELETE DATABASE?");
  Ui().ExpectMsgBox(ui::Answer::No, "LAST CHANCE");
  // The fourth box follows the three questions: the refusal comes only after the user has agreed
  // to delete.
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT DELETE DATABASE");
  Form().DELETEDATABASE_Click();

  const auto box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_EQ(box.text, "The database " + SamplePath() + " is in use by another user and was not deleted.");
  EXPECT_EQ(box.icon, ui::Icon::Exclamation);
  EXPECT_TRUE(QFileInfo::exists(SamplePath()));
  // A refused deletion must leave the program as it was, with the same building open and usable,
  // not merely the file still on disk.
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());
  EXPECT_EQ(database::OpenDatabasePath, SamplePath());

  // The helper is told to end and its input is closed, then the test waits, so the file is
  // released before the fixture is torn down.
  holder.write("quit\n");
  holder.closeWriteChannel();
  holder.waitForFinished(30000);
}

// ---- Browse.

struct BrowseCase {
  const char* name;
  const char* fileName;
  QByteArray content;  // empty content with `sqliteEmpty`: a database without tables
  bool sqliteEmpty;
};

class BrowseRefusalTest : public DatabasePageTest, public ::testing::WithParamInterface<BrowseCase> {};

TEST_P(BrowseRefusalTest, AFileThatIsNoBuildingIsNeitherOpenedNorChanged) {
  const BrowseCase& c = GetParam();
  const QString path = TempRoot() + c.fileName;
  if (c.sqliteEmpty) {
    // Makes a proper database file that merely has no tables, and closes it at once so that the
    // Browse button meets a file nobody holds.
    dao::CreateDatabase(path)->Close();
  } else {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.content);
  }
  QFile before(path);
  ASSERT_TRUE(before.open(QIODevice::ReadOnly));
  // The content is kept byte for byte, because even a successful look at a file could change it,
  // for example by writing a header into an empty one.
  const QByteArray bytes = before.readAll();
  before.close();
  // A lock file may already lie there from the creation above, so the test compares with this
  // state instead of demanding that there is none.
  const bool locked = QFile::exists(path + ".lck");

  Ui().ExpectOpenFile(path, "Select a path with at least one DA Vedir database");
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT OPEN");
  Form().Setup->Database->XPButton2_Click();

  const auto dialog = Ui().Last(UiCallKind::OpenFile);
  EXPECT_EQ(dialog.filter, "DA Vedir database path (znt_*.mdb)|znt_*.mdb|All Files (*.*)|*.*");
  EXPECT_EQ(dialog.folder, DataFolder());
  const auto box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_EQ(box.text, path + " is not a DA Vedir database.");
  EXPECT_EQ(box.icon, ui::Icon::Warning);
  QFile after(path);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), bytes);
  EXPECT_EQ(QFile::exists(path + ".lck"), locked) << "a lock file was left beside it";
  // The folder, the file name and the open path are three separate values; a refusal that had
  // already changed one of them would leave the program pointing at two places.
  EXPECT_EQ(program::DataFolder, DataFolder());
  EXPECT_EQ(program::CurrentDatabaseFile, "ZNT_SAMPLE.MDB");
  EXPECT_EQ(database::OpenDatabasePath, SamplePath());
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());
}

// The three files fail at different depths. The text file is no database at all. The empty one has
// a fitting name, and SQLite accepts a file of zero bytes as an empty database. The last is a real
// database without a building's tables.
INSTANTIATE_TEST_SUITE_P(Cases, BrowseRefusalTest,
                         ::testing::Values(BrowseCase{"TextFile", "notes.txt", "hello\r\n", false},
                                           BrowseCase{"EmptyFile", "ZNT_EMPTY.MDB", "", false},
                                           BrowseCase{"DatabaseWithoutBuildingTables", "znt_other.mdb", "", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatabasePageTest, BrowseOfABuildingInAnotherFolderSwitchesToIt) {
  QDir().mkpath(TempRoot() + "elsewhere");
  fixtures::CopySampleBuilding(TempRoot() + "elsewhere/znt_far.mdb");
  Ui().ExpectOpenFile(TempRoot() + "elsewhere/znt_far.mdb");
  Form().Setup->Database->XPButton2_Click();
  // The forms differ: DataFolder ends with a slash while the folder box's path does not, and the
  // current file name is put in upper case while the open path keeps the spelling found on disk.
  EXPECT_EQ(program::DataFolder, TempRoot() + "elsewhere/");
  EXPECT_EQ(program::CurrentDatabaseFile, "ZNT_FAR.MDB");
  EXPECT_EQ(database::OpenDatabasePath, TempRoot() + "elsewhere/znt_far.mdb");
  EXPECT_EQ(Form().Setup->Database->Dir1->Path(), TempRoot() + "elsewhere");
}

// A program that stopped half-way through a change leaves the file half
// changed beside its journal; a read-only look must put it right, not take it
// for damage.
TEST_F(DatabasePageTest, BrowseOfABuildingThatAStoppedWriterLeftHalfChangedSwitchesToIt) {
  QDir().mkpath(TempRoot() + "elsewhere");
  const QString path = TempRoot() + "elsewhere/znt_far.mdb";
  fixtures::CopySampleBuilding(path);
  // Another program of plain SQLite adds comments; with a cache of one page it
  // writes them into the file before its commit, and is killed before that.
  QProcess writer;
  writer.start(QStringLiteral(ZNT_TEST_HELPER_DIR) + "/sqlite_client", {path});
  ASSERT_TRUE(writer.waitForStarted());
  // Sends one line and waits until a whole line has come back, so each command is finished before
  // the next is sent. An empty line sends nothing and just reads the helper's greeting. A silence
  // of 30 seconds gives "no answer", which fails the comparison at the call.
  const auto answer = [&writer](const QByteArray& line) {
    writer.write(line);
    writer.waitForBytesWritten(30000);
    while (!writer.canReadLine())
      if (!writer.waitForReadyRead(30000)) return QByteArray("no answer");
    return writer.readLine().trimmed();
  };
  ASSERT_EQ(answer(""), QByteArray("open"));
  ASSERT_EQ(answer("PRAGMA cache_size=1\n"), QByteArray("ok"));
  ASSERT_EQ(answer("BEGIN\n"), QByteArray("ok"));
  // Adds 3000 rows, Z0001 to Z3000, inside the open transaction. They cannot stay in a cache of
  // one page, so many are already in the file when the "ok" arrives, although nothing is
  // committed.
  ASSERT_EQ(answer("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) INSERT INTO "
                   "\"Comments\" (\"Comment Code\", \"PC Description\") SELECT printf('Z%04d', i), 'half-way' FROM n\n"),
            QByteArray("ok"));
  // kill() gives the helper no chance to roll back or tidy up, and the check after it makes sure
  // that the journal really stayed behind.
  writer.kill();
  writer.waitForFinished(30000);
  ASSERT_TRUE(QFile::exists(path + "-journal"));

  Ui().ExpectOpenFile(path);
  Form().Setup->Database->XPButton2_Click();
  // No box means the file was accepted as a building and not refused as damaged.
  EXPECT_TRUE(Ui().MessageBoxes().empty());
  EXPECT_EQ(program::CurrentDatabaseFile, "ZNT_FAR.MDB");
  EXPECT_EQ(database::OpenDatabasePath, path);
  ASSERT_TRUE(database::BuildingDatabaseIsOpen());
  auto comments = database::BuildingDb->OpenTable("Comments");
  comments->SetIndex("PrimaryKey");
  // Z0001 was the first row of the unfinished insert. Not finding it shows that the journal was
  // played back and the building stands as it was before the transaction.
  comments->Seek("=", {"Z0001"});
  EXPECT_TRUE(comments->NoMatch());
}

// ---- Open, the switch and the clearing.

TEST_F(DatabasePageTest, OpenWithoutSelectionWarns) {
  // Clearing the selection need not clear the current item, so the button has to go by what is
  // selected.
  Form().Setup->Database->List3->clearSelection();
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT OPEN");
  Form().Setup->Database->Command3_Click();
  EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).text, "Please select a database.");
  EXPECT_EQ(database::OpenDatabasePath, SamplePath());
}

// The database the focus marks as it enters the list (which a screen
// reader hears as the one at hand) is the chosen one, which "Open" opens: it
// answered "CANNOT OPEN" until Space chose it. A database chosen before
// stays the one chosen.
TEST_F(DatabasePageTest, TheDatabaseTheFocusMarksIsTheOneOpenOpens) {
  MakeOther("ZNT_OTHER.MDB", "Other building");
  database::DatabasePage& page = *Form().Setup->Database;
  Form().show();
  QApplication::setActiveWindow(&Form());
  // Tab 5 brings the Setup page to the front and tab 2 its Database sub-page. The list must be
  // visible in an active window, or it cannot take the focus and the checks below would mean
  // nothing.
  Form().TabStrip1->SelectTab(5);
  Form().TabStrip4->SelectTab(2);
  QApplication::processEvents();
  ASSERT_TRUE(page.List3->isVisible());
  ASSERT_EQ(page.List3->count(), 2);
  ASSERT_TRUE(page.List3->selectedItems().isEmpty()) << "the list was filled again";

  // The focus is first put on the button, so that the later setFocus on the list is a real entry
  // into it. Row 1, the sample, is selected beforehand and must survive that entry.
  page.Command3->setFocus(Qt::TabFocusReason);
  page.List3->clearSelection();
  page.List3->item(1)->setSelected(true);
  page.List3->setFocus(Qt::BacktabFocusReason);
  ASSERT_EQ(page.List3->selectedItems().size(), 1);
  EXPECT_EQ(page.List3->selectedItems().first()->text(), "ZNT_SAMPLE.MDB");

  page.Command3->setFocus(Qt::TabFocusReason);
  page.List3->clearSelection();
  // Now there is neither a selection nor a current item, so entering the list has to mark row 0,
  // ZNT_OTHER.MDB, and select it as well.
  page.List3->setCurrentItem(nullptr);
  page.List3->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(page.List3->hasFocus());
  EXPECT_EQ(page.List3->currentRow(), 0);
  ASSERT_EQ(page.List3->selectedItems().size(), 1);
  EXPECT_EQ(page.List3->selectedItems().first()->text(), "ZNT_OTHER.MDB");
  // The focus leaves the list again before Open is run, as it does for a user who tabs to the
  // button; the choice has to last through that.
  page.Command3->setFocus(Qt::TabFocusReason);
  page.Command3_Click();
  EXPECT_TRUE(Ui().MessageBoxes().empty()) << Titles().join(", ").toStdString();
  EXPECT_EQ(database::OpenDatabasePath, DataFolder() + "ZNT_OTHER.MDB");
}

TEST_F(DatabasePageTest, TheSwitchClearsThePagesBeforeOpeningAndLoadsTheNewBuilding) {
  MakeOther("ZNT_OTHER.MDB", "Other building");
  // A room number and a row that belong to no building stand in for what the old one left on the
  // Audits page.
  Form().Audits->Text1->setText("101");
  new QTreeWidgetItem(Form().Audits->ListView1, QStringList{"row"});
  Form().TabStrip4->SelectTab(2);
  Select("ZNT_OTHER.MDB");
  Form().Setup->Database->Command3_Click();

  EXPECT_EQ(database::OpenDatabasePath, DataFolder() + "ZNT_OTHER.MDB");
  // Cleared first, then loaded: the new building's name stands in the box.
  EXPECT_EQ(Form().Setup->Text10[0]->text(), "Other building");
  EXPECT_EQ(Form().Audits->Text1->text(), "");
  EXPECT_EQ(Form().Audits->ListView1->topLevelItemCount(), 0);
  // The switch also leaves the Database sub-page: the strip that was on tab 2 is back on tab 1.
  EXPECT_EQ(Form().TabStrip4->SelectedTab(), 1);
  // The opened file goes to the top of the recent list, and the menu entries follow it, with the
  // building just left in second place.
  EXPECT_EQ(fixtures::ReadLines(DataFolder() + "recentfilelist.cfg").value(0), "ZNT_OTHER.MDB");
  EXPECT_EQ(Form().OPT_SWITCHTO[1]->text(), "ZNT_OTHER.MDB");
  EXPECT_EQ(Form().OPT_SWITCHTO[2]->text(), "ZNT_SAMPLE.MDB");
}

TEST_F(DatabasePageTest, ClearEntireScreenKeepsOnlyTheLowestPassingScore) {
  // Fills the five boxes with 60 to 64, all different, so that the 64 found afterwards can only be
  // what box 4 held before.
  for (int i = 0; i <= 4; ++i) Form().Setup->Text9[i]->setText(QString::number(60 + i));
  Form().Setup->Text2[2]->setText("Floor");
  Form().ClearEntireScreen();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Form().Setup->Text9[i]->text(), "") << i;
  EXPECT_EQ(Form().Setup->Text9[4]->text(), "64");
  EXPECT_EQ(Form().Setup->Text2[2]->text(), "");
  EXPECT_EQ(Form().Setup->Text10[0]->text(), "");
}

// The pages are emptied before the options' handlers run: the Detail page,
// loaded again from the audit list, finds that list empty.
TEST_F(DatabasePageTest, ClearEntireScreenLeavesNoAuditShown) {
  QString room = "101";
  Form().Audits->GetInspectionData_byRoom(room);
  audits::AuditDetailPage& detail = *Form().AuditDetail;
  // Makes sure an audit is really on show; on pages that were empty from the start the checks
  // below would prove nothing.
  ASSERT_GT(detail.ListView3->topLevelItemCount(), 0);
  ASSERT_FALSE(detail.CurrentAuditID->text().isEmpty());

  Form().ClearEntireScreen();

  EXPECT_EQ(Form().Audits->Text1->text(), "");
  EXPECT_EQ(Form().Audits->ListView1->topLevelItemCount(), 0);
  EXPECT_EQ(Form().Audits->Label17->text(), "");
  EXPECT_EQ(detail.ListView3->topLevelItemCount(), 0);
  EXPECT_EQ(detail.CurrentAuditID->text(), "");
  EXPECT_EQ(detail.Label5[4]->text(), "");
  EXPECT_EQ(detail.Text7->toPlainText(), "");
}

// With the Setup page in front, the tab switch that the clearing runs saves
// the page's boxes as they stood, before they are emptied.
TEST_F(DatabasePageTest, ClearEntireScreenSavesTheSetupPageBeforeEmptyingIt) {
  Form().TabStrip1->SelectTab(5);
  Form().Setup->Text10[0]->setText("North wing");
  Form().Setup->Text2[0]->setText("Floor");

  Form().ClearEntireScreen();

  EXPECT_EQ(Form().Setup->Text10[0]->text(), "");
  // Reads the stored settings back into the emptied boxes. The typed texts return only if they
  // were saved before the clearing; with the order reversed, empty texts would have been stored
  // over the building's name and its first sort field.
  Form().LoadBuildingSettings();
  EXPECT_EQ(Form().Setup->Text10[0]->text(), "North wing");
  EXPECT_EQ(Form().Setup->Text2[0]->text(), "Floor");
}

// ---- A pending score correction is applied before the database goes.

class RecordingMain : public mainwindow::Audit_Main {
 public:
  // Notes which database is open at the moment of the call, because afterwards the switch has
  // already changed it. An empty path would mean that the correction came after the old database
  // was closed. The base method is not run, so nothing is written.
  bool ApplyPendingScoreEdits() override {
    ++calls;
    openAtCall = database::BuildingDatabaseIsOpen() ? database::OpenDatabasePath : QString();
    return true;
  }
  int calls = 0;
  QString openAtCall;
};

enum class Handler { ChangeCurrent, RecentItem, Open, Backup };

struct PendingCase {
  const char* name;
  Handler handler;
};

class PendingEditsTest : public DatabasePageTest, public ::testing::WithParamInterface<PendingCase> {
 protected:
  // Goes past DatabasePageTest::SetUp to the base fixture, because the recording window must take
  // the place of the form before Start() runs; that SetUp would already have started the program
  // with the ordinary one.
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    form_ = std::make_unique<RecordingMain>();
    ASSERT_FALSE(Start().has_value());
    Ui().ClearCalls();
  }
  // The cast holds only because SetUp put a RecordingMain into form_.
  RecordingMain& Main() { return static_cast<RecordingMain&>(Form()); }
};

TEST_P(PendingEditsTest, AreAppliedOnceWhileTheOldDatabaseIsOpen) {
  MakeOther("ZNT_OTHER.MDB", "Other building");
  // Marks a score correction as waiting, without any real score behind it.
  Main().AuditDetail->ScoresEdited = program::FlagOn;
  switch (GetParam().handler) {
    case Handler::ChangeCurrent:
      ChooseFirstInTheChooser();
      Main().CHANGECURRENTDB_Click();
      break;
    case Handler::RecentItem:
      // The entry's text is set by hand, since the other building has not been opened yet and so
      // need not be in the recent list.
      Main().OPT_SWITCHTO[1]->setText("ZNT_OTHER.MDB");
      Main().OPT_SWITCHTO_Click(1);
      break;
    case Handler::Open:
      Select("ZNT_OTHER.MDB");
      Main().Setup->Database->Command3_Click();
      break;
    // A backup changes no building, and the zip itself is declined here; the pending correction
    // must be applied all the same before the question is settled.
    case Handler::Backup:
      Ui().ExpectMsgBox(ui::Answer::No, "CREATE ZIP?");
      Main().ZIPDATABASE_Click();
      break;
  }
  EXPECT_EQ(Main().calls, 1);
  EXPECT_EQ(Main().openAtCall, SamplePath());
  // The recording method does not touch this flag, so it is the code around the call that turns it
  // off. Together with the count of 1 this shows that the correction is not applied a second time.
  EXPECT_EQ(Main().AuditDetail->ScoresEdited, program::FlagOff);
}

INSTANTIATE_TEST_SUITE_P(Cases, PendingEditsTest,
                         ::testing::Values(PendingCase{"ChangeCurrentDatabase", Handler::ChangeCurrent},
                                           PendingCase{"RecentItem", Handler::RecentItem},
                                           PendingCase{"Open", Handler::Open},
                                           PendingCase{"Backup", Handler::Backup}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
namespace {

// Each way of switching to another building leaves nothing of the old one on
// the Audits page (its audits and their count line) and names the new
// building's sort fields in the Graphs page's "Audit trend by" list.
enum class Switch { Open, New, Delete };

struct FollowCase {
  const char* name;
  Switch how;
};

std::ostream& operator<<(std::ostream& os, const FollowCase& c) { return os << c.name; }

class SwitchFollowTest : public DatabasePageTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(SwitchFollowTest, ThePagesShowTheOpenBuildingsAuditsAndSortFields) {
  const QString other = MakeOther("ZNT_OTHER.MDB", "Other building");
  {
    auto db = dao::OpenDatabase(other);
    // Gives the other building four names of its own, so the trend list cannot match by still
    // showing the sample's. The connection is closed at the end of the block, before the program
    // opens the file.
    db->Execute("UPDATE [Building Info] SET [Sort Field 1 Desc] = 'Level', [Sort Field 2 Desc] = 'Block', "
                "[Sort Field 3 Desc] = 'Unit', [Sort Field 4 Desc] = 'Area'");
    db->Close();
  }
  QString room = "101";
  Form().Audits->GetInspectionData_byRoom(room);
  ASSERT_FALSE(Form().Audits->Label17->text().isEmpty());
  ASSERT_GT(Form().Audits->ListView1->topLevelItemCount(), 0);

  switch (GetParam().how) {
    case Switch::Open:
      // This way sets the current file name and calls the switch directly, without the list on the
      // Database page.
      program::CurrentDatabaseFile = "ZNT_OTHER.MDB";
      Form().OpenNewDatabaseFile();
      break;
    case Switch::New:
      Ui().ExpectInputBox("Next", "PLEASE ENTER A DATABASE IDENTIFIER");
      Ui().ExpectMsgBox(ui::Answer::OK, "NEW DATABASE CREATED");
      Form().Setup->Database->Command4_Click();
      break;
    case Switch::Delete:
      DeleteListed("ZNT_SAMPLE.MDB");
      break;
  }
  ASSERT_NE(database::OpenDatabasePath, SamplePath());

  EXPECT_EQ(Form().Audits->Label17->text(), "");
  EXPECT_EQ(Form().Audits->ListView1->topLevelItemCount(), 0);
  QStringList trend;
  for (int i = 0; i < Form().Graphs->Combo1->count(); ++i) trend << Form().Graphs->Combo1->itemText(i);
  QStringList names;
  for (int i = 0; i < 4; ++i) names << Form().Setup->Text2[i]->text();
  // A new building is a copy of the template, whose field names this test does not fix. For it the
  // trend list is only compared with what the Setup page shows.
  if (GetParam().how != Switch::New) {
    EXPECT_EQ(names, (QStringList{"Level", "Block", "Unit", "Area"}));
  }
  EXPECT_FALSE(names.contains("Floor"));  // the sample building's first sort field
  // The order is part of the check: the two fixed entries, then the four sort fields in the order
  // of the Setup boxes, then the fixed last entry, seven in all.
  EXPECT_EQ(trend, QStringList({"Date", "Room Type"}) + names + QStringList{"Lowest Performing Prompts"});
}

INSTANTIATE_TEST_SUITE_P(Ways, SwitchFollowTest,
                         ::testing::Values(FollowCase{"Open", Switch::Open}, FollowCase{"New", Switch::New},
                                           FollowCase{"Delete", Switch::Delete}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Every way of changing the open building clears the pages through the one
// switch: afterwards no audit, prompt or chart of the old building is shown,
// and a score correction, an overall-comment update and Full Screen reach
// nothing of it, nor anything in the building then open.
enum class Way { Chooser, RecentItem, Open, Browse, New, Delete, Update };

struct WayCase {
  const char* name;
  Way way;
};

std::ostream& operator<<(std::ostream& os, const WayCase& c) { return os << c.name; }

class OneSwitchTest : public DatabasePageTest, public ::testing::WithParamInterface<WayCase> {};

TEST_P(OneSwitchTest, LeavesNothingOfTheOldBuildingToShowOrToWriteInto) {
  const QString other = MakeOther("ZNT_OTHER.MDB", "Other building");
  // Puts an audit and a chart of the sample on show and returns a prompt of it, which the leftover
  // check at the end looks for. An empty text would leave that check without anything to find.
  const QString prompt = fixtures::ShowAuditAndChart(Form());
  ASSERT_FALSE(prompt.isEmpty());

  switch (GetParam().way) {
    case Way::Chooser:
      ChooseFirstInTheChooser();
      Form().CHANGECURRENTDB_Click();
      break;
    case Way::RecentItem:
      Form().OPT_SWITCHTO[1]->setText("ZNT_OTHER.MDB");
      Form().OPT_SWITCHTO_Click(1);
      break;
    case Way::Open:
      Select("ZNT_OTHER.MDB");
      Form().Setup->Database->Command3_Click();
      break;
    case Way::Browse:
      Ui().ExpectOpenFile(other);
      Form().Setup->Database->XPButton2_Click();
      break;
    case Way::New:
      Ui().ExpectInputBox("ZEROB", "PLEASE ENTER A DATABASE IDENTIFIER");
      Ui().ExpectMsgBox(ui::Answer::OK, "NEW DATABASE CREATED");
      Form().Setup->Database->Command4_Click();
      break;
    case Way::Delete:
      DeleteListed("ZNT_SAMPLE.MDB");
      break;
    case Way::Update:
      // Only an administrator of structure updates may update every file.
      program::UpdateAdministrator = program::FlagOn;
      Ui().ExpectMsgBox(ui::Answer::Yes, "PERFORM UPDATE?");
      Ui().ExpectMsgBox(ui::Answer::OK, "UP TO DATE");
      database::OPTUPDATEDB_Click();
      break;
  }
  ASSERT_TRUE(database::BuildingDatabaseIsOpen());
  // The update goes over the files without being a move to another building, so the open path is
  // not required to change; the pages must be clean all the same.
  if (GetParam().way != Way::Update) {
    ASSERT_NE(database::OpenDatabasePath, SamplePath());
  }

  // The helper returns one text for each thing still left of the old building, so an empty join
  // means none, and a failure lists them all.
  EXPECT_EQ(fixtures::OldBuildingLeftovers(Form(), Ui(), prompt).join("; ").toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Ways, OneSwitchTest,
                         ::testing::Values(WayCase{"Chooser", Way::Chooser}, WayCase{"RecentItem", Way::RecentItem},
                                           WayCase{"Open", Way::Open}, WayCase{"Browse", Way::Browse},
                                           WayCase{"New", Way::New}, WayCase{"Delete", Way::Delete},
                                           WayCase{"Update", Way::Update}),
                         [](const auto& info) { return std::string(info.param.name); });

// After a change of building with the Setup page in front, the focus is on
// the main tab strip, never in a box of the Setup page with its text
// selected: a room number typed next and Enter, then another page chosen,
// change nothing stored in the building just opened.
class SwitchFocusTest : public DatabasePageTest, public ::testing::WithParamInterface<WayCase> {};

TEST_P(SwitchFocusTest, WithTheSetupPageInFrontTypingAfterwardsStoresNothing) {
  const QString other = MakeOther("ZNT_OTHER.MDB", "Other building");
  Form().show();
  QApplication::setActiveWindow(&Form());
  Form().TabStrip1->SelectTab(5);
  ASSERT_EQ(Form().FrontPage(), Form().Setup);
  switch (GetParam().way) {
    case Way::Chooser:
      ChooseFirstInTheChooser();
      Form().CHANGECURRENTDB_Click();
      break;
    case Way::RecentItem:
      Form().OPT_SWITCHTO[1]->setText("ZNT_OTHER.MDB");
      Form().OPT_SWITCHTO_Click(1);
      break;
    case Way::Open:
      // Open and Browse are buttons of the Database sub-page, so it is brought up first as a user
      // would do. The other two ways start from the main window and leave the strip alone.
      Form().TabStrip4->SelectTab(2);
      Select("ZNT_OTHER.MDB");
      Form().Setup->Database->Command3_Click();
      break;
    case Way::Browse:
      Form().TabStrip4->SelectTab(2);
      Ui().ExpectOpenFile(other);
      Form().Setup->Database->XPButton2_Click();
      break;
    // FAIL ends the test here, so a way added to the enum cannot slip through without a switch
    // being made.
    default: FAIL() << "not a way of this test";
  }
  ASSERT_EQ(database::OpenDatabasePath, other);
  ASSERT_EQ(Form().FrontPage(), Form().Setup);
  QWidget* focused = QApplication::focusWidget();
  EXPECT_EQ(focused, Form().TabStrip1) << (focused ? focused->objectName().toStdString() : "no focus");
  ASSERT_NE(focused, nullptr);
  // The keys go to whatever holds the focus. In a box with its text selected, "101" would replace
  // the building's name.
  QTest::keyClicks(focused, "101");
  QTest::keyClick(focused, Qt::Key_Return);
  // Leaving the Setup page is what saves its boxes, so a wrongly typed name would reach the file
  // at this step. Only after it is it worth reading the file.
  Form().TabStrip1->SelectTab(1);
  // The name is read from the file through a separate connection, because the box on the page
  // alone would not show what was stored.
  auto db = dao::OpenDatabase(other);
  auto info = db->OpenTable("Building Info");
  info->MoveFirst();
  EXPECT_EQ(info->Get("Building Name").toString(), "Other building");
  EXPECT_EQ(Form().Setup->Text10[0]->text(), "Other building");
  info->Close();
  db->Close();
}

INSTANTIATE_TEST_SUITE_P(Ways, SwitchFocusTest,
                         ::testing::Values(WayCase{"Chooser", Way::Chooser}, WayCase{"RecentItem", Way::RecentItem},
                                           WayCase{"Open", Way::Open}, WayCase{"Browse", Way::Browse}),
                         [](const auto& info) { return std::string(info.param.name); });

// "Change current database" gives the room box the focus, as the start-up
// does, so that a room number typed next is searched at once.
TEST_F(DatabasePageTest, ChangeCurrentDatabaseLeavesTheFocusInTheRoomBox) {
  MakeOther("ZNT_OTHER.MDB", "Other building");
  Form().show();
  QApplication::setActiveWindow(&Form());
  Form().TabStrip1->SelectTab(1);
  // The focus starts in the room box and must be there again after the chooser has closed and the
  // pages were cleared, unlike with the Setup page in front, where it goes to the tab strip.
  Form().Audits->Text1->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), Form().Audits->Text1);
  ChooseFirstInTheChooser();
  Form().CHANGECURRENTDB_Click();
  ASSERT_EQ(database::OpenDatabasePath, DataFolder() + "ZNT_OTHER.MDB");
  EXPECT_EQ(QApplication::focusWidget(), Form().Audits->Text1);
}

}  // namespace
