#include "common/form_activation.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace common {

namespace {

// Whether the window in front of every other modal window is a box of the
// user-interaction seam rather than a window of the program.
bool BoxInFront() {
  QWidget* modal = QApplication::activeModalWidget();
  return qobject_cast<QMessageBox*>(modal) != nullptr || qobject_cast<QInputDialog*>(modal) != nullptr ||
         qobject_cast<QFileDialog*>(modal) != nullptr;
}

}  // namespace

bool FormActivation::IsActivation(const QEvent& event) {
  if (event.type() == QEvent::WindowDeactivate) {
    // The box is already the modal window in front when it takes the
    // activation away.
    afterBox_ = BoxInFront();
    return false;
  }
  if (event.type() != QEvent::WindowActivate) return false;
  const bool afterBox = afterBox_;
  afterBox_ = false;
  return !afterBox;
}

}  // namespace common
