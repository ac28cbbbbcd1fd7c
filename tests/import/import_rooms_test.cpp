// The rooms, sort-field and room-type steps: rooms under free numbers with
// the room-number map, the building number in sort field 3 or 4, and the
// codes that the building lacks.
#include <QRadioButton>

#include "import/import_fixture.h"
#include "import/import_run.h"
#include "import/import_source.h"
#include "import/import_steps.h"

namespace {

using dao::Variant;
using importtest::ImportSourceData;
using importtest::ImportTest;
using importtest::SourceRow;

// A value left out stays a null Variant, which stands for an empty column in the source's row.
SourceRow RoomRow(Variant number, Variant name = Variant(), Variant schedule = Variant(), Variant sf1 = Variant(),
                  Variant sf2 = Variant()) {
  return {{"Room Number", number}, {"Room Name", name}, {"Schedule", schedule}, {"Sort Field 1", sf1}, {"Sort Field 2", sf2}};
}

// Puts a room straight into the open building, so that its number is taken before the import
// starts. The row is stored only by Update.
void AddBuildingRoom(const QString& number) {
  auto rooms = database::BuildingDb->OpenTable("Room Info");
  rooms->AddNew();
  rooms->Set("Room Number", number);
  rooms->Update();
}

// Each source row takes another path through the numbering: the number is trimmed and upper-cased,
// then suffixed until it is free. Rooms stored earlier in the same import count as taken, just
// like the building's own.
TEST_F(ImportTest, RoomsGetFreeNumbersAndTheirValuesUpperCased) {
  // With both 102 and 102-A taken, the next letter is added to the last try instead of replacing
  // its suffix, which gives 102-A-B.
  AddBuildingRoom("102-A");
  AddBuildingRoom("123456789");
  ImportSourceData data = Source();
  data.rows["Room Info"] = {
      RoomRow("101", "front desk ", " office", " f1 ", Variant()),  // taken: 101-A
      RoomRow("102", "hall"),                                      // 102 and 102-A taken: 102-A-B
      RoomRow(" 201 "),                                            // taken after trimming
      RoomRow("12a", "first"),                                     // free
      RoomRow(" 12A", "second"),                                   // equal after NormalizeKey: 12A-A
      RoomRow("b01"),                                              // taken in another case
      RoomRow("123456789"),                                        // 9 characters, taken: not stored
      RoomRow("301", Variant(), "toolongtype", "1234567"),         // values that do not fit stay unset
  };
  Write("RQV_12.mdb", data);
  // With "none" chosen the building number goes nowhere, so sort fields 3 and 4 of the new rooms
  // stay null below.
  Page().Option2[0]->setChecked(true);
  Select({"RQV_12.mdb"});
  Import();
  // Room() gives the name, the schedule and sort fields 1 to 4 in that order, and an empty list
  // when there is no such room.
  EXPECT_EQ(Room("101-A"), (dao::Variants{"FRONT DESK", "OFFICE", "F1", Variant(), Variant(), Variant()}));
  EXPECT_EQ(Room("101"), (dao::Variants{"RECEPTION", "OFFICE", "1", "E", "ADM", "Z1"})) << "the building's own room";
  EXPECT_EQ(Room("102-A-B"), (dao::Variants{"HALL", Variant(), Variant(), Variant(), Variant(), Variant()}));
  EXPECT_FALSE(Room("201-A").empty());
  EXPECT_EQ(Room("12A").at(0), Variant("FIRST"));
  // " 12A" becomes 12A, which the row "12a" has just taken, so the second room gets the suffix.
  EXPECT_EQ(Room("12A-A").at(0), Variant("SECOND"));
  EXPECT_FALSE(Room("B01-A").empty());
  // The suffix would make 11 characters. The room is left out rather than cut short, and the
  // closing message counts it.
  EXPECT_TRUE(Room("123456789-A").empty());
  // A value that does not fit is dropped by itself; the room is still stored under its number.
  EXPECT_EQ(Room("301"), (dao::Variants{Variant(), Variant(), Variant(), Variant(), Variant(), Variant()}));
  // Seven rooms were there before the import, the two added above among them. Of the eight source
  // rows seven are stored.
  EXPECT_EQ(Count("Room Info"), 7 + 7);
  EXPECT_EQ(LastMessage(), "Import from " + Sources() +
                               "RQV_12.mdb complete.  Not imported: 1 room(s) and 0 inspection(s) that could not be "
                               "stored.");
}

// Two files with the same rooms are imported in one run, so the second file finds 501 and 502
// taken by the first.
TEST_F(ImportTest, ImportingTheSameFileTwiceSuffixesEveryRoom) {
  ImportSourceData data = Source();
  data.rows["Room Info"] = {RoomRow("501"), RoomRow("502")};
  Write("RQV_12.mdb", data);
  Write("RQV_13.mdb", data);
  Select({"RQV_12.mdb", "RQV_13.mdb"});
  Import();
  for (const char* number : {"501", "502", "501-A", "502-A"}) EXPECT_FALSE(Room(number).empty()) << number;
}

struct BuildingNumberCase {
  const char* name;
  int option;
  const char* file;
  QString buildingName;
  // The expected sort field 3 and 4 of the new room, and the description of
  // the code row in the chosen table ("<none>" without a row).
  Variant sf3;
  Variant sf4;
  const char* table;
  Variant description;
  int added;  // code rows added to sort fields 3 and 4
};

class BuildingNumberSortFieldTest : public ImportTest, public ::testing::WithParamInterface<BuildingNumberCase> {};

// Two rooms are imported so that a single added code row can be told from one row for each room.
TEST_P(BuildingNumberSortFieldTest, GoesIntoTheChosenSortField) {
  const BuildingNumberCase& c = GetParam();
  ImportSourceData data = Source(c.buildingName);
  data.rows["Room Info"] = {RoomRow("601"), RoomRow("602")};
  Write(c.file, data);
  Page().Option2[c.option]->setChecked(true);
  Select({c.file});
  // Counted after the files are written and before the import, so the difference is what the
  // import added.
  const long long sf3 = Count("Sort Field 3");
  const long long sf4 = Count("Sort Field 4");
  Import();
  const dao::Variants room = Room("601");
  ASSERT_FALSE(room.empty());
  // Places 4 and 5 of Room()'s list are sort fields 3 and 4.
  EXPECT_EQ(room[4], c.sf3);
  EXPECT_EQ(room[5], c.sf4);
  EXPECT_EQ(Room("602")[4], c.sf3);
  // The sum over both tables also catches a row added to the table that was not chosen.
  EXPECT_EQ(Count("Sort Field 3") + Count("Sort Field 4"), sf3 + sf4 + c.added);
  if (!QString(c.table).isEmpty()) {
    EXPECT_EQ(Description(c.table, "Sort Field", importer::BuildingNumberFromFileName(c.file)), c.description);
  }
}

// Field 3 describes the code as "12 ~ Main Hall", field 4 by the name alone. A code the building
// already has, such as Z1, keeps its description. A name too long for the description still gets
// its row, without one, while the 7-character number 1234567 gives neither a row nor a value in
// the room.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildingNumberSortFieldTest,
    ::testing::Values(
        BuildingNumberCase{"None", 0, "RQV_12.mdb", "Main Hall", Variant(), Variant(), "", Variant(), 0},
        BuildingNumberCase{"Three", 3, "RQV_12.mdb", "Main Hall", "12", Variant(), "Sort Field 3", "12 ~ Main Hall", 1},
        BuildingNumberCase{"Four", 4, "RQV_12.mdb", "Main Hall", Variant(), "12", "Sort Field 4", "Main Hall", 1},
        BuildingNumberCase{"ExistingRowKept", 4, "RQV_Z1.mdb", "Main Hall", Variant(), "Z1", "Sort Field 4", "ZONE ONE", 0},
        BuildingNumberCase{"LongNameLeavesNoDescription", 4, "RQV_12.mdb", "A building name of thirty chars",
                           Variant(), "12", "Sort Field 4", Variant(), 1},
        BuildingNumberCase{"NumberTooLongForACode", 4, "RQV_1234567.mdb", "Main Hall", Variant(), Variant(),
                           "Sort Field 4", "<none>", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportTest, ASecondFileOfTheSameBuildingAddsNoSecondSortFieldRow) {
  ImportSourceData data = Source();
  data.rows["Room Info"] = {RoomRow("701")};
  // "rqv_12 .mdb" is listed, and imported, first.
  Write("rqv_12 .mdb", data);
  // The first column of the only row is the building's name. It is changed after the first file is
  // written, so the two files share the number 12 but not the name.
  data.rows["Building Information"][0][0].second = "Other Name";
  Write("RQV_12.mdb", data);
  Page().Option2[3]->setChecked(true);
  Select({"RQV_12.mdb", "rqv_12 .mdb"});
  const long long before = Count("Sort Field 3");
  Import();
  // Both file names give 12, the space before the extension being trimmed. The second file finds
  // the code present, adds no row and leaves the first name in the description.
  EXPECT_EQ(Count("Sort Field 3"), before + 1);
  EXPECT_EQ(Description("Sort Field 3", "Sort Field", "12"), Variant("12 ~ Main Hall"));
}

// A source without "Room Info" is refused before its first step (the whole
// file tests).
TEST_F(ImportTest, AnEmptyRoomTableAddsNothing) {
  Write("RQV_2.mdb", Source());  // empty table
  Select({"RQV_2.mdb"});
  const long long before = Count("Room Info");
  Import();
  EXPECT_EQ(Count("Room Info"), before);
}

// The map of the rooms step, read on the run's state.
TEST_F(ImportTest, TheRoomMapKeepsEveryRoomAndFindsTheFirst) {
  ImportSourceData data = Source();
  auto& rooms = data.rows["Room Info"];
  rooms = {RoomRow("101"), RoomRow("12a"), RoomRow(" 12A")};
  // With the three rooms above this makes 10,008, so the last index of the map is 10007 and the
  // last room X10004.
  for (int i = 0; i < 10005; ++i) rooms.push_back(RoomRow(QStringLiteral("X%1").arg(i)));
  Write("RQV_12.mdb", data);
  auto source = importer::OpenImportSource(Sources() + "RQV_12.mdb");
  // The step is called without the page, so the test fills in the state it reads: the sort field,
  // the building number and the source table. The run is declared after the source and is
  // therefore destroyed before it, while the source is still open.
  importer::ImportRun run;
  run.BuildingNumberSortField = 0;
  run.ImportBuildingNumber = "12";
  run.SourceTable = source->OpenTable("Room Info");
  // The caller puts the transaction around the step, so the rooms are committed together.
  dao::BeginTrans();
  importer::ImportRooms(run);
  dao::CommitTrans();
  ASSERT_EQ(run.RoomNumberMap.size(), 10008u);
  EXPECT_EQ(run.RoomNumberMapLast, 10007);
  EXPECT_EQ(run.RoomNumberMap[0], (std::pair<QString, QString>{"101", "101-A"}));
  EXPECT_EQ(run.RoomNumberMap[1], (std::pair<QString, QString>{"12A", "12A"}));
  EXPECT_EQ(run.RoomNumberMap[2], (std::pair<QString, QString>{"12A", "12A-A"}));
  // Two entries have the key 12A, for "12a" and " 12A"; the search takes the first, so the answer
  // is 12A and not 12A-A.
  EXPECT_EQ(run.MapSourceRoomNumber("12A"), "12A");
  EXPECT_EQ(run.MapSourceRoomNumber("101"), "101-A");
  // The map's keys are trimmed and upper-cased but the argument is not, so a caller must normalize
  // it first. A number that is not found comes back unchanged.
  EXPECT_EQ(run.MapSourceRoomNumber("12a"), "12a") << "exact comparison";
  EXPECT_EQ(run.MapSourceRoomNumber("X10004"), "X10004");
  EXPECT_EQ(run.RoomsNotStored, 0);
  // Rooms past the 10,001st are stored like the others.
  EXPECT_FALSE(Room("X10004").empty());
}

class FreeRoomNumberTest : public testsupport::ZntTest {};

// The function gets its answer from the number and the isTaken callback alone, so no import is
// run. For 101 it tries 101, 101-A and 101-A-B, the first one free.
TEST_F(FreeRoomNumberTest, SuffixesAccumulateAndRunOut) {
  const QStringList taken = {"101", "101-A", "7"};
  const auto isTaken = [&](const QString& n) { return taken.contains(n); };
  EXPECT_EQ(importer::FreeRoomNumber("101", isTaken), "101-A-B");
  EXPECT_EQ(importer::FreeRoomNumber("7", isTaken), "7-A");
  EXPECT_EQ(importer::FreeRoomNumber("8", isTaken), "8");
  int tries = 0;
  try {
    // A callback that always answers "taken" uses up the letters A to Z: 1 try for the bare number
    // and 26 with suffixes make 27. Then ProgramEnded is thrown instead of a number being
    // returned.
    importer::FreeRoomNumber("1", [&](const QString&) {
      ++tries;
      return true;
    });
    ADD_FAILURE() << "the program went on";
  } catch (const ui::ProgramEnded&) {
  }
  EXPECT_EQ(tries, 27) << "the number and its 26 suffixes";
}

// ---- Sort-field values and room types.

TEST_F(ImportTest, CodesTheBuildingLacksAreAdded) {
  ImportSourceData first = Source();
  // Of these seven rows only AB, CD and EF are added. 1 is present already, the second CD repeats
  // a code, ABCDEFG is too long and the last row has no code.
  first.rows["Inv Sort Field 1"] = {
      {{"Sort Field", "ab"}, {"Description", "first floor"}},
      {{"Sort Field", " 1 "}, {"Description", "other"}},  // present: kept
      {{"Sort Field", "cd"}, {"Description", "one"}},
      {{"Sort Field", "CD"}, {"Description", "two"}},  // the first one's description stays
      {{"Sort Field", "abcdefg"}, {"Description", "seven"}},
      {{"Sort Field", "ef"}, {"Description", "a description of thirty chars!"}},
      {{"Sort Field", Variant()}, {"Description", "null code"}},
  };
  first.rows["Inv Sort Field 2"] = {{{"Sort Field", "n"}, {"Description", "north"}}};
  // These rows go into the building's "Room Types" table, with the cleaning schedule as the room
  // type.
  first.rows["Cleaning Schedules- Describe"] = {
      {{"Cleaning Schedule", "office"}, {"Description", "other office"}},
      {{"Cleaning Schedule", "lab"}, {"Description", "twenty-one characters"}},
      {{"Cleaning Schedule", "gym"}, {"Description", "Gymnasium"}},
  };
  ImportSourceData second = Source();
  // Trimmed, this is the GYM that the first file has already added, so "Gymnasium" stays.
  second.rows["Cleaning Schedules- Describe"] = {{{"Cleaning Schedule", "GYM "}, {"Description", "Sports hall"}}};
  Write("RQV_1.mdb", first);
  Write("RQV_2.mdb", second);
  // Any other choice would add the building number as a code and upset the counts of sort fields 3
  // and 4 at the end.
  Page().Option2[0]->setChecked(true);
  Select({"RQV_1.mdb", "RQV_2.mdb"});
  const long long sf3 = Count("Sort Field 3");
  const long long sf4 = Count("Sort Field 4");
  Import();
  EXPECT_EQ(Description("Sort Field 1", "Sort Field", "AB"), Variant("FIRST FLOOR"));
  EXPECT_EQ(Description("Sort Field 1", "Sort Field", "1"), Variant("FIRST FLOOR"));
  EXPECT_EQ(Description("Sort Field 1", "Sort Field", "CD"), Variant("ONE"));
  EXPECT_EQ(Description("Sort Field 1", "Sort Field", "ABCDEFG"), Variant("<none>"));
  EXPECT_EQ(Description("Sort Field 1", "Sort Field", "EF"), Variant());
  EXPECT_EQ(Count("Sort Field 1"), 2 + 3);
  EXPECT_EQ(Description("Sort Field 2", "Sort Field", "N"), Variant("NORTH"));
  EXPECT_EQ(Description("Room Types", "Room Type", "OFFICE"), Variant("OFFICE"));
  // The description has 21 characters, too many for a room type, so LAB is added without it.
  EXPECT_EQ(Description("Room Types", "Room Type", "LAB"), Variant());
  EXPECT_EQ(Description("Room Types", "Room Type", "GYM"), Variant("GYMNASIUM"));
  EXPECT_EQ(Count("Sort Field 3"), sf3);
  EXPECT_EQ(Count("Sort Field 4"), sf4);
}

}  // namespace
