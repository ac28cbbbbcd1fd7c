// The layout of grouped reports over page breaks, and the report's title.
#include <QProcess>

#include <cmath>
#include <map>
#include <tuple>

#include "platform/report/engine.h"
#include "platform/report/report_window.h"
#include "report_fixture.h"

namespace report_test {
namespace {

constexpr double Margin = 720;  // the items' x counts from the page's edge

// Where the test template places each band's first element.
constexpr double RoomX = Margin + 0;      // GROUPHEADER 1
constexpr double AuditX = Margin + 1500;  // GROUPHEADER 2
constexpr double DetailX = Margin + 5000;

class LayoutTest : public ReportTest {
 protected:
  // Three rooms of four audits of twenty prompt scores: 240 lines.
  void MakeBuilding() {
    UseGeneratedBuilding(QStringLiteral("ZNT_SCORES.MDB"), 3, 4, 20);
  }
  // Prompt scores under their room and audit; the detail line's height varies,
  // and `footers` are band lines added at the end (group footers).
  QString ScoresTemplate(int detailHeight, const QStringList& footers = {}) {
    return WriteTemplate(QStringLiteral("scores_%1_%2.rpt").arg(detailHeight).arg(footers.size()),
                         QStringList{"PAGE portrait letter",
                          "FROM [Audits- Score] INNER JOIN [Audit Main] ON [Audit Main].[Audit_ID] = [Audits- Score].[Audit_ID]",
                          "ORDER [Audits- Score].[Prompt]",
                          "GROUP 1 [Audit Main].[Room Number]",
                          "GROUP 2 [Audit Main].[Audit_ID]",
                          "BAND PAGEHEADER",
                          "TEXT 0 0 5000 \"Prompt scores\" BOLD",
                          "LINE 0 300 10800",
                          "BAND GROUPHEADER 1",
                          "FIELD 0 100 1300 {Audit Main.Room Number} BOLD",
                          "BAND GROUPHEADER 2",
                          "FIELD 1500 50 1300 {Audit Main.Audit_ID} RIGHT",
                          "FIELD 3000 50 1300 {Audit Main.Date}",
                          "BAND DETAIL HEIGHT " + QString::number(detailHeight),
                          "FIELD 5000 0 900 {Audits- Score.Prompt}",
                          "FIELD 6000 0 900 {Audits- Score.Score} RIGHT",
                          "BAND PAGEFOOTER",
                          "TEXT 0 0 5000 \"Page {PAGE} of {PAGES}\""} +
                             footers);
  }
  report::Document Run(const QString& templateFile, const QStringList& formulas = {}) {
    report::JobInput job;
    job.templateFile = templateFile;
    job.dataFile = building_;
    job.formulas = formulas;
    return report::BuildReport(job, QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
  }
};

// A body line of a page: the band it belongs to, told by its first item's x.
struct Line {
  enum Kind { Room, Audit, Detail } kind;
  QString text;       // the first item's text
  bool continued;     // a " (continued)" stands on the line
};

std::vector<Line> BodyLines(const std::vector<report::PageItem>& page) {
  std::map<double, Line> byTop;
  for (const report::PageItem& item : page) {
    if (item.kind != report::PageItem::Kind::Text) continue;
    const double top = item.rect.top();
    Line::Kind kind;
    if (item.rect.left() == RoomX && item.bold && item.text != "Prompt scores" && !item.text.startsWith("Page "))
      kind = Line::Room;
    else if (item.rect.left() == AuditX)
      kind = Line::Audit;
    else if (item.rect.left() == DetailX)
      kind = Line::Detail;
    else
      continue;
    byTop.emplace(top, Line{kind, item.text, false});
  }
  for (const report::PageItem& item : page)
    if (item.text == " (continued)") {
      // On the line whose top it shares.
      for (auto& [top, line] : byTop)
        if (std::abs(top - item.rect.top()) < 1) line.continued = true;
    }
  std::vector<Line> out;
  for (auto& [top, line] : byTop) out.push_back(line);
  return out;
}

// The continued headings of a document of ScoresTemplate: a page opens with
// its room, marked continued when the room goes on from the page before, and
// so is its audit when that goes on too; a continued heading is followed by a
// prompt score of its group; no page ends with a heading. Returns the number
// of pages whose room is continued.
int ExpectContinuedHeadings(const report::Document& doc) {
  QString room, audit;  // the groups open at the end of the page before
  int continuedPages = 0;
  for (int p = 0; p < doc.pageCount(); ++p) {
    const std::vector<Line> lines = BodyLines(doc.pages[static_cast<size_t>(p)]);
    if (lines.empty()) {
      ADD_FAILURE() << "page " << p + 1 << " is empty";
      continue;
    }
    // The last line of a page is a prompt score, never a heading.
    EXPECT_EQ(lines.back().kind, Line::Detail) << "page " << p + 1 << " ends with " << lines.back().text.toStdString();
    if (p > 0) {
      EXPECT_EQ(lines.front().kind, Line::Room) << "page " << p + 1;
      const bool sameRoom = lines.front().kind == Line::Room && lines.front().text == room;
      EXPECT_EQ(lines.front().continued, sameRoom) << "page " << p + 1;
      if (sameRoom) ++continuedPages;
      if (sameRoom && lines.size() > 1 && lines[1].kind == Line::Audit && lines[1].text == audit) {
        EXPECT_TRUE(lines[1].continued) << "page " << p + 1;
      }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
      const Line& line = lines[i];
      if (line.kind == Line::Room) room = line.text;
      if (line.kind == Line::Audit) audit = line.text;
      if (line.kind == Line::Detail) {
        EXPECT_FALSE(line.continued);
      } else if (line.continued) {
        // One of the group's rows follows before the next heading of its
        // level or an outer one.
        bool row = false;
        for (size_t j = i + 1; j < lines.size() && !row; ++j) {
          if (lines[j].kind == Line::Detail) row = true;
          else if (lines[j].kind == Line::Room || (line.kind == Line::Audit && lines[j].kind == Line::Audit)) break;
        }
        EXPECT_TRUE(row) << "page " << p + 1 << ": " << line.text.toStdString()
                         << " (continued) is followed by no row of its own";
      }
    }
  }
  return continuedPages;
}

class ContinuedHeadingTest : public LayoutTest, public ::testing::WithParamInterface<int> {};

TEST_P(ContinuedHeadingTest, HeadingsRepeatOnEveryContinuingPageAndNeverEndAPage) {
  MakeBuilding();
  const report::Document doc = Run(ScoresTemplate(GetParam()));
  ASSERT_GE(doc.pageCount(), 3);
  EXPECT_GT(ExpectContinuedHeadings(doc), 0);
}

// Detail heights that put page breaks at every place in a group.
INSTANTIATE_TEST_SUITE_P(DetailHeights, ContinuedHeadingTest, ::testing::Values(250, 280, 310, 345, 390, 430, 520),
                         [](const auto& info) { return "Height" + std::to_string(info.param); });

// The same with group footers, as the prompt scores report has: an empty
// footer after each audit, and one after each room too. A footer never opens
// a page alone under its group's continued header.
struct FooterCase {
  const char* name;
  QStringList footers;
};

class ContinuedHeadingWithFootersTest : public LayoutTest,
                                        public ::testing::WithParamInterface<std::tuple<int, FooterCase>> {};

TEST_P(ContinuedHeadingWithFootersTest, AContinuedHeadingIsFollowedByARowOfItsGroup) {
  MakeBuilding();
  const auto& [height, footers] = GetParam();
  const report::Document doc = Run(ScoresTemplate(height, footers.footers));
  ASSERT_GE(doc.pageCount(), 3);
  EXPECT_GT(ExpectContinuedHeadings(doc), 0);
}

INSTANTIATE_TEST_SUITE_P(
    DetailHeights, ContinuedHeadingWithFootersTest,
    ::testing::Combine(::testing::Values(250, 280, 310, 345, 390, 430, 520),
                       ::testing::Values(FooterCase{"AuditFooter", {"BAND GROUPFOOTER 2 HEIGHT 150"}},
                                         FooterCase{"AuditAndRoomFooters",
                                                    {"BAND GROUPFOOTER 2 HEIGHT 150", "BAND GROUPFOOTER 1 HEIGHT 300"}})),
    [](const auto& info) {
      return "Height" + std::to_string(std::get<0>(info.param)) + std::get<1>(info.param).name;
    });

TEST_F(LayoutTest, ContinuedFollowsTheHeadingTextInThePdf) {
  MakeBuilding();
  report::ReportControl c;
  Prepare(c, ScoresTemplate(345));
  PrintedText(c);
  const QStringList pages = PdfPages(printed_);
  ASSERT_GE(pages.size(), 2);
  const QStringList second = Lines(pages[1]);
  // Page 2: the page header, then the room and audit that go on from page 1.
  ASSERT_GE(second.size(), 3);
  EXPECT_EQ(second[0], "Prompt scores");
  EXPECT_TRUE(second[1].endsWith(" (continued)")) << second.join('\n').toStdString();
}

// The report's title: the first text its header prints.
struct TitleCase {
  const char* name;
  QStringList formulas;
  const char* title;
  const char* fileName;
};

class TitleTest : public LayoutTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleTest, TheTitleOfPageOneNamesTheDocumentAndTheFile) {
  const TitleCase& t = GetParam();
  const QString tpl = WriteTemplate("KXReport_003.rpt", {"FROM [Room Info]",
                                                         "BAND REPORTHEADER",
                                                         "TEXT 0 0 10800 \"{@ShowTitle}\" CENTER BOLD SIZE 14 WHEN {@ShowTitle}",
                                                         "TEXT 0 0 10800 \"Audit Rollup by{@ShowSortFieldName}\" CENTER BOLD SIZE 14 WHEN {@ShowTitle} = ''",
                                                         "TEXT 0 380 10800 \"{@ShowFormula}\" CENTER",
                                                         "BAND DETAIL",
                                                         "FIELD 0 0 1500 {Room Info.Room Number}"});
  const report::Document doc = Run(tpl, t.formulas);
  EXPECT_EQ(doc.title, QString::fromUtf8(t.title));
  EXPECT_EQ(report::ReportWindow::SuggestedPdfName(doc.title), QString::fromUtf8(t.fileName));

  // The PDF carries the title.
  const QString pdf = TempRoot() + "titled.pdf";
  ASSERT_EQ(report::WritePdf(doc, pdf), report::RenderResult::Done);
  QProcess info;
  info.start("pdfinfo", {pdf});
  ASSERT_TRUE(info.waitForFinished(60000));
  bool found = false;
  for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split('\n'))
    if (line.startsWith("Title:")) {
      found = true;
      EXPECT_EQ(line.mid(6).trimmed(), QString::fromUtf8(t.title));
    }
  EXPECT_TRUE(found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TitleTest,
    ::testing::Values(TitleCase{"TypedTitle", {"ShowTitle= 'Rooms of the east wing'"}, "Rooms of the east wing",
                                "Rooms of the east wing.pdf"},
                      TitleCase{"CatalogueTitleWithSortFieldName",
                                {"ShowFormula= 'All available data in X'", "ShowSortFieldName= ' Building'"},
                                "Audit Rollup by Building", "Audit Rollup by Building.pdf"},
                      TitleCase{"SlashesBecomeHyphensInTheName", {"ShowTitle= 'Floors 1/2 and 3/4'"},
                                "Floors 1/2 and 3/4", "Floors 1-2 and 3-4.pdf"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, AReportWithoutHeaderTextIsNamedAfterItsTemplate) {
  const QString tpl = WriteTemplate("KXReport_012.rpt", {"FROM [Room Info]", "BAND DETAIL", "FIELD 0 0 1500 {Room Info.Room Number}"});
  EXPECT_EQ(Run(tpl).title, "KXReport_012");
}

}  // namespace
}  // namespace report_test
