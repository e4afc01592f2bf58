// Varnelle: an editor for the four texts of a Baldur's Gate item.
//   varnelle [--game DIR]
#include <QApplication>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <cstdio>
#include <exception>

#include "platform/version.h"
#include "ui/exit_after_paint.h"
#include "ui/main_window.h"
#include "ui/picker_widgets.h"
#include "ui/startup_style.h"

namespace {

int Run(int argc, char** argv) {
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
  // Placed where it was last time, or centred on the screen.
  window.LoadGame(varnelle::MainWindow::Indexing::kAfterFirstPaint);
  varnelle::ExitAfterFirstPaint exit_after_paint(&window);
  window.show();
  return QApplication::exec();
}

}  // namespace

// Every failure the program knows of is shown in a message box; this is the last resort for one
// it does not (memory running out), so that it ends with a message rather than an abort.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "varnelle: an unexpected error stopped the program: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "varnelle: an unexpected error stopped the program\n");
  }
  return 1;
}
