// The main window of the Windows face: the four text boxes of the item open (the names one line,
// the descriptions several), the status bar with the item's name and the byte count of the box
// being edited, and the menus. It holds no decision: it forwards what the user did to the
// editor and shows what the editor says.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "win32/game_view_panel.h"
#include "win32/look.h"
#include "win32/message_boxes.h"

namespace varnelle::win32 {

class CommandsWindow;

// Control ids of the main window, shared with the tests of the face.
enum MainWindowControl : int {
  kBoxFirst = 701,  // the four boxes, in slot order: kBoxFirst + slot
  kStatusBar = 710,
  kSharingNoteFirst = 711,  // the notes of the texts other items show: kSharingNoteFirst + slot
};

class MainWindow {
 public:
  struct Context {
    // The editor's world; its settings, and its prompts when given, must outlive the window.
    // Without prompts, the window's message boxes; without a home folder, the user's own
    // (USERPROFILE).
    EditorContext editor;
    // Leave as soon as the window has first been painted (the start-up benchmark).
    bool exit_after_first_paint = false;
  };

  explicit MainWindow(Context context);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Finds the game, makes the window and shows it centred on the screen; the game's table is
  // indexed right after the first paint, then the item named on the command line opens, or the
  // import of the package named there runs.
  void Create(int show);

  // Runs the program's message loop until the main window and the commands list are both gone;
  // gives the exit code.
  int RunMessageLoop();
  // What the message loop does with one message before it is dispatched: the shortcuts, Tab and
  // the access keys. True when it was dealt with.
  bool PreTranslate(MSG& msg);

  HWND hwnd() const { return hwnd_; }
  HWND box(int slot) const { return boxes_[static_cast<size_t>(slot)]; }
  HWND status_bar() const { return status_bar_; }
  Editor& editor() { return *editor_; }
  CommandsWindow* commands_window() const { return commands_.get(); }
  GameViewPanel& game_view() const { return *game_view_; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void CreateControls();
  void Layout();
  void Command(int id);
  // Shows what the editor says changed.
  void Show(unsigned changes);
  void ShowCommands();
  void ShowStatus();
  void ShowByteCount();
  void FillLanguageMenu();
  void FillTokenMenu();
  // Edit > Insert Token: the `index`th known token, at the caret of the box the user is in.
  void InsertToken(size_t index);
  // Edit > Findings...: what is wrong with the texts, in a window of its own.
  void ShowFindings();
  // Puts the caret on `finding` in its box, the finding selected.
  void GoToFinding(const Finding& finding);
  // Edit > Tidy Whitespace: the surplus whitespace of the four boxes removed, one edit in each
  // box that changes, which the box's own undo takes back.
  void TidyWhitespace();
  void ShowAllLanguages();
  void FillBox(int slot);
  int SlotOf(HWND control) const;
  FileSystem& fs() { return *context_.editor.fs; }
  Prompts& prompts() { return *context_.editor.prompts; }

  // The import's dialog, as the editor's Import runs it.
  void RunImportDialog(const ImportStart& start,
                       const std::function<bool(const ImportForm&)>& import);
  void ImportItem();
  void ExportItem();
  void ExportItemAsMod();
  void ChooseItemFile();
  void ChooseGameItem();
  void ChooseGame();
  void ShowCommandsList();
  void ShowAbout();
  // File > History...: the item's versions and the game's own texts; the one chosen restored.
  void ShowHistory();
  // The notes beside the captions of the other items that show each text.
  void ShowSharingNotes();
  // View > Game View: the view shown or hidden beside the boxes, the window wider or narrower
  // by its width.
  void ShowGameView(bool shown);
  // The width the game view takes at the right of the client area; 0 when hidden.
  int GameViewWidth() const;

  Context context_;
  WindowsPrompts window_prompts_;
  std::unique_ptr<Editor> editor_;
  HWND hwnd_ = nullptr;
  HWND status_bar_ = nullptr;
  std::array<HWND, 4> boxes_{};
  std::array<HWND, 4> labels_{};
  // The boxes' tool tips: why a box shows the placeholder of a missing text.
  HWND tool_tips_ = nullptr;
  std::wstring tool_tip_text_;
  std::array<HWND, 4> notes_{};
  // Which boxes show the placeholder of a missing text when empty; read by the boxes' painting.
  std::array<bool, 4> placeholders_{};
  HACCEL shortcuts_ = nullptr;
  Look look_;
  std::unique_ptr<CommandsWindow> commands_;
  std::unique_ptr<GameViewPanel> game_view_;
  bool started_ = false;
  bool painted_ = false;
  bool filling_ = false;  // the face, not the user, is changing a box
  int focused_slot_ = -1;
};

}  // namespace varnelle::win32
