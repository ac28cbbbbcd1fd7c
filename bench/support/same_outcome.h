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
// repetitions interleaved): each timed run of each side records its outcome,
// and every one is compared as it comes (see SameOutcome).
//
//   bench::SameOutcome<Outcome> outcome("every audit, layer / plain", Describe);
//   ... in the layer's timed loop, for every run:  outcome.Ours(OutcomeOf(...));
//   ... in the plain timed loop, for every run:    outcome.Plain(OutcomeOf(...));
//
// What a side read is kept as a `Reads`: its rows and a checksum over the
// values it took from them, so that a side that reads fewer rows, skips a
// field or reads another value than the other side does not pass for the same
// work:
//
//   bench::Reads reads;
//   for (each row) { reads.Add(id); reads.Add(prompt); reads.Add(score); reads.EndRow(); }
//   outcome.Plain(reads);
//
// A ratio is printed only once its sides' outcomes were compared and agreed
// (the Ratio's `checked`, e.g. [] { return Outcomes().Compared(); }).
#include <QString>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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

// The outcomes of a benchmark's two sides, compared run by run: every timed
// run of either side reports what it produced (the rows it read, the file it
// wrote, the building it left), and each report is compared at once with the
// other side's latest, or before the other side has run with the side's own
// latest. All that either side's timed runs produced is so one and the same
// outcome, or the run stops at the first that differs (StopOnDifference),
// whatever order the repetitions run in. An outcome taken from a run of its
// own, apart from the timed ones, would say nothing of what those did.
//
// `Outcome` needs == with `describe`, which turns one into a line for the
// error; or give `differ`, which says where two outcomes differ ("" when they
// are the same).
template <class Outcome>
class SameOutcome {
 public:
  using Describe = std::function<std::string(const Outcome&)>;
  using Differ = std::function<std::string(const Outcome& first, const Outcome& second)>;

  SameOutcome(std::string label, Describe describe)
      : label_(std::move(label)),
        describe_(std::move(describe)),
        same_([](const Outcome& a, const Outcome& b) { return a == b; }) {}
  SameOutcome(std::string label, Differ differ) : label_(std::move(label)), differ_(std::move(differ)) {}

  // What one timed run of our side, or of the plain side, produced.
  void Ours(Outcome outcome) { Report(ours_, oursRuns_, plain_, plainRuns_, std::move(outcome), true); }
  void Plain(Outcome outcome) { Report(plain_, plainRuns_, ours_, oursRuns_, std::move(outcome), false); }

  // Both sides have run (and agreed, or the run would have stopped).
  bool Compared() const { return ours_ && plain_; }
  const std::optional<Outcome>& ours() const { return ours_; }
  const std::optional<Outcome>& plain() const { return plain_; }
  // How many runs of each side were reported.
  long long oursRuns() const { return oursRuns_; }
  long long plainRuns() const { return plainRuns_; }

 private:
  static std::string Run(bool ours, long long n) {
    return std::string(ours ? "ours" : "plain") + ", run " + std::to_string(n);
  }
  // Stops the run when `a` (of the run named `aRun`) and `b` differ.
  void Compare(const Outcome& a, const std::string& aRun, const Outcome& b, const std::string& bRun,
               const std::string& what) const {
    std::string why;
    if (describe_) {
      if (same_(a, b)) return;
      why = "\n  " + aRun + ": " + describe_(a) + "\n  " + bRun + ": " + describe_(b);
    } else {
      why = differ_(a, b);
      if (why.empty()) return;
      why = " (" + aRun + " / " + bRun + ")\n  " + why;
    }
    StopOnDifference(label_ + what + why);
  }
  void Report(std::optional<Outcome>& own, long long& ownRuns, const std::optional<Outcome>& other,
              long long otherRuns, Outcome outcome, bool ours) {
    ++ownRuns;
    if (other) {
      // The other side's latest stands for all its runs: they agreed.
      if (ours) Compare(outcome, Run(true, ownRuns), *other, Run(false, otherRuns), "");
      else Compare(*other, Run(true, otherRuns), outcome, Run(false, ownRuns), "");
    } else if (own) {
      Compare(*own, Run(ours, ownRuns - 1), outcome, Run(ours, ownRuns), ": one side's runs did other work");
    }
    own = std::move(outcome);
  }

  std::string label_;
  Describe describe_;
  std::function<bool(const Outcome&, const Outcome&)> same_;
  Differ differ_;
  std::optional<Outcome> ours_;
  std::optional<Outcome> plain_;
  long long oursRuns_ = 0;
  long long plainRuns_ = 0;
};

// The rows a side read and a checksum over the values it read from them. A
// row's values are folded in the order they are added; the rows add up in any
// order, so two sides that read the same rows by different statements (or in
// another order) agree. Texts fold by their UTF-16 units, whether they come
// as UTF-8 from SQLite or as a QString from the layer; numbers by their
// 64-bit value (an integer and a double of the same value differ: read them
// alike).
class Reads {
 public:
  void Add(long long value) { Number(0x11, static_cast<std::uint64_t>(value)); }
  void Add(int value) { Add(static_cast<long long>(value)); }
  void Add(double value) { Number(0x12, std::bit_cast<std::uint64_t>(value == 0 ? 0.0 : value)); }
  void AddNull() { Mix(0x13); }
  void Add(std::string_view utf8) {
    const std::uint64_t before = row_;
    Mix(0x14);
    // An ASCII text's bytes are its UTF-16 units: four of them to a word.
    std::uint64_t word = 0;
    int lane = 0;
    unsigned char any = 0;
    for (const char c : utf8) {
      const auto unit = static_cast<unsigned char>(c);
      any |= unit;
      word |= static_cast<std::uint64_t>(unit) << (16 * lane);
      if (++lane == 4) {
        Mix(word);
        word = 0;
        lane = 0;
      }
    }
    if (any >= 0x80) {
      // Not ASCII: fold the text's UTF-16 units instead, as a QString's are.
      row_ = before;
      Add(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
      return;
    }
    EndText(word, utf8.size());
  }
  void Add(const char* utf8) { Add(std::string_view(utf8 ? utf8 : "")); }
  void Add(const std::string& utf8) { Add(std::string_view(utf8)); }
  void Add(const QString& text) {
    Mix(0x14);
    const auto* units = text.utf16();
    const size_t n = static_cast<size_t>(text.size());
    std::uint64_t word = 0;
    int lane = 0;
    for (size_t i = 0; i < n; ++i) {
      word |= static_cast<std::uint64_t>(units[i]) << (16 * lane);
      if (++lane == 4) {
        Mix(word);
        word = 0;
        lane = 0;
      }
    }
    EndText(word, n);
  }
  // Ends the row whose values were added since the last one.
  void EndRow() {
    sum_ += Finish(row_);
    row_ = kSeed;
    ++rows_;
  }

  long long rows() const { return rows_; }
  bool operator==(const Reads& other) const { return rows_ == other.rows_ && sum_ == other.sum_ && row_ == other.row_; }
  std::string Describe() const {
    char text[64];
    std::snprintf(text, sizeof text, "%lld rows, checksum %016llx", rows_, static_cast<unsigned long long>(sum_));
    return text;
  }

 private:
  static constexpr std::uint64_t kSeed = 14695981039346656037ULL;
  void Mix(std::uint64_t word) {
    row_ = (row_ ^ word) * 0x9e3779b97f4a7c15ULL;
    row_ ^= row_ >> 29;
  }
  void Number(std::uint64_t kind, std::uint64_t bits) {
    Mix(kind);
    Mix(bits);
  }
  // A text's last units (a partial word) and its length, which tells "a" from "a\0".
  void EndText(std::uint64_t word, size_t units) {
    Mix(word);
    Mix(0x15 ^ (static_cast<std::uint64_t>(units) << 8));
  }
  // Spreads a row's hash over all 64 bits before rows are added up.
  static std::uint64_t Finish(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
  }

  long long rows_ = 0;
  std::uint64_t sum_ = 0;
  std::uint64_t row_ = kSeed;
};

inline std::string DescribeReads(const Reads& reads) { return reads.Describe(); }

}  // namespace bench
