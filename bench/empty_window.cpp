// An empty Qt main window: the start-up time of the program is measured beside this one's. It
// starts, shows and quits exactly as the program does.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.show();
  if (qEnvironmentVariableIsSet("VARNELLE_EXIT_AFTER_SHOW")) {
    QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
  }
  return QApplication::exec();
}
