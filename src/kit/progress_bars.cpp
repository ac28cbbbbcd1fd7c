#include "kit/progress_bars.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QChildEvent>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "kit/application_filters.h"
#include "kit/captions.h"
#include "platform/ui/accessible_events.h"
#include "platform/ui/accessible_factory.h"

namespace kit {

namespace {

const char* const kToldProperty = "kitProgressTold";
const char kTellerName[] = "kit_ProgressTeller";

// How far `label` stands from `bar` where a caption of it stands: on its row
// to its left, or just above it (at most two of the bar's heights, and over
// part of its width); none elsewhere. Left of the bar wins over above it.
long CaptionDistance(const QRect& label, const QRect& bar) {
  constexpr int kSlack = 4;
  const bool onRow = label.center().y() >= bar.top() - kSlack && label.center().y() <= bar.bottom() + kSlack;
  if (onRow && label.right() <= bar.left() + kSlack) return bar.left() - label.right();
  const bool overlaps = label.left() < bar.right() && label.right() > bar.left();
  const int gap = bar.top() - label.bottom();
  if (overlaps && gap >= -kSlack && gap <= 2 * std::max(bar.height(), label.height()))
    return 100000L + gap;
  return -1;
}

// The caption beside or above `bar` among its siblings, or empty text.
QString CaptionOf(const QProgressBar& bar) {
  const QWidget* parent = bar.parentWidget();
  if (parent == nullptr) return {};
  QString best;
  long bestDistance = std::numeric_limits<long>::max();
  for (const QObject* o : parent->children()) {
    const auto* label = qobject_cast<const QLabel*>(o);
    if (label == nullptr || label->isWindow()) continue;
    const QString text = SpokenCaption(*label);
    if (text.isEmpty()) continue;
    const long d = CaptionDistance(label->geometry(), bar.geometry());
    if (d >= 0 && d < bestDistance) {
      bestDistance = d;
      best = text;
    }
  }
  return best;
}

int Percent(const QProgressBar& bar) {
  const long long span = static_cast<long long>(bar.maximum()) - bar.minimum();
  if (span <= 0) return 0;
  const long long done = static_cast<long long>(bar.value()) - bar.minimum();
  return static_cast<int>(std::clamp(done * 100 / span, 0LL, 100LL));
}

class ProgressBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit ProgressBarAccessible(QProgressBar* bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return ProgressBarName(*Bar());
    if (t == QAccessible::Value) return QString::number(Percent(*Bar())) + QLatin1Char('%');
    return QAccessibleWidget::text(t);
  }

  QVariant currentValue() const override { return Bar()->value(); }
  void setCurrentValue(const QVariant&) override {}
  QVariant maximumValue() const override { return Bar()->maximum(); }
  QVariant minimumValue() const override { return Bar()->minimum(); }
  QVariant minimumStepSize() const override { return 0; }

 private:
  QProgressBar* Bar() const { return static_cast<QProgressBar*>(widget()); }
};

// Tells a bar's news as it passes each tenth forward, and a change of its
// name as its caption changes: a client that keeps the names it has read
// otherwise goes on reading the caption of the run's first stage.
class Teller : public QObject {
 public:
  explicit Teller(QProgressBar* bar)
      : QObject(bar), bar_(bar), tenth_(Percent(*bar) / 10), name_(ProgressBarName(*bar)) {
    setObjectName(QString::fromLatin1(kTellerName));
    connect(bar, &QProgressBar::valueChanged, this, [this] { Moved(); });
    // The caption is one of the labels beside the bar: a caption that is
    // drawn anew may read otherwise.
    if (QWidget* parent = bar->parentWidget()) {
      parent->installEventFilter(this);
      for (QObject* o : parent->children())
        if (qobject_cast<QLabel*>(o) != nullptr) o->installEventFilter(this);
    }
  }

  // Tells the bar's name anew when it differs from the one last told, while
  // the bar is shown and someone listens.
  void FollowName() {
    if (!bar_->isVisible() || !ui::Announcing()) return;
    QString name = ProgressBarName(*bar_);
    if (name == name_) return;
    name_ = std::move(name);
    QAccessibleEvent renamed(bar_, QAccessible::NameChanged);
    ui::Announce(renamed);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ChildAdded && watched == bar_->parentWidget()) {
      QObject* child = static_cast<QChildEvent*>(event)->child();
      if (qobject_cast<QLabel*>(child) != nullptr) child->installEventFilter(this);
    } else if (event->type() == QEvent::Paint && watched != bar_->parentWidget()) {
      FollowName();
    }
    return false;
  }

 private:
  void Moved() {
    FollowName();
    const int percent = Percent(*bar_);
    const int tenth = percent / 10;
    if (tenth <= tenth_ || !bar_->isVisible()) {
      // Put back, or moved unseen: the next run is told from here.
      if (tenth < tenth_ || !bar_->isVisible()) tenth_ = tenth;
      return;
    }
    tenth_ = tenth;
    ui::AnnounceNews(bar_, ProgressBarName(*bar_) + QStringLiteral(": ") + QString::number(percent) +
                               QLatin1Char('%'));
  }

  QProgressBar* bar_;
  int tenth_;
  QString name_;  // the name last told
};

void TellProgressInWindow(QWidget* window) {
  for (QProgressBar* bar : window->findChildren<QProgressBar*>()) TellProgressOf(bar);
}

}  // namespace

QString ProgressBarName(const QProgressBar& bar) {
  if (!bar.accessibleName().isEmpty()) return bar.accessibleName();
  const QString caption = CaptionOf(bar);
  if (!caption.isEmpty()) return caption;
  for (const QWidget* w = bar.parentWidget(); w != nullptr && !w->isWindow(); w = w->parentWidget()) {
    const auto* frame = qobject_cast<const QGroupBox*>(w);
    if (frame != nullptr && !frame->title().isEmpty()) return QString(frame->title()).remove(QLatin1Char('&'));
  }
  return bar.window()->windowTitle();
}

void TellProgressOf(QProgressBar* bar) {
  ui::InstallAccessibleFactory<QProgressBar, ProgressBarAccessible>();
  if (bar == nullptr || bar->property(kToldProperty).toBool()) return;
  bar->setProperty(kToldProperty, true);
  new Teller(bar);
}

void FollowCaption(QProgressBar* bar) {
  if (bar == nullptr) return;
  if (auto* teller = static_cast<Teller*>(
          bar->findChild<QObject*>(QString::fromLatin1(kTellerName), Qt::FindDirectChildrenOnly)))
    teller->FollowName();
}

void TellProgressOfEveryBar() {
  ui::InstallAccessibleFactory<QProgressBar, ProgressBarAccessible>();
  PrepareEveryWindowAsShown(&TellProgressInWindow);
}

}  // namespace kit
