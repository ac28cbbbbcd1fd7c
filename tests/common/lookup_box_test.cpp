// The lookup box on a sample building: its three modes, column widths from the
// fields' sizes, newest dates first, type-ahead, header sorting, accept and
// cancel through the shared request slots.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>

#include <functional>

#include "common/lookup_box.h"
#include "database/building_db.h"
#include "lib/sample_building.h"
#include "platform/dao/dao.h"
#include "platform/runtime/units.h"
#include "program/main_state.h"
#include "support/znt_test.h"

namespace {

using common::LookupRequest;
using common::New_SelectionBox_Database;

// Column 0, the room number, comes back in LookupRequest[2]; column 1, the name, comes back in
// FormMessage.
const QString kRoomQuery = QStringLiteral(
    "SELECT DISTINCTROW [Room Number],[Room Name] FROM [Room Info] GROUP BY [Room Number],[Room Name]");
// A single column, so its request passes an empty second field.
const QString kDateQuery = QStringLiteral("SELECT DISTINCTROW [Date] FROM [Audit Main] GROUP BY [Date]");

// sendEvent delivers at once and does not take ownership, so the event can live on the stack and
// its effects can be checked right after the call. Keys such as Enter and Escape carry no text.
void SendKey(QWidget* to, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(to, &press);
}

// Qt's key codes for letters are those of the upper-case characters, while the text keeps the case
// given: "b" is sent as key B with the text "b". Any upper-casing seen afterwards is therefore the
// box's own work.
void Type(QWidget* to, const QString& text) {
  for (QChar c : text) SendKey(to, c.toUpper().unicode(), QString(c));
}

// Reads one column from top to bottom in the order shown, so comparing it also checks the sorting.
QStringList Column(const New_SelectionBox_Database& box, int column) {
  QStringList out;
  for (int i = 0; i < box.RowCount(); ++i) out << box.RowText(i, column);
  return out;
}

class LookupBoxTest : public testsupport::ZntTest {
 protected:
  // The sample file must exist before it is opened. gtest runs this for each test, and the box
  // reads its rows through the global BuildingDb set here.
  void SetUp() override {
    testsupport::ZntTest::SetUp();
    const QString path = DataFolder() + "ZNT_EAST WING.MDB";
    tools::WriteSampleBuilding(path);
    database::BuildingDb = dao::OpenDatabase(path);
  }
  // gtest also calls this after a failed SetUp, hence the null check. The global is closed and
  // emptied before the base class clears up, so no later test meets a closed database.
  void TearDown() override {
    if (database::BuildingDb) database::BuildingDb->Close();
    database::BuildingDb.reset();
    testsupport::ZntTest::TearDown();
  }

  // A named-field request as the callers make it.
  static void RequestNamed(const QString& query, const QString& table, const QString& first, const QString& second,
                           const QString& start = {}) {
    LookupRequest[1] = query;
    // Slot 2 works both ways: it brings the starting text in and takes the answer out.
    LookupRequest[2] = start;
    LookupRequest[5] = first + ":";
    // The caption with its colon becomes the window title, such as "Room Number:".
    LookupRequest[8] = table;
    LookupRequest[9] = first;
    LookupRequest[10] = second;
    // Selects the named-field mode. FormMessage also works both ways: accepting overwrites it with
    // the hidden column, so it has to be set again before another request.
    program::FormMessage = QStringLiteral("SQL_Defined");
  }

  // Shows the box through the seam; `user` plays the user on the filled box.
  int Show(const std::function<void(New_SelectionBox_Database&)>& user) {
    // Registers what happens when a window of this name is run modally. The captures by reference
    // hold because the handler runs inside ShowSelectionBox, before Show returns.
    Ui().OnModal(QStringLiteral("New_SelectionBox_Database"), [&](QWidget& window) {
      // An unchecked cast, which relies on the handler being registered for this window name only.
      auto& box = static_cast<New_SelectionBox_Database&>(window);
      // Activation reads the request and fills the list, so it has to come before the user's part.
      box.Form_Activate();
      user(box);
      return box.result();
    });
    common::ShowSelectionBox();
    return Ui().ModalCount(QStringLiteral("New_SelectionBox_Database"));
  }
};

TEST_F(LookupBoxTest, NamedFieldModeSizesColumnsFromTheFieldsAndEmptiesTheRequest) {
  RequestNamed(kRoomQuery, QStringLiteral("Room Info"), QStringLiteral("Room Number"), QStringLiteral("Room Name"),
               QStringLiteral("20"));
  Show([](New_SelectionBox_Database& box) {
    // Each column gets its share of 5295 twips less 160, and the first column counts two more than
    // its field size. With sizes 10 and 24 the total is 36: 5295 * 12 / 36 - 160 = 1605 and 5295 *
    // 24 / 36 - 160 = 3370.
    EXPECT_EQ(box.ColumnWidthTwips(0), 1605);
    EXPECT_EQ(box.ColumnWidthTwips(1), 3370);
    EXPECT_EQ(box.ListView1->headerItem()->text(0), QStringLiteral("Room Number"));
    EXPECT_EQ(box.ListView1->headerItem()->text(1), QStringLiteral("Room Name"));
    // The headers carry fixed tags by position, whatever the field names are.
    EXPECT_EQ(box.ListView1->headerItem()->data(0, Qt::UserRole).toString(), QStringLiteral("DATA_A"));
    EXPECT_EQ(box.ListView1->headerItem()->data(1, Qt::UserRole).toString(), QStringLiteral("DATA_B"));
    EXPECT_EQ(Column(box, 0), QStringList({"101", "102", "201", "202", "B01"}));
    EXPECT_EQ(box.RowText(2, 1), QStringLiteral("LECTURE HALL"));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Room Number:"));
    // The starting text is shown and the type-ahead has run for it.
    EXPECT_EQ(box.Text1->text(), QStringLiteral("20"));
    // Rows count from 0 here: 201 in row 2 is the first number beginning with "20".
    EXPECT_EQ(box.SelectedRow(), 2);
    // Checked while the box is still open: these slots are emptied on filling, not on closing, so
    // a request left over cannot steer the next box.
    for (int slot : {2, 8, 9, 10}) EXPECT_TRUE(LookupRequest[slot].isEmpty()) << slot;
    box.Command1_Click();
  });
  EXPECT_TRUE(LookupRequest[2].isEmpty());
  EXPECT_EQ(LookupRequest[1], kRoomQuery);  // the caller's other slots stay
}

// Slot 1 holds a bare table name instead of a query, and neither slot 8 nor "SQL_Defined" is set.
TEST_F(LookupBoxTest, TableModeUsesTheTablesFirstTwoFields) {
  LookupRequest[1] = QStringLiteral("Sort Field 1");
  LookupRequest[5] = QStringLiteral("Floor:");
  Show([](New_SelectionBox_Database& box) {
    // The same rule as for named fields: the widths fit shares of 6 and 25 out of 31, since 5295 *
    // 6 / 31 - 160 rounds to 865 and 5295 * 25 / 31 - 160 to 4110.
    EXPECT_EQ(box.ColumnWidthTwips(0), 865);
    EXPECT_EQ(box.ColumnWidthTwips(1), 4110);
    EXPECT_EQ(box.ListView1->headerItem()->text(0), QStringLiteral("Sort Field"));
    EXPECT_EQ(box.ListView1->headerItem()->text(1), QStringLiteral("Description"));
    EXPECT_EQ(Column(box, 0), QStringList({"1", "2"}));
    EXPECT_EQ(Column(box, 1), QStringList({"FIRST FLOOR", "SECOND FLOOR"}));
    box.Command1_Click();
  });
}

TEST_F(LookupBoxTest, DateQueryListsOneFullWidthColumnNewestFirst) {
  RequestNamed(kDateQuery, QStringLiteral("Audit Main"), QStringLiteral("Date"), QString());
  Show([](New_SelectionBox_Database& box) {
    EXPECT_EQ(box.ListView1->columnCount(), 1);
    EXPECT_EQ(box.ListView1->headerItem()->text(0), QStringLiteral("Date"));
    // With one column there is nothing to share out, so it takes the whole list width without the
    // deduction of 160.
    EXPECT_EQ(box.ColumnWidthTwips(0), New_SelectionBox_Database::ListWidthTwips);
    // The only list here that opens in descending order; the rooms and table codes open ascending.
    EXPECT_EQ(Column(box, 0), QStringList({"2024-04-08", "2024-03-04"}));
    box.Command1_Click();
  });
}

// The column order of the query decides: the name comes first although slot 9 names the room
// number.
TEST_F(LookupBoxTest, PositionalModeTakesTheResultsFieldsByPosition) {
  LookupRequest[1] = QStringLiteral(
      "SELECT DISTINCTROW [Room Name],[Room Number] FROM [Room Info] GROUP BY [Room Name],[Room Number]");
  LookupRequest[8] = QStringLiteral("Room Info");
  LookupRequest[9] = QStringLiteral("Room Number");  // ignored without "SQL_Defined"
  Show([](New_SelectionBox_Database& box) {
    EXPECT_EQ(box.ListView1->headerItem()->text(0), QStringLiteral("Room Name"));
    EXPECT_EQ(box.ListView1->headerItem()->text(1), QStringLiteral("Room Number"));
    // Sizes 24 and 10: 5295 * 26 / 36 - 160 and 5295 * 10 / 36 - 160.
    EXPECT_EQ(box.ColumnWidthTwips(0), 3664);
    EXPECT_EQ(box.ColumnWidthTwips(1), 1311);
    // Sorting goes by the first column whatever it holds, so LECTURE HALL leads and room 201 comes
    // with it.
    EXPECT_EQ(box.RowText(0, 0), QStringLiteral("LECTURE HALL"));
    EXPECT_EQ(box.RowText(0, 1), QStringLiteral("201"));
    box.Command1_Click();
  });
}

TEST_F(LookupBoxTest, NullSecondColumnStillListsTheRow) {
  RequestNamed(QStringLiteral("SELECT DISTINCTROW [Room Number],[Sort Field 4] FROM [Room Info] "
                              "GROUP BY [Room Number],[Sort Field 4]"),
               QStringLiteral("Room Info"), QStringLiteral("Room Number"), QStringLiteral("Sort Field 4"));
  Show([](New_SelectionBox_Database& box) {
    EXPECT_EQ(Column(box, 0), QStringList({"101", "102", "201", "202", "B01"}));
    EXPECT_EQ(Column(box, 1), QStringList({"Z1", "", "", "", ""}));
    // Room 101 puts "Z1" into the hidden text, and the click on 102 has to clear it again. If a
    // Null left the old value standing, "Z1" would be answered for the wrong room.
    box.ListView1_ItemClick(box.ListView1->topLevelItem(0));
    box.ListView1_ItemClick(box.ListView1->topLevelItem(1));
    // A double click accepts what the last item click put into the boxes.
    box.ListView1_DblClick();
  });
  EXPECT_EQ(LookupRequest[2], QStringLiteral("102"));
  EXPECT_EQ(program::FormMessage, QString());  // the Null column of the clicked row
}

// A query without rows, a query that fails and a missing table all end the same way: the box opens
// with an empty list and can still be answered by typing.
TEST_F(LookupBoxTest, SourcesWithoutRowsOrThatFailStillTakeATypedAnswer) {
  const struct {
    const char* query;
    const char* table;
  } cases[] = {
      {"SELECT DISTINCTROW [Date] FROM [Audit Main] WHERE [Date] = 'never' GROUP BY [Date]", "Audit Main"},
      {"SELECT DISTINCTROW [Nothing] FROM [No Such Table] GROUP BY [Nothing]", "No Such Table"},
      {"No Such Table", ""},  // table mode on a missing table
  };
  for (const auto& c : cases) {
    // Built anew in each pass, because the box has emptied several slots and accepting has
    // replaced FormMessage.
    RequestNamed(c.query, c.table, QStringLiteral("Date"), QString());
    Show([](New_SelectionBox_Database& box) {
      EXPECT_EQ(box.RowCount(), 0);
      // The blanks and the lower case are sent on purpose: the answer is expected as "X-1".
      Type(box.Text1, QStringLiteral(" x-1 "));
      SendKey(box.Text1, Qt::Key_Return);
    });
    EXPECT_EQ(LookupRequest[2], QStringLiteral("X-1")) << c.query;
  }
}

// Each ? in the query is filled from LookupParameters. The second value is compared as one whole
// text, quotes included, and no room type equals it, so the list stays empty. Pasted into the
// query it would have matched all rooms.
TEST_F(LookupBoxTest, AQueryTakesItsValuesAsParametersAndTheBoxEmptiesThem) {
  const QString query = QStringLiteral(
      "SELECT DISTINCTROW [Room Number],[Room Name] FROM [Room Info] WHERE [Room Type] = ? GROUP BY [Room "
      "Number],[Room Name]");
  const struct {
    const char* value;
    QStringList rooms;
  } cases[] = {
      {"OFFICE", {"101", "202", "B01"}},
      {"X' OR '1'='1", {}},  // a value never becomes part of the query
  };
  for (const auto& c : cases) {
    RequestNamed(query, QStringLiteral("Room Info"), QStringLiteral("Room Number"), QStringLiteral("Room Name"));
    // Set again for each case, since the box uses the parameters up.
    common::LookupParameters = {dao::Variant(QString::fromUtf8(c.value))};
    Show([&](New_SelectionBox_Database& box) {
      EXPECT_EQ(Column(box, 0), c.rooms) << c.value;
      // Already empty while the box is open, so a later request without parameters does not
      // inherit these.
      EXPECT_TRUE(common::LookupParameters.empty());
      box.Command1_Click();
    });
  }
}

TEST_F(LookupBoxTest, TypingUpperCasesAndSelectsTheFirstMatchingRow) {
  RequestNamed(kRoomQuery, QStringLiteral("Room Info"), QStringLiteral("Room Number"), QStringLiteral("Room Name"));
  Show([](New_SelectionBox_Database& box) {
    Type(box.Text1, QStringLiteral("b"));
    EXPECT_EQ(box.Text1->text(), QStringLiteral("B"));
    EXPECT_EQ(box.SelectedRow(), 4);
    // Without this the next keys would be added to "B" and give "B20".
    box.Text1->clear();
    Type(box.Text1, QStringLiteral("20"));
    EXPECT_EQ(box.SelectedRow(), 2);
    Type(box.Text1, QStringLiteral("9"));  // "209" matches nothing: the selection stays
    EXPECT_EQ(box.SelectedRow(), 2);
    // Text set by code starts the search too, not only key presses: "1" selects room 101 in row 0.
    box.Text1->setText(QStringLiteral("1"));
    EXPECT_EQ(box.SelectedRow(), 0);
    // Enter answers the typed text, not the selected row.
    SendKey(box.Text1, Qt::Key_Return);
  });
  EXPECT_EQ(LookupRequest[2], QStringLiteral("1"));
}

TEST_F(LookupBoxTest, AcceptAnswersUpperCasedAndTrimmedWithTheHiddenColumn) {
  RequestNamed(kRoomQuery, QStringLiteral("Room Info"), QStringLiteral("Room Number"), QStringLiteral("Room Name"));
  Show([](New_SelectionBox_Database& box) {
    // A click copies column 0 into the text box and column 1 into the hidden one.
    box.ListView1_ItemClick(box.ListView1->topLevelItem(3));
    EXPECT_EQ(box.Text1->text(), QStringLiteral("202"));
    EXPECT_EQ(box.HiddenText->text(), QStringLiteral("STAFF OFFICE"));
    // Both texts are changed after the click to show that accepting reads the boxes and not the
    // clicked row, and that it trims and upper-cases each of them.
    box.Text1->setText(QStringLiteral("  b01 "));
    box.HiddenText->setText(QStringLiteral(" store room "));
    // Key_Enter is the key of the number pad; the other tests send Key_Return, and both must
    // accept.
    SendKey(box.Text1, Qt::Key_Enter);
  });
  EXPECT_EQ(LookupRequest[2], QStringLiteral("B01"));
  EXPECT_EQ(program::FormMessage, QStringLiteral("STORE ROOM"));
}

// The starting text "10" matches room 101, but the answer is the chosen row, 102. Enter in the
// list thus answers the row, while Enter in the text box answers the text.
TEST_F(LookupBoxTest, EnterInTheListTakesTheSelectedRow) {
  RequestNamed(kRoomQuery, QStringLiteral("Room Info"), QStringLiteral("Room Number"), QStringLiteral("Room Name"),
               QStringLiteral("10"));
  Show([](New_SelectionBox_Database& box) {
    // Counts from 1, unlike SelectedRow: 2 is the second row, room 102.
    box.SelectAListItem(2);
    SendKey(box.ListView1, Qt::Key_Return);
  });
  EXPECT_EQ(LookupRequest[2], QStringLiteral("102"));
  EXPECT_EQ(program::FormMessage, QStringLiteral("RESTROOM EAST"));
}

// Through the accessibility tree the box has no OK button: its Press action
// accepts as Enter does, the chosen row when there is one, else the typed text.
struct PressCase {
  const char* name;
  int selectRow;  // from 1; 0 chooses none
  const char* typed;
  const char* answer;
  // What FormMessage holds afterwards: the second column of the chosen row, or empty when only
  // text was typed.
  const char* hidden;
};

class LookupBoxPressTest : public LookupBoxTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(LookupBoxPressTest, PressAcceptsAfterTheCallReturns) {
  const PressCase& c = GetParam();
  // WHERE 0 yields no rows, so the type-ahead has nothing to select and the typed text must be the
  // answer.
  const QString source = c.selectRow > 0 ? kRoomQuery : QStringLiteral("SELECT [Room Number] FROM [Room Info] WHERE 0");
  RequestNamed(source, QStringLiteral("Room Info"), QStringLiteral("Room Number"), QStringLiteral("Room Name"));
  Show([&c](New_SelectionBox_Database& box) {
    // The text goes first because setting it runs the type-ahead, and "1" selects room 101. In the
    // other order that search would replace the chosen row 102.
    box.Text1->setText(QString::fromUtf8(c.typed));
    if (c.selectRow > 0) box.SelectAListItem(c.selectRow);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&box);
    // Inside a lambda ASSERT leaves only the lambda; Show still returns and the checks after it
    // run.
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->actionInterface(), nullptr);
    ASSERT_TRUE(face->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The action only queues the accept, so the result is still 0 here and changes once events are
    // processed. A caller in the accessibility tree thus gets its call back before the box closes.
    EXPECT_EQ(box.result(), 0) << "accepted within the action call";
    QCoreApplication::processEvents();
    EXPECT_EQ(box.result(), QDialog::Accepted);
  });
  EXPECT_EQ(LookupRequest[2], QString::fromUtf8(c.answer));
  EXPECT_EQ(program::FormMessage, QString::fromUtf8(c.hidden));
}

INSTANTIATE_TEST_SUITE_P(Choices, LookupBoxPressTest,
                         ::testing::Values(PressCase{"TheChosenRow", 2, "1", "102", "RESTROOM EAST"},
                                           PressCase{"TheTypedTextWithoutARow", 0, " b7 ", "B7", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// The button and Escape must do the same. The starting text "101" is not handed back, so a caller
// sees the cancel as an empty slot 2.
TEST_F(LookupBoxTest, CancelAnswersEmptyEvenWithAStartingText) {
  const std::function<void(New_SelectionBox_Database&)> cancels[] = {
      [](New_SelectionBox_Database& box) { box.Command1_Click(); },
      [](New_SelectionBox_Database& box) { SendKey(box.Text1, Qt::Key_Escape); },
  };
  for (const auto& cancel : cancels) {
    // Needed in each pass: the first box has already emptied the slots that hold the table, the
    // fields and the starting text.
    RequestNamed(kRoomQuery, QStringLiteral("Room Info"), QStringLiteral("Room Number"), QStringLiteral("Room Name"),
                 QStringLiteral("101"));
    Show([&](New_SelectionBox_Database& box) {
      cancel(box);
      EXPECT_EQ(box.result(), QDialog::Rejected);
    });
    EXPECT_EQ(LookupRequest[2], QString());
    EXPECT_EQ(program::FormMessage, QStringLiteral("SQL_Defined"));  // left as the caller set it
  }
}

// The sort direction outlives the box and flips with each header click, whichever column is
// clicked: names ascending, then in the second box numbers descending, then numbers ascending. The
// order in which a box opens does not depend on it.
TEST_F(LookupBoxTest, HeaderClicksAlternateAcrossOpeningsAndKeepTheSelection) {
  RequestNamed(kRoomQuery, QStringLiteral("Room Info"), QStringLiteral("Room Number"), QStringLiteral("Room Name"),
               QStringLiteral("201"));
  Show([](New_SelectionBox_Database& box) {
    box.ListView1_ColumnClick(1);  // first click of the run: ascending on the names
    EXPECT_EQ(Column(box, 1),
              QStringList({"LECTURE HALL", "RECEPTION", "RESTROOM EAST", "STAFF OFFICE", "STORE ROOM"}));
    EXPECT_EQ(box.SelectedRow(), 0);  // 201 followed to its new place
    box.Command1_Click();
  });
  RequestNamed(kRoomQuery, QStringLiteral("Room Info"), QStringLiteral("Room Number"), QStringLiteral("Room Name"),
               QStringLiteral("201"));
  Show([](New_SelectionBox_Database& box) {
    EXPECT_EQ(Column(box, 0), QStringList({"101", "102", "201", "202", "B01"}));  // a new box sorts as always
    box.ListView1_ColumnClick(0);  // the alternation carried over: descending
    EXPECT_EQ(Column(box, 0), QStringList({"B01", "202", "201", "102", "101"}));
    // 201 is the middle one of five rooms, so it stays in row 2 when the order is reversed.
    EXPECT_EQ(box.SelectedRow(), 2);
    box.ListView1_ColumnClick(0);
    EXPECT_EQ(Column(box, 0), QStringList({"101", "102", "201", "202", "B01"}));
    box.Command1_Click();
  });
}

TEST_F(LookupBoxTest, ListSortsWithoutRegardToCase) {
  RequestNamed(QStringLiteral("SELECT DISTINCTROW [Room Name],[Room Number] FROM [Room Info] GROUP BY [Room Name],"
                              "[Room Number]"),
               QStringLiteral("Room Info"), QStringLiteral("Room Name"), QStringLiteral("Room Number"));
  // A lower-case name among upper-case ones sorts in its alphabetical place.
  auto rooms = database::BuildingDb->OpenTable(QStringLiteral("Room Info"));
  rooms->AddNew();
  rooms->Set(QStringLiteral("Room Number"), QStringLiteral("C01"));
  rooms->Set(QStringLiteral("Room Name"), QStringLiteral("library"));
  rooms->Update();
  rooms->Close();
  Show([](New_SelectionBox_Database& box) {
    EXPECT_EQ(Column(box, 0),
              QStringList({"LECTURE HALL", "library", "RECEPTION", "RESTROOM EAST", "STAFF OFFICE", "STORE ROOM"}));
    // The box turns this into "LI", which still finds "library": the type-ahead ignores case as
    // the sorting does. "L" alone would stop at LECTURE HALL in row 0.
    Type(box.Text1, QStringLiteral("li"));
    EXPECT_EQ(box.SelectedRow(), 1);
    box.Command1_Click();
  });
}

TEST_F(LookupBoxTest, WindowIsLaidOutWithItsControlsInside) {
  // Built directly and without a request, so it shows the layout and title it has before any
  // activation.
  New_SelectionBox_Database box;
  EXPECT_EQ(box.windowTitle(), QStringLiteral("Select records"));
  EXPECT_EQ(box.ListView1->width(), runtime::TwipsToPixels(New_SelectionBox_Database::ListWidthTwips));
  const QRect client = box.rect();
  // The casts give the list one element type, which a braced list in a range-for needs.
  for (QWidget* w : {static_cast<QWidget*>(box.Text1), static_cast<QWidget*>(box.ListView1),
                     static_cast<QWidget*>(box.Command1)}) {
    EXPECT_TRUE(client.contains(w->geometry())) << w->objectName().toStdString();
  }
  // Strict comparisons: text box, list and button lie below one another without sharing a pixel
  // row.
  EXPECT_LT(box.Text1->geometry().bottom(), box.ListView1->geometry().top());
  EXPECT_LT(box.ListView1->geometry().bottom(), box.Command1->geometry().top());
  // isVisibleTo asks whether the widget would show if the box did, so it gives a useful answer
  // before show().
  EXPECT_FALSE(box.HiddenText->isVisibleTo(&box));
  box.show();
  const QImage shot = box.grab().toImage();
  // The grabbed image is measured in device pixels, hence the ratio: on a display with ratio 2 it
  // is twice as wide and high as the box.
  EXPECT_EQ(shot.size(), box.size() * box.devicePixelRatio());
  box.hide();
}

}  // namespace
