/*
 * Drives the Formulate window, where a user picks fields, ticks values and saves the choice as a
 * named template, and checks both the window and the rows it writes to the building database. A
 * test opens the window through the fixture, works on it inside the modal handler, and reads the
 * same window again after it has been hidden. The choice also lives in the flags
 * UseExtendedSelection and RescoreExtendedSelection, which outlast a single showing, so tests set
 * or check them between showings. Message boxes have to be expected before the click that raises
 * them. The free helpers read and set ticks and send key and mouse events.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

#include "database/building_db.h"
#include "graphs/graphs_page.h"
#include "platform/dao/dao.h"
#include "program/main_state.h"
#include "reports/formulate.h"
#include "reports/report_selection.h"
#include "reports/report_state.h"
#include "reports_fixture.h"
#include "support/layout_check.h"

namespace {

using reports::Formulate;
using reports_test::ReportsTest;

// Reads column 0 from top to bottom, so the result follows the order the list currently shows,
// including one left by a click on a heading.
QStringList Texts(QTreeWidget* list) {
  QStringList out;
  for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(0);
  return out;
}

// The result is in list order, not in the order the values were ticked, which lets tests compare
// it with a fixed list.
QStringList Checked(QTreeWidget* list) {
  QStringList out;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    if (list->topLevelItem(i)->checkState(0) == Qt::Checked) out << list->topLevelItem(i)->text(0);
  }
  return out;
}

// Sets the whole list, not just the named values: a value missing from `values` is unticked, so an
// empty list clears everything. A name the list does not hold is passed over silently, so the
// field must have been chosen first or there is nothing to tick.
void Check(QTreeWidget* list, const QStringList& values) {
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = list->topLevelItem(i);
    item->setCheckState(0, values.contains(item->text(0)) ? Qt::Checked : Qt::Unchecked);
  }
}

// Adds the steps that the tests share: showing the window, saving and loading a template, and
// reading a single number from the building.
class FormulateTest : public ReportsTest {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can rely on a start that
  // returned no error.
  void SetUp() override {
    ReportsTest::SetUp();
    ASSERT_FALSE(Start().has_value());
  }
  // Shows the window; `act` works on it, then "Finished" is pressed unless
  // the window was hidden already.
  Formulate& Show(const std::function<void(Formulate&)>& act = {}) {
    // The handler has to be in place before ShowFormulate, because `act` runs from inside that
    // call. It captures `act` by reference, so it is removed again before Show returns and the
    // reference ends. The cast relies on this title belonging to a Formulate window.
    Ui().OnModal(QStringLiteral("Formulate"), [&](QWidget& w) {
      auto& f = static_cast<Formulate&>(w);
      if (act) act(f);
      f.SkinButton1->click();
      return 0;
    });
    reports::ShowFormulate();
    Ui().RemoveModalHandler(QStringLiteral("Formulate"));
    // The window is hidden by "Finished" but not destroyed, so the caller can still look at its
    // lists and ticks through this reference.
    return reports::FormulateWindow();
  }
  // Saves the window's choices under `name` as a new template.
  void SaveNew(Formulate& f, const QString& name) {
    // Both answers are queued before the click: first the question whether to save, then the
    // notice that it was done. A name that already exists raises a different question, so this
    // helper suits new names only.
    f.Combo1->setEditText(name);
    Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("SAVE SETTINGS?"));
    Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("SAVED"));
    f.Command1_Click();
  }
  // An entry's text holds a code as well as the name, so the name is taken out with EntryName
  // before comparing. Names are saved in upper case and the comparison is exact, so callers pass
  // "FIRST ROOMS", not "first rooms". Gives -1 when there is no such entry.
  int EntryIndex(Formulate& f, const QString& name) {
    for (int i = 0; i < f.Combo1->count(); ++i) {
      if (Formulate::EntryName(f.Combo1->itemText(i)) == name) return i;
    }
    return -1;
  }
  // Selects the entry and then calls the click handler itself, which does the loading. A failed
  // ASSERT leaves only this helper; the calling test carries on with whatever the window held
  // before.
  void Load(Formulate& f, const QString& name) {
    const int i = EntryIndex(f, name);
    ASSERT_GE(i, 0) << name.toStdString();
    f.Combo1->setCurrentIndex(i);
    f.Combo1_Click();
  }
  // Returns the first column of the first row, so it also serves to read one stored number such as
  // [Option1] or [Code]. The query must give at least one row.
  long long Count(const QString& sql, const dao::Variants& params = {}) {
    return database::BuildingDb->OpenQuery(sql, params).rows.at(0).at(0).toLong();
  }
};

TEST_F(FormulateTest, AFreshWindowShowsTheAuditDatesNewestFirstAndNoOtherValues) {
  Formulate& f = Show();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Extended narrow report selection"));
  ASSERT_EQ(f.List1->count(), 10);
  const QStringList captions = {"Date of Audit", "Room Number", "Room Name", "Room Type", "Floor",
                                "Wing",          "Department",  "Zone",      "Prompt",    "Auditor ID"};
  // Each line is a caption padded to 99 characters and then one flag digit. For "Floor", trimming
  // leaves the caption, 94 blanks and "0"; chopping one character drops the digit, and the second
  // trim drops the blanks.
  for (int k = 0; k < 10; ++k) {
    const QString line = f.List1->item(k)->text();
    EXPECT_EQ(line.size(), 100);
    EXPECT_EQ(line.trimmed().chopped(1).trimmed(), captions[k]);
    EXPECT_EQ(line.back(), QLatin1Char('0'));
  }
  EXPECT_EQ(f.ChosenField(), 0);
  EXPECT_EQ(Texts(f.ListView1[0]), (QStringList{"2024-04-08", "2024-03-04"}));
  // Only the list of the field chosen at the start is filled. The others stay empty until
  // ChooseField reads their values, which is why later tests choose a field before ticking in its
  // list.
  for (int k = 1; k < 10; ++k) EXPECT_EQ(f.ListView1[k]->topLevelItemCount(), 0) << k;
  EXPECT_TRUE(f.Option1[0]->isChecked());
  EXPECT_FALSE(f.Command1->isEnabled());
  EXPECT_TRUE(f.Combo1->currentText().isEmpty());
  EXPECT_FALSE(reports::UseExtendedSelection);
}

TEST_F(FormulateTest, TheCaptionsStandOnTheirFramesWithoutStrips) {
  QStringList faults;
  Show([&](Formulate& f) {
    // Handles the events still pending from the showing before the backgrounds are examined. The
    // faults are collected here, while the window is up, and judged after it has closed.
    QApplication::processEvents();
    faults = testsupport::LabelBackgroundFaults(f) + testsupport::GroupBoxBackgroundFaults(f);
  });
  EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

// The template box is announced by the frame's title, its only caption; the
// text typed into it is told apart from the box (the two shared one name).
TEST_F(FormulateTest, TheTemplateBoxIsNamedByTheFramesTitleAndItsTextApart) {
  QString boxLabel, boxName, textName;
  Show([&](Formulate& w) {
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(w.Combo1);
    const auto labels = box->relations(QAccessible::Label);
    // Without a label relation boxLabel stays empty and the comparison below fails, instead of
    // first() being called on an empty list.
    if (!labels.isEmpty()) boxLabel = labels.first().first->text(QAccessible::Name);
    boxName = box->text(QAccessible::Name);
    // The line edit inside the combo box has an accessible interface of its own, so its name is
    // asked for separately.
    textName = QAccessible::queryAccessibleInterface(w.Combo1->lineEdit())->text(QAccessible::Name);
  });
  EXPECT_EQ(boxLabel, QStringLiteral("Selection Template"));
  EXPECT_EQ(boxName, QStringLiteral("Selection Template"));
  EXPECT_EQ(textName, QStringLiteral("Selection Template name"));
}

TEST_F(FormulateTest, ValueListsHoldEachValueOnceWithItsDescription) {
  // A second room of the same name is listed once; a room type without a
  // description gives an empty second column.
  database::BuildingDb->Execute(QStringLiteral("UPDATE [Room Info] SET [Room Name] = 'RECEPTION' WHERE [Room Number] = '202'"));
  database::BuildingDb->Execute(QStringLiteral("INSERT INTO [Room Types] ([Room Type], [Description]) VALUES ('LAB', NULL)"));
  // Room number is chosen last, so its list is the one left visible, while the lists filled before
  // it keep their values out of sight.
  Formulate& f = Show([](Formulate& w) {
    w.ChooseField(reports::FieldRoomName);
    w.ChooseField(reports::FieldRoomType);
    w.ChooseField(reports::FieldRoomNumber);
  });
  EXPECT_EQ(Texts(f.ListView1[2]), (QStringList{"LECTURE HALL", "RECEPTION", "RESTROOM EAST", "STORE ROOM"}));
  EXPECT_EQ(Texts(f.ListView1[3]), (QStringList{"CLASS", "LAB", "OFFICE", "REST"}));
  EXPECT_EQ(f.ListView1[3]->topLevelItem(1)->text(1), QString());
  EXPECT_EQ(f.ListView1[1]->topLevelItem(0)->text(1), QStringLiteral("RECEPTION"));
  EXPECT_EQ(f.ChosenField(), 1);
  EXPECT_TRUE(f.ListView1[1]->isVisibleTo(&f));
  EXPECT_FALSE(f.ListView1[3]->isVisibleTo(&f));
}

// One press of a button: the room numbers ticked beforehand, the row that is current, and the
// ticks expected afterwards in list order.
struct ButtonCase {
  const char* name;
  int button;  // 0 "All", 1 "Down", 2 "Up", 3 "Range"
  std::vector<const char*> before;
  const char* selected;
  std::vector<const char*> after;
};

class FormulateButtonTest : public FormulateTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(FormulateButtonTest, ChecksValuesInTheListsOrder) {
  const ButtonCase& c = GetParam();
  Formulate& f = Show([&](Formulate& w) {
    w.ChooseField(reports::FieldRoomNumber);
    QTreeWidget* list = w.ListView1[1];
    QStringList before;
    for (const char* v : c.before) before << QString::fromUtf8(v);
    Check(list, before);
    // Makes the row current without ticking it; "Down" and "Up" start from the current row, not
    // from a tick.
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      if (list->topLevelItem(i)->text(0) == QString::fromUtf8(c.selected)) list->setCurrentItem(list->topLevelItem(i));
    }
    w.Command2_Click(c.button);
    // The button may change ticks only; the current row has to stay where it was.
    EXPECT_EQ(list->currentItem()->text(0), QString::fromUtf8(c.selected));
  });
  QStringList after;
  for (const char* v : c.after) after << QString::fromUtf8(v);
  EXPECT_EQ(Checked(f.ListView1[1]), after);
}

// The rooms stand as 101, 102, 201, 202, B01. "All" ticks everything unless everything is ticked
// already, in which case it clears the list. "Down" and "Up" include the current row, so "Down" on
// 201 ticks 201, 202 and B01. "Range" fills the gap between the first two ticks: with 101, 201 and
// B01 ticked it adds 102 but leaves 202 alone. With a single tick there is no range and nothing
// changes.
INSTANTIATE_TEST_SUITE_P(
    Buttons, FormulateButtonTest,
    ::testing::Values(ButtonCase{"AllWithOneUnchecked", 0, {"101", "102", "201", "202"}, "101", {"101", "102", "201", "202", "B01"}},
                      ButtonCase{"AllWhenAllChecked", 0, {"101", "102", "201", "202", "B01"}, "101", {}},
                      ButtonCase{"DownFromTheMiddle", 1, {}, "201", {"201", "202", "B01"}},
                      ButtonCase{"DownOnTheLast", 1, {}, "B01", {"B01"}},
                      ButtonCase{"UpFromTheMiddle", 2, {}, "102", {"101", "102"}},
                      ButtonCase{"RangeWithOneTick", 3, {"102"}, "101", {"102"}},
                      ButtonCase{"RangeWithThreeTicks", 3, {"101", "201", "B01"}, "101", {"101", "102", "201", "B01"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The sort direction is shared by the lists, while each list keeps its own order. The room list is
// sorted by its second column and then left; when it is chosen again, row 3 is 202 with B01 alone
// below it, so "Down" ticks those two.
TEST_F(FormulateTest, ButtonsFollowTheOrderOfAClickedColumnHeading) {
  Formulate& f = Show([](Formulate& w) {
    w.ChooseField(reports::FieldRoomNumber);
    // The first heading click of the window's life sorts ascending, the next
    // descending, whichever list it is.
    w.ListView1_ColumnClick(1, 1);
    EXPECT_EQ(Texts(w.ListView1[1]), (QStringList{"201", "101", "102", "202", "B01"}));
    w.ChooseField(reports::FieldRoomType);
    w.ListView1_ColumnClick(3, 0);
    EXPECT_EQ(Texts(w.ListView1[3]), (QStringList{"REST", "OFFICE", "CLASS"}));
    w.ChooseField(reports::FieldRoomNumber);
    QTreeWidget* list = w.ListView1[1];
    list->setCurrentItem(list->topLevelItem(3));  // 202
    w.Command2_Click(1);
  });
  EXPECT_EQ(Checked(f.ListView1[1]), (QStringList{"202", "B01"}));
}

// A first click puts a placeholder name in the template box, enables saving and ticks the box that
// switches the selection on. That tick reaches UseExtendedSelection by way of "Finished", so the
// flag is checked after each showing and not inside it.
TEST_F(FormulateTest, TheFirstClickInAValueListMarksTheSelectionModified) {
  Show([](Formulate& w) {
    w.ListView1_Click(0);
    EXPECT_EQ(w.Combo1->currentText(), QStringLiteral("MODIFIED DATA SETTINGS"));
    EXPECT_TRUE(w.Command1->isEnabled());
    EXPECT_TRUE(w.Check1->isChecked());
    // Further clicks change nothing until the window is shown again.
    w.Combo1->setEditText(QString());
    w.Check1->setChecked(false);
    w.ListView1_Click(0);
    EXPECT_TRUE(w.Combo1->currentText().isEmpty());
    EXPECT_FALSE(w.Check1->isChecked());
    // Ticked again by hand because "Finished" copies this box to the flag, which the line after
    // the showing expects to be true.
    w.Check1->setChecked(true);
  });
  EXPECT_TRUE(reports::UseExtendedSelection);
  Show([](Formulate& w) {
    // A name already in the box must survive the first click of the new showing; the placeholder
    // is not written over it.
    w.Combo1->setEditText(QStringLiteral("KEPT"));
    w.ListView1_Click(0);
    EXPECT_EQ(w.Combo1->currentText(), QStringLiteral("KEPT"));
    // "Finished" with the box cleared switches the selection off and keeps the checks.
    Check(w.ListView1[0], {QStringLiteral("2024-03-04")});
    w.Check1->setChecked(false);
  });
  EXPECT_FALSE(reports::UseExtendedSelection);
  EXPECT_EQ(Checked(reports::FormulateWindow().ListView1[0]), QStringList{QStringLiteral("2024-03-04")});
}

// Presses and releases `key` on `w`.
void PressKey(QWidget* w, Qt::Key key) {
  // sendEvent delivers at once and does not take ownership, so the events can live on the stack
  // and their effect is visible as soon as this returns.
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

// Clicks the middle of `rect` in a list's viewport.
void ClickAt(QAbstractItemView* list, const QRect& rect) {
  // An item view receives its mouse events through the viewport, and visualItemRect gives viewport
  // coordinates, so both the target and the point belong to it. The release names the left button
  // as the one that changed but reports no button as still held.
  QWidget* viewport = list->viewport();
  const QPointF at = rect.center();
  const QPointF global = viewport->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &release);
}

TEST_F(FormulateTest, MovingACurrentRowByKeyDoesWhatAClickDoes) {
  // Counts how often the pointer became an hourglass so far. Choosing a field shows it, so the
  // difference between two readings tells how many times a field was chosen.
  const auto hourglasses = [this] {
    const auto& changes = Ui().PointerChanges();
    return std::count(changes.begin(), changes.end(), ui::Pointer::Hourglass);
  };
  Show([&](Formulate& w) {
    // A failed ASSERT in here ends the lambda only; Show still presses "Finished", so the modal
    // call returns.
    ASSERT_EQ(w.List1->currentRow(), reports::FieldDate);
    // Down in the field list chooses "Room Number": its values show, and the
    // focus stays for the next key.
    w.List1->setFocus();
    PressKey(w.List1, Qt::Key_Down);
    ASSERT_EQ(w.List1->currentRow(), reports::FieldRoomNumber);
    QTreeWidget* rooms = w.ListView1[reports::FieldRoomNumber];
    EXPECT_TRUE(rooms->isVisibleTo(&w));
    EXPECT_FALSE(w.ListView1[reports::FieldDate]->isVisibleTo(&w));
    EXPECT_GT(rooms->topLevelItemCount(), 1);
    EXPECT_EQ(w.focusWidget(), w.List1);

    // Down in a value list marks the selection modified, as a click does.
    EXPECT_TRUE(w.Combo1->currentText().isEmpty());
    rooms->setFocus();
    PressKey(rooms, Qt::Key_Down);
    EXPECT_EQ(rooms->indexOfTopLevelItem(rooms->currentItem()), 1);
    EXPECT_EQ(w.Combo1->currentText(), QStringLiteral("MODIFIED DATA SETTINGS"));
    EXPECT_TRUE(w.Command1->isEnabled());
    EXPECT_TRUE(w.Check1->isChecked());

    // A click on another field chooses it once.
    const auto before = hourglasses();
    ClickAt(w.List1, w.List1->visualItemRect(w.List1->item(reports::FieldAuditor)));
    EXPECT_EQ(w.List1->currentRow(), reports::FieldAuditor);
    EXPECT_TRUE(w.ListView1[reports::FieldAuditor]->isVisibleTo(&w));
    // One mouse click both moves the current row and counts as a click. Were both to choose the
    // field, its values would be read twice and the difference would be 2.
    EXPECT_EQ(hourglasses() - before, 1);
  });
}

// The box follows the chosen field only in being enabled: leaving the prompts greys it but keeps
// its tick, and a click on it sets RescoreExtendedSelection straight away, without waiting for
// "Finished".
TEST_F(FormulateTest, RecalculateScoresIsOfferedOnlyWithThePrompts) {
  Formulate& f = Show([](Formulate& w) {
    EXPECT_FALSE(w.Check2->isEnabled());
    w.ChooseField(reports::FieldPrompt);
    EXPECT_TRUE(w.Check2->isEnabled());
    w.Check2->click();
    EXPECT_TRUE(reports::RescoreExtendedSelection);
    w.ChooseField(reports::FieldAuditor);
    EXPECT_FALSE(w.Check2->isEnabled());
    EXPECT_TRUE(w.Check2->isChecked());
  });
  // Each showing sets the box from the flag.
  reports::RescoreExtendedSelection = false;
  Show([](Formulate& w) { EXPECT_FALSE(w.Check2->isChecked()); });
  // `f` is the window of the first showing, reused by the second, so it shows the cleared box too.
  EXPECT_FALSE(f.Check2->isChecked());
}

TEST_F(FormulateTest, TheShowFlagIsTheLastCharacterOfTheFieldLine) {
  Formulate& f = Show([](Formulate& w) {
    w.ChooseField(reports::FieldRoomType);
    w.Option1[1]->click();
    w.ChooseField(reports::FieldRoomNumber);
    // The pair of option buttons serves whichever field is chosen and is set from that field's
    // flag on each change. Room Number still has "0", so the first button comes back although the
    // second was just clicked for Room Type.
    EXPECT_TRUE(w.Option1[0]->isChecked());
    w.ChooseField(reports::FieldRoomType);
    EXPECT_TRUE(w.Option1[1]->isChecked());
  });
  EXPECT_EQ(f.FieldFlag(3), QLatin1Char('1'));
  // The position matters as much as the digit: the caption is padded to 99 characters so that the
  // flag stays the hundredth.
  EXPECT_EQ(f.List1->item(3)->text(), QStringLiteral("Room Type").leftJustified(99) + QLatin1Char('1'));
}

// Through the accessibility interface a field line reads as its caption and
// what its flag means, without the blanks and the digit of the line.
TEST_F(FormulateTest, AFieldLineReadsAsItsCaptionAndWhetherItShows) {
  Formulate& f = Show([](Formulate& w) {
    w.ChooseField(reports::FieldRoomType);
    w.Option1[1]->click();
  });
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(f.List1);
  ASSERT_NE(list, nullptr);
  // The accessible children must match the rows one to one, because the names below are looked up
  // by row number.
  ASSERT_EQ(list->childCount(), f.List1->count());
  const auto name = [&](int row) { return list->child(row)->text(QAccessible::Name).toStdString(); };
  EXPECT_EQ(name(0), "Date of Audit, Show in Report");
  EXPECT_EQ(name(3), "Room Type, Do Not Show in Report");
  // The line's flag itself is read as before.
  EXPECT_EQ(f.FieldFlag(3), QLatin1Char('1'));
}

TEST_F(FormulateTest, TwoTemplatesAreSavedAndEachLoadsItsOwnValues) {
  Formulate& f = Show([&](Formulate& w) {
    w.ChooseField(reports::FieldRoomNumber);
    Check(w.ListView1[1], {QStringLiteral("101"), QStringLiteral("102")});
    w.ChooseField(reports::FieldRoomType);
    w.Option1[1]->click();
    Check(w.ListView1[3], {QStringLiteral("REST")});
    SaveNew(w, QStringLiteral("first rooms"));
    // Clears the ticks of the first template so that the second saves only its own. Without this,
    // 101, 102 and REST would be saved under MARY as well.
    reports::ClearExtendedSelection();
    w.ChooseField(reports::FieldAuditor);
    Check(w.ListView1[9], {QStringLiteral("MROE")});
    w.ChooseField(reports::FieldRoomType);
    // Puts the Room Type flag back to "show", so that the two templates differ in this flag as
    // well as in their ticks.
    w.Option1[0]->click();
    w.ChooseField(reports::FieldPrompt);
    w.Check2->click();
    SaveNew(w, QStringLiteral("MARY"));
  });
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [Saved Formulas- Describe]")), 2);
  const auto codes = database::BuildingDb->OpenQuery(
      QStringLiteral("SELECT [Code], [Description], [Option3], [Option10] FROM [Saved Formulas- Describe] ORDER BY [Code]"));
  ASSERT_EQ(codes.count(), 2);
  EXPECT_EQ(codes.rows[0][1].toString(), QStringLiteral("FIRST ROOMS"));
  EXPECT_EQ(codes.rows[0][2].toLong(), 1);
  EXPECT_EQ(codes.rows[0][3].toLong(), 0);
  EXPECT_EQ(codes.rows[1][1].toString(), QStringLiteral("MARY"));
  EXPECT_EQ(codes.rows[1][0].toLong(), codes.rows[0][0].toLong() + 1);
  EXPECT_EQ(codes.rows[1][3].toLong(), 1);
  EXPECT_EQ(f.Combo1->count(), 2);

  // Switched off by hand so that loading MARY has to turn it on again; a flag left over from the
  // saving would hide a load that forgot it.
  reports::RescoreExtendedSelection = false;
  Load(f, QStringLiteral("FIRST ROOMS"));
  EXPECT_EQ(f.Combo1->currentText(), QStringLiteral("FIRST ROOMS"));
  EXPECT_EQ(Checked(f.ListView1[1]), (QStringList{"101", "102"}));
  EXPECT_EQ(Checked(f.ListView1[3]), QStringList{QStringLiteral("REST")});
  EXPECT_TRUE(Checked(f.ListView1[9]).isEmpty());
  EXPECT_EQ(f.FieldFlag(3), QLatin1Char('1'));
  EXPECT_FALSE(f.Check2->isChecked());
  EXPECT_TRUE(f.Check1->isChecked());
  // Loading goes back to the first field, whichever one was chosen before.
  EXPECT_EQ(f.ChosenField(), 0);

  Load(f, QStringLiteral("MARY"));
  // A load replaces the ticks instead of adding to them, so nothing from FIRST ROOMS may remain.
  EXPECT_TRUE(Checked(f.ListView1[1]).isEmpty());
  EXPECT_TRUE(Checked(f.ListView1[3]).isEmpty());
  EXPECT_EQ(Checked(f.ListView1[9]), QStringList{QStringLiteral("MROE")});
  EXPECT_EQ(f.FieldFlag(3), QLatin1Char('0'));
  EXPECT_TRUE(f.Check2->isChecked());
  EXPECT_TRUE(reports::RescoreExtendedSelection);
}

TEST_F(FormulateTest, OverwritingWithFewerValuesKeepsOneEntryAndOnlyTheNewValues) {
  Formulate& f = Show([&](Formulate& w) {
    w.ChooseField(reports::FieldRoomNumber);
    Check(w.ListView1[1], {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("201")});
    SaveNew(w, QStringLiteral("ROOMS"));
    Check(w.ListView1[1], {QStringLiteral("202")});
    // Typed in lower case on purpose: the name has to be matched with the stored "ROOMS" and lead
    // to the overwrite question, not to a second entry.
    w.Combo1->setEditText(QStringLiteral("rooms"));
    Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("OVERWRITE SETTINGS?"));
    Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("SAVED"));
    w.Command1_Click();
  });
  // Index 2 is the third box of the test: SaveNew raised the first two, the question and its
  // confirmation.
  EXPECT_EQ(Ui().MessageBoxes().at(2).text,
            QStringLiteral("These settings already exist.  Would you like to overwrite these report settings for future use?"));
  EXPECT_EQ(f.Combo1->count(), 1);
  // The three rows of the first save must be gone, leaving the single row for 202. The ticks are
  // then cleared so that the load alone can bring 202 back.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [Saved Formulas]")), 1);
  Check(f.ListView1[1], {});
  Load(f, QStringLiteral("ROOMS"));
  EXPECT_EQ(Checked(f.ListView1[1]), QStringList{QStringLiteral("202")});
}

TEST_F(FormulateTest, SavingAsksForANameAndCanBeDeclined) {
  Show([&](Formulate& w) {
    // Blanks count as no name, so the save stops with a notice before asking whether to save.
    w.Combo1->setEditText(QStringLiteral("   "));
    Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT SAVE"));
    w.Command1_Click();
    EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text, QStringLiteral("Please enter a name for these settings."));
    EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).icon, ui::Icon::Exclamation);
    w.Combo1->setEditText(QStringLiteral("NOT NOW"));
    Ui().ExpectMsgBox(ui::Answer::No, QStringLiteral("SAVE SETTINGS?"));
    w.Command1_Click();
    EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text,
              QStringLiteral("Would you like to save these report settings for future use?"));
  });
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [Saved Formulas- Describe]")), 0);
}

// The name has 56 characters. Its first 50 end inside "east", so the stored text ends in "THE
// EAS"; the entry in the box must show the shortened name, not the typed one.
TEST_F(FormulateTest, ALongNameIsSavedCutToFiftyCharactersInUpperCase) {
  const QString name = QStringLiteral("a selection of rooms on the first floor of the east wing");
  Formulate& f = Show([&](Formulate& w) { SaveNew(w, name); });
  const QString saved = database::BuildingDb->OpenQuery(QStringLiteral("SELECT [Description] FROM [Saved Formulas- Describe]"))
                            .rows.at(0)
                            .at(0)
                            .toString();
  EXPECT_EQ(saved, name.left(50).trimmed().toUpper());
  EXPECT_EQ(Formulate::EntryName(f.Combo1->itemText(0)), saved);
}

TEST_F(FormulateTest, AValueRemovedSinceTheSaveIsPassedOverWhenLoading) {
  Show([&](Formulate& w) {
    w.ChooseField(reports::FieldAuditor);
    Check(w.ListView1[9], {QStringLiteral("JDOE"), QStringLiteral("MROE")});
    SaveNew(w, QStringLiteral("AUDITORS"));
  });
  // The template keeps its saved row for JDOE, but the list no longer offers that value. Loading
  // has to skip it and still tick MROE.
  database::BuildingDb->Execute(QStringLiteral("DELETE FROM [Auditors] WHERE [AuditorID] = 'JDOE'"));
  // Another building's window is made afresh and reads the lists again.
  reports::DestroyFormulate();
  Formulate& fresh = Show([&](Formulate& w) { Load(w, QStringLiteral("AUDITORS")); });
  EXPECT_EQ(Texts(fresh.ListView1[9]), QStringList{QStringLiteral("MROE")});
  EXPECT_EQ(Checked(fresh.ListView1[9]), QStringList{QStringLiteral("MROE")});
}

TEST_F(FormulateTest, ASaveFailingHalfWayLeavesTheTemplateAsItWas) {
  Formulate& f = Show([&](Formulate& w) {
    w.ChooseField(reports::FieldRoomNumber);
    Check(w.ListView1[1], {QStringLiteral("101")});
    SaveNew(w, QStringLiteral("ROOMS"));
    // A value longer than the saved field takes: the rows before it are
    // written, then the save is refused.
    auto* item = new QTreeWidgetItem(w.ListView1[2]);
    item->setText(0, QString(40, QLatin1Char('X')));
    item->setCheckState(0, Qt::Checked);
    Check(w.ListView1[1], {QStringLiteral("102"), QStringLiteral("201")});
    // Changes the Room Number flag too, so that a save undone only in part would show up as a 1 in
    // [Option1].
    w.Option1[1]->click();
    Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("OVERWRITE SETTINGS?"));
    Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT SAVE"));
    w.Command1_Click();
    const testsupport::UiCall last = Ui().Last(testsupport::UiCallKind::MsgBox);
    EXPECT_TRUE(last.text.startsWith(QStringLiteral("The report settings could not be saved: "))) << last.text.toStdString();
    EXPECT_TRUE(last.text.endsWith(QLatin1Char('.')));
    // The error's own text may already end in a full stop; the message must finish with exactly
    // one.
    EXPECT_FALSE(last.text.endsWith(QStringLiteral("..")));
    EXPECT_EQ(last.icon, ui::Icon::Exclamation);
    // A new template fails the same way and leaves no row behind.
    Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("SAVE SETTINGS?"));
    Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT SAVE"));
    w.Combo1->setEditText(QStringLiteral("OTHER"));
    w.Command1_Click();
  });
  EXPECT_EQ(f.Combo1->count(), 1);
  // Checks both tables: the old template keeps its flag and its one value, 101, and neither the
  // new ticks nor a row for OTHER has stayed behind.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM [Saved Formulas- Describe]")), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT [Option1] FROM [Saved Formulas- Describe]")), 0);
  const auto values = database::BuildingDb->OpenQuery(QStringLiteral("SELECT [Array], [Value] FROM [Saved Formulas]"));
  ASSERT_EQ(values.count(), 1);
  EXPECT_EQ(values.rows[0][1].toString(), QStringLiteral("101"));
}

TEST_F(FormulateTest, ANewTemplateTakesTheSmallestFreeCodeOnceTheHighestIsTaken) {
  // 32767 is the largest signed 16-bit number, so one above the highest code is not available
  // here. Code 1 is taken as well, which leaves 2 as the smallest free one.
  database::BuildingDb->Execute(
      QStringLiteral("INSERT INTO [Saved Formulas- Describe] ([Code], [Description], [Option0], [Option1], [Option2], "
                     "[Option3], [Option4], [Option5], [Option6], [Option7], [Option8], [Option9], [Option10]) "
                     "VALUES (?, ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"),
      {dao::Variant(32767), dao::Variant("TOP")});
  database::BuildingDb->Execute(
      QStringLiteral("INSERT INTO [Saved Formulas- Describe] ([Code], [Description], [Option0], [Option1], [Option2], "
                     "[Option3], [Option4], [Option5], [Option6], [Option7], [Option8], [Option9], [Option10]) "
                     "VALUES (?, ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"),
      {dao::Variant(1), dao::Variant("ONE")});
  Formulate& f = Show([&](Formulate& w) { SaveNew(w, QStringLiteral("NEXT")); });
  EXPECT_EQ(Count(QStringLiteral("SELECT [Code] FROM [Saved Formulas- Describe] WHERE [Description] = 'NEXT'")), 2);
  EXPECT_EQ(f.Combo1->count(), 3);
  EXPECT_EQ(Formulate::EntryCode(f.Combo1->itemText(EntryIndex(f, QStringLiteral("TOP")))), 32767);
}

TEST_F(FormulateTest, EveryCloseButTheDatabaseSwitchIsTakenAsFinished) {
  Formulate& f = Show([](Formulate& w) { w.Check1->setChecked(true); });
  f.show();
  // close() returns false because the window refuses to be closed; it hides itself as "Finished"
  // would and goes on existing with its choices.
  EXPECT_FALSE(f.close());
  EXPECT_TRUE(reports::FormulateExists());
  EXPECT_TRUE(reports::UseExtendedSelection);
  EXPECT_FALSE(f.isVisible());
}

TEST_F(FormulateTest, ASwitchOfDatabaseClosesTheWindowForGoodAndMakesItAfresh) {
  fixtures::CopySampleBuilding(DataFolder() + QStringLiteral("ZNT_OTHER.MDB"));
  {
    // The other building is opened and closed within this block, so the connection is gone before
    // the form opens the same file.
    auto other = dao::OpenDatabase(DataFolder() + QStringLiteral("ZNT_OTHER.MDB"));
    other->Execute(
        QStringLiteral("INSERT INTO [Saved Formulas- Describe] ([Code], [Description], [Option0], [Option1], [Option2], "
                       "[Option3], [Option4], [Option5], [Option6], [Option7], [Option8], [Option9], [Option10]) "
                       "VALUES (7, 'OTHER ONE', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"));
    other->Close();
  }
  // A QPointer turns null when its object is destroyed, so it can tell afterwards that the old
  // window is really gone; a plain reference would dangle.
  QPointer<Formulate> before = &Show([&](Formulate& w) {
    w.ChooseField(reports::FieldRoomNumber);
    Check(w.ListView1[1], {QStringLiteral("101")});
    w.Check1->setChecked(true);
  });
  EXPECT_TRUE(reports::UseExtendedSelection);
  // The form opens the file named here, so the name has to be set before the call.
  program::CurrentDatabaseFile = QStringLiteral("ZNT_OTHER.MDB");
  Form().OpenNewDatabaseFile();
  EXPECT_TRUE(program::FormMessage.isEmpty());
  EXPECT_FALSE(reports::UseExtendedSelection);
  ASSERT_TRUE(reports::FormulateExists());
  EXPECT_TRUE(before.isNull());
  Formulate& after = reports::FormulateWindow();
  // The new window starts with the room list unread, and its only template is the row put into the
  // other file above. Neither the ticks nor the entries of the old window may carry over.
  EXPECT_EQ(after.ListView1[1]->topLevelItemCount(), 0);
  ASSERT_EQ(after.Combo1->count(), 1);
  EXPECT_EQ(Formulate::EntryName(after.Combo1->itemText(0)), QStringLiteral("OTHER ONE"));
  EXPECT_EQ(Formulate::EntryCode(after.Combo1->itemText(0)), 7);
}

}  // namespace

namespace {

TEST_F(FormulateTest, ItsControlsLieInsideTheWindowWithoutOverlapping) {
  Formulate& f = Show();
  f.show();
  const QPixmap shot = f.grab();
  // The pixmap's size is in device pixels, so this equality needs a device pixel ratio of 1.
  EXPECT_EQ(shot.size(), f.size());
  // These share the window as parent, so their geometries use the same coordinates and can be
  // compared with one another. Controls inside a frame are measured against that frame further
  // down.
  const QList<QWidget*> top = {f.List1, f.Frame2, f.Check2, f.Frame1, f.Frame3, f.Check1, f.SkinButton1};
  for (QWidget* w : top) EXPECT_TRUE(f.rect().contains(w->geometry())) << w->objectName().toStdString();
  for (int i = 0; i < top.size(); ++i) {
    // Starting at i + 1 compares each pair once and keeps a control from being tested against
    // itself.
    for (int j = i + 1; j < top.size(); ++j) {
      EXPECT_FALSE(top[i]->geometry().intersects(top[j]->geometry()))
          << top[i]->objectName().toStdString() << " " << top[j]->objectName().toStdString();
    }
  }
  for (QWidget* w : {static_cast<QWidget*>(f.ListView1[0]), static_cast<QWidget*>(f.Command2[3])}) {
    EXPECT_TRUE(f.Frame1->rect().contains(w->geometry())) << w->objectName().toStdString();
  }
  EXPECT_TRUE(f.Frame3->rect().contains(f.Command1->geometry()));
  f.hide();
}

}  // namespace
