// The in-memory table against the database layer: the same rows and indexes
// give the same walks and the same seeks.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <tuple>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/mdbsource/memory_table.h"

namespace {

using dao::Variant;
using dao::Variants;

// One index definition, used to build both tables and to name the index that the walks choose.
struct IndexCase {
  const char* name;
  const char* fields;  // as the engine writes them
};

// Fields are parted by semicolons, and a leading minus makes a field descending: "Code;-N" sorts
// by Code upward, then by N downward. ByCode and ByValue have rows with equal keys, so the order
// among ties has to agree as well.
const IndexCase kIndexes[] = {{"ByCode", "Code"}, {"ByCodeDown", "Code;-N"}, {"ByNumber", "-N;Code"}, {"ByValue", "V"}};

// Rows with Nulls, texts differing only in case, repeated keys, whole and
// fractional numbers.
const std::vector<Variants> kRows = {
    {1, "b", 2, 1.5},   {2, "A", 3, Variant()}, {3, Variant(), 1, -2.0}, {4, "a", 3, 1.5},   {5, "B", Variant(), 10.0},
    {6, "a", 1, 0.25},  {7, "10", 2, 3.0},      {8, "9", 2, 3.0},        {9, "ab", 7, -2.5}, {10, "A", 3, 1e6},
    {11, "", 0, 0.0},   {12, "Zz", -4, 2.0},
};

// Builds the same table twice, once in a database file and once in memory. The expected results
// are then whatever the database layer gives, with no order written out by hand.
class MemoryTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    db_ = dao::CreateDatabase(dir_.filePath("rows.db"));
    dao::TableDef def;
    def.name = "T";
    // Name, type and size; only the text field has a size, the others pass 0. The order must match
    // the values in kRows, which are set by position.
    const std::tuple<const char*, dao::FieldType, int> fields[] = {
        {"Id", dao::FieldType::Long, 0}, {"Code", dao::FieldType::Text, 10}, {"N", dao::FieldType::Long, 0},
        {"V", dao::FieldType::Double, 0}};
    for (const auto& [name, type, size] : fields) {
      dao::FieldDef f;
      f.name = name;
      f.type = type;
      f.size = size;
      def.fields.push_back(f);
    }
    // The indexes belong to the definition, so the table has them before its first row is added.
    for (const IndexCase& c : kIndexes) def.indexes.push_back(dao::IndexDef::Make(c.name, c.fields));
    db_->CreateTable(def);
    auto t = db_->OpenTable("T");
    for (const Variants& row : kRows) {
      t->AddNew();
      for (int i = 0; i < 4; ++i) t->Set(i, row[static_cast<size_t>(i)]);
      t->Update();
    }
    memory_ = std::make_unique<mdbsource::MemoryTable>("T", QStringList{"Id", "Code", "N", "V"});
    // Rows go in in the same order as above, since the stored order of the two tables is compared
    // too.
    for (const Variants& row : kRows) memory_->AppendRow(row);
    for (const IndexCase& c : kIndexes) {
      // The same text goes through IndexDef::Make for both tables, so they cannot differ in how it
      // is read; here the parsed fields are only carried over into the memory table's own type.
      const dao::IndexDef def2 = dao::IndexDef::Make(c.name, c.fields);
      std::vector<mdbsource::MemoryTable::IndexField> fields;
      for (const dao::IndexField& f : def2.fields) fields.push_back({f.name, f.descending});
      memory_->AddIndex(c.name, fields);
    }
  }
  // Runs before the fixture's members are destroyed, so the database is closed before its
  // temporary folder is removed.
  void TearDown() override { db_->Close(); }

  // The ids from the current row to the end.
  template <class Cursor>
  static std::vector<long long> Rest(Cursor& c) {
    // A template because the two cursors are different types that share IsEOF, Get and MoveNext.
    // It uses up the cursor: afterwards it stands at the end, and a caller must move or seek
    // before reading again.
    std::vector<long long> ids;
    while (!c.IsEOF()) {
      ids.push_back(c.Get(QString("Id")).toLong());
      c.MoveNext();
    }
    return ids;
  }

  // Declared first and so destroyed last, after the database and the memory table.
  QTemporaryDir dir_;
  std::shared_ptr<dao::Database> db_;
  std::unique_ptr<mdbsource::MemoryTable> memory_;
};

TEST_F(MemoryTableTest, WalksLikeTheLayerInStoredOrderAndEveryIndex) {
  auto layer = db_->OpenTable("T");
  layer->MoveFirst();
  memory_->MoveFirst();
  // No index has been set yet, so this compares the plain stored order.
  EXPECT_EQ(Rest(*memory_), Rest(*layer)) << "stored order";
  for (const IndexCase& c : kIndexes) {
    layer->SetIndex(c.name);
    memory_->SetIndex(c.name);
    // The previous walk left both cursors at the end, so each index starts again from its first
    // row.
    layer->MoveFirst();
    memory_->MoveFirst();
    EXPECT_EQ(Rest(*memory_), Rest(*layer)) << c.name;
  }
}

TEST_F(MemoryTableTest, SeeksLikeTheLayer) {
  struct SeekCase {
    const char* index;
    Variants keys;
  };
  // Besides plain hits these cover keys that are absent ("c", 5, 2.5), a key for only the first of
  // two fields ({"a"} on ByCodeDown), a first field that exists with a second that does not ({"a",
  // 2}), other letter case ("zZ" for "Zz") and a whole number sought in a Double field (3 for
  // 3.0).
  const SeekCase cases[] = {
      {"ByCode", {"a"}},       {"ByCode", {"A"}},         {"ByCode", {"b"}},       {"ByCode", {"AB"}},
      {"ByCode", {"c"}},       {"ByCode", {""}},          {"ByCode", {"10"}},      {"ByCode", {"9"}},
      {"ByCodeDown", {"a", 1}}, {"ByCodeDown", {"A", 3}}, {"ByCodeDown", {"a"}},   {"ByCodeDown", {"a", 2}},
      {"ByNumber", {3}},       {"ByNumber", {3, "a"}},    {"ByNumber", {5}},       {"ByNumber", {-4, "zZ"}},
      {"ByValue", {1.5}},      {"ByValue", {3}},          {"ByValue", {-2}},       {"ByValue", {2.5}},
  };
  auto layer = db_->OpenTable("T");
  for (const SeekCase& c : cases) {
    SCOPED_TRACE(std::string(c.index) + " " + ::testing::PrintToString(c.keys));
    layer->SetIndex(c.index);
    memory_->SetIndex(c.index);
    layer->Seek("=", c.keys);
    memory_->Seek("=", c.keys);
    // Must hold before any row is read: after a miss there is no current record to walk from.
    ASSERT_EQ(memory_->NoMatch(), layer->NoMatch());
    if (!layer->NoMatch()) {
      // Comparing the ids from the found row to the end checks which of several equal keys the
      // seek lands on, and that the walk goes on from there in index order.
      EXPECT_EQ(Rest(*memory_), Rest(*layer));
    }
  }
}

TEST_F(MemoryTableTest, RefusesAsTheLayerDoes) {
  // Runs the call and gives the number of the dao::Error it throws, or 0 when it throws none, so
  // each refusal fits on one line.
  const auto number = [](auto&& f) {
    try {
      f();
    } catch (const dao::Error& e) {
      return e.number();
    }
    return 0;
  };
  EXPECT_EQ(number([&] { memory_->SetIndex("NoSuchIndex"); }), dao::ErrItemNotFound);
  EXPECT_EQ(number([&] { memory_->Get(QString("Nope")); }), dao::ErrItemNotFound);
  // Has to come before the SetIndex below. It also shows that the failed SetIndex above left no
  // index in force.
  EXPECT_EQ(number([&] { memory_->Seek("=", {"a"}); }), dao::ErrNoCurrentIndex);
  memory_->SetIndex("ByCode");
  // The miss is set up on purpose: it leaves the table without a current record, which the next
  // Get must report.
  memory_->Seek("=", {"zzz"});
  EXPECT_TRUE(memory_->NoMatch());
  EXPECT_EQ(number([&] { memory_->Get(QString("Id")); }), dao::ErrNoCurrentRecord);
  // ByCode has one field, so two keys are one too many.
  EXPECT_EQ(number([&] { memory_->Seek("=", {"a", 1}); }), dao::ErrInvalidArgument);

  mdbsource::MemoryTable empty("E", {"X"});
  // With no rows there is nothing to move to: MoveFirst throws, and the table still reports its
  // end.
  EXPECT_EQ(number([&] { empty.MoveFirst(); }), dao::ErrNoCurrentRecord);
  EXPECT_TRUE(empty.IsEOF());
  // The index names a column that the table, which has only X, does not have.
  EXPECT_EQ(number([&] { empty.AddIndex("I", {{"Missing", false}}); }), dao::ErrItemNotFound);
}

}  // namespace
