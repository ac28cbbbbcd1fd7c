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
#include <QStringView>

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
    Mix(0x14);
    for (const char c : utf8) {
      if (static_cast<unsigned char>(c) >= 0x80) {
        // Not ASCII: fold the text's UTF-16 units, as a QString's are.
        const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        Units(QStringView(text));
        return;
      }
    }
    for (const char c : utf8) Mix(static_cast<unsigned char>(c));
    Mix(0x15);
  }
  void Add(const char* utf8) { Add(std::string_view(utf8 ? utf8 : "")); }
  void Add(const std::string& utf8) { Add(std::string_view(utf8)); }
  void Add(const QString& text) {
    Mix(0x14);
    Units(QStringView(text));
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
  void Mix(std::uint64_t unit) { row_ = (row_ ^ unit) * 1099511628211ULL; }
  void Number(std::uint64_t kind, std::uint64_t bits) {
    Mix(kind);
    Mix(bits);
    Mix(bits >> 32);
  }
  void Units(QStringView text) {
    for (const QChar c : text) Mix(c.unicode());
    Mix(0x15);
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
