#include "programme/prompt_actions.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

#include "mainwindow/audit_main.h"
#include "platform/ui/ui.h"

namespace programme {

void ShowPromptActions() {
  QDialog window(mainwindow::MainForm());
  window.setObjectName(QString::fromLatin1(PromptActionsName));
  window.setWindowTitle(QString::fromLatin1(PromptActionsName));
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel(QStringLiteral("This editor is not available yet."), &window));
  ui::ShowModal(&window);
}

}  // namespace programme
