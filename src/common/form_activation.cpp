#include "common/form_activation.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace common {

namespace {

bool IsBox(const QWidget* window) {
  return qobject_cast<const QMessageBox*>(window) != nullptr || qobject_cast<const QInputDialog*>(window) != nullptr ||
         qobject_cast<const QFileDialog*>(window) != nullptr;
}

// Whether the window that takes the activation, or the modal window in front,
// is a box of the user-interaction seam rather than a window of the program.
bool BoxInFront() { return IsBox(QApplication::activeWindow()) || IsBox(QApplication::activeModalWidget()); }

}  // namespace

bool FormActivation::IsActivation(const QEvent& event) {
  if (event.type() == QEvent::WindowDeactivate) {
    // The box is already the active window, and the modal window in front,
    // when it takes the activation away.
    afterBox_ = BoxInFront();
    return false;
  }
  if (event.type() != QEvent::WindowActivate) return false;
  const bool afterBox = afterBox_;
  afterBox_ = false;
  return !afterBox;
}

}  // namespace common
