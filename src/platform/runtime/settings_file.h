#pragma once
// The small text files in which the program keeps its settings, one value a
// line. Files are UTF-8 without a byte-order mark and every line ends in
// CR LF; a reader takes LF or CR LF. Values are written the way the original
// print statement wrote them and read the way its input statement read them.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace runtime {

// Reads a settings file value by value or line by line, in sequence.
class SettingsFileReader {
 public:
  // A reader at its end, as for a missing file.
  SettingsFileReader() = default;
  // A reader over text already in memory.
  explicit SettingsFileReader(const QString& text);

  // Reads the whole file into the reader. False, leaving the reader at its
  // end, when the file does not exist or cannot be read, and when it is
  // refused: a name that leads (through any link) to no regular file (a
  // folder, a pipe, a device such as /dev/zero), or to a file larger than
  // SettingsFileLimit, is never read. A refusal is told through the notice
  // (SetSettingsFileNotice) and kept in Refusal(); the caller goes on with its
  // defaults as for a missing file. The path is used as given: resolve it
  // first where the name's case may differ.
  bool Open(const QString& path);
  // What kept the last Open from reading its file, naming it ("… is not a
  // regular file"); empty when it read the file, found none or met a read
  // failure.
  const QString& Refusal() const { return refusal_; }

  // The file's bytes as text: UTF-8, a leading byte-order mark dropped; bytes
  // that are no UTF-8 are taken as 8-bit Latin-1 (files written by older
  // copies of the program).
  static QString Decode(const QByteArray& bytes);

  // True when every line has been read.
  bool AtEnd() const;

  // The next value read into a text. Leading blanks are skipped. A value that
  // begins with a double quote runs to the next double quote on its line (or
  // to the line's end when none follows) and the rest up to a comma is
  // dropped; any other value ends at a comma or at the line's end, without
  // trailing blanks. Empty at the end of the file.
  std::optional<QString> ReadText();

  // The next value read into a number: leading blanks are skipped and the
  // value runs to the next blank, comma or line end (or is quoted, as for a
  // text). Empty at the end of the file, and also when the value is no plain
  // number (sign, digits, one decimal point, exponent), in which case it is
  // passed over so that the next read takes the following value.
  std::optional<double> ReadNumber();

  // ReadNumber converted to a 16-bit whole number (halves to the even
  // neighbour); a number out of range is passed over and gives empty.
  std::optional<qint16> ReadInt16();

  // The rest of the current line as it stands, commas, quotes and blanks
  // included; empty at the end of the file.
  std::optional<QString> ReadLine();

 private:
  std::optional<QString> NextField(bool numeric);

  QStringList lines_;
  qsizetype line_ = 0;
  qsizetype column_ = 0;
  QString refusal_;
};

// The largest settings file that is read: 16 MiB. The largest real ones are
// the random selection's profile files, which list a building's ticked rooms
// or codes one a line (some 20 bytes a line: about 100 KB for a building of
// 5,000 rooms); every other file holds a few lines. 16 MiB leaves room for
// buildings a hundred times larger while a planted file cannot take more
// memory than that.
constexpr qint64 SettingsFileLimit = qint64(16) * 1024 * 1024;

// Where a refused settings file is told. The notice gets the refusal's text
// (naming the file); without one a refusal is only Open's false. Returns the
// notice installed before.
using SettingsFileNotice = std::function<void(const QString& refusal)>;
SettingsFileNotice SetSettingsFileNotice(SettingsFileNotice notice);

// Collects the lines of a settings file and writes them in one go.
class SettingsFileWriter {
 public:
  // A line holding the text as given, without quotes.
  void AddText(const QString& text);
  // A line holding the number as the print statement writes it: " 1 ", "-1 ".
  void AddNumber(double value);

  // The lines, each followed by CR LF.
  QString Text() const;
  // Writes the file, replacing what it held, as UTF-8 without a byte-order
  // mark: the lines go to a temporary file beside it that is renamed over it
  // once complete (files::ReplaceFile), so a save cut off half-way leaves the
  // old file and a symbolic link at the name is replaced, not written
  // through. False when it cannot be written.
  bool Save(const QString& path) const;

 private:
  QStringList lines_;
};

}  // namespace runtime
