// A window's news reaches a client as it was sent, each time: one that keeps
// the names it has read (as libatspi does), and one that reads each name only
// when it gets to the event, after later news and after the window has gone.
#include <gtest/gtest.h>

#include <QWidget>

#include <memory>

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
