#pragma once
// The announcements to assistive technology that the program makes while one
// of these lives (ui::Announce, ui::AnnounceNews): each event's kind and the
// object it is about; for news, its text and the window it is of, the text
// that a client which caches names hears (libatspi keeps the name it read at
// the first event about an object and takes a new one only from a change of
// name), and what a client that reads each name late, only once the run has
// moved on, hears (LateNews).
#include <QAccessible>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ui/accessible_events.h"

namespace testsupport {

class Announcements {
 public:
  struct Seen {
    QAccessible::Event type;
    QPointer<QObject> object;
    QString news;                    // a shown notification's text
    QPointer<QObject> newsWindow;    // and the window it stands in
    QString part;                    // the name of a part of a widget (a cell) it is about
    QAccessible::State changed;      // what a change of state changed
    int child = -1;                  // the child of the object it is about, if one
    QString heard;                   // a shown notification's name as a caching client has it
    QAccessible::Id newsId = 0;      // a shown notification's interface, read again by LateNews
    QString name;                    // the name of the widget whose name was announced as changed
  };

  Announcements() {
    ui::WatchAnnouncements([this](const QAccessibleEvent& event) {
      Seen seen{event.type(), event.object(), {}, {}, {}, {}, event.child(), {}, 0, {}};
      QAccessibleInterface* face = event.object() == nullptr ? event.accessibleInterface() : nullptr;
      if (face != nullptr) seen.part = face->text(QAccessible::Name);
      if (event.type() == QAccessible::StateChanged)
        seen.changed = static_cast<const QAccessibleStateChangeEvent&>(event).changedStates();
      if (event.type() == QAccessible::NameChanged && event.object() != nullptr && event.child() < 0) {
        if (QAccessibleInterface* named = QAccessible::queryAccessibleInterface(event.object()))
          seen.name = named->text(QAccessible::Name);
      }
      if (face != nullptr) {
        // The caching client: the name read at the first event, renewed by a change of name.
        const QAccessible::Id id = QAccessible::uniqueId(face);
        const auto cached = cachedNames_.find(id);
        if (cached == cachedNames_.end()) {
          cachedNames_.emplace(id, face->text(QAccessible::Name));
        } else if (event.type() == QAccessible::NameChanged) {
          cached->second = face->text(QAccessible::Name);
        }
      }
      if (event.type() == QAccessible::ObjectShow && face != nullptr && face->role() == QAccessible::Notification) {
        seen.news = face->text(QAccessible::Name);
        seen.heard = cachedNames_[QAccessible::uniqueId(face)];
        seen.newsId = QAccessible::uniqueId(face);
        if (QAccessibleInterface* window = face->parent()) seen.newsWindow = window->object();
      }
      seen_.push_back(std::move(seen));
    });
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
  // The news told of `window`, in order.
  QStringList News(const QObject* window) const {
    QStringList news;
    for (const Seen& s : seen_)
      if (!s.news.isEmpty() && s.newsWindow == window) news << s.news;
    return news;
  }
  // Every news told, in order, of whatever window (also of one gone since).
  QStringList AllNews() const {
    QStringList news;
    for (const Seen& s : seen_)
      if (!s.news.isEmpty()) news << s.news;
    return news;
  }
  // Every news told, in order, as a client that caches names hears it.
  QStringList HeardNews() const {
    QStringList heard;
    for (const Seen& s : seen_)
      if (!s.news.isEmpty()) heard << s.heard;
    return heard;
  }
  // Every news told, in order, as a client hears it that reads each name
  // only now, once the run has moved on and its windows may have gone: the
  // notification's name as it reads now, "<gone>" for one no longer there.
  QStringList LateNews() const {
    QStringList late;
    for (const Seen& s : seen_) {
      if (s.news.isEmpty()) continue;
      QAccessibleInterface* news = QAccessible::accessibleInterface(s.newsId);
      late << (news != nullptr && news->isValid() ? news->text(QAccessible::Name) : QStringLiteral("<gone>"));
    }
    return late;
  }
  // The names `object` had at each change of its name announced, in order.
  QStringList NameChanges(const QObject* object) const {
    QStringList names;
    for (const Seen& s : seen_)
      if (s.type == QAccessible::NameChanged && s.object == object) names << s.name;
    return names;
  }
  // The names of the parts (cells) whose checked state was announced as changed, in order.
  QStringList CheckedChanges() const {
    QStringList parts;
    for (const Seen& s : seen_)
      if (s.type == QAccessible::StateChanged && s.changed.checked) parts << s.part;
    return parts;
  }
  // The names of the children of `object` that announcements of `type` were
  // about, in order.
  QStringList ChildNames(QAccessible::Event type, QObject* object) const {
    QStringList names;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    for (const Seen& s : seen_) {
      if (s.type != type || s.object != object || s.child < 0 || face == nullptr) continue;
      QAccessibleInterface* child = face->child(s.child);
      names << (child != nullptr ? child->text(QAccessible::Name) : QStringLiteral("<gone>"));
    }
    return names;
  }
  void Clear() { seen_.clear(); }

 private:
  std::vector<Seen> seen_;
  std::unordered_map<QAccessible::Id, QString> cachedNames_;
};

}  // namespace testsupport
