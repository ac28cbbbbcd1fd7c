/*
 * Guards nest through one shared depth count, so only the outermost one turns the main window's
 * input off and, when it ends, on again.
 */
#include "mainwindow/main_window_disabled.h"

#include <QPointer>

#include "mainwindow/audit_main.h"

namespace mainwindow {

namespace {

int depth = 0;
// The window disabled by the outermost guard.
QPointer<Audit_Main> disabledForm;

}  // namespace

MainWindowDisabled::MainWindowDisabled() {
  if (depth++ > 0) return;
  disabledForm = MainForm();
  if (disabledForm) disabledForm->EnableInput(false);
}

MainWindowDisabled::~MainWindowDisabled() {
  if (--depth > 0) return;
  // The QPointer turns null if the window was destroyed meanwhile.
  if (disabledForm) disabledForm->EnableInput(true);
  disabledForm = nullptr;
}

}  // namespace mainwindow
