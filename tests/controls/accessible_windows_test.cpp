// Every push button of the program's windows as assistive technology and the
// keyboard meet it, on the started program: found in each window's
// accessibility tree as a push button named by its caption, pressed through
// its press action, unavailable while the main window is closed for an
// operation (and drawn so), and reached with Tab.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "audits/audits_page.h"
#include "controls/xp_button.h"
#include "controls/xp_button_accessible.h"
#include "fixtures/started_program.h"
#include "handheld/retrieve/palm_saved_audits.h"
#include "kit/page_layout.h"
#include "mainwindow/audit_main.h"
#include "mainwindow/setup_page.h"
#include "platform/runtime/units.h"
#include "program/main_window_disabled.h"

namespace {

using controls::XPButton;

template <typename Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

QAccessibleInterface* Face(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

// Every push button in the accessibility tree under `root`, walked from the
// top as a screen reader walks it.
std::vector<QAccessibleInterface*> PushButtonsInTree(QAccessibleInterface* root) {
  std::vector<QAccessibleInterface*> found;
  std::vector<QAccessibleInterface*> todo{root};
  while (!todo.empty()) {
    QAccessibleInterface* face = todo.back();
    todo.pop_back();
    if (face->role() == QAccessible::PushButton) found.push_back(face);
    for (int i = 0; i < face->childCount(); ++i) {
      if (QAccessibleInterface* child = face->child(i)) todo.push_back(child);
    }
  }
  return found;
}

// Where a button stands: the window and the button's object name.
using Place = std::pair<std::string, std::string>;

class AccessibleWindowsTest : public fixtures::StartedProgramTest {
 protected:
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    ASSERT_FALSE(Start().has_value());
    Form().show();
    QApplication::setActiveWindow(&Form());
  }
  void TearDown() override {
    handheld::DiscardSavedAuditsWindow();
    fixtures::StartedProgramTest::TearDown();
  }

  // The pages of the main window, each with the Setup sub-pages in turn.
  std::vector<std::pair<QWidget*, QWidget*>> Pages() {
    std::vector<std::pair<QWidget*, QWidget*>> pages;
    for (QWidget* page : Form().PageFrames()) {
      if (page == Form().Setup) {
        for (QWidget* sub : Form().Setup->SubPages()) pages.emplace_back(page, sub);
      } else {
        pages.emplace_back(page, nullptr);
      }
    }
    return pages;
  }
  void ShowPage(const std::pair<QWidget*, QWidget*>& page) {
    Form().BringToFront(page.first);
    if (page.second) Form().BringToFront(page.second);
  }
};

// ---------------------------------------------------------------------------
// Every button in every window's tree

// The program's push buttons: window, object name, how many bear that name,
// and the name a screen reader speaks.
struct Expected {
  const char* window;
  const char* objectName;
  int count;
  const char* spoken;
};

const Expected kButtons[] = {
    // Audits: each search's lookup, previous and next.
    {"Audit_Main", "Command1", 1, "..."},
    {"Audit_Main", "Command5", 1, "..."},
    {"Audit_Main", "Command6", 1, "..."},
    {"Audit_Main", "Command13", 2, "<|>"},
    {"Audit_Main", "Command11", 2, "<|>"},
    {"Audit_Main", "Command12", 2, "<|>"},
    // Audit Detail.
    {"Audit_Main", "Command20", 1, "Update"},
    {"Audit_Main", "Command14", 1, "add"},
    {"Audit_Main", "Command19", 1, "remove"},
    // Palm Pilot.
    {"Audit_Main", "Command8", 1, "Retrieve data from palm"},
    {"Audit_Main", "Command7", 1, "Send database to palm"},
    // Graphs.
    {"Audit_Main", "Command15", 1, "Setup"},
    {"Audit_Main", "Command18", 2, "..."},
    {"Audit_Main", "Command17", 1, "Same as Start"},
    {"Audit_Main", "Command16", 1, "Reset"},
    {"Audit_Main", "XPButton3", 1, "Formulate"},
    {"Audit_Main", "Command9", 1, "Graph"},
    {"Audit_Main", "XPButton1", 3, "Full Screen|Print|Export"},
    // Setup and its sub-pages.
    {"Audit_Main", "Command2", 1, "Update"},
    {"Audit_Main", "Command3", 1, "Open"},
    {"Audit_Main", "XPButton2", 1, "Browse"},
    {"Audit_Main", "Command10", 1, "Import"},
    // The retrieve's results window.
    {"PalmSavedAudits", "SkinButton1", 1, "Finished"},
};

TEST_F(AccessibleWindowsTest, EveryButtonIsAPushButtonNamedByItsCaption) {
  handheld::PalmSavedAudits& results = handheld::SavedAuditsWindow();
  results.show();
  std::map<Place, std::multiset<std::string>> seen;
  for (QWidget* window : std::initializer_list<QWidget*>{&Form(), &results}) {
    const std::string windowName = window->objectName().toStdString();
    QAccessibleInterface* root = Face(window);
    ASSERT_NE(root, nullptr);
    const std::vector<QAccessibleInterface*> inTree = PushButtonsInTree(root);
    std::set<QObject*> treeObjects;
    for (QAccessibleInterface* face : inTree) treeObjects.insert(face->object());
    // Each button the window holds is in its tree, as a push button that
    // speaks its caption as drawn.
    for (XPButton* button : window->findChildren<XPButton*>()) {
      SCOPED_TRACE(windowName + " " + button->objectName().toStdString());
      EXPECT_TRUE(treeObjects.count(button)) << "not in the window's accessibility tree";
      QAccessibleInterface* face = Face(button);
      ASSERT_NE(face, nullptr);
      EXPECT_EQ(face->role(), QAccessible::PushButton);
      EXPECT_EQ(face->text(QAccessible::Name), controls::CaptionAsDrawn(button->Caption()));
      EXPECT_FALSE(face->text(QAccessible::Name).isEmpty());
      EXPECT_EQ(face->state().invisible, !button->isVisible());
      seen[{windowName, button->objectName().toStdString()}].insert(face->text(QAccessible::Name).toStdString());
    }
  }
  std::map<Place, std::multiset<std::string>> expected;
  for (const Expected& e : kButtons) {
    std::multiset<std::string>& names = expected[{e.window, e.objectName}];
    const QStringList spoken = QString::fromUtf8(e.spoken).split(QLatin1Char('|'));
    for (int i = 0; i < e.count; ++i) names.insert(spoken.value(i, spoken.first()).toStdString());
  }
  EXPECT_EQ(seen, expected);
}

// ---------------------------------------------------------------------------
// The press action and the states

TEST_F(AccessibleWindowsTest, ThePressActionRunsTheButtonsHandlerOnce) {
  ShowPage({Form().Audits, nullptr});
  int lookups = 0;
  Ui().OnModal(QStringLiteral("New_SelectionBox_Database"), [&lookups](QWidget&) {
    ++lookups;
    return 0;
  });
  XPButton* roomLookup = Form().Audits->Command1;
  QAccessibleActionInterface* actions = Face(roomLookup)->actionInterface();
  ASSERT_NE(actions, nullptr);
  ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
  actions->doAction(QAccessibleActionInterface::pressAction());
  QCoreApplication::processEvents();
  EXPECT_EQ(lookups, 1);
}

// The ways a button of the main window becomes unavailable.
struct UnavailableCase {
  const char* name;
  bool wholeWindow;  // the main window closed for an operation, else the button's own Enabled
};

class UnavailableTest : public AccessibleWindowsTest, public ::testing::WithParamInterface<UnavailableCase> {};

TEST_P(UnavailableTest, ReportsUnavailableAndItsPressDoesNothing) {
  const UnavailableCase& c = GetParam();
  ShowPage({Form().Audits, nullptr});
  int lookups = 0;
  Ui().OnModal(QStringLiteral("New_SelectionBox_Database"), [&lookups](QWidget&) {
    ++lookups;
    return 0;
  });
  XPButton* roomLookup = Form().Audits->Command1;
  QAccessibleInterface* face = Face(roomLookup);
  {
    std::optional<program::MainWindowDisabled> closed;
    if (c.wholeWindow) {
      closed.emplace();
    } else {
      roomLookup->SetEnabled(false);
    }
    EXPECT_TRUE(face->state().disabled);
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    EXPECT_EQ(lookups, 0);
    if (c.wholeWindow) {
      // Every button of the window says so.
      for (XPButton* button : Form().findChildren<XPButton*>()) {
        EXPECT_TRUE(Face(button)->state().disabled) << button->objectName().toStdString();
      }
    }
  }
  if (!c.wholeWindow) roomLookup->SetEnabled(true);
  EXPECT_FALSE(face->state().disabled);
}

INSTANTIATE_TEST_SUITE_P(Ways, UnavailableTest,
                         ::testing::Values(UnavailableCase{"OwnEnabled", false},
                                           UnavailableCase{"MainWindowClosedForAnOperation", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The look while the main window is closed for an operation

// The colours of look 3's border and corner pixels, as 0x00BBGGRR: normal
// (dark blue), or disabled (shades of the button's face).
std::pair<XPButton::Colour, XPButton::Colour> BorderOf(const XPButton& b, bool enabled) {
  if (enabled) return {0x733C00, 0x7B4D10};
  const XPButton::Colour base = XPButton::ShadeColor(b.FaceColor(), 48, true);
  return {XPButton::ShadeColor(base, -84, true), XPButton::ShadeColor(base, -72, true)};
}

std::pair<XPButton::Colour, XPButton::Colour> DrawnBorder(const XPButton& b) {
  const QImage& face = b.Surface();
  auto at = [&face](int x, int y) { return runtime::BgrFromColor(QColor(face.pixel(x, y))); };
  return {at(0, b.height() / 2), at(1, 1)};
}

TEST_F(AccessibleWindowsTest, TheSmallSearchButtonsLookDisabledWhileTheWindowIsClosed) {
  ShowPage({Form().Audits, nullptr});
  audits::AuditsPage& page = *Form().Audits;
  const std::vector<XPButton*> small = {page.Command1, page.Command13[1], page.Command13[0],
                                        page.Command5, page.Command11[1], page.Command11[0],
                                        page.Command6, page.Command12[1], page.Command12[0]};
  for (XPButton* b : small) {
    ASSERT_EQ(b->ButtonType(), 3);
    ASSERT_NE(BorderOf(*b, true), BorderOf(*b, false));
    EXPECT_EQ(DrawnBorder(*b), BorderOf(*b, true)) << b->objectName().toStdString();
  }
  {
    program::MainWindowDisabled closed;
    for (XPButton* b : small) {
      EXPECT_EQ(DrawnBorder(*b), BorderOf(*b, false)) << b->objectName().toStdString() << " " << b->Caption().toStdString();
      EXPECT_TRUE(b->Enabled());
    }
  }
  for (XPButton* b : small) EXPECT_EQ(DrawnBorder(*b), BorderOf(*b, true)) << b->objectName().toStdString();
}

// ---------------------------------------------------------------------------
// The keyboard

TEST_F(AccessibleWindowsTest, TabReachesEveryButtonOfEachPage) {
  for (const auto& page : Pages()) {
    ShowPage(page);
    QWidget* shown = page.second ? page.second : page.first;
    std::set<XPButton*> wanted;
    for (XPButton* b : Form().findChildren<XPButton*>()) {
      if (b->isVisible() && b->isEnabled()) wanted.insert(b);
    }
    SCOPED_TRACE(shown->objectName().toStdString());
    Form().TabStrip1->setFocus();
    std::set<XPButton*> reached;
    const int steps = static_cast<int>(Form().findChildren<QWidget*>().size());
    for (int i = 0; i < steps && reached.size() < wanted.size(); ++i) {
      QWidget* focus = QApplication::focusWidget();
      ASSERT_NE(focus, nullptr);
      QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
      QCoreApplication::sendEvent(focus, &tab);
      if (auto* b = qobject_cast<XPButton*>(QApplication::focusWidget())) reached.insert(b);
    }
    std::vector<std::string> missed;
    for (XPButton* b : wanted) {
      if (!reached.count(b)) missed.push_back(b->objectName().toStdString());
    }
    EXPECT_TRUE(missed.empty()) << ::testing::PrintToString(missed);
  }
}

TEST_F(AccessibleWindowsTest, EnterPressesTheFocusedButton) {
  ShowPage({Form().Audits, nullptr});
  int lookups = 0;
  Ui().OnModal(QStringLiteral("New_SelectionBox_Database"), [&lookups](QWidget&) {
    ++lookups;
    return 0;
  });
  Form().Audits->Command1->setFocus();
  ASSERT_TRUE(Form().Audits->Command1->hasFocus());
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QCoreApplication::sendEvent(Form().Audits->Command1, &enter);
  EXPECT_EQ(lookups, 1);
}

}  // namespace
