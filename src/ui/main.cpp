// Varnelle: an editor for the four texts of a Baldur's Gate item.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include "platform/version.h"
#include "ui/exit_after_paint.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(varnelle::kProgramTitle));
  QApplication::setApplicationVersion(QString::fromLatin1(varnelle::kVersionText));
  QGuiApplication::setDesktopFileName(QStringLiteral("varnelle"));

  varnelle::MainWindow window;
  window.LoadGame();
  // Centred on the screen when first shown.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
  }
  varnelle::ExitAfterFirstPaint exit_after_paint(&window);
  window.show();
  return QApplication::exec();
}
