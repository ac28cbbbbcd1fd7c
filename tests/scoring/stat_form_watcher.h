#pragma once
// The progress window as the scoring tests watch it.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QProgressBar>
#include <QString>

#include <vector>

#include "common/stat_form.h"

namespace scoringtest {

// Watches the progress window while it is shown: its caption, label and
// every value its bar takes after it was shown.
class StatFormWatcher : public QObject {
 public:
  StatFormWatcher() { qApp->installEventFilter(this); }
  ~StatFormWatcher() override { qApp->removeEventFilter(this); }

  int shown = 0;
  QString caption;
  QString label;
  int valueAtShow = -1;
  std::vector<int> values;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (auto* form = qobject_cast<common::StatForm*>(watched)) {
        ++shown;
        caption = form->windowTitle();
        label = form->Label1->text();
        valueAtShow = form->ProgressBar1->value();
        connect(form->ProgressBar1, &QProgressBar::valueChanged, this, [this](int v) { values.push_back(v); });
      }
    }
    return false;
  }
};

// A progress window still on screen.
inline bool StatFormLeft() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<common::StatForm*>(w)) return true;
  return false;
}

}  // namespace scoringtest
