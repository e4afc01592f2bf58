// Varnelle: an editor for the four texts of a Baldur's Gate item.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include "app/exit_after_paint.h"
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
  varnelle::ExitAfterFirstPaint exit_after_paint(&window);
  window.show();
  return QApplication::exec();
}
