// Varnelle: an editor for the four texts of a Baldur's Gate item.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "app/main_window.h"

namespace {

// For the start-up benchmark (VARNELLE_EXIT_AFTER_SHOW set): leaves once the main window has
// been painted for the first time, without the quit question.
struct ExitAfterFirstPaint : QObject {
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    return false;
  }
};

}  // namespace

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
  ExitAfterFirstPaint exit_after_paint;
  if (qEnvironmentVariableIsSet("VARNELLE_EXIT_AFTER_SHOW")) {
    window.installEventFilter(&exit_after_paint);
  }
  window.show();
  return QApplication::exec();
}
