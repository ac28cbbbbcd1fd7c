// The znaudit executable.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The start-up sequence is not built yet: the program shows an empty main window.
  QMainWindow window;
  window.setWindowTitle("DA Vedir");
  window.resize(800, 600);
  window.show();
  return app.exec();
}
