#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <memory>
#include <numeric>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "database/building_db.h"
#include "fixtures/at_mark.h"
#include "mainwindow/audit_main.h"
#include "mainwindow/setup_page.h"
#include "platform/dao/dao.h"
#include "program/main_state.h"
#include "reports/report_runner.h"
#include "reports/report_selection.h"
#include "reports/report_setup.h"
#include "reports/report_state.h"
#include "reports/temp_report_database.h"
#include "reports_fixture.h"

namespace {

using dao::Variant;
using reports_test::ReportsTest;

const Variant Null;

struct MainRow {
  Variant room, date, time, auditId, comment, scheme, auditor, score;
  bool operator==(const MainRow&) const = default;
};
struct DetailRow {
  Variant auditId, prompt, score, weight, comment, paragraph, type;
  bool operator==(const DetailRow&) const = default;
};
std::ostream& operator<<(std::ostream& out, const MainRow& r) {
  return out << "{" << r.room << " " << r.date << " " << r.time << " " << r.auditId << " " << r.comment << " "
             << r.scheme << " " << r.auditor << " " << r.score << "}";
}
std::ostream& operator<<(std::ostream& out, const DetailRow& r) {
  return out << "{" << r.auditId << " " << r.prompt << " " << r.score << " " << r.weight << " " << r.comment << " "
             << r.paragraph << " " << r.type << "}";
}

// A score row and a paragraph row as the build writes them.
DetailRow Score(int audit, const char* prompt, int score, Variant weight, Variant comment = {}) {
  return {audit, prompt, score, weight, comment, Null, "S"};
}
DetailRow Paragraph(int audit, const char* prompt, const char* text) { return {audit, prompt, Null, Null, Null, text, "P"}; }

// The fourth optional value as the report state keeps it.
template <class T>
void SetFourthValue(T& target, int value) {
  if constexpr (std::is_same_v<T, QString>)
    target = QString::number(value);
  else
    target = static_cast<T>(value);
}

class TempReportDatabaseTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    ASSERT_FALSE(Start().has_value());
  }

  QString TempPath() const { return ProgramFolder() + QStringLiteral("Temp_Report_Database_001.mdb"); }
  dao::Database& Building() { return *database::BuildingDb; }
  void Exec(const char* sql, const dao::Variants& params = {}) { Building().Execute(QString::fromUtf8(sql), params); }
  void SetAcceptable(const QString& text) { Form().Setup->Text9[1]->setText(text); }

  template <class Row, size_t N>
  std::vector<Row> ReadRows(const char* table) {
    std::vector<Row> rows;
    auto db = dao::OpenDatabase(TempPath(), false, true);
    auto rs = db->OpenTable(QString::fromUtf8(table));
    if (rs->RecordCount() == 0) return rows;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
      std::array<Variant, N> v;
      for (size_t i = 0; i < N; ++i) v[i] = rs->Get(static_cast<int>(i));
      rows.push_back(std::apply([](auto&... x) { return Row{x...}; }, v));
    }
    return rows;
  }
  std::vector<MainRow> MainRows() { return ReadRows<MainRow, 8>("TMP Audit Main"); }
  std::vector<DetailRow> DetailRows() { return ReadRows<DetailRow, 7>("TMP Audit Detail"); }
  DetailRow DetailOf(int audit, const char* prompt) {
    for (const DetailRow& r : DetailRows())
      if (r.auditId == Variant(audit) && r.prompt == Variant(prompt) && r.type == Variant("S")) return r;
    ADD_FAILURE() << "no score row " << audit << " " << prompt;
    return {};
  }

  // Adds `count` audits numbered from 101, one a day in room 101 under the
  // scheme "STD", each with the score rows 00001 (9, passing) and 00002 (6,
  // failing, with the prompt comment C200 "FLOOR DIRTY") and a paragraph.
  void AddAudits(int count) {
    const dao::Variants last{100 + count};
    const char* numbers = "WITH RECURSIVE n(i) AS (SELECT 101 UNION ALL SELECT i + 1 FROM n WHERE i < ?) ";
    Exec((std::string("INSERT INTO [Audit Main] ([Audit_ID], [Room Number], [Date], [Time], [Scheme Number], "
                      "[AuditorID], [Score]) ") +
          numbers + "SELECT i, '101', printf('2020-%05d', i), '08:00 am', 'STD', 'JDOE', 75 FROM n")
             .c_str(),
         last);
    Exec((std::string("INSERT INTO [Audits- Score] ([Audit_ID], [Prompt], [Score]) ") + numbers +
          "SELECT i, p, s FROM n, (SELECT '00001' AS p, 9 AS s UNION ALL SELECT '00002', 6)")
             .c_str(),
         last);
    Exec((std::string("INSERT INTO [Audits- Prompt Comment] ([Audit_ID], [Prompt], [Prompt Comment], [Category]) ") +
          numbers + "SELECT i, '00002', 'C200', 'PRMPT' FROM n")
             .c_str(),
         last);
    Exec((std::string("INSERT INTO [Audits- Paragraph] ([Audit_ID], [Prompt], [Paragraph]) ") + numbers +
          "SELECT i, '00030', 'PARAGRAPH ' || i FROM n")
             .c_str(),
         last);
  }
};

// ---- The rows of the sample building ----------------------------------------

TEST_F(TempReportDatabaseTest, FillsBothTablesFromTheSampleBuildingAfreshEachTime) {
  // Neither a report range nor "Ignore rooms with no score" narrows the tables.
  reports::ReportFieldTable[1] = {"Room Number", "Audit Main", "Room Number", "", "", "201", "201", "Text"};
  reports::ReportFieldCount = 1;
  program::IgnoreRoomsWithNoScore = program::FlagOn;
  ASSERT_EQ(Form().Setup->Text9[1]->text().toDouble(), 8.0);

  reports::ReportSetup window;
  std::vector<int> shown;
  QObject::connect(window.ProgressBar1, &QProgressBar::valueChanged, [&](int v) { shown.push_back(v); });
  for (int build = 0; build < 2; ++build) {
    shown.clear();
    ASSERT_TRUE(reports::BuildTempReportDatabase(&window));
  }

  const std::vector<MainRow> main = {
      {"101", "2024-03-04", "09:15 am", 1, "(CHECK WINDOWS)", "STD", "JDOE", 76.0},
      {"102", "2024-03-04", "10:05 am", 2, Null, "STD", "JDOE", 76.7},
      {"101", "2024-04-08", "02:30 pm", 3, "(GOOD)", "STD", "MROE", 96.0},
      {"201", "2024-04-08", "03:00 pm", 4, Null, "QUICK", "MROE", 60.0},
  };
  EXPECT_EQ(MainRows(), main);
  const std::vector<DetailRow> detail = {
      Score(1, "00001", 9, 2),
      Score(1, "00002", 6, 2, "FLOOR DIRTY, FLOOR STAINED"),
      Score(1, "00003", 8, 1),
      Score(2, "00002", 8, 2),
      Score(2, "00003", 9, 1),
      Score(2, "00010", 7, 3, "SUPPLIES LOW"),
      Score(3, "00001", 10, 2),
      Score(3, "00002", 9, 2),
      Score(3, "00003", 10, 1),
      Score(4, "00002", 6, 1, "FLOOR DIRTY"),
      Paragraph(1, "00030", "WINDOWS NEED CLEANING"),
  };
  EXPECT_EQ(DetailRows(), detail);

  // 15 rows in all: the bar moves by whole percents up to 100, then goes back.
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[shown.size() - 2], 100);
  EXPECT_EQ(shown.back(), 0);
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end() - 1));
  EXPECT_TRUE(window.TempTableFrame->isHidden());
  EXPECT_EQ(window.ProgressBar1->value(), 0);
  // The temporary database is closed, the building open as before.
  EXPECT_NO_THROW(dao::OpenDatabase(TempPath(), true)->Close());
  EXPECT_EQ(database::OpenDatabasePath, SamplePath());
  EXPECT_FALSE(dao::InTransaction());
}

TEST_F(TempReportDatabaseTest, ABuildingWithoutAuditsLeavesBothTablesEmpty) {
  Exec("DELETE FROM [Audits- Score]");
  Exec("DELETE FROM [Audits- Paragraph]");
  Exec("DELETE FROM [Audit Main]");
  reports::ReportSetup window;
  std::vector<int> shown;
  QObject::connect(window.ProgressBar1, &QProgressBar::valueChanged, [&](int v) { shown.push_back(v); });
  ASSERT_TRUE(reports::BuildTempReportDatabase(&window));
  EXPECT_TRUE(MainRows().empty());
  EXPECT_TRUE(DetailRows().empty());
  EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](int v) { return v == 0; }));  // the bar stays at 0
  EXPECT_TRUE(window.TempTableFrame->isHidden());
}

// ---- Another PC writes to the building meanwhile ------------------------------

// Another program's connection to the building that waits for no lock (a
// busy timeout of 0): a commit that meets the fill's hold is refused at once.
class ImpatientClient {
 public:
  explicit ImpatientClient(const QString& path) {
    process_.start(QStringLiteral(ZNT_TEST_HELPER_DIR) + QStringLiteral("/sqlite_client"), {path});
    open_ = process_.waitForStarted(30000) && ReadLine() == QLatin1String("open") &&
            Run("PRAGMA busy_timeout = 0") == QLatin1String("ok");
  }
  ~ImpatientClient() {
    process_.write("quit\n");
    process_.closeWriteChannel();
    if (!process_.waitForFinished(30000)) process_.kill();
  }
  bool open() const { return open_; }
  QString Run(const QString& statement) {
    process_.write(statement.toUtf8() + "\n");
    return ReadLine();
  }

 private:
  QString ReadLine() {
    while (!process_.canReadLine()) {
      if (!process_.waitForReadyRead(30000)) return QStringLiteral("no answer");
    }
    return QString::fromUtf8(process_.readLine()).trimmed();
  }
  QProcess process_;
  bool open_ = false;
};

TEST_F(TempReportDatabaseTest, AnotherProgramCommitsToTheBuildingThroughoutTheFill) {
  // More rows in every walk than two pieces of the fill hold.
  const int audits = 2 * reports::TempReportFillPieceRows + 100;
  AddAudits(audits);
  // The fill with no other writer.
  ASSERT_TRUE(reports::BuildTempReportDatabase());
  const std::vector<MainRow> main = MainRows();
  const std::vector<DetailRow> detail = DetailRows();
  ASSERT_EQ(main.size(), 4u + audits);
  ASSERT_EQ(detail.size(), 11u + 3u * audits);
  // The lookups read in pieces too: the last audit's failing prompt has its
  // weight and its comment.
  EXPECT_EQ(DetailOf(100 + audits, "00002"), Score(100 + audits, "00002", 6, 2, "FLOOR DIRTY"));

  // Another program commits at every whole percent of the bar, from inside
  // the walks over the audits, the scores and the paragraphs, and once at the
  // mark between the audit rows and the others; it waits for no lock.
  ImpatientClient other(SamplePath());
  ASSERT_TRUE(other.open());
  reports::ReportSetup window;
  std::vector<int> committedAt;
  std::vector<std::string> refused;
  QObject::connect(window.ProgressBar1, &QProgressBar::valueChanged, [&](int percent) {
    if (percent == 0) return;
    const QString answer =
        other.Run(QStringLiteral("UPDATE [Audit Main] SET [PalmUserID] = 'PC %1' WHERE [Audit_ID] = 1").arg(percent));
    if (answer == QLatin1String("ok"))
      committedAt.push_back(percent);
    else
      refused.push_back(std::to_string(percent) + "%: " + answer.toStdString());
  });
  QString atMark = QStringLiteral("not run");
  {
    const fixtures::AtMark between(QStringLiteral("temp report audits filled"), [&] {
      atMark = other.Run("UPDATE [Audit Main] SET [Comment] = 'FROM ANOTHER PC' WHERE [Audit_ID] = 4");
    });
    ASSERT_TRUE(reports::BuildTempReportDatabase(&window));
  }
  EXPECT_TRUE(refused.empty()) << refused.size() << " commits refused, the first at " << refused.front();
  std::vector<int> everyPercent(100);
  std::iota(everyPercent.begin(), everyPercent.end(), 1);
  EXPECT_EQ(committedAt, everyPercent);
  EXPECT_EQ(atMark.toStdString(), "ok");

  // The fill itself is whole: the same rows in the same order as without the
  // other program, whose changes reach no column the fill copies.
  EXPECT_EQ(MainRows(), main);
  EXPECT_EQ(DetailRows(), detail);
  // The other program's changes are in the building.
  const dao::QueryResult changed = Building().OpenQuery(
      QStringLiteral("SELECT [PalmUserID], [Comment] FROM [Audit Main] WHERE [Audit_ID] IN (1, 4) ORDER BY [Audit_ID]"));
  ASSERT_EQ(changed.rows.size(), 2u);
  EXPECT_EQ(changed.rows[0][0], Variant("PC 100"));
  EXPECT_EQ(changed.rows[1][1], Variant("FROM ANOTHER PC"));
  EXPECT_FALSE(dao::InTransaction());
}

TEST_F(TempReportDatabaseTest, AnAuditThatAnotherProgramCommitsAheadOfTheWalksIsTakenInWhole) {
  AddAudits(2 * reports::TempReportFillPieceRows);
  ImpatientClient other(SamplePath());
  ASSERT_TRUE(other.open());
  // At the first percent, early in the audit rows, the other program stores
  // a whole audit with a number above all others: its row, two scores and a
  // paragraph, in one transaction.
  reports::ReportSetup window;
  std::vector<std::string> answers;
  QObject::connect(window.ProgressBar1, &QProgressBar::valueChanged, [&](int percent) {
    if (percent != 1) return;
    for (const char* statement :
         {"BEGIN",
          "INSERT INTO [Audit Main] ([Audit_ID], [Room Number], [Date], [Time], [Scheme Number], [AuditorID], "
          "[Score]) VALUES (99999, '101', '2030-01-01', '09:00 am', 'STD', 'MROE', 50)",
          "INSERT INTO [Audits- Score] ([Audit_ID], [Prompt], [Score]) VALUES (99999, '00001', 9), (99999, '00002', 6)",
          "INSERT INTO [Audits- Paragraph] ([Audit_ID], [Prompt], [Paragraph]) VALUES (99999, '00030', 'LATE')",
          "COMMIT"})
      answers.push_back(other.Run(QString::fromUtf8(statement)).toStdString());
  });
  ASSERT_TRUE(reports::BuildTempReportDatabase(&window));
  EXPECT_EQ(answers, std::vector<std::string>(5, "ok"));

  const std::vector<MainRow> main = MainRows();
  ASSERT_EQ(main.size(), 5u + 2 * reports::TempReportFillPieceRows);
  EXPECT_EQ(main.back(), (MainRow{"101", "2030-01-01", "09:00 am", 99999, Null, "STD", "MROE", 50.0}));
  const std::vector<DetailRow> detail = DetailRows();
  ASSERT_EQ(detail.size(), 14u + 6 * reports::TempReportFillPieceRows);
  // After every other score row, its two; after every other paragraph, its own.
  const size_t lastScore = 10 + 4 * reports::TempReportFillPieceRows;
  EXPECT_EQ(detail[lastScore], Score(99999, "00001", 9, 2));
  EXPECT_EQ(detail[lastScore + 1], Score(99999, "00002", 6, 2, "NO COMMENTS ASSIGNED"));
  EXPECT_EQ(detail.back(), Paragraph(99999, "00030", "LATE"));
}

TEST_F(TempReportDatabaseTest, ALockThatOutlastsTheBusyTimeoutDuringTheFillRunsNoReport) {
  AddAudits(2 * reports::TempReportFillPieceRows);
  ImpatientClient other(SamplePath());
  ASSERT_TRUE(other.open());
  const int busyTimeout = dao::BusyTimeout();
  dao::SetBusyTimeout(0);
  struct Restore {
    int ms;
    ~Restore() { dao::SetBusyTimeout(ms); }
  } restore{busyTimeout};

  // Half-way through the score rows the other program takes the building
  // for itself, and keeps it until the fill has ended.
  reports::ReportSetup window;
  QString taken = QStringLiteral("not run");
  QObject::connect(window.ProgressBar1, &QProgressBar::valueChanged, [&](int percent) {
    if (percent == 50 && taken == QLatin1String("not run")) taken = other.Run(QStringLiteral("BEGIN EXCLUSIVE"));
  });
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT CREATE REPORT"));
  const bool built = reports::BuildTempReportDatabase(&window);
  EXPECT_EQ(other.Run(QStringLiteral("ROLLBACK")).toStdString(), "ok");

  EXPECT_EQ(taken.toStdString(), "ok");
  EXPECT_FALSE(built);
  const testsupport::UiCall box = Ui().Last(testsupport::UiCallKind::MsgBox);
  EXPECT_EQ(box.title, QStringLiteral("CANNOT CREATE REPORT"));
  EXPECT_TRUE(box.text.startsWith(QStringLiteral("The temporary report database ") + TempPath() +
                                  QStringLiteral(" could not be made: ")))
      << box.text.toStdString();
  EXPECT_TRUE(box.text.contains(QStringLiteral("is locked by another user"))) << box.text.toStdString();
  EXPECT_TRUE(window.TempTableFrame->isHidden());
  EXPECT_EQ(dao::TransactionDepth(), 0);
}

// ---- The walks' order across pieces ----------------------------------------

struct PieceOrderCase {
  const char* name;
  const char* key;  // the "Audit_ID" of paragraph i, as an SQL expression
};
void PrintTo(const PieceOrderCase& c, std::ostream* os) { *os << c.name; }

class PieceOrderTest : public TempReportDatabaseTest, public ::testing::WithParamInterface<PieceOrderCase> {};

TEST_P(PieceOrderTest, TheParagraphRowsKeepTheOrderOfTheirAuditNumbersAndRows) {
  // Paragraphs stored in an order other than that of their audit numbers,
  // more of them than three pieces of the fill hold; each text is its own.
  Exec((std::string("INSERT INTO [Audits- Paragraph] ([Audit_ID], [Prompt], [Paragraph]) "
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) SELECT ") +
        GetParam().key + ", 'P' || i, 'PARAGRAPH ' || i FROM n")
           .c_str(),
       {3 * reports::TempReportFillPieceRows + 7});
  std::vector<Variant> expected;
  for (const auto& row : Building()
                             .OpenQuery(QStringLiteral("SELECT [Paragraph] FROM [Audits- Paragraph] "
                                                       "ORDER BY [Audit_ID], rowid"))
                             .rows)
    expected.push_back(row[0]);

  ASSERT_TRUE(reports::BuildTempReportDatabase());
  std::vector<Variant> paragraphs;
  for (const DetailRow& r : DetailRows())
    if (r.type == Variant("P")) paragraphs.push_back(r.paragraph);
  ASSERT_EQ(paragraphs.size(), expected.size());
  const auto [ours, theirs] = std::mismatch(paragraphs.begin(), paragraphs.end(), expected.begin());
  EXPECT_TRUE(ours == paragraphs.end()) << "row " << (ours - paragraphs.begin()) << ": " << *ours << " in place of "
                                        << *theirs;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PieceOrderTest,
    ::testing::Values(
        // Every other one without an audit number: the Nulls alone fill more
        // than a piece.
        PieceOrderCase{"NullsAcrossPieces", "CASE WHEN i % 2 = 0 THEN NULL ELSE 100000 - i END"},
        // Two of three under one audit number: its rows run over two pieces.
        PieceOrderCase{"OneNumberAcrossPieces", "CASE WHEN i % 3 = 0 THEN 100000 - i ELSE 7 END"},
        // Numbers that another tool stored as fractions, texts and bytes: they
        // sort after the whole numbers, and each comes once.
        PieceOrderCase{"KeysThatAreNoWholeNumbers",
                       "CASE i % 5 WHEN 0 THEN 'X' || (100000 - i) WHEN 1 THEN CAST('B' || i AS BLOB) "
                       "WHEN 2 THEN i + 0.5 ELSE 100000 - i END"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The windows keep painting while the tables fill ---------------------------

struct PaintingCase {
  const char* name;
  int report;
  bool fills;  // the report reads the temporary database
};
void PrintTo(const PaintingCase& c, std::ostream* os) { *os << c.name; }

class TempDatabasePaintingTest : public TempReportDatabaseTest, public ::testing::WithParamInterface<PaintingCase> {};

TEST_P(TempDatabasePaintingTest, RunsEventsWithoutInputForEveryRowUnderTheBusyPointer) {
  const PaintingCase& c = GetParam();
  reports::CurrentReportNumber = static_cast<std::int16_t>(c.report);
  reports::ReportSetup window;
  // Calls while the progress frame is up, under the busy pointer that the
  // setup window's "OK" puts up.
  int whileFilling = 0;
  Ui().SetKeepPaintingHook([&](bool modalInput) {
    EXPECT_FALSE(modalInput);
    if (!window.TempTableFrame->isHidden() && Ui().MousePointer() == ui::Pointer::Hourglass) ++whileFilling;
  });
  window.Command1_Click();
  Ui().SetKeepPaintingHook({});
  if (c.fills) {
    // The sample building's 4 audits, 10 score rows and 1 paragraph: one call
    // (at least) before each row written.
    EXPECT_GE(whileFilling, 15);
    EXPECT_EQ(MainRows().size(), 4u);
  } else {
    EXPECT_EQ(whileFilling, 0);
    EXPECT_FALSE(QFile::exists(TempPath()));
  }
  EXPECT_FALSE(reports::ReportDestination.isEmpty());  // the report runs
}

INSTANTIATE_TEST_SUITE_P(Reports, TempDatabasePaintingTest,
                         ::testing::Values(PaintingCase{"Report19", 19, true}, PaintingCase{"Report20", 20, false},
                                           PaintingCase{"Report21", 21, true}, PaintingCase{"Report25", 25, true},
                                           PaintingCase{"Report26", 26, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The failing test -------------------------------------------------------

struct FailingCase {
  const char* name;
  bool appa;
  const char* acceptable;  // the Setup box "Acceptable Score"
  int score;
  bool fails;
};

class FailingTest : public TempReportDatabaseTest, public ::testing::WithParamInterface<FailingCase> {};

TEST_P(FailingTest, ComparesTheStoredScoreWithTheAcceptableScore) {
  const FailingCase& c = GetParam();
  program::AppaScoring = program::ToFlag(c.appa);
  SetAcceptable(QString::fromUtf8(c.acceptable));
  // Prompt 00001 of audit 1 has no prompt comment.
  Exec("UPDATE [Audits- Score] SET [Score] = ? WHERE [Audit_ID] = 1 AND [Prompt] = '00001'", {c.score});
  ASSERT_TRUE(reports::BuildTempReportDatabase());
  EXPECT_EQ(DetailOf(1, "00001").comment, c.fails ? Variant("NO COMMENTS ASSIGNED") : Null);
}

INSTANTIATE_TEST_SUITE_P(
    Scales, FailingTest,
    ::testing::Values(FailingCase{"Usual6", false, "7", 6, true}, FailingCase{"Usual0", false, "7", 0, true},
                      FailingCase{"Usual7", false, "7", 7, false}, FailingCase{"Usual8", false, "7", 8, false},
                      FailingCase{"UsualFraction", false, "7.5", 7, true},
                      FailingCase{"UsualLeadingNumber", false, " 7 points", 6, true},
                      FailingCase{"UsualEmpty0", false, "", 0, false},
                      FailingCase{"Appa4", true, "3", 4, true}, FailingCase{"Appa2", true, "3", 2, false},
                      FailingCase{"Appa3", true, "3", 3, false}, FailingCase{"AppaEmpty1", true, "", 1, true},
                      FailingCase{"AppaEmpty0", true, "", 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Prompt comments and weights --------------------------------------------

TEST_F(TempReportDatabaseTest, OnlyPromptCommentsOfFailingPromptsAreJoinedInTheirOrder) {
  Exec("INSERT INTO [Comments] ([Comment Code], [DC Description]) VALUES ('X1', 'Stained'), ('X2', 'dusty'), "
       "('X3', 'Other')");
  Exec("INSERT INTO [Comments- Category] ([Category], [Comment Code]) VALUES ('PRMPT', 'X1'), ('PRMPT', 'x2'), "
       "('GEN', 'X3')");
  // Audit 2's prompt 00010 fails (7 below 8) and holds "SUPPLIES LOW" already;
  // a code missing from "Comments" and one of another category add nothing.
  // Audit 3's prompt 00001 passes (10): its prompt comment is not written.
  Exec("INSERT INTO [Audits- Prompt Comment] ([Audit_ID], [Prompt], [Prompt Comment], [Category]) VALUES "
       "(2, '00010', 'X1', 'PRMPT'), (2, '00010', 'X3', 'GEN'), (2, '00010', 'NOPE', 'PRMPT'), "
       "(2, '00010', 'x2', 'PRMPT'), (3, '00001', 'X1', 'PRMPT')");
  ASSERT_TRUE(reports::BuildTempReportDatabase());
  EXPECT_EQ(DetailOf(2, "00010").comment, Variant("dusty, Stained, SUPPLIES LOW"));
  EXPECT_EQ(DetailOf(3, "00001").comment, Null);
}

TEST_F(TempReportDatabaseTest, AScoreWithoutItsAuditRoomOrSchemePromptWeighsNothingAndIsStillTested) {
  // An audit of a room that "Room Info" lacks, a score row whose audit is
  // gone, a prompt that audit 4's scheme does not give its room type, and an
  // audit whose scheme is written in small letters (found all the same).
  Exec("INSERT INTO [Audit Main] ([Audit_ID], [Room Number], [Date], [Time], [Scheme Number], [AuditorID], [Score]) "
       "VALUES (5, 'ZZZ', '2024-05-01', '09:00 am', 'STD', 'JDOE', 50), "
       "(6, '102', '2024-05-02', '09:00 am', 'std', 'JDOE', 70)");
  Exec("INSERT INTO [Audits- Score] ([Audit_ID], [Prompt], [Score]) VALUES (5, '00001', 5), (99, '00002', 9), "
       "(4, '00003', 3), (6, '00010', 9)");
  ASSERT_TRUE(reports::BuildTempReportDatabase());
  EXPECT_EQ(DetailOf(5, "00001"), Score(5, "00001", 5, 0, "NO COMMENTS ASSIGNED"));
  EXPECT_EQ(DetailOf(99, "00002"), Score(99, "00002", 9, 0));
  EXPECT_EQ(DetailOf(4, "00003"), Score(4, "00003", 3, 0, "NO COMMENTS ASSIGNED"));
  EXPECT_EQ(DetailOf(6, "00010"), Score(6, "00010", 9, 3));
}

struct JoinCase {
  const char* name;
  std::vector<const char*> descriptions;  // in the order found
  const char* text;
};

class PromptCommentTextTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(PromptCommentTextTest, SortsJoinsAndCuts) {
  QStringList descriptions;
  for (const char* d : GetParam().descriptions) descriptions << QString::fromUtf8(d);
  EXPECT_EQ(reports::PromptCommentText(descriptions), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Joins, PromptCommentTextTest,
    ::testing::Values(JoinCase{"None", {}, "NO COMMENTS ASSIGNED"},
                      JoinCase{"CaseDoesNotSortFirst", {"Stained", "dusty"}, "dusty, Stained"},
                      JoinCase{"EqualTextsKeepTheirOrder", {"b", "Mop", "a", "MOP", "mop"}, "a, b, Mop, MOP, mop"},
                      JoinCase{"ATwiceStaysTwice", {"dusty", "dusty"}, "dusty, dusty"},
                      JoinCase{"BlanksAroundTrimmed", {" early", "late "}, "early, late"},
                      JoinCase{"OnlyEmptyDescriptions", {"", ""}, ","}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PromptCommentTextCut, TheJoinedTextIsCutAt255EvenMidWord) {
  QStringList descriptions;
  for (int i = 0; i < 22; ++i) descriptions << QStringLiteral("%1").arg(QChar(u'A' + i)).repeated(10);
  const QString text = reports::PromptCommentText(descriptions);
  const QString joined = descriptions.join(QStringLiteral(", "));
  EXPECT_EQ(text, joined.left(255));
  EXPECT_TRUE(text.endsWith(QStringLiteral("VVV")));  // the last description ends part-way
}

struct CommentCase {
  const char* name;
  QString comment;
  QString expected;  // a null text: not written
};

class AuditCommentTextTest : public ::testing::TestWithParam<CommentCase> {};

TEST_P(AuditCommentTextTest, BracketsTheTrimmedComment) {
  const QString text = reports::AuditCommentText(GetParam().comment);
  EXPECT_EQ(text.isNull(), GetParam().expected.isNull());
  EXPECT_EQ(text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Comments, AuditCommentTextTest,
    ::testing::Values(CommentCase{"Words", QStringLiteral("CHECK WINDOWS"), QStringLiteral("(CHECK WINDOWS)")},
                      CommentCase{"BlanksAround", QStringLiteral("  MOP FLOOR  "), QStringLiteral("(MOP FLOOR)")},
                      CommentCase{"Empty", QString(), QString()},
                      CommentCase{"BlanksOnly", QStringLiteral("    "), QString()},
                      CommentCase{"ThreeHundred", QStringLiteral("W").repeated(250) + QStringLiteral("XYZ") +
                                                      QStringLiteral("Q").repeated(47),
                                  QStringLiteral("(") + QStringLiteral("W").repeated(250) + QStringLiteral("XYZ)")},
                      CommentCase{"CutBeforeABlank", QStringLiteral(" ") + QStringLiteral("W").repeated(251) +
                                                         QStringLiteral(" ") + QStringLiteral("Q").repeated(40),
                                  QStringLiteral("(") + QStringLiteral("W").repeated(251) + QStringLiteral(")")}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The extended selection -------------------------------------------------

TEST_F(TempReportDatabaseTest, WithTheExtendedSelectionTheCopyIsReadAndStaysOpen) {
  const QString copy = ProgramFolder() + QStringLiteral("TEMP_EXTENDEDFORMULA.MDB");
  fixtures::CopySampleBuilding(copy);
  {
    auto db = dao::OpenDatabase(copy);
    db->Execute(QStringLiteral("DELETE FROM [Audit Main] WHERE [Audit_ID] <> 4"));
    db->Execute(QStringLiteral("DELETE FROM [Audits- Score] WHERE [Audit_ID] <> 4"));
    db->Execute(QStringLiteral("DELETE FROM [Audits- Paragraph]"));
    db->Close();
  }
  reports::UseExtendedSelection = true;
  ASSERT_TRUE(reports::BuildTempReportDatabase());
  ASSERT_EQ(MainRows().size(), 1u);
  EXPECT_EQ(MainRows()[0].room, Variant("201"));
  EXPECT_EQ(DetailRows(), std::vector<DetailRow>{Score(4, "00002", 6, 1, "FLOOR DIRTY")});
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());
  EXPECT_EQ(database::OpenDatabasePath, copy);
  EXPECT_FALSE(database::OpenExtendedSelectionCopy);
}

// ---- Which reports build it, and a build that cannot make the file -----------

struct NumberCase {
  const char* name;
  int report;
  bool builds;
};

class RunReportBuildTest : public TempReportDatabaseTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(RunReportBuildTest, RunReportBuildsItForItsReportsOnly) {
  reports::CurrentReportNumber = static_cast<std::int16_t>(GetParam().report);
  reports::ReportSetup window;
  window.show();
  window.Command1_Click();
  EXPECT_EQ(QFile::exists(TempPath()), GetParam().builds);
  EXPECT_EQ(reports::ReportDestination, QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Numbers, RunReportBuildTest,
                         ::testing::Values(NumberCase{"R18", 18, false}, NumberCase{"R19", 19, true},
                                           NumberCase{"R20", 20, false}, NumberCase{"R21", 21, true},
                                           NumberCase{"R22", 22, true}, NumberCase{"R23", 23, true},
                                           NumberCase{"R24", 24, true}, NumberCase{"R25", 25, true},
                                           NumberCase{"R26", 26, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// With the extended selection the progress frame covers the window from the
// start of the copy to the end of the fill: hidden between them, the window
// under it was painted in part for a moment.
TEST_F(TempReportDatabaseTest, WithTheExtendedSelectionTheProgressFrameStaysUpFromTheCopyToTheFill) {
  struct Shown : QObject {
    int shows = 0;
    int hides = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Show) ++shows;
      if (event->type() == QEvent::Hide) ++hides;
      return false;
    }
  } shown;
  reports::UseExtendedSelection = true;
  reports::CurrentReportNumber = 21;
  bool hiddenAfter = false;
  Ui().OnModal(QStringLiteral("ReportSetup"), [&](QWidget& w) {
    auto& setup = static_cast<reports::ReportSetup&>(w);
    setup.show();
    setup.TempTableFrame->installEventFilter(&shown);
    setup.Command1_Click();
    hiddenAfter = setup.TempTableFrame->isHidden();
    return 0;
  });
  reports::ShowReportSetup();
  EXPECT_EQ(reports::ReportDestination, QStringLiteral("0"));
  EXPECT_TRUE(QFile::exists(TempPath()));
  EXPECT_EQ(shown.shows, 1);
  EXPECT_EQ(shown.hides, 1);
  EXPECT_TRUE(hiddenAfter);
}

struct CopyFailureCase {
  const char* name;
  bool templateMissing;  // else the previous file is held by another user
  bool extended;
  const char* reason;    // the engine's text, as the message gives it (null: not checked word for word)
};

class CopyFailureTest : public TempReportDatabaseTest, public ::testing::WithParamInterface<CopyFailureCase> {};

TEST_P(CopyFailureTest, ACopyThatCannotBeMadeRunsNoReport) {
  const CopyFailureCase& c = GetParam();
  // The previous build's file, with a row of its own.
  ASSERT_TRUE(reports::BuildTempReportDatabase());
  std::shared_ptr<dao::Database> holder;
  if (c.templateMissing) {
    ASSERT_TRUE(QFile::remove(ProgramFolder() + QStringLiteral("Report_Template_001.mdb")));
  } else {
    holder = dao::OpenDatabase(TempPath(), true);
  }
  if (c.extended) {
    fixtures::CopySampleBuilding(ProgramFolder() + QStringLiteral("TEMP_EXTENDEDFORMULA.MDB"));
    reports::UseExtendedSelection = true;
  }
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT CREATE REPORT"));
  reports::CurrentReportNumber = 21;
  reports::ReportSetup window;
  window.show();
  window.Command1_Click();

  EXPECT_TRUE(reports::ReportDestination.isEmpty());
  const testsupport::UiCall box = Ui().Last(testsupport::UiCallKind::MsgBox);
  EXPECT_EQ(box.icon, ui::Icon::Critical);
  const QString start = QStringLiteral("The temporary report database ") + TempPath() + QStringLiteral(" could not be made: ");
  if (c.reason) {
    EXPECT_EQ(box.text, start + QString::fromUtf8(c.reason).arg(ProgramFolder()) + QStringLiteral("."));
  } else {
    // The engine's own words on the file in use, with one closing full stop.
    EXPECT_TRUE(box.text.startsWith(start)) << box.text.toStdString();
    EXPECT_TRUE(box.text.endsWith(QLatin1Char('.')) && !box.text.endsWith(QStringLiteral(".."))) << box.text.toStdString();
    EXPECT_GT(box.text.size(), start.size() + 1);
  }
  EXPECT_TRUE(window.TempTableFrame->isHidden());
  // The building database is open again, whatever the build had opened.
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());
  EXPECT_EQ(database::OpenDatabasePath, SamplePath());
  if (holder) holder->Close();
}

INSTANTIATE_TEST_SUITE_P(
    Failures, CopyFailureTest,
    ::testing::Values(
        CopyFailureCase{"TemplateMissing", true, false, "The file %1Report_Template_001.mdb was not found"},
        CopyFailureCase{"TemplateMissingWithTheExtendedSelection", true, true,
                        "The file %1Report_Template_001.mdb was not found"},
        CopyFailureCase{"PreviousFileHeld", false, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A fill that the temporary database cannot take ---------------------------

// What every new connection to the temporary report database refuses while a
// case runs: a page beyond those the file has (as on a full disk), or the
// commit of the rows written.
enum class Refusal { FullDisk, Commit };
Refusal refusal = Refusal::FullDisk;
bool commitRefused = false;

int RefuseOnTheTempDatabase(sqlite3* db, char**, const sqlite3_api_routines*) {
  const char* file = sqlite3_db_filename(db, "main");
  if (file == nullptr || !QString::fromUtf8(file).endsWith(QStringLiteral("Temp_Report_Database_001.mdb"))) return SQLITE_OK;
  if (refusal == Refusal::FullDisk) {
    // The limit cannot fall below the file's size: it becomes that size.
    sqlite3_exec(db, "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr);
  } else {
    // Only a commit that carries rows is refused.
    sqlite3_commit_hook(
        db,
        [](void* connection) {
          if (sqlite3_total_changes(static_cast<sqlite3*>(connection)) == 0) return 0;
          commitRefused = true;
          return 1;
        },
        db);
  }
  return SQLITE_OK;
}

struct FillFailureCase {
  const char* name;
  Refusal refusal;
  bool extended;
  const char* cause;  // what the message says of the cause
};

class FillFailureTest : public TempReportDatabaseTest, public ::testing::WithParamInterface<FillFailureCase> {
 protected:
  void TearDown() override {
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&RefuseOnTheTempDatabase));
    TempReportDatabaseTest::TearDown();
  }
};

TEST_P(FillFailureTest, AFillOrCommitThatFailsRunsNoReportAndNamesTheCause) {
  const FillFailureCase& c = GetParam();
  // More paragraphs than the template's free pages hold.
  Exec("INSERT INTO [Audits- Paragraph] ([Audit_ID], [Prompt], [Paragraph]) "
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
       "SELECT 1, 'P' || i, 'A paragraph of the audit, number ' || i FROM n");
  if (c.extended) {
    ASSERT_TRUE(QFile::copy(SamplePath(), ProgramFolder() + QStringLiteral("TEMP_EXTENDEDFORMULA.MDB")));
    reports::UseExtendedSelection = true;
  }
  refusal = c.refusal;
  commitRefused = false;
  ASSERT_EQ(sqlite3_auto_extension(reinterpret_cast<void (*)()>(&RefuseOnTheTempDatabase)), SQLITE_OK);

  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT CREATE REPORT"));
  reports::CurrentReportNumber = 23;
  reports::ReportSetup window;
  window.show();
  window.Command1_Click();

  EXPECT_TRUE(reports::ReportDestination.isEmpty());
  const testsupport::UiCall box = Ui().Last(testsupport::UiCallKind::MsgBox);
  EXPECT_EQ(box.title, QStringLiteral("CANNOT CREATE REPORT"));
  EXPECT_EQ(box.icon, ui::Icon::Critical);
  EXPECT_TRUE(box.text.startsWith(QStringLiteral("The temporary report database ") + TempPath() +
                                  QStringLiteral(" could not be made: ")))
      << box.text.toStdString();
  EXPECT_TRUE(box.text.contains(QString::fromUtf8(c.cause))) << box.text.toStdString();
  if (c.refusal == Refusal::Commit) {
    EXPECT_TRUE(commitRefused);
  }
  EXPECT_TRUE(window.TempTableFrame->isHidden());
  // Nothing of the fill is left open, and the building is open again.
  EXPECT_EQ(dao::TransactionDepth(), 0);
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());
  EXPECT_EQ(database::OpenDatabasePath, SamplePath());
}

INSTANTIATE_TEST_SUITE_P(Failures, FillFailureTest,
                         ::testing::Values(FillFailureCase{"FullDisk", Refusal::FullDisk, false, "database or disk is full"},
                                           FillFailureCase{"FullDiskWithTheExtendedSelection", Refusal::FullDisk, true,
                                                           "database or disk is full"},
                                           FillFailureCase{"CommitRefused", Refusal::Commit, false, "constraint failed"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The reports that read it, on the sample building ------------------------

struct ReportCase {
  const char* name;
  int report;
  std::vector<const char*> optional;  // values of the optional data, in order
  int fourth;                         // the fourth value as a whole number
  bool quill;
  const char* expected;  // words of one printed line, in order
  const char* absent;    // a text the report must not show ("" none)
};

class TempReportsTest : public TempReportDatabaseTest, public ::testing::WithParamInterface<ReportCase> {
 protected:
  // What the optional data window's "Update" leaves behind.
  void TakeOptionalData(const ReportCase& c) {
    for (int i = 1; i <= 4; ++i) {
      reports::ReportParameterGrid[i][4] =
          static_cast<size_t>(i) <= c.optional.size() ? QString::fromUtf8(c.optional[i - 1]) : QString();
    }
    SetFourthValue(reports::ReportParameter4Value, c.fourth);
    program::FormMessage = QStringLiteral("UPDATE");
  }
};

TEST_P(TempReportsTest, RunsToPdf) {
  const ReportCase& c = GetParam();
  program::QuillEdition = program::ToFlag(c.quill);
  Ui().OnModal(QStringLiteral("ReportDataSetup"), [&](QWidget&) {
    TakeOptionalData(c);
    return 0;
  });
  Ui().OnModal(QStringLiteral("ReportSetup"), [&](QWidget& w) {
    auto& setup = static_cast<reports::ReportSetup&>(w);
    setup.show();
    setup.Option1[1]->setChecked(true);
    setup.Command1->click();
    return 0;
  });
  const int jobs = seam_->jobs();
  reports::ReportHeading = QStringLiteral("Audit Detail Listing by ");
  reports::PrepareReportData(static_cast<std::int16_t>(c.report));
  if (reports::ReportParameterCount > 0 && Ui().ModalCount(QStringLiteral("ReportDataSetup")) == 0) {
    // No window took the optional data, so the preparation stopped before the
    // setup window: the test gives the values and goes on as it would.
    TakeOptionalData(c);
    auto& target = reports::ReportFieldTable[c.report == 21 ? 1 : 2];
    if (!reports::ReportParameterGrid[1][4].isEmpty()) target[reports::ColStart] = reports::ReportParameterGrid[1][4];
    if (!reports::ReportParameterGrid[2][4].isEmpty()) target[reports::ColEnd] = reports::ReportParameterGrid[2][4];
    reports::CurrentReportNumber = static_cast<std::int16_t>(c.report);
    reports::ShowReportSetup();
    reports::CurrentReportNumber = 0;
    if (!reports::ReportDestination.isEmpty()) reports::RunReport(static_cast<std::int16_t>(c.report));
  }
  ASSERT_EQ(seam_->jobs(), jobs + 1) << (Ui().Calls().empty() ? std::string() : Ui().Calls().back().Describe().toStdString());
  const QString text = PrintedText();
  QStringList words = QString::fromUtf8(c.expected).split(QLatin1Char(' '));
  for (QString& w : words) w = QRegularExpression::escape(w);
  const QRegularExpression line(QStringLiteral("(^|\\n)[^\\n]*") + words.join(QStringLiteral(" +")) + QStringLiteral("[^\\n]*"));
  EXPECT_TRUE(line.match(text).hasMatch()) << text.toStdString();
  if (*c.absent) {
    EXPECT_FALSE(text.contains(QString::fromUtf8(c.absent))) << text.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Reports, TempReportsTest,
    ::testing::Values(
        ReportCase{"FailingPrompts", 19, {}, 0, false,
                   "101 2024-03-04 09:15 am 00002 FLOORS 6 2 FLOOR DIRTY, FLOOR STAINED", "00001"},
        ReportCase{"FailingPromptsSecondRoom", 19, {}, 0, false,
                   "102 2024-03-04 10:05 am 00010 RESTROOM SUPPLIES 7 3 SUPPLIES LOW", ""},
        ReportCase{"CorrectiveActionFirstAudit", 21, {"2024-03-01", "2024-03-31", "80", "7"}, 7, false,
                   "00002 FLOORS 6 FLOOR DIRTY, FLOOR STAINED", "LECTURE HALL"},
        ReportCase{"CorrectiveActionSecondAudit", 21, {"2024-03-01", "2024-03-31", "80", "7"}, 7, false,
                   "00010 RESTROOM SUPPLIES 7 SUPPLIES LOW", "Attention"},
        ReportCase{"CorrectiveActionAuditLine", 21, {"2024-03-01", "2024-03-31", "80", "7"}, 7, false,
                   "2024-03-04 09:15 am JDOE 76.00 (CHECK WINDOWS)", "96.00"},
        ReportCase{"CorrectiveActionHighPromptScore", 21, {"2024-03-01", "2024-03-31", "80", "6"}, 6, false,
                   "00002 FLOORS 6 FLOOR DIRTY, FLOOR STAINED", "SUPPLIES LOW"},
        // No prompt of the two audits scores 5 or less: each stands alone with its action type.
        ReportCase{"CorrectiveActionType", 21, {"2024-03-01", "2024-03-31", "80", "5"}, 5, true,
                   "Attention Required", "FLOOR DIRTY"},
        ReportCase{"CorrectiveActionTypeAudit", 21, {"2024-03-01", "2024-03-31", "80", "5"}, 5, true,
                   "2024-03-04 10:05 am JDOE 76.70", "Immediate"},
        ReportCase{"LowScoringFirst", 22, {"101", "102", "80", "7"}, 7, false,
                   "101 RECEPTION 2024-03-04 09:15 am JDOE 76.00 1", "96.00"},
        ReportCase{"LowScoringSecond", 22, {"101", "102", "80", "7"}, 7, false,
                   "102 RESTROOM EAST 2024-03-04 10:05 am JDOE 76.70 1", "60.00"},
        ReportCase{"PromptScores", 23, {"102", "102"}, 0, false, "00010 RESTROOM SUPPLIES 7 3", "RECEPTION"},
        ReportCase{"Paragraphs", 24, {}, 0, false, "00030 GENERAL REMARKS WINDOWS NEED CLEANING", ""},
        ReportCase{"AuditComments", 25, {"101", "101"}, 0, false, "2024-03-04 09:15 am JDOE 76.00 (CHECK WINDOWS)",
                   ""},
        // Audit 2's comment is blank and audit 4 has none.
        ReportCase{"AuditCommentsOnlyWithAComment", 25, {}, 0, false, "2024-04-08 02:30 pm MROE 96.00 (GOOD)",
                   "RESTROOM EAST"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
