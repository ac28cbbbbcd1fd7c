// The building settings on the Setup page: loading the row of "Building Info"
// into the boxes, the caption and the building's names, saving the boxes back,
// and the keys of the page.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <memory>

#include "audits/audits_page.h"
#include "database/building_db.h"
#include "graphs/graphs_page.h"
#include "kit/entry_box.h"
#include "lib/sample_building.h"
#include "mainwindow/audit_main.h"
#include "mainwindow/building_settings.h"
#include "mainwindow/setup_page.h"
#include "mainwindow_fixture.h"
#include "platform/dao/dao.h"
#include "support/locking_pc.h"

namespace {

using namespace mainwindow;
using namespace kit;
using namespace program;

// Returns text without its outer blanks. A null pointer gives an empty string, so a table row can
// use nullptr for a Null field and still compare with the empty name the program keeps.
QString Trimmed(const char* text) { return text == nullptr ? QString() : QString::fromLatin1(text).trimmed(); }

// Gives each test a freshly written sample building, opened through the program's own globals,
// with a main window on top. Tests change the row with SetRow, run a load or save, then compare
// the window's boxes and the stored fields read by Field.
class BuildingSettingsTest : public mwtest::MainWindowTest {
 protected:
  void SetUp() override {
    mwtest::MainWindowTest::SetUp();
    // The file name also feeds a check: the load test expects CurrentDatabaseName to be "EAST
    // WING", that is, this name without its "ZNT_" and ".MDB".
    CurrentDatabaseFile = QStringLiteral("ZNT_EAST WING.MDB");
    path_ = DataFolder() + CurrentDatabaseFile;
    tools::WriteSampleBuilding(path_);
    database::BuildingDb = dao::OpenDatabase(path_);
    database::TblBuildingInfo = database::BuildingDb->OpenTable(QStringLiteral("Building Info"));
    // The window is built last, when the database and its "Building Info" table are already open.
    form_ = std::make_unique<Audit_Main>();
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the window goes first, then the table, then the database it was
    // opened from. A test may already have reset form_ or the table; resetting an empty pointer
    // does nothing.
    form_.reset();
    database::TblBuildingInfo.reset();
    // WithoutItsRowOrDatabaseNothingChangesAndNothingFails closes the database but leaves the
    // pointer set, so Close can be called here on a database that is already closed.
    if (database::BuildingDb) database::BuildingDb->Close();
    database::BuildingDb.reset();
    mwtest::MainWindowTest::TearDown();
  }

  // Sets fields of the building's row as another program would.
  void SetRow(const std::vector<std::pair<const char*, dao::Variant>>& values) {
    // A record set of its own, apart from TblBuildingInfo, so the row changes without the
    // program's own table object taking part.
    auto rs = database::BuildingDb->OpenTable(QStringLiteral("Building Info"));
    rs->MoveFirst();
    rs->Edit();
    // Fields not named in values keep what they hold. An empty Variant, written {} in the tests,
    // stands for Null, which is not the same as an empty string.
    for (const auto& [field, value] : values) rs->Set(QString::fromLatin1(field), value);
    rs->Update();
  }
  // Opens the table anew for each read, so a check sees what is stored and not what the boxes or
  // TblBuildingInfo hold.
  dao::Variant Field(const char* field) {
    auto rs = database::BuildingDb->OpenTable(QStringLiteral("Building Info"));
    rs->MoveFirst();
    return rs->Get(QString::fromLatin1(field));
  }

  // Valid only while form_ holds a window; a test that resets form_ must not call this afterwards.
  Audit_Main& Form() { return *form_; }

  // Kept so that a test can open the same file a second time, as the lock test does with
  // LockingPc.
  QString path_;
  std::unique_ptr<Audit_Main> form_;
};

TEST_F(BuildingSettingsTest, LoadFillsTheBoxesTheNamesAndTheCaption) {
  LoadBuildingSettings();
  Audit_Main& f = Form();
  EXPECT_EQ(f.Setup->Text10[0]->text(), QStringLiteral("EAST WING"));
  EXPECT_EQ(f.Setup->Text10[1]->text(), QStringLiteral("NORTHFIELD COLLEGE"));
  // One set of names has to turn up in three places: the boxes, the text of the edit actions and
  // the tool tips of the audit options.
  const QStringList sortNames = {"Floor", "Wing", "Department", "Zone"};
  QAction* editItems[] = {f.EDITSF1, f.EDITSF2, f.EDITSF3, f.EDITSF4};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(f.Setup->Text2[i]->text(), sortNames[i]);
    EXPECT_EQ(editItems[i]->text(), sortNames[i]);
    EXPECT_EQ(f.Audits->Option1[i]->toolTip(), sortNames[i]);
  }
  EXPECT_EQ(f.Audits->Frame6->title(), QStringLiteral("Floor"));
  // In box order: low, acceptable, high, ceiling and room score. The first four are shown as plain
  // numbers, the room score with two decimals; 80.00 is also what 8 out of 10 gives as a
  // percentage.
  const QStringList scores = {"1", "8", "10", "10", "80.00"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(f.Setup->Text9[i]->text(), scores[i]) << i;
  EXPECT_EQ(f.Graphs->Text12->text(), QStringLiteral("80.00"));
  EXPECT_EQ(f.Setup->Text4->toPlainText(), QStringLiteral("12 COLLEGE ROAD"));
  EXPECT_EQ(BuildingName, QStringLiteral("EAST WING"));
  EXPECT_EQ(CustomerName, QStringLiteral("NORTHFIELD COLLEGE"));
  // The title is the building name, one blank and the customer name.
  EXPECT_EQ(BuildingTitle, QStringLiteral("EAST WING NORTHFIELD COLLEGE"));
  EXPECT_EQ(CurrentDatabaseName, QStringLiteral("EAST WING"));
  EXPECT_EQ(f.windowTitle(), QStringLiteral("DA Vedir  ~  EAST WING NORTHFIELD COLLEGE"));
}

TEST_F(BuildingSettingsTest, CaptionFollowsTheRowAndTheEdition) {
  // Both names are trimmed and joined by one blank, so two empty names leave the title " " and the
  // caption then drops its "~" part. With only the building empty the title is " ACME", and the
  // caption has three blanks after the "~": two from the separator and one from the join.
  const struct {
    const char* building;  // nullptr: Null
    const char* customer;
    bool quill;
    const char* caption;
    const char* title;
  } cases[] = {
      {"  EAST WING ", " ACME ", false, "DA Vedir  ~  EAST WING ACME", "EAST WING ACME"},
      {"EAST WING", "ACME", true, "Quill Audit  ~  EAST WING ACME", "EAST WING ACME"},
      {"   ", nullptr, false, "DA Vedir", " "},
      {nullptr, nullptr, true, "Quill Audit", " "},
      {"", "ACME", false, "DA Vedir  ~   ACME", " ACME"},
  };
  for (const auto& c : cases) {
    // A previous building's names must never stay behind.
    BuildingName = CustomerName = BuildingTitle = QStringLiteral("OLD");
    // Set on every turn, off as well as on, so that no case inherits the edition of the one
    // before.
    QuillEdition = c.quill ? FlagOn : FlagOff;
    // A nullptr becomes Null while "" is stored as an empty string; the cases cover both, and both
    // must read as no name.
    SetRow({{"Building Name", c.building ? dao::Variant(c.building) : dao::Variant()},
            {"Customer Name", c.customer ? dao::Variant(c.customer) : dao::Variant()}});
    LoadBuildingSettings();
    EXPECT_EQ(Form().windowTitle(), QString(c.caption)) << c.building;
    EXPECT_EQ(BuildingTitle, QString(c.title)) << c.building;
    EXPECT_EQ(BuildingName, Trimmed(c.building)) << c.building;
    EXPECT_EQ(Form().Setup->Text10[0]->text(), Trimmed(c.building));
  }
}

TEST_F(BuildingSettingsTest, RoomScoreBoxTakesItsDefaultWhenZero) {
  const dao::Variant null;
  // A stored room score that is neither Null nor zero wins: 92.5 is shown although 8 of 10 would
  // give 80. Otherwise the box shows acceptable / high * 100, so 7 and 8 give 87.50, and 1 and 200
  // give ".50" without a leading zero. A high score of zero or Null cannot be divided by, and the
  // box shows 88.00.
  const struct {
    dao::Variant acceptable, high, lowRoom;
    const char* roomBox;
  } cases[] = {
      {7.0, 8.0, null, "87.50"},  {8.0, 10.0, 0.0, "80.00"}, {8.0, 0.0, null, "88.00"},
      {8.0, null, 0.0, "88.00"},  {8.0, 10.0, 92.5, "92.50"}, {1.0, 200.0, null, ".50"},
      {8.0, 10.0, 88.0, "88.00"},
  };
  for (const auto& c : cases) {
    SetRow({{"QC Acceptable Score", c.acceptable}, {"QC High Score", c.high}, {"QC Low Room Score", c.lowRoom}});
    LoadBuildingSettings();
    EXPECT_EQ(Form().Setup->Text9[4]->text(), QString(c.roomBox)) << c.acceptable << " " << c.high << " " << c.lowRoom;
    // The graphs page keeps its own copy of the room score, which must follow the box in each
    // case.
    EXPECT_EQ(Form().Graphs->Text12->text(), QString(c.roomBox));
  }
}

TEST_F(BuildingSettingsTest, NullFieldsLeaveTheirBoxesEmpty) {
  Audit_Main& f = Form();
  // The boxes are filled first, so a load that merely skipped Null fields would leave the old text
  // behind and fail the checks below.
  for (QLineEdit* box : f.Setup->Text10.Items()) box->setText(QStringLiteral("stale"));
  for (QLineEdit* box : f.Setup->Text2.Items()) box->setText(QStringLiteral("stale"));
  for (QLineEdit* box : f.Setup->Text9.Items()) box->setText(QStringLiteral("7"));
  for (QLineEdit* box : f.Setup->Text13.Items()) box->setText(QStringLiteral("stale"));
  f.Setup->Text4->setPlainText(QStringLiteral("stale"));
  SetRow({{"Building Name", {}}, {"Customer Name", {}}, {"QC Low Score", {}}, {"QC Acceptable Score", {}},
          {"QC High Score", {}}, {"QC Ceiling", {}}, {"Sort Field 1 Desc", {}}, {"Sort Field 2 Desc", {}},
          {"Sort Field 3 Desc", {}}, {"Sort Field 4 Desc", {}}, {"Address", {}}, {"QC Low Room Score", {}},
          {"Usage_CompanyName", {}}, {"Usage_DatabaseVersion", {}}});
  LoadBuildingSettings();
  for (QLineEdit* box : f.Setup->Text10.Items()) EXPECT_EQ(box->text(), QString());
  for (QLineEdit* box : f.Setup->Text2.Items()) EXPECT_EQ(box->text(), QString());
  // Stops before box 4, the one score box that does not stay empty: with no scores to divide it
  // falls back to 88.00.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(f.Setup->Text9[i]->text(), QString()) << i;
  EXPECT_EQ(f.Setup->Text9[4]->text(), QStringLiteral("88.00"));
  for (QLineEdit* box : f.Setup->Text13.Items()) EXPECT_EQ(box->text(), QString());
  EXPECT_EQ(f.Setup->Text4->toPlainText(), QString());
  EXPECT_EQ(f.windowTitle(), QStringLiteral("DA Vedir"));
}

// Each version-header field is loaded and saved on its own: leaving the page
// never erases one because the other is empty.
TEST_F(BuildingSettingsTest, UsageFieldsSurviveALoadAndSaveEachOnItsOwn) {
  const dao::Variant null;
  const struct {
    dao::Variant company, version;
    const char* companyBox;
    const char* versionBox;
  } cases[] = {
      {" ACME ", " 2.1 ", "ACME", "2.1"},
      {"ACME", null, "ACME", ""},
      {null, "2.1", "", "2.1"},
      {null, null, "", ""},
  };
  for (const auto& c : cases) {
    SetRow({{"Usage_CompanyName", c.company}, {"Usage_DatabaseVersion", c.version}});
    LoadBuildingSettings();
    EXPECT_EQ(Form().Setup->Text13[0]->text(), QString(c.companyBox));
    EXPECT_EQ(Form().Setup->Text13[1]->text(), QString(c.versionBox));
    // Saved straight after the load with nothing typed, so a difference in the row can come only
    // from the round trip. The first case does change: " ACME " is loaded trimmed and goes back as
    // "ACME".
    SaveBuildingSettings();
    // Looks at the first character of the expected box text: an empty box must be stored as Null,
    // not as an empty string.
    const dao::Variant expectCompany = *c.companyBox ? dao::Variant(c.companyBox) : dao::Variant();
    const dao::Variant expectVersion = *c.versionBox ? dao::Variant(c.versionBox) : dao::Variant();
    EXPECT_EQ(Field("Usage_CompanyName"), expectCompany) << c.companyBox << "/" << c.versionBox;
    EXPECT_EQ(Field("Usage_DatabaseVersion"), expectVersion) << c.companyBox << "/" << c.versionBox;
  }
}

TEST_F(BuildingSettingsTest, SaveWritesTheBoxesAndLoadsThemBack) {
  Audit_Main& f = Form();
  LoadBuildingSettings();
  // The typed values cover the ways a box can be untidy: outer blanks, nothing at all, only
  // blanks, a number with a letter after it, and no number. Text2[1] is left alone to show that an
  // untouched box keeps its value.
  f.Setup->Text10[0]->setText(QStringLiteral("  WEST WING "));
  f.Setup->Text10[1]->setText(QStringLiteral(" ACME "));
  f.Setup->Text2[0]->setText(QStringLiteral(" Storey "));
  f.Setup->Text2[3]->setText(QString());
  f.Setup->Text9[0]->setText(QStringLiteral("0"));
  f.Setup->Text9[1]->setText(QStringLiteral("4.5x"));
  f.Setup->Text9[2]->setText(QStringLiteral(" 9 "));
  f.Setup->Text9[3]->setText(QStringLiteral("100"));
  f.Setup->Text9[4]->setText(QStringLiteral("abc"));
  f.Setup->Text13[0]->setText(QStringLiteral("   "));
  f.Setup->Text13[1]->setText(QStringLiteral(" 7 "));
  f.Setup->Text4->setPlainText(QStringLiteral("   "));
  SaveBuildingSettings();

  // Emptiness is stored in three ways: a cleared sort field as an empty string, a blank company
  // name as Null and a blank address as one blank. A score keeps the number its text starts with,
  // so "4.5x" gives 4.5 and "abc" gives 0, and a typed "0" is stored as zero, not Null.
  const std::pair<const char*, dao::Variant> stored[] = {
      {"Building Name", "WEST WING"},   {"Customer Name", "ACME"},   {"Sort Field 1 Desc", "Storey"},
      {"Sort Field 2 Desc", "Wing"},   {"Sort Field 4 Desc", ""},   {"QC Low Score", 0.0},
      {"QC Acceptable Score", 4.5},    {"QC High Score", 9.0},      {"QC Ceiling", 100.0},
      {"QC Low Room Score", 0.0},      {"Usage_CompanyName", {}},   {"Usage_DatabaseVersion", "7"},
      {"Address", " "},
  };
  for (const auto& [field, value] : stored) EXPECT_EQ(Field(field), value) << field;

  // The save loads the row back: the room score takes its default, the
  // address its single blank, and the caption the new names.
  EXPECT_EQ(f.Setup->Text9[4]->text(), QStringLiteral("50.00"));
  EXPECT_EQ(f.Graphs->Text12->text(), QStringLiteral("50.00"));
  // The box held "4.5x" before the save, so this text can only come from loading the row back.
  EXPECT_EQ(f.Setup->Text9[1]->text(), QStringLiteral("4.5"));
  EXPECT_EQ(f.Setup->Text4->toPlainText(), QStringLiteral(" "));
  EXPECT_EQ(f.Setup->Text10[0]->text(), QStringLiteral("WEST WING"));
  EXPECT_EQ(f.windowTitle(), QStringLiteral("DA Vedir  ~  WEST WING ACME"));
  EXPECT_EQ(f.EDITSF1->text(), QStringLiteral("Storey"));
}

// Keys as the user types them, at the cursor.
void Type(QLineEdit* box, const QString& text) {
  for (const QChar c : text) {
    // The event has key code 0 and carries the character only as text. It is sent straight to the
    // box and handled before sendEvent returns, so the box needs no focus and its text can be
    // checked at once.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &press);
  }
}

TEST_F(BuildingSettingsTest, EveryBoxLimitsTypingAndPastingOnly) {
  Audit_Main& f = Form();
  LoadBuildingSettings();
  const struct {
    const char* name;
    QLineEdit* box;
    int limit;
  } cases[] = {
      {"Text10(0)", f.Setup->Text10[0], 30}, {"Text10(1)", f.Setup->Text10[1], 30}, {"Text2(0)", f.Setup->Text2[0], 50},
      {"Text2(1)", f.Setup->Text2[1], 50},   {"Text2(2)", f.Setup->Text2[2], 50},   {"Text2(3)", f.Setup->Text2[3], 50},
      {"Text13(0)", f.Setup->Text13[0], 25}, {"Text13(1)", f.Setup->Text13[1], 25}, {"Text9(0)", f.Setup->Text9[0], 5},
      {"Text9(1)", f.Setup->Text9[1], 5},    {"Text9(2)", f.Setup->Text9[2], 5},    {"Text9(3)", f.Setup->Text9[3], 5},
      {"Text9(4)", f.Setup->Text9[4], 6},
  };
  for (const auto& c : cases) {
    // The typing limit belongs to EntryBox, while the page hands out plain QLineEdit pointers. The
    // assertion below stops the test before a null pointer is used.
    auto* entry = qobject_cast<kit::EntryBox*>(c.box);
    ASSERT_NE(entry, nullptr) << c.name;
    EXPECT_EQ(entry->Limit(), c.limit) << c.name;
    // What the program puts in is shown whole, and typing cannot lengthen it.
    const QString longer = QString(c.limit, QLatin1Char('7')) + QStringLiteral(".25");
    c.box->setText(longer);
    EXPECT_EQ(c.box->text(), longer) << c.name;
    // Puts the cursor at the end with nothing selected; over a selection the typed character would
    // replace text instead of trying to lengthen it.
    c.box->end(false);
    Type(c.box, QStringLiteral("1"));
    EXPECT_EQ(c.box->text(), longer) << c.name;
    // Typed and pasted text stops at the limit.
    c.box->clear();
    // Two keys more than fit: the surplus ones must be dropped and the earlier ones kept.
    Type(c.box, QString(c.limit + 2, QLatin1Char('8')));
    EXPECT_EQ(c.box->text(), QString(c.limit, QLatin1Char('8'))) << c.name;
    c.box->clear();
    // The paste arrives as one piece, four characters too long, and must be cut to what fits
    // rather than refused as a whole.
    entry->Paste(QString(c.limit + 4, QLatin1Char('9')));
    EXPECT_EQ(c.box->text(), QString(c.limit, QLatin1Char('9'))) << c.name;
  }
}

TEST_F(BuildingSettingsTest, ValuesLongerThanTheTypingLimitAreLoadedAndSavedBackWhole) {
  // At 44 and 48 characters both names exceed the 30 that can be typed. The scores below are also
  // longer than their boxes' limits of 5 and 6, for example "10.0625" with 7.
  const QString building = QStringLiteral("THE NORTH WING OF THE OLD ADMINISTRATION BLD");
  const QString customer = QStringLiteral("NORTHFIELD COLLEGE OF APPLIED SCIENCE AND TRADES");
  SetRow({{"Building Name", building},
          {"Customer Name", customer},
          {"QC Low Score", 1234.5},
          {"QC Acceptable Score", 12.375},
          {"QC High Score", 10.0625},
          {"QC Ceiling", 100.25},
          {"QC Low Room Score", 1234.56}});
  Audit_Main& f = Form();
  // Pairs each box with its field, its expected text and its stored value, so the same table
  // serves after the load and again after the save. The room score has just the two decimals its
  // box shows, so the text loses nothing.
  const struct {
    QLineEdit* box;
    const char* field;
    QString shown;
    dao::Variant stored;
  } cases[] = {
      {f.Setup->Text10[0], "Building Name", building, building},
      {f.Setup->Text10[1], "Customer Name", customer, customer},
      {f.Setup->Text9[0], "QC Low Score", "1234.5", 1234.5},
      {f.Setup->Text9[1], "QC Acceptable Score", "12.375", 12.375},
      {f.Setup->Text9[2], "QC High Score", "10.0625", 10.0625},
      {f.Setup->Text9[3], "QC Ceiling", "100.25", 100.25},
      {f.Setup->Text9[4], "QC Low Room Score", "1234.56", 1234.56},
  };
  LoadBuildingSettings();
  for (const auto& c : cases) EXPECT_EQ(c.box->text(), c.shown) << c.field;
  EXPECT_EQ(f.Graphs->Text12->text(), QStringLiteral("1234.56"));
  EXPECT_EQ(BuildingName, building);

  // Leaving the page saves the boxes as they stand.
  SaveBuildingSettings();
  // The save also loads the row back, so stored values and boxes are both compared with the values
  // from before it.
  for (const auto& c : cases) {
    EXPECT_EQ(Field(c.field), c.stored) << c.field;
    EXPECT_EQ(c.box->text(), c.shown) << c.field;
  }
}

TEST_F(BuildingSettingsTest, WithoutItsRowOrDatabaseNothingChangesAndNothingFails) {
  {
    // The block releases this record set before the save runs on the emptied table.
    auto rs = database::BuildingDb->OpenTable(QStringLiteral("Building Info"));
    rs->MoveFirst();
    rs->Delete();
  }
  Form().Setup->Text10[0]->setText(QStringLiteral("TYPED"));
  EXPECT_NO_THROW(SaveBuildingSettings());
  // With no row to edit, the save must not add one, nor may it show a message.
  EXPECT_EQ(database::BuildingDb->OpenTable(QStringLiteral("Building Info"))->RecordCount(), 0);
  EXPECT_TRUE(Ui().MessageBoxes().empty());

  database::TblBuildingInfo.reset();
  // Only the table pointer is reset. BuildingDb stays set but closed, so load and save meet a
  // database object they cannot read from.
  database::BuildingDb->Close();
  CurrentDatabaseFile = QStringLiteral("ZNT_North Wing.mdb");
  EXPECT_NO_THROW(LoadBuildingSettings());
  EXPECT_NO_THROW(SaveBuildingSettings());
  // The name comes from the file name alone, so it is updated even with the database closed.
  // SetUp's file ends in ".MDB" and this one in ".mdb"; both endings are dropped.
  EXPECT_EQ(CurrentDatabaseName, QStringLiteral("North Wing"));
}

TEST_F(BuildingSettingsTest, EnterMovesAlongTheBoxesInRings) {
  Audit_Main& f = Form();
  LoadBuildingSettings();
  // Qt gives the keyboard focus only to a visible widget in the active window, so the window is
  // shown, its tab selected and the window activated before any key is sent.
  f.show();
  f.TabStrip1->SelectTab(5);
  QApplication::setActiveWindow(&f);
  // There are two rings and a loner. Text10(0) and (1) lead through Text2(0) to (3) and back to
  // Text10(0); Text9(0) to (3) go round among themselves; Text9(4) keeps the focus.
  const struct {
    QLineEdit* from;
    QLineEdit* to;
  } cases[] = {
      {f.Setup->Text10[0], f.Setup->Text10[1]}, {f.Setup->Text10[1], f.Setup->Text2[0]}, {f.Setup->Text2[0], f.Setup->Text2[1]}, {f.Setup->Text2[1], f.Setup->Text2[2]},
      {f.Setup->Text2[2], f.Setup->Text2[3]},   {f.Setup->Text2[3], f.Setup->Text10[0]}, {f.Setup->Text9[0], f.Setup->Text9[1]}, {f.Setup->Text9[1], f.Setup->Text9[2]},
      {f.Setup->Text9[2], f.Setup->Text9[3]},   {f.Setup->Text9[3], f.Setup->Text9[0]},  {f.Setup->Text9[4], f.Setup->Text9[4]},
  };
  for (const auto& c : cases) {
    c.from->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(c.from, &enter);
    // Asks the window which of its children has the focus, rather than the application, whose
    // answer also depends on the window being active.
    EXPECT_EQ(f.focusWidget(), c.to) << c.from->objectName().toStdString() << "(" << c.from->property("Index").toInt()
                                     << ")";
  }
}

TEST_F(BuildingSettingsTest, ABoxTakingTheFocusSelectsItsText) {
  LoadBuildingSettings();
  for (QLineEdit* box : {Form().Setup->Text10[0], Form().Setup->Text2[2], Form().Setup->Text9[4]}) {
    // Clears any selection left by the load, so that what is selected afterwards comes from the
    // focus event.
    box->deselect();
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(box, &in);
    EXPECT_EQ(box->selectedText(), box->text());
    // Without this an empty box would pass the comparison above with nothing selected.
    EXPECT_FALSE(box->text().isEmpty());
  }
}

// Other pages read the score limits and sort-field names through the frame
// (the main window answers with the Setup page's accessors): the boxes as they read now, typed and not yet saved,
// nothing for a box the page does not have, nothing without a main window.
TEST_F(BuildingSettingsTest, TheAccessorsReadTheBoxesAsTheyStandNow) {
  LoadBuildingSettings();
  Audit_Main& f = Form();
  f.Setup->Text9[1]->setText(QStringLiteral("7.5"));
  f.Setup->Text2[2]->setText(QStringLiteral("Faculty"));
  // The accessors run while this array is built, after the two boxes were typed into, and their
  // answers are held as strings. The two count differently: ScoreLimitText from 0, like the boxes,
  // and SortFieldName from 1, so SortFieldName(3) reads Text2[2].
  struct Case {
    const char* what;
    QString read;
    const char* expected;
  } cases[] = {
      {"low", program::ScoreLimitText(0), "1"},
      {"acceptable, typed", program::ScoreLimitText(1), "7.5"},
      {"room score", program::ScoreLimitText(4), "80.00"},
      {"no box 5", program::ScoreLimitText(5), ""},
      {"no box -1", program::ScoreLimitText(-1), ""},
      {"sort field 1", program::SortFieldName(1), "Floor"},
      {"sort field 3, typed", program::SortFieldName(3), "Faculty"},
      {"sort field 4", program::SortFieldName(4), "Zone"},
      {"no sort field 0", program::SortFieldName(0), ""},
      {"no sort field 5", program::SortFieldName(5), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.read, QString::fromUtf8(c.expected)) << c.what;
  // The save has not run: the row still holds the loaded values.
  EXPECT_EQ(Field("Sort Field 3 Desc").toString().trimmed(), QStringLiteral("Department"));

  // Destroys the main window, after which both accessors have to answer with empty text instead of
  // reaching for a page that is gone.
  form_.reset();
  EXPECT_EQ(program::ScoreLimitText(1), QString());
  EXPECT_EQ(program::SortFieldName(1), QString());
}

// The Update button tells what it could not store, and says nothing when it
// stored everything: the row that another PC's lock refuses leaves every
// value as it was stored; a value longer than its field is told by the
// caption of its box while the others are stored.
TEST_F(BuildingSettingsTest, TheUpdateSaysWhatItCouldNotStore) {
  // Set by the program and not typed, so the box's limit of 50 does not shorten it and all 60
  // characters reach the save.
  const QString tooLong(60, QLatin1Char('L'));
  enum class Refusal { None, Row, Value };
  // The cases run in order on one database and build on each other. The refused row must still
  // hold "Storey" and "TYPED NAME" from the first case; the last case keeps "Storey", as its sort
  // field is too long, but does store "LONGER NAME".
  const struct {
    const char* what;
    Refusal refusal;
    const char* typedSortField;  // sort field (1); none: a text longer than its field
    const char* typedBuilding;
    const char* storedSortField;
    const char* storedBuilding;
  } cases[] = {
      {"everything stored", Refusal::None, "Storey", "TYPED NAME", "Storey", "TYPED NAME"},
      {"the row refused by another PC's lock", Refusal::Row, "Level", "REFUSED NAME", "Storey", "TYPED NAME"},
      {"a value longer than its field", Refusal::Value, nullptr, "LONGER NAME", "Storey", "LONGER NAME"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the calls of the previous turn, so the message counts below belong to this case alone.
    Ui().ClearCalls();
    LoadBuildingSettings();
    Audit_Main& f = Form();
    f.Setup->Text2[0]->setText(c.typedSortField ? QString::fromLatin1(c.typedSortField) : tooLong);
    f.Setup->Text10[0]->setText(QString::fromLatin1(c.typedBuilding));
    if (c.refusal == Refusal::Row) {
      // Lives to the end of this branch, so it is there during the click and gone before the
      // stored fields are read.
      testsupport::LockingPc other(path_);
      // Without the other PC's lock the save would go through and the case would test nothing, so
      // it stops here.
      ASSERT_TRUE(other.ok());
      // The answer has to be queued before the click, because the message appears while
      // Command2_Click is running.
      Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT SAVE"));
      f.Setup->Command2_Click();
    } else if (c.refusal == Refusal::Value) {
      Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT SAVE"));
      f.Setup->Command2_Click();
    } else {
      f.Setup->Command2_Click();
    }
    // Fails if a queued answer was not used, that is, if the expected message never came.
    Ui().ExpectQueueUsedUp();
    const auto boxes = Ui().MessageBoxes();
    switch (c.refusal) {
      case Refusal::None: EXPECT_TRUE(boxes.empty()); break;
      case Refusal::Row:
        // An assertion rather than an expectation, since the lines below read boxes[0].
        ASSERT_EQ(boxes.size(), 1u);
        // Only the start, the end and the reason in between are compared; the rest of the message
        // is left open.
        EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("The building settings could not be saved: ")))
            << boxes[0].text.toStdString();
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("locked by another user"))) << boxes[0].text.toStdString();
        EXPECT_TRUE(boxes[0].text.endsWith(
            QStringLiteral("None of the changes were stored; the page shows the settings as they were.")))
            << boxes[0].text.toStdString();
        EXPECT_EQ(boxes[0].icon, ui::Icon::Exclamation);
        break;
      case Refusal::Value:
        ASSERT_EQ(boxes.size(), 1u);
        // The caption names the box with its number, "(1)" for Text2[0], and the reason follows in
        // brackets. The building name saved in the same click must not be listed as failed.
        EXPECT_TRUE(boxes[0].text.startsWith(
            QStringLiteral("The building settings were saved, but not Sort Field Definitions (1) (")))
            << boxes[0].text.toStdString();
        EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral(").  The page shows what is stored.")))
            << boxes[0].text.toStdString();
        break;
    }
    EXPECT_EQ(Field("Sort Field 1 Desc").toString(), QString::fromLatin1(c.storedSortField));
    EXPECT_EQ(Field("Building Name").toString(), QString::fromLatin1(c.storedBuilding));
    // The page shows what is stored.
    EXPECT_EQ(f.Setup->Text2[0]->text(), QString::fromLatin1(c.storedSortField));
    EXPECT_EQ(f.Setup->Text10[0]->text(), QString::fromLatin1(c.storedBuilding));
  }
}

}  // namespace
