#pragma once
// Small fixtures for the engine layer's tests: a temporary folder, a database
// with a keyed table, and a child process that holds a database open.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/dao/dao.h"

namespace dao_test {

using dao::FieldDef;
using dao::FieldType;
using dao::IndexDef;
using dao::TableDef;
using dao::Variant;
using dao::Variants;

inline FieldDef Field(const QString& name, FieldType type, int size = 0, bool allowZeroLength = true) {
  FieldDef f;
  f.name = name;
  f.type = type;
  f.size = size;
  f.allowZeroLength = allowZeroLength;
  return f;
}

// The error number that `fn` throws, or 0.
template <typename Fn>
int ErrorOf(Fn&& fn) {
  try {
    fn();
  } catch (const dao::Error& e) {
    return e.number();
  }
  return 0;
}

// Values of one field of every row, walking the cursor from its first row.
inline QStringList Walk(dao::Recordset& rs, const QString& field) {
  QStringList out;
  if (rs.RecordCount() == 0) return out;
  for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) out << rs.Get(field).toString();
  return out;
}

inline QStringList WalkBack(dao::Recordset& rs, const QString& field) {
  QStringList out;
  if (rs.RecordCount() == 0) return out;
  for (rs.MoveLast(); !rs.IsBOF(); rs.MovePrevious()) out << rs.Get(field).toString();
  return out;
}

class DaoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_EQ(dao::TransactionDepth(), 0) << "a previous test left a transaction open";
  }
  void TearDown() override {
    while (dao::TransactionDepth() > 0) {
      try {
        dao::Rollback();
      } catch (const dao::Error&) {
      }
    }
    dao::SetBusyTimeout(10000);
  }

  QString Path(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }

  // A database holding "Rooms": "Room" Text 10 (primary key), "Name" Text 24,
  // "Floor" Integer, "Area" Double; indexes "PrimaryKey", "Name" and
  // "FloorRoom" ("Floor;-Room").
  std::shared_ptr<dao::Database> MakeRooms(const QString& name = QStringLiteral("ZNT_TEST.MDB")) {
    auto db = dao::CreateDatabase(Path(name));
    TableDef t;
    t.name = QStringLiteral("Rooms");
    t.fields = {Field("Room", FieldType::Text, 10), Field("Name", FieldType::Text, 24), Field("Floor", FieldType::Integer),
                Field("Area", FieldType::Double)};
    t.indexes = {IndexDef::Make("PrimaryKey", "Room", true, true), IndexDef::Make("Name", "Name"),
                 IndexDef::Make("FloorRoom", "Floor;-Room")};
    db->CreateTable(t);
    return db;
  }

  static void AddRoom(dao::Recordset& rs, const Variant& room, const Variant& name, const Variant& floor,
                      const Variant& area = Variant()) {
    rs.AddNew();
    rs.Set("Room", room);
    rs.Set("Name", name);
    rs.Set("Floor", floor);
    rs.Set("Area", area);
    rs.Update();
  }

  QTemporaryDir dir_;
};

// A child process that answers one line per command.
class Child {
 public:
  Child(const QString& program, const QStringList& arguments) {
    proc_.setProgram(QStringLiteral(ZNT_TEST_HELPER_DIR "/") + program);
    proc_.setArguments(arguments);
    proc_.start();
    started_ = proc_.waitForStarted(10000);
    if (started_) reply_ = ReadLine();
  }
  ~Child() { Quit(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return started_; }
  QString reply() const { return reply_; }
  bool open() const { return reply_ == QLatin1String("open"); }

  // Sends one command line and returns the answer.
  QString Send(const QString& line) {
    proc_.write((line + QLatin1Char('\n')).toUtf8());
    proc_.waitForBytesWritten(10000);
    return ReadLine();
  }

  void Quit() {
    if (proc_.state() == QProcess::NotRunning) return;
    proc_.write("quit\n");
    proc_.closeWriteChannel();
    if (!proc_.waitForFinished(10000)) {
      proc_.kill();
      proc_.waitForFinished(10000);
    }
  }

  // Ends the process at once (SIGKILL), wherever it stands: a program that
  // stops half-way through its work.
  void Kill() {
    if (proc_.state() == QProcess::NotRunning) return;
    proc_.kill();
    proc_.waitForFinished(10000);
  }

 private:
  QString ReadLine() {
    while (!proc_.canReadLine()) {
      if (!proc_.waitForReadyRead(10000)) return QStringLiteral("no answer");
    }
    return QString::fromUtf8(proc_.readLine()).trimmed();
  }

  QProcess proc_;
  bool started_ = false;
  QString reply_;
};

// A database held open by another process (tests/helpers/dao_holder.cpp).
class Holder : public Child {
 public:
  Holder(const QString& path, const QString& mode) : Child(QStringLiteral("dao_holder"), {path, mode}) {}

  // Sends one command and returns the answer ("ok" or "error <number>").
  QString Command(const QStringList& parts) { return Send(parts.join(QLatin1Char('\t'))); }
};

// Another program changing the database with plain SQLite
// (tests/helpers/sqlite_client.cpp): one SQL statement per command, answered
// "ok" or "error <text>".
class SqliteClient : public Child {
 public:
  explicit SqliteClient(const QString& path) : Child(QStringLiteral("sqlite_client"), {path}) {}
};

}  // namespace dao_test
