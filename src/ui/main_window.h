// MainWindow: the program's hub. It holds the program state (the game folder, the item being
// edited, the string index), shows the item's four texts in four boxes, and runs the commands of
// its menu. The dialogs it opens hand back what the user chose; the main window acts on it.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checks/speller.h"
#include "games/file_argument.h"
#include "games/game_layout.h"
#include "games/installed_games.h"
#include "games/opened_game.h"
#include "platform/file_system.h"
#include "strings/item_texts.h"
#include "strings/string_index.h"
#include "ui/code_page.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QProgressBar;

namespace varnelle {

class CommandsWindow;
class ExportDialog;
class ItemTextBox;
class Preferences;
class StatusSentence;
class WritingHelp;

// What the main window needs from the world; tests give their own.
struct AppContext {
  FileSystem* fs = &RealFileSystem();
  // The game folder asked for on the command line: varnelle --game DIR.
  std::optional<std::string> command_line_game;
  // The file given on the command line, as a file manager's "Open With" gives it: varnelle
  // ITEM.ITM opens the item, varnelle PACKAGE.KPX starts its import.
  std::optional<std::string> command_line_file;
  // The program's folder, where the commands list's document is looked for (after the working
  // directory); "" for the folder of the program running.
  std::string program_folder;
  // Finds the game folder the game's installer registered (its path with the final separator,
  // or empty).
  std::function<std::string(FileSystem&)> find_game_folder;
  // Finds the games installed on this machine, for the Game Folder dialog.
  std::function<std::vector<FoundGame>(FileSystem&)> find_installed_games;
  // The user's language and where the games keep their user folders.
  LayoutOptions layout_options = LayoutOptionsFromEnvironment();
  // What is remembered between runs; the user's own settings when not given.
  std::shared_ptr<Preferences> preferences;
  // Where the dictionaries of the games' languages are looked for; none checks no spelling.
  std::vector<std::string> dictionary_folders = DictionaryFoldersFromEnvironment();
};

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(AppContext context = {});
  ~MainWindow() override;

  enum class Indexing { kNow, kAfterFirstPaint };
  // Start-up before the window is first shown: finds the game (the command line's, the one
  // chosen last time, the registered one, or the working directory) and indexes its dialogue
  // table, now or right after the window's first paint. A game that cannot be used, or a
  // damaged table, is reported once. The window takes the size and place it had when it last
  // closed.
  void LoadGame(Indexing when = Indexing::kNow);
  // After start-up, with the window shown: opens the item file given on the command line, or
  // starts the import of the package given there; a file that is neither is said.
  void OpenCommandLineFile();
  // Makes the item file at `path`, known to the user as `name`, the item being edited and shows
  // its texts. False when it cannot be read as an item: the user was told and nothing changed.
  bool OpenItem(const std::string& path, const std::string& name);

  // The program state, as the window's dialogs and tests see it.
  const std::string& game_folder() const { return game_.layout.game_folder; }
  const GameLayout& game_layout() const { return game_.layout; }
  const std::string& item_path() const { return item_.path; }
  const std::string& item_name() const { return item_.name; }
  const StringIndex& string_index() const { return game_.index; }
  // Whether the boxes hold texts the item does not have yet: edits, or the texts of an import
  // not saved.
  bool HasUnsavedTexts() const;
  // The commands list window, while one is open.
  CommandsWindow* commands_window() const;
  // The spelling and tokens of the boxes.
  WritingHelp* writing_help() const { return writing_help_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private slots:
  void ImportItem();
  void ExportItem();
  void ExportItemAsMod();
  void ChooseItemFile();
  void ChooseGameItem();
  void ChooseGame();
  void SaveItem();
  void CloseItem();
  void ShowCommandsList();
  // The findings of the open item's texts: counted in the status bar, listed by a command.
  void UpdateFindings();
  void ShowFindings();
  void ShowAbout();
  // A language chosen in the Language menu: after the question about texts not saved, the game's
  // texts in that language, the open item shown in it; the choice is remembered for the game.
  void ChooseLanguage(QAction* action);
  // While an export or an import works on the game's files, the item can be neither closed nor
  // edited.
  void SetBusy(bool busy);
  // Indexes the game's table when it is not yet; a table that cannot be read is reported.
  void IndexTable();
  // A box's text changed: the title's edit mark, the byte count and the status follow.
  void BoxTextChanged();
  void FocusChanged(QWidget* old, QWidget* now);

 private:
  void CreateBoxes();
  void CreateStatusBar();
  void CreateActions();
  void CreateMenus();
  // The Language menu lists the languages of the game in use, the one in use checked.
  void FillLanguageMenu();

  // The window title: the program, the game when one is in use, the item when one is open, and
  // a star while the boxes hold texts not saved: "Varnelle - BG - VNSWORD.ITM*".
  static QString ComposeTitle(const QString& program, const std::optional<QString>& game,
                              const std::optional<QString>& item, bool unsaved);
  void UpdateTitle();
  // Before the item is set aside (closed, or replaced by another), offers to save texts not yet
  // saved: "Save the changes to VNSWORD.ITM?" Yes saves first, No drops them. False when the
  // user cancelled or the save failed: the item and its texts stay.
  bool MaySetItemAside();
  // The save behind "Save Item Text"; true when the texts are in the game and the item points
  // at them.
  bool SaveTexts();

  FileSystem& fs() { return *context_.fs; }
  // Reads the file given on the command line (once, at start-up): the game an item in a game's
  // override belongs to, which is then the game in use; nullopt for any other file.
  std::optional<std::string> GameOfCommandLineFile();
  // The import's dialog, starting at `package` when one is given, then the imported item's texts
  // in the boxes and the offer to save them.
  void ImportFrom(const std::string& package);
  // Makes the game in `folder` the one in use, with the language and encoding chosen for it,
  // and indexes its table; with `any` false, no game is in use.
  void OpenGameFolder(const std::string& folder, bool any);
  // What the title calls the game in use, worked out when the game is opened; nullopt for none.
  std::optional<QString> GameName() const;
  // Before anything is shown, exported or saved through the string index: when another program
  // changed the table since it was indexed, it is read again, the boxes the user has not edited
  // take the open item's texts as they now are, and the next status message says so once.
  void CheckTable();
  // The open item's texts as the game now gives them, in the boxes the user has not edited.
  void RefreshItemTexts();
  // The sentence of a table read again, when one waits to be said and no command said it.
  void SayTableNote();
  // No item is open any more: the boxes and the status bar are emptied and the item's commands
  // disabled.
  void ClearItem();
  // Makes `item` the item being edited and shows its texts.
  void ShowItem(OpenedItem item);
  ItemTextBox* box(int slot) const { return boxes_[static_cast<size_t>(slot)]; }
  void ShowTexts(const ItemTexts& texts);
  // Shows one slot's text; a text the table could not give is reported unless `reported`.
  void ShowText(int slot, const ItemText& text, bool& reported);
  // The four box texts in the game's code page, or why one cannot be stored ("The identified
  // name cannot be saved: ..."; `verb` is "saved" or "exported").
  Result<std::array<std::string, 4>> BoxTexts(const char* verb);
  void EnableItemCommands(bool enabled);
  QString StatusText() const;
  void SetStatusText(const QString& text);
  // A sentence about what just happened, over the whole status bar until the user edits a text,
  // moves to another box or runs the next command. `path`, a part of `text`, is what is
  // shortened when the sentence is too long for the bar.
  void ShowStatusMessage(const QString& text, const QString& path = QString());
  void ClearStatusMessage();
  // When the game has no dialogue file, says so in the status bar: where it looked, and how to
  // choose the game.
  void SayIfNoDialogueFile();
  // The byte count of the box that has the focus against the game's limit, in the gauge.
  void UpdateByteCount();
  // The text box `w` is or lies in; null for none.
  ItemTextBox* BoxOf(const QWidget* w) const;

  AppContext context_;

  // The program state.
  std::shared_ptr<Preferences> preferences_;
  OpenedGame game_;                   // the game in use, its tables and its string index
  CodePage code_page_;                // the encoding of its texts
  std::optional<QString> game_name_;  // what the title calls it
  OpenedItem item_;                   // the item being edited
  bool item_open_ = false;
  bool busy_ = false;  // an export or import is at work
  bool paint_then_index_ = false;
  // The boxes hold an imported item's texts, which its references do not name yet.
  bool import_unsaved_ = false;
  // The file given on the command line, read at start-up.
  std::optional<Result<FileArgument>> command_line_file_;
  // That the table was read again, for the next status message.
  QString table_note_;

  std::array<ItemTextBox*, 4> boxes_{};
  QLabel* status_panel_ = nullptr;
  StatusSentence* status_message_ = nullptr;
  QProgressBar* progress_bar_ = nullptr;  // the byte gauge of the box being edited

  QAction* import_action_ = nullptr;
  QAction* export_action_ = nullptr;
  QAction* export_mod_action_ = nullptr;
  QAction* open_action_ = nullptr;
  QAction* open_game_item_action_ = nullptr;
  QAction* game_action_ = nullptr;
  QAction* save_action_ = nullptr;
  QAction* close_action_ = nullptr;
  QAction* exit_action_ = nullptr;
  QAction* commands_action_ = nullptr;
  QAction* about_action_ = nullptr;
  QAction* findings_action_ = nullptr;

  WritingHelp* writing_help_ = nullptr;
  QLabel* findings_label_ = nullptr;

  QMenu* language_menu_ = nullptr;
  QActionGroup* languages_ = nullptr;

  QPointer<ExportDialog> export_dialog_;
  QPointer<CommandsWindow> commands_window_;
};

}  // namespace varnelle
