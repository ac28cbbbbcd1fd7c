#pragma once
// Text comparison as the program's own code compares: by character code
// ("1.6.10" sorts before "1.6.2") or without regard to the case of the ASCII
// letters, the way the database compares its text columns; the trim of
// blanks that the program applies to what it stores and shows; and a
// failure's text made ready for the middle of a sentence.
#include <QString>

namespace runtime {

// Negative, zero or positive as a sorts before, with or after b, comparing
// character codes one by one; a text that is the start of the other sorts
// first.
int CompareBinary(const QString& a, const QString& b);
// Whether the text holds printable ASCII characters only (blank to tilde), on
// which every text comparison of the program and of the engine agree.
bool IsPlainAscii(const QString& text);

// The same with the ASCII letters "A" to "Z" taken as "a" to "z"; other
// characters compare by their codes.
int CompareText(const QString& a, const QString& b);
bool EqualsText(const QString& a, const QString& b);

// The text with the blanks (spaces) at both ends removed; other white space is
// kept, as the program's own trim kept it.
QString TrimBlanks(const QString& text);

// A failure's text (the engine's, an exception's) for use inside a sentence:
// trimmed, without its closing full stops.
QString WithoutFullStop(const QString& text);

}  // namespace runtime
