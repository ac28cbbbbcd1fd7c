// A window's news reaches a client as it was sent, each time: one that keeps
// the names it has read (as libatspi does), and one that reads each name only
// when it gets to the event, after later news and after the window has gone.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "support/announcements.h"
#include "platform/ui/accessible_events.h"

namespace {

TEST(WindowNews, EachNewsIsHeardAsSentByAClientThatCachesNamesOrReadsThemLate) {
  testsupport::Announcements announcements;
  const QStringList sent{"Working: 10%", "Working: 20%", "Working: 20%", "Done"};
  auto window = std::make_unique<QWidget>();
  auto* child = new QWidget(window.get());
  // News told about a child is the child's window's.
  for (const QString& news : sent) ui::AnnounceNews(child, news);

  EXPECT_EQ(announcements.News(window.get()), sent);
  EXPECT_EQ(announcements.HeardNews(), sent);
  // Read once the sender has moved on: each news as it was told, not as the
  // latest.
  EXPECT_EQ(announcements.LateNews(), sent);
  // Read once the window has gone: its last news is still there to read.
  window.reset();
  EXPECT_EQ(announcements.LateNews(), sent);
}

TEST(WindowNews, EachWindowHasNewsOfItsOwn) {
  QWidget first;
  QWidget second;
  testsupport::Announcements announcements;
  ui::AnnounceNews(&first, QStringLiteral("one"));
  ui::AnnounceNews(&second, QStringLiteral("two"));
  ui::AnnounceNews(&first, QStringLiteral("three"));

  EXPECT_EQ(announcements.News(&first), (QStringList{"one", "three"}));
  EXPECT_EQ(announcements.News(&second), (QStringList{"two"}));
  EXPECT_EQ(announcements.HeardNews(), (QStringList{"one", "two", "three"}));
}

// A long session (a report's pages turned one by one) keeps only its latest
// news readable, not every news it ever told.
TEST(WindowNews, OnlyTheLatestNewsStayReadable) {
  QWidget window;
  testsupport::Announcements announcements;
  constexpr int kTold = 1000;
  for (int i = 1; i <= kTold; ++i) ui::AnnounceNews(&window, QStringLiteral("Page %1").arg(i));

  const QStringList late = announcements.LateNews();
  ASSERT_EQ(late.size(), kTold);
  EXPECT_EQ(late.front(), QStringLiteral("<gone>"));
  for (int i = kTold - 32; i < kTold; ++i) EXPECT_EQ(late[i], QStringLiteral("Page %1").arg(i + 1));
}

}  // namespace

// Only what is in front is told: a change of a control on a page not shown,
// in a window not shown, or in a menu not open is passed over; what a client
// needs to follow the windows, and news, are told whatever is shown.
namespace in_front {

struct Windows {
  QWidget shown;
  QWidget* page = new QWidget(&shown);        // the page in front
  QWidget* hiddenPage = new QWidget(&shown);  // a page not in front
  QPushButton* onPage = new QPushButton(QStringLiteral("Update"), page);
  QPushButton* onHiddenPage = new QPushButton(QStringLiteral("Graph"), hiddenPage);
  QWidget unseen;                             // a window built, never shown
  QPushButton* inUnseen = new QPushButton(QStringLiteral("Finished"), &unseen);
  QMenuBar* bar = new QMenuBar(&shown);
  QMenu* menu = bar->addMenu(QStringLiteral("Options"));
  QAction* inMenu = menu->addAction(QStringLiteral("Exit"));
  QMenu loose;                                // a menu no bar shows
  QAction* inLoose = loose.addAction(QStringLiteral("Copy"));
  QTreeWidget* list = new QTreeWidget(page);
  QTreeWidget* hiddenList = new QTreeWidget(hiddenPage);

  Windows() {
    for (QTreeWidget* l : {list, hiddenList}) new QTreeWidgetItem(l, QStringList{QStringLiteral("101")});
    shown.show();
    hiddenPage->hide();
  }
};

struct Case {
  const char* name;
  std::function<std::unique_ptr<QAccessibleEvent>(Windows&)> event;
  bool told;
};

std::unique_ptr<QAccessibleEvent> About(QObject* object, QAccessible::Event type) {
  return std::make_unique<QAccessibleEvent>(object, type);
}

std::unique_ptr<QAccessibleEvent> StateOf(QObject* object, void (*set)(QAccessible::State&)) {
  QAccessible::State changed;
  set(changed);
  return std::make_unique<QAccessibleStateChangeEvent>(object, changed);
}

// An event about a row of `list` as a part without an object of its own.
std::unique_ptr<QAccessibleEvent> RowOf(QTreeWidget* list, QAccessible::Event type) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(list);
  QAccessibleTableInterface* table = face != nullptr ? face->tableInterface() : nullptr;
  QAccessibleInterface* cell = table != nullptr ? table->cellAt(0, 0) : nullptr;
  EXPECT_NE(cell, nullptr);
  EXPECT_EQ(cell != nullptr ? cell->object() : list, nullptr);
  return std::make_unique<QAccessibleEvent>(cell, type);
}

class InFrontTest : public ::testing::TestWithParam<Case> {};

TEST_P(InFrontTest, TellsWhatIsInFrontAndWhatAClientNeedsToFollowTheWindows) {
  Windows windows;
  const std::unique_ptr<QAccessibleEvent> event = GetParam().event(windows);
  EXPECT_EQ(ui::InFront(*event), GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(
    Events, InFrontTest,
    ::testing::Values(
        Case{"NameOnThePageInFront", [](Windows& w) { return About(w.onPage, QAccessible::NameChanged); }, true},
        Case{"NameOnAPageNotInFront", [](Windows& w) { return About(w.onHiddenPage, QAccessible::NameChanged); }, false},
        Case{"NameInAWindowNotShown", [](Windows& w) { return About(w.inUnseen, QAccessible::NameChanged); }, false},
        Case{"FocusOnAPageNotInFront", [](Windows& w) { return About(w.onHiddenPage, QAccessible::Focus); }, false},
        Case{"CheckedOnAPageNotInFront",
             [](Windows& w) { return StateOf(w.onHiddenPage, [](QAccessible::State& s) { s.checked = true; }); }, false},
        Case{"CheckedOnThePageInFront",
             [](Windows& w) { return StateOf(w.onPage, [](QAccessible::State& s) { s.checked = true; }); }, true},
        Case{"AWindowNotShownLosingTheActivation",
             [](Windows& w) { return StateOf(&w.unseen, [](QAccessible::State& s) { s.active = true; }); }, true},
        Case{"APageHidden", [](Windows& w) { return About(w.hiddenPage, QAccessible::ObjectHide); }, true},
        Case{"ANewsOfAWindowNotShown",
             [](Windows& w) {
               QAccessibleInterface* news = nullptr;
               ui::WatchAnnouncements([&](const QAccessibleEvent& e) { news = e.accessibleInterface(); });
               ui::AnnounceNews(&w.unseen, QStringLiteral("Done"));
               ui::WatchAnnouncements({});
               return std::make_unique<QAccessibleEvent>(news, QAccessible::NameChanged);
             },
             true},
        Case{"ARowOfAListInFront", [](Windows& w) { return RowOf(w.list, QAccessible::NameChanged); }, true},
        Case{"ARowOfAListNotInFront", [](Windows& w) { return RowOf(w.hiddenList, QAccessible::NameChanged); }, false},
        Case{"ASelectionInAListNotInFront",
             [](Windows& w) {
               auto event = std::make_unique<QAccessibleEvent>(w.hiddenList, QAccessible::SelectionAdd);
               event->setChild(0);
               return event;
             },
             false},
        Case{"AnItemOfTheMenuBar", [](Windows& w) { return About(w.menu->menuAction(), QAccessible::NameChanged); }, true},
        Case{"AnItemOfAMenuNotOpen", [](Windows& w) { return About(w.inMenu, QAccessible::NameChanged); }, false},
        Case{"AnItemOfAMenuNoBarShows", [](Windows& w) { return About(w.inLoose, QAccessible::NameChanged); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace in_front
