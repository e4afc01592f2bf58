// Varnelle: an editor for the four texts of a Baldur's Gate item.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "app/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Varnelle"));
  QApplication::setApplicationVersion(QStringLiteral("1.0.1"));
  QGuiApplication::setDesktopFileName(QStringLiteral("varnelle"));

  varnelle::Frmmain window;
  window.Form_Load();
  // Centred on the screen when first shown.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
  }
  window.show();
  // For the start-up benchmark: leave as soon as the window has been shown, without the quit
  // question.
  if (qEnvironmentVariableIsSet("VARNELLE_EXIT_AFTER_SHOW")) {
    QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
  }
  return QApplication::exec();
}
