/*
 * Both orderings share one template that walks two strings code unit by code unit, and differ only
 * in the mapping passed to it; the trims and the ASCII check scan a single text.
 */
#include "platform/runtime/text.h"

#include <algorithm>

namespace runtime {

namespace {

char16_t FoldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + (u'a' - u'A')) : c; }

template <typename Map>
int Compare(const QString& a, const QString& b, Map map) {
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t x = map(a[i].unicode());
    const char16_t y = map(b[i].unicode());
    if (x != y) return x < y ? -1 : 1;
  }
  // Reached only when the shorter text matches the start of the longer, so "ab" against "abc"
  // gives -1.
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace

int CompareBinary(const QString& a, const QString& b) {
  return Compare(a, b, [](char16_t c) { return c; });
}

int CompareText(const QString& a, const QString& b) { return Compare(a, b, FoldAscii); }

// Folding never changes a length, so unequal sizes settle the answer without a scan.
bool EqualsText(const QString& a, const QString& b) { return a.size() == b.size() && CompareText(a, b) == 0; }

QString TrimBlanks(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text.at(begin) == QLatin1Char(' ')) ++begin;
  while (end > begin && text.at(end - 1) == QLatin1Char(' ')) --end;
  return text.mid(begin, end - begin);
}

QString WithoutFullStop(const QString& text) {
  // A text of full stops alone ends up empty.
  QString kept = text.trimmed();
  while (kept.endsWith(QLatin1Char('.'))) kept.chop(1);
  return kept;
}

bool IsPlainAscii(const QString& text) {
  for (QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
  return true;
}

}  // namespace runtime
