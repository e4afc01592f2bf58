// Takes the README's pictures of the editor, rendered off screen: the main window with a demo
// item open, the open dialog, the Open Game Item window with a filter typed, and the Game Folder
// dialog with the demo games listed as found.
//   screenshots DEMO_GAME_FOLDER OUTPUT_FOLDER
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>

#include "games/opened_game.h"
#include "ui/code_page.h"
#include "ui/game_folder_dialog.h"
#include "ui/game_item_dialog.h"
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
  const QString game_dir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  const std::string game = game_dir.toStdString() + "/";
  const QString out = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(out);
  FileSystem& fs = RealFileSystem();

  AppContext context;
  context.find_game_folder = [game](FileSystem&) { return game; };
  MainWindow main(context);
  main.LoadGame();
  (void)main.OpenItem(game + "Override/VNSWORD.ITM", "VNSWORD.ITM");
  main.show();
  main.grab().save(out + "/main-window.png");

  OpenDialog open(&main, fs, game);
  (void)open.folder_list()->SetPath(QString::fromStdString(game + "Override"));
  if (open.name_list()->count() > 0) open.name_list()->setCurrentRow(0);
  open.show();
  open.grab().save(out + "/open-dialog.png");

  auto opened = DescribeOpenedGame(fs, game, LayoutOptions{});
  auto rows =
      opened ? ListItemsWithNames(fs, *opened) : Result<std::vector<ItemRow>>(opened.status());
  if (!rows) {
    qWarning("%s", rows.message().c_str());
    return 1;
  }
  GameItemDialog items(&main, std::move(*rows), CodePage(QByteArrayLiteral("windows-1252")));
  items.filter()->setText(QStringLiteral("sword"));
  items.show();
  items.grab().save(out + "/game-item-dialog.png");

  // The demo games as if the search had found them: the original and, beside it, the Enhanced
  // Edition that scripts/run.sh makes.
  std::vector<FoundGame> found = {
      {game_dir.toStdString(), "demo-game", InstallSource::kWinePrefix}};
  const QString enhanced = game_dir + "-ee";
  if (QDir(enhanced).exists()) {
    found.push_back(
        {enhanced.toStdString(), "Varnelle Demo - Enhanced Edition", InstallSource::kSteam, true});
  }
  GameFolderDialog folder(&main, fs, game, found,
                          [](const std::string&) { return GameSelection{}; });
  folder.show();
  folder.grab().save(out + "/game-folder-dialog.png");
  return 0;
}
