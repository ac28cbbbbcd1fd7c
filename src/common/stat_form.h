#pragma once
// StatForm: the small progress window "Processing, please wait..." that long
// operations show without blocking while they work. It has no code of its
// own: its user makes it, sets Label1 and ProgressBar1 (0 to 100), shows it,
// brings it to the front and deletes it when the work is done. It has no
// control box: the window manager's close button is ignored. While it is shown
// assistive technology reads it as busy, and hears when it is busy no more
// (stat_form_accessible.h).
#include <QWidget>

class QCloseEvent;
class QHideEvent;
class QLabel;
class QProgressBar;
class QShowEvent;

namespace common {

class StatForm : public QWidget {
  Q_OBJECT
 public:
  explicit StatForm(QWidget* parent = nullptr);

  // Shows the window without blocking, in front of the others.
  void ShowInFront();
  // Sets the bar and repaints it at once, when `value` differs from the
  // bar's value; the same value leaves the bar alone.
  void SetProgress(int value);

  QLabel* Label1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
};

}  // namespace common
