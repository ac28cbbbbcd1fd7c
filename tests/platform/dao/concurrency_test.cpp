// Cursors of one process stay right while another user commits changes, and
// never keep the other user from committing.
#include "dao_fixture.h"
#include "platform/dao/dao_internal.h"

namespace dao_test {
namespace {

class ConcurrencyTest : public DaoTest {
 protected:
  void SetUp() override {
    DaoTest::SetUp();
    auto db = MakeRooms();
    auto rs = db->OpenTable("Rooms");
    dao::BeginTrans();
    for (int i = 1; i <= kRows; ++i) AddRoom(*rs, Key(i), "n", i % 4);
    dao::CommitTrans();
    db->Close();
  }
  static QString Key(int i) { return QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0')); }
  static constexpr int kRows = 300;
};

// Another user deletes, adds and changes rows ahead of a walk, and the rows read
// ahead of the walk must not hide that.
TEST_F(ConcurrencyTest, AWalkSeesWhatAnotherProcessCommitsMeanwhile) {
  enum class Kind { LayerProcess, LayerInThisProcess, PlainSqliteProcess };
  struct Writer {
    const char* what;
    Kind kind;
    bool counters;  // off: the reader asks SQLite's data version, as on a network file system
  } writers[] = {
      {"another process", Kind::LayerProcess, true},
      {"another open in this process", Kind::LayerInThisProcess, true},
      {"another process, seen through SQLite's data version", Kind::LayerProcess, false},
      // A program that knows nothing of the lock file and its counter.
      {"another SQLite program", Kind::PlainSqliteProcess, true},
      {"another SQLite program, seen through SQLite's data version", Kind::PlainSqliteProcess, false},
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.what);
    dao::detail::TheEngine().sharedCounter = w.counters;
    dao::detail::TheEngine().fileCounter = w.counters;
    auto db = dao::OpenDatabase(Path("ZNT_TEST.MDB"));
    dao::detail::TheEngine().sharedCounter = true;
    dao::detail::TheEngine().fileCounter = true;
    auto rs = db->OpenTable("Rooms");
    rs->SetIndex("PrimaryKey");
    rs->MoveFirst();
    for (int i = 1; i < 20; ++i) rs->MoveNext();
    ASSERT_EQ(rs->Get("Room").toString(), Key(20));
    const long long before = rs->RecordCount();

    std::unique_ptr<Holder> child;
    std::unique_ptr<SqliteClient> plain;
    std::shared_ptr<dao::Database> second;
    auto run = [&](const QStringList& cmd) {
      if (w.kind == Kind::LayerProcess) return child->Command(cmd);
      if (w.kind == Kind::PlainSqliteProcess) {
        // The same changes in SQL; the values are the test's own.
        const QString table = QLatin1Char('"') + cmd[1] + QLatin1Char('"');
        if (cmd[0] == "insert") return plain->Send("INSERT INTO " + table + " (\"" + cmd[2] + "\") VALUES ('" + cmd[3] + "')");
        const QString where = " WHERE \"Room\" = '" + cmd[3] + "'";
        if (cmd[0] == "delete") return plain->Send("DELETE FROM " + table + where);
        return plain->Send("UPDATE " + table + " SET \"" + cmd[4] + "\" = '" + cmd[5] + "'" + where);
      }
      try {
        auto other = second->OpenTable(cmd[1]);
        if (cmd[0] == "insert") {
          other->AddNew();
          other->Set(cmd[2], cmd[3]);
          other->Update();
        } else {
          other->SetIndex(cmd[2]);
          other->Seek("=", {cmd[3]});
          if (cmd[0] == "delete") {
            other->Delete();
          } else {
            other->Edit();
            other->Set(cmd[4], cmd[5]);
            other->Update();
          }
        }
        return QStringLiteral("ok");
      } catch (const dao::Error& e) {
        return QStringLiteral("error %1").arg(e.number());
      }
    };
    if (w.kind == Kind::LayerProcess) {
      child = std::make_unique<Holder>(Path("ZNT_TEST.MDB"), "shared");
      ASSERT_TRUE(child->open()) << child->reply().toStdString();
    } else if (w.kind == Kind::PlainSqliteProcess) {
      plain = std::make_unique<SqliteClient>(Path("ZNT_TEST.MDB"));
      ASSERT_TRUE(plain->open()) << plain->reply().toStdString();
    } else {
      second = dao::OpenDatabase(Path("ZNT_TEST.MDB"));
    }
    // The walk holds no read open: these commits go through at once.
    ASSERT_EQ(run({"delete", "Rooms", "PrimaryKey", Key(21)}), "ok");
    ASSERT_EQ(run({"delete", "Rooms", "PrimaryKey", Key(25)}), "ok");
    ASSERT_EQ(run({"insert", "Rooms", "Room", Key(22) + "A"}), "ok");
    ASSERT_EQ(run({"update", "Rooms", "PrimaryKey", Key(23), "Name", "changed"}), "ok");

    QStringList seen;
    for (int i = 0; i < 5; ++i) {
      rs->MoveNext();
      seen << rs->Get("Room").toString() + "=" + rs->Get("Name").toString();
    }
    EXPECT_EQ(seen, QStringList({Key(22) + "=n", Key(22) + "A=", Key(23) + "=changed", Key(24) + "=n", Key(26) + "=n"}));
    EXPECT_EQ(rs->RecordCount(), before - 1);

    // The current row deleted by the other user: reading it fails, moving on works.
    ASSERT_EQ(run({"delete", "Rooms", "PrimaryKey", Key(26)}), "ok");
    EXPECT_EQ(ErrorOf([&] { rs->Get("Room"); }), dao::ErrRecordDeleted);
    rs->MoveNext();
    EXPECT_EQ(rs->Get("Room").toString(), Key(27));
    // So does an edit of the current row, which reads it again first.
    ASSERT_EQ(run({"update", "Rooms", "PrimaryKey", Key(27), "Name", "theirs"}), "ok");
    rs->Edit();
    EXPECT_EQ(rs->Get("Name").toString(), "theirs");
    rs->Set("Floor", 9);
    rs->Update();
    if (child) child->Quit();
    if (plain) plain->Quit();
    second.reset();
    db->Close();

    // Put the rows back for the next writer.
    auto fix = dao::OpenDatabase(Path("ZNT_TEST.MDB"));
    auto f = fix->OpenTable("Rooms");
    f->SetIndex("PrimaryKey");
    f->Seek("=", {Key(22) + "A"});
    f->Delete();
    for (int i : {21, 25, 26}) AddRoom(*f, Key(i), "n", i % 4);
    for (int i : {23, 27}) {
      f->Seek("=", {Key(i)});
      f->Edit();
      f->Set("Name", "n");
      f->Set("Floor", i % 4);
      f->Update();
    }
  }
}

TEST_F(ConcurrencyTest, AnotherProcessSeesOurCommitsAndNotOurOpenTransaction) {
  auto db = dao::OpenDatabase(Path("ZNT_TEST.MDB"));
  Holder child(Path("ZNT_TEST.MDB"), "shared");
  ASSERT_TRUE(child.open());
  dao::BeginTrans();
  auto rs = db->OpenTable("Rooms");
  rs->SetIndex("PrimaryKey");
  rs->Seek("=", {Key(5)});
  rs->Delete();
  ASSERT_EQ(child.Command({"timeout", "0"}), "ok");
  // Our uncommitted delete holds the file for writing: the other user's change
  // fails, and it still finds the row we deleted.
  EXPECT_EQ(child.Command({"delete", "Rooms", "PrimaryKey", Key(6)}), QStringLiteral("error %1").arg(dao::ErrLocked));
  EXPECT_EQ(child.Command({"update", "Rooms", "PrimaryKey", Key(5), "Name", "x"}), QStringLiteral("error %1").arg(dao::ErrLocked));
  dao::CommitTrans();
  EXPECT_EQ(child.Command({"delete", "Rooms", "PrimaryKey", Key(5)}), QStringLiteral("error %1").arg(dao::ErrNoCurrentRecord));
  EXPECT_EQ(child.Command({"delete", "Rooms", "PrimaryKey", Key(6)}), "ok");
}

}  // namespace
}  // namespace dao_test
