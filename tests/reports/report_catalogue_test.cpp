#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>

#include "mainwindow/main_state.h"
#include "reports/report_selection.h"
#include "reports/report_setup.h"
#include "reports_fixture.h"

namespace {

using reports_test::ReportsTest;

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

TEST_P(CatalogueTest, RunsOnTheSampleBuildingToPdf) {
  const CatalogueCase& c = GetParam();
  ASSERT_FALSE(Start().has_value());
  Form().HIDEconfidential->setChecked(c.hide);
  mainwindow::AppaScoring = mainwindow::ToFlag(c.appa);
  Ui().OnModal(QStringLiteral("ReportSetup"), [&](QWidget& w) {
    auto& setup = static_cast<reports::ReportSetup&>(w);
    setup.show();
    if (*c.field) {
      setup.Combo1->setCurrentIndex(setup.Combo1->findText(QString::fromUtf8(c.field)));
      setup.MainText1->setText(QString::fromUtf8(c.start));
      setup.MainText1_LostFocus();
    }
    setup.Option1[1]->setChecked(true);
    setup.Command1->click();
    return 0;
  });
  const int jobs = seam_->jobs();
  reports::ReportHeading = QStringLiteral("Heading ");
  reports::PrepareReportData(static_cast<std::int16_t>(c.report));
  ASSERT_EQ(seam_->jobs(), jobs + 1);
  const QString text = PrintedText();
  QStringList words = QString::fromUtf8(c.expected).split(QLatin1Char(' '));
  for (QString& w : words) w = QRegularExpression::escape(w);
  const QRegularExpression line(QStringLiteral("(^|\\n)[^\\n]*") + words.join(QStringLiteral(" +")) + QStringLiteral("[^\\n]*"));
  EXPECT_TRUE(line.match(text).hasMatch()) << text.toStdString();
  if (*c.absent) {
    EXPECT_FALSE(text.contains(QString::fromUtf8(c.absent))) << text.toStdString();
  }
  EXPECT_TRUE(text.contains(QStringLiteral("\u00A9 2026 DA Vedir")));
}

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
                      CatalogueCase{"Rooms", 12, "", "", false, false, "B01 STORE ROOM", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportsTest, TheCustomFooterShowsOnTheNextReport) {
  ASSERT_FALSE(Start().has_value());
  mainwindow::ReportCustomFooter = QStringLiteral("Facilities desk");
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

}  // namespace
