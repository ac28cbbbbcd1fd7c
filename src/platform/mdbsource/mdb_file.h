#pragma once
// Read-only access to the cleaning system's .mdb database files through
// mdbtools' libmdb. The file is opened without write access and each table is
// loaded whole into a MemoryTable, with the indexes the file defines for it.
//
// Values: text and memo as texts; whole numbers and Yes/No (-1/0) as whole
// numbers; single, double, currency and decimal numbers as doubles (read under
// the C numeric locale, whatever the user's); dates as "YYYY-MM-DD" at
// midnight, "HH:MM:SS" for a time alone (on 30 December 1899), else
// "YYYY-MM-DD HH:MM:SS", a date that libmdb cannot represent as the empty
// text; binary and OLE values as Null. libmdb gives an empty text and a Null
// alike; both are Null here.
#include <QByteArray>
#include <QString>

#include <memory>

#include "platform/dao/dao.h"
#include "platform/mdbsource/memory_table.h"

namespace mdbsource {

// libmdb's column types (mdbtools.h), for ConvertValue.
enum ColumnType : int {
  TypeBool = 0x01,
  TypeByte = 0x02,
  TypeInt = 0x03,
  TypeLongInt = 0x04,
  TypeMoney = 0x05,
  TypeFloat = 0x06,
  TypeDouble = 0x07,
  TypeDateTime = 0x08,
  TypeBinary = 0x09,
  TypeText = 0x0a,
  TypeOle = 0x0b,
  TypeMemo = 0x0c,
  TypeRepId = 0x0f,
  TypeNumeric = 0x10,
  TypeComplex = 0x12,
};

// The date format given to libmdb; ConvertValue reads dates in it.
inline constexpr const char* kMdbDateFormat = "%Y-%m-%d %H:%M:%S";

// A value as libmdb bound it (`text`, the C-locale text of the value, empty
// for Null) turned into the value of the column's type.
dao::Variant ConvertValue(int columnType, const QByteArray& text);

// A date-time text "YYYY-MM-DD HH:MM:SS" in the form given for dates above;
// a date whose month or day is 00 (libmdb's form of a date it cannot
// represent) as the empty text, neither Null nor a date; any other text is
// given back unchanged.
QString DateTimeText(const QString& text);

// While one lives, this thread formats and reads numbers under the C locale
// (a decimal point), whatever the user's locale says.
class CNumericLocale {
 public:
  CNumericLocale();
  ~CNumericLocale();
  CNumericLocale(const CNumericLocale&) = delete;
  CNumericLocale& operator=(const CNumericLocale&) = delete;

 private:
  void* previous_ = nullptr;
  void* c_ = nullptr;
};

class MdbFile {
 public:
  // Opens the file read-only: 3024 when it is missing, 3343 when libmdb
  // cannot read it as a database (an empty or a text file included).
  static std::unique_ptr<MdbFile> Open(const QString& path);
  ~MdbFile();
  MdbFile(const MdbFile&) = delete;
  MdbFile& operator=(const MdbFile&) = delete;

  QString Path() const { return path_; }
  // True when the file holds the user table `name` (case ignored).
  bool HasTable(const QString& name) const;
  // Loads the user table `name` (case ignored) whole; 3011 when there is none.
  std::unique_ptr<MemoryTable> LoadTable(const QString& name);

 private:
  MdbFile() = default;
  QString path_;
  void* handle_ = nullptr;
};

}  // namespace mdbsource
