#pragma once
// The started program on the sample building with its rooms, codes and
// audits emptied, so that each test adds the rows it needs, and a RoomRange
// window loaded over it. Helpers add rows, check lines and read the lists.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTreeWidget>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/building_db.h"
#include "database/records.h"
#include "fixtures/started_program.h"
#include "mainwindow/setup_page.h"
#include "platform/dao/dao.h"
#include "program/main_state.h"
#include "randomrooms/random_state.h"
#include "randomrooms/room_range.h"

namespace randomroomstest {

using testsupport::T;

class RoomRangeTest : public fixtures::StartedProgramTest {
 protected:
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    ASSERT_FALSE(Start().has_value());
    for (dao::Recordset* table :
         {database::TblAuditMain.get(), database::TblRoomInfo.get(), database::TblRoomTypes.get(),
          database::TblSortField(1), database::TblSortField(2), database::TblSortField(3), database::TblSortField(4)})
      Empty(*table);
    for (int n = 0; n < 4; ++n) Form().Setup->Text2[n]->clear();
    Form().Setup->Text9[4]->setText(QStringLiteral("80.00"));
    Ui().ClearCalls();
  }
  void TearDown() override {
    window_.reset();
    fixtures::StartedProgramTest::TearDown();
  }

  static void Empty(dao::Recordset& table) {
    table.SetIndex(QString());
    while (table.RecordCount() > 0) {
      table.MoveFirst();
      table.Delete();
    }
  }
  // A room with its type and sort-field codes (null pointers leave Null).
  static void Room(const char* number, const char* type = nullptr, std::array<const char*, 4> sortFields = {},
                   const char* name = nullptr) {
    database::RoomInfoRecord r;
    r.roomNumber = T(number);
    if (name) r.roomName = T(name);
    if (type) r.roomType = T(type);
    for (int n = 0; n < 4; ++n)
      if (sortFields[n]) r.sortField[n] = T(sortFields[n]);
    dao::Recordset& rs = *database::TblRoomInfo;
    rs.AddNew();
    r.Write(rs);
    rs.Update();
  }
  static void Audit(const char* room, const char* date, std::optional<double> score, const char* time = "09:00 am") {
    static int id = 0;
    database::AuditMainRecord a;
    a.auditId = ++id;
    a.roomNumber = T(room);
    a.date = T(date);
    a.time = T(time);
    a.schemeNumber = T("STD");
    a.score = score;
    dao::Recordset& rs = *database::TblAuditMain;
    rs.AddNew();
    a.Write(rs);
    rs.Update();
  }
  // A code of "Room Types" (group 0) or of sort-field table 1 to 4.
  static void Code(int group, const char* code, const char* description = "") {
    dao::Recordset& rs = group == 0 ? *database::TblRoomTypes : *database::TblSortField(group);
    rs.AddNew();
    rs.Set(0, dao::Variant(T(code)));
    rs.Set(1, dao::Variant(T(description)));
    rs.Update();
  }

  // The window, loaded as its opening does.
  randomrooms::RoomRange& Window() {
    if (!window_) {
      window_ = std::make_unique<randomrooms::RoomRange>(&Form());
      window_->Form_Load();
    }
    return *window_;
  }

  static QTreeWidgetItem* Line(QTreeWidget* list, const QString& text) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(0) == text) return list->topLevelItem(i);
    ADD_FAILURE() << "no line " << text.toStdString();
    static QTreeWidgetItem none;
    return &none;
  }
  static void Check(QTreeWidget* list, std::initializer_list<const char*> texts, bool on = true) {
    for (const char* text : texts) Line(list, T(text))->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
  }
  // A column of every line, in list order.
  static std::vector<std::string> Column(const QTreeWidget* list, int column = 0) {
    std::vector<std::string> out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) out.push_back(list->topLevelItem(i)->text(column).toStdString());
    return out;
  }
  static std::vector<std::string> CheckedLines(const QTreeWidget* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->checkState(0) == Qt::Checked) out.push_back(list->topLevelItem(i)->text(0).toStdString());
    return out;
  }
  static std::vector<std::string> Items(const QListWidget* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
  }
  std::vector<std::string> Titles() {
    std::vector<std::string> out;
    for (const auto& call : Ui().MessageBoxes()) out.push_back(call.title.toStdString());
    return out;
  }
  std::vector<std::string> Results() { return Column(Window().ListView1); }

  // The history options as the user sets them.
  void DateRule(const char* since) {
    Window().Check1->setChecked(true);
    Window().Check1_Click();
    Window().Text2->setText(T(since));
  }
  void FailedRule(const char* n) {
    Window().Check2->setChecked(true);
    Window().Check2_Click();
    Window().Text3->setText(T(n));
  }
  // The area page's Continue; true when the how-many page followed.
  bool Continue() {
    Window().Command1_Click();
    return Window().Frame1->isVisibleTo(&Window()) && Window().Frame3->isHidden();
  }
  // The number of rooms typed with "Number of rooms" chosen.
  void Number(const char* n) {
    Window().Option1[0]->setChecked(true);
    Window().Option1_Click(0);
    Window().Text1[0]->setText(T(n));
  }
  void Percentage(const char* p) {
    Window().Option1[1]->setChecked(true);
    Window().Option1_Click(1);
    Window().Text1[1]->setText(T(p));
  }

  std::unique_ptr<randomrooms::RoomRange> window_;
};

}  // namespace randomroomstest
