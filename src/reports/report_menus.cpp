/*
 * Turns the report templates in the program folder into items of four menus and starts a report
 * when its item is clicked. BuildReportMenus stores each report's number in the item's Tag
 * property, and ReportMenuClick reads it back at the click. The click handlers are tied to menu
 * and position, not to a report, so ConnectReportMenus may run before or after the menus are
 * filled.
 */
#include "reports/report_menus.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>

#include <algorithm>

#include "mainwindow/audit_main.h"
#include "program/frame.h"
#include "program/main_state.h"
#include "reports/report_catalogue.h"
#include "reports/report_selection.h"
#include "reports/report_state.h"

namespace reports {

namespace {

// Items are numbered from 1 to 20 in each menu, and reports beyond the twentieth get no item.
constexpr int kItemsPerMenu = 20;
// The item's report number travels in this property as text.
constexpr char kTagProperty[] = "Tag";

kit::ControlArray<QAction>* MenuArray(mainwindow::Audit_Main& form, ReportMenu menu) {
  switch (menu) {
    case ReportMenu::Rollup: return &form.OPTAUDRPTRUP;
    case ReportMenu::Summary: return &form.OPTAUDRPTSUM;
    case ReportMenu::Detail: return &form.OPTAUDRPTDTL;
    case ReportMenu::TableListings: return &form.OPTAUDRPTSTBLST;
  }
  return nullptr;
}

QString HeadingPrefix(ReportMenu menu) {
  switch (menu) {
    case ReportMenu::Rollup: return QStringLiteral("Audit Rollup by ");
    case ReportMenu::Summary: return QStringLiteral("Audit Summary Listing by ");
    case ReportMenu::Detail: return QStringLiteral("Audit Detail Listing by ");
    case ReportMenu::TableListings: return QStringLiteral("Table Listing of ");
  }
  return {};
}

void Disable(QAction* item) {
  if (item != nullptr) item->setEnabled(false);
}

}  // namespace

void BuildReportMenus() {
  auto* form = mainwindow::MainForm();
  if (form == nullptr) return;

  // The template names, upper case, in ascending order.
  QDir folder(program::ProgramFolder);
  QStringList names;
  for (const QString& name : folder.entryList({QStringLiteral("KXReport_*.rpt")}, QDir::Files)) {
    names << name.trimmed().toUpper();
  }
  // Items are handed out in this order. Because the numbers have three digits, text order is also
  // number order: 009 comes before 010.
  std::sort(names.begin(), names.end());

  // No template: no Reports menu.
  if (names.isEmpty()) {
    Disable(form->RPT);
    return;
  }

  // One item for each report with a definition file.
  int counters[4] = {0, 0, 0, 0};
  for (const QString& name : names) {
    // Cuts off the 9 characters of "KXReport_" and the 4 of ".rpt": "KXREPORT_007.RPT" has 16
    // characters, which leaves "007". A variant such as "KXREPORT_021_Q.RPT" leaves "021_Q", which
    // is no number and so gets no item of its own.
    const QString numberText = name.mid(9, name.size() - 9 - 4);
    const QString definition = program::ProgramFolder + QStringLiteral("KXReport_") + numberText + QStringLiteral(".cfg");
    if (!QFile::exists(definition)) continue;
    const auto number = ReportNumberOf(numberText);
    if (!number) continue;
    const DefinitionHeader header = ReadDefinitionHeader(definition);

    QString caption = header.title;
    if (caption.contains(QStringLiteral("*SF"))) {
      // The whole title is tried as a token first, then its last five characters, the length of
      // "*SF2*". "Rooms by *SF2*" keeps its first 9 characters and gets the user's name for field
      // 2 appended. A token elsewhere in the title stays as it is.
      if (auto n = SortFieldToken(caption)) {
        caption = program::SortFieldName(*n);
      } else if (auto m = SortFieldToken(caption.right(5))) {
        caption = caption.left(caption.size() - 5) + program::SortFieldName(*m);
      }
    }

    std::optional<ReportMenu> menu;
    const QString group = header.group.toLower();
    const QString kind = header.kind.toLower();
    if (group == QStringLiteral("audit listings")) {
      if (kind == QStringLiteral("rollup")) {
        menu = ReportMenu::Rollup;
      } else if (kind == QStringLiteral("summary")) {
        menu = ReportMenu::Summary;
      } else if (kind == QStringLiteral("detail")) {
        menu = ReportMenu::Detail;
      }
    } else if (group == QStringLiteral("table listings")) {
      // The kind is not looked at for table listings, whereas an audit listing of unknown kind is
      // left out.
      menu = ReportMenu::TableListings;
    }
    if (!menu) continue;
    // The enum's order serves as the index, so it must agree with the counter checks at the end.
    // Counting comes before the limit test, so reports that find no item still keep their menu
    // enabled.
    const int index = ++counters[static_cast<int>(*menu)];
    auto* items = MenuArray(*form, *menu);
    if (index > kItemsPerMenu || items == nullptr || !items->Has(index)) continue;
    QAction* item = (*items)[index];
    item->setProperty(kTagProperty, QString::number(*number));
    kit::SetMenuCaption(item, caption);
    item->setVisible(true);
  }

  // Menus without reports are disabled.
  if (counters[0] == 0) Disable(form->TMPRUP);
  if (counters[1] == 0) Disable(form->TMPSUM);
  if (counters[2] == 0) Disable(form->TMPDTL);
  if (counters[3] == 0) Disable(form->TMPTBL);
  // The audit menu goes only when all three of its kinds are empty; table listings do not count
  // here.
  if (counters[0] + counters[1] + counters[2] == 0) Disable(form->TMPAUD);
  if (counters[0] + counters[1] + counters[2] + counters[3] == 0) Disable(form->RPT);
}

void ReportMenuClick(ReportMenu menu, int index) {
  auto* form = mainwindow::MainForm();
  if (form == nullptr) return;
  auto* items = MenuArray(*form, menu);
  if (items == nullptr || !items->Has(index)) return;
  ReportHeading = HeadingPrefix(menu);
  // The tag is text, so it is converted back: report 007 was stored as "7" and gives 7.
  const int number = (*items)[index]->property(kTagProperty).toString().toInt();
  PrepareReportData(static_cast<std::int16_t>(number));
}

void ConnectReportMenus(mainwindow::Audit_Main& form) {
  for (ReportMenu menu : {ReportMenu::Rollup, ReportMenu::Summary, ReportMenu::Detail, ReportMenu::TableListings}) {
    auto* items = MenuArray(form, menu);
    for (int i = 1; i <= kItemsPerMenu; ++i) {
      // Every existing item is connected, filled or not. The menu and position are captured by
      // value because the loop variables do not outlive this call.
      if (items->Has(i)) kit::OnMenuClick((*items)[i], [menu, i] { ReportMenuClick(menu, i); });
    }
  }
}

}  // namespace reports
