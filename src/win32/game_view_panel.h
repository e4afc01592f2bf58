// The game view of the main window: the text of the box with the caret as the game would show
// it, drawn from the editor's runs line by line (the lines are already broken where the game
// would break them), with the sample main character the tokens speak of (a name, a gender and a
// class) and the view's note under the text. It draws and forwards; what the lines hold is the
// editor's.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "editor/game_view.h"
#include "win32/look.h"

namespace varnelle::win32 {

// Control ids of the game view, shared with the tests of the face.
enum GameViewControl : int {
  kGameViewPanel = 730,  // the whole view, a child of the main window
  kGameViewText = 731,   // the text as the game shows it
  kGameViewNote = 732,
  kGameViewName = 733,
  kGameViewGender = 734,
  kGameViewClass = 735,
};

class GameViewPanel {
 public:
  // A hidden view inside `parent`, made in tab order after what `parent` already holds.
  GameViewPanel(HWND parent, const Editor& editor, const Look& look);
  ~GameViewPanel();
  GameViewPanel(const GameViewPanel&) = delete;
  GameViewPanel& operator=(const GameViewPanel&) = delete;

  HWND hwnd() const { return hwnd_; }
  HWND Item(int id) const { return GetDlgItem(hwnd_, id); }
  bool shown() const { return IsWindowVisible(hwnd_) != FALSE; }
  void SetShown(bool shown);

  // Shows the text of `slot` (-1: none) as the game would; nothing when hidden.
  void Refresh(int slot);
  // The font and the measures of the look, after the DPI changed.
  void ApplyLook();
  // The width the view wants beside the boxes: the game's panel at this DPI, and the margins.
  int PreferredWidth() const;

  // The lines drawn, each as the text it shows: what the game would show, line by line.
  std::vector<std::wstring> Lines() const;

 private:
  // A stretch of a line drawn in one colour and one way.
  struct Piece {
    std::wstring text;
    COLORREF colour;
    RunKind kind;
  };
  using Line = std::vector<Piece>;

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK TextProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT HandleText(UINT message, WPARAM wparam, LPARAM lparam);
  void Layout();
  void PaintText(HDC dc);
  int LineHeight() const;
  void UpdateScrollBar();
  void ScrollTo(int top);
  void MakeFont();

  GameView view_;
  const Look& look_;
  HWND hwnd_ = nullptr;
  HWND text_ = nullptr;
  HWND tool_tips_ = nullptr;
  std::wstring tool_tip_;
  HFONT font_ = nullptr;  // the game's font as the view approximates it
  int drawn_width_ = 0;   // the pixels the game panel's width is drawn in
  int slot_ = -1;
  GameViewContent content_;
  std::vector<Line> lines_;
  int scroll_top_ = 0;  // pixels of the text scrolled out above
};

}  // namespace varnelle::win32
