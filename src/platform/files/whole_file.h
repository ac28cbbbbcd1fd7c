#pragma once
// Reading a small file whole, when its name may have been planted: in a
// shared program or sync folder another user may put a link to a device, a
// pipe or a folder at a file's name, or a file far larger than it can be.
// Read whole, /dev/zero would fill the memory and a pipe would wait for a
// writer forever; such a name is refused before a byte is read.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace files {

enum class WholeFile {
  Read,     // the bytes are the file's
  Missing,  // nothing (or a link that leads nowhere) stands at the name
  Refused,  // not a regular file once links are followed, or larger than the limit
  Failed,   // a regular file that could not be opened or read
};

// Reads the file at `path` whole into `bytes` when it is a regular file (a
// link to one counts) of at most `limit` bytes. Unlike the functions of
// files.h it takes the path as given: resolve it first where the name's case
// may differ. The name is looked at
// before it is opened, and opened without waiting (a pipe put there meanwhile
// never blocks), then looked at again through the open descriptor. `why`
// (when given) says what was refused or failed, naming the file: "… is not a
// regular file", "… is a folder, not a file", "… is larger than … bytes",
// "…: <the system's reason>". `bytes` is emptied unless the file was read.
WholeFile ReadWholeFile(const QString& path, qint64 limit, QByteArray* bytes, QString* why = nullptr);

}  // namespace files
