#pragma once
// The started program on the sample building, its Graphs page in front, with
// the tables the graphs read emptied so that each test adds only the rows it
// needs (through the shared table cursors). Helpers choose what the trend is
// drawn by, press "Graph", and read the points back from the chart controls.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "database/building_db.h"
#include "database/records.h"
#include "fixtures/started_program.h"
#include "graphs/chart_controls.h"
#include "graphs/graphs_page.h"
#include "mainwindow/setup_page.h"
#include "platform/dao/dao.h"
#include "program/main_state.h"

namespace graphstest {

using testsupport::T;

// Adds one row through a shared cursor.
template <class Record>
void AddRecord(dao::Recordset& rs, const Record& record) {
  rs.AddNew();
  record.Write(rs);
  rs.Update();
}

class GraphsTest : public fixtures::StartedProgramTest {
 protected:
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    savedLocale_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_FALSE(Start().has_value());
    for (dao::Recordset* table :
         {database::TblAuditMain.get(), database::TblRoomInfo.get(), database::TblRoomTypes.get(),
          database::TblSortField(1), database::TblSortField(2), database::TblSortField(3), database::TblSortField(4),
          database::TblPrompts.get(), database::TblAuditsScore.get()})
      Empty(*table);
    Ui().ClearCalls();
  }
  void TearDown() override {
    QLocale::setDefault(savedLocale_);
    fixtures::StartedProgramTest::TearDown();
  }

  graphs::GraphsPage& Page() { return *Form().Graphs; }
  graphs::GraphControl& Graph() { return *Page().Pegoa1; }
  graphs::PieControl& Pie() { return *Page().Pepcoa1; }

 public:
  // Rows of the building, written through the shared cursors.
  static void Empty(dao::Recordset& table) {
    table.SetIndex(QString());
    while (table.RecordCount() > 0) {
      table.MoveFirst();
      table.Delete();
    }
  }

  static void Room(const char* number, const char* type, std::array<const char*, 4> sortFields = {}) {
    database::RoomInfoRecord r;
    r.roomNumber = T(number);
    if (type) r.roomType = T(type);
    for (int n = 0; n < 4; ++n)
      if (sortFields[n]) r.sortField[n] = T(sortFields[n]);
    AddRecord(*database::TblRoomInfo, r);
  }
  static void Audit(int id, const char* room, const char* date, std::optional<double> score,
                    const char* auditor = "JS1", const char* time = "09:00 am") {
    database::AuditMainRecord a;
    a.auditId = id;
    a.roomNumber = T(room);
    a.date = T(date);
    a.time = T(time);
    a.schemeNumber = T("STD");
    if (auditor) a.auditorId = T(auditor);
    a.score = score;
    AddRecord(*database::TblAuditMain, a);
  }
  // A code of "Room Types" (table 0) or of sort-field table 1 to 4.
  static void Code(int table, const char* code) {
    dao::Recordset& rs = table == 0 ? *database::TblRoomTypes : *database::TblSortField(table);
    rs.AddNew();
    rs.Set(0, dao::Variant(T(code)));
    rs.Update();
  }
  static void Prompt(const char* code, const char* description, const char* type) {
    database::PromptsRecord p;
    p.prompt = T(code);
    p.description = T(description);
    p.type = T(type);
    AddRecord(*database::TblPrompts, p);
  }
  static void Score(int audit, const char* prompt, double score) {
    dao::Recordset& rs = *database::TblAuditsScore;
    rs.AddNew();
    rs.Set("Audit_ID", dao::Variant(audit));
    rs.Set("Prompt", dao::Variant(T(prompt)));
    rs.Set("Score", dao::Variant(score));
    rs.Update();
  }

 protected:
  // The Setup page's thresholds as loaded from the building.
  void Thresholds(const char* acceptable, const char* high, const char* roomScore = "80.00") {
    Form().Setup->Text9[1]->setText(T(acceptable));
    Form().Setup->Text9[2]->setText(T(high));
    Form().Setup->Text9[4]->setText(T(roomScore));
  }

  // Chooses what the trend is drawn by (0 "Date" .. 6 prompts) and presses
  // "Graph"; true when a chart is shown afterwards.
  bool Draw(int trend) {
    Page().Combo1->setCurrentIndex(trend);
    Page().Command9_Click();
    return Page().ShownChart != 0;
  }
  // Types a range for field option `field` and clicks the option, as the
  // user does before pressing "Graph".
  void Range(int field, const char* start, const char* end) {
    Page().GraphOption1[field]->setChecked(true);
    Page().GraphOption1_Click(field);
    Page().MainText1[0]->setText(T(start));
    Page().MainText1[1]->setText(T(end));
  }

  // The points of a chart control as "label=value".
  static std::vector<std::string> Points(const graphs::ChartControl& chart) {
    std::vector<std::string> out;
    for (int i = 0; i < chart.PointCount(); ++i)
      out.push_back((chart.PointLabel(i) + QStringLiteral("=") + QString::number(chart.PointValue(i))).toStdString());
    return out;
  }
  static std::vector<int> Marked(const graphs::PieControl& pie) {
    return std::vector<int>(pie.MarkedSlices().begin(), pie.MarkedSlices().end());
  }
  // The texts of the message boxes shown so far.
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const auto& call : Ui().MessageBoxes()) out.push_back((call.title + ": " + call.text).toStdString());
    return out;
  }

 private:
  QLocale savedLocale_;
};

}  // namespace graphstest
