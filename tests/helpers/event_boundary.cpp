// The program's application object with a window whose handler lets a failure
// out, in a process of its own, so that a test sees what the user sees and how
// the process ends. The interaction is the program's own, except that a
// message box is printed as "message <icon>|<title>|<text>" (and answered with
// its default button) and the end is printed as "end <code>" before the
// process ends with that code at once, as the program's does.
//
// A click reaches the window's button as a real mouse event once the window is
// shown; the button's handler throws. Where the window is shown:
//   dialog  a QDialog shown modally (its own event loop)
//   window  another window shown modally (the seam's event loop)
//   main    a window of the main event loop
//   start   no window: the failure comes from the start-up, which runs
//           inside the application's boundary before the event loop
// What the handler throws: "engine" a dao::Error, "standard" a standard
// exception. "returned" is printed if the window's loop ever returns.
// Usage: event_boundary <dialog|window|main|start> <engine|standard>
#include <QDialog>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/dao/dao.h"
#include "platform/ui/application.h"
#include "platform/ui/qt_interaction.h"

namespace {

class ReportingInteraction : public ui::QtInteraction {
 public:
  ui::Answer MsgBox(const QString& text, ui::Buttons, ui::Icon icon, const QString& title,
                    ui::Answer defaultButton) override {
    std::cout << "message " << ui::ToString(icon).toStdString() << '|' << title.toStdString() << '|'
              << text.toStdString() << std::endl;
    return defaultButton;
  }
  [[noreturn]] void EndProgram(int code) override {
    std::cout << "end " << code << std::endl;
    std::fflush(nullptr);
    std::_Exit(code);
  }
};

void Click(QPushButton* button) {
  const QPointF at(button->width() / 2.0, button->height() / 2.0);
  const QPointF global = button->mapToGlobal(at);
  QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                      Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                      Qt::NoButton, Qt::NoModifier));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: event_boundary <dialog|window|main|start> <engine|standard>\n";
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::string where = argv[1];
  const std::string what = argv[2];
  ui::Application app(argc, argv);
  ui::SetInteraction(std::make_unique<ReportingInteraction>());

  if (where == "start") {
    app.RunStart([&what] {
      if (what == "engine") throw dao::Error(dao::ErrDuplicateKey, QStringLiteral("The change would repeat a key."));
      throw std::runtime_error("nothing to read.");
    });
    std::cout << "returned" << std::endl;
    return 0;
  }
  std::unique_ptr<QWidget> window(where == "dialog" ? new QDialog : new QWidget);
  auto* button = new QPushButton(QStringLiteral("Go"), window.get());
  button->resize(80, 30);
  QObject::connect(button, &QPushButton::clicked, [&what] {
    if (what == "engine") throw dao::Error(dao::ErrDuplicateKey, QStringLiteral("The change would repeat a key."));
    throw std::runtime_error("nothing to read.");
  });
  QTimer::singleShot(0, button, [button] { Click(button); });
  if (where == "main") {
    window->show();
    app.exec();
  } else {
    ui::ShowModal(window.get());
  }
  std::cout << "returned" << std::endl;
  return 0;
}
