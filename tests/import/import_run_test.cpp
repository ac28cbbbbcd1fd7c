// The import run through the Import page: the building number and building
// information, the checks before anything is written, the pre-check of item
// descriptions, the file loop with its abort, and the end of the run.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>

#include <functional>
#include <new>
#include <stdexcept>

#include "fixtures/building_switch.h"
#include "fixtures/program_folder.h"
#include "handheld/palm_page.h"
#include "import/import_fixture.h"
#include "import/import_run.h"
#include "mainwindow/audit_main.h"

namespace {

using importtest::ImportSourceData;
using importtest::ImportTest;
using testsupport::UiCallKind;

// ---- The building number of a file.

struct NumberCase {
  const char* name;
  const char* file;
  const char* number;  // "" when the name gives none
};

class BuildingNumberTest : public ImportTest, public ::testing::WithParamInterface<NumberCase> {};

// The name rule is tried on its own first, then through the page. A name that gives no number has
// to stop the run before anything is written, so the building keeps the number 0042 and the name
// EAST WING it had before.
TEST_P(BuildingNumberTest, ComesFromTheFileName) {
  const NumberCase& c = GetParam();
  EXPECT_EQ(importer::BuildingNumberFromFileName(c.file), c.number);
  Write(c.file, Source());
  Select({c.file});
  if (QString(c.number).isEmpty()) {
    Import("CANNOT IMPORT");
    const testsupport::UiCall box = Ui().Last(UiCallKind::MsgBox);
    EXPECT_EQ(box.text, "Invalid Building Number.");
    EXPECT_EQ(box.icon, ui::Icon::Warning);
    EXPECT_EQ(Ui().BeepCount(), 1);
    EXPECT_EQ(BuildingInfo("Building Number"), dao::Variant("0042"));
    EXPECT_EQ(BuildingInfo("Building Name"), dao::Variant("EAST WING"));
    // A file that was not imported stays selected; an imported one loses its selection.
    EXPECT_EQ(SelectedNames(), QStringList{c.file});
  } else {
    Import();
    EXPECT_EQ(BuildingInfo("Building Number"), dao::Variant(c.number));
    EXPECT_EQ(Ui().BeepCount(), 0);
  }
}

// The number is the text after the first underscore and before the extension, trimmed and
// upper-cased: "rqv_ab 12.mdb" gives "AB 12". "RQV_12_B.mdb" tells the first underscore from the
// last: cutting at the last would give "B". Blanks alone count as no number.
INSTANTIATE_TEST_SUITE_P(Files, BuildingNumberTest,
                         ::testing::Values(NumberCase{"LeadingZerosKept", "RQV_0042.mdb", "0042"},
                                           NumberCase{"UpperCasedInnerBlankKept", "rqv_ab 12.mdb", "AB 12"},
                                           NumberCase{"BlanksAroundRemoved", "RQV_ 12 .mdb", "12"},
                                           NumberCase{"FirstUnderscoreOnly", "RQV_12_B.mdb", "12_B"},
                                           NumberCase{"Nothing", "RQV_.mdb", ""},
                                           NumberCase{"OnlyBlanks", "RQV_   .mdb", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Building information.

TEST_F(ImportTest, BuildingInformationTakesTheSourcesNamesAndThresholds) {
  ImportSourceData data = Source("  Main Hall ");
  // Replaces the building row that Source() supplies. QC Low Room Score is left out on purpose, so
  // that its old value of 80 can be checked afterwards.
  data.rows["Building Information"][0] = {{"Building Name", "  Main Hall "}, {"Customer Name", "Harbour City"},
                                          {"QC Ceiling", 4.5},             {"QC Low Score", 1.0},
                                          {"QC Acceptable Score", 3.0},    {"QC High Score", 4.0}};
  Write("RQV_12.mdb", data);
  // The address is typed into the Setup page and is not in the source. Finding it stored and
  // trimmed after the run shows that the run ends by saving the page's settings, not just by
  // copying the source's fields.
  Form().Setup->Text4->setPlainText("  7 Harbour Road  ");
  Select({"RQV_12.mdb"});
  Import();
  EXPECT_EQ(LastMessage(), "Import from " + Sources() + "RQV_12.mdb complete.");
  EXPECT_EQ(BuildingInfo("QC Ceiling"), dao::Variant(4.5));
  EXPECT_EQ(BuildingInfo("QC Low Score"), dao::Variant(1.0));
  EXPECT_EQ(BuildingInfo("QC Acceptable Score"), dao::Variant(3.0));
  EXPECT_EQ(BuildingInfo("QC High Score"), dao::Variant(4.0));
  EXPECT_EQ(BuildingInfo("QC Low Room Score"), dao::Variant(80.0)) << "not the import's";
  EXPECT_EQ(BuildingInfo("Address"), dao::Variant("7 Harbour Road"));
  // The settings save at the end trims the names.
  EXPECT_EQ(BuildingInfo("Building Name"), dao::Variant("Main Hall"));
  EXPECT_EQ(BuildingInfo("Customer Name"), dao::Variant("Harbour City"));
  EXPECT_EQ(Form().Setup->Text10[0]->text(), "Main Hall");
  // Text9[3] shows the ceiling and Text9[1] the acceptable score; the whole number 3.0 is shown
  // without decimals.
  EXPECT_EQ(Form().Setup->Text9[3]->text(), "4.5");
  EXPECT_EQ(Form().Setup->Text9[1]->text(), "3");
}

// The import puts another building's rooms, names and audits into the open
// file: the pages are cleared and follow it as at every switch, so that no
// audit shown before can take a score correction or a comment.
TEST_F(ImportTest, LeavesNothingOfTheBuildingShownBeforeToShowOrToWriteInto) {
  // The prompt is a text of the audit now on show. It is kept so that the pages can be searched
  // for it after the import; an empty one would leave nothing to search for.
  const QString prompt = fixtures::ShowAuditAndChart(Form());
  ASSERT_FALSE(prompt.isEmpty());
  Write("RQV_12.mdb", Source());
  Select({"RQV_12.mdb"});
  Import();
  ASSERT_TRUE(database::BuildingDatabaseIsOpen());
  // Joined into one text so that a failure names the leftovers found, not just their number.
  EXPECT_EQ(fixtures::OldBuildingLeftovers(Form(), Ui(), prompt).join("; ").toStdString(), "");
}

// The number comes from the file name and the other names from the source's row. Without that row
// the number still changes to 12, while the building and customer names stay as they were, on the
// Setup page too.
TEST_F(ImportTest, MissingBuildingInformationKeepsTheBuildingsNames) {
  ImportSourceData data;
  data.rows["Building Information"] = {};  // no row
  Write("RQV_12.mdb", data);
  Select({"RQV_12.mdb"});
  Import();
  EXPECT_EQ(BuildingInfo("Building Number"), dao::Variant("12"));
  EXPECT_EQ(BuildingInfo("Building Name"), dao::Variant("EAST WING"));
  EXPECT_EQ(BuildingInfo("Customer Name"), dao::Variant("NORTHFIELD COLLEGE"));
  EXPECT_EQ(Form().Setup->Text10[0]->text(), "EAST WING");
}

// ---- Before anything is written.

TEST_F(ImportTest, NothingSelectedWarnsAndListsTheFilesAgain) {
  Write("RQV_1.mdb", Source());
  Select({});
  // Removed after it was listed, so the list on the page is out of date. The count of 0 at the end
  // can then only come from reading the folder again.
  QFile::remove(Sources() + "RQV_1.mdb");
  Ui().ExpectMsgBox(ui::Answer::OK, "NO DATABASE SELECTED");
  Page().Command10_Click();
  const testsupport::UiCall box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_EQ(box.text, "Please select at least one Tidalon database to continue.");
  EXPECT_EQ(box.icon, ui::Icon::Warning);
  // A single box means that the selection is checked before the backup question is asked.
  EXPECT_EQ(Ui().MessageBoxes().size(), 1u);
  EXPECT_EQ(Page().File2->count(), 0) << "listed again";
}

// The question comes before the first write, so No leaves the building number alone, the progress
// label hidden and the button ready for another click.
TEST_F(ImportTest, NoToTheBackupQuestionChangesNothing) {
  Write("RQV_12.mdb", Source());
  Select({"RQV_12.mdb"});
  Ui().ExpectMsgBox(ui::Answer::No, "FYI");
  Page().Command10_Click();
  const testsupport::UiCall box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_EQ(box.text, "Please make sure you backup your existing Audit database before you begin.  Are you ready to begin?");
  EXPECT_EQ(box.buttons, ui::Buttons::YesNo);
  EXPECT_EQ(box.icon, ui::Icon::Question);
  // No is the default button, so that pressing Enter without reading does not start an import.
  EXPECT_EQ(box.defaultButton, ui::Answer::No);
  EXPECT_EQ(BuildingInfo("Building Number"), dao::Variant("0042"));
  EXPECT_TRUE(Page().Label20->isHidden());
  EXPECT_TRUE(Page().Command10->isEnabled());
}

// The pre-check compares files with one another, so a single file has nothing to be compared with.
// The log planted here is the witness: a pre-check would have removed or rewritten it.
TEST_F(ImportTest, OneFileRunsNoPreCheck) {
  fixtures::WriteLines(Sources() + "IMPORT_ERRORS.LOG", {"an earlier run"});
  Write("RQV_12.mdb", Source());
  Select({"RQV_12.mdb"});
  // While the file is imported only the page shows the hourglass.
  std::vector<ui::Pointer> screen;
  std::vector<bool> pageBusy;
  Ui().SetDoEventsHook([&] {
    // isVisibleTo asks whether the bar itself was hidden, whatever its windows are doing, so it
    // also works while the page is not on the screen. Passes of the events outside the file loop
    // are skipped this way.
    if (!Page().ProgressBar1->isVisibleTo(Page().ProgressBar1->parentWidget())) return;
    screen.push_back(Ui().MousePointer());
    pageBusy.push_back(Page().cursor().shape() == Qt::WaitCursor);
  });
  Import();
  // The hook holds references to local variables of this test, so it is taken off before they go
  // out of scope.
  Ui().SetDoEventsHook({});
  EXPECT_EQ(fixtures::ReadLines(Sources() + "IMPORT_ERRORS.LOG"), QStringList{"an earlier run"});
  // One pass of the events before each of the ten steps (the reopening of
  // the building database at the end may add its own).
  ASSERT_GE(screen.size(), 10u);
  // Cut to the ten steps of the file, since the number of passes after them is not fixed.
  screen.resize(10);
  pageBusy.resize(10);
  EXPECT_EQ(screen, std::vector<ui::Pointer>(10, ui::Pointer::Default));
  EXPECT_EQ(pageBusy, std::vector<bool>(10, true));
  EXPECT_EQ(Ui().MousePointer(), ui::Pointer::Default);
  EXPECT_NE(Page().cursor().shape(), Qt::WaitCursor);
}

// ---- The pre-check of item descriptions.

struct PreCheckCase {
  const char* name;
  // Item rows (number, description) of RQV_1, RQV_2 and RQV_3.
  std::vector<std::vector<std::pair<dao::Variant, dao::Variant>>> files;
  // The lines are expected in this order, without their line ends.
  QStringList log;  // empty: no discrepancy
};

class PreCheckTest : public ImportTest, public ::testing::WithParamInterface<PreCheckCase> {};

// Writes one source per entry of the case, named RQV_1.mdb, RQV_2.mdb and so on, and selects them
// all. An empty log means that the run must go through; otherwise it must stop with a message and
// the log, before the first file is imported.
TEST_P(PreCheckTest, ComparesTheItemDescriptions) {
  const PreCheckCase& c = GetParam();
  QStringList names;
  for (size_t i = 0; i < c.files.size(); ++i) {
    ImportSourceData data = Source();
    for (const auto& [number, description] : c.files[i])
      data.rows["Inventory Items"].push_back({{"Item Number", number}, {"Item Description", description}});
    const QString name = QStringLiteral("RQV_%1.mdb").arg(i + 1);
    Write(name, data);
    names << name;
  }
  Select(names);
  if (c.log.isEmpty()) {
    Import();
    EXPECT_FALSE(QFile::exists(Sources() + "IMPORT_ERRORS.LOG"));
    // Each file sets the building number in turn, so the last one's stays: two files leave "2".
    EXPECT_EQ(BuildingInfo("Building Number"), dao::Variant(QString::number(c.files.size())));
  } else {
    Import("CANNOT IMPORT");
    const testsupport::UiCall box = Ui().Last(UiCallKind::MsgBox);
    QString folder = Sources();
    // Sources() ends in a slash, but the message names the folder without it.
    folder.chop(1);
    EXPECT_EQ(box.text, "There are discrepancies with the Prompts/Inventory Items in one or more databases you are trying "
                        "to import.  Please use the log file located in " +
                            folder + "  to help correct this.");
    EXPECT_EQ(box.icon, ui::Icon::Information);
    QFile log(Sources() + "IMPORT_ERRORS.LOG");
    // Opened without text mode, so the line ends reach the comparison unchanged: CR LF after each
    // line, the last included.
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()), c.log.join("\r\n") + "\r\n");
    EXPECT_EQ(BuildingInfo("Building Number"), dao::Variant("0042")) << "nothing imported";
    // The selection stays whole, so the run can be repeated once the descriptions are corrected.
    EXPECT_EQ(SelectedNames(), names);
    EXPECT_TRUE(Page().Label20->isHidden());
    EXPECT_TRUE(Page().ProgressBar1->isHidden());
    EXPECT_TRUE(Page().Command10->isEnabled());
    EXPECT_EQ(Ui().MousePointer(), ui::Pointer::Default);
  }
}

// The first usable description of a number becomes the one that later files are held to, trimmed
// and upper-cased. In the fourth case "Available" in RQV_1 is passed over, RQV_2 sets MOP FLOOR
// for item 7, and DUST in RQV_3 is reported against it. Numbers such as 0 and 150, a Null number
// and a Null description take no part, so the "W" of item 8 has nothing to disagree with.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreCheckTest,
    ::testing::Values(
        PreCheckCase{"TrailingBlankAndCaseAgree", {{{7, "Mop floor "}}, {{7, "MOP FLOOR"}}}, {}},
        PreCheckCase{"DifferentTextsDisagree",
                     {{{7, "MOP FLOOR"}}, {{7, "Mop floors"}}},
                     {"In database RQV_2.mdb,  Item Number 7 is MOP FLOORS and should be MOP FLOOR"}},
        PreCheckCase{"AvailableNeverCompared", {{{7, " available"}}, {{7, "MOP FLOOR"}}}, {}},
        PreCheckCase{"AvailableInTheFirstLeavesTheNumberFree", {{{7, "Available"}}, {{7, "MOP FLOOR"}}, {{7, "DUST"}}},
                     {"In database RQV_3.mdb,  Item Number 7 is DUST and should be MOP FLOOR"}},
        PreCheckCase{"OutOfRangeOrUnreadableNeverCompared",
                     {{{150, "A"}, {0, "B"}, {dao::Variant(), "C"}, {8, dao::Variant()}},
                      {{150, "X"}, {0, "Y"}, {dao::Variant(), "Z"}, {8, "W"}}},
                     {}},
        PreCheckCase{"EveryDiscrepancyIsALine",
                     {{{1, "DUST"}, {2, "FLOOR"}}, {{1, "DUSTING"}, {2, "FLOORS"}}},
                     {"In database RQV_2.mdb,  Item Number 1 is DUSTING and should be DUST",
                      "In database RQV_2.mdb,  Item Number 2 is FLOORS and should be FLOOR"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two files are needed here, because a single file skips the pre-check and would leave the old log
// lying.
TEST_F(ImportTest, CleanPreCheckRemovesAnOlderLog) {
  fixtures::WriteLines(Sources() + "IMPORT_ERRORS.LOG", {"an earlier run"});
  Write("RQV_1.mdb", Source());
  Write("RQV_2.mdb", Source());
  Select({"RQV_1.mdb", "RQV_2.mdb"});
  Import();
  EXPECT_FALSE(QFile::exists(Sources() + "IMPORT_ERRORS.LOG"));
  // The completion names the last file only.
  EXPECT_EQ(LastMessage(), "Import from " + Sources() + "RQV_2.mdb complete.");
  EXPECT_EQ(SelectedNames(), QStringList{});
}

// ---- The file loop.

TEST_F(ImportTest, AbortAfterAnImportedFileFinishesThatFile) {
  // The name without a number stands between two good ones. The run must therefore import the
  // first, stop at the second and never reach the third. A minus sign is accepted as part of a
  // number: "RQV_-1.mdb" gives "-1".
  Write("RQV_-1.mdb", Source("First Building"));
  Write("RQV_.mdb", Source("Second"));
  Write("RQV_3.mdb", Source("Third"));
  // An audit whose auditor the building does not know yet.
  {
    // The recordset lives in this block alone, so it is gone before the run closes and reopens the
    // building database.
    auto audits = database::BuildingDb->OpenTable("Audit Main");
    audits->AddNew();
    audits->Set("Audit_ID", 900);
    audits->Set("Room Number", "B01");
    audits->Set("Date", "2024-05-01");
    audits->Set("Time", "09:00 am");
    audits->Set("AuditorID", "ZED");
    audits->Update();
  }
  // The third option asks for sort field 3 to be named "Building Number". It must be carried out
  // although the run aborts, since one file was imported by then.
  Page().Option2[3]->setChecked(true);
  Select({"RQV_-1.mdb", "RQV_.mdb", "RQV_3.mdb"});
  Import("CANNOT IMPORT");
  EXPECT_EQ(LastMessage(), "Invalid Building Number.");
  EXPECT_EQ(Ui().BeepCount(), 1);
  // The first file stays committed, the other two selected.
  EXPECT_EQ(BuildingInfo("Building Number"), dao::Variant("-1"));
  EXPECT_EQ(SelectedNames(), (QStringList{"RQV_.mdb", "RQV_3.mdb"}));
  EXPECT_TRUE(Page().Label20->isHidden());
  EXPECT_TRUE(Page().ProgressBar1->isHidden());
  EXPECT_TRUE(Page().Command10->isEnabled());
  // The Setup page shows the imported building, saved back; the auditors are
  // filled in.
  EXPECT_EQ(Form().Setup->Text10[0]->text(), "First Building");
  EXPECT_EQ(Form().Setup->Text2[2]->text(), "Building Number");
  EXPECT_EQ(BuildingInfo("Sort Field 3 Desc"), dao::Variant("Building Number"));
  // An auditor who is only known from an audit gets a row with the ID as the name, even after an
  // abort.
  EXPECT_EQ(Query("SELECT [Name] FROM [Auditors] WHERE [AuditorID] = 'ZED'").rows.at(0).at(0), dao::Variant("ZED"));
  // The database was opened again with the Setup page reloaded from it.
  EXPECT_EQ(BuildingInfo("Building Name"), dao::Variant("First Building"));
}

// The name gives a good number, 7, so it is the opening of the file that fails. The building keeps
// its number, which shows that the source is opened before the new number is stored for good.
TEST_F(ImportTest, AFileThatIsNoDatabaseStopsTheRunThere) {
  QFile text(Sources() + "RQV_7.mdb");
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("plain text, no database\n");
  text.close();
  Select({"RQV_7.mdb"});
  Import("CANNOT IMPORT");
  const testsupport::UiCall box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_EQ(box.text, "The file " + Sources() + "RQV_7.mdb cannot be opened as a database.");
  EXPECT_EQ(box.icon, ui::Icon::Warning);
  EXPECT_EQ(Ui().BeepCount(), 1);
  EXPECT_EQ(BuildingInfo("Building Number"), dao::Variant("0042"));
  EXPECT_EQ(SelectedNames(), QStringList{"RQV_7.mdb"});
  EXPECT_TRUE(Page().Command10->isEnabled());
}

// The run lets events through between its steps, so the user can change the folder and the
// selection meanwhile. It must go on with the folder and names it had at the click; reading them
// from the page again would look for RQV_2.mdb in the wrong folder.
TEST_F(ImportTest, TheRunKeepsTheFolderAndNamesOfItsClick) {
  Write("RQV_1.mdb", Source("One"));
  Write("RQV_2.mdb", Source("Two"));
  const QString other = TempRoot() + "other/";
  ASSERT_TRUE(QDir().mkpath(other));
  tools::WriteImportSource(other + "RQV_9.mdb", Source("Elsewhere"));
  Select({"RQV_1.mdb", "RQV_2.mdb"});
  // While the first file is imported the user moves to another folder and
  // selects its file.
  bool moved = false;
  Ui().SetDoEventsHook([&] {
    // Moves once, at the first pass with the bar showing. Later passes must find the page as the
    // user left it.
    if (moved || !Page().ProgressBar1->isVisibleTo(Page().ProgressBar1->parentWidget())) return;
    moved = true;
    // The button is off while the run lets events through, so a second run cannot start inside the
    // first.
    EXPECT_FALSE(Page().Command10->isEnabled());
    Page().Dir2->SetPath(other);
    for (int i = 0; i < Page().File2->count(); ++i) Page().File2->item(i)->setSelected(true);
  });
  Import();
  Ui().SetDoEventsHook({});
  EXPECT_TRUE(moved);
  EXPECT_EQ(LastMessage(), "Import from " + Sources() + "RQV_2.mdb complete.");
  // "Two" is the second file of the first folder; "Elsewhere" would mean that the run had followed
  // the page.
  EXPECT_EQ(BuildingInfo("Building Name"), dao::Variant("Two"));
  EXPECT_EQ(Page().File2->Path() + "/", other);
  EXPECT_EQ(SelectedNames(), QStringList{"RQV_9.mdb"}) << "the other folder's selection is left alone";
}

// ---- The end of the run.

struct ChoiceCase {
  const char* name;
  // Index into Option2: 0 renames nothing, 3 and 4 name the sort field of that number.
  int option;
  const char* sortField3;
  const char* sortField4;
};

class SortFieldChoiceTest : public ImportTest, public ::testing::WithParamInterface<ChoiceCase> {};

// The chosen field becomes "Building Number" on the Setup page and in the database, and the others
// keep their names. Text2 counts from 0, so option 4 shows in Text2[3] while Text2[2] stays
// "Department".
TEST_P(SortFieldChoiceTest, NamesTheChosenSortField) {
  const ChoiceCase& c = GetParam();
  Write("RQV_12.mdb", Source());
  Page().Option2[c.option]->setChecked(true);
  Select({"RQV_12.mdb"});
  Import();
  EXPECT_EQ(Form().Setup->Text2[0]->text(), "Floor");
  EXPECT_EQ(Form().Setup->Text2[1]->text(), "Wing");
  EXPECT_EQ(Form().Setup->Text2[2]->text(), c.sortField3);
  EXPECT_EQ(Form().Setup->Text2[3]->text(), c.sortField4);
  EXPECT_EQ(BuildingInfo("Sort Field 3 Desc"), dao::Variant(c.sortField3));
  EXPECT_EQ(BuildingInfo("Sort Field 4 Desc"), dao::Variant(c.sortField4));
}

INSTANTIATE_TEST_SUITE_P(Choices, SortFieldChoiceTest,
                         ::testing::Values(ChoiceCase{"None", 0, "Department", "Zone"},
                                           ChoiceCase{"Three", 3, "Building Number", "Zone"},
                                           ChoiceCase{"Four", 4, "Department", "Building Number"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportTest, EveryAuditorOfTheAuditsGetsARow) {
  auto audits = database::BuildingDb->OpenTable("Audit Main");
  // The same new ID twice with a Null between them: together they may add one row, since the
  // second NEWBY is already known by then and a Null names nobody.
  const std::pair<int, dao::Variant> added[] = {{901, "NEWBY"}, {902, dao::Variant()}, {903, "NEWBY"}};
  for (const auto& [id, auditor] : added) {
    audits->AddNew();
    audits->Set("Audit_ID", id);
    audits->Set("Room Number", "B01");
    audits->Set("Date", "2024-05-01");
    // Gives the audits different times, 01:00 am to 03:00 am, from the last digit of the ID.
    audits->Set("Time", QStringLiteral("0%1:00 am").arg(id - 900));
    audits->Set("AuditorID", auditor);
    audits->Update();
  }
  audits->Close();
  const long long before = Count("Auditors");
  Write("RQV_12.mdb", Source());
  Select({"RQV_12.mdb"});
  Import();
  EXPECT_EQ(Count("Auditors"), before + 1);
  EXPECT_EQ(Query("SELECT [Name] FROM [Auditors] WHERE [AuditorID] = 'NEWBY'").rows.at(0).at(0), dao::Variant("NEWBY"));
  // An auditor who already has a row keeps the name in it; it is not overwritten with the ID.
  EXPECT_EQ(Query("SELECT [Name] FROM [Auditors] WHERE [AuditorID] = 'JDOE'").rows.at(0).at(0), dao::Variant("JOHN DOE"));
}

TEST_F(ImportTest, TheProgressBarStepsOncePerFile) {
  Write("RQV_1.mdb", Source());
  Write("RQV_2.mdb", Source());
  Write("RQV_3.mdb", Source());
  Select({"RQV_1.mdb", "RQV_2.mdb", "RQV_3.mdb"});
  std::vector<int> seen;
  Ui().SetDoEventsHook([&] {
    // The value is read while events run, before the step that follows. During the first file it
    // is still 0, because the bar moves on when a file is finished.
    if (Page().ProgressBar1->isVisibleTo(Page().ProgressBar1->parentWidget())) seen.push_back(Page().ProgressBar1->value());
  });
  Import();
  Ui().SetDoEventsHook({});
  EXPECT_EQ(Page().ProgressBar1->maximum(), 3);
  EXPECT_EQ(Page().ProgressBar1->value(), 3);
  ASSERT_FALSE(seen.empty());
  // Ten steps per file, each after the events were let run; three pre-check
  // passes before.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 0), 3 + 10);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 10);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 2), 10);
  EXPECT_TRUE(Page().ProgressBar1->isHidden());
  EXPECT_TRUE(Page().Label20->isHidden());
}

// The two sample sources of the demo folder, as the tool writes them.
TEST_F(ImportTest, TheDemoSamplesImportTogether) {
  Write("RQV_0042.mdb", tools::SampleImportSource(0, 12));
  Write("RQV_0043.mdb", tools::SampleImportSource(1, 12));
  Select({"RQV_0042.mdb", "RQV_0043.mdb"});
  const long long rooms = Count("Room Info");
  Import();
  EXPECT_EQ(LastMessage(), "Import from " + Sources() + "RQV_0043.mdb complete.");
  EXPECT_FALSE(QFile::exists(Sources() + "IMPORT_ERRORS.LOG"));
  // Both samples are asked for 12 rooms, and all 24 are added. A room whose number is already
  // taken does not replace the old one but comes in beside it, as 101-A and 107-A show.
  EXPECT_EQ(Count("Room Info"), rooms + 24);
  // 101 and 102 were the building's; 107 to 112 are in both samples.
  EXPECT_FALSE(Room("101-A").empty());
  EXPECT_FALSE(Room("107-A").empty());
  // Both files bring a building name; the one imported last stays.
  EXPECT_EQ(BuildingInfo("Building Name"), dao::Variant("South Wing"));
  EXPECT_EQ(Description("Room Types", "Room Type", "CORR"), dao::Variant("CORRIDOR"));
}

TEST_F(ImportTest, TheSchemeListIsFilledAgain) {
  Write("RQV_12.mdb", Source());
  Select({"RQV_12.mdb"});
  // Emptied first, so that any entry found afterwards was put there by the run.
  Form().Palm->Combo3->clear();
  Import();
  EXPECT_GT(Form().Palm->Combo3->count(), 0);
}

}  // namespace

namespace importtest {
namespace {

// A step that fails for another reason than the building refusing a row
// (here no memory, then a fault of the program) stops the file: nothing of it
// is committed, and the message says why.
TEST_F(ImportTest, AStepThatFailsForAnotherReasonStopsTheFileAndSaysWhy) {
  const struct Case {
    const char* what;
    const char* file;
    std::function<void()> failure;
    // Text of the exception that must turn up in the message shown to the user.
    const char* cause;
  } cases[] = {
      {"no memory", "RQV_77.mdb", [] { throw std::bad_alloc(); }, "std::bad_alloc"},
      {"a logic error", "RQV_78.mdb", [] { throw std::logic_error("the room map is out of step"); },
       "the room map is out of step"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImportSourceData data = Source("Failing Hall");
    data.rows["Room Info"] = {{{"Room Number", "701"}, {"Schedule", "OFFICE"}},
                              {{"Room Number", "702"}, {"Schedule", "OFFICE"}}};
    const QString file = QString::fromLatin1(c.file);
    Write(file, data);
    // Taken after the source is written and before the run, so the comparison at the end covers
    // the whole dump of the building and not just its rooms.
    const Dump before = DumpBuilding();
    bool failed = false;  // the first row's walk fails, once
    // The hook is called from within the import's work on the rows, so the exception is thrown in
    // the middle of a file, with changes already under way. Throwing once is enough: a run that
    // merely skipped the first room would go on to 702, and the dump would differ.
    Ui().SetKeepPaintingHook([&](bool) {
      if (failed) return;
      failed = true;
      c.failure();
    });
    Select({file});
    Import("CANNOT IMPORT");
    // Taken off before the next case, because it refers to variables of this pass of the loop.
    Ui().SetKeepPaintingHook({});
    const QString text = LastMessage();
    EXPECT_TRUE(text.startsWith("The file " + Sources() + file + " cannot be imported: step ")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromLatin1(c.cause))) << text.toStdString();
    // No transaction may stay open after the failure, or later writes would become part of it and
    // wait for a commit that never comes.
    EXPECT_EQ(dao::TransactionDepth(), 0);
    EXPECT_EQ(DumpBuilding(), before);
    EXPECT_TRUE(Page().Command10->isEnabled());
  }
}

}  // namespace
}  // namespace importtest
