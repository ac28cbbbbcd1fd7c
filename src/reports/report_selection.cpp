#include "reports/report_selection.h"

#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QCheckBox>
#include <QTreeWidget>

#include "program/frame.h"
#include "program/main_state.h"
#include "program/report_options.h"
#include "reports/formulate.h"
#include "reports/report_catalogue.h"
#include "reports/report_data_setup.h"
#include "reports/report_runner.h"
#include "reports/report_setup.h"

namespace reports {

namespace {

bool IsDateOfAudit(const QString& caption) {
  return caption.trimmed().compare(QStringLiteral("Date of Audit"), Qt::CaseInsensitive) == 0;
}

}  // namespace

void ClearReportRanges() {
  ReportFieldCount = 0;
  for (auto& row : ReportFieldTable) {
    row[ColStart].clear();
    row[ColEnd].clear();
  }
  for (int i = 1; i < RangeRows; ++i) ReportRangeList[i].fill(QString());
}

void ClearExtendedSelection() {
  UseExtendedSelection = false;
  Formulate& window = FormulateWindow();
  for (QTreeWidget* list : window.ListView1.Items()) {
    for (int i = 0; i < list->topLevelItemCount(); ++i) list->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
  }
  window.Combo1->setCurrentIndex(-1);
  window.Combo1->setEditText(QString());
  window.Check1->setChecked(false);
}

void ResetReportSelectionState() {
  DestroyFormulate();
  ResetReportState();
}

void PrepareReportData(std::int16_t number) {
  const bool retain = program::CurrentReportOptions.retainSearchFormula;
  const bool dateFirst = program::CurrentReportOptions.defaultToDateField;

  // Without "Retain search formula" every report starts without ranges.
  if (!retain) ClearReportRanges();

  // The definition file.
  const Definition def = ReadDefinition(DefinitionPath(number));
  QString titleLine = def.header.title;

  // A title that is a sort-field token becomes the user's name for it.
  ReportSortFieldName.clear();
  bool sortFieldTitle = false;
  if (titleLine.contains(QStringLiteral("*SF"))) {
    if (auto n = SortFieldToken(titleLine)) {
      titleLine = program::SortFieldName(*n);
      ReportSortFieldName = titleLine;
      sortFieldTitle = true;
    }
  }

  // Empty the field rows and the parameters.
  for (auto& row : ReportFieldTable) {
    for (int c = 1; c < FieldColumns; ++c) row[c].clear();
  }
  for (int i = 1; i <= MaxParameters; ++i) {
    for (int a = 1; a <= 4; ++a) ReportParameterGrid[i][a].clear();
  }
  ReportFieldCount = 0;
  ReportParameterCount = 0;

  // The blocks: field rows and optional data.
  bool hasDateField = false;
  for (const DefinitionBlock& b : def.blocks) {
    if (b.caption.startsWith(QLatin1Char('!'))) {
      if (ReportParameterCount >= MaxParameters) continue;
      ++ReportParameterCount;
      auto& p = ReportParameterGrid[ReportParameterCount];
      p[1] = b.caption.mid(1);
      p[2] = b.table;
      p[3] = b.field;
      continue;
    }
    if (ReportFieldCount >= MaxFieldBlocks) continue;
    QString caption = b.caption;
    if (caption.startsWith(QLatin1Char('*'))) {
      const auto n = SortFieldToken(caption);
      caption = n ? program::SortFieldName(*n) : QString();
    }
    if (IsDateOfAudit(caption)) hasDateField = true;
    ++ReportFieldCount;
    FieldRow& row = ReportFieldTable[ReportFieldCount];
    row[ColCaption] = caption;
    row[ColTable] = b.table;
    row[ColField] = b.field;
    row[ColLookupTable] = b.lookupTable;
    row[ColLookupField] = b.lookupField;
    row[ColType] = b.typeWord;
  }

  // "Default to date field": the last "Date of Audit" row moves to row 1.
  if (hasDateField && dateFirst) {
    int last = 0;
    for (int r = 1; r <= ReportFieldCount; ++r) {
      if (IsDateOfAudit(ReportFieldTable[r][ColCaption])) last = r;
    }
    if (last > 1) {
      const FieldRow moved = ReportFieldTable[last];
      for (int r = last; r > 1; --r) ReportFieldTable[r] = ReportFieldTable[r - 1];
      ReportFieldTable[1] = moved;
    }
  }

  // Heading; optional data first when the report asks for any.
  if (ReportParameterCount == 0) {
    ReportHeading += titleLine;
  } else {
    ReportHeading = titleLine;
    program::FormMessage.clear();
    ExcelExportMode = false;
    ShowReportDataSetup();
    program::BringFrameToFront();
    if (program::FormMessage != QStringLiteral("UPDATE")) return;
  }

  // "Retain search formula": each field starts with the range last given
  // for its table and field.
  if (retain) {
    for (int r = 1; r <= MaxFieldBlocks; ++r) {
      FieldRow& row = ReportFieldTable[r];
      if (row[ColTable].isEmpty()) break;
      row[ColStart].clear();
      row[ColEnd].clear();
      for (int i = 1; i < RangeRows; ++i) {
        const auto& kept = ReportRangeList[i];
        if (kept[RangeTable] == row[ColTable] && kept[RangeField] == row[ColField]) {
          row[ColStart] = kept[RangeStart];
          row[ColEnd] = kept[RangeEnd];
          break;
        }
      }
    }
  }

  // Reports 21 to 25: optional data 1 and 2 give the target row's range.
  if (number >= 21 && number <= 25) {
    FieldRow& target = ReportFieldTable[number == 21 ? 1 : 2];
    if (!ReportParameterGrid[1][4].isEmpty()) target[ColStart] = ReportParameterGrid[1][4];
    if (!ReportParameterGrid[2][4].isEmpty()) target[ColEnd] = ReportParameterGrid[2][4];
  }

  // The setup window.
  program::FormMessage.clear();
  ReportTitle.clear();
  CurrentReportNumber = number;
  ShowReportSetup();
  program::BringFrameToFront();
  CurrentReportNumber = 0;

  // Run when the window closed with a destination.
  if (!ReportDestination.isEmpty()) {
    if (ReportTitle.isEmpty() && sortFieldTitle) {
      ReportTitle = def.header.kind.trimmed() + QStringLiteral(" - ") + ReportSortFieldName;
    }
    RunReport(number);
  }

  // Without "Retain search formula" the extended selection serves one
  // report only.
  if (!retain) ClearExtendedSelection();
}

}  // namespace reports
