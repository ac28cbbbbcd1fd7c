/*
 * Turns benchmark runs into ratio lines and an exit status. RunBenchmarks drives it: the reporter
 * gathers times per iteration as runs are reported, and once all have finished each ratio's two
 * sides are looked up by benchmark name, reduced to medians and divided. One failed run withholds
 * every ratio, and a ratio whose outcome check does not pass also makes the exit status 1.
 */
#include "support/runner/ratio_reporter.h"

#include <QApplication>
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& r : runs) {
    if (r.error_occurred) failed_ = true;
    // Aggregates such as mean and median also arrive as runs; counting them would distort the
    // median taken in Seconds.
    if (r.error_occurred || r.run_type != Run::RT_Iteration || r.iterations <= 0) continue;
    const double iterations = static_cast<double>(r.iterations);
    Times& times = perIteration_[r.run_name.function_name];
    times.real.push_back(r.real_accumulated_time / iterations);
    times.cpu.push_back(r.cpu_accumulated_time / iterations);
  }
}

std::optional<double> RatioReporter::Seconds(const std::string& name, Clock clock) const {
  const auto found = perIteration_.find(name);
  if (found == perIteration_.end()) return std::nullopt;
  std::vector<double> times = clock == Clock::Cpu ? found->second.cpu : found->second.real;
  std::sort(times.begin(), times.end());
  const size_t n = times.size();
  // An entry is made only together with its first time, so n is at least 1. Times 2, 4, 10 and 20
  // give (4 + 10) / 2 = 7.
  return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

namespace {

// Milliseconds with the digits that matter, from minutes down to microseconds.
std::string Milliseconds(double seconds) {
  const double ms = seconds * 1000;
  char text[32];
  std::snprintf(text, sizeof text, ms >= 100 ? "%.0f" : ms >= 1 ? "%.1f" : "%.3g", ms);
  return text;
}

}  // namespace

bool RatioReporter::PrintRatio(const Ratio& ratio) const {
  const std::optional<double> ours = Seconds(ratio.ours, ratio.clock);
  const std::optional<double> plain = Seconds(ratio.plain, ratio.clock);
  // A side left out by a filter is no failure, and a zero baseline cannot be divided by.
  if (!ours || !plain || *plain <= 0) return true;
  if (!ratio.checked || !ratio.checked()) {
    std::fflush(stdout);
    std::fprintf(stderr, "error: no ratio %s: the outcomes of %s and %s were not compared\n", ratio.label.c_str(),
                 ratio.ours.c_str(), ratio.plain.c_str());
    return false;
  }
  const double value = *ours / *plain;
  std::string target;
  // A missed target is only printed; the exit status stays as it was.
  if (ratio.target > 0) {
    char text[48];
    std::snprintf(text, sizeof text, "; target %.1f: %s", ratio.target, value <= ratio.target ? "met" : "MISSED");
    target = text;
  }
  std::printf("ratio %s = %.2f (%s ms / %s ms%s)\n", ratio.label.c_str(), value, Milliseconds(*ours).c_str(),
              Milliseconds(*plain).c_str(), target.c_str());
  return true;
}

bool RunOnce() {
  static const bool once = !qEnvironmentVariableIsEmpty("ZNT_BENCH_ONCE");
  return once;
}

int RunBenchmarks(int argc, char** argv, Application app, const std::vector<Ratio>& ratios,
                  const std::function<void()>& before, const std::function<void(const RatioReporter&)>& after) {
  std::unique_ptr<QCoreApplication> application;
  if (app == Application::Widgets) {
    // The windows under test need a window system, and no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    application = std::make_unique<QApplication>(argc, argv);
  } else if (app == Application::Core) {
    application = std::make_unique<QCoreApplication>(argc, argv);
  }
  // A Qt application made above has already taken its own options out of argv, so they are not
  // reported as unrecognized.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (before) before();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  bool failed = reporter.Failed();
  if (failed) {
    std::fprintf(stderr, "a benchmark ended with an error: no ratio\n");
  } else {
    // PrintRatio stands before the || so that one failed ratio does not keep later ones from being
    // printed.
    for (const Ratio& ratio : ratios) failed = !reporter.PrintRatio(ratio) || failed;
  }
  if (after) after(reporter);
  benchmark::Shutdown();
  return failed ? 1 : 0;
}

}  // namespace bench
