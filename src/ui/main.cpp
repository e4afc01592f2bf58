// Varnelle: an editor for the four texts of a Baldur's Gate item.
//   varnelle [--game DIR]
#include <QApplication>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QScreen>

#include "platform/version.h"
#include "ui/exit_after_paint.h"
#include "ui/main_window.h"
#include "ui/picker_widgets.h"
#include "ui/startup_style.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setStyle(new varnelle::StartupStyle);
  QApplication::setApplicationName(QString::fromLatin1(varnelle::kProgramTitle));
  QApplication::setOrganizationName(QString::fromLatin1(varnelle::kProgramTitle));
  QApplication::setApplicationVersion(QString::fromLatin1(varnelle::kVersionText));
  QGuiApplication::setDesktopFileName(QStringLiteral("varnelle"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("An editor for the four texts of an item."));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption game(
      QStringLiteral("game"), QStringLiteral("Use the game in DIR instead of the one chosen last."),
      QStringLiteral("DIR"));
  parser.addOption(game);
  parser.process(app);

  varnelle::AppContext context;
  if (parser.isSet(game)) context.command_line_game = varnelle::PathBytes(parser.value(game));
  varnelle::MainWindow window(context);
  window.LoadGame(varnelle::MainWindow::Indexing::kAfterFirstPaint);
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
