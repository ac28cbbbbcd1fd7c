#pragma once
// The progress window of a report run: what the engine is doing, a bar and
// "Cancel". It is modal while shown, so the other windows take no input, and
// it keeps the program's windows painting while the run goes on.
#include <QWidget>

#include "platform/report/document.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace report {

class ReportProgress : public QWidget {
  Q_OBJECT

 public:
  // Shown at once, centred over `over` (else over the screen), with `caption`
  // as its window title.
  explicit ReportProgress(const QString& caption, QWidget* over = nullptr);
  ~ReportProgress() override;

  // The phase shown above the bar: "Laying out the report...", "Writing the
  // PDF file...", "Printing..."; told as the window's news as it begins.
  void SetPhase(const QString& text);
  // A ProgressFn for the engine: shows `done` of `total` (a busy bar while the
  // total is not known), lets the windows paint and takes the Cancel; false
  // once Cancel was pressed.
  ProgressFn Progress();
  bool Step(long long done, long long total);
  // What Cancel, Escape and the window's close button do.
  void Cancel();

  QLabel* phaseLabel = nullptr;
  QProgressBar* bar = nullptr;
  QPushButton* cancelButton = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool cancelled_ = false;
  int shown_ = -2;  // the bar's value last set; -1 the busy bar
};

// The window over which the report's windows open: the top-level window of
// the active window, else null.
QWidget* OwnerWindow();

// Places `window` (sized already) centred over `over`, or over the screen's
// free area when `over` is null, and keeps it on that screen.
void CentreOver(QWidget* window, QWidget* over);

}  // namespace report
