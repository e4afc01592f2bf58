// Frmmain: the main window, the hub of the program. It holds the program state that every
// window shares, the string index, the four item-text boxes, the menu and the status bar.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <string>

#include "app/code_page.h"
#include "app/text_box.h"
#include "platform/file_system.h"
#include "strings/string_index.h"

class QAction;
class QLabel;
class QProgressBar;
class QStatusBar;

namespace varnelle {

class FrmExport;
class FrmTextView;

// What the main window needs from the world; tests give their own.
struct AppContext {
  FileSystem* fs = &RealFileSystem();
  // Finds the game folder (its path with the final separator, or empty).
  std::function<std::string(FileSystem&)> find_game_folder;
  CodePage code_page = CodePage::ForUserLocale();
};

// The program state shared by all windows.
struct ProgramState {
  std::string BGpath;      // the game folder, ending in a separator, or empty
  std::string TargetFile;  // full path of the item file being edited
  std::string targetitem;  // that file's name, with its extension
};

// Text slots, in the order every part of the program uses.
enum Slot {
  kNameUnidentified = 0,
  kNameIdentified = 1,
  kDescUnidentified = 2,
  kDescIdentified = 3
};

class Frmmain : public QMainWindow {
  Q_OBJECT
 public:
  explicit Frmmain(AppContext context = {});
  ~Frmmain() override;

  // Start-up before the window is first shown: finds the game folder and indexes the dialogue
  // file. Reports a damaged dialogue file once.
  void Form_Load();

  ProgramState state;
  StringIndex& index() { return index_; }
  FileSystem& fs() { return *context_.fs; }
  const CodePage& codePage() const { return context_.code_page; }
  // The dialogue file's name, spelled as it is on disk.
  std::string DialoguePath();

  // The four boxes, in slot order.
  ItemTextBox* box(int slot) const { return boxes_[static_cast<size_t>(slot)]; }
  void SetBoxesReadOnly(bool read_only);

  QString StatusText() const;
  void SetStatusText(const QString& text);

  // The message boxes of the main window.
  void ErrorMSG(const QString& text);
  void Done();

  // Shows the four texts of the item file `state.TargetFile`. False when the file could not be
  // read as an item; the user was told and the boxes keep what they show.
  bool LoadItemTexts();
  // Saves the four box texts as four new strings and points the item at them.
  void MNUsave_Click();

  // The commands list window, while one is open.
  FrmTextView* commandsWindow() const;

  QAction* MNUimport = nullptr;
  QAction* MNUexport = nullptr;
  QAction* MNUopen = nullptr;
  QAction* MNUsave = nullptr;
  QAction* MNUclose = nullptr;
  QAction* MNUexit = nullptr;
  QAction* MNUCommands = nullptr;
  QAction* MNUabout = nullptr;

 public slots:
  void MNUimport_Click();
  void MNUexport_Click();
  void MNUopen_Click();
  void MNUclose_Click();
  void MNUCommands_Click();
  void MNUabout_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void BuildMenu();

  AppContext context_;
  StringIndex index_;
  std::array<ItemTextBox*, 4> boxes_{};
  QLabel* status_panel_ = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPointer<FrmExport> export_dialog_;
  QPointer<FrmTextView> commands_window_;
};

// Twips, the unit the window layouts are given in, to pixels at 96 dots per inch.
constexpr int Px(int twips) { return (twips + 7) / 15; }

}  // namespace varnelle
