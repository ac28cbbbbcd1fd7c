#pragma once
// The announcements to assistive technology that the program makes while one
// of these lives (ui::Announce): each event's kind and the object it is about.
#include <QAccessible>
#include <QObject>
#include <QPointer>

#include <utility>
#include <vector>

#include "platform/ui/accessible_events.h"

namespace testsupport {

class Announcements {
 public:
  struct Seen {
    QAccessible::Event type;
    QPointer<QObject> object;
  };

  Announcements() {
    ui::WatchAnnouncements([this](const QAccessibleEvent& event) { seen_.push_back({event.type(), event.object()}); });
  }
  ~Announcements() { ui::WatchAnnouncements({}); }
  Announcements(const Announcements&) = delete;
  Announcements& operator=(const Announcements&) = delete;

  // How many announcements of `type` were about `object`.
  int Count(QAccessible::Event type, const QObject* object) const {
    int n = 0;
    for (const Seen& s : seen_)
      if (s.type == type && s.object == object) ++n;
    return n;
  }
  void Clear() { seen_.clear(); }

 private:
  std::vector<Seen> seen_;
};

}  // namespace testsupport
