// The merge of a retrieve: the handheld's building list visited in order,
// each building merged in its own transaction with its activity row, the
// results window's rows and logs, the room changes, and the failures that
// leave a building unmerged.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTreeWidget>

#include <sqlite3.h>

#include <map>

#include "database/building_db.h"
#include "fixtures/handheld_results.h"
#include "fixtures/started_program.h"
#include "handheld/handheld_files.h"
#include "handheld/retrieve/palm_saved_audits.h"
#include "handheld/retrieve/retrieve_run.h"
#include "handheld/retrieve/retrieve_tables.h"
#include "platform/files/files.h"
#include "platform/sync/sync.h"
#include "program/main_state.h"
#include "retrieve_fixture.h"

namespace {

using fixtures::AuditRow;
using fixtures::BuildingListRow;
using fixtures::BuildingRow;
using fixtures::HandheldRow;
using fixtures::RoomRow;
using handheldtest::RetrieveTest;

// Title of the box that asks whether to go on after a listed database was not found. The run, name
// and passed-over tests queue their answer under this title.
const QString kMissingQuestion = QStringLiteral("DATABASE NOT FOUND");

// ---- The run over the building list.

TEST_F(RetrieveTest, AnEmptyBuildingListMergesNothingAndReopensTheCurrentDatabase) {
  // No handheld rows are written, so the run has no building to visit. It still has to return 0,
  // leave the activity table as it was, and end with the current database open and no transaction
  // pending.
  const QStringList before = Activity("ZNT_SAMPLE.MDB");
  EXPECT_EQ(handheld::RetrievePalmAudits(), 0);
  EXPECT_TRUE(Results().isEmpty());
  EXPECT_EQ(Activity("ZNT_SAMPLE.MDB"), before);
  ExpectCurrentDatabaseOpen();
  EXPECT_FALSE(dao::InTransaction());
}

// Three listed buildings, one of them usable: 01 has room rows but no building row, 02 is
// complete, and 03 has a Null scheme. Neither 01 nor 03 has finished audits, so they get no
// results row and no message. With finished audits they would get one, as PassedOverTest shows.
TEST_F(RetrieveTest, RowsWithoutABuildingRowOrSchemeArePassedOverSilently) {
  AddBuilding("ZNT_EAST.MDB");
  AddBuilding("ZNT_WEST.MDB");
  Hand("KX_ALLBLDG.MDB", {BuildingListRow("ZNT_SAMPLE.MDB", "01"), BuildingListRow("ZNT_EAST.MDB", "02"),
                          BuildingListRow("ZNT_WEST.MDB", "03")});
  Hand("KX_BLDG.MDB", {BuildingRow("02", "STD"), BuildingRow("03", dao::Variant())});
  Hand("KX_ROOMS.MDB", {RoomRow("01", "101", 1, {{"RMNAME", "GONE"}}), RoomRow("02", "101", 1, {{"RMNAME", "NEW"}})});
  handheld::RetrievePalmAudits();
  // EAST is second in the building list but gets box 1: a building passed over silently uses up no
  // box number.
  EXPECT_EQ(Results(), QStringList({"EAST|0|0|1"}));
  EXPECT_TRUE(Room("ZNT_SAMPLE.MDB", "101").startsWith("101|RECEPTION|"));
  EXPECT_TRUE(Room("ZNT_EAST.MDB", "101").startsWith("101|NEW|"));
  EXPECT_TRUE(Ui().MessageBoxes().empty());
}

TEST_F(RetrieveTest, ASchemeMissingFromTheBuildingGivesAnEmptyRowAndWritesNothing) {
  // The scheme is looked up in the building's own database. NOSUCH is not there, so the marked
  // change to room 101 is dropped with the rest of the building. The row appears all the same, and
  // its log stays empty because no finished audit was lost; the UnknownScheme case below has two
  // and does get a log line.
  const QStringList before = Activity("ZNT_SAMPLE.MDB");
  Hand("KX_ALLBLDG.MDB", {BuildingListRow("ZNT_SAMPLE.MDB", "01")});
  Hand("KX_BLDG.MDB", {BuildingRow("01", "NOSUCH")});
  Hand("KX_ROOMS.MDB", {RoomRow("01", "101", 1, {{"RMNAME", "CHANGED NAME"}})});
  handheld::RetrievePalmAudits();
  EXPECT_EQ(Results(), QStringList({"SAMPLE|0|0|1"}));
  EXPECT_EQ(Log(1), "");
  EXPECT_EQ(Activity("ZNT_SAMPLE.MDB"), before);
  EXPECT_TRUE(Room("ZNT_SAMPLE.MDB", "101").startsWith("101|RECEPTION|"));
}

TEST_F(RetrieveTest, RoomChangesAloneWriteTheActivityRow) {
  // With the table cleared the new row is the only one, and its counter starts at 0000001. Two
  // changes are counted: room 101 gets a new name and room 900 is added with nothing but its
  // number.
  ClearActivity("ZNT_SAMPLE.MDB");
  Hand("KX_ALLBLDG.MDB", {BuildingListRow("ZNT_SAMPLE.MDB", "01")});
  Hand("KX_BLDG.MDB", {BuildingRow("01", "STD")});
  Hand("KX_ROOMS.MDB", {RoomRow("01", "101", 1, {{"RMNAME", "LOBBY"}}), RoomRow("01", "900", 1)});
  // The return value counts saved audits, so it is 0 although two room changes were written.
  EXPECT_EQ(handheld::RetrievePalmAudits(), 0);
  EXPECT_EQ(Results(), QStringList({"SAMPLE|0|0|1"}));
  EXPECT_EQ(Activity("ZNT_SAMPLE.MDB"),
            QStringList({"0000001|DEMO|2026-03-09|2:05 pm|No audits retrieved, 2 room changes saved."}));
  ExpectCurrentDatabaseOpen();
}

TEST_F(RetrieveTest, NothingSavedSkippedOrChangedGivesARowAndNoActivity) {
  const QStringList before = Activity("ZNT_SAMPLE.MDB");
  Hand("KX_ALLBLDG.MDB", {BuildingListRow("ZNT_SAMPLE.MDB", "01")});
  Hand("KX_BLDG.MDB", {BuildingRow("01", "STD")});
  // The room name differs from the stored one, but the row's mark is 0, so it does not count as a
  // change. With nothing saved, skipped or changed, the results row is written and the activity
  // row is not.
  Hand("KX_ROOMS.MDB", {RoomRow("01", "101", 0, {{"RMNAME", "NOT MARKED"}})});
  handheld::RetrievePalmAudits();
  EXPECT_EQ(Results(), QStringList({"SAMPLE|0|0|1"}));
  EXPECT_EQ(Activity("ZNT_SAMPLE.MDB"), before);
}

// The next counter is the highest one plus one. With 41 and 7 stored it is 42, where the row added
// last would give 8 and the number of rows would give 3. EAST starts again at 1, which shows that
// nothing is carried over from the building merged before it.
TEST_F(RetrieveTest, TheCounterFollowsEachDatabasesHighestCounter) {
  AddBuilding("ZNT_EAST.MDB");
  ClearActivity("ZNT_SAMPLE.MDB");
  AddActivity("ZNT_SAMPLE.MDB", "0000041");
  AddActivity("ZNT_SAMPLE.MDB", "0000007");
  ClearActivity("ZNT_EAST.MDB");
  Hand("KX_ALLBLDG.MDB", {BuildingListRow("ZNT_SAMPLE.MDB", "01"), BuildingListRow("ZNT_EAST.MDB", "02")});
  Hand("KX_BLDG.MDB", {BuildingRow("01", "STD"), BuildingRow("02", "QUICK")});
  Hand("KX_ROOMS.MDB", {RoomRow("01", "900", 1), RoomRow("02", "900", 1)});
  handheld::RetrievePalmAudits();
  // The two earlier rows are still in the table, so the new row is searched for rather than
  // compared with the whole list as for EAST.
  EXPECT_TRUE(Activity("ZNT_SAMPLE.MDB").contains("0000042|DEMO|2026-03-09|2:05 pm|No audits retrieved, 1 room change saved."));
  EXPECT_EQ(Activity("ZNT_EAST.MDB"),
            QStringList({"0000001|DEMO|2026-03-09|2:05 pm|No audits retrieved, 1 room change saved."}));
}

// The second entry spells the same file in lower case and carries its own building id and scheme.
// Both passes find the one results row, so there is one line and one log, while the activity table
// gets a row from each pass.
TEST_F(RetrieveTest, ADatabaseListedTwiceSharesOneRowAndGetsARowPerPass) {
  ClearActivity("ZNT_SAMPLE.MDB");
  Hand("KX_ALLBLDG.MDB", {BuildingListRow("ZNT_SAMPLE.MDB", "01"), BuildingListRow("znt_sample.mdb", "02")});
  Hand("KX_BLDG.MDB", {BuildingRow("01", "STD"), BuildingRow("02", "QUICK")});
  Hand("KX_ROOMS.MDB", {RoomRow("01", "900", 1), RoomRow("02", "901", 1), RoomRow("02", "", 1)});
  handheld::RetrievePalmAudits();
  EXPECT_EQ(Results(), QStringList({"SAMPLE|0|0|1"}));
  // The line comes from the second pass, whose last room has an empty number, and it lands in the
  // log shared with the first.
  EXPECT_EQ(Log(1), "(blank), Room number is empty.\r\n");
  EXPECT_EQ(Activity("ZNT_SAMPLE.MDB").size(), 2);
  // A room sent with only its number leaves the other seven fields Null, not empty.
  EXPECT_EQ(Room("ZNT_SAMPLE.MDB", "901"), "901|~|~|~|~|~|~|~");
}

TEST_F(RetrieveTest, TheCurrentDatabaseIsOpenAgainWithTheMergedRooms) {
  Hand("KX_ALLBLDG.MDB", {BuildingListRow("ZNT_SAMPLE.MDB", "01")});
  Hand("KX_BLDG.MDB", {BuildingRow("01", "STD")});
  Hand("KX_ROOMS.MDB", {RoomRow("01", "101", 1, {{"RMNAME", " lobby east "}})});
  handheld::RetrievePalmAudits();
  ExpectCurrentDatabaseOpen();
  // Reads through the program's own table object, not a fresh connection, to show that the
  // reopened database holds the merge. The index is chosen first because Seek searches the current
  // index. The name arrives as " lobby east " and is stored trimmed and in upper case.
  database::TblRoomInfo->SetIndex("PrimaryKey");
  database::TblRoomInfo->Seek("=", {dao::Variant("101")});
  ASSERT_FALSE(database::TblRoomInfo->NoMatch());
  EXPECT_EQ(database::TblRoomInfo->Get("Room Name").toString(), "LOBBY EAST");
}

// One answer to the question and what follows from it. thirdMerged speaks of ZNT_WEST.MDB, fourth
// in the list but third among the databases that exist.
struct MissingCase {
  const char* name;
  ui::Answer answer;
  QStringList results;
  bool thirdMerged;
};

class MissingDatabaseTest : public RetrieveTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingDatabaseTest, TheQuestionDecidesWhetherTheRunGoesOn) {
  AddBuilding("ZNT_EAST.MDB");
  AddBuilding("ZNT_WEST.MDB");
  // The absent database stands third of four. The two before it are merged whatever the answer is,
  // and the one after it shows whether the run went on.
  Hand("KX_ALLBLDG.MDB", {BuildingListRow("ZNT_SAMPLE.MDB", "01"), BuildingListRow("ZNT_EAST.MDB", "02"),
                          BuildingListRow("ZNT_GONE.MDB", "03"), BuildingListRow("ZNT_WEST.MDB", "04")});
  Hand("KX_BLDG.MDB", {BuildingRow("01", "STD"), BuildingRow("02", "STD"), BuildingRow("03", "STD"),
                       BuildingRow("04", "STD")});
  Hand("KX_ROOMS.MDB", {RoomRow("01", "900", 1), RoomRow("02", "900", 1), RoomRow("04", "900", 1)});
  // The answer is queued before the run because the question comes up in the middle of it.
  Ui().ExpectMsgBox(GetParam().answer, kMissingQuestion);
  handheld::RetrievePalmAudits();
  const testsupport::UiCall question = Ui().Last(testsupport::UiCallKind::MsgBox);
  EXPECT_EQ(question.text, "The database " + DataFolder() +
                               "ZNT_GONE.MDB does not exist.  Please make sure you are logged into the correct data "
                               "path and try again.  Continue?");
  EXPECT_EQ(question.icon, ui::Icon::Warning);
  EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
  EXPECT_EQ(Results(), GetParam().results);
  EXPECT_FALSE(Room("ZNT_SAMPLE.MDB", "900").isEmpty());
  EXPECT_FALSE(Room("ZNT_EAST.MDB", "900").isEmpty());
  // Room 900 was sent for WEST as well, so its presence there tells whether the fourth building
  // was reached.
  EXPECT_EQ(!Room("ZNT_WEST.MDB", "900").isEmpty(), GetParam().thirdMerged);
  ExpectCurrentDatabaseOpen();
}

// After "Yes" WEST gets box 3, not 4: ZNT_GONE.MDB has no finished audits and so takes neither a
// row nor a number. After "No" the rows already made for SAMPLE and EAST stay.
INSTANTIATE_TEST_SUITE_P(Cases, MissingDatabaseTest,
                         ::testing::Values(MissingCase{"No", ui::Answer::No, {"SAMPLE|0|0|1", "EAST|0|0|2"}, false},
                                           MissingCase{"Yes",
                                                       ui::Answer::Yes,
                                                       {"SAMPLE|0|0|1", "EAST|0|0|2", "WEST|0|0|3"},
                                                       true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The activity text.

struct ActivityCase {
  const char* name;
  int saved;
  int rooms;
  // Starts with a comma and a space because it is joined straight on to "No audits retrieved".
  const char* skipNote;
  const char* text;  // "" writes no row
};

class ActivityTextTest : public RetrieveTest, public ::testing::WithParamInterface<ActivityCase> {};

// Calls the writer of the activity row directly with hand-set counts, so the wording is checked
// without a merge behind it. One building record is enough, as the text depends on its two counts
// and its skip note.
TEST_P(ActivityTextTest, WritesTheBuildingsLine) {
  ClearActivity("ZNT_SAMPLE.MDB");
  handheld::MergeBuilding building;
  building.savedCount = GetParam().saved;
  building.roomChangeCount = GetParam().rooms;
  building.skipNote = QString::fromUtf8(GetParam().skipNote);
  // ClearActivity deleted the rows through a connection of its own. Closing and opening the
  // building database lets the writer start from freshly opened tables, and the counter from 1.
  database::CloseBuildingDatabase();
  database::OpenBuildingDatabase();
  handheld::WriteRetrieveActivityRow(building);
  const QString text = QString::fromUtf8(GetParam().text);
  // An empty expected text means that no row may be written at all, not a row with an empty text.
  EXPECT_EQ(Activity("ZNT_SAMPLE.MDB"),
            text.isEmpty() ? QStringList() : QStringList({"0000001|DEMO|2026-03-09|2:05 pm|" + text}));
}

// Saved audits win over the skip note: one saved audit with a note gives "Retrieved 1 audit" and
// the note is dropped. The note shows when nothing was saved, ahead of any room changes, as in "No
// audits retrieved, Audit(s) already exist, 2 room changes saved." One audit or one room change
// takes the singular. The closing full stop belongs to the room part, so texts without room
// changes end without it. Nothing saved, noted or changed gives no row.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActivityTextTest,
    ::testing::Values(ActivityCase{"ThreeSavedOneRoom", 3, 1, "", "Retrieved 3 audits, 1 room change saved."},
                      ActivityCase{"OneSaved", 1, 0, ", Room(s) do not exist", "Retrieved 1 audit"},
                      ActivityCase{"SkippedMissingRoom", 0, 0, ", Room(s) do not exist",
                                   "No audits retrieved, Room(s) do not exist"},
                      ActivityCase{"SkippedExistingTwoRooms", 0, 2, ", Audit(s) already exist",
                                   "No audits retrieved, Audit(s) already exist, 2 room changes saved."},
                      ActivityCase{"FourRooms", 0, 4, "", "No audits retrieved, 4 room changes saved."},
                      ActivityCase{"Nothing", 0, 0, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The request.

TEST_F(RetrieveTest, TheRequestQueuesTheNineFilesInOrder) {
  program::PalmCreatorId = QStringLiteral("KXAU");
  // The user is registered before being chosen as the target, and the queued files below must
  // carry that user's name.
  ASSERT_TRUE(handsync::AddUser(ProgramFolder(), "DEMO"));
  handsync::Control control(ProgramFolder());
  control.SetTargetUser("DEMO");
  handheld::QueueRetrieveCopyBacks(control);
  QStringList paths;
  for (const handsync::QueuedFile& file : control.HeldFiles()) {
    EXPECT_EQ(file.direction, handsync::Direction::CopyBack);
    EXPECT_EQ(file.user, "DEMO");
    paths << file.path;
  }
  QStringList expected;
  for (const char* f : {"KX_MAIN.MDB", "KX_AREAD.MDB", "KX_AUANS.MDB", "KX_AUSCRE.MDB", "KX_AUPCMT.MDB", "KX_PARA.MDB",
                        "KX_BLDG.MDB", "KX_ALLBLDG.MDB", "KX_ROOMS.MDB"}) {
    expected << files::ResolvePath(ProgramFolder() + "Palm Pilot/" + f);
  }
  // The comparison covers order as well as content, so a file added to the request, dropped from
  // it or moved within it fails here.
  EXPECT_EQ(paths, expected);
}

// ---- The handheld's values as read.

TEST_F(RetrieveTest, HandheldValuesKeepNullApartAndReadNumbersFromText) {
  // The raw writer takes column names and values as given, which allows the text "1 (yes)" in
  // CHANGED, an empty room number and a Null mark.
  fixtures::WriteRawHandheldFile(ProgramFolder(), "KX_ROOMS.MDB", {"BLDG_ID", "ROOMNUM", "CHANGED"},
                                 {{{"BLDG_ID", "01"}, {"ROOMNUM", "A1"}, {"CHANGED", "1 (yes)"}},
                                  {{"BLDG_ID", "01"}, {"ROOMNUM", ""}, {"CHANGED", dao::Variant()}}});
  const handheld::HandheldRows rows =
      handheld::HandheldRows::Read(handheld::HandheldFilePath("KX_ROOMS.MDB"));
  ASSERT_EQ(rows.Count(), 2);
  // The number is read from the start of the text, so "1 (yes)" counts as 1. The column is asked
  // for in lower case and is still found.
  EXPECT_EQ(rows.Number(0, "changed"), 1);
  EXPECT_TRUE(handheld::HandheldValueIs(rows.Value(0, "CHANGED"), 1));
  // A Null mark is not 0. Code that tests for "not marked" has to handle Null separately.
  EXPECT_FALSE(handheld::HandheldValueIs(rows.Value(1, "CHANGED"), 0));
  EXPECT_TRUE(rows.Value(1, "CHANGED").isNull());
  // An empty string stays an empty string; it is not turned into Null on reading.
  EXPECT_FALSE(rows.Value(1, "ROOMNUM").isNull());
  EXPECT_TRUE(rows.Value(0, "RMNAME").isNull());  // a column the file does not have
  // A number and a text are compared by value, so 12.0 equals "12". Two texts are compared as
  // written, so "01" and "1" differ and building ids keep their leading zero. Null equals nothing,
  // not even another Null, so two rows without a key do not match each other.
  EXPECT_TRUE(handheld::SameHandheldValue(dao::Variant(12.0), dao::Variant("12")));
  EXPECT_FALSE(handheld::SameHandheldValue(dao::Variant("01"), dao::Variant("1")));
  EXPECT_FALSE(handheld::SameHandheldValue(dao::Variant(), dao::Variant()));
}

// ---- The database a row names.

struct NameCase {
  const char* name;
  const char* database;  // as the building list holds it; "<root>" stands for the folder above the data folder
  // True when the name must lead to ZNT_A.MDB in the data folder. False also means that the run
  // asks the question about a database that does not exist.
  bool found;
};

class DatabaseNameTest : public RetrieveTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(DatabaseNameTest, OnlyAPlainBuildingFileNameOfTheDataFolderIsTaken) {
  // Every file the name could reach, had it been taken as a path.
  const QStringList reachable = {DataFolder() + "ZNT_A.MDB", DataFolder() + "ZNT_A.TXT", TempRoot() + "ZNT_A.MDB"};
  // Real buildings are put at all three places. A name wrongly followed there would leave room 900
  // in one of them, where an absent file would merely look like a refusal.
  for (const QString& path : reachable) fixtures::CopySampleBuilding(path);
  QString database = QString::fromUtf8(GetParam().database);
  // The temporary folder is known only at run time, so the absolute case carries a marker that is
  // filled in here.
  database.replace("<root>", TempRoot());
  // A link planted in the data folder, pointing at the file outside it.
  if (database == "ZNT_LINK.MDB") {
    // The link is made after the copies, since it points at the third of them. Its name is a
    // proper building name inside the data folder, so the place it leads to is the one thing that
    // can rule it out.
    ASSERT_TRUE(QFile::link(reachable[2], DataFolder() + database));
  }
  Hand("KX_ALLBLDG.MDB", {BuildingListRow(database, "01")});
  Hand("KX_BLDG.MDB", {BuildingRow("01", "STD")});
  Hand("KX_ROOMS.MDB", {RoomRow("01", "900", 1)});
  // A name that is not accepted is treated like a database that does not exist: same title, same
  // question.
  if (!GetParam().found) Ui().ExpectMsgBox(ui::Answer::Yes, kMissingQuestion);
  handheld::RetrievePalmAudits();
  // Opens a full path, which Room cannot do because it puts the data folder in front. Room 900 is
  // the one room sent, so finding it means that this file was merged into.
  const auto merged = [&](const QString& path) {
    auto db = dao::OpenDatabase(path, false, true);
    auto rs = db->OpenTable("Room Info");
    rs->SetIndex("PrimaryKey");
    rs->Seek("=", {dao::Variant("900")});
    const bool found = !rs->NoMatch();
    rs->Close();
    db->Close();
    return found;
  };
  EXPECT_EQ(merged(reachable[0]), GetParam().found);
  EXPECT_FALSE(merged(reachable[1]));
  EXPECT_FALSE(merged(reachable[2]));
  // The message shows the name as the list holds it, after the data folder, even when the name is
  // itself an absolute path.
  if (!GetParam().found) {
    EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text,
              "The database " + DataFolder() + database +
                  " does not exist.  Please make sure you are logged into the correct data path and try again.  "
                  "Continue?");
  }
}

// The refused names cover a parent folder written with either slash, an absolute path, the folder
// itself as ".", a link leading outside, and an existing file that lacks the .MDB ending.
// OtherCase is the accepted one: znt_a.mdb finds ZNT_A.MDB whatever the case of its letters.
INSTANTIATE_TEST_SUITE_P(Cases, DatabaseNameTest,
                         ::testing::Values(NameCase{"ParentFolder", "../ZNT_A.MDB", false},
                                           NameCase{"Absolute", "<root>ZNT_A.MDB", false},
                                           NameCase{"Backslash", "..\\ZNT_A.MDB", false},
                                           NameCase{"Dot", ".", false},
                                           NameCase{"LinkOutOfTheFolder", "ZNT_LINK.MDB", false},
                                           NameCase{"NotABuildingName", "ZNT_A.TXT", false},
                                           NameCase{"OtherCase", "znt_a.mdb", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Buildings that cannot be merged.

TEST_F(RetrieveTest, AnUnreadableHandheldFileStopsBeforeAnythingIsClosed) {
  Hand("KX_ALLBLDG.MDB", {BuildingListRow("ZNT_SAMPLE.MDB", "01")});
  Hand("KX_BLDG.MDB", {BuildingRow("01", "STD")});
  const QString rooms = files::ResolvePath(ProgramFolder() + "Palm Pilot/KX_ROOMS.MDB");
  // The working file is removed and replaced by 4096 bytes that are no database. An empty file
  // would not do, because SQLite takes a file of zero length for a new, empty database.
  dao::DeleteDatabaseFile(rooms);
  {
    // The inner block closes the file before the run, so the bytes are on disk when the retrieve
    // reads it.
    QFile file(rooms);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
  }
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT RETRIEVE");
  // The building list and its building row are good, yet no results row appears: the room file is
  // read before the first building is visited.
  EXPECT_EQ(handheld::RetrievePalmAudits(), 0);
  const testsupport::UiCall message = Ui().Last(testsupport::UiCallKind::MsgBox);
  EXPECT_TRUE(message.text.startsWith("The handheld file " + ProgramFolder() + "Palm Pilot/KX_ROOMS.MDB cannot be read: "))
      << message.text.toStdString();
  // The reason comes from the layer below and may bring its own full stop; the message must end in
  // exactly one.
  EXPECT_TRUE(message.text.endsWith(".") && !message.text.endsWith(".."));
  EXPECT_EQ(message.icon, ui::Icon::Critical);
  EXPECT_TRUE(Results().isEmpty());
  ExpectCurrentDatabaseOpen();
}

// A result file cut short on its way back from the handheld. SQLite reads the
// bytes missing from a page as zeros, so a file cut inside its last page read
// as rows of Nulls, which the merge passed over: "Saved 0, Skipped 0" without
// a word. A size that is not a whole number of pages, or a file that fails
// SQLite's quick check, is refused as a damaged file, as a cut at a page
// boundary is, and nothing of the retrieve is merged.
struct CutCase {
  const char* name;
  qint64 cutBy;       // bytes taken from the end of the file
  bool paddedBack;    // the cut part put back as zeros: whole pages again
  const char* damage; // what the message says of the file (<size>: the size it was cut to)
};

class CutResultFileTest : public RetrieveTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutResultFileTest, IsRefusedAndNothingIsMerged) {
  const CutCase& c = GetParam();
  Hand("KX_ALLBLDG.MDB", {BuildingListRow("ZNT_SAMPLE.MDB", "01")});
  Hand("KX_BLDG.MDB", {BuildingRow("01", "STD", 10)});
  std::vector<HandheldRow> audits;
  // Six comments of 1500 characters come to 9000, more than two pages of 4096 bytes hold, so the
  // file has several pages to cut into. The row is a list of column and value pairs, and the loop
  // overwrites two of them in place. For i = 1 the time is 10:01 and the comment is all "b". The
  // time has room for one digit, so the count has to stay below 10.
  for (int i = 1; i <= 6; ++i) {
    HandheldRow row = AuditRow("01", 100 + i);
    for (auto& [column, value] : row) {
      if (column == "TIME") {
        value = QStringLiteral("10:0%1").arg(i);
      } else if (column == "COMMENT") {
        value = QString(1500, QLatin1Char('a' + i));
      }
    }
    audits.push_back(row);
  }
  Hand("KX_MAIN.MDB", audits);
  const QString main = files::ResolvePath(ProgramFolder() + "Palm Pilot/KX_MAIN.MDB");
  // The size is taken before the cut, and the checks below show a file of whole pages from which
  // all six audits can be read. Whatever is refused later is therefore due to the cut.
  const qint64 whole = QFileInfo(main).size();
  ASSERT_GE(whole, 8192) << "the audits fill more than one page";
  ASSERT_EQ(whole % 4096, 0);
  ASSERT_EQ(handheld::HandheldRows::Read(main).Count(), 6);
  {
    // The block closes the file before the retrieve opens it. Growing a file with resize fills the
    // new part with zeros, so the padded case has its old size back but not its old contents.
    QFile file(main);
    ASSERT_TRUE(file.resize(whole - c.cutBy));
    if (c.paddedBack) {
      ASSERT_TRUE(file.resize(whole));
    }
  }
  // The snapshots are taken just before the run, so the comparison at the end covers the retrieve
  // alone.
  const QStringList auditsBefore = Rows("ZNT_SAMPLE.MDB", "Audit Main", {"Audit_ID"});
  const QStringList activityBefore = Activity("ZNT_SAMPLE.MDB");

  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT RETRIEVE");
  EXPECT_EQ(handheld::RetrievePalmAudits(), 0);
  const testsupport::UiCall message = Ui().Last(testsupport::UiCallKind::MsgBox);
  const QString shown = ProgramFolder() + "Palm Pilot/KX_MAIN.MDB";
  EXPECT_TRUE(message.text.startsWith("The handheld file " + shown + " cannot be read: ")) << message.text.toStdString();
  QString damage = QString::fromUtf8(c.damage);
  // The message names the size after the cut: a file of 12288 bytes cut by 768 is reported as
  // 11520. Texts without the marker are left as they are.
  damage.replace("<size>", QString::number(whole - c.cutBy));
  EXPECT_TRUE(message.text.contains(damage)) << message.text.toStdString();
  EXPECT_TRUE(message.text.endsWith(".") && !message.text.endsWith("..")) << message.text.toStdString();
  EXPECT_EQ(message.icon, ui::Icon::Critical);
  EXPECT_TRUE(Results().isEmpty());
  EXPECT_EQ(Rows("ZNT_SAMPLE.MDB", "Audit Main", {"Audit_ID"}), auditsBefore);
  EXPECT_EQ(Activity("ZNT_SAMPLE.MDB"), activityBefore);
  ExpectCurrentDatabaseOpen();
}

// Cuts of 768 and 2768 bytes leave a broken last page and fail on the size. Padding restores whole
// pages, so that case gets past the size and is caught by SQLite's quick check. A cut of 4096 also
// leaves whole pages; for it the test asks for the general wording and leaves the detail open.
INSTANTIATE_TEST_SUITE_P(
    Cases, CutResultFileTest,
    ::testing::Values(CutCase{"InsideTheLastPage", 768, false,
                              "is not a database or is damaged (its size of <size> bytes is not a whole number of "
                              "its 4096-byte pages)"},
                      CutCase{"DeeperInsideTheLastPage", 2768, false,
                              "is not a database or is damaged (its size of <size> bytes is not a whole number of "
                              "its 4096-byte pages)"},
                      CutCase{"PaddedBackWithZeros", 2768, true,
                              "is not a database or is damaged (SQLite's quick check finds \"On tree page "},
                      CutCase{"AtAPageBoundary", 4096, false, "is not a database or is damaged"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RetrieveTest, AHandheldFileWithoutItsTableStopsTheRun) {
  const QString main = files::ResolvePath(ProgramFolder() + "Palm Pilot/KX_MAIN.MDB");
  dao::DeleteDatabaseFile(main);
  // The new database is sound but holds no table. It can be opened, so the refusal comes from the
  // lack of the table and not from damage.
  dao::CreateDatabase(main)->Close();
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT RETRIEVE");
  EXPECT_EQ(handheld::RetrievePalmAudits(), 0);
  ExpectCurrentDatabaseOpen();
}

// A handheld table without a column the merge reads would be merged as if
// the column were empty (audits saved without their scores): the retrieve is
// refused before anything is merged. The room table's data columns alone may
// be missing.
struct MissingColumnCase {
  const char* name;
  const char* file;
  const char* column;
  // True: the retrieve stops with a message and merges nothing. False: the audit and the room are
  // merged without the column.
  bool refused;
};

class MissingColumnTest : public RetrieveTest, public ::testing::WithParamInterface<MissingColumnCase> {};

TEST_P(MissingColumnTest, AColumnTheMergeReadsMustBeThere) {
  const MissingColumnCase& c = GetParam();
  // Together these rows make a complete retrieve with one audit, one score and one new room. One
  // of the five files, or another one, is then written again below without its column.
  Hand("KX_ALLBLDG.MDB", {BuildingListRow("ZNT_SAMPLE.MDB", "01")});
  Hand("KX_BLDG.MDB", {BuildingRow("01", "STD", 10)});
  Hand("KX_ROOMS.MDB", {RoomRow("01", "900", 1)});
  Hand("KX_MAIN.MDB", {AuditRow("01", 12)});
  Hand("KX_AUSCRE.MDB", {{{"AUDIT_ID", 12}, {"PROMPT", "00001"}, {"SCORE", 9}}});
  // The file again, with text columns and without the one column.
  const std::map<QString, dao::Variant> values = {
      {"BLDG_ID", "01"},    {"STATUS", "1"},          {"ROOMNUM", "900"},      {"DATE", "05-06-24"},
      {"TIME", "10:00"},    {"TIME_END", "10:30"},    {"EMPLOYEE", "JDOE"},    {"AUDIT_ID", "12"},
      {"COMMENT", "ok"},    {"PROMPT", "00020"},      {"READING", "4"},        {"ANSWER", "1"},
      {"SEQNUM", "1"},      {"SCORE", "9"},           {"PCOMMENT", "C1"},      {"CATEGORY", "GEN"},
      {"PARAGRAPH", "TEXT"}, {"SCHEMENUM", "STD"},    {"CEILING", "10"},       {"DATABASE", "ZNT_SAMPLE.MDB"},
      {"CHANGED", "1"},     {"RMNAME", "NEW"},        {"NOTES", "NOTE"}};
  const QString file = QString::fromUtf8(c.file);
  QStringList columns;
  HandheldRow row;
  const QStringList& files = handheld::RetrieveFiles();
  // The position in RetrieveFiles() is cast to RetrieveFile, so the list and the enumeration must
  // keep the same order. A file name that is not in the list would give -1.
  QStringList all = handheld::RetrieveColumns(static_cast<handheld::RetrieveFile>(files.indexOf(file)));
  // The columns required of the room file do not include its data columns. These two are added by
  // hand, one to be left out by the RoomNotes case and one to show that the rest of the row still
  // arrives.
  if (file == "KX_ROOMS.MDB") all << "RMNAME" << "NOTES";
  for (const QString& column : all) {
    // Skips the column in the list and in the row alike, so the written row matches the columns of
    // its table.
    if (column == QString::fromUtf8(c.column)) continue;
    columns << column;
    row.emplace_back(column, values.at(column));
  }
  fixtures::WriteRawHandheldFile(ProgramFolder(), file, columns, {row});
  const long long auditsBefore = Rows("ZNT_SAMPLE.MDB", "Audit Main", {"Audit_ID"}).size();
  if (c.refused) Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT RETRIEVE");
  const std::int32_t saved = handheld::RetrievePalmAudits();
  if (c.refused) {
    EXPECT_EQ(saved, 0);
    const testsupport::UiCall message = Ui().Last(testsupport::UiCallKind::MsgBox);
    // The message has to name both the file and the column, so each case also proves that the
    // right one was found to be absent.
    EXPECT_EQ(message.text, "The handheld file " + ProgramFolder() + "Palm Pilot/" + file + " cannot be read: it has no field \"" +
                                QString::fromUtf8(c.column) + "\".");
    EXPECT_EQ(message.icon, ui::Icon::Critical);
    EXPECT_TRUE(Results().isEmpty());
    EXPECT_EQ(Rows("ZNT_SAMPLE.MDB", "Audit Main", {"Audit_ID"}).size(), auditsBefore);
    EXPECT_TRUE(Room("ZNT_SAMPLE.MDB", "900").isEmpty());
  } else {
    // Without NOTES the audit is still saved and room 900 still gets its name. Its notes stay
    // Null, as do the fields for which no column was sent.
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(Ui().MessageBoxes().empty());
    EXPECT_EQ(Room("ZNT_SAMPLE.MDB", "900"), "900|NEW|~|~|~|~|~|~");
  }
  ExpectCurrentDatabaseOpen();
}

// Each of the nine result files loses a required column in at least one case. RoomNotes, the last,
// is the one case that must go through.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingColumnTest,
    ::testing::Values(MissingColumnCase{"Score", "KX_AUSCRE.MDB", "SCORE", true},
                      MissingColumnCase{"ScoresPrompt", "KX_AUSCRE.MDB", "PROMPT", true},
                      MissingColumnCase{"Reading", "KX_AREAD.MDB", "READING", true},
                      MissingColumnCase{"Sequence", "KX_AUANS.MDB", "SEQNUM", true},
                      MissingColumnCase{"Category", "KX_AUPCMT.MDB", "CATEGORY", true},
                      MissingColumnCase{"Paragraph", "KX_PARA.MDB", "PARAGRAPH", true},
                      MissingColumnCase{"EndTime", "KX_MAIN.MDB", "TIME_END", true},
                      MissingColumnCase{"Comment", "KX_MAIN.MDB", "COMMENT", true},
                      MissingColumnCase{"Ceiling", "KX_BLDG.MDB", "CEILING", true},
                      MissingColumnCase{"Database", "KX_ALLBLDG.MDB", "DATABASE", true},
                      MissingColumnCase{"Changed", "KX_ROOMS.MDB", "CHANGED", true},
                      MissingColumnCase{"RoomNotes", "KX_ROOMS.MDB", "NOTES", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Rebuilds the handheld file's table without `column` as another tool would,
// behind the layer's back: the layer's stored field list still names it.
void RebuildWithoutColumn(const QString& path, const QString& column) {
  // Uses SQLite directly, because a change made through the dao layer would update the stored
  // field list as well. The function returns void since the ASSERT macros need it, and a failed
  // one leaves this function but not the calling test.
  sqlite3* raw = nullptr;
  // Opened for writing without the create flag, so a wrong path fails here and does not make a
  // new, empty file.
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(files::ResolvePath(path)).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
  QStringList kept;
  int columns = 0;
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT name FROM pragma_table_info('SFTable')", -1, &st, nullptr), SQLITE_OK);
  while (sqlite3_step(st) == SQLITE_ROW) {
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    // The names are quoted so that SQL takes them as identifiers. The comparison is
    // case-sensitive, so the column has to be given as the table spells it.
    if (name != column) kept << "\"" + name + "\"";
    ++columns;
  }
  sqlite3_finalize(st);
  // Exactly one name must have been left out. Without this check a misspelt column would rebuild
  // the table unchanged, and the test would go on with an undamaged file.
  ASSERT_EQ(kept.size(), columns - 1) << "the table has the column";
  // Three statements run in one call: copy the kept columns with their rows, drop the old table,
  // and give the copy its name. CREATE TABLE AS SELECT carries over no keys, defaults or indexes.
  const QByteArray sql = ("CREATE TABLE rebuilt AS SELECT " + kept.join(',') +
                          " FROM SFTable; DROP TABLE SFTable; ALTER TABLE rebuilt RENAME TO SFTable;")
                             .toUtf8();
  // A failure is reported without leaving the function, so the connection is still closed below.
  EXPECT_EQ(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
  sqlite3_close(raw);
}

// A table rebuilt without a column whose stored field list still names it
// is refused as a table without the column: nothing of the handheld is merged.
struct DamagedTableCase {
  const char* name;
  const char* file;
  // The column taken out of the table while the stored field list goes on naming it.
  const char* column;
};

class DamagedTableTest : public RetrieveTest, public ::testing::WithParamInterface<DamagedTableCase> {};

TEST_P(DamagedTableTest, AFieldMissingBehindItsDefinitionRefusesTheRetrieve) {
  const DamagedTableCase& c = GetParam();
  Hand("KX_ALLBLDG.MDB", {BuildingListRow("ZNT_SAMPLE.MDB", "01")});
  Hand("KX_BLDG.MDB", {BuildingRow("01", "STD", 10)});
  Hand("KX_ROOMS.MDB", {RoomRow("01", "900", 1)});
  // Two audits with a score each. Had the merge begun in spite of the damage, new rows would show
  // up in the audit table or the score table.
  Hand("KX_MAIN.MDB", {AuditRow("01", 12), AuditRow("01", 13)});
  Hand("KX_AREAD.MDB", {{{"AUDIT_ID", 12}, {"PROMPT", "00020"}, {"READING", 4}}});
  Hand("KX_AUSCRE.MDB", {{{"AUDIT_ID", 12}, {"PROMPT", "00001"}, {"SCORE", 9}},
                         {{"AUDIT_ID", 13}, {"PROMPT", "00001"}, {"SCORE", 8}}});
  const QString file = QString::fromUtf8(c.file);
  // The damage comes last, after the rows were written, so the file is full and lacks just the one
  // column.
  RebuildWithoutColumn(ProgramFolder() + "Palm Pilot/" + file, QString::fromUtf8(c.column));
  const QStringList audits = Rows("ZNT_SAMPLE.MDB", "Audit Main", {"Audit_ID"});
  // The scores are compared too, because audits and their scores are in separate tables and could
  // be merged one without the other.
  const QStringList scores = Rows("ZNT_SAMPLE.MDB", "Audits- Score", {"Audit_ID", "Prompt"});
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT RETRIEVE");
  EXPECT_EQ(handheld::RetrievePalmAudits(), 0);
  const testsupport::UiCall message = Ui().Last(testsupport::UiCallKind::MsgBox);
  EXPECT_EQ(message.text, "The handheld file " + ProgramFolder() + "Palm Pilot/" + file + " cannot be read: it has no field \"" +
                              QString::fromUtf8(c.column) + "\".");
  EXPECT_EQ(message.icon, ui::Icon::Critical);
  EXPECT_TRUE(Results().isEmpty());
  EXPECT_EQ(Rows("ZNT_SAMPLE.MDB", "Audit Main", {"Audit_ID"}), audits);
  EXPECT_EQ(Rows("ZNT_SAMPLE.MDB", "Audits- Score", {"Audit_ID", "Prompt"}), scores);
  EXPECT_TRUE(Room("ZNT_SAMPLE.MDB", "900").isEmpty());
  ExpectCurrentDatabaseOpen();
}

// SCORE is a plain value in a table that hangs on the audits, while AUDIT_ID is the number by
// which scores and readings refer to their audit. The first would be lost quietly, the second
// would break the link; both have to stop the retrieve.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedTableTest,
                         ::testing::Values(DamagedTableCase{"Score", "KX_AUSCRE.MDB", "SCORE"},
                                           DamagedTableCase{"AuditNumber", "KX_MAIN.MDB", "AUDIT_ID"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RetrieveTest, ABuildingHeldExclusivelyIsReportedAndTheNextOneMerged) {
  AddBuilding("ZNT_EAST.MDB");
  Hand("KX_ALLBLDG.MDB", {BuildingListRow("ZNT_EAST.MDB", "01"), BuildingListRow("ZNT_SAMPLE.MDB", "02")});
  Hand("KX_BLDG.MDB", {BuildingRow("01", "STD"), BuildingRow("02", "STD")});
  Hand("KX_ROOMS.MDB", {RoomRow("01", "900", 1), RoomRow("02", "900", 1)});
  // Building 01 has two finished audits and a third with status 0, which is not finished. That
  // gives EAST two skipped audits, not three.
  Hand("KX_MAIN.MDB", {AuditRow("01", 1), AuditRow("01", 2), AuditRow("01", 3, 0), AuditRow("02", 4)});
  QProcess holder;
  // The lock is held by a second process, as by another user of the database. The helper writes
  // "open" once it has the file, and the test waits for that line so that the retrieve cannot get
  // there first.
  holder.start(QStringLiteral(ZNT_TEST_HELPER_DIR "/dao_holder"), {DataFolder() + "ZNT_EAST.MDB", "exclusive"});
  ASSERT_TRUE(holder.waitForReadyRead(60000));
  ASSERT_EQ(holder.readLine().trimmed(), "open");
  handheld::RetrievePalmAudits();
  // The helper has to let go before the checks, because Room opens EAST itself further down.
  holder.write("quit\n");
  holder.closeWriteChannel();
  holder.waitForFinished(60000);
  // The building that could not be opened keeps its row and box 1, with its finished audits
  // counted as skipped. SAMPLE, next in the list, is merged with its one audit and gets box 2.
  EXPECT_EQ(Results(), QStringList({"EAST|0|2|1", "SAMPLE|1|0|2"}));
  EXPECT_TRUE(Log(1).startsWith("Not merged: ")) << Log(1).toStdString();
  EXPECT_TRUE(Log(1).contains("exclusively locked")) << Log(1).toStdString();
  EXPECT_TRUE(Room("ZNT_EAST.MDB", "900").isEmpty());
  EXPECT_FALSE(Room("ZNT_SAMPLE.MDB", "900").isEmpty());
  ExpectCurrentDatabaseOpen();
}

TEST_F(RetrieveTest, AMissingTableLeavesTheBuildingUnmerged) {
  AddBuilding("ZNT_EAST.MDB");
  // The audit sent has no item comment in this test, yet the building needs the table to be merged
  // at all. Its one finished audit is counted as skipped, and no transaction may be left behind.
  fixtures::DropTable(DataFolder() + "ZNT_EAST.MDB", "Audits- Item Comments");
  Hand("KX_ALLBLDG.MDB", {BuildingListRow("ZNT_EAST.MDB", "01")});
  Hand("KX_BLDG.MDB", {BuildingRow("01", "STD")});
  Hand("KX_MAIN.MDB", {AuditRow("01", 1)});
  handheld::RetrievePalmAudits();
  EXPECT_EQ(Results(), QStringList({"EAST|0|1|1"}));
  EXPECT_TRUE(Log(1).startsWith("Not merged: ")) << Log(1).toStdString();
  EXPECT_FALSE(dao::InTransaction());
}

// A row that the database refuses half-way through a building's second pass:
// what the pass wrote is rolled back, what the first pass committed and logged
// stays.
TEST_F(RetrieveTest, ARefusedRowRollsTheBuildingsPassBack) {
  {
    sqlite3* db = nullptr;
    // The trigger is put in over a raw connection. SQLite stores triggers in the database file, so
    // it also applies to the inserts of the retrieve. It refuses one row, room 999, and lets the
    // others pass.
    ASSERT_EQ(sqlite3_open(files::ResolvePath(DataFolder() + "ZNT_SAMPLE.MDB").toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db,
                                "CREATE TRIGGER refuse_999 BEFORE INSERT ON \"Room Info\" "
                                "WHEN NEW.\"Room Number\" = '999' BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                                nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }
  ClearActivity("ZNT_SAMPLE.MDB");
  Hand("KX_ALLBLDG.MDB", {BuildingListRow("ZNT_SAMPLE.MDB", "01"), BuildingListRow("ZNT_SAMPLE.MDB", "02")});
  Hand("KX_BLDG.MDB", {BuildingRow("01", "STD"), BuildingRow("02", "STD")});
  // The first pass adds 900 and logs the Null number. The second adds 901, meets a number that is
  // too long, and then fails at 999, after it has already written something that has to be undone.
  Hand("KX_ROOMS.MDB", {RoomRow("01", "900", 1), RoomRow("01", dao::Variant(), 1), RoomRow("02", "901", 1),
                        RoomRow("02", "12345678901", 1), RoomRow("02", "999", 1)});
  Hand("KX_MAIN.MDB", {AuditRow("02", 7)});
  handheld::RetrievePalmAudits();
  // Both passes share the row in box 1. The finished audit of the second pass counts as skipped,
  // since that pass was not merged.
  EXPECT_EQ(Results(), QStringList({"SAMPLE|0|1|1"}));
  const QStringList log = Log(1).split("\r\n");
  // Two lines, each ending in a line break, split into three parts with the last one empty. The
  // line about the number that is too long is absent: it belonged to the pass that was rolled
  // back, and its place is taken by the "Not merged" line.
  ASSERT_EQ(log.size(), 3) << Log(1).toStdString();
  EXPECT_EQ(log[0], "(blank), Room number is empty.");
  EXPECT_TRUE(log[1].startsWith("Not merged: ")) << log[1].toStdString();
  EXPECT_FALSE(Room("ZNT_SAMPLE.MDB", "900").isEmpty());
  EXPECT_TRUE(Room("ZNT_SAMPLE.MDB", "901").isEmpty());
  // The one activity row is from the first pass, which had committed before the second began.
  EXPECT_EQ(Activity("ZNT_SAMPLE.MDB").size(), 1);
  ExpectCurrentDatabaseOpen();
}

// A building that is listed but cannot be merged. buildings fills KX_BLDG.MDB, and line is the
// expected log line without its line break.
struct PassedOverCase {
  const char* name;
  const char* database;
  std::vector<HandheldRow> buildings;
  const char* line;
};

class PassedOverTest : public RetrieveTest, public ::testing::WithParamInterface<PassedOverCase> {};

TEST_P(PassedOverTest, FinishedAuditsOfABuildingPassedOverAreCountedAsSkipped) {
  Hand("KX_ALLBLDG.MDB", {BuildingListRow(GetParam().database, "01")});
  Hand("KX_BLDG.MDB", GetParam().buildings);
  // Building 01 has audits 1 and 2 finished and audit 3 unfinished; audit 4 belongs to 02, which
  // is not in the list. The row must therefore show two skipped audits.
  Hand("KX_MAIN.MDB", {AuditRow("01", 1), AuditRow("01", 2), AuditRow("01", 3, 0), AuditRow("02", 4)});
  const QStringList before = Activity("ZNT_SAMPLE.MDB");
  // The question is queued for the absent database alone. The other three cases run without a box.
  if (QString::fromUtf8(GetParam().database) == "ZNT_GONE.MDB") Ui().ExpectMsgBox(ui::Answer::Yes, kMissingQuestion);
  handheld::RetrievePalmAudits();
  const QString name = handheld::ResultsName(QString::fromUtf8(GetParam().database));
  EXPECT_EQ(Results(), QStringList({name + "|0|2|1"}));
  EXPECT_EQ(Log(1), QString::fromUtf8(GetParam().line) + "\r\n");
  EXPECT_EQ(Activity("ZNT_SAMPLE.MDB"), before);
}

// A building row that is absent and one with an empty scheme give the same line, as neither names
// a scheme. The unknown scheme was sent, so its line names it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PassedOverTest,
    ::testing::Values(
        PassedOverCase{"MissingDatabase", "ZNT_GONE.MDB", {BuildingRow("01", "STD")},
                       "Not merged: the database does not exist."},
        PassedOverCase{"NoBuildingRow", "ZNT_SAMPLE.MDB", {BuildingRow("02", "STD")},
                       "Not merged: no scheme was sent for this building."},
        PassedOverCase{"EmptyScheme", "ZNT_SAMPLE.MDB", {BuildingRow("01", "")},
                       "Not merged: no scheme was sent for this building."},
        PassedOverCase{"UnknownScheme", "ZNT_SAMPLE.MDB", {BuildingRow("01", "NOSUCH")},
                       "Not merged: scheme NOSUCH is not in this database."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RetrieveTest, MoreThanTwentyDatabasesEachGetARowAndALog) {
  std::vector<HandheldRow> list, buildings, rooms;
  for (int n = 1; n <= 21; ++n) {
    // Numbers are padded to two digits, so n = 7 gives ZNT_B07.MDB and building id 07. Each
    // building gets a room without a number, which puts one line in each log without changing a
    // room.
    const QString file = QStringLiteral("ZNT_B%1.MDB").arg(n, 2, 10, QLatin1Char('0'));
    const QString id = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    AddBuilding(file);
    list.push_back(BuildingListRow(file, id));
    buildings.push_back(BuildingRow(id, "STD"));
    rooms.push_back(RoomRow(id, "", 1));
  }
  Hand("KX_ALLBLDG.MDB", list);
  Hand("KX_BLDG.MDB", buildings);
  Hand("KX_ROOMS.MDB", rooms);
  handheld::RetrievePalmAudits();
  const QStringList results = Results();
  ASSERT_EQ(results.size(), 21);
  // The rows count from 0 and the boxes from 1, so the 21st database is in row 20 and has box 21.
  EXPECT_EQ(results[20], "B21|0|0|21");
  EXPECT_EQ(Log(21), "(blank), Room number is empty.\r\n");
  // The text boxes are indexed by box number. Reaching index 21 takes at least 22 entries, more
  // than twenty databases would need.
  ASSERT_GE(handheld::SavedAuditsWindow().Text1.size(), 22u);
  EXPECT_EQ(handheld::SavedAuditsWindow().Text1[21]->toPlainText().trimmed(), "(blank), Room number is empty.");
}

// ---- Room changes.

struct RoomCase {
  const char* name;
  bool quill;
  const char* letter;  // answer to "Quill Audit" ("" asks nothing)
  std::vector<HandheldRow> rooms;
  std::vector<std::pair<const char*, const char*>> expected;  // room number and its row ("" absent)
  // With 0 the activity table has to stay empty, since a run without saved, skipped or changed
  // rows writes no activity row.
  int changes;
  const char* log;
};

class RoomChangeTest : public RetrieveTest, public ::testing::WithParamInterface<RoomCase> {};

TEST_P(RoomChangeTest, MergesTheBuildingsMarkedRooms) {
  ClearActivity("ZNT_SAMPLE.MDB");
  // The edition flag is -1 for on and 0 for off.
  program::QuillEdition = GetParam().quill ? -1 : 0;
  Hand("KX_ALLBLDG.MDB", {BuildingListRow("ZNT_SAMPLE.MDB", "01")});
  Hand("KX_BLDG.MDB", {BuildingRow("01", "STD")});
  Hand("KX_ROOMS.MDB", GetParam().rooms);
  // The letter is expected only where a case gives one. An empty letter queues no answer, so those
  // cases have to run without the question.
  if (*GetParam().letter) Ui().ExpectInputBox(QString::fromUtf8(GetParam().letter), QStringLiteral("Quill Audit"));
  handheld::RetrievePalmAudits();
  for (const auto& [room, row] : GetParam().expected) {
    EXPECT_EQ(Room("ZNT_SAMPLE.MDB", room), QString::fromUtf8(row)) << room;
  }
  const QStringList activity = Activity("ZNT_SAMPLE.MDB");
  if (GetParam().changes == 0) {
    EXPECT_TRUE(activity.isEmpty());
  } else {
    ASSERT_EQ(activity.size(), 1);
    // Compares the end of the text, which holds the count and its singular or plural: ", 1 room
    // change saved." against ", 4 room changes saved."
    EXPECT_TRUE(activity[0].endsWith(QStringLiteral(", %1 room change").arg(GetParam().changes) +
                                      (GetParam().changes == 1 ? " saved." : "s saved.")))
        << activity[0].toStdString();
  }
  EXPECT_EQ(Log(1), QString::fromUtf8(GetParam().log));
}

// Room 101 as the sample building holds it, in the field order of Room. Cases that must change
// nothing compare against this row.
const char* const kReception = "101|RECEPTION|OFFICE|1|E|ADM|Z1|MAIN ENTRANCE";

// Numbers and values are trimmed, and blank or Null values leave the stored ones alone. A
// difference in case or outer blanks is no change. Names are cut to 24 characters and the first
// sort field to 6, but a number of 11 characters is refused and logged, not cut. In the Quill
// edition unmarked rooms are merged as well, and the letter replaces the first character: with
// "b", A101 becomes B101, " x-7 " becomes B-7 and "7" becomes B. " ab " turns A101 into AB101, and
// the length is checked after that.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoomChangeTest,
    ::testing::Values(
        RoomCase{"UnmarkedChangesNothing", false, "", {RoomRow("01", "101", 0, {{"RMNAME", "OTHER"}})},
                 {{"101", kReception}}, 0, ""},
        RoomCase{"OtherBuildingChangesNothing", false, "", {RoomRow("02", "101", 1, {{"RMNAME", "OTHER"}})},
                 {{"101", kReception}}, 0, ""},
        RoomCase{"CaseAndBlanksOnly", false, "",
                 {RoomRow("01", " 101 ", 1, {{"RMNAME", " reception "}, {"NOTES", "main entrance"}})},
                 {{"101", kReception}}, 0, ""},
        RoomCase{"AllValuesEqual", false, "",
                 {RoomRow("01", "101", 1,
                          {{"RMNAME", "RECEPTION"}, {"RMTYPE", "OFFICE"}, {"SF1", "1"}, {"SF2", "E"}, {"SF3", "ADM"},
                           {"SF4", "Z1"}, {"NOTES", "MAIN ENTRANCE"}})},
                 {{"101", kReception}}, 0, ""},
        RoomCase{"EmptyValuesNeverClear", false, "",
                 {RoomRow("01", "101", 1, {{"RMNAME", ""}, {"RMTYPE", dao::Variant()}, {"SF1", "  "}})},
                 {{"101", kReception}}, 0, ""},
        RoomCase{"NameAndNotesUpperCased", false, "",
                 {RoomRow("01", "101", 1, {{"RMNAME", " lobby east "}, {"NOTES", "new carpet"}})},
                 {{"101", "101|LOBBY EAST|OFFICE|1|E|ADM|Z1|NEW CARPET"}}, 1, ""},
        RoomCase{"NewRoomWithOnlyItsNumber", false, "", {RoomRow("01", "900", 1)}, {{"900", "900|~|~|~|~|~|~|~"}}, 1,
                 ""},
        RoomCase{"TooLongValuesAreCut", false, "",
                 {RoomRow("01", "901", 1, {{"RMNAME", "a very long room name that goes on"}, {"SF1", "abcdefgh"}})},
                 {{"901", "901|A VERY LONG ROOM NAME TH|~|ABCDEF|~|~|~|~"}}, 1, ""},
        RoomCase{"TooLongOrBlankNumbersArePassedOver", false, "",
                 {RoomRow("01", "12345678901", 1), RoomRow("01", dao::Variant(), 1), RoomRow("01", "   ", 1)},
                 {{"12345678901", ""}}, 0,
                 "12345678901, Room number is too long.\r\n(blank), Room number is empty.\r\n"
                 "(blank), Room number is empty.\r\n"},
        RoomCase{"QuillLetterReplacesTheFirstCharacter", true, "b",
                 {RoomRow("01", "A101", 0), RoomRow("01", " x-7 ", 0), RoomRow("01", "7", 0),
                  RoomRow("01", "Q01", 1, {{"RMNAME", "quill room"}})},
                 {{"B101", "B101|~|~|~|~|~|~|~"}, {"B-7", "B-7|~|~|~|~|~|~|~"}, {"B", "B|~|~|~|~|~|~|~"},
                  {"B01", "B01|QUILL ROOM|OFFICE|~|~|~|~|~"}, {"A101", ""}},
                 4, ""},
        RoomCase{"QuillLetterOfTwoCharacters", true, " ab ", {RoomRow("01", "A101", 1)},
                 {{"AB101", "AB101|~|~|~|~|~|~|~"}}, 1, ""},
        RoomCase{"QuillNumberTooLongAfterTheLetter", true, "xyz", {RoomRow("01", "A12345678", 0)},
                 {{"XYZ12345678", ""}}, 0, "XYZ12345678, Room number is too long.\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RetrieveTest, TheQuillLetterIsAskedOnceForTwoBuildings) {
  AddBuilding("ZNT_EAST.MDB");
  program::QuillEdition = -1;
  Hand("KX_ALLBLDG.MDB", {BuildingListRow("ZNT_SAMPLE.MDB", "01"), BuildingListRow("ZNT_EAST.MDB", "02")});
  Hand("KX_BLDG.MDB", {BuildingRow("01", "STD"), BuildingRow("02", "STD")});
  // Both rooms are unmarked, which the Quill edition merges all the same. With the letter C, A500
  // is stored as C500 in the first building and A600 as C600 in the second.
  Hand("KX_ROOMS.MDB", {RoomRow("01", "A500", 0), RoomRow("02", "A600", 0)});
  Ui().ExpectInputBox("C", QStringLiteral("Quill Audit"));
  handheld::RetrievePalmAudits();
  // One answer is queued and one question may be asked: the letter given for the first building is
  // kept for the second.
  EXPECT_EQ(Ui().Calls(testsupport::UiCallKind::InputBox).size(), 1u);
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::InputBox).text,
            "Enter one character (A-Z) to identify audits performed on this palm.");
  EXPECT_FALSE(Room("ZNT_SAMPLE.MDB", "C500").isEmpty());
  EXPECT_FALSE(Room("ZNT_EAST.MDB", "C600").isEmpty());
}

TEST_F(RetrieveTest, AnEmptyQuillLetterEndsTheProgramBeforeAnythingIsWritten) {
  program::QuillEdition = -1;
  Hand("KX_ALLBLDG.MDB", {BuildingListRow("ZNT_SAMPLE.MDB", "01")});
  Hand("KX_BLDG.MDB", {BuildingRow("01", "STD")});
  Hand("KX_ROOMS.MDB", {RoomRow("01", "A500", 1)});
  // Two blanks count as no letter, the same as an empty answer.
  Ui().ExpectInputBox("  ", QStringLiteral("Quill Audit"));
  // The end of the program reaches the test as an exception. It leaves RetrievePalmAudits
  // part-way, so the usual steps at the end of a run do not happen.
  EXPECT_THROW(handheld::RetrievePalmAudits(), ui::ProgramEnded);
  EXPECT_EQ(Ui().EndedWith(), 0);
  EXPECT_TRUE(Ui().MessageBoxes().empty());
  while (dao::InTransaction()) dao::Rollback();
  // The test does the tidying itself: first the rollback, then the close, and after that Room can
  // open the file on its own.
  handheld::CloseMergeBuilding();
  EXPECT_TRUE(Room("ZNT_SAMPLE.MDB", "A500").isEmpty());
}

// ---- The handheld side's room change.

TEST_F(RetrieveTest, TheToolChangesARoomOnTheHandheld) {
  ASSERT_TRUE(handsync::AddUser(ProgramFolder(), "DEMO"));
  const QString handheldRooms = handsync::HandheldFolder(ProgramFolder(), "DEMO") + "KX_ROOMS.MDB";
  // QFile::copy does not overwrite, so this also shows that the user's folder exists and has no
  // room file yet.
  ASSERT_TRUE(QFile::copy(files::ResolvePath(ProgramFolder() + "Palm Pilot/KX_ROOMS.MDB"), handheldRooms));
  {
    auto db = dao::OpenDatabase(handheldRooms);
    auto rs = db->OpenTable("SFTable");
    rs->AddNew();
    rs->Set("BLDG_ID", dao::Variant("01"));
    rs->Set("ROOMNUM", dao::Variant("101"));
    rs->Set("RMNAME", dao::Variant("RECEPTION"));
    // The room starts unmarked, so a mark of 1 afterwards can only come from the tool.
    rs->Set("CHANGED", dao::Variant(0));
    rs->Update();
    rs->Close();
    db->Close();
  }
  const auto run = [&](const QStringList& args) {
    QProcess tool;
    // The tool runs as a process of its own and takes the program folder as its first argument.
    // The database was closed above, before the tool is started on it.
    tool.start(QStringLiteral(ZNT_TEST_HELPER_DIR "/../tools/znt_handheld"), QStringList{ProgramFolder()} + args);
    EXPECT_TRUE(tool.waitForFinished(60000));
    return tool.exitCode();
  };
  // After the command, user, building and room come the name, the type, four sort fields and the
  // notes. The first call changes the room already there, the second adds room 777, and the third
  // names an unknown user and has to fail.
  EXPECT_EQ(run({"roomchange", "DEMO", "01", "101", "LOBBY EAST"}), 0);
  EXPECT_EQ(run({"roomchange", "DEMO", "01", "777", "NEW ROOM", "OFFICE", "1", "", "", "", "NOTE"}), 0);
  EXPECT_NE(run({"roomchange", "NOBODY", "01", "101"}), 0);
  QStringList rows;
  auto db = dao::OpenDatabase(handheldRooms, false, true);
  auto rs = db->OpenTable("SFTable");
  // No check for an empty table is needed here, since the row added above is in it.
  for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
    QStringList values;
    for (const char* f : {"BLDG_ID", "ROOMNUM", "CHANGED", "RMNAME", "RMTYPE", "SF1", "NOTES"}) {
      values << (rs->Get(f).isNull() ? QStringLiteral("~") : rs->Get(f).toString());
    }
    rows << values.join('|');
  }
  rs->Close();
  db->Close();
  // Room 101 was changed in place and its mark went from 0 to 1, while 777 was added after it with
  // the mark already set. Values not passed for 101 stay Null and are shown as "~".
  EXPECT_EQ(rows, QStringList({"01|101|1|LOBBY EAST|~|~|~", "01|777|1|NEW ROOM|OFFICE|1|NOTE"}));
}

}  // namespace
