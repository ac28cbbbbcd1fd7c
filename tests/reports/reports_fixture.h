#pragma once
// Report tests: the started program on the sample building with the report
// catalogue in its program folder, jobs printed into a PDF file through the
// printer seam, PDFs read back with pdftotext, and small definition files
// written into the program folder.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QStringList>

#include <memory>

#include "fixtures/started_program.h"
#include "mainwindow/setup_page.h"
#include "platform/report/printing.h"
#include "reports/report_state.h"

namespace reports_test {

class ReportsTest : public fixtures::StartedProgramTest {
 protected:
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    printed_ = ProgramFolder() + QStringLiteral("printed.pdf");
    auto seam = std::make_unique<report::PdfPrinting>(printed_, QStringLiteral("Office Printer"));
    seam_ = seam.get();
    previous_ = report::SetPrinting(std::move(seam));
  }
  void TearDown() override {
    report::SetPrinting(std::move(previous_));
    fixtures::StartedProgramTest::TearDown();
  }

  // Removes every catalogue file from the program folder.
  void RemoveCatalogue() {
    QDir folder(ProgramFolder());
    for (const QString& name : folder.entryList({QStringLiteral("KXReport_*")}, QDir::Files)) folder.remove(name);
  }
  // Writes a file of the program folder from lines joined by `eol`.
  void WriteFile(const QString& name, const QStringList& lines, const QString& eol = QStringLiteral("\n")) {
    QFile f(ProgramFolder() + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write((lines.join(eol) + eol).toUtf8());
  }
  // A template with its definition file of the three header lines and blocks.
  void WriteReport(const QString& number, const QString& group, const QString& kind, const QString& title,
                   const QStringList& blocks = {}) {
    WriteFile(QStringLiteral("KXReport_") + number + QStringLiteral(".rpt"), {QStringLiteral("FROM [Room Info]")});
    WriteFile(QStringLiteral("KXReport_") + number + QStringLiteral(".cfg"), QStringList{group, kind, title} + blocks);
  }

  void SetSortFieldName(int n, const QString& name) { Form().Setup->Text2[n - 1]->setText(name); }

  // The text of the printed PDF, blanks made single.
  QString PrintedText() {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), printed_, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
      ADD_FAILURE() << "pdftotext failed on " << printed_.toStdString();
      return {};
    }
    QStringList lines;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
      if (!line.simplified().isEmpty()) lines << line.simplified();
    }
    return lines.join(QLatin1Char('\n'));
  }

  QString printed_;
  report::PdfPrinting* seam_ = nullptr;
  std::unique_ptr<report::Printing> previous_;
};

}  // namespace reports_test
