// The memory of a large report: a listing of every prompt score of the large
// building (2,000,000 rows, some 40,000 pages) run to a report window, which
// is then closed, and the same run cancelled half-way through its layout.
//
//   ReportWindow_Large   the print job to a new report window, and its closing
//   ReportWindow_Cancel  the print job, cancelled in the progress window once
//                        half of the layout is done
//
// Before each run the program notes its resident size (after Qt, the fonts
// and a small report are loaded, as in a program that has shown its windows);
// after the window has closed, or the cancelled run has ended, it must be at
// most twice that: the report's rows and pages are freed and handed back to
// the system. A benchmark fails when it is not, and the sizes are printed. A
// smaller building for quick runs: ZNT_BENCH_ROOMS=500.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <cstdio>
#include <stdexcept>

#include "platform/report/report_control.h"
#include "platform/report/report_progress.h"
#include "platform/report/report_window.h"
#include "support/large_building.h"
#include "support/program_setup.h"
#include "support/quiet_interaction.h"
#include "support/runner/ratio_reporter.h"

namespace {

const bench::LargeBuildingShape& Shape() { return bench::ShapeFromEnvironment(); }

// Under AddressSanitizer freed memory waits in the sanitizer's quarantine (a
// quarter of a gigabyte) rather than going back to the system, so the
// resident size after a run says nothing of what the report freed: the sizes
// are printed, and not held to the target.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kTargetHolds = false;
#else
constexpr bool kTargetHolds = true;
#endif

// Resident and peak resident size in bytes, from /proc.
long long StatusKiB(const char* field) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(static_cast<int>(qstrlen(field))).trimmed().split(' ').first().toLongLong();
  return 0;
}
long long Resident() { return StatusKiB("VmRSS:") * 1024; }
long long Peak() { return StatusKiB("VmHWM:") * 1024; }

QString WriteTemplate(const QString& name, const char* text) {
  const QString file = bench::ScratchFolder(QStringLiteral("report_memory")) + name;
  QFile f(file);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write the template");
  f.write(text);
  return file;
}

const char* kScores =
    "PAGE portrait letter\n"
    "FROM [Audits- Score] INNER JOIN [Audit Main] ON [Audit Main].[Audit_ID] = [Audits- Score].[Audit_ID]\n"
    "ORDER [Audits- Score].[Prompt]\n"
    "GROUP 1 [Audit Main].[Room Number]\n"
    "GROUP 2 [Audit Main].[Audit_ID]\n"
    "BAND REPORTHEADER\n"
    "TEXT 0 0 10800 \"Prompt Scores\" CENTER BOLD SIZE 14\n"
    "BAND PAGEHEADER\n"
    "FIELD 7200 0 3600 PRINTDATE RIGHT\n"
    "TEXT 0 300 1300 \"Date\" BOLD\n"
    "TEXT 1300 300 1100 \"Time\" BOLD\n"
    "TEXT 2400 300 1200 \"Auditor\" BOLD\n"
    "TEXT 3600 300 1100 \"Score\" RIGHT BOLD\n"
    "TEXT 5000 300 900 \"Prompt\" BOLD\n"
    "TEXT 8900 300 900 \"Score\" RIGHT BOLD\n"
    "LINE 0 560 10800\n"
    "BAND GROUPHEADER 1\n"
    "FIELD 0 100 1300 {Audit Main.Room Number} BOLD\n"
    "BAND GROUPHEADER 2\n"
    "FIELD 0 50 1300 {Audit Main.Date}\n"
    "FIELD 1300 50 1100 {Audit Main.Time}\n"
    "FIELD 2400 50 1200 {Audit Main.AuditorID}\n"
    "FIELD 3600 50 1100 {Audit Main.Score} RIGHT FORMAT \"0.00\"\n"
    "BAND DETAIL\n"
    "FIELD 5000 0 900 {Audits- Score.Prompt}\n"
    "FIELD 8900 0 900 {Audits- Score.Score} RIGHT FORMAT \"0\"\n"
    "BAND PAGEFOOTER\n"
    "TEXT 7200 0 3600 \"Page {PAGE} of {PAGES}\" RIGHT\n";

const char* kSmall =
    "PAGE portrait letter\n"
    "FROM [Room Info]\n"
    "WHERE [Room Info].[Room Number] < '0003'\n"
    "BAND REPORTHEADER\n"
    "TEXT 0 0 10800 \"Rooms\" CENTER BOLD SIZE 14\n"
    "BAND DETAIL\n"
    "FIELD 0 0 1500 {Room Info.Room Number}\n"
    "BAND PAGEFOOTER\n"
    "TEXT 0 0 10800 \"Page {PAGE} of {PAGES}\" CENTER\n";

// The resident sizes of one benchmark.
struct Sizes {
  long long before = 0, after = 0, peak = 0;
  int pages = 0;
  bool ran = false;
};
Sizes g_window, g_cancel;

// Presses Cancel in the report's progress window once half of the layout is
// done; otherwise as quiet as the benchmarks' own interaction.
class CancellingInteraction : public bench::QuietInteraction {
 public:
  void KeepPainting(bool modalInput) override {
    if (!modalInput || cancelled) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* progress = qobject_cast<report::ReportProgress*>(w);
      if (progress == nullptr || !progress->isVisible()) continue;
      if (progress->phaseLabel->text() != QLatin1String("Laying out the report...")) continue;
      if (progress->bar->maximum() <= 0 || progress->bar->value() < progress->bar->maximum() / 2) continue;
      progress->cancelButton->click();
      cancelled = true;
    }
  }
  bool cancelled = false;
};

// Runs a job to a report window, paints its page once and closes it.
int RunAndClose(report::ReportControl& control, const QString& templateFile) {
  control.SetTemplateFile(templateFile);
  control.SetDestination(0);
  if (control.PrintJob() != 0 || !control.LastWindow()) throw std::runtime_error(control.LastErrorText().toStdString());
  report::ReportWindow* window = control.LastWindow();
  const int pages = window->PageCount();
  window->grab();
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return pages;
}

void ReportWindow_Large(benchmark::State& state) {
  report::ReportControl control;
  control.SetDataFile(0, bench::CachedLargeBuilding(Shape()));
  RunAndClose(control, WriteTemplate(QStringLiteral("small.rpt"), kSmall));
  const QString scores = WriteTemplate(QStringLiteral("scores.rpt"), kScores);
  g_window.before = Resident();
  for (auto _ : state) g_window.pages = RunAndClose(control, scores);
  g_window.after = Resident();
  g_window.peak = Peak();
  g_window.ran = true;
  state.counters["pages"] = g_window.pages;
  state.counters["resident_before_MB"] = static_cast<double>(g_window.before) / 1e6;
  state.counters["resident_after_MB"] = static_cast<double>(g_window.after) / 1e6;
  if (kTargetHolds && g_window.after > 2 * g_window.before)
    state.SkipWithError("the resident size after the report window closed is more than twice that before it");
}

void ReportWindow_Cancel(benchmark::State& state) {
  report::ReportControl control;
  control.SetDataFile(0, bench::CachedLargeBuilding(Shape()));
  RunAndClose(control, WriteTemplate(QStringLiteral("small.rpt"), kSmall));
  const QString scores = WriteTemplate(QStringLiteral("scores.rpt"), kScores);
  auto* cancelling = bench::InstallInteraction<CancellingInteraction>();
  g_cancel.before = Resident();
  bool cancelled = true;
  for (auto _ : state) {
    cancelling->cancelled = false;
    control.SetTemplateFile(scores);
    control.SetDestination(0);
    const short status = control.PrintJob();
    cancelled = cancelled && status == 0 && !control.LastWindow() && cancelling->cancelled;
  }
  g_cancel.after = Resident();
  g_cancel.peak = Peak();
  g_cancel.ran = true;
  bench::InstallInteraction<bench::QuietInteraction>();
  state.counters["resident_before_MB"] = static_cast<double>(g_cancel.before) / 1e6;
  state.counters["resident_after_MB"] = static_cast<double>(g_cancel.after) / 1e6;
  if (!cancelled)
    state.SkipWithError("the run was not cancelled during its layout");
  else if (kTargetHolds && g_cancel.after > 2 * g_cancel.before)
    state.SkipWithError("the resident size after the cancelled run is more than twice that before it");
}

BENCHMARK(ReportWindow_Large)->Unit(benchmark::kMillisecond)->Iterations(bench::IterationCount(1));
BENCHMARK(ReportWindow_Cancel)->Unit(benchmark::kMillisecond)->Iterations(bench::IterationCount(1));

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(
      argc, argv, bench::Application::Widgets, {},
      [] {
        ui::SetInteraction(std::make_unique<bench::QuietInteraction>());
        std::fprintf(stderr, "large building: %s\n", qPrintable(bench::CachedLargeBuilding(Shape())));
      },
      [](const bench::RatioReporter&) {
        const auto print = [](const char* what, const Sizes& sizes) {
          if (!sizes.ran) return;
          std::printf("%s: resident %.0f MB before, %.0f MB at most in the process, %.0f MB after "
                      "(%.2fx; target 2.0: %s)\n",
                      what, sizes.before / 1e6, sizes.peak / 1e6, sizes.after / 1e6,
                      sizes.before ? double(sizes.after) / double(sizes.before) : 0.0,
                      !kTargetHolds                    ? "not held under AddressSanitizer"
                      : sizes.after <= 2 * sizes.before ? "met"
                                                        : "MISSED");
        };
        print("report window closed", g_window);
        if (g_window.ran) std::printf("%d pages\n", g_window.pages);
        print("report cancelled during its layout", g_cancel);
      });
}
