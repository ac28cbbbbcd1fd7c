#pragma once
// The main of every benchmark program: runs the benchmarks with a console
// reporter that keeps each benchmark's time per iteration, then prints how our
// code's time compares with the same work in plain SQLite (or another
// baseline), one line per ratio:
//
//   ratio <label> = 1.87 (12.3 ms / 6.6 ms; target 3.0: met)
//
// Google Benchmark is needed here, so these files are built apart from the
// rest of support/ (which the tools and tests use without it).
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Which of a run's times a ratio compares.
enum class Clock {
  Real,  // wall-clock time: work that waits on the disk or on other threads
  Cpu,   // the benchmark thread's processor time
};

// One ratio printed after the runs: `ours` over `plain`, each the benchmark's
// name as registered (for BENCHMARK_CAPTURE "Function/case"), without the
// "/iterations:N" or "/real_time" that the runs' names add.
//
// `checked` tells whether the two sides' outcomes were compared and agreed
// (see same_outcome.h); a ratio is printed only then. When both sides ran and
// their outcomes were not compared, the program ends with an error instead:
// a ratio of two kinds of work means nothing. A ratio whose two sides are the
// same code on two inputs says so with SameCodeOnTwoInputs.
struct Ratio {
  Ratio(std::string label, std::string ours, std::string plain, double target, Clock clock,
        std::function<bool()> checked)
      : label(std::move(label)),
        ours(std::move(ours)),
        plain(std::move(plain)),
        target(target),
        clock(clock),
        checked(std::move(checked)) {}

  std::string label;  // printed as "ratio <label> = ..."
  std::string ours;
  std::string plain;
  double target;  // the most the ratio may be; 0 for none
  Clock clock;
  std::function<bool()> checked;
};

// The `checked` of a ratio between two runs of the same code (a one-audit
// recalculation on two buildings): there is no other side's work to match.
inline bool SameCodeOnTwoInputs() { return true; }

// Prints the runs as the console reporter does and keeps each successful
// benchmark's times per iteration, in seconds. Run with
// --benchmark_repetitions=N (and --benchmark_enable_random_interleaving=true,
// so that a machine's slower spells fall on both sides alike), a benchmark's
// time is the median of its repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;

  // The benchmark's seconds per iteration, the median of its repetitions;
  // nothing when it did not run or failed.
  std::optional<double> Seconds(const std::string& name, Clock clock = Clock::Real) const;
  // Prints the ratio's line; nothing when either benchmark has no time (the
  // command line left it out). False, after an error line, when both ran and
  // the ratio's outcome check did not pass.
  bool PrintRatio(const Ratio& ratio) const;
  // Whether a run ended with an error (SkipWithError).
  bool Failed() const { return failed_; }

 private:
  bool failed_ = false;
  struct Times {
    std::vector<double> real;
    std::vector<double> cpu;
  };
  std::map<std::string, Times> perIteration_;
};

enum class Application {
  None,     // no Qt application object
  Core,     // a QCoreApplication
  Widgets,  // a QApplication on the offscreen platform unless QT_QPA_PLATFORM says otherwise
};

// The whole main: makes the application, runs the benchmarks the command line
// picks and prints the ratios. `before` runs after the command line is read
// and before the benchmarks (it makes or finds the building, so that no timing
// pays for it); `after` runs once the ratios are printed (further lines,
// closing shared cursors). Returns 1 for an unknown argument or when a
// benchmark ended with an error (then no ratio is printed: its repetitions
// that did run may have done other work), else 0.
int RunBenchmarks(int argc, char** argv, Application app, const std::vector<Ratio>& ratios,
                  const std::function<void()>& before = {},
                  const std::function<void(const RatioReporter&)>& after = {});

// The untimed part of a benchmark's loop (a fresh copy made, what a run left
// checked): the timing is paused while it lives and resumed after. A check
// that fails in it ends the benchmark with SkipWithError and the loop is left
// at once (`if (state.error_occurred()) break;`): the library allows neither
// pausing nor resuming the timing after an error, so an Untimed made or ended
// then does neither, and the benchmark ends with its error rather than an
// abort.
class Untimed {
 public:
  explicit Untimed(benchmark::State& state) : state_(state), paused_(!state.error_occurred()) {
    if (paused_) state_.PauseTiming();
  }
  ~Untimed() {
    if (paused_ && !state_.error_occurred()) state_.ResumeTiming();
  }
  Untimed(const Untimed&) = delete;
  Untimed& operator=(const Untimed&) = delete;

 private:
  benchmark::State& state_;
  bool paused_;
};

// The test suite's runs (ZNT_BENCH_ONCE set in the environment): every
// benchmark once, for one iteration, untimed; otherwise the counts and least
// times the programs give. The programs register their benchmarks with
// ->MinTime(bench::LeastTime(2.0)) and ->Iterations(bench::IterationCount(3)).
bool RunOnce();
inline double LeastTime(double seconds) { return RunOnce() ? 1e-9 : seconds; }
inline benchmark::IterationCount IterationCount(benchmark::IterationCount n) { return RunOnce() ? 1 : n; }

}  // namespace bench
