/*
 * Runs reports over the sample building and checks the text they produce, once as print jobs and
 * once in the report window. A test first calls Start(), then registers a handler for the
 * "ReportSetup" modal that plays the user, and only then starts the report, because the setup
 * window opens and is answered inside that call. The printing tests read the result back through
 * PrintedText(), while the window tests go in by the menu and take the lines from the laid-out
 * page. Options and headings are passed through globals of program and reports, so they are set
 * before the report starts.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>

#include <map>

#include "database/building_db.h"
#include "mainwindow/audit_main.h"
#include "platform/report/report_window.h"
#include "program/main_state.h"
#include "program/report_options.h"
#include "reports/report_selection.h"
#include "reports/report_setup.h"
#include "reports_fixture.h"

namespace {

using reports_test::ReportsTest;

// One row of the catalogue. An empty field leaves the setup window's narrowing alone, and start is
// then not used. The expected words must be parted by single spaces, because the test splits on
// that character.
struct CatalogueCase {
  const char* name;
  int report;
  const char* field;  // caption of the field narrowed ("" none)
  const char* start;
  bool hide, appa;
  const char* expected;  // words of one line, in order
  const char* absent;    // a word the report must not show ("" none)
};

class CatalogueTest : public ReportsTest, public ::testing::WithParamInterface<CatalogueCase> {};

// Starts the report by its number, prints it and looks for one line in the text. The narrowed
// cases also name a word that must have gone, since the expected line alone could come from an
// unnarrowed report too.
TEST_P(CatalogueTest, RunsOnTheSampleBuildingToPdf) {
  const CatalogueCase& c = GetParam();
  ASSERT_FALSE(Start().has_value());
  // Both switches are globals and are written in each case, also when false, so that a value from
  // an earlier case in the same process cannot carry over.
  program::CurrentReportOptions.hideConfidentialInformation = c.hide;
  program::AppaScoring = program::ToFlag(c.appa);
  Ui().OnModal(QStringLiteral("ReportSetup"), [&](QWidget& w) {
    auto& setup = static_cast<reports::ReportSetup&>(w);
    setup.show();
    // An empty string begins with its terminating zero, so this is false for "".
    if (*c.field) {
      // findText gives -1 for a caption that is not in the list, and the box then has no
      // selection. Captions in the table must therefore match the list's text exactly.
      setup.Combo1->setCurrentIndex(setup.Combo1->findText(QString::fromUtf8(c.field)));
      setup.MainText1->setText(QString::fromUtf8(c.start));
      // Setting text from code moves no focus, so the handler that takes over the typed start
      // value is called by hand.
      setup.MainText1_LostFocus();
    }
    // Option1[1] sends the report to a print job. Option1[0], the default, would open the browse
    // window and leave nothing for PrintedText() to read.
    setup.Option1[1]->setChecked(true);
    setup.Command1->click();
    return 0;
  });
  const int jobs = seam_->jobs();
  reports::ReportHeading = QStringLiteral("Heading ");
  reports::PrepareReportData(static_cast<std::int16_t>(c.report));
  // Exactly one new job must exist before its text is read, so the test stops here otherwise.
  ASSERT_EQ(seam_->jobs(), jobs + 1);
  const QString text = PrintedText();
  QStringList words = QString::fromUtf8(c.expected).split(QLatin1Char(' '));
  // Words hold characters with a meaning in patterns: unescaped, "FILLED?" would make the D
  // optional and the dot in "86.00" would match any character.
  for (QString& w : words) w = QRegularExpression::escape(w);
  // Lets columns be padded by any number of spaces but keeps the words on one line. "101 RECEPTION
  // 2 86.00" becomes 101, spaces, RECEPTION, spaces, 2, spaces, 86\.00, with anything before and
  // after. The ends are open, so the first and last words may also match as part of longer ones.
  const QRegularExpression line(QStringLiteral("(^|\\n)[^\\n]*") + words.join(QStringLiteral(" +")) + QStringLiteral("[^\\n]*"));
  EXPECT_TRUE(line.match(text).hasMatch()) << text.toStdString();
  // The absent word is searched in the whole text, not only in the matched line.
  if (*c.absent) {
    EXPECT_FALSE(text.contains(QString::fromUtf8(c.absent))) << text.toStdString();
  }
  EXPECT_TRUE(text.contains(QStringLiteral("\u00A9 2026 DA Vedir")));
}

// The rows support each other: room 101 has audits of 76.00 and 96.00, so its rollup shows 2
// audits and (76 + 96) / 2 = 86.00. Narrowed from 2024-04-01, only the audit of 2024-04-08 is
// left, which gives 1 and 96.00, and 76.00 must not appear. A change to the sample building has to
// be followed through in such related rows.
INSTANTIATE_TEST_SUITE_P(
    Reports, CatalogueTest,
    ::testing::Values(CatalogueCase{"RollupByRoom", 1, "", "", false, false, "101 RECEPTION 2 86.00", ""},
                      CatalogueCase{"RollupByRoomFromADate", 1, "Date of Audit", "2024-04-01", false, false,
                                    "101 RECEPTION 1 96.00", "76.00"},
                      CatalogueCase{"RollupAppa", 1, "", "", false, true, "APPA level", ""},
                      CatalogueCase{"SummaryByRoom", 8, "", "", false, false, "CHECK WINDOWS", ""},
                      CatalogueCase{"SummaryConfidential", 8, "", "", true, false, "101 RECEPTION", "JDOE"},
                      CatalogueCase{"RollupByRoomType", 2, "", "", false, false, "OFFICE OFFICE 2 86.00", ""},
                      CatalogueCase{"RollupBySortField1", 3, "", "", false, false, "Rollup - Floor", ""},
                      CatalogueCase{"RollupBySortField1Values", 3, "", "", false, false, "1 3 82.90", ""},
                      CatalogueCase{"RollupBySortField4", 6, "", "", false, false, "Rollup - Zone", ""},
                      CatalogueCase{"RollupByAuditor", 7, "", "", false, false, "JDOE JOHN DOE 2 76.35", ""},
                      CatalogueCase{"SummaryByDate", 9, "", "", false, false, "2024-04-08", ""},
                      CatalogueCase{"SummaryByDateFirstRoom", 9, "Date of Audit", "2024-04-08", false, false,
                                    "101 RECEPTION 02:30 pm MROE 96.00", "JDOE"},
                      CatalogueCase{"SummaryByDateSecondRoom", 9, "Date of Audit", "2024-04-08", false, false,
                                    "201 LECTURE HALL 03:00 pm MROE 60.00", "JDOE"},
                      CatalogueCase{"SummaryByRoomType", 10, "", "", false, false, "REST RESTROOM", ""},
                      CatalogueCase{"SummaryByAuditor", 11, "", "", false, false, "MROE MARY ROE", ""},
                      CatalogueCase{"RoomTypes", 13, "", "", false, false, "CLASS CLASSROOM", ""},
                      CatalogueCase{"Auditors", 14, "Auditor ID", "MROE", false, false, "MROE MARY ROE", "JOHN DOE"},
                      CatalogueCase{"Rooms", 12, "", "", false, false, "B01 STORE ROOM", ""},
                      CatalogueCase{"PromptQuestions", 15, "", "", false, false, "SOAP DISPENSER FILLED? Yes Yes 10 0", ""},
                      CatalogueCase{"PromptQuestionPreferredNo", 15, "", "", false, false, "ANY LEAKS? Yes No 1 10", ""},
                      CatalogueCase{"PromptNotAsked", 15, "", "", false, false, "MIRROR CLEAN? No Yes 10 0", ""},
                      CatalogueCase{"PromptReadingRange", 15, "Prompt", "00020", false, false,
                                    "Reading range: lowest 18.0 target 21.0 highest 24.0", "SOAP DISPENSER"},
                      CatalogueCase{"PromptParagraph", 15, "", "", false, false, "Paragraph header: REMARKS", ""},
                      CatalogueCase{"Comments", 16, "", "", false, false, "N100 WELL DONE THE ROOM WAS IN GOOD ORDER", ""},
                      CatalogueCase{"CommentCategories", 16, "Comment Code", "N100", false, false, "GEN GENERAL COMMENTS",
                                    "DUSTY SURFACES"},
                      CatalogueCase{"SchemePromptWeights", 17, "", "", false, false, "00010 RESTROOM SUPPLIES 3", ""},
                      CatalogueCase{"SchemeRoomTypes", 17, "", "", false, false, "REST RESTROOM", ""},
                      CatalogueCase{"SchemeRoomTypeNarrowed", 17, "Room Type", "REST", false, false, "00003 TRASH REMOVAL 1",
                                    "DUSTING"},
                      CatalogueCase{"SortFieldValueNames", 18, "", "", false, false, "Department", ""},
                      CatalogueCase{"SortFieldValues", 18, "", "", false, false, "Z1 ZONE ONE", ""},
                      CatalogueCase{"Readings", 20, "", "", false, false,
                                    "2024-03-04 09:15 am JDOE 76.00 00020 ROOM TEMPERATURE 21.5 18.0 21.0 24.0", ""},
                      CatalogueCase{"ReadingsFromADate", 20, "Date of Audit", "2024-04-01", false, false,
                                    "2024-04-08 02:30 pm MROE 96.00 00020 ROOM TEMPERATURE 19.0", "21.5"}),
    [](const auto& info) { return std::string(info.param.name); });

// The footer is changed after Start() and must reach a report started later in the same run. The
// heading is only a beginning that ends in a space; the report adds its own name, which gives
// "Table Listing of Rooms".
TEST_F(ReportsTest, TheCustomFooterShowsOnTheNextReport) {
  ASSERT_FALSE(Start().has_value());
  program::ReportCustomFooter = QStringLiteral("Facilities desk");
  Ui().OnModal(QStringLiteral("ReportSetup"), [&](QWidget& w) {
    auto& setup = static_cast<reports::ReportSetup&>(w);
    setup.show();
    setup.Option1[1]->setChecked(true);
    setup.Command1->click();
    return 0;
  });
  reports::ReportHeading = QStringLiteral("Table Listing of ");
  reports::PrepareReportData(12);
  const QString text = PrintedText();
  EXPECT_TRUE(text.contains(QStringLiteral("Facilities desk"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Table Listing of Rooms"))) << text.toStdString();
}

// One run from the menu. The zoom is an upper limit rather than an exact value, and expected is
// compared with a whole line, so it must name each column that has text.
struct WindowRunCase {
  const char* name;
  bool tableListing;       // the item of Table listings, else of Audit history > Rollup
  const char* heading;     // of the setup window
  int zoomItem;            // Options > Setup > Reports: 2 "75%", 3 "100%", 4 "125%"
  int zoom;
  const char* expected;    // words of one line of the report window's first page
};

class WindowRunTest : public ReportsTest, public ::testing::WithParamInterface<WindowRunCase> {};

// The words of each line of a laid-out page: items at the same height, from left to right.
QStringList PageLines(const report::Document& doc, int page) {
  // The sorted maps give the order: outer keys run down the page, inner keys from left to right.
  // Tops are rounded, so 99.8 and 100.2 share row 100, whereas 100.4 and 100.6 fall into rows 100
  // and 101. Two texts with the same row and left edge would leave only the later one.
  std::map<int, std::map<double, QString>> rows;
  for (const report::PageItem& item : doc.pages[page]) {
    // Blank items are skipped, as they would add extra spaces to the joined line and spoil the
    // exact comparison.
    if (item.kind == report::PageItem::Kind::Text && !item.text.trimmed().isEmpty())
      rows[qRound(item.rect.top())][item.rect.left()] = item.text.simplified();
  }
  QStringList lines;
  for (const auto& [top, items] : rows) {
    QStringList words;
    for (const auto& [left, text] : items) words << text;
    lines << words.join(QLatin1Char(' '));
  }
  return lines;
}

// Triggers the menu actions instead of calling PrepareReportData, so the heading set by the menu
// is checked too.
TEST_P(WindowRunTest, TheMenuItemRunsTheReportInTheReportWindowAtTheChosenZoom) {
  const WindowRunCase& c = GetParam();
  ASSERT_FALSE(Start().has_value());
  // The item numbers start at 2, hence the subtraction below: item 4 takes index 2, which is
  // KX_SET_4.
  QAction* zoomItems[] = {Form().KX_SET_2, Form().KX_SET_3, Form().KX_SET_4};
  zoomItems[c.zoomItem - 2]->trigger();
  // Filled in the handler while the setup window is open and compared after the run.
  QString heading, title;
  Ui().OnModal(QStringLiteral("ReportSetup"), [&](QWidget& w) {
    auto& setup = static_cast<reports::ReportSetup&>(w);
    setup.show();
    heading = setup.Labelrt->text();
    title = setup.windowTitle();
    EXPECT_TRUE(setup.Option1[0]->isChecked());  // "Browse Window"
    setup.Command1->click();
    return 0;
  });
  const int jobs = seam_->jobs();
  (c.tableListing ? Form().OPTAUDRPTSTBLST[1] : Form().OPTAUDRPTRUP[1])->trigger();
  EXPECT_EQ(title, QStringLiteral("Report setup"));
  EXPECT_EQ(heading, QString::fromUtf8(c.heading));
  EXPECT_EQ(seam_->jobs(), jobs);  // nothing printed
  report::ReportWindow* window = Form().CrystalReport1.LastWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  // The chosen zoom, lowered only where the screen is too narrow to show a
  // page's whole width at it (the window is then as wide as the screen allows).
  EXPECT_LE(window->Zoom(), c.zoom);
  // The page fits the visible width, so no sideways scrolling is needed.
  EXPECT_LE(window->pageView->width(), window->scrollArea->viewport()->width());
  // A lowered zoom is accepted only if the window already takes about 95 percent of the screen's
  // width. On a screen 1366 wide, 1366 * 95 / 100 is 1297 in whole numbers, less 1 for rounding,
  // so at least 1296.
  if (window->Zoom() < c.zoom) {
    EXPECT_GE(window->frameGeometry().width(), window->screen()->availableGeometry().width() * 95 / 100 - 1);
  }
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());  // reopened while the window stays
  // Page indexes start at 0. The list compares whole lines, so one missing or additional column
  // fails here, unlike in the catalogue's pattern.
  const QStringList lines = PageLines(window->document(), 0);
  EXPECT_TRUE(lines.contains(QString::fromUtf8(c.expected))) << lines.join(QLatin1Char('\n')).toStdString();
  window->close();
}

INSTANTIATE_TEST_SUITE_P(
    Reports, WindowRunTest,
    ::testing::Values(WindowRunCase{"RollupByRoomAt125", false, "Audit Rollup by Room", 4, 125,
                                    "101 RECEPTION 2 86.00 76.00 96.00 2024-04-08"},
                      WindowRunCase{"RollupByRoomAt75", false, "Audit Rollup by Room", 2, 75,
                                    "201 LECTURE HALL 1 60.00 60.00 60.00 2024-04-08"},
                      WindowRunCase{"RoomsAt100", true, "Table Listing of Rooms", 3, 100,
                                    "101 RECEPTION OFFICE 1 E ADM Z1 MAIN ENTRANCE"}),
    [](const auto& info) { return std::string(info.param.name); });

// With nothing to choose in the list, a typed start value must neither stop the report nor narrow
// it: the text still says "All available data in".
TEST_F(ReportsTest, AReportWithoutNarrowingFieldsOffersAnEmptyDisabledList) {
  ASSERT_FALSE(Start().has_value());
  Ui().OnModal(QStringLiteral("ReportSetup"), [&](QWidget& w) {
    auto& setup = static_cast<reports::ReportSetup&>(w);
    setup.show();
    EXPECT_EQ(setup.Combo1->count(), 0);
    EXPECT_FALSE(setup.Combo1->isEnabled());
    EXPECT_EQ(setup.CurrentRow(), 0);
    setup.MainText1->setText(QStringLiteral("X"));
    setup.MainText1_LostFocus();  // row 0, which no report reads
    setup.Option1[1]->setChecked(true);
    setup.Command1->click();
    return 0;
  });
  reports::ReportHeading = QStringLiteral("Table Listing of ");
  reports::PrepareReportData(18);
  const QString text = PrintedText();
  EXPECT_TRUE(text.contains(QStringLiteral("All available data in"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Table Listing of Sort Field Values"))) << text.toStdString();
}

}  // namespace
