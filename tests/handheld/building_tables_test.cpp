// The building, globals, version and building-list files, and the scheme a
// building is sent with: its building row, its scheme row and its scheme
// prompts always name the same scheme.
#include <gtest/gtest.h>

#include "handheld/handheld_writers_fixture.h"
#include "handheld/send/table_writers.h"

namespace {

using handheld::BuildingTableSettings;
using handheld::SchemeSent;
using handheldtest::WritersTest;

// The expected strings list their values in this column order, joined by "|", with "~" for a null
// and nothing between the bars for empty text. Eighteen names mean eighteen values: in the usual
// row CEILING is the first 10, SCHEMENUM is STD, NUM_SOS is the second last value and RANDOM the
// last. Adding or moving a name here shifts the values in all the case rows.
const QStringList kBuildingColumns = {"BLDNAME",   "CUSTNAME",  "CEILING",   "LOWSCORE", "ACPTSCORE", "HIGHSCORE",
                                      "SCHEMENUM", "SF1DESC",   "SF2DESC",   "SF3DESC",  "SF4DESC",   "PROGTYPE1",
                                      "QFONTSIZE", "AUTOKEYB",  "BLDG_ID",   "CFB_LOC",  "NUM_SOS",   "RANDOM"};

// These settings give the tail "1|1|1|01|0" of the usual row: PROGTYPE1, QFONTSIZE and AUTOKEYB
// are 1, then comes the building id, then CFB_LOC 0. The APPA and random flags keep their
// defaults, which the rows expect to act as off.
BuildingTableSettings Usual() {
  BuildingTableSettings s;
  s.auditStyle = 1;
  s.questionFontSize = 1;
  s.autoKeyboard = 1;
  s.saveButtonLocation = 0;
  return s;
}

// One run of the row test. A null prepare leaves the sample building as it is; otherwise it
// changes the source tables before anything is read from them.
struct BuildingCase {
  const char* name;
  std::function<void(WritersTest&)> prepare;
  const char* sendListScheme;
  BuildingTableSettings settings;
  const char* row;
};

class BuildingTableTest : public WritersTest, public ::testing::WithParamInterface<BuildingCase> {};

TEST_P(BuildingTableTest, WritesTheBuildingsRow) {
  const BuildingCase& c = GetParam();
  if (c.prepare) c.prepare(*this);
  // The choice has to follow prepare, because the noSchemes and buttonCountNull cases change the
  // very table it reads.
  const SchemeSent scheme = handheld::ChooseSchemeSent(Table("Scheme Names"), c.sendListScheme);
  Write(handheld::KxBldgFile, [&](dao::Recordset& target) {
    handheld::WriteBuildingTable(Table("Building Info"), scheme, c.settings, target, "01");
  });
  // Comparing with a list of one string checks the number of rows as well: a second row, or none,
  // fails.
  EXPECT_EQ(Rows(handheld::KxBldgFile, kBuildingColumns), QStringList({c.row}));
}

// APPA scoring changes just the CEILING value of the usual row, from 10 to 0; HIGHSCORE stays 10.
BuildingTableSettings Appa() {
  BuildingTableSettings s = Usual();
  s.appaScoring = true;
  return s;
}
// Random selection shows up in the last column alone, where RANDOM goes from 0 to 1.
BuildingTableSettings Random() {
  BuildingTableSettings s = Usual();
  s.randomSelection = true;
  return s;
}
// Built from the defaults and not from Usual(), so the three menu values left unset are expected
// as 0. With the save button moved to 1 the tail becomes "0|0|0|01|1".
BuildingTableSettings Others() {
  BuildingTableSettings s;
  s.saveButtonLocation = 1;
  return s;
}

// SCHEMENUM and NUM_SOS must agree in each row. "GONE" and "std" match no scheme exactly, so QUICK
// and its 5 are sent. With no schemes at all there is nothing to substitute: STD stays and the
// count falls back to 10. A null button count also gives 10, even for QUICK.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildingTableTest,
    ::testing::Values(
        BuildingCase{"schemeFound", nullptr, "STD", Usual(),
                     "EAST WING|NORTHFIELD COLLEGE|10|1|8|10|STD|Floor|Wing|Department|Zone|1|1|1|01|0|10|0"},
        BuildingCase{"fiveButtonScheme", nullptr, "QUICK", Usual(),
                     "EAST WING|NORTHFIELD COLLEGE|10|1|8|10|QUICK|Floor|Wing|Department|Zone|1|1|1|01|0|5|0"},
        // The substitute is named, as in the scheme row and the scheme prompts.
        BuildingCase{"missingSchemeSubstituted", nullptr, "GONE", Usual(),
                     "EAST WING|NORTHFIELD COLLEGE|10|1|8|10|QUICK|Floor|Wing|Department|Zone|1|1|1|01|0|5|0"},
        BuildingCase{"schemeInOtherCaseIsSubstituted", nullptr, "std", Usual(),
                     "EAST WING|NORTHFIELD COLLEGE|10|1|8|10|QUICK|Floor|Wing|Department|Zone|1|1|1|01|0|5|0"},
        BuildingCase{"noSchemes", [](WritersTest& t) { t.DeleteRows("Scheme Names"); }, "STD", Usual(),
                     "EAST WING|NORTHFIELD COLLEGE|10|1|8|10|STD|Floor|Wing|Department|Zone|1|1|1|01|0|10|0"},
        BuildingCase{"buttonCountNull",
                     [](WritersTest& t) { t.SetField("Scheme Names", nullptr, {}, "Show510Prompts", dao::Variant()); },
                     "QUICK", Usual(),
                     "EAST WING|NORTHFIELD COLLEGE|10|1|8|10|QUICK|Floor|Wing|Department|Zone|1|1|1|01|0|10|0"},
        BuildingCase{"appaScale", nullptr, "STD", Appa(),
                     "EAST WING|NORTHFIELD COLLEGE|0|1|8|10|STD|Floor|Wing|Department|Zone|1|1|1|01|0|10|0"},
        BuildingCase{"randomSelection", nullptr, "STD", Random(),
                     "EAST WING|NORTHFIELD COLLEGE|10|1|8|10|STD|Floor|Wing|Department|Zone|1|1|1|01|0|10|1"},
        BuildingCase{"otherMenuSettings", nullptr, "STD", Others(),
                     "EAST WING|NORTHFIELD COLLEGE|10|1|8|10|STD|Floor|Wing|Department|Zone|0|0|0|01|1|10|0"},
        BuildingCase{"sortFieldDescriptions",
                     [](WritersTest& t) {
                       // The limit is 25 characters, and blanks are trimmed after the cut: the
                       // first 25 are the 23 letters A to W and two blanks, which leaves 23
                       // letters. Trimming before the cut alone would send the two blanks along.
                       t.SetField("Building Info", nullptr, {}, "Sort Field 1 Desc",
                                  "ABCDEFGHIJKLMNOPQRSTUVW  XYZAB");  // 30 characters
                       // Shorter than the limit, so only the blanks at both ends go and "Wing" is
                       // sent.
                       t.SetField("Building Info", nullptr, {}, "Sort Field 2 Desc", "  Wing  ");
                       // A null description stays null, shown as "~", and does not become empty
                       // text.
                       t.SetField("Building Info", nullptr, {}, "Sort Field 3 Desc", dao::Variant());
                       // Twenty-six letters without a blank show the bare cut: Z is dropped and Y
                       // is the last one kept.
                       t.SetField("Building Info", nullptr, {}, "Sort Field 4 Desc", "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
                     },
                     "STD", Usual(),
                     "EAST WING|NORTHFIELD COLLEGE|10|1|8|10|STD|ABCDEFGHIJKLMNOPQRSTUVW|Wing|~|"
                     "ABCDEFGHIJKLMNOPQRSTUVWXY|1|1|1|01|0|10|0"}),
    [](const auto& info) { return std::string(info.param.name); });

// Two digits are a minimum width and not a limit: 9 is padded to "09", while 100 and 1000 keep all
// their digits. Cutting to two would give building 100 the id "00".
TEST(BuildingIdTest, IsThePositionWithAtLeastTwoDigits) {
  EXPECT_EQ(handheld::BuildingId(1), "01");
  EXPECT_EQ(handheld::BuildingId(9), "09");
  EXPECT_EQ(handheld::BuildingId(99), "99");
  EXPECT_EQ(handheld::BuildingId(100), "100");
  EXPECT_EQ(handheld::BuildingId(1000), "1000");
}

// This goes beyond the number formatting: the BLDG_ID column of the file must also take three
// characters, since a value too wide for its column would be left unset.
TEST_F(WritersTest, TheHundredthBuildingKeepsItsWholeId) {
  const SchemeSent scheme = handheld::ChooseSchemeSent(Table("Scheme Names"), "STD");
  Write(handheld::KxBldgFile, [&](dao::Recordset& target) {
    handheld::WriteBuildingTable(Table("Building Info"), scheme, Usual(), target, handheld::BuildingId(100));
  });
  EXPECT_EQ(Rows(handheld::KxBldgFile, {"BLDG_ID"}), QStringList({"100"}));
}

TEST_F(WritersTest, GlobalsAndVersionRows) {
  struct Case {
    bool customerEdition;
    bool autoAdvance;
    const char* row;
  };
  // The two flags run in opposite directions. A customer edition puts "X" in BV1 and otherwise
  // "0", while AUTOSKIP is 0 when auto advance is on and 1 when it is off.
  const Case cases[] = {{false, true, "1.6.3|0|0"}, {true, true, "1.6.3|X|0"}, {false, false, "1.6.3|0|1"}};
  for (const Case& c : cases) {
    // Write adds to the file and does not start it afresh, so the three rows are read back
    // together, in the order of the cases.
    Write(handheld::VersionFile, [&](dao::Recordset& target) {
      handheld::WriteVersionTable(target, c.customerEdition, c.autoAdvance);
    });
  }
  EXPECT_EQ(Rows(handheld::VersionFile, {"PALM", "BV1", "AUTOSKIP"}),
            QStringList({cases[0].row, cases[1].row, cases[2].row}));
  // The globals row takes no building id; its AUID_NEXT starts at 0.
  Write(handheld::KxAllglobFile, [&](dao::Recordset& target) { handheld::WriteGlobalsTable(target); });
  EXPECT_EQ(Rows(handheld::KxAllglobFile, {"AUID_NEXT"}), QStringList({"0"}));
}

TEST_F(WritersTest, BuildingListCutsTheNameToTwentyCharacters) {
  struct Case {
    dao::Variant name;
    const char* row;
  };
  // The name is cut to 20 characters first and trimmed afterwards, so leading blanks use up part
  // of the limit. In the first case two blanks and "West Wing Building" fill the 20, and 18
  // characters remain; trimming first would have kept "West Wing Building 1". A blank name becomes
  // empty text, a null one stays null.
  const Case cases[] = {
      {"  West Wing Building 12", "ZNT_SAMPLE.MDB|West Wing Building|01"},
      {"Main Office", "ZNT_SAMPLE.MDB|Main Office|01"},
      {"   ", "ZNT_SAMPLE.MDB||01"},
      {dao::Variant(), "ZNT_SAMPLE.MDB|~|01"},
  };
  QStringList expected;
  for (const Case& c : cases) {
    // The same building record is renamed before each write, so the file collects one row per case
    // under the one id "01".
    SetField("Building Info", nullptr, {}, "Building Name", c.name);
    Write(handheld::KxAllbldgFile, [&](dao::Recordset& target) {
      handheld::WriteBuildingListTable(Table("Building Info"), "ZNT_SAMPLE.MDB", target, "01");
    });
    expected << c.row;
  }
  EXPECT_EQ(Rows(handheld::KxAllbldgFile, {"DATABASE", "BNAME", "BLDG_ID"}), expected);
}

// ---- The scheme row and the scheme prompts.

const QStringList kSchemeColumns = {"DESC", "ST0", "ST1", "ST2", "ST3", "ST4", "ST5", "ST6", "ST7", "ST8", "ST9",
                                    "SC0",  "SC1", "SC2", "SC3", "SC4", "SC5", "SC6", "SC7", "SC8", "SC9", "BLDG_ID"};
// Each entry is room type, prompt and weight. The building id is missing because the test checks
// it apart and strips it. The order counts: by room type, then by prompt.
const QStringList kStdPrompts = {"CLASS|00001|1",  "CLASS|00002|2",  "CLASS|00003|1",  "CLASS|00030|1",
                                 "OFFICE|00001|2", "OFFICE|00002|2", "OFFICE|00003|1", "OFFICE|00020|1",
                                 "OFFICE|00030|1", "REST|00002|2",   "REST|00003|1",   "REST|00010|3"};
// Three rows against the twelve of STD, so sending the prompts of the wrong scheme cannot go
// unnoticed.
const QStringList kQuickPrompts = {"CLASS|00002|1", "OFFICE|00002|1", "REST|00010|1"};

// The scheme row and the prompts are separate lists because they can differ in being empty:
// without scheme rows the prompts may still be sent.
struct SchemeCase {
  const char* name;
  bool withoutSchemes;
  const char* sendListScheme;
  QStringList schemeRows;
  QStringList promptRows;
};

class SchemeTablesTest : public WritersTest, public ::testing::WithParamInterface<SchemeCase> {};

TEST_P(SchemeTablesTest, SendTheRowAndThePromptsOfOneScheme) {
  const SchemeCase& c = GetParam();
  if (c.withoutSchemes) DeleteRows("Scheme Names");
  // Rows of schemes whose numbers differ only in case or by more are not sent.
  AddRow("Scheme Prompts", {{"Scheme Number", "std"}, {"Room Type", "LAB"}, {"Prompt", "00001"}, {"Weight", 4}});
  // "STDX" begins with "STD", so a match on the start of the number would let this row through.
  AddRow("Scheme Prompts", {{"Scheme Number", "STDX"}, {"Room Type", "OFFICE"}, {"Prompt", "00001"}, {"Weight", 5}});
  // Chosen once and handed to both writers. That is what keeps the scheme row and the prompts on
  // one scheme when "GONE" is replaced by QUICK.
  const SchemeSent scheme = handheld::ChooseSchemeSent(Table("Scheme Names"), c.sendListScheme);
  Write(handheld::KxSchemeFile, [&](dao::Recordset& target) {
    handheld::WriteSchemeTable(Table("Scheme Names"), scheme, target, "01");
  });
  Write(handheld::KxScprptFile, [&](dao::Recordset& target) {
    handheld::WriteSchemePromptTable(Table("Scheme Prompts"), scheme, target, "01");
  });
  EXPECT_EQ(Rows(handheld::KxSchemeFile, kSchemeColumns), c.schemeRows);
  QStringList prompts;
  // Every row must end in the building id; chopping the three characters "|01" turns
  // "CLASS|00001|1|01" into "CLASS|00001|1", the form of the expected lists.
  for (const QString& row : Rows(handheld::KxScprptFile, {"RMTYPE", "PROMPT", "WEIGHT", "BLDG_ID"})) {
    EXPECT_TRUE(row.endsWith("|01")) << row.toStdString();
    prompts << row.chopped(3);
  }
  EXPECT_EQ(prompts, c.promptRows);
}

// Twenty-two values to match kSchemeColumns: the description, ten score texts, ten score numbers
// and the building id. The two literals are joined by the language, so the "|" at the end of the
// first is needed.
const char* kStdRow =
    "STANDARD|Score 1|Score 2|Score 3|Score 4|Score 5|Score 6|Score 7|Score 8|Score 9|Score 10|"
    "1|2|3|4|5|6|7|8|9|10|01";
// A five-button scheme sends its ten slots as stored, the unused ones "-".
const char* kQuickRow = "QUICK CHECK|Score 1|-|Score 3|-|Score 5|-|Score 7|-|Score 9|-|2|0|4|0|6|0|8|0|10|0|01";

// With no scheme rows, STD still finds its twelve prompts by number, while NONE matches no prompt
// and both files stay without rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, SchemeTablesTest,
    ::testing::Values(SchemeCase{"found", false, "STD", {kStdRow}, kStdPrompts},
                      SchemeCase{"fiveButtons", false, "QUICK", {kQuickRow}, kQuickPrompts},
                      SchemeCase{"missingSubstitutedByTheFirst", false, "GONE", {kQuickRow}, kQuickPrompts},
                      // Without any scheme row, the send list's scheme keys the prompts.
                      SchemeCase{"noSchemes", true, "STD", {}, kStdPrompts},
                      SchemeCase{"noSchemesNoPrompts", true, "NONE", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WritersTest, ScoreTextsAreCutToTwelveForTenButtonsAndCopiedForFive) {
  // Fourteen letters, two over the limit: ten buttons send A to L, five buttons send all fourteen.
  SetField("Scheme Names", "Scheme Number", "STD", "Score Text 0", "ABCDEFGHIJKLMN");
  SetField("Scheme Names", "Scheme Number", "STD", "Score Text 1", "  short  ");
  // The cut at 12 falls inside the blanks, leaving ten letters and two blanks. The blanks are
  // trimmed after the cut, so "ABCDEFGHIJ" is sent.
  SetField("Scheme Names", "Scheme Number", "STD", "Score Text 2", "ABCDEFGHIJ   XYZ");
  SetField("Scheme Names", "Scheme Number", "STD", "Score Text 3", dao::Variant());
  struct Case {
    dao::Variant buttons;
    const char* row;
  };
  // A null button count is treated as ten, so its row equals the first one. With five buttons even
  // the outer blanks of "  short  " are kept. The null text stays null in all three.
  const Case cases[] = {
      {10, "ABCDEFGHIJKL|short|ABCDEFGHIJ|~|Score 5"},
      {dao::Variant(), "ABCDEFGHIJKL|short|ABCDEFGHIJ|~|Score 5"},
      {5, "ABCDEFGHIJKLMN|  short  |ABCDEFGHIJ   XYZ|~|Score 5"},
  };
  QStringList expected;
  for (const Case& c : cases) {
    // The count must be stored before the scheme is chosen, because the choice carries it on to
    // the writer through TenButtons().
    SetField("Scheme Names", "Scheme Number", "STD", "Show510Prompts", c.buttons);
    const SchemeSent scheme = handheld::ChooseSchemeSent(Table("Scheme Names"), "STD");
    EXPECT_EQ(scheme.TenButtons(), !(c.buttons == dao::Variant(5)));
    Write(handheld::KxSchemeFile, [&](dao::Recordset& target) {
      handheld::WriteSchemeTable(Table("Scheme Names"), scheme, target, "01");
    });
    expected << c.row;
  }
  EXPECT_EQ(Rows(handheld::KxSchemeFile, {"ST0", "ST1", "ST2", "ST3", "ST4"}), expected);
}

TEST_F(WritersTest, TheSchemeChoiceTellsWhatWasChosen) {
  struct Case {
    const char* sendList;
    const char* number;
    bool found;
    bool substituted;
    const char* numSos;
  };
  // A substitute still counts as found; the substituted flag alone tells it from a direct hit.
  // "STD " with a trailing blank is not the same number as "STD", so QUICK takes its place.
  const Case cases[] = {
      {"STD", "STD", true, false, "10"},
      {"QUICK", "QUICK", true, false, "5"},
      {"GONE", "QUICK", true, true, "5"},
      {"STD ", "QUICK", true, true, "5"},
  };
  for (const Case& c : cases) {
    const SchemeSent s = handheld::ChooseSchemeSent(Table("Scheme Names"), c.sendList);
    EXPECT_EQ(s.number, c.number) << c.sendList;
    EXPECT_EQ(s.found, c.found) << c.sendList;
    EXPECT_EQ(s.substituted, c.substituted) << c.sendList;
    EXPECT_EQ(s.NumSos(), c.numSos) << c.sendList;
  }
  // A null table is allowed and acts like one without rows: the send list's number is kept,
  // nothing is found and the count is "10".
  const SchemeSent none = handheld::ChooseSchemeSent(nullptr, "STD");
  EXPECT_EQ(none.number, "STD");
  EXPECT_FALSE(none.found);
  EXPECT_EQ(none.NumSos(), "10");
}

}  // namespace
