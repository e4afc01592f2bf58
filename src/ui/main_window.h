// MainWindow: the Qt face of the editing session. It builds the window's widgets, forwards what
// the user does to the Editor, which holds the program state and makes every decision, and shows
// what the editor says. The dialogs it opens hand back what the user chose; the editor acts on it.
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
#include "editor/editor.h"
#include "platform/file_system.h"
#include "ui/message_boxes.h"

class QAction;
class QActionGroup;
class QDockWidget;
class QLabel;
class QMenu;
class QProgressBar;

namespace varnelle {

class AllLanguagesDialog;
class CommandsWindow;
class GameViewPanel;
class ItemTextBox;
class Preferences;
class StatusSentence;
class WritingHelpView;

// What the main window needs from the world; tests give their own.
struct AppContext {
  // The editor's world. Its prompts are the window's message boxes when none are given, its
  // settings the preferences below; its working directory and the user's own folder are the
  // process's when not given.
  EditorContext editor;
  // The program's folder, where the commands list's document is looked for (after the working
  // directory); "" for the folder of the program running.
  std::string program_folder;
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
  // runs the import of the package given there; a file that is neither is said.
  void OpenCommandLineFile();
  // Makes the item file at `path`, known to the user as `name`, the item being edited and shows
  // its texts. False when it cannot be read as an item: the user was told and nothing changed.
  bool OpenItem(const std::string& path, const std::string& name);

  // The editing session this window shows.
  Editor& editor() { return *editor_; }
  const Editor& editor() const { return *editor_; }
  // The program state, as the window's dialogs and tests see it.
  const std::string& game_folder() const { return editor_->game_folder(); }
  const GameLayout& game_layout() const { return editor_->game().layout; }
  const std::string& item_path() const { return editor_->item().path; }
  const std::string& item_name() const { return editor_->item().name; }
  const StringIndex& string_index() const { return editor_->game().index; }
  // Whether the boxes hold texts the item does not have yet: edits, or the texts of an import
  // not saved.
  bool HasUnsavedTexts() const { return editor_->HasUnsavedTexts(); }
  // The commands list window, while one is open.
  CommandsWindow* commands_window() const;
  // The spelling and tokens of the boxes.
  WritingHelpView* writing_help() const { return writing_help_; }
  // View > Game View: the box with the caret as the game shows it.
  GameViewPanel* game_view() const { return game_view_; }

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
  // The box of `finding`, focused, with the finding selected.
  void GoToFinding(const Finding& finding);
  void ShowAbout();
  // Edit > Tidy Whitespace: the surplus whitespace of the four boxes removed, one undoable edit
  // in each box that changes, as if typed.
  void TidyWhitespace();
  // A language chosen in the Language menu: after the question about texts not saved, the game's
  // texts in that language, the open item shown in it; the choice is remembered for the game.
  void ChooseLanguage(QAction* action);
  // Language > All Languages...: the item's texts in every language, in a window beside this
  // one that follows the item and its saves.
  void ShowAllLanguages();
  // File > History...: the item's versions and the game's own texts; the one chosen restored.
  void ShowHistory();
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
  // The game view, in a dock beside the boxes; hidden until LoadGame shows it when it was.
  void CreateGameView();
  // View > Game View shown or hidden: remembered, and the window's smallest size follows.
  void GameViewToggled(bool shown);
  // The game view draws the box with the caret again, when it is shown.
  void RedrawGameView();
  // The Language menu lists the languages of the game in use, the one in use checked.
  void FillLanguageMenu();

  // Shows what the editor says changed (a set of EditorChange bits).
  void ShowChanges(unsigned changes);
  // The commands and the boxes enabled as the editor says.
  void ShowCommandStates();
  // The notes beside the boxes of the other items that show their texts.
  void ShowSharingNotes();

  FileSystem& fs() { return *context_.editor.fs; }
  Prompts& prompts() { return *context_.editor.prompts; }
  // The import's dialog, as the editor's Import runs it.
  void RunImportDialog(const ImportStart& start,
                       const std::function<bool(const ImportForm&)>& import);
  ItemTextBox* box(int slot) const { return boxes_[static_cast<size_t>(slot)]; }
  // The slot of the text box `w` is or lies in; nullopt for none.
  std::optional<int> SlotOf(const QWidget* w) const;
  // The editor's sentence over the status bar, its path shortened in the middle when the
  // sentence is too long for the bar; or the panels again when there is none.
  void ShowStatusMessage();
  // The byte count of the box that has the focus against the game's limit, in the gauge.
  void UpdateByteCount();
  // The text box `w` is or lies in; null for none.
  ItemTextBox* BoxOf(const QWidget* w) const;

  AppContext context_;

  std::shared_ptr<Preferences> preferences_;
  WindowPrompts window_prompts_{this};
  std::unique_ptr<Editor> editor_;
  bool paint_then_index_ = false;
  // The boxes are being filled with the editor's texts: that is no edit of the user's.
  bool filling_boxes_ = false;

  std::array<ItemTextBox*, 4> boxes_{};
  std::array<QLabel*, 4> sharing_notes_{};  // beside each box's caption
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
  QAction* all_languages_action_ = nullptr;
  QAction* history_action_ = nullptr;
  QAction* tidy_action_ = nullptr;
  QAction* game_view_action_ = nullptr;  // the dock's own, checked while it is shown
  // Undone as the window goes: the dock is hidden as QWidget takes the window down.
  QMetaObject::Connection game_view_toggled_;

  WritingHelpView* writing_help_ = nullptr;
  QLabel* findings_label_ = nullptr;
  QMenu* insert_token_menu_ = nullptr;

  QDockWidget* game_view_dock_ = nullptr;
  GameViewPanel* game_view_ = nullptr;
  // The box the caret was in last: the one the game view shows.
  int caret_slot_ = kNameUnidentified;
  // The window's smallest size without the game view beside it.
  QSize smallest_size_;
  // The window was let close: what it hides as it goes is not the user's doing.
  bool closing_ = false;

  QMenu* language_menu_ = nullptr;
  QActionGroup* languages_ = nullptr;

  QPointer<CommandsWindow> commands_window_;
  QPointer<AllLanguagesDialog> all_languages_;
};

}  // namespace varnelle
