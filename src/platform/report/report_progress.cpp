// The progress window of a report run.
#include "platform/report/report_progress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/ui/accessible_events.h"
#include "platform/ui/ui.h"

namespace report {

// Climbs from a dialog to the window it belongs to until a window has no parent, so a dialog over
// a dialog still leads to the main one.
QWidget* OwnerWindow() {
  QWidget* w = QApplication::activeWindow();
  while (w && w->parentWidget()) w = w->parentWidget()->window();
  return w;
}

void CentreOver(QWidget* window, QWidget* over) {
  QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect free = screen->availableGeometry();
  // When the other window is hidden, the free area of its screen is used instead.
  const QRect around = over && over->isVisible() ? over->frameGeometry() : free;
  QRect r(QPoint(0, 0), window->frameGeometry().size());
  r.moveCenter(around.center());
  // Kept on the screen, its title bar first.
  r.moveLeft(std::max(free.left(), std::min(r.left(), free.right() - r.width() + 1)));
  // The outer max wins when the window is taller than the screen, so its top stays visible.
  // QRect::bottom() is the last row inside, hence the + 1: with rows 0 to 1079 and a height of
  // 300, the top is at most 780.
  r.moveTop(std::max(free.top(), std::min(r.top(), free.bottom() - r.height() + 1)));
  window->move(r.topLeft());
}

ReportProgress::ReportProgress(const QString& caption, QWidget* over)
    : QWidget(over, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("ReportProgress"));
  setWindowTitle(caption);
  setWindowModality(Qt::ApplicationModal);
  // PrintJob holds this window in a unique_ptr, so closing must not delete it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  phaseLabel = new QLabel(this);
  bar = new QProgressBar(this);
  bar->setMinimumWidth(320);
  // An empty range makes QProgressBar show its busy state.
  bar->setRange(0, 0);
  cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  cancelButton->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(phaseLabel);
  layout->addWidget(bar);
  layout->addLayout(buttons);
  connect(cancelButton, &QPushButton::clicked, this, &ReportProgress::Cancel);
  // The size must be settled before CentreOver, which works from it.
  setFixedSize(sizeHint());
  CentreOver(this, over);
  show();
  raise();
  activateWindow();
}

ReportProgress::~ReportProgress() = default;

void ReportProgress::SetPhase(const QString& text) {
  phaseLabel->setText(text);
  bar->setRange(0, 0);
  // Matches the busy bar just set, so a Step without a total leaves it alone and one with a total
  // sets the range again.
  shown_ = -1;
  // Each phase is heard as it begins, wherever the focus is.
  if (isVisible()) ui::AnnounceNews(this, text);
  ui::KeepPaintingWithModalInput();
}

ProgressFn ReportProgress::Progress() {
  // The function holds this window's address and must not be called after the window is gone.
  return [this](long long done, long long total) { return Step(done, total); };
}

bool ReportProgress::Step(long long done, long long total) {
  if (cancelled_) return false;
  // 50 of 200 gives 25; a total of 0 gives -1, the busy bar.
  const int value = total > 0 ? static_cast<int>(std::clamp(done * 100 / total, 0LL, 100LL)) : -1;
  // The bar is touched only when the whole percent changes, however often the engine reports.
  if (value != shown_) {
    if (value < 0) {
      bar->setRange(0, 0);
    } else {
      bar->setRange(0, 100);
      bar->setValue(value);
    }
    shown_ = value;
  }
  ui::KeepPaintingWithModalInput();
  // Read again, because a Cancel may have come in while the windows were being served just above.
  return !cancelled_;
}

void ReportProgress::Cancel() {
  // Only leaves a mark: the run goes on until its next Step returns false.
  cancelled_ = true;
  cancelButton->setEnabled(false);
}

void ReportProgress::closeEvent(QCloseEvent* event) {
  // The run closes the window when it ends; the close button cancels it.
  Cancel();
  // Ignored, so that the window stays up until the run has noticed the Cancel.
  event->ignore();
}

void ReportProgress::keyPressEvent(QKeyEvent* event) {
  // A plain QWidget, unlike a QDialog, does nothing with Escape by itself.
  if (event->key() == Qt::Key_Escape) {
    Cancel();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace report
