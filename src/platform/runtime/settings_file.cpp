/*
 * Reads and writes text files of values held in lines and comma-separated fields. The reader
 * splits the text into lines once and keeps one position of line and column; text, number and
 * whole-line reads all move it forward, so they must follow the order in which the values stand.
 * The writer gathers one line per value and saves them together as UTF-8, which Decode reads back.
 */
#include "platform/runtime/settings_file.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <utility>

#include "platform/files/files.h"
#include "platform/files/whole_file.h"
#include "platform/runtime/numbers.h"

namespace runtime {

namespace {

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// Made on first use, so that a notice installed while other globals are
// made is never overwritten by this one's construction.
SettingsFileNotice& Notice() {
  static SettingsFileNotice notice;
  return notice;
}

}  // namespace

SettingsFileReader::SettingsFileReader(const QString& text) {
  if (text.isEmpty()) return;
  lines_ = text.split(QLatin1Char('\n'));
  // A final line end closes the last line; it does not start an empty one.
  if (lines_.last().isEmpty()) lines_.removeLast();
  for (QString& line : lines_)
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
}

SettingsFileNotice SetSettingsFileNotice(SettingsFileNotice notice) {
  // The earlier notice goes back to the caller, who can install it again afterwards.
  SettingsFileNotice before = std::move(Notice());
  Notice() = std::move(notice);
  return before;
}

// Starts from an empty reader, so a failed open does not leave the lines of an earlier file to be
// read. A missing file and a failed read both give false without a notice.
bool SettingsFileReader::Open(const QString& path) {
  *this = SettingsFileReader();
  QByteArray bytes;
  QString why;
  switch (files::ReadWholeFile(path, SettingsFileLimit, &bytes, &why)) {
    case files::WholeFile::Read:
      break;
    case files::WholeFile::Refused:
      refusal_ = why;
      // Called through a local copy, so a notice that installs another one while it runs does not
      // replace itself in mid-call.
      if (const SettingsFileNotice notice = Notice()) notice(why);
      return false;
    case files::WholeFile::Missing:
    case files::WholeFile::Failed:
      return false;
  }
  *this = SettingsFileReader(Decode(bytes));
  return true;
}

QString SettingsFileReader::Decode(const QByteArray& bytes) {
  QByteArray data = bytes;
  if (data.startsWith("\xEF\xBB\xBF")) data.remove(0, 3);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // Storing into a QString is what runs the conversion, so hasError below covers all the data.
  // Stateless makes a sequence cut off at the end count as an error too.
  QString text = utf8.decode(data);
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(data);
}

bool SettingsFileReader::AtEnd() const { return line_ >= lines_.size(); }

std::optional<QString> SettingsFileReader::NextField(bool numeric) {
  if (AtEnd()) return std::nullopt;
  const QString& s = lines_[line_];
  const qsizetype len = s.size();
  qsizetype col = column_;
  while (col < len && IsBlank(s[col])) ++col;
  QString field;
  if (col < len && s[col] == QLatin1Char('"')) {
    const qsizetype close = s.indexOf(QLatin1Char('"'), col + 1);
    if (close < 0) {
      // Without a closing quote the field runs to the end of the line, trailing blanks included.
      field = s.mid(col + 1);
      col = len;
    } else {
      field = s.mid(col + 1, close - col - 1);
      col = close + 1;
      while (col < len && s[col] != QLatin1Char(',')) ++col;
    }
  } else if (numeric) {
    const qsizetype start = col;
    while (col < len && !IsBlank(s[col]) && s[col] != QLatin1Char(',')) ++col;
    field = s.mid(start, col - start);
  } else {
    const qsizetype start = col;
    qsizetype end = s.indexOf(QLatin1Char(','), col);
    if (end < 0) end = len;
    col = end;
    qsizetype last = end;
    while (last > start && IsBlank(s[last - 1])) --last;
    field = s.mid(start, last - start);
  }
  // The delimiter: a comma keeps the reader on this line, the line's end
  // moves it to the next one.
  while (col < len && IsBlank(s[col])) ++col;
  if (col < len && s[col] == QLatin1Char(',')) {
    // After a comma at the line's end the position stays on this line, so "5," yields "5" and then
    // an empty field.
    column_ = col + 1;
  } else if (col >= len) {
    ++line_;
    column_ = 0;
  } else {
    // Reached when a blank ended a number and more text follows on the line; the next read begins
    // there.
    column_ = col;
  }
  return field;
}

std::optional<QString> SettingsFileReader::ReadText() { return NextField(false); }

std::optional<double> SettingsFileReader::ReadNumber() {
  const auto field = NextField(true);
  if (!field) return std::nullopt;
  static const QRegularExpression plainNumber(
      QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
  const QString value = field->trimmed();
  // LeadingNumber alone would read "12abc" as 12 and an empty field as 0. The field is already
  // consumed when this fails, so the next read goes on behind it.
  if (!plainNumber.match(value).hasMatch()) return std::nullopt;
  return LeadingNumber(value);
}

std::optional<qint16> SettingsFileReader::ReadInt16() {
  const auto number = ReadNumber();
  if (!number) return std::nullopt;
  return ToInt16(*number);
}

// Gives the rest of the current line untrimmed, commas and quotes included; when the last field
// ended its line, that is the whole next line.
std::optional<QString> SettingsFileReader::ReadLine() {
  if (AtEnd()) return std::nullopt;
  QString rest = lines_[line_].mid(column_);
  ++line_;
  column_ = 0;
  return rest;
}

// The text is written without quotes, so "a, b" comes back whole from ReadLine, while ReadText
// gives "a" and then "b".
void SettingsFileWriter::AddText(const QString& text) { lines_.append(text); }

// The blanks that PrintNumberText puts around the number are skipped by ReadNumber.
void SettingsFileWriter::AddNumber(double value) { lines_.append(PrintNumberText(value)); }

QString SettingsFileWriter::Text() const {
  QString out;
  for (const QString& line : lines_) {
    out += line;
    out += QStringLiteral("\r\n");
  }
  return out;
}

bool SettingsFileWriter::Save(const QString& path) const {
  // Written whole or not at all, never through a link planted at the name.
  return files::ReplaceFile(path, Text().toUtf8());
}

}  // namespace runtime
