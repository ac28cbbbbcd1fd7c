// The files that carry building tables whole (comments, auditors, prompts,
// questions, reading ranges, room types, rooms, sort fields), the comment-link
// and category files, and what a file's refusals leave behind.
#include <gtest/gtest.h>

#include "database/building_db.h"
#include "handheld/handheld_rows.h"
#include "handheld/handheld_writers_fixture.h"
#include "handheld/send/table_writers.h"
#include "lib/handheld_files.h"

namespace {

using handheldtest::WritersTest;

// Blanks at both ends go, everything is lowered, and a letter is raised at the start or right
// after a blank. Hyphens, apostrophes, points and slashes start no new word, hence "O'brien" and
// "A.b/c". A tab is neither trimmed nor taken as a blank, so the words after tabs stay small. In
// "2ND" the first character is a digit, so no letter is raised. Double blanks inside the text
// survive.
TEST(ProperCaseTest, CapitalisesEachWordAfterABlank) {
  const std::pair<QString, QString> cases[] = {
      {"  SMITH-JONES  ", "Smith-jones"},
      {"o'BRIEN", "O'brien"},
      {"2ND FLOOR EAST", "2nd Floor East"},
      {"rm 101A", "Rm 101a"},
      {"ANNE", "Anne"},
      {"jOHN smith ", "John Smith"},
      {"TWO  WORDS", "Two  Words"},
      {"", ""},
      {"   ", ""},
      {"\tTAB\tSTAYS", "\ttab\tstays"},
      {"A.B/C", "A.b/c"},
      {"CONFERENCE RM 2", "Conference Rm 2"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(handheld::ProperCase(in), out) << in.toStdString();
}

// Each writer on the sample building, one file each.
struct TableCase {
  const char* name;
  const char* file;
  // Gets the fixture as well as the target, so that a case can add or delete source rows before it
  // calls its writer.
  std::function<void(WritersTest&, dao::Recordset&)> write;
  QStringList columns;
  // Compared as a list, so the order in which the writer walks its source table is checked along
  // with the values.
  QStringList rows;
};

class WholeTableTest : public WritersTest, public ::testing::WithParamInterface<TableCase> {};

// The file name, columns and rows all come from the case, so a new writer needs a new entry below
// and no new test body.
TEST_P(WholeTableTest, SendsEveryRowOfTheBuildingTable) {
  const TableCase& c = GetParam();
  Write(c.file, [&](dao::Recordset& target) { c.write(*this, target); });
  EXPECT_EQ(Rows(c.file, c.columns), c.rows);
}

// The writers differ in how they treat texts. Prompt, auditor and sort field descriptions are
// expected in proper case, while comments, questions and room types are expected in capitals.
INSTANTIATE_TEST_SUITE_P(
    Sample, WholeTableTest,
    ::testing::Values(
        TableCase{"comments", "KX_COMTS.MDB",
                  [](WritersTest& t, dao::Recordset& target) {
                    handheld::WriteCommentTable(t.Table("Comments"), target, "01");
                  },
                  {"CMTCODE", "DCDESC", "BLDG_ID"},
                  {"C100|DUSTY SURFACES|01", "C200|FLOOR DIRTY|01", "C210|FLOOR STAINED|01", "C300|TRASH FULL|01",
                   "C400|SUPPLIES LOW|01", "N100|WELL DONE|01"}},
        TableCase{"auditorsByName", "KX_EMPL.MDB",
                  [](WritersTest& t, dao::Recordset& target) {
                    // The two added rows show that the order is by name and not by id: AAA, first
                    // by id, comes last as "Zoe O'neil".
                    t.AddRow("Auditors", {{"AuditorID", "AAA"}, {"Name", "ZOE o'NEIL"}});
                    // Without a name the auditor is still sent, first in order and with an empty
                    // text instead of a null.
                    t.AddRow("Auditors", {{"AuditorID", "NUL"}});
                    handheld::WriteAuditorTable(t.Table("Auditors"), target, "02");
                  },
                  {"EMPCODE", "NAME", "BLDG_ID"},
                  {"NUL||02", "JDOE|John Doe|02", "MROE|Mary Roe|02", "AAA|Zoe O'neil|02"}},
        TableCase{"promptsWithHelp", "KX_PROMP.MDB",
                  [](WritersTest& t, dao::Recordset& target) {
                    // A prompt without help is expected with empty text in HELP, which shows as a
                    // bar with nothing after it and not as "~".
                    handheld::WritePromptTable(t.Table("Prompts"), target, "01");
                  },
                  {"PROMPT", "DESC", "TYPE", "BLDG_ID", "HELP"},
                  {"00001|Dusting|S|01|", "00002|Floors|S|01|", "00003|Trash Removal|S|01|",
                   "00010|Restroom Supplies|Q|01|CHECK EVERY DISPENSER", "00020|Room Temperature|R|01|",
                   "00030|General Remarks|P|01|"}},
        TableCase{"questions", "KX_PRQUE.MDB",
                  [](WritersTest& t, dao::Recordset& target) {
                    // The fourth question has STATUS 0 and is sent like the others: the writer
                    // passes the status on and does not filter by it.
                    handheld::WriteQuestionTable(t.Table("Prompt Questions"), target, "01");
                  },
                  {"PROMPT", "SEQNUM", "STATUS", "QUESTION", "PREFANSWER", "BLDG_ID"},
                  {"00010|1|-1|SOAP DISPENSER FILLED?|-1|01", "00010|2|-1|PAPER TOWELS STOCKED?|-1|01",
                   "00010|3|-1|ANY LEAKS?|0|01", "00010|4|0|MIRROR CLEAN?|-1|01"}},
        TableCase{"readingRanges", "KX_PRREAD.MDB",
                  [](WritersTest& t, dao::Recordset& target) {
                    handheld::WriteReadingRangeTable(t.Table("Prompt Readings"), target, "01");
                  },
                  {"PROMPT", "LOWRANGE", "HIGHRANGE", "TARGTREAD", "BLDG_ID"},
                  {"00020|18|24|21|01"}},
        TableCase{"emptyReadingRanges", "KX_PRREAD.MDB",
                  [](WritersTest& t, dao::Recordset& target) {
                    // The rows are deleted while the target is already open, which does no harm
                    // because the writer reads the source afterwards. An empty table then gives a
                    // file without rows.
                    t.DeleteRows("Prompt Readings");
                    handheld::WriteReadingRangeTable(t.Table("Prompt Readings"), target, "01");
                  },
                  {"PROMPT"},
                  {}},
        TableCase{"roomTypes", "KX_RMTYP.MDB",
                  [](WritersTest& t, dao::Recordset& target) {
                    handheld::WriteRoomTypeTable(t.Table("Room Types"), target, "01");
                  },
                  {"RMTYPE", "DESC", "BLDG_ID"},
                  {"CLASS|CLASSROOM|01", "OFFICE|OFFICE|01", "REST|RESTROOM|01"}},
        TableCase{"rooms", "KX_ROOMS.MDB",
                  [](WritersTest& t, dao::Recordset& target) {
                    // Random selection is off and the list of chosen rooms is empty, so each room
                    // has VISIBLE 1. CHANGED starts at 0 and AUDITED as empty text, while NOTES is
                    // left null.
                    handheld::WriteRoomTable(t.Table("Room Info"), false, {}, target, "01");
                  },
                  {"ROOMNUM", "RMNAME", "RMTYPE", "SF1", "SF2", "SF3", "SF4", "CHANGED", "AUDITED", "BLDG_ID",
                   "VISIBLE", "NOTES"},
                  {"101|Reception|OFFICE|1|E|ADM|Z1|0||01|1|~", "102|Restroom East|REST|1|E|ADM||0||01|1|~",
                   "201|Lecture Hall|CLASS|2|W|SCI||0||01|1|~", "202|Staff Office|OFFICE|2|W|||0||01|1|~",
                   "B01|Store Room|OFFICE|||||0||01|1|~"}},
        TableCase{"sortFieldOne", "KX_SF1.MDB",
                  [](WritersTest& t, dao::Recordset& target) {
                    // The code "n-w" goes out unchanged; proper case is applied to the description
                    // alone, giving "North Wing".
                    t.AddRow("Sort Field 1", {{"Sort Field", "n-w"}, {"Description", "NORTH wing"}});
                    // A description of blanks is trimmed to empty text, and the row is still sent
                    // because its code is what rooms refer to.
                    t.AddRow("Sort Field 1", {{"Sort Field", "X"}, {"Description", "   "}});
                    handheld::WriteSortFieldTable(t.Table("Sort Field 1"), target, "01");
                  },
                  {"SFIELD", "DESC", "BLDG_ID"},
                  {"1|First Floor|01", "2|Second Floor|01", "n-w|North Wing|01", "X||01"}},
        TableCase{"emptySortFieldFour", "KX_SF4.MDB",
                  [](WritersTest& t, dao::Recordset& target) {
                    t.DeleteRows("Sort Field 4");
                    handheld::WriteSortFieldTable(t.Table("Sort Field 4"), target, "01");
                  },
                  {"SFIELD"},
                  {}},
        // A table the building does not have gives no rows.
        TableCase{"missingTable", "KX_COMTS.MDB",
                  [](WritersTest&, dao::Recordset& target) { handheld::WriteCommentTable(nullptr, target, "01"); },
                  {"CMTCODE"},
                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A cursor that fails half-way (here: closed under the walk) ends the walk
// instead of keeping it going.
TEST_F(WritersTest, AWalkStopsAtTheFirstMoveThatFails) {
  dao::Recordset* rooms = Table("Room Info");
  QStringList seen;
  // The walk moves the recordset itself, so the callback reads the current row through the same
  // pointer.
  handheld::WalkRows(rooms, "PrimaryKey", [&] {
    seen << rooms->Get("Room Number").toString();
    // Closing on the second row makes the next move fail. A loop that waited just for the end of
    // the table could go on for ever here, so the failure itself has to end the walk. Rooms 101
    // and 102 have been seen by then.
    if (seen.size() == 2) rooms->Close();
  });
  EXPECT_EQ(seen, QStringList({"101", "102"}));
}

// ---- Rooms in a random selection: only the chosen rooms, by their exact
// numbers, are visible.
struct VisibleCase {
  const char* name;
  bool random;
  // Matters only when random is set: the notRandom case lists room 101 and still expects all five
  // rooms visible.
  QStringList chosen;
  const char* visible;  // VISIBLE of 101, 102, 201, 202, B01
};

class VisibleTest : public WritersTest, public ::testing::WithParamInterface<VisibleCase> {};

// Rooms that were not chosen are sent too, with VISIBLE 0; the writer never drops them from the
// file.
TEST_P(VisibleTest, MarksTheChosenRooms) {
  const VisibleCase& c = GetParam();
  Write(handheld::KxRoomsFile, [&](dao::Recordset& target) {
    handheld::WriteRoomTable(Table("Room Info"), c.random, c.chosen, target, "01");
  });
  // Joining without a separator gives one digit per room, so "10001" reads as 101 and B01 visible
  // and the three between them hidden.
  EXPECT_EQ(Rows(handheld::KxRoomsFile, {"VISIBLE"}).join(QString()), QString::fromUtf8(c.visible));
}

// The order of the chosen list has no effect: B01 is named first but marks the last digit. "b01"
// and "101 " match no room, as numbers compare with case and blanks. An empty list in a random
// selection hides all the rooms.
INSTANTIATE_TEST_SUITE_P(Cases, VisibleTest,
                         ::testing::Values(VisibleCase{"notRandom", false, {"101"}, "11111"},
                                           VisibleCase{"chosenRooms", true, {"B01", "101"}, "10001"},
                                           VisibleCase{"caseAndTrailingBlankDiffer", true, {"b01", "101 "}, "00000"},
                                           VisibleCase{"emptyList", true, {}, "00000"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Comment links and categories.

TEST_F(WritersTest, CommentLinksThenTheWholeCatalogueUnderZeroPrompt) {
  // Three links (one of a comment the catalogue lacks) and ten comments.
  DeleteRows("Comments- Prompts");
  // C400 is added before C100 on purpose, so that stored order and code order differ and the
  // expected rows can tell which one was used.
  AddRow("Comments- Prompts", {{"Comment Code", "C400"}, {"Prompt", "00010"}});
  AddRow("Comments- Prompts", {{"Comment Code", "C100"}, {"Prompt", "00001"}});
  // The writer does not check links against the catalogue, so X999 is sent under its prompt but
  // gets no row under "00000".
  AddRow("Comments- Prompts", {{"Comment Code", "X999"}, {"Prompt", "00099"}});
  // Four more codes bring the six sample comments to ten. With the three links that makes thirteen
  // rows, links first and then the catalogue in code order.
  for (const char* code : {"D1", "D2", "D3", "D4"}) AddRow("Comments", {{"Comment Code", code}});

  Write(handheld::KxCmprFile, [&](dao::Recordset& target) {
    handheld::WriteCommentPromptTable(Table("Comments- Prompts"), Table("Comments"), target, "01");
  });
  // Without a "PrimaryKey" the links come in stored order.
  EXPECT_EQ(Rows(handheld::KxCmprFile, {"CMTCODE", "PROMPT", "BLDG_ID"}),
            QStringList({"C400|00010|01", "C100|00001|01", "X999|00099|01", "C100|00000|01", "C200|00000|01",
                         "C210|00000|01", "C300|00000|01", "C400|00000|01", "D1|00000|01", "D2|00000|01",
                         "D3|00000|01", "D4|00000|01", "N100|00000|01"}));
}

TEST_F(WritersTest, ABuildingWithoutCommentLinksSendsTheCatalogueOnly) {
  // A null link table is skipped without stopping the writer, which goes on to send the six
  // comments under prompt "00000".
  Write(handheld::KxCmprFile, [&](dao::Recordset& target) {
    handheld::WriteCommentPromptTable(nullptr, Table("Comments"), target, "01");
  });
  EXPECT_EQ(Rows(handheld::KxCmprFile, {"CMTCODE", "PROMPT"}),
            QStringList({"C100|00000", "C200|00000", "C210|00000", "C300|00000", "C400|00000", "N100|00000"}));
}

TEST_F(WritersTest, CategoriesPutPromptCommentsFirstInEachBuilding) {
  // A prompt-comment category spelled in small letters is an ordinary one, and
  // a code that would sort before "!" on its own still follows the "PRMPT" rows.
  AddRow("Comments- Category", {{"Category", "prmpt"}, {"Comment Code", "A000"}});
  // A blank sorts before "!", so this code would lead the file if the order went by code alone. It
  // is expected sixth, after the five "PRMPT" rows and ahead of A000.
  AddRow("Comments- Category", {{"Category", "GEN"}, {"Comment Code", " 001"}});
  // Gives N100 a second category. Both rows are sent, GEN before ZZZ.
  AddRow("Comments- Category", {{"Category", "ZZZ"}, {"Comment Code", "N100"}});
  // Descriptions sort without regard to case; one with a leading blank still
  // follows "PRMPT".
  AddRow("Comments- Category- Describe", {{"Category", "ZZZ"}, {"Description", "ANOTHER"}});
  // By plain character codes "apples" would come after "GENERAL COMMENTS"; without regard to case
  // it comes before it.
  AddRow("Comments- Category- Describe", {{"Category", "LOW"}, {"Description", "apples"}});
  AddRow("Comments- Category- Describe", {{"Category", "AAA"}, {"Description", " FIRST"}});
  // Writing twice into the same files shows that the order holds within a building: the second
  // building's "PRMPT" rows follow the first building's last row and are not gathered at the top.
  for (const char* id : {"01", "02"}) {
    Write(handheld::Cmtcat1File, [&](dao::Recordset& target) {
      handheld::WriteCommentCategoryTable(Table("Comments- Category"), target, id);
    });
    Write(handheld::Cmtcat2File, [&](dao::Recordset& target) {
      handheld::WriteCategoryTable(Table("Comments- Category- Describe"), target, id);
    });
  }
  QStringList block1;
  QStringList block2;
  // After the "PRMPT" rows the order is by comment code and not by category, which is why "prmpt"
  // stands between two GEN rows.
  for (const char* row : {"PRMPT|C100", "PRMPT|C200", "PRMPT|C210", "PRMPT|C300", "PRMPT|C400", "GEN| 001",
                          "prmpt|A000", "GEN|N100", "ZZZ|N100"}) {
    block1 << QString::fromUtf8(row) + "|01";
    block2 << QString::fromUtf8(row) + "|02";
  }
  EXPECT_EQ(Rows(handheld::Cmtcat1File, {"CATEGORY", "CMTCODE", "BLDG_ID"}), block1 + block2);
  QStringList categories;
  // The prompt comments lead again, then the descriptions run " FIRST", "ANOTHER", "apples",
  // "GENERAL COMMENTS". The codes AAA, ZZZ, LOW, GEN show that the category itself does not decide
  // the order.
  for (const char* id : {"01", "02"}) {
    for (const char* row : {"PRMPT|PROMPT COMMENTS|", "AAA| FIRST|", "ZZZ|ANOTHER|", "LOW|apples|",
                            "GEN|GENERAL COMMENTS|"})
      categories << QString::fromUtf8(row) + id;
  }
  EXPECT_EQ(Rows(handheld::Cmtcat2File, {"CATEGORY", "DESC", "BLDG_ID"}), categories);
}

TEST_F(WritersTest, AnEmptyCategoryTableAddsNoRows) {
  DeleteRows("Comments- Category");
  Write(handheld::Cmtcat1File, [&](dao::Recordset& target) {
    handheld::WriteCommentCategoryTable(Table("Comments- Category"), target, "01");
  });
  EXPECT_TRUE(Rows(handheld::Cmtcat1File, {"CATEGORY"}).isEmpty());
}

// ---- What a file refuses: a value too wide for its column leaves the column
// unset and the row stored; a row that repeats a unique key is left out.
TEST_F(WritersTest, AColumnTheFileRefusesStaysUnsetAndARowItRefusesIsLeftOut) {
  // The file is replaced by one with a narrower column and a unique index, since the writer's
  // refusals depend on the target's definition.
  const QString path = handheld::HandheldFilePath(handheld::KxRmtypFile);
  dao::DeleteDatabaseFile(path);
  {
    auto db = dao::CreateDatabase(path);
    dao::TableDef def;
    def.name = "SFTable";
    // DESC holds 6 characters, too few for the 9 of "CLASSROOM". The other two columns are wide
    // enough for their values, so nothing else in the first row is refused.
    for (const auto& [name, size] : {std::pair{"RMTYPE", 255}, {"DESC", 6}, {"BLDG_ID", 4}}) {
      dao::FieldDef field;
      field.name = name;
      field.size = size;
      def.fields.push_back(field);
    }
    // All rows of one building carry the same BLDG_ID, so a unique index on it lets the first room
    // type in and turns away OFFICE and REST.
    def.indexes = {dao::IndexDef::Make("Unique", "BLDG_ID", false, true)};
    db->CreateTable(def);
    // The new file is closed here, before Write opens it again by its name.
    db->Close();
  }
  Write(handheld::KxRmtypFile, [&](dao::Recordset& target) {
    handheld::WriteRoomTypeTable(Table("Room Types"), target, "01");
  });
  // "CLASSROOM" does not fit DESC; the two rows after the first repeat BLDG_ID.
  EXPECT_EQ(Rows(handheld::KxRmtypFile, {"RMTYPE", "DESC", "BLDG_ID"}), QStringList({"CLASS|~|01"}));
}

// ---- The nineteen files of two buildings, written through the building
// handles as the send writes them.
TEST_F(WritersTest, TwoBuildingsFollowEachOtherInEveryFile) {
  for (int k = 1; k <= 2; ++k) {
    // WriteBuildingFile takes no source tables; it reads them from these shared handles. They must
    // all be open before the first file is written, and they are opened anew for each building.
    database::TblBuildingInfo = Building().OpenTable("Building Info");
    database::TblComments = Building().OpenTable("Comments");
    database::TblAuditors = Building().OpenTable("Auditors");
    database::TblPrompts = Building().OpenTable("Prompts");
    database::TblPromptQuestions = Building().OpenTable("Prompt Questions");
    database::TblPromptReadings = Building().OpenTable("Prompt Readings");
    database::TblRoomTypes = Building().OpenTable("Room Types");
    database::TblRoomInfo = Building().OpenTable("Room Info");
    database::TblSchemeNames = Building().OpenTable("Scheme Names");
    database::TblSchemePrompts = Building().OpenTable("Scheme Prompts");
    database::TblSortField1 = Building().OpenTable("Sort Field 1");
    database::TblSortField2 = Building().OpenTable("Sort Field 2");
    database::TblSortField3 = Building().OpenTable("Sort Field 3");
    database::TblSortField4 = Building().OpenTable("Sort Field 4");
    database::TblCommentsPrompts = Building().OpenTable("Comments- Prompts");
    database::TblCommentsCategory = Building().OpenTable("Comments- Category");
    database::TblCommentsCategoryDescribe = Building().OpenTable("Comments- Category- Describe");

    handheld::BuildingSend send;
    send.bldgId = handheld::BuildingId(k);
    send.databaseFile = k == 1 ? "ZNT_SAMPLE.MDB" : "ZNT_OTHER.MDB";
    // Needs the scheme handle opened above. The two buildings use different schemes so that a
    // choice carried over from the first would show in the second.
    send.scheme = handheld::ChooseSchemeSent(database::TblSchemeNames.get(), k == 1 ? "STD" : "QUICK");
    for (const QString& file : handheld::BuildingFiles()) {
      // A true result means the name was matched to a writer, so a listed file without a writer
      // fails here.
      Write(file, [&](dao::Recordset& target) { EXPECT_TRUE(handheld::WriteBuildingFile(file, send, target)); });
    }
    // Closes the shared handles before the next pass opens its own, so no table of the first
    // building stays in use for the second.
    database::CloseBuildingDatabase();
  }
  for (const QString& file : handheld::BuildingFiles()) {
    SCOPED_TRACE(file.toStdString());
    // The globals file is checked by AUID_NEXT, as its rows do not name a building: one row per
    // building, both 0.
    if (file == handheld::KxAllglobFile) {
      EXPECT_EQ(Rows(file, {"AUID_NEXT"}), QStringList({"0", "0"}));
      continue;
    }
    // The first building's rows, then the second's; the same rows for both,
    // except the prompts of their two schemes.
    const QStringList ids = Rows(file, {"BLDG_ID"});
    // The position of the first "02" equals the number of rows of building one. The check below
    // fails both for 0, when the first building has no rows, and for -1, when the second has none.
    const qsizetype first = ids.indexOf("02");
    ASSERT_GT(first, 0);
    EXPECT_EQ(ids.mid(0, first), QStringList(first, "01"));
    // Together with the line above this rules out mixed blocks: once an "02" has appeared, no "01"
    // may follow.
    EXPECT_EQ(ids.mid(first), QStringList(ids.size() - first, "02"));
    // The prompts are left out because STD has twelve rows and QUICK three, so the two blocks
    // cannot be equally long.
    if (file != handheld::KxScprptFile) {
      EXPECT_EQ(ids.size(), 2 * first);
    }
  }
  EXPECT_EQ(Rows(handheld::KxAllbldgFile, {"DATABASE", "BLDG_ID"}),
            QStringList({"ZNT_SAMPLE.MDB|01", "ZNT_OTHER.MDB|02"}));
  EXPECT_EQ(Rows(handheld::KxBldgFile, {"SCHEMENUM", "NUM_SOS"}), QStringList({"STD|10", "QUICK|5"}));
  // Three is the number of QUICK prompts, which ties the second block to the scheme named in the
  // building row checked just before.
  EXPECT_EQ(Rows(handheld::KxScprptFile, {"BLDG_ID"}).count("02"), 3);
  handheld::BuildingSend none;
  // A name with no building writer is answered with false. The recordset is passed because the
  // target is a required argument.
  EXPECT_FALSE(handheld::WriteBuildingFile("KX_MAIN.MDB", none, *Table("Room Info")));
}

}  // namespace
