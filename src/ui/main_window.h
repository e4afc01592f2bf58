// MainWindow: the program's hub. It holds the program state (the game folder, the item being
// edited, the string index), shows the item's four texts in four boxes, and runs the commands of
// its menu. The dialogs it opens hand back what the user chose; the main window acts on it.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "items/item_texts.h"
#include "platform/file_system.h"
#include "strings/string_index.h"
#include "ui/code_page.h"

class QAction;
class QLabel;
class QProgressBar;

namespace varnelle {

class CommandsWindow;
class ExportDialog;
class ItemTextBox;

// What the main window needs from the world; tests give their own.
struct AppContext {
  FileSystem* fs = &RealFileSystem();
  // Finds the game folder (its path with the final separator, or empty).
  std::function<std::string(FileSystem&)> find_game_folder;
  CodePage code_page = CodePage::ForUserLocale();
};

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(AppContext context = {});
  ~MainWindow() override;

  // Start-up before the window is first shown: finds the game folder and indexes its dialogue
  // file. A damaged dialogue file is reported once.
  void LoadGame();
  // Makes the item file at `path`, known to the user as `name`, the item being edited and shows
  // its texts. False when it cannot be read as an item: the user was told and nothing changed.
  bool OpenItem(const std::string& path, const std::string& name);

  // The program state, as the window's dialogs and tests see it.
  const std::string& game_folder() const { return game_folder_; }
  const std::string& item_path() const { return item_path_; }
  const std::string& item_name() const { return item_name_; }
  const StringIndex& string_index() const { return index_; }
  // Whether the boxes hold texts the item does not have yet: edits, or the texts of an import
  // not saved.
  bool HasUnsavedTexts() const;
  // The commands list window, while one is open.
  CommandsWindow* commands_window() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private slots:
  void ImportItem();
  void ExportItem();
  void ChooseItemFile();
  void SaveItem();
  void CloseItem();
  void ShowCommandsList();
  void ShowAbout();
  // While an export or an import works on the game's files, the item can be neither closed nor
  // edited.
  void SetBusy(bool busy);
  // A box's text changed: the title's edit mark, the byte count and the status follow.
  void BoxTextChanged();
  void FocusChanged(QWidget* old, QWidget* now);

 private:
  void CreateBoxes();
  void CreateStatusBar();
  void CreateActions();
  void CreateMenus();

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
  // The dialogue file's name, spelled as it is on disk.
  std::string DialoguePath();
  ItemTextBox* box(int slot) const { return boxes_[static_cast<size_t>(slot)]; }
  void ShowTexts(const ItemTexts& texts);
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
  ItemTextBox* FocusedBox() const;

  AppContext context_;

  // The program state.
  std::string game_folder_;  // with its final separator; empty: the working directory
  std::string item_path_;    // the item file being edited
  std::string item_name_;    // its file name as the user knows it
  bool item_open_ = false;
  // The boxes hold an imported item's texts, which its references do not name yet.
  bool import_unsaved_ = false;
  StringIndex index_;

  std::array<ItemTextBox*, 4> boxes_{};
  QLabel* status_panel_ = nullptr;
  QLabel* status_message_ = nullptr;
  QProgressBar* progress_bar_ = nullptr;  // the byte gauge of the box being edited

  QAction* import_action_ = nullptr;
  QAction* export_action_ = nullptr;
  QAction* open_action_ = nullptr;
  QAction* save_action_ = nullptr;
  QAction* close_action_ = nullptr;
  QAction* exit_action_ = nullptr;
  QAction* commands_action_ = nullptr;
  QAction* about_action_ = nullptr;

  QPointer<ExportDialog> export_dialog_;
  QPointer<CommandsWindow> commands_window_;
};

}  // namespace varnelle
