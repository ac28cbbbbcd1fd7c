// Every page and window of the started program as the keyboard alone and a
// screen reader meet it: each box, list, tree and combo box is announced by
// its own caption, the small buttons say what they do, the default button
// says that it is, F10 opens the menu bar, and Tab and Shift+Tab move on from
// every control.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPageLayout>
#include <QPageSize>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <map>
#include <string>

#include "audits/audits_page.h"
#include "controls/xp_button.h"
#include "fixtures/every_window.h"
#include "fixtures/started_program.h"
#include "graphs/graphs_page.h"
#include "handheld/retrieve/palm_saved_audits.h"
#include "import/import_page.h"
#include "mainwindow/audit_main.h"
#include "mainwindow/setup_page.h"
#include "mainwindow/umpc_page.h"
#include "platform/report/report_window.h"
#include "randomrooms/room_range.h"
#include "platform/sync/sync.h"
#include "program/main_state.h"
#include "support/announcements.h"
#include "support/layout_check.h"

namespace {

using program::FlagOff;
using program::FlagOn;

QAccessibleInterface* Face(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

bool IsInput(const QWidget& w) {
  // The text box inside a combo or spin box is part of it.
  if (qobject_cast<const QComboBox*>(w.parentWidget()) != nullptr ||
      qobject_cast<const QAbstractSpinBox*>(w.parentWidget()) != nullptr)
    return false;
  return qobject_cast<const QLineEdit*>(&w) != nullptr || qobject_cast<const QComboBox*>(&w) != nullptr ||
         qobject_cast<const QAbstractItemView*>(&w) != nullptr || qobject_cast<const QTextEdit*>(&w) != nullptr ||
         qobject_cast<const QPlainTextEdit*>(&w) != nullptr || qobject_cast<const QAbstractSpinBox*>(&w) != nullptr ||
         qobject_cast<const QGraphicsView*>(&w) != nullptr;
}

// The controls a user meets one by one besides the boxes: buttons, check
// boxes, option buttons and tab strips (a tab strip's own scroll arrows are
// part of it).
bool IsOtherControl(const QWidget& w) {
  if (qobject_cast<const QTabBar*>(w.parentWidget()) != nullptr) return false;
  return qobject_cast<const QAbstractButton*>(&w) != nullptr || qobject_cast<const controls::XPButton*>(&w) != nullptr ||
         qobject_cast<const QTabBar*>(&w) != nullptr;
}

// What a screen reader announces a control by. A combo box's caption comes as
// its label relation (its name is its caption too, its value its text).
QString Announced(QWidget& w) {
  QAccessibleInterface* face = Face(&w);
  if (face == nullptr) return {};
  if (qobject_cast<QComboBox*>(&w) != nullptr) {
    const auto labels = face->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
  }
  return face->text(QAccessible::Name);
}

// What tells a control from the others of its window: what it is announced
// by, and its description.
QString Told(QWidget& w) {
  const QString description = Face(&w)->text(QAccessible::Description).simplified();
  const QString name = Announced(w).simplified();
  return description.isEmpty() ? name : name + QStringLiteral(" (") + description + QStringLiteral(")");
}

QString Title(const QGroupBox& frame) { return frame.title().remove(QLatin1Char('&')).simplified(); }

// The naming faults of a shown window: a control (box, list, tree, chart,
// combo box, button, check box, option button, tab strip) that is announced
// by nothing or has no name of its own (a combo box known only by its label
// relation), that is told as another control of the window is (by the same
// name and description), or a box, list, tree, chart or combo box announced
// by the title of a frame that it shares with other such controls (the title
// is not its own caption then).
QStringList NamingFaults(QWidget& window) {
  QStringList faults;
  std::map<QString, QString> named;  // what a control is told by -> the first control told so
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (!(IsInput(*w) || IsOtherControl(*w)) || !w->isVisible() || w->focusPolicy() == Qt::NoFocus) continue;
    const QString name = Announced(*w).simplified();
    if (name.isEmpty() || Face(w)->text(QAccessible::Name).trimmed().isEmpty()) {
      faults << testsupport::ControlPath(*w) +
                    (name.isEmpty() ? QStringLiteral(": announced by nothing") : QStringLiteral(": has no name of its own"));
      continue;
    }
    const QString told = Told(*w);
    if (const auto [first, isNew] = named.emplace(told, testsupport::ControlPath(*w)); !isNew) {
      faults << testsupport::ControlPath(*w) + QStringLiteral(": told as \"") + told + QStringLiteral("\", as ") +
                    first->second + QStringLiteral(" is");
    }
    if (!IsInput(*w)) continue;
    if (const auto* frame = qobject_cast<const QGroupBox*>(w->parentWidget())) {
      int inputs = 0;
      for (QWidget* sibling : frame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (IsInput(*sibling) && sibling->isVisible()) ++inputs;
      }
      if (inputs > 1 && name == Title(*frame)) {
        faults << testsupport::ControlPath(*w) + QStringLiteral(": announced by its frame's title \"") + name +
                      QStringLiteral("\"");
      }
    }
  }
  return faults;
}

// A key as the window system delivers it, with its text (a tab character for
// Tab).
void Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QString text = key == Qt::Key_Tab || key == Qt::Key_Backtab ? QStringLiteral("\t") : QString();
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &release);
}

// The controls of a shown window that keep the focus when Tab or Shift+Tab is
// pressed in them.
QStringList TabTraps(QWidget& window) {
  QApplication::setActiveWindow(&window);
  QList<QWidget*> stops;
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
        w->focusProxy() == nullptr && !w->isWindow())
      stops << w;
  }
  QStringList traps;
  if (stops.size() < 2) return traps;
  for (QWidget* w : stops) {
    for (const bool backwards : {false, true}) {
      w->setFocus(Qt::TabFocusReason);
      if (QApplication::focusWidget() != w) break;  // a control that takes no focus now
      if (backwards) {
        Press(w, Qt::Key_Backtab, Qt::ShiftModifier);
      } else {
        Press(w, Qt::Key_Tab);
      }
      if (QApplication::focusWidget() == w) {
        traps << testsupport::ControlPath(*w) + (backwards ? QStringLiteral(": keeps the focus on Shift+Tab")
                                                           : QStringLiteral(": keeps the focus on Tab"));
      }
    }
  }
  return traps;
}

class ReaderAndKeyboardTest : public fixtures::StartedProgramTest {
 protected:
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    savedAdmin_ = program::AdminMode;
    ASSERT_TRUE(handsync::AddUser(ProgramFolder(), QStringLiteral("DEMO")));
    ASSERT_FALSE(Start().has_value());
    Ui().AllowLeftovers();
    Form().show();
    QApplication::setActiveWindow(&Form());
    QApplication::processEvents();
  }
  void TearDown() override {
    program::AdminMode = savedAdmin_;
    handheld::DiscardSavedAuditsWindow();
    fixtures::StartedProgramTest::TearDown();
  }

  // Runs `check` on every page of the main window and every window that the
  // program opens, each shown as the user meets it; with `everyPage`, also on
  // the random selection's later pages, the UMPC room list, the full-screen
  // graph, the report window and the retrieve's log.
  void EveryWindow(const std::function<void(QWidget&, const QString&)>& check, bool everyPage = false) {
    mainwindow::Audit_Main& form = Form();
    const QStringList pages = {"Audits", "Audit Detail", "Palm Pilot", "Graphs", "Setup"};
    for (int tab = 1; tab <= pages.size(); ++tab) {
      if (tab == 2) {
        form.Audits->Text1->setText(QStringLiteral("101"));
        int key = 13;
        form.Audits->Text1_KeyPress(key);
      }
      form.TabStrip1->SelectTab(tab);
      QApplication::processEvents();
      check(form, QStringLiteral("Audit_Main (%1)").arg(pages[tab - 1]));
      if (pages[tab - 1] == QLatin1String("Setup")) {
        for (int sub = 2; sub <= 3; ++sub) {
          form.TabStrip2->SelectTab(sub);
          QApplication::processEvents();
          check(form, QStringLiteral("Audit_Main (Setup, sub-page %1)").arg(sub));
        }
        form.TabStrip2->SelectTab(1);
      }
    }
    auto shown = [check](QWidget& window, const QString& name) {
      window.show();
      QApplication::setActiveWindow(&window);
      QApplication::processEvents();
      check(window, name);
    };
    for (const QString& name : fixtures::EveryModalWindowName()) {
      Ui().OnModal(name, [shown, name, everyPage](QWidget& window) {
        shown(window, name);
        if (everyPage && name == QLatin1String("RoomRange")) RandomPages(static_cast<randomrooms::RoomRange&>(window), shown);
        window.hide();
        return 0;
      });
    }
    fixtures::OpenEveryModalWindow(form);
    if (everyPage) FurtherWindows(form, shown);
    handheld::PalmSavedAudits& results = handheld::SavedAuditsWindow();
    results.AddToCount(results.ResultsRow(QStringLiteral("SAMPLE")), handheld::PalmSavedAudits::ColSaved, 1);
    results.show();
    QApplication::setActiveWindow(&results);
    QApplication::processEvents();
    check(results, QStringLiteral("PalmSavedAudits"));
    if (everyPage) {
      // Enter on the row shows its log in front of the list.
      results.ListView1->setCurrentItem(results.ListView1->topLevelItem(0));
      results.ListView1->setFocus();
      Press(results.ListView1, Qt::Key_Return);
      QApplication::processEvents();
      EXPECT_FALSE(results.ListView1->isVisible()) << "the log was not shown";
      check(results, QStringLiteral("PalmSavedAudits (log)"));
    }
    results.hide();
  }

  using Shown = std::function<void(QWidget&, const QString&)>;

  // The random selection's how-many page and results page, reached with
  // every area ticked.
  static void RandomPages(randomrooms::RoomRange& range, const Shown& shown) {
    for (int list = range.ListView3.LBound(); list <= range.ListView3.UBound(); ++list) {
      QTreeWidget* areas = range.ListView3[list];
      for (int i = 0; i < areas->topLevelItemCount(); ++i) areas->topLevelItem(i)->setCheckState(0, Qt::Checked);
    }
    range.Command1_Click();
    QApplication::processEvents();
    EXPECT_TRUE(range.Frame1->isVisible()) << "the random selection's second page was not reached";
    if (!range.Frame1->isVisible()) return;
    shown(range, QStringLiteral("RoomRange (how many)"));
    range.Command2_Click();
    QApplication::processEvents();
    EXPECT_TRUE(range.Frame4->isVisible()) << "the random selection's results page was not reached";
    if (range.Frame4->isVisible()) shown(range, QStringLiteral("RoomRange (results)"));
  }

  // The windows that are no modal window of the fixture's.
  void FurtherWindows(mainwindow::Audit_Main& form, const Shown& shown) {
    int reached = 0;
    for (const char* name : {"UMPC_Audit", "ChartFullScreen"}) {
      Ui().OnModal(QString::fromLatin1(name), [shown, name, &reached](QWidget& window) {
        shown(window, QString::fromLatin1(name));
        ++reached;
        window.hide();
        return 0;
      });
    }
    form.Umpc->ShowUmpcRoomList();
    form.TabStrip1->SelectTab(4);
    form.Graphs->Combo1->setCurrentIndex(0);
    form.Graphs->Command9_Click();
    form.Graphs->XPButton1_Click(0);
    EXPECT_EQ(reached, 2) << "the UMPC room list or the full-screen graph was not shown";
    // The report window, as a report opens it.
    report::Document doc;
    doc.title = QStringLiteral("Audit Rollup by Room");
    doc.layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    doc.pages.resize(2);
    report::ReportWindow report(std::move(doc));
    shown(report, QStringLiteral("ReportWindow"));
    report.hide();
  }

  program::Flag savedAdmin_ = FlagOff;
};

TEST_F(ReaderAndKeyboardTest, EveryBoxListAndComboBoxIsAnnouncedByItsOwnCaption) {
  program::AdminMode = FlagOn;
  Form().ApplyAdministratorLayout();
  QStringList faults;
  std::map<std::string, std::string> spoken;
  EveryWindow([&](QWidget& window, const QString& state) {
    for (const QString& fault : NamingFaults(window)) faults << state + ": " + fault;
    for (QWidget* w : window.findChildren<QWidget*>()) {
      if (IsInput(*w) && w->isVisible()) spoken[testsupport::ControlPath(*w).toStdString()] = Announced(*w).toStdString();
    }
  }, true);
  EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
  // Controls whose caption stands beside them, or that the window names.
  const std::map<std::string, std::string> expected = {
      {"Audit_Main/Form/Audit_Frame/Frame1/Text1", "Room Number"},
      {"Audit_Main/Form/Audit_Frame/ListView1", "Audits"},
      {"Audit_Main/Form/AuditDetail_Frame/ListView3", "Prompts"},
      {"Audit_Main/Form/AuditDetail_Frame/Text7", "Overall Comment"},
      {"Audit_Main/Form/Palm_Frame/Combo4", "Send"},
      {"Audit_Main/Form/Graph_Frame/Combo2", "Graph style"},
      {"Audit_Main/Form/Setup_Frame/Frame3/Drive1", "Drive"},
      {"Audit_Main/Form/Graph_Frame/Frame5/Text11", "Days in cycle"},
      {"Audit_Main/Form/Graph_Frame/Frame5/TitleText", "Graph Header"},
      {"Audit_Main/Form/Setup_Frame/Text10", "Customer Name"},
      {"Audit_Main/Form/Setup_Frame/Frame3/Text3", "Database path"},
      {"Audit_Main/Form/Setup_Frame/Frame3/List3", "Current Database"},
      {"Audit_Main/Form/Setup_Frame/Frame_Import/File2", "Import Database"},
      {"Audit_Main/Form/Setup_Frame/SetupFrameQC/Text9", "Low Room Score"},
      {"EditPrompts/ClientArea/Text2", "Name"},
      {"EditPrompts/ClientArea/ListView1", "Select a Prompt to edit"},
      {"EditTables_PromptGroups/ClientArea/Frame2/List1", "Questions in group"},
      {"New_SelectionBox_Database/Text1", "Find"},
      {"New_SelectionBox_Database/ListView1", "Records"},
      {"RoomRange/Frame3/Frame5/Text2", "Date not audited since"},
      {"ReportSetup/QWidget/Panel3D2/MainText2", "End:"},
      {"Formulate/List1", "Fields"},
      {"Formulate/Frame3/Combo1", "Selection Template"},
      {"UMPC_Audit/Frame_Rooms/ListView7", "Rooms"},
      {"Audit_Main/Form/Graph_Frame/Combo5", "Data selection"},
      {"ReportWindow/QComboBox", "Zoom"},
  };
  for (const auto& [path, name] : expected) {
    ASSERT_TRUE(spoken.count(path)) << path << " was not reached";
    EXPECT_EQ(spoken[path], name) << path;
  }
}

// Every combo box of every window is named by its caption; its current text
// is its value. A name that is the current text is no name (the Graphs page's
// "Date" was so told as the option button beside it was), unless the box's
// caption says just that.
TEST_F(ReaderAndKeyboardTest, EveryComboBoxIsNamedByItsCaptionNotByItsCurrentText) {
  program::AdminMode = FlagOn;
  Form().ApplyAdministratorLayout();
  QStringList faults;
  std::map<std::string, std::string> names;
  EveryWindow([&](QWidget& window, const QString& state) {
    for (QComboBox* combo : window.findChildren<QComboBox*>()) {
      if (!combo->isVisible()) continue;
      QAccessibleInterface* face = Face(combo);
      const QString name = face->text(QAccessible::Name).simplified();
      const QString label = Announced(*combo).simplified();
      const QString path = testsupport::ControlPath(*combo);
      names[path.toStdString()] = name.toStdString();
      if (name.isEmpty() || (name == combo->currentText().simplified() && name != label)) {
        faults << state + ": " + path + QStringLiteral(": named \"") + name + QStringLiteral("\", its current text");
      }
      if (combo->isEditable() && combo->lineEdit() != nullptr &&
          Face(combo->lineEdit())->text(QAccessible::Name).simplified() == name) {
        faults << state + ": " + path + QStringLiteral(": its text part is named as the box is");
      }
      if (face->text(QAccessible::Value) != (combo->isEditable() ? combo->lineEdit()->text() : combo->currentText()))
        faults << state + ": " + path + QStringLiteral(": its value is not its current text");
      // A screen reader finds the value as the selected item of the box's list.
      QAccessibleInterface* items = face->childCount() > 0 ? face->child(0) : nullptr;
      QAccessibleTableInterface* table = items != nullptr ? items->tableInterface() : nullptr;
      const QList<QAccessibleInterface*> selected = table != nullptr ? table->selectedCells() : QList<QAccessibleInterface*>();
      if (combo->currentIndex() >= 0 &&
          (selected.size() != 1 || selected.first()->text(QAccessible::Name) != combo->itemText(combo->currentIndex())))
        faults << state + ": " + path + QStringLiteral(": its list does not show its current item as selected");
    }
  }, true);
  EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
  const std::map<std::string, std::string> expected = {
      {"Audit_Main/Form/Graph_Frame/Combo1", "Audit trend by"},
      {"Audit_Main/Form/Palm_Frame/Combo4", "Send"},
      {"Audit_Main/Form/Setup_Frame/Frame_Import/Drive2", "Drive"},
      {"ReportWindow/QComboBox", "Zoom"},
      {"Formulate/Frame3/Combo1", "Selection Template"},
  };
  for (const auto& [path, name] : expected) {
    ASSERT_TRUE(names.count(path)) << path << " was not reached";
    EXPECT_EQ(names[path], name) << path;
  }
}

// Whether `row` of `list` carries a check box.
bool Checkable(const QAbstractItemView& list, int row) {
  const QModelIndex box = list.model()->index(row, 0);
  return (box.flags() & Qt::ItemIsUserCheckable) && (box.flags() & Qt::ItemIsEnabled) &&
         box.data(Qt::CheckStateRole).isValid();
}

bool Ticked(const QAbstractItemView& list, int row) {
  return list.model()->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

// The middle of the check box of `row` of `list`, where a click ticks it.
QPoint CheckBoxPlace(QAbstractItemView& list, int row) {
  const QModelIndex box = list.model()->index(row, 0);
  QStyleOptionViewItem option;
  option.initFrom(&list);
  option.rect = list.visualRect(box);
  option.features |= QStyleOptionViewItem::HasCheckIndicator;
  option.checkState = static_cast<Qt::CheckState>(box.data(Qt::CheckStateRole).toInt());
  option.showDecorationSelected = true;
  return list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list).center();
}

// Every list with check boxes in the program tells assistive technology of
// each tick a user gives it, by Space on the row, a click on its box and the
// Toggle action of the row's cell: the row's new checked state is announced.
// The random selection's code lists and Formulate's value lists ticked
// silently on Space.
TEST_F(ReaderAndKeyboardTest, EveryCheckListTellsEachTickBySpaceClickAndToggle) {
  QStringList faults;
  std::map<std::string, int> met;  // each check list reached, by its path
  EveryWindow([&](QWidget& window, const QString& state) {
    for (QAbstractItemView* list : window.findChildren<QAbstractItemView*>()) {
      if (!list->isVisible() || !list->isEnabled() || list->model() == nullptr ||
          qobject_cast<QHeaderView*>(list) != nullptr)
        continue;
      int row = -1;
      for (int r = 0; r < list->model()->rowCount() && row < 0; ++r)
        if (Checkable(*list, r)) row = r;
      if (row < 0) continue;
      const QString path = testsupport::ControlPath(*list);
      ++met[path.toStdString()];
      QAccessibleInterface* face = Face(list);
      QAccessibleTableInterface* table = face != nullptr ? face->tableInterface() : nullptr;
      auto told = [&](const char* how, const std::function<void()>& tick) {
        const bool before = Ticked(*list, row);
        testsupport::Announcements heard;
        tick();
        QApplication::processEvents();
        if (Ticked(*list, row) == before) {
          faults << state + ": " + path + ": " + how + ": the row's box did not change";
        } else if (heard.CheckedChanges().isEmpty()) {
          faults << state + ": " + path + ": " + how + ": the tick was not told";
        }
      };
      // Each way twice, so that the list is left as it was.
      for (int pass = 0; pass < 2; ++pass) {
        told("Space", [&] {
          list->setFocus();
          list->setCurrentIndex(list->model()->index(row, 0));
          Press(list, Qt::Key_Space);
        });
      }
      for (int pass = 0; pass < 2; ++pass) {
        told("a click on the box", [&] {
          list->scrollTo(list->model()->index(row, 0));
          QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, CheckBoxPlace(*list, row));
        });
      }
      for (int pass = 0; pass < 2; ++pass) {
        told("Toggle", [&] {
          QAccessibleInterface* cell = nullptr;
          for (int c = 0; table != nullptr && c < table->columnCount() && cell == nullptr; ++c) {
            QAccessibleInterface* candidate = table->cellAt(row, c);
            if (candidate != nullptr && candidate->actionInterface() != nullptr &&
                candidate->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()))
              cell = candidate;
          }
          if (cell != nullptr) cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        });
      }
    }
  }, true);
  EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
  // Every list that carries check boxes (every list whose rows are made
  // checkable, in src/), each reached with rows.
  const char* const lists[] = {
      "RoomRange/Frame3/ListView3",                     // the area page's code lists
      "RoomRange/Frame2/ListView2",                     // the how-many page's percentage lists
      "RoomRange/Frame4/ListView1",                     // the results
      "Formulate/Frame1/ListView1",                     // the value lists
      "EditTables_PromptComments/ClientArea/ListView1",  // a comment's prompts
      "EditTables_PromptComments/ClientArea/ListView2",  // and categories
      "EditTables_Schemes/ClientArea/ListView1",        // a scheme's prompts
      "SelectCommentsAttach/ListView1",                 // the comments attached to a prompt
      "Palm_Load_Database/Frame1/List1",                // the buildings to send
      "EditTables_PromptActions/Frame2/List1",          // the questions asked
  };
  QStringList reached;
  for (const auto& [path, count] : met) reached << QString::fromStdString(path);
  for (const char* path : lists) EXPECT_TRUE(met.count(path)) << path << " was not reached; reached: " << reached.join(", ").toStdString();
}

TEST_F(ReaderAndKeyboardTest, TabAndShiftTabMoveOnFromEveryControlInBothModes) {
  for (const program::Flag mode : {FlagOff, FlagOn}) {
    program::AdminMode = mode;
    Form().ApplyAdministratorLayout();
    QStringList traps;
    EveryWindow([&](QWidget& window, const QString& state) {
      for (const QString& trap : TabTraps(window)) traps << state + ": " + trap;
    });
    EXPECT_TRUE(traps.isEmpty()) << (mode == FlagOn ? "administrator mode:\n" : "user mode:\n")
                                 << traps.join('\n').toStdString();
  }
}

TEST_F(ReaderAndKeyboardTest, TheSmallButtonsSayWhatTheyDo) {
  auto described = [](QWidget* w) { return Face(w)->text(QAccessible::Description).toStdString(); };
  auto name = [](QWidget* w) { return Face(w)->text(QAccessible::Name).toStdString(); };
  audits::AuditsPage& audits = *Form().Audits;
  EXPECT_EQ(name(audits.Command1), "...");
  EXPECT_EQ(described(audits.Command1), "choose a room");
  EXPECT_EQ(name(audits.Command13[1]), "<");
  EXPECT_EQ(described(audits.Command13[1]), "previous room");
  EXPECT_EQ(described(audits.Command13[0]), "next room");
  EXPECT_EQ(described(audits.Command11[1]), "previous date");
  EXPECT_EQ(described(audits.Command6), "choose a sort field value");
  EXPECT_EQ(described(Form().Graphs->Command18[1]), "choose the end value");
}

// The Import page's options are bare numbers: the caption above them says
// what they choose, and comes with each.
TEST_F(ReaderAndKeyboardTest, TheImportOptionsComeWithTheCaptionAboveThem) {
  importer::ImportPage& page = *Form().Setup->Import;
  for (const int option : {0, 3, 4}) {
    EXPECT_EQ(Face(page.Option2[option])->text(QAccessible::Description).toStdString(),
              "Select a sort field to place the building number")
        << "option " << option;
  }
}

TEST_F(ReaderAndKeyboardTest, OnlyTheDefaultButtonReportsTheDefaultState) {
  handheld::PalmSavedAudits& results = handheld::SavedAuditsWindow();
  results.show();
  EXPECT_TRUE(Face(results.SkinButton1)->state().defaultButton);
  EXPECT_FALSE(Face(Form().Audits->Command1)->state().defaultButton);
}

TEST_F(ReaderAndKeyboardTest, F10OpensTheMainWindowsMenuBar) {
  Form().TabStrip1->SelectTab(1);
  Form().Audits->Text1->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), Form().Audits->Text1);
  QMenuBar* bar = Form().menuBar();
  ASSERT_EQ(bar->activeAction(), nullptr);
  Press(Form().Audits->Text1, Qt::Key_F10);
  ASSERT_NE(bar->activeAction(), nullptr);
  EXPECT_EQ(bar->activeAction(), bar->actions().first());
  bar->setActiveAction(nullptr);
}

}  // namespace
