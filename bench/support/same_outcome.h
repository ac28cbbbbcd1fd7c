#pragma once
// The check that a benchmark's two sides did the same work. A ratio between
// two sides that left different results means nothing, so a difference stops
// the whole run at once: the program says what differs on the error stream
// and ends with status 1, before any ratio is printed (and a suite that runs
// the benchmark fails).
//
// For a check made once, outside the timed runs:
//
//   bench::RequireSame(a == b, "the two copies differ: " + a + " / " + b);
//
// For sides that each leave an outcome as they run, in any order (the
// repetitions interleaved): each side records its outcome; whenever both are
// known they are compared.
//
//   bench::SameOutcome<Outcome> outcome("every audit, layer / plain", Describe);
//   ... in the layer's benchmark:  outcome.Ours(OutcomeOf(...));
//   ... in the plain benchmark:    outcome.Plain(OutcomeOf(...));
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace bench {

// Ends the benchmark program with status 1 after saying `what` differs.
[[noreturn]] inline void StopOnDifference(const std::string& what) {
  std::fflush(stdout);
  std::fprintf(stderr, "error: the two sides did not do the same work: %s\n", what.c_str());
  std::fflush(stderr);
  // The benchmark library's and Qt's teardown are not needed for a run that
  // is void; ending here also keeps a half-finished run from printing ratios.
  std::_Exit(1);
}

// Stops the run (StopOnDifference) unless `same`.
inline void RequireSame(bool same, const std::string& what) {
  if (!same) StopOnDifference(what);
}

// The outcomes of a benchmark's two sides, compared whenever both are known.
// `Outcome` needs ==; `describe` turns one into a line for the error.
template <class Outcome>
class SameOutcome {
 public:
  SameOutcome(std::string label, std::function<std::string(const Outcome&)> describe)
      : label_(std::move(label)), describe_(std::move(describe)) {}

  void Ours(Outcome outcome) {
    ours_ = std::move(outcome);
    Compare();
  }
  void Plain(Outcome outcome) {
    plain_ = std::move(outcome);
    Compare();
  }

  // Both sides have run (and agreed, or the run would have stopped).
  bool Compared() const { return ours_ && plain_; }
  const std::optional<Outcome>& ours() const { return ours_; }
  const std::optional<Outcome>& plain() const { return plain_; }

 private:
  void Compare() const {
    if (!ours_ || !plain_ || *ours_ == *plain_) return;
    StopOnDifference(label_ + "\n  ours:  " + describe_(*ours_) + "\n  plain: " + describe_(*plain_));
  }

  std::string label_;
  std::function<std::string(const Outcome&)> describe_;
  std::optional<Outcome> ours_;
  std::optional<Outcome> plain_;
};

}  // namespace bench
