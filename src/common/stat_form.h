#pragma once
// StatForm: the small progress window "Processing, please wait..." that long
// operations show without blocking while they work. It has no code of its
// own: its user makes it, sets Label1 and ProgressBar1 (0 to 100), shows it,
// brings it to the front and deletes it when the work is done. It has no
// control box: the window manager's close button is ignored. While it is shown
// assistive technology reads it as busy, and hears when it is busy no more
// (stat_form_accessible.h).
#include <QWidget>

#include <memory>

#include "database/backup.h"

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

// A backup's progress in a StatForm (over the main window, which takes no
// input meanwhile): shown at the backup's first stage, its message line the
// stage, its bar how far the backup has come. Each new stage is told as news
// of the window, and the bar's tenths as it moves; the window goes at the
// backup's end.
class BackupProgressWindow : public database::BackupProgress {
 public:
  BackupProgressWindow();
  ~BackupProgressWindow() override;
  BackupProgressWindow(const BackupProgressWindow&) = delete;
  BackupProgressWindow& operator=(const BackupProgressWindow&) = delete;

  void Stage(const QString& what) override;
  void Advance(int percent) override;
  void End() override;

  // The window while it is shown, else null.
  StatForm* Form() const { return form_.get(); }

 private:
  std::unique_ptr<StatForm> form_;
};

}  // namespace common
