// Runs one report job into a PDF file, for writing and checking templates.
//
//   render_report TEMPLATE DATAFILE OUT.pdf [--formula "Name= value"]... [--selection TEXT]
//                 [--second-selection TEXT]
//
// The formulas fill the slots from 0 in the order given. Without a display the
// tool draws on Qt's offscreen platform.
#include <QApplication>
#include <QDateTime>
#include <QStringList>

#include <cstdio>

#include "platform/report/report_control.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: render_report TEMPLATE DATAFILE OUT.pdf [--formula \"Name= value\"]... [--selection TEXT]\n"
               "                     [--second-selection TEXT]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  QStringList positional;
  report::JobInput job;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == QLatin1String("--formula") && hasValue)
      job.formulas << args[++i];
    else if (a == QLatin1String("--selection") && hasValue)
      job.selection = args[++i];
    else if (a == QLatin1String("--second-selection") && hasValue)
      job.secondSelection = args[++i];
    else if (a.startsWith(QLatin1String("--")))
      return Usage();
    else
      positional << a;
  }
  if (positional.size() != 3 || job.formulas.size() > report::ReportControl::FormulaSlots) return Usage();
  job.templateFile = positional[0];
  job.dataFile = positional[1];
  QString error;
  const short status = report::WriteJobPdf(job, positional[2], QDateTime::currentDateTime(), &error);
  if (status != report::JobOk) {
    std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
    return 1;
  }
  return 0;
}
