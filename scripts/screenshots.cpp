// Takes the README's pictures of the editor, rendered off screen, as scripts/run.sh shows it: the
// demo game given on the command line, settings of a first run, the games found on this machine
// by the same search with no Wine prefix looked at. The main window with a demo item open, the
// open dialog, the Open Game Item window with a filter typed, the Game Folder dialog, the
// commands list, and the game view beside the Enhanced Edition demo's ring (DEMO_GAME_FOLDER-ee).
//   screenshots DEMO_GAME_FOLDER OUTPUT_FOLDER
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QTemporaryDir>

#include "editor/game_choices.h"
#include "games/installed_games.h"
#include "games/opened_game.h"
#include "ui/commands_window.h"
#include "ui/export_dialog.h"
#include "ui/import_dialog.h"
#include "ui/game_folder_dialog.h"
#include "ui/game_item_dialog.h"
#include "ui/game_view_panel.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "ui/open_dialog.h"
#include "ui/picker_widgets.h"
#include "ui/preferences.h"
#include "ui/text_box.h"

using namespace varnelle;

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc != 3) {
    qWarning("usage: screenshots DEMO_GAME_FOLDER OUTPUT_FOLDER");
    return 2;
  }
  const QString game_dir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  const std::string game = PathBytes(game_dir) + "/";
  const QString out = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(out);
  FileSystem& fs = RealFileSystem();
  // As scripts/run.sh starts the editor: never a real game's Wine prefix.
  qputenv("WINEPREFIX", (game_dir + QStringLiteral("/.no-wine-prefix")).toLocal8Bit());

  // A first run: nothing remembered, the demo game from the command line.
  QTemporaryDir settings;
  AppContext context;
  context.editor.command_line_game = game;
  // build/varnelle's folder, where the commands list's document lies, as scripts/run.sh starts it.
  context.program_folder = PathBytes(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
  context.preferences =
      std::make_shared<Preferences>(settings.filePath(QStringLiteral("Varnelle.conf")));
  MainWindow main(context);
  main.LoadGame();
  (void)main.OpenItem(game + "Override/VNSWORD.ITM", "VNSWORD.ITM");
  main.show();
  main.grab().save(out + "/main-window.png");

  WindowPrompts prompts(&main);
  OpenDialog open(&main, fs, prompts, game, [](const FileForm&) { return false; });
  (void)open.folder_list()->SetPath(PathText(game + "Override"));
  if (open.name_list()->count() > 0) open.name_list()->setCurrentRow(0);
  open.show();
  open.grab().save(out + "/open-dialog.png");

  // Import Item, as File > Import shows it, and Export Item with the file it writes.
  main.editor().ImportItem(
      "", [&](const ImportStart& start, const std::function<bool(const ImportForm&)>& import) {
        ImportDialog dialog(&main, fs, prompts, start, import);
        dialog.show();
        dialog.grab().save(out + "/import-dialog.png");
      });
  ExportDialog exporting(
      &main, fs, prompts, game, [](const std::string&) { return false; },
      [&main](const std::string& folder) { return main.editor().ExportTarget(folder); });
  exporting.show();
  exporting.grab().save(out + "/export-dialog.png");
  exporting.hide();

  auto opened = DescribeOpenedGame(fs, game, LayoutOptions{});
  auto rows =
      opened ? ListItemsWithNames(fs, *opened) : Result<std::vector<ItemRow>>(opened.status());
  if (!rows) {
    qWarning("%s", rows.message().c_str());
    return 1;
  }
  GameItemDialog items(&main, prompts, ItemSearch(*rows, *TextEncoding::Named("windows-1252")),
                       [](size_t) { return false; });
  items.filter()->setText(QStringLiteral("sword"));
  items.show();
  items.grab().save(out + "/game-item-dialog.png");

  // The games the search finds here, as the dialog lists them after scripts/run.sh.
  GameFolderStart start;
  start.in_use = main.editor().GameInUse();
  start.found = FindInstalledGames(fs, InstallSearchFromEnvironment(fs));
  start.choices = [&fs](const std::string& folder) {
    return ChoicesForFolder(fs, folder, GameSelection{});
  };
  GameFolderDialog folder(&main, fs, prompts, start,
                          [](const GameSelection&) { return false; });
  folder.show();
  folder.grab().save(out + "/game-folder-dialog.png");
  folder.hide();

  main.findChild<QAction*>(QStringLiteral("MNUCommands"))->trigger();
  if (CommandsWindow* list = main.commands_window()) {
    list->grab().save(out + "/commands-list.png");
    list->close();
  }

  // View > Game View beside the Enhanced Edition demo's ring, for a woman, with a colour range
  // typed into its description (not saved).
  const QString ee_dir = game_dir + QStringLiteral("-ee");
  if (!QDir(ee_dir).exists()) return 0;
  const std::string ee_game = PathBytes(ee_dir) + "/";
  AppContext ee_context = context;
  ee_context.editor.command_line_game = ee_game;
  ee_context.preferences =
      std::make_shared<Preferences>(settings.filePath(QStringLiteral("Varnelle-ee.conf")));
  MainWindow ee(ee_context);
  ee.LoadGame();
  (void)ee.OpenItem(ee_game + "override/VNEERING.ITM", "VNEERING.ITM");
  ee.show();
  ee.findChild<QAction*>(QStringLiteral("MNUgameview"))->trigger();
  auto* description = ee.findChild<ItemTextBox*>(QStringLiteral("TxtdescID"));
  QTextCursor typing(description->document());
  const int table = description->Text().indexOf(QStringLiteral("table;"));
  if (table >= 0) {
    typing.setPosition(table + 6);
    typing.insertText(QStringLiteral("^-"));
    typing.setPosition(description->Text().indexOf(QStringLiteral("Whoever")));
    typing.insertText(QStringLiteral("^G"));
  }
  description->setFocus();
  ee.game_view()->Show(kDescIdentified);
  ee.findChild<QComboBox*>(QStringLiteral("CboGameViewGender"))->setCurrentIndex(1);
  ee.grab().save(out + "/game-view.png");
  return 0;
}
