// Varnelle: an editor for the four texts of a Baldur's Gate item.
//   varnelle [--game DIR] [ITEM.ITM | PACKAGE.KPX]
#include <QApplication>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/version.h"
#include "ui/exit_after_paint.h"
#include "ui/main_window.h"
#include "ui/picker_widgets.h"
#include "ui/screen_fit.h"
#include "ui/startup_style.h"

namespace {

constexpr char kNoDisplay[] =
    "varnelle: there is no display to show the editor on, so it did not start. Start it in a "
    "desktop session (or over ssh -X); varnelle-cli does the same work without a display.";

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// The editor is a window: without a display to show it on, it says so in one sentence and ends,
// rather than with the toolkit's own words and an abort. QT_QPA_PLATFORM (offscreen, as the tests
// use) is a display of its own.
bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    if (!qEnvironmentVariableIsEmpty(name)) return true;
  }
  return false;
}

// A display named but out of reach (an X server gone, a session closed) fails inside the toolkit,
// which has said why just before: the same sentence then, and an end without a core dump.
QtMessageHandler toolkit_handler = nullptr;
void SayWhyNoDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (toolkit_handler) toolkit_handler(type, context, message);
    return;
  }
  std::fprintf(stderr, "%s\n", kNoDisplay);
  std::_Exit(1);
}
#endif

int Run(int argc, char** argv) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  if (!HasDisplay()) {
    std::fprintf(stderr, "%s\n", kNoDisplay);
    return 1;
  }
  toolkit_handler = qInstallMessageHandler(SayWhyNoDisplay);
#endif
  QApplication app(argc, argv);
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  qInstallMessageHandler(toolkit_handler);
#endif
  QApplication::setStyle(new varnelle::StartupStyle);
  // Every dialog fits the screen it opens on, whatever the scale factor.
  varnelle::ScreenFit screen_fit;
  app.installEventFilter(&screen_fit);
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
  parser.addPositionalArgument(
      QStringLiteral("FILE"),
      QStringLiteral("An item file (.ITM) to open, in the game whose override folder holds it, "
                     "or a package (.KPX) to import."),
      QStringLiteral("[ITEM.ITM | PACKAGE.KPX]"));
  parser.process(app);

  varnelle::AppContext context;
  if (parser.isSet(game)) context.editor.command_line_game = varnelle::PathBytes(parser.value(game));
  // One file, as a desktop entry's %f gives it; more are a mistake in the command line.
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) {
    std::fprintf(stderr, "varnelle: one file at a time: an item (.ITM) or a package (.KPX)\n");
    return 2;
  }
  if (!files.isEmpty()) context.editor.command_line_file = varnelle::PathBytes(files.front());
  varnelle::MainWindow window(context);
  // Placed where it was last time, or centred on the screen.
  window.LoadGame(varnelle::MainWindow::Indexing::kAfterFirstPaint);
  varnelle::ExitAfterFirstPaint exit_after_paint(&window);
  window.show();
  // With the window on the screen, the item given opens in it, or the import's dialog comes
  // over it.
  QTimer::singleShot(0, &window, &varnelle::MainWindow::OpenCommandLineFile);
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
