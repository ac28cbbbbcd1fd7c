/*
 * Builds the progress window and drives it for backups. The first Stage call makes and shows the
 * form, later ones change its message, Advance moves the bar and End deletes the form. Label and
 * bar are repainted directly, so a change shows without waiting for the event loop.
 */
#include "common/stat_form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

#include "common/stat_form_accessible.h"
#include "kit/progress_bars.h"
#include "platform/runtime/units.h"
#include "platform/ui/accessible_events.h"
#include "platform/ui/ui.h"
#include "program/frame.h"

namespace common {

namespace {

// Places `widget` at a position and size given in twips.
void PlaceTwips(QWidget* widget, int left, int top, int width, int height) {
  widget->setGeometry(runtime::TwipsToPixels(left), runtime::TwipsToPixels(top), runtime::TwipsToPixels(width),
                      runtime::TwipsToPixels(height));
}

}  // namespace

StatForm::StatForm(QWidget* parent)
    // A fixed tool window: a title bar without control box, no task bar entry.
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("StatForm"));
  InstallStatFormAccessibility();
  setWindowTitle(QStringLiteral("Processing, please wait..."));
  setFixedSize(runtime::TwipsToPixels(4800), runtime::TwipsToPixels(1200));

  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  PlaceTwips(Label1, 240, 150, 4320, 300);

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  PlaceTwips(ProgressBar1, 240, 570, 4320, 375);
  kit::TellProgressOf(ProgressBar1);

  // Without a primary screen the window keeps its default position.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void StatForm::ShowInFront() {
  show();
  raise();
}

void StatForm::SetProgress(int value) {
  // A synchronous repaint is costly, so repeated reports of one percentage are dropped here.
  if (ProgressBar1->value() == value) return;
  ProgressBar1->setValue(value);
  ProgressBar1->repaint();
}

// This also makes close() called in code leave the window open; its owner must hide or delete it.
void StatForm::closeEvent(QCloseEvent* event) { event->ignore(); }

void StatForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  AnnounceStatFormBusy(this);
}

void StatForm::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  AnnounceStatFormBusy(this);
}

BackupProgressWindow::BackupProgressWindow() = default;

BackupProgressWindow::~BackupProgressWindow() = default;

void BackupProgressWindow::Stage(const QString& what) {
  if (!form_) {
    // The message is set before the window is shown, so the window does not appear with an empty
    // line.
    form_ = std::make_unique<StatForm>(program::ModalParent());
    form_->Label1->setText(what);
    form_->ShowInFront();
  } else {
    form_->Label1->setText(what);
  }
  form_->Label1->repaint();
  // The bar is named by the stage before the stage is told.
  kit::FollowCaption(form_->ProgressBar1);
  ui::AnnounceNews(form_.get(), what);
}

void BackupProgressWindow::Advance(int percent) {
  // Progress told before the first stage or after the end has no window to go to and is dropped.
  if (form_) form_->SetProgress(percent);
}

// A Stage call after this makes a new window, with its bar back at 0.
void BackupProgressWindow::End() { form_.reset(); }

}  // namespace common
