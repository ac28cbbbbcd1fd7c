// Table cursors: order, seeks, moves, and staying right while rows change.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dao_fixture.h"

namespace dao_test {
namespace {

class CursorTest : public DaoTest {
 protected:
  void SetUp() override {
    DaoTest::SetUp();
    db_ = MakeRooms();
    auto rs = db_->OpenTable("Rooms");
    // Stored order: A1, a2, B1, B2, C1.
    AddRoom(*rs, "A1", "Lobby", 1);
    AddRoom(*rs, "a2", "Office", 1);
    AddRoom(*rs, "B1", "Lab", 2);
    AddRoom(*rs, "B2", "lab", 2);
    AddRoom(*rs, "C1", Variant(), 3);
  }
  std::shared_ptr<dao::Database> db_;
};

TEST_F(CursorTest, WalksInIndexOrderBothWays) {
  struct Case {
    const char* index;
    QStringList order;
  } cases[] = {
      {"", {"A1", "a2", "B1", "B2", "C1"}},            // stored order
      {"PrimaryKey", {"A1", "a2", "B1", "B2", "C1"}},  // without regard to case
      {"Name", {"C1", "B1", "B2", "A1", "a2"}},        // Null first; "Lab" and "lab" tie, row id breaks it
      {"FloorRoom", {"a2", "A1", "B2", "B1", "C1"}},   // Floor ascending, Room descending
  };
  auto rs = db_->OpenTable("Rooms");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    rs->SetIndex(c.index);
    EXPECT_EQ(rs->Index(), QString::fromUtf8(c.index));
    EXPECT_EQ(Walk(*rs, "Room"), c.order);
    QStringList back = c.order;
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(WalkBack(*rs, "Room"), back);
  }
}

TEST_F(CursorTest, SeeksOnWholeAndLeadingKeysWithEveryComparison) {
  struct Case {
    const char* index;
    const char* cmp;
    Variants keys;
    const char* found;  // nullptr: no match
  } cases[] = {
      {"PrimaryKey", "=", {"a1"}, "A1"},
      {"PrimaryKey", "=", {"A2"}, "a2"},
      {"PrimaryKey", "=", {"A3"}, nullptr},
      {"PrimaryKey", ">=", {"A3"}, "B1"},
      {"PrimaryKey", ">=", {"b1"}, "B1"},
      {"PrimaryKey", ">", {"B1"}, "B2"},
      {"PrimaryKey", ">", {"c1"}, nullptr},
      {"PrimaryKey", "<", {"b1"}, "a2"},
      {"PrimaryKey", "<", {"A1"}, nullptr},
      {"PrimaryKey", "<=", {"B1"}, "B1"},
      {"PrimaryKey", "<=", {"B0"}, "a2"},
      {"Name", "=", {"LAB"}, "B1"},  // the first of two equal keys
      {"Name", "<=", {"LAB"}, "B2"},  // the last of them
      {"Name", ">", {"lab"}, "A1"},
      {"Name", "<", {"lab"}, "C1"},   // Null comes before every text
      {"Name", "=", {Variant()}, "C1"},
      {"FloorRoom", "=", {2}, "B2"},  // leading key: first row of floor 2 in index order
      {"FloorRoom", "=", {"2"}, "B2"},  // a text key converted to the field's type
      {"FloorRoom", "=", {2, "b1"}, "B1"},
      {"FloorRoom", ">=", {1, "A15"}, "A1"},  // Room descending: A15 lies between a2 and A1
      {"FloorRoom", ">", {1}, "B2"},
      {"FloorRoom", "<", {3}, "B1"},
      {"FloorRoom", "<=", {2}, "B1"},
      {"FloorRoom", "=", {4}, nullptr},
  };
  auto rs = db_->OpenTable("Rooms");
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.index, c.cmp, c.keys[0].toString()).toStdString());
    rs->SetIndex(c.index);
    rs->Seek(c.cmp, c.keys);
    if (c.found) {
      ASSERT_FALSE(rs->NoMatch());
      ASSERT_TRUE(rs->HasCurrent());
      EXPECT_EQ(rs->Get("Room").toString(), QString::fromUtf8(c.found));
    } else {
      EXPECT_TRUE(rs->NoMatch());
      EXPECT_FALSE(rs->HasCurrent());
      EXPECT_EQ(ErrorOf([&] { rs->Get("Room"); }), dao::ErrNoCurrentRecord);
    }
  }
}

TEST_F(CursorTest, WalksOnFromAFoundRowAndFromWhereAMissingKeyWouldBe) {
  auto rs = db_->OpenTable("Rooms");
  rs->SetIndex("Name");
  rs->Seek("=", {"lab"});
  QStringList after;
  for (; !rs->IsEOF(); rs->MoveNext()) after << rs->Get("Room").toString();
  EXPECT_EQ(after, QStringList({"B1", "B2", "A1", "a2"}));

  rs->SetIndex("PrimaryKey");
  rs->Seek("=", {"A3"});
  ASSERT_TRUE(rs->NoMatch());
  rs->MoveNext();
  EXPECT_EQ(rs->Get("Room").toString(), "B1");
  rs->Seek("=", {"A3"});
  rs->MovePrevious();
  EXPECT_EQ(rs->Get("Room").toString(), "a2");
}

TEST_F(CursorTest, RefusesSeeksItCannotRun) {
  auto rs = db_->OpenTable("Rooms");
  EXPECT_EQ(ErrorOf([&] { rs->Seek("=", {"A1"}); }), dao::ErrNoCurrentIndex);
  rs->SetIndex("PrimaryKey");
  EXPECT_EQ(ErrorOf([&] { rs->Seek("==", {"A1"}); }), dao::ErrInvalidArgument);
  EXPECT_EQ(ErrorOf([&] { rs->Seek("=", {"A1", "x"}); }), dao::ErrInvalidArgument);
  EXPECT_EQ(ErrorOf([&] { rs->Seek("=", {}); }), dao::ErrInvalidArgument);
  EXPECT_EQ(ErrorOf([&] { rs->SetIndex("NoSuchIndex"); }), dao::ErrItemNotFound);
  rs->SetIndex("FloorRoom");
  EXPECT_EQ(ErrorOf([&] { rs->Seek("=", {"two"}); }), dao::ErrTypeConversion);
}

TEST_F(CursorTest, MovesPastTheEndsAndOnEmptyTables) {
  auto rs = db_->OpenTable("Rooms");
  rs->SetIndex("PrimaryKey");
  EXPECT_EQ(rs->Get("Room").toString(), "A1");  // a cursor starts on its first row
  rs->MoveLast();
  rs->MoveNext();
  EXPECT_TRUE(rs->IsEOF());
  EXPECT_FALSE(rs->IsBOF());
  EXPECT_EQ(ErrorOf([&] { rs->MoveNext(); }), dao::ErrNoCurrentRecord);
  rs->MovePrevious();
  EXPECT_EQ(rs->Get("Room").toString(), "C1");
  rs->MoveFirst();
  rs->MovePrevious();
  EXPECT_TRUE(rs->IsBOF());
  EXPECT_EQ(ErrorOf([&] { rs->MovePrevious(); }), dao::ErrNoCurrentRecord);
  rs->MoveNext();
  EXPECT_EQ(rs->Get("Room").toString(), "A1");

  TableDef t;
  t.name = "Empty";
  t.fields = {Field("X", FieldType::Long)};
  db_->CreateTable(t);
  auto empty = db_->OpenTable("Empty");
  EXPECT_TRUE(empty->IsEOF());
  EXPECT_TRUE(empty->IsBOF());
  EXPECT_EQ(ErrorOf([&] { empty->MoveFirst(); }), dao::ErrNoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { empty->MoveLast(); }), dao::ErrNoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { empty->MoveNext(); }), dao::ErrNoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { empty->Edit(); }), dao::ErrNoCurrentRecord);
  EXPECT_EQ(empty->RecordCount(), 0);
}

TEST_F(CursorTest, DeletingTheCurrentRowThenMovingNextReachesTheRowAfterIt) {
  for (const char* index : {"", "PrimaryKey", "Name", "FloorRoom"}) {
    SCOPED_TRACE(index);
    dao::BeginTrans();
    auto rs = db_->OpenTable("Rooms");
    rs->SetIndex(index);
    const QStringList order = Walk(*rs, "Room");
    QStringList visited;
    rs->MoveFirst();
    while (!rs->IsEOF()) {
      const QString room = rs->Get("Room").toString();
      visited << room;
      if (room.startsWith('B', Qt::CaseInsensitive) || room == "A1") {
        rs->Delete();
        EXPECT_FALSE(rs->HasCurrent());
        EXPECT_EQ(ErrorOf([&] { rs->Get("Room"); }), dao::ErrNoCurrentRecord);
      }
      rs->MoveNext();
    }
    EXPECT_EQ(visited, order);
    QStringList left = order;
    left.removeAll("A1");
    left.removeAll("B1");
    left.removeAll("B2");
    EXPECT_EQ(Walk(*rs, "Room"), left);
    EXPECT_EQ(rs->RecordCount(), 2);
    dao::Rollback();
  }
}

TEST_F(CursorTest, DeletingThenMovingPreviousReachesTheRowBeforeIt) {
  auto rs = db_->OpenTable("Rooms");
  rs->SetIndex("PrimaryKey");
  rs->Seek("=", {"B1"});
  rs->Delete();
  rs->MovePrevious();
  EXPECT_EQ(rs->Get("Room").toString(), "a2");
  rs->MoveLast();
  rs->Delete();
  rs->MoveNext();
  EXPECT_TRUE(rs->IsEOF());
}

TEST_F(CursorTest, AnEditedKeyMovesItsRowWhichStaysCurrent) {
  auto rs = db_->OpenTable("Rooms");
  rs->SetIndex("PrimaryKey");
  rs->MoveFirst();  // A1, with the rows after it read ahead
  rs->Edit();
  rs->Set("Room", "B15");
  rs->Update();
  EXPECT_EQ(rs->Get("Room").toString(), "B15");
  EXPECT_EQ(rs->Get("Name").toString(), "Lobby");
  rs->MoveNext();
  EXPECT_EQ(rs->Get("Room").toString(), "B2");
  rs->MovePrevious();
  rs->MovePrevious();
  EXPECT_EQ(rs->Get("Room").toString(), "B1");
  EXPECT_EQ(Walk(*rs, "Room"), QStringList({"a2", "B1", "B15", "B2", "C1"}));
}

TEST_F(CursorTest, EditingOtherFieldsWhileWalkingVisitsEveryRowOnce) {
  auto rs = db_->OpenTable("Rooms");
  rs->SetIndex("FloorRoom");
  QStringList visited;
  for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
    visited << rs->Get("Room").toString();
    rs->Edit();
    rs->Set("Name", "Room " + rs->Get("Room").toString());
    rs->Update();
  }
  EXPECT_EQ(visited, QStringList({"a2", "A1", "B2", "B1", "C1"}));
  rs->SetIndex("PrimaryKey");
  rs->Seek("=", {"C1"});
  EXPECT_EQ(rs->Get("Name").toString(), "Room C1");
}

TEST_F(CursorTest, AfterAddNewAndUpdateThePreviousRowStaysCurrent) {
  auto rs = db_->OpenTable("Rooms");
  rs->SetIndex("PrimaryKey");
  rs->Seek("=", {"B1"});
  AddRoom(*rs, "A0", "New", 1);
  EXPECT_FALSE(rs->EditMode());
  EXPECT_EQ(rs->Get("Room").toString(), "B1");
  rs->MoveNext();
  EXPECT_EQ(rs->Get("Room").toString(), "B2");
  AddRoom(*rs, "B3", "New", 2);  // lands right after the current row
  rs->MoveNext();
  EXPECT_EQ(rs->Get("Room").toString(), "B3");
  EXPECT_EQ(rs->RecordCount(), 7);
}

TEST_F(CursorTest, MovingAwayDropsAPendingAddNewOrEdit) {
  auto rs = db_->OpenTable("Rooms");
  rs->SetIndex("PrimaryKey");
  rs->Seek("=", {"A1"});
  rs->Edit();
  rs->Set("Name", "Changed");
  EXPECT_EQ(rs->Get("Name").toString(), "Changed");  // the pending value reads back
  rs->MoveNext();
  EXPECT_FALSE(rs->EditMode());
  rs->MovePrevious();
  EXPECT_EQ(rs->Get("Name").toString(), "Lobby");

  rs->AddNew();
  rs->Set("Room", "Z9");
  rs->MoveFirst();
  EXPECT_FALSE(rs->EditMode());
  EXPECT_EQ(ErrorOf([&] { rs->Update(); }), dao::ErrUpdateWithoutEdit);
  rs->Seek("=", {"Z9"});
  EXPECT_TRUE(rs->NoMatch());
  EXPECT_EQ(rs->RecordCount(), 5);

  rs->MoveFirst();
  rs->Edit();
  rs->Set("Name", "Cancelled");
  rs->CancelUpdate();
  EXPECT_EQ(rs->Get("Name").toString(), "Lobby");
  EXPECT_EQ(ErrorOf([&] { rs->CancelUpdate(); }), dao::ErrUpdateWithoutEdit);
}

// UseIndex sets an index only when another one is current: asking for the
// current one again leaves the found row and a pending Edit alone, where
// SetIndex would put the cursor on its first row and drop the Edit.
TEST_F(CursorTest, UseIndexKeepsTheCurrentIndexAndItsPlaceAndSetsAnother) {
  auto rs = db_->OpenTable("Rooms");
  rs->UseIndex("Name");
  EXPECT_EQ(rs->Index(), "Name");
  EXPECT_EQ(rs->Get("Room").toString(), "C1");  // the first row in "Name" order

  rs->Seek("=", {"Office"});
  rs->Edit();
  rs->Set("Floor", 4);
  rs->UseIndex("Name");
  ASSERT_TRUE(rs->EditMode());
  EXPECT_EQ(rs->Get("Room").toString(), "a2");
  rs->Update();
  rs->Seek("=", {"Office"});
  EXPECT_EQ(rs->Get("Floor").toLong(), 4);

  rs->Edit();
  rs->UseIndex("FloorRoom");
  EXPECT_FALSE(rs->EditMode());
  EXPECT_EQ(rs->Index(), "FloorRoom");
  EXPECT_EQ(rs->Get("Room").toString(), "A1");  // floor 1 now holds only A1

  EXPECT_EQ(ErrorOf([&] { rs->UseIndex("NoSuchIndex"); }), dao::ErrItemNotFound);
  EXPECT_EQ(rs->Index(), "FloorRoom");
  rs->UseIndex("");
  EXPECT_EQ(rs->Index(), "");
  EXPECT_EQ(Walk(*rs, "Room"), QStringList({"A1", "a2", "B1", "B2", "C1"}));
}

TEST_F(CursorTest, FieldsByNameAndPositionAndNullApartFromEmptyText) {
  auto rs = db_->OpenTable("Rooms");
  rs->SetIndex("PrimaryKey");
  rs->Seek("=", {"C1"});
  EXPECT_EQ(rs->FieldCount(), 4);
  EXPECT_TRUE(rs->Get("name").isNull());
  EXPECT_TRUE(rs->Get(1).isNull());
  EXPECT_EQ(rs->Get(2), Variant(3));
  EXPECT_EQ(rs->Get(2).kind(), Variant::Kind::Integer);
  rs->Edit();
  rs->Set(1, "");
  rs->Update();
  EXPECT_FALSE(rs->Get("Name").isNull());
  EXPECT_EQ(rs->Get("Name"), Variant(""));
  EXPECT_EQ(ErrorOf([&] { rs->Get("Nope"); }), dao::ErrItemNotFound);
  for (int position : {4, -1}) EXPECT_EQ(ErrorOf([&] { rs->Get(position); }), dao::ErrItemNotFound) << position;
}

// Code that builds field names in one buffer passes the same address with a
// different name each time: every read must go by the name it holds now.
TEST_F(CursorTest, ANameBufferReusedForAnotherFieldReadsThatField) {
  auto rs = db_->OpenTable("Rooms");
  rs->SetIndex("PrimaryKey");
  rs->Seek("=", {"B1"});
  char buf[16];
  struct Case {
    const char* name;
    Variant expected;  // Null: the name is unknown (3265)
  } cases[] = {{"Room", "B1"}, {"Name", "Lab"}, {"floor", 2}, {"Roo", Variant()}, {"Rooms", Variant()},
               {"ROOM", "B1"}, {"Floor", 2},    {"Nam", Variant()}, {"name", "Lab"}};
  QString qbuf(8, QLatin1Char(' '));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::snprintf(buf, sizeof buf, "%s", c.name);
    // The same characters written over the same QString data.
    const QChar* data = qbuf.constData();
    qbuf.resize(static_cast<qsizetype>(std::strlen(c.name)));
    for (qsizetype i = 0; i < qbuf.size(); ++i) qbuf[i] = QLatin1Char(c.name[i]);
    ASSERT_EQ(qbuf.constData(), data);
    for (int round = 0; round < 2; ++round) {  // once to remember, once from memory
      if (c.expected.isNull()) {
        EXPECT_EQ(ErrorOf([&] { rs->Get(buf); }), dao::ErrItemNotFound);
        EXPECT_EQ(ErrorOf([&] { rs->Get(qbuf); }), dao::ErrItemNotFound);
      } else {
        EXPECT_EQ(rs->Get(buf), c.expected);
        EXPECT_EQ(rs->Get(qbuf), c.expected);
      }
    }
  }
  // Setting goes by the name held now as well.
  rs->Edit();
  std::snprintf(buf, sizeof buf, "%s", "Name");
  rs->Set(buf, "Lab 2");
  std::snprintf(buf, sizeof buf, "%s", "Floor");
  rs->Set(buf, 5);
  rs->Update();
  EXPECT_EQ(rs->Get("Name"), Variant("Lab 2"));
  EXPECT_EQ(rs->Get("Floor"), Variant(5));
}

TEST_F(CursorTest, RecordCountIsExactAcrossCursorsAndChanges) {
  auto a = db_->OpenTable("Rooms");
  auto b = db_->OpenTable("Rooms");
  EXPECT_EQ(a->RecordCount(), 5);
  AddRoom(*b, "D1", "x", 4);
  AddRoom(*b, "D2", "y", 4);
  EXPECT_EQ(a->RecordCount(), 7);
  EXPECT_EQ(b->RecordCount(), 7);
  a->SetIndex("PrimaryKey");
  a->Seek("=", {"D1"});
  a->Delete();
  EXPECT_EQ(a->RecordCount(), 6);
  EXPECT_EQ(b->RecordCount(), 6);
}

TEST_F(CursorTest, AnotherCursorsChangesShowInTheWalk) {
  auto walker = db_->OpenTable("Rooms");
  auto other = db_->OpenTable("Rooms");
  walker->SetIndex("PrimaryKey");
  other->SetIndex("PrimaryKey");
  walker->MoveFirst();  // A1, with the rows after it read ahead
  other->Seek("=", {"a2"});
  other->Delete();
  other->Seek("=", {"B2"});
  other->Edit();
  other->Set("Name", "Edited");
  other->Update();
  AddRoom(*other, "A5", "Added", 1);
  QStringList rest;
  for (walker->MoveNext(); !walker->IsEOF(); walker->MoveNext())
    rest << walker->Get("Room").toString() + "=" + walker->Get("Name").toString();
  EXPECT_EQ(rest, QStringList({"A5=Added", "B1=Lab", "B2=Edited", "C1="}));

  // Its current row deleted by the other cursor: reading it fails, moving on works.
  walker->Seek("=", {"B1"});
  other->Seek("=", {"B1"});
  other->Delete();
  EXPECT_EQ(ErrorOf([&] { walker->Get("Room"); }), dao::ErrRecordDeleted);
  walker->MoveNext();
  EXPECT_EQ(walker->Get("Room").toString(), "B2");
}

// Another cursor gives the current row a new key: the next move goes on from
// the row's new place, whether or not a field of it was read first.
TEST_F(CursorTest, AKeyChangedByAnotherCursorMovesTheWalkToTheRowsNewPlace) {
  struct Case {
    const char* name;
    bool readFirst;
    bool forward;
    const char* expected;
  };
  const Case cases[] = {
      {"next", false, true, "C1"},
      {"next after reading", true, true, "C1"},
      {"previous", false, false, "B2"},
      {"previous after reading", true, false, "B2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto walker = db_->OpenTable("Rooms");
    auto other = db_->OpenTable("Rooms");
    walker->SetIndex("PrimaryKey");
    walker->MoveFirst();
    walker->MoveNext();  // a2, with the rows around it read ahead
    ASSERT_EQ(walker->Get("Room").toString(), "a2");
    other->SetIndex("PrimaryKey");
    other->Seek("=", {"a2"});
    other->Edit();
    other->Set("Room", "B5");  // from between A1 and B1 to between B2 and C1
    other->Update();
    if (c.readFirst) {
      EXPECT_EQ(walker->Get("Room").toString(), "B5");
    }
    if (c.forward)
      walker->MoveNext();
    else
      walker->MovePrevious();
    EXPECT_EQ(walker->Get("Room").toString(), c.expected);
    // Back to where it was for the next case.
    other->Seek("=", {"B5"});
    other->Edit();
    other->Set("Room", "a2");
    other->Update();
  }
}

// Many rows, so walks cross the windows read ahead, with many equal keys.
class LargeCursorTest : public DaoTest {
 protected:
  void SetUp() override {
    DaoTest::SetUp();
    db_ = MakeRooms();
    auto rs = db_->OpenTable("Rooms");
    dao::BeginTrans();
    for (int i = 0; i < kRows; ++i) {
      // Floors repeat, some Null names, keys not in insertion order.
      const int k = (i * 7919) % kRows;
      AddRoom(*rs, QStringLiteral("R%1").arg(k, 4, 10, QLatin1Char('0')), k % 5 == 0 ? Variant() : Variant(QString::number(k % 13)),
              k % 3);
    }
    dao::CommitTrans();
  }
  static constexpr int kRows = 1500;
  std::shared_ptr<dao::Database> db_;
};

TEST_F(LargeCursorTest, IndexOrderWithManyEqualKeysMatchesASortedCopy) {
  auto rs = db_->OpenTable("Rooms");
  rs->SetIndex("FloorRoom");
  QStringList walked;
  QList<QPair<int, QString>> rows;
  for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
    walked << rs->Get("Room").toString();
    rows.append({static_cast<int>(rs->Get("Floor").toLong()), rs->Get("Room").toString()});
  }
  ASSERT_EQ(walked.size(), kRows);
  QList<QPair<int, QString>> sorted = rows;
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second.compare(b.second, Qt::CaseInsensitive) > 0;
  });
  EXPECT_EQ(rows, sorted);
  QStringList back = WalkBack(*rs, "Room");
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(back, walked);
}

TEST_F(LargeCursorTest, DeletingEveryThirdRowWhileWalkingAnyIndex) {
  for (const char* index : {"", "Name", "FloorRoom"}) {
    SCOPED_TRACE(index);
    dao::BeginTrans();
    auto rs = db_->OpenTable("Rooms");
    rs->SetIndex(index);
    const QStringList order = Walk(*rs, "Room");
    QStringList visited, kept;
    int n = 0;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext(), ++n) {
      visited << rs->Get("Room").toString();
      if (n % 3 == 0)
        rs->Delete();
      else
        kept << visited.back();
    }
    EXPECT_EQ(visited, order);
    EXPECT_EQ(Walk(*rs, "Room"), kept);
    EXPECT_EQ(rs->RecordCount(), kept.size());
    dao::Rollback();
  }
}

// A walk goes on from the key of the last row it read: on a Double key with
// Nulls and many equal values that key must carry the number itself.
TEST_F(LargeCursorTest, AWalkOnADoubleKeyCrossesTheWindowsInOrder) {
  TableDef t;
  t.name = "Readings";
  t.fields = {Field("Id", FieldType::Long), Field("Value", FieldType::Double)};
  t.indexes = {IndexDef::Make("Value", "-Value")};
  db_->CreateTable(t);
  auto rs = db_->OpenTable("Readings");
  struct Row {
    bool null;
    double value;
    int id;  // the insertion order, which is the row id's
  };
  std::vector<Row> rows;
  dao::BeginTrans();
  for (int i = 0; i < kRows; ++i) {
    const int k = (i * 7919) % kRows;
    const Row r{k % 11 == 0, (k % 17) * 0.25 - 1.5, i};
    rs->AddNew();
    rs->Set("Id", i);
    if (!r.null) rs->Set("Value", r.value);
    rs->Update();
    rows.push_back(r);
  }
  dao::CommitTrans();
  // Descending values; Null sorts below every value, so it comes last.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    if (a.null != b.null) return b.null;
    return !a.null && a.value > b.value;
  });
  QStringList expected;
  for (const Row& r : rows) expected << QString::number(r.id);

  rs->SetIndex("Value");
  EXPECT_EQ(Walk(*rs, "Id"), expected);
  QStringList back = WalkBack(*rs, "Id");
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(back, expected);
  // From the first row of a fraction the walk goes on past its equal keys.
  rs->Seek("=", {0.25});
  ASSERT_FALSE(rs->NoMatch());
  const auto first = std::find_if(rows.begin(), rows.end(), [](const Row& r) { return !r.null && r.value == 0.25; });
  QStringList fromSeek;
  for (; !rs->IsEOF(); rs->MoveNext()) fromSeek << rs->Get("Id").toString();
  EXPECT_EQ(fromSeek, expected.mid(static_cast<int>(first - rows.begin())));
}

TEST_F(LargeCursorTest, SeekThenDeleteWhileTheLeadingKeyMatches) {
  auto rs = db_->OpenTable("Rooms");
  rs->SetIndex("FloorRoom");
  rs->Seek("=", {1});
  ASSERT_FALSE(rs->NoMatch());
  int deleted = 0;
  while (!rs->IsEOF() && rs->Get("Floor").toLong() == 1) {
    rs->Delete();
    ++deleted;
    rs->MoveNext();
  }
  EXPECT_EQ(deleted, kRows / 3);
  EXPECT_EQ(rs->RecordCount(), kRows - kRows / 3);
  rs->Seek("=", {1});
  EXPECT_TRUE(rs->NoMatch());
}

}  // namespace
}  // namespace dao_test
