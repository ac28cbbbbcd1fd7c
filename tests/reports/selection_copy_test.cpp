#include <gtest/gtest.h>

#include <QCheckBox>
#include <QEvent>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "database/building_db.h"
#include "support/file_permissions.h"
#include "graphs/graphs_page.h"
#include "platform/dao/dao.h"
#include "program/main_state.h"
#include "reports/formulate.h"
#include "reports/report_selection.h"
#include "reports/report_setup.h"
#include "reports/report_state.h"
#include "reports/selection_copy.h"
#include "reports_fixture.h"

namespace {

using reports::Formulate;
using reports_test::ReportsTest;
using Strings = std::set<std::string>;

class SelectionCopyTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    ASSERT_FALSE(Start().has_value());
  }
  QString CopyPath() const { return ProgramFolder() + QStringLiteral("TEMP_EXTENDEDFORMULA.MDB"); }
  // Shows the report setup and presses its Command1, recording into
  // `shown` every value its bar takes.
  void ShowSetupWatchingTheBar(std::vector<int>& shown) {
    Ui().OnModal(QStringLiteral("ReportSetup"), [&](QWidget& w) {
      auto& setup = static_cast<reports::ReportSetup&>(w);
      setup.show();
      QObject::connect(setup.ProgressBar1, &QProgressBar::valueChanged, [&](int v) { shown.push_back(v); });
      setup.Command1_Click();
      return 0;
    });
    reports::ShowReportSetup();
  }

  // Fills field k's list and checks `values` under the mark.
  void Select(int k, const QStringList& values, bool show) {
    Formulate& f = reports::FormulateWindow();
    f.Form_Activate();
    f.ChooseField(k);
    QTreeWidget* list = f.ListView1[k];
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = list->topLevelItem(i);
      item->setCheckState(0, values.contains(item->text(0)) ? Qt::Checked : Qt::Unchecked);
    }
    f.SetFieldFlag(k, show ? QLatin1Char('0') : QLatin1Char('1'));
  }

  bool Build() {
    const bool built = reports::BuildExtendedSelectionDatabase();
    if (built) {
      EXPECT_FALSE(database::BuildingDatabaseIsOpen());
      copy_ = dao::OpenDatabase(CopyPath(), false, true);
    }
    return built;
  }
  void TearDown() override {
    if (copy_) copy_->Close();
    copy_.reset();
    ReportsTest::TearDown();
  }

  Strings Column(dao::Database& db, const QString& sql) {
    Strings out;
    for (const auto& row : db.OpenQuery(sql).rows) out.insert(row.at(0).toString().toStdString());
    return out;
  }
  Strings Rooms() { return Column(*copy_, QStringLiteral("SELECT [Room Number] FROM [Room Info]")); }
  Strings Audits() { return Column(*copy_, QStringLiteral("SELECT [Audit_ID] FROM [Audit Main]")); }
  Strings Codes(const QString& table, const QString& field) {
    return Column(*copy_, QStringLiteral("SELECT [") + field + QStringLiteral("] FROM [") + table + QLatin1Char(']'));
  }
  long long Count(dao::Database& db, const QString& sql) { return db.OpenQuery(sql).rows.at(0).at(0).toLong(); }
  // An audit without any detail row.
  void AddBareAudit() {
    database::BuildingDb->Execute(
        QStringLiteral("INSERT INTO [Audit Main] ([Audit_ID], [Room Number], [Date], [Time], [Scheme Number], [AuditorID], "
                       "[Score]) VALUES (5, '202', '2024-04-09', '09:00 am', 'STD', 'JDOE', 0)"));
  }

  std::shared_ptr<dao::Database> copy_;
};

const Strings kAllRooms = {"101", "102", "201", "202", "B01"};
const Strings kAllAudits = {"1", "2", "3", "4"};

struct PassCase {
  const char* name;
  int field;
  std::vector<const char*> ticked;
  bool show;
  Strings rooms;
  Strings audits;
  const char* codeTable;  // the field's own table, or ""
  const char* codeField;
  Strings codes;
};

class SelectionPassTest : public SelectionCopyTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(SelectionPassTest, RemovesWhatTheFieldExcludes) {
  const PassCase& c = GetParam();
  QStringList ticked;
  for (const char* v : c.ticked) ticked << QString::fromUtf8(v);
  Select(c.field, ticked, c.show);
  ASSERT_TRUE(Build());
  EXPECT_EQ(Rooms(), c.rooms);
  EXPECT_EQ(Audits(), c.audits);
  if (*c.codeTable) {
    EXPECT_EQ(Codes(QString::fromUtf8(c.codeTable), QString::fromUtf8(c.codeField)), c.codes);
  }
  // The detail rows of the audits that went, went with them.
  EXPECT_EQ(Count(*copy_, QStringLiteral("SELECT COUNT(*) FROM [Audits- Score] WHERE [Audit_ID] NOT IN (SELECT [Audit_ID] "
                                         "FROM [Audit Main])")),
            0);
  // The building itself is untouched.
  database::OpenBuildingDatabase();
  EXPECT_EQ(Column(*database::BuildingDb, QStringLiteral("SELECT [Audit_ID] FROM [Audit Main]")), kAllAudits);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, SelectionPassTest,
    ::testing::Values(
        PassCase{"DateShown", 0, {"2024-03-04"}, true, kAllRooms, {"1", "2"}, "", "", {}},
        PassCase{"DateHidden", 0, {"2024-03-04"}, false, kAllRooms, {"3", "4"}, "", "", {}},
        PassCase{"RoomNumberShown", 1, {"101"}, true, {"101"}, {"1", "3"}, "", "", {}},
        PassCase{"RoomNumberHidden", 1, {"101"}, false, {"102", "201", "202", "B01"}, {"2", "4"}, "", "", {}},
        PassCase{"RoomNameShown", 2, {"RECEPTION", "LECTURE HALL"}, true, {"101", "201"}, {"1", "3", "4"}, "", "", {}},
        PassCase{"RoomNameHidden", 2, {"RECEPTION"}, false, {"102", "201", "202", "B01"}, {"2", "4"}, "", "", {}},
        PassCase{"RoomTypeShown", 3, {"OFFICE"}, true, {"101", "202", "B01"}, {"1", "3"}, "Room Types", "Room Type",
                 {"OFFICE"}},
        PassCase{"RoomTypeHidden", 3, {"OFFICE"}, false, {"102", "201"}, {"2", "4"}, "Room Types", "Room Type",
                 {"CLASS", "REST"}},
        PassCase{"RoomTypeAllHidden", 3, {"OFFICE", "REST", "CLASS"}, false, {}, {}, "Room Types", "Room Type", {}},
        PassCase{"RoomTypeAllShown", 3, {"OFFICE", "REST", "CLASS"}, true, kAllRooms, kAllAudits, "Room Types",
                 "Room Type", {"CLASS", "OFFICE", "REST"}},
        PassCase{"AuditorShown", 9, {"JDOE"}, true, kAllRooms, {"1", "2"}, "Auditors", "AuditorID", {"JDOE"}},
        PassCase{"AuditorHidden", 9, {"JDOE"}, false, kAllRooms, {"3", "4"}, "Auditors", "AuditorID", {"MROE"}},
        // Under "Show in Report" the rooms without a floor go with the floors not shown.
        PassCase{"SortFieldShown", 4, {"1"}, true, {"101", "102"}, {"1", "2", "3"}, "Sort Field 1", "Sort Field", {"1"}},
        // Under "Do Not Show in Report" they stay.
        PassCase{"SortFieldHidden", 4, {"1"}, false, {"201", "202", "B01"}, {"4"}, "Sort Field 1", "Sort Field", {"2"}},
        PassCase{"LastSortFieldHidden", 7, {"Z1"}, false, {"102", "201", "202", "B01"}, {"2", "4"}, "Sort Field 4",
                 "Sort Field", {}},
        PassCase{"LastSortFieldAllShown", 7, {"Z1"}, true, kAllRooms, kAllAudits, "Sort Field 4", "Sort Field", {"Z1"}},
        // Audit 4 had only rows of prompt 00002 and goes with them.
        PassCase{"PromptHidden", 8, {"00002"}, false, kAllRooms, {"1", "2", "3"}, "Prompts", "Prompt",
                 {"00001", "00003", "00010", "00020", "00030"}},
        // Audit 2 keeps its other prompts.
        PassCase{"PromptShown", 8, {"00001", "00002", "00003", "00020", "00030"}, true, kAllRooms, kAllAudits,
                 "Prompts", "Prompt", {"00001", "00002", "00003", "00020", "00030"}},
        PassCase{"NothingTickedShown", 1, {}, true, kAllRooms, kAllAudits, "", "", {}},
        PassCase{"NothingTickedHidden", 3, {}, false, kAllRooms, kAllAudits, "Room Types", "Room Type",
                 {"CLASS", "OFFICE", "REST"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectionCopyTest, APromptLeavesEveryAuditAndItsSchemeRows) {
  // Prompt 00001 no longer belongs to the office rooms' schemes, yet audits
  // of office rooms hold rows of it: they go as well.
  database::BuildingDb->Execute(QStringLiteral("DELETE FROM [Scheme Prompts] WHERE [Prompt] = '00001' AND [Room Type] = 'OFFICE'"));
  Select(reports::FieldPrompt, {QStringLiteral("00001"), QStringLiteral("00020")}, false);
  ASSERT_TRUE(Build());
  for (const char* table : {"Audits- Score", "Audits- Prompt Comment", "Audits- Reading", "Scheme Prompts"}) {
    EXPECT_EQ(Count(*copy_, QStringLiteral("SELECT COUNT(*) FROM [") + QString::fromUtf8(table) +
                                QStringLiteral("] WHERE [Prompt] IN ('00001', '00020')")),
              0)
        << table;
  }
  EXPECT_EQ(Count(*copy_, QStringLiteral("SELECT COUNT(*) FROM [Audits- Score]")), 8);
  EXPECT_EQ(Count(*copy_, QStringLiteral("SELECT COUNT(*) FROM [Scheme Prompts]")), 12);
  EXPECT_EQ(Audits(), kAllAudits);
}

TEST_F(SelectionCopyTest, RoomsSharingANameGoTogether) {
  database::BuildingDb->Execute(QStringLiteral("UPDATE [Room Info] SET [Room Name] = 'RECEPTION' WHERE [Room Number] = '202'"));
  Select(reports::FieldRoomName, {QStringLiteral("RECEPTION")}, false);
  ASSERT_TRUE(Build());
  EXPECT_EQ(Rooms(), (Strings{"102", "201", "B01"}));
}

TEST_F(SelectionCopyTest, AValueGoneFromItsOwnTableRemovesNothing) {
  Select(reports::FieldRoomType, {QStringLiteral("OFFICE")}, false);
  Select(reports::FieldAuditor, {QStringLiteral("MROE")}, false);
  database::BuildingDb->Execute(QStringLiteral("DELETE FROM [Room Types] WHERE [Room Type] = 'OFFICE'"));
  database::BuildingDb->Execute(QStringLiteral("DELETE FROM [Auditors] WHERE [AuditorID] = 'MROE'"));
  ASSERT_TRUE(Build());
  EXPECT_EQ(Rooms(), kAllRooms);
  EXPECT_EQ(Audits(), kAllAudits);
}

TEST_F(SelectionCopyTest, AValueAddedAfterTheListWasFilledIsNeverRemoved) {
  Select(reports::FieldAuditor, {QStringLiteral("JDOE")}, true);
  database::BuildingDb->Execute(QStringLiteral("INSERT INTO [Auditors] ([AuditorID], [Name]) VALUES ('NEW1', 'NEW AUDITOR')"));
  database::BuildingDb->Execute(QStringLiteral("UPDATE [Audit Main] SET [AuditorID] = 'NEW1' WHERE [Audit_ID] = 4"));
  ASSERT_TRUE(Build());
  EXPECT_EQ(Audits(), (Strings{"1", "2", "4"}));
  EXPECT_EQ(Codes(QStringLiteral("Auditors"), QStringLiteral("AuditorID")), (Strings{"JDOE", "NEW1"}));
}

TEST_F(SelectionCopyTest, AuditsWithoutDetailRowsLeaveTheCopyOnEveryBuild) {
  AddBareAudit();
  ASSERT_TRUE(Build());
  EXPECT_EQ(Audits(), kAllAudits);
  EXPECT_EQ(Rooms(), kAllRooms);
  EXPECT_EQ(Count(*copy_, QStringLiteral("SELECT COUNT(*) FROM [Audits- Score]")), 10);
}

TEST_F(SelectionCopyTest, FieldsCombineAndTheCopyIsReplacedEachTime) {
  Select(reports::FieldDate, {QStringLiteral("2024-04-08")}, true);
  Select(reports::FieldSortField1 + 1, {QStringLiteral("E")}, true);
  ASSERT_TRUE(Build());
  EXPECT_EQ(Audits(), Strings{"3"});
  EXPECT_EQ(Rooms(), (Strings{"101", "102"}));
  copy_->Close();
  copy_.reset();
  database::OpenBuildingDatabase();
  reports::ClearExtendedSelection();
  ASSERT_TRUE(Build());
  EXPECT_EQ(Audits(), kAllAudits);
  EXPECT_FALSE(QFile::exists(CopyPath() + QStringLiteral("-journal")));
}

// The copy and its lock file are new files like any other: 0666 less the
// umask, so that a colleague of the group may replace a stale copy.
TEST_F(SelectionCopyTest, TheCopyAndItsLockFileGetTheUsualModeLessTheUmask) {
  const testsupport::ScopedUmask umask(007);
  ASSERT_TRUE(Build());
  EXPECT_EQ(testsupport::ModeOf(CopyPath()), 0660);
  EXPECT_EQ(testsupport::ModeOf(dao::LockFilePath(CopyPath())), 0660);
}

// With the copy rescored and without: the rescoring is the build's last part,
// and the bar reaches the whole only once it is done.
class SelectionCopyBarTest : public SelectionCopyTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SelectionCopyBarTest, TheRunOnTheReportSetupWindowMovesItsBarForwardToTheEndAndEnablesUseFormula) {
  reports::RescoreExtendedSelection = GetParam();
  Form().Graphs->Check1->setEnabled(false);
  Form().Graphs->Check1->setChecked(false);
  Select(reports::FieldRoomNumber, {QStringLiteral("101")}, true);
  reports::UseExtendedSelection = true;
  std::vector<int> shown;
  bool frameShown = false;
  Ui().OnModal(QStringLiteral("ReportSetup"), [&](QWidget& w) {
    auto& setup = static_cast<reports::ReportSetup&>(w);
    setup.show();
    QObject::connect(setup.ProgressBar1, &QProgressBar::valueChanged, [&](int v) {
      shown.push_back(v);
      if (setup.TempTableFrame->isVisible()) frameShown = true;
    });
    setup.Command1_Click();
    EXPECT_FALSE(setup.TempTableFrame->isVisible());
    return 0;
  });
  reports::ShowReportSetup();
  // Forward from 0 to the whole once the work is done, then back to 0.
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.front(), 0);
  EXPECT_EQ(shown.back(), 0);
  for (size_t i = 1; i + 1 < shown.size(); ++i) EXPECT_GT(shown[i], shown[i - 1]) << "the bar went back at " << i;
  EXPECT_EQ(shown[shown.size() - 2], 100);
  EXPECT_TRUE(frameShown);
  EXPECT_EQ(reports::ReportDestination, QStringLiteral("0"));
  EXPECT_TRUE(Form().Graphs->Check1->isEnabled());
  EXPECT_FALSE(Form().Graphs->Check1->isChecked());
  copy_ = dao::OpenDatabase(CopyPath(), false, true);
  EXPECT_EQ(Rooms(), Strings{"101"});
}

INSTANTIATE_TEST_SUITE_P(Rescored, SelectionCopyBarTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Rescored" : "AsCopied"; });

// The copy's rescoring, the build's last part, moves the bar as its audits
// are scored again, rather than leaving it where the copy's commit left it
// until the whole is done.
TEST_F(SelectionCopyTest, TheBarMovesWhileTheCopyIsScoredAgain) {
  // Twenty more audits of room 102, and score rows enough for the rescoring
  // to weigh most of the build.
  dao::BeginTrans();
  for (int i = 0; i < 20; ++i) {
    database::BuildingDb->Execute(
        QStringLiteral("INSERT INTO [Audit Main] SELECT ?, [Room Number], [Date], ?, [Scheme Number], [AuditorID], [Score], "
                       "[Comment], [Time_End], [PalmUserID], [PalmRoomNum] FROM [Audit Main] WHERE [Audit_ID] = 2"),
        {dao::Variant(100 + i), dao::Variant(QStringLiteral("11:%1 am").arg(i, 2, 10, QLatin1Char('0')))});
    database::BuildingDb->Execute(
        QStringLiteral("INSERT INTO [Audits- Score] ([Audit_ID], [Prompt], [Score]) "
                       "SELECT ?, [Prompt], [Score] FROM [Audits- Score] WHERE [Audit_ID] = 2"),
        {dao::Variant(100 + i)});
  }
  for (int i = 0; i < 3000; ++i) {
    database::BuildingDb->Execute(
        QStringLiteral("INSERT INTO [Audits- Score] ([Audit_ID], [Prompt], [Score]) VALUES (3, ?, 5)"),
        {dao::Variant(QStringLiteral("X%1").arg(i, 4, 10, QLatin1Char('0')))});
  }
  dao::CommitTrans();
  reports::RescoreExtendedSelection = true;
  Select(reports::FieldRoomNumber, {QStringLiteral("201")}, false);
  reports::UseExtendedSelection = true;
  std::vector<int> shown;
  // "Use formula" is enabled once the copy is committed, just before its rescoring.
  size_t rescoringFrom = 0;
  class Marker : public QObject {
   public:
    Marker(std::vector<int>& shown, size_t& from) : shown_(shown), from_(from) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::EnabledChange) from_ = shown_.size();
      return false;
    }

   private:
    std::vector<int>& shown_;
    size_t& from_;
  } marker(shown, rescoringFrom);
  Form().Graphs->Check1->setEnabled(false);
  Form().Graphs->Check1->installEventFilter(&marker);
  ShowSetupWatchingTheBar(shown);
  Form().Graphs->Check1->removeEventFilter(&marker);
  ASSERT_GT(rescoringFrom, 0u);
  ASSERT_LT(rescoringFrom, shown.size());
  // Between where the copy's commit left the bar and the whole: steps of the
  // rescoring, forward.
  const int committed = shown[rescoringFrom - 1];
  std::vector<int> between;
  for (size_t i = rescoringFrom; i < shown.size(); ++i)
    if (shown[i] > committed && shown[i] < 100) between.push_back(shown[i]);
  EXPECT_GE(between.size(), 3u) << ::testing::PrintToString(shown) << " from " << rescoringFrom;
  EXPECT_TRUE(std::is_sorted(between.begin(), between.end()));
  EXPECT_EQ(shown[shown.size() - 2], 100);
}

// The bar weighs each part of the build by its work, not by its number: one
// pass that removes nearly every row of the build moves the bar over nearly
// all of its way (by steps it moved from 7 to 15), and the parts that remove
// nothing move it little.
TEST_F(SelectionCopyTest, TheBarFollowsTheRowsRemovedNotTheNumberOfSteps) {
  dao::BeginTrans();
  for (int i = 0; i < 3000; ++i) {
    database::BuildingDb->Execute(
        QStringLiteral("INSERT INTO [Audits- Score] ([Audit_ID], [Prompt], [Score]) VALUES (3, ?, 5)"),
        {dao::Variant(QStringLiteral("X%1").arg(i, 4, 10, QLatin1Char('0')))});
  }
  dao::CommitTrans();
  const QString date = Column(*database::BuildingDb,
                              QStringLiteral("SELECT [Date] FROM [Audit Main] WHERE [Audit_ID] = 3")).begin()->c_str();
  Select(reports::FieldDate, {date}, false);
  reports::UseExtendedSelection = true;
  std::vector<int> shown;
  ShowSetupWatchingTheBar(shown);
  copy_ = dao::OpenDatabase(CopyPath(), false, true);
  ASSERT_EQ(Count(*copy_, QStringLiteral("SELECT COUNT(*) FROM [Audits- Score] WHERE [Audit_ID] = 3")), 0);
  // The date pass's statements: the bar's one great rise, from the snapshot's
  // share to nearly the whole.
  int before = 0;
  int after = 0;
  for (size_t i = 1; i < shown.size(); ++i) {
    if (shown[i] - shown[i - 1] > after - before) {
      before = shown[i - 1];
      after = shown[i];
    }
  }
  EXPECT_LE(before, 40);
  EXPECT_GE(after, 90);
}

// The bar follows the rows a pass removes, not its statements: an audit with
// hundreds of score rows counts for them, and after every statement the rows
// reported done are those gone from the copy.
TEST_F(SelectionCopyTest, APassReportsTheRowsItHasRemovedAfterEachStatement) {
  Select(reports::FieldDate, {QStringLiteral("2024-03-04")}, true);
  const reports::SelectionCriteria criteria = reports::ReadSelectionCriteria();
  const QString path = ProgramFolder() + QStringLiteral("rows.mdb");
  database::BuildingDb->SnapshotTo(path);
  copy_ = dao::OpenDatabase(path);
  for (int i = 0; i < 450; ++i) {
    copy_->Execute(QStringLiteral("INSERT INTO [Audits- Score] ([Audit_ID], [Prompt], [Score]) VALUES (3, ?, 5)"),
                   {dao::Variant(QStringLiteral("X%1").arg(i, 4, 10, QLatin1Char('0')))});
  }
  const auto rows = [&] {
    long long n = Count(*copy_, QStringLiteral("SELECT COUNT(*) FROM [Audit Main]"));
    for (const char* table : {"Audits- Answer", "Audits- Item Comments", "Audits- Paragraph", "Audits- Prompt Comment",
                              "Audits- Reading", "Audits- Score"}) {
      n += Count(*copy_, QStringLiteral("SELECT COUNT(*) FROM [") + QString::fromUtf8(table) + QLatin1Char(']'));
    }
    return n;
  };
  const long long before = rows();
  struct Report {
    long long done, total, removed;
  };
  std::vector<Report> reported;
  dao::BeginTrans();
  reports::ApplySelectionCriteria(*copy_, criteria, [] {}, [&](long long done, long long total) {
    reported.push_back({done, total, before - rows()});
  });
  const long long removed = before - rows();
  dao::Rollback();
  ASSERT_GT(removed, 450);
  ASSERT_GE(reported.size(), 2u);
  long long last = 0;
  for (const Report& r : reported) {
    EXPECT_EQ(r.done, r.removed);
    EXPECT_LE(r.done, r.total);
    EXPECT_GE(r.done, last);
    last = r.done;
  }
  EXPECT_EQ(reported.back().done, removed);
  EXPECT_EQ(reported.back().total, removed);
}

TEST_F(SelectionCopyTest, TheCopyIsRescoredWithoutAnyMessage) {
  database::BuildingDb->Execute(QStringLiteral("UPDATE [Audit Main] SET [Score] = 50 WHERE [Audit_ID] = 1"));
  Formulate& f = reports::FormulateWindow();
  f.Form_Activate();
  f.ChooseField(reports::FieldPrompt);
  f.Check2->click();
  ASSERT_TRUE(reports::RescoreExtendedSelection);
  ASSERT_TRUE(Build());
  EXPECT_TRUE(Ui().MessageBoxes().empty());
  EXPECT_DOUBLE_EQ(copy_->OpenQuery(QStringLiteral("SELECT [Score] FROM [Audit Main] WHERE [Audit_ID] = 1")).rows.at(0).at(0).toDouble(),
                   76.0);
  database::OpenBuildingDatabase();
  EXPECT_DOUBLE_EQ(database::BuildingDb->OpenQuery(QStringLiteral("SELECT [Score] FROM [Audit Main] WHERE [Audit_ID] = 1"))
                       .rows.at(0)
                       .at(0)
                       .toDouble(),
                   50.0);
}

TEST_F(SelectionCopyTest, ACopyThatCannotBeMadeReopensTheBuildingAndRunsNoReport) {
  // The previous copy is held by someone else: it can neither be deleted nor
  // replaced.
  fixtures::CopySampleBuilding(CopyPath());
  auto holder = dao::OpenDatabase(CopyPath(), true);
  Select(reports::FieldRoomNumber, {QStringLiteral("101")}, true);
  reports::UseExtendedSelection = true;
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT SELECT DATA"));
  Ui().OnModal(QStringLiteral("ReportSetup"), [&](QWidget& w) {
    auto& setup = static_cast<reports::ReportSetup&>(w);
    setup.show();
    setup.Command1_Click();
    return 0;
  });
  reports::ShowReportSetup();
  const testsupport::UiCall box = Ui().Last(testsupport::UiCallKind::MsgBox);
  EXPECT_TRUE(box.text.startsWith(QStringLiteral("The selected data could not be copied to ") + CopyPath() + QStringLiteral(": ")))
      << box.text.toStdString();
  EXPECT_TRUE(box.text.endsWith(QLatin1Char('.')));
  EXPECT_FALSE(box.text.endsWith(QStringLiteral("..")));
  EXPECT_EQ(box.icon, ui::Icon::Critical);
  EXPECT_TRUE(reports::ReportDestination.isEmpty());
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());
  EXPECT_EQ(database::OpenDatabasePath, SamplePath());
  // The copy held by the other user is left as it was.
  EXPECT_EQ(Count(*holder, QStringLiteral("SELECT COUNT(*) FROM [Room Info]")), 5);
  holder->Close();
}

}  // namespace
