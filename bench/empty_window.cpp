// An empty Qt main window: the start-up time of the program is measured beside this one's. It
// starts, shows and quits exactly as the program does. With --with-text it shows one line of
// text, as any window with words in it must, which makes Qt load the system's fonts.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "ui/exit_after_paint.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  if (app.arguments().contains(QStringLiteral("--with-text"))) {
    window.setCentralWidget(new QLabel(QStringLiteral("Unidentified name"), &window));
  }
  varnelle::ExitAfterFirstPaint exit_after_paint(&window);
  window.show();
  return QApplication::exec();
}
