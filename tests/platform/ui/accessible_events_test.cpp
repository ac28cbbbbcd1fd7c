// A window's news reaches a client that keeps the names it has read (as
// libatspi does) as it was sent, each time, not as the first news read.
#include <gtest/gtest.h>

#include <QWidget>

#include "support/announcements.h"
#include "platform/ui/accessible_events.h"

namespace {

TEST(WindowNews, EachNewsIsHeardAsSentByAClientThatCachesNames) {
  QWidget window;
  QWidget child(&window);
  testsupport::Announcements announcements;
  const QStringList sent{"Working: 10%", "Working: 20%", "Working: 20%", "Done"};
  // News told about a child is the child's window's.
  for (const QString& news : sent) ui::AnnounceNews(&child, news);

  EXPECT_EQ(announcements.News(&window), sent);
  EXPECT_EQ(announcements.HeardNews(), sent);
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

}  // namespace
