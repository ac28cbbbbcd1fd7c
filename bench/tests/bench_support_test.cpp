// The benchmarks' own checks: the reads two sides fold, the comparison of
// every timed run's outcome, and the untimed part of a benchmark's loop. A
// benchmark program is played here by benchmarks registered in a child
// process, one side of which does less or other work than the other in one
// of its timed runs.
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <QString>

#include <cstdio>
#include <string>
#include <vector>

#include "support/runner/ratio_reporter.h"
#include "support/same_outcome.h"

namespace {

using bench::Reads;

Reads OneRow(const std::function<void(Reads&)>& add) {
  Reads r;
  add(r);
  r.EndRow();
  return r;
}

TEST(Reads, ATextFoldsAlikeAsUtf8AndAsAQString) {
  // Every length up to two words and a half, ASCII and not.
  const std::vector<std::string> texts = {"",          "a",          "ab",          "abc",         "abcd",
                                          "abcde",     "abcdefgh",   "abcdefghi",   "Room 1.01 ", "caf\xc3\xa9",
                                          "\xe2\x82\xac 12", "x\xf0\x9f\x98\x80y"};
  for (const std::string& text : texts) {
    const Reads utf8 = OneRow([&](Reads& r) { r.Add(std::string_view(text)); });
    const Reads qt = OneRow([&](Reads& r) { r.Add(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))); });
    EXPECT_EQ(utf8, qt) << text;
  }
}

TEST(Reads, OtherValuesOrRowsFoldOtherwise) {
  struct Case {
    const char* what;
    std::function<void(Reads&)> a, b;
  };
  const Case cases[] = {
      {"a text one unit longer, by a zero", [](Reads& r) { r.Add("a"); },
       [](Reads& r) { r.Add(QString::fromUtf16(u"a\0", 2)); }},
      {"two values in the other order", [](Reads& r) { r.Add("a"); r.Add("b"); },
       [](Reads& r) { r.Add("b"); r.Add("a"); }},
      {"a text cut in two", [](Reads& r) { r.Add("ab"); }, [](Reads& r) { r.Add("a"); r.Add("b"); }},
      {"an integer and a double of its value", [](Reads& r) { r.Add(5LL); }, [](Reads& r) { r.Add(5.0); }},
      {"Null and the empty text", [](Reads& r) { r.AddNull(); }, [](Reads& r) { r.Add(""); }},
      {"a score one more", [](Reads& r) { r.Add(54.9); }, [](Reads& r) { r.Add(55.9); }},
      {"a letter in the fifth place", [](Reads& r) { r.Add("abcdXfgh"); }, [](Reads& r) { r.Add("abcdYfgh"); }},
      {"a value left out", [](Reads& r) { r.Add("room"); r.Add("name"); }, [](Reads& r) { r.Add("room"); }},
  };
  for (const Case& c : cases) EXPECT_FALSE(OneRow(c.a) == OneRow(c.b)) << c.what;

  // Rows add up in any order, but a row fewer is not the same.
  Reads ab, ba, a;
  for (Reads* r : {&ab, &a}) {
    r->Add("one");
    r->EndRow();
  }
  ab.Add("two");
  ab.EndRow();
  ba.Add("two");
  ba.EndRow();
  ba.Add("one");
  ba.EndRow();
  EXPECT_EQ(ab, ba);
  EXPECT_FALSE(ab == a);
  EXPECT_EQ(ab.rows(), 2);
}

TEST(SameOutcome, RunsThatAgreeAreCountedAndCompared) {
  bench::SameOutcome<int> outcome("numbers", [](const int& n) { return std::to_string(n); });
  EXPECT_FALSE(outcome.Compared());
  outcome.Ours(7);
  outcome.Ours(7);
  EXPECT_FALSE(outcome.Compared());
  outcome.Plain(7);
  outcome.Ours(7);
  EXPECT_TRUE(outcome.Compared());
  EXPECT_EQ(outcome.oursRuns(), 3);
  EXPECT_EQ(outcome.plainRuns(), 1);
}

using SameOutcomeDeathTest = ::testing::Test;

TEST_F(SameOutcomeDeathTest, ARunThatDiffersFromTheOtherSidesStopsTheProgram) {
  const auto run = [](bool plainFirst) {
    bench::SameOutcome<int> outcome("the rows", [](const int& n) { return std::to_string(n) + " rows"; });
    if (plainFirst) {
      outcome.Plain(10);
      outcome.Ours(10);
      outcome.Ours(9);
    } else {
      outcome.Ours(10);
      outcome.Plain(10);
      outcome.Plain(10);
      outcome.Plain(9);
    }
  };
  EXPECT_EXIT(run(true), ::testing::ExitedWithCode(1),
              "did not do the same work: the rows\n  ours, run 2: 9 rows\n  plain, run 1: 10 rows");
  EXPECT_EXIT(run(false), ::testing::ExitedWithCode(1),
              "did not do the same work: the rows\n  ours, run 1: 10 rows\n  plain, run 3: 9 rows");
}

TEST_F(SameOutcomeDeathTest, ASidesRunThatDiffersFromItsOwnEarlierStopsTheProgram) {
  // Before the other side has run: a side's runs must agree among themselves.
  const auto run = [] {
    bench::SameOutcome<int> outcome("the rows", [](const int& n) { return std::to_string(n) + " rows"; });
    outcome.Plain(10);
    outcome.Plain(10);
    outcome.Plain(4);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(1),
              "the rows: one side's runs did other work\n  plain, run 2: 10 rows\n  plain, run 3: 4 rows");
}

TEST_F(SameOutcomeDeathTest, ADifferSaysWhereTwoRunsDiffer) {
  const auto run = [] {
    bench::SameOutcome<std::string> outcome("the file", [](const std::string& a, const std::string& b) {
      return a == b ? std::string() : "byte 3: " + a + " / " + b;
    });
    outcome.Ours("abc");
    outcome.Plain("abc");
    outcome.Plain("abd");
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(1), "the file \\(ours, run 1 / plain, run 2\\)\n  byte 3: abc / abd");
}

// ---- A benchmark program: two sides that read rows, checked in every timed run.

bench::SameOutcome<Reads>& Rows() {
  static bench::SameOutcome<Reads> rows("the rows read, ours / plain", bench::DescribeReads);
  return rows;
}

Reads ReadRows(int n) {
  Reads r;
  for (int i = 0; i < n; ++i) {
    r.Add(i);
    r.Add(QStringLiteral("room %1").arg(i));
    r.EndRow();
  }
  return r;
}

// Runs the two sides, the plain one reading `plainRowsInRun3` rows in its
// third timed run, and prints the ratio if it may.
int RunTwoSides(int plainRowsInRun3) {
  benchmark::RegisterBenchmark("Rows_Ours", [](benchmark::State& state) {
    for (auto _ : state) {
      const Reads read = ReadRows(100);
      bench::Untimed untimed(state);
      Rows().Ours(read);
    }
  })->Iterations(4);
  benchmark::RegisterBenchmark("Rows_Plain", [plainRowsInRun3](benchmark::State& state) {
    int run = 0;
    for (auto _ : state) {
      const Reads read = ReadRows(++run == 3 ? plainRowsInRun3 : 100);
      bench::Untimed untimed(state);
      Rows().Plain(read);
    }
  })->Iterations(4);
  char name[] = "bench_support_test";
  char* argv[] = {name, nullptr};
  return bench::RunBenchmarks(1, argv, bench::Application::None,
                              {{"rows ours/plain", "Rows_Ours", "Rows_Plain", 0, bench::Clock::Cpu,
                                [] { return Rows().Compared(); }}});
}

using BenchmarkProgramDeathTest = ::testing::Test;

TEST_F(BenchmarkProgramDeathTest, ATimedRunThatReadsFewerRowsStopsTheRunBeforeAnyRatio) {
  EXPECT_EXIT(
      {
        // The ratio, were it printed, would go to the error stream too.
        std::fflush(stdout);
        if (!std::freopen("/dev/null", "w", stdout)) std::_Exit(3);
        std::_Exit(RunTwoSides(50));
      },
      ::testing::ExitedWithCode(1),
      "the rows read, ours / plain\n  ours, run 4: 100 rows, checksum [0-9a-f]+\n  plain, run 3: 50 rows");
  // The same sides doing the same work print their ratio.
  EXPECT_EXIT(
      {
        std::fflush(stdout);
        if (!std::freopen("/dev/null", "w", stdout)) std::_Exit(3);
        const bool printed = RunTwoSides(100) == 0 && Rows().Compared();
        std::fprintf(stderr, "%s\n", printed ? "ratio allowed" : "NO RATIO");
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "ratio allowed");
}

// A benchmark whose untimed check fails: it ends with its error, named, and
// the program with status 1, whether the error came in the untimed part or
// in the timed one.
int RunFailingCheck(bool inTimedPart) {
  benchmark::RegisterBenchmark("Erase_Plain", [inTimedPart](benchmark::State& state) {
    for (auto _ : state) {
      {
        bench::Untimed untimed(state);  // a fresh copy
      }
      if (inTimedPart) state.SkipWithError("the statement failed");
      {
        bench::Untimed untimed(state);
        if (!inTimedPart) state.SkipWithError("audit rows are left after the plain erase");
      }
      if (state.error_occurred()) break;
    }
  })->Iterations(3);
  char name[] = "bench_support_test";
  char* argv[] = {name, nullptr};
  std::fflush(stdout);
  if (!std::freopen("/dev/null", "w", stdout)) return 3;
  return bench::RunBenchmarks(1, argv, bench::Application::None, {});
}

TEST_F(BenchmarkProgramDeathTest, AFailedCheckInTheUntimedPartEndsTheBenchmarkWithItsError) {
  EXPECT_EXIT(std::_Exit(RunFailingCheck(false)), ::testing::ExitedWithCode(1),
              "a benchmark ended with an error: no ratio");
  EXPECT_EXIT(std::_Exit(RunFailingCheck(true)), ::testing::ExitedWithCode(1),
              "a benchmark ended with an error: no ratio");
}

// A benchmark paused and resumed by hand around its failed check.
void RunResumedAfterError() {
  benchmark::RegisterBenchmark("Erase_Plain", [](benchmark::State& state) {
    for (auto _ : state) {
      state.PauseTiming();
      state.SkipWithError("audit rows are left");
      state.ResumeTiming();
    }
  })->Iterations(1);
  char name[] = "bench_support_test";
  char* argv[] = {name, nullptr};
  std::fflush(stdout);
  if (!std::freopen("/dev/null", "w", stdout)) std::_Exit(3);
  bench::RunBenchmarks(1, argv, bench::Application::None, {});
  std::_Exit(0);
}

TEST_F(BenchmarkProgramDeathTest, TheLibraryAbortsWhenTheTimingIsResumedAfterAnError) {
  // Why the untimed part goes through Untimed: paused by hand, a failed check
  // followed by the resume that ends the pause aborts the whole program.
  EXPECT_DEATH(RunResumedAfterError(), "ResumeTiming");
}

}  // namespace
