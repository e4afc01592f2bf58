// Takes the README's pictures of the editor: the main window with a demo item open and the open
// dialog, rendered off screen.
//   screenshots DEMO_GAME_FOLDER OUTPUT_FOLDER
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPixmap>
#include <QTimer>

#include "ui/main_window.h"
#include "ui/open_dialog.h"
#include "ui/picker_widgets.h"

using namespace varnelle;

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc != 3) {
    qWarning("usage: screenshots DEMO_GAME_FOLDER OUTPUT_FOLDER");
    return 2;
  }
  const std::string game = QDir(QString::fromLocal8Bit(argv[1])).absolutePath().toStdString() + "/";
  const QString out = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(out);

  AppContext context;
  context.find_game_folder = [game](FileSystem&) { return game; };
  MainWindow main(context);
  main.LoadGame();
  (void)main.OpenItem(game + "Override/VNSWORD.ITM", "VNSWORD.ITM");
  main.show();
  main.grab().save(out + "/main-window.png");

  OpenDialog open(&main, RealFileSystem(), game);
  (void)open.folder_list()->SetPath(QString::fromStdString(game + "Override"));
  if (open.name_list()->count() > 0) open.name_list()->setCurrentRow(0);
  open.show();
  open.grab().save(out + "/open-dialog.png");
  return 0;
}
