// The commands list, "BG Commands List": the reference document of the game's commands in a
// rich-edit control, which shows the RTF document natively. It has no owner and does not block
// the main window; there is at most one.
#pragma once

#include <windows.h>

#include "editor/prompts.h"
#include "platform/file_system.h"
#include "win32/look.h"

namespace varnelle::win32 {

// Posted to the thread when the commands list has gone, so that its owner lets it go.
inline constexpr UINT kMessageCommandsListClosed = WM_APP + 20;

class CommandsWindow {
 public:
  // Opens the window, loading the document; `main` gets the focus back on "Close". A document
  // that cannot be shown is reported through `prompts`, and the window opens empty.
  CommandsWindow(FileSystem& fs, Prompts& prompts, HWND main);
  ~CommandsWindow();

  HWND hwnd() const { return hwnd_; }
  HWND text() const { return text_; }
  // Shows the window again, in front, restored when it was minimized.
  void Raise();
  // Lets the window's shortcut (Escape for Close) work; true when `msg` was one.
  bool TranslateShortcut(MSG& msg);

  // The document, looked for where the Qt face looks: the working directory, then beside the
  // program (where the installer puts it). Not found: why, naming where it was looked for.
  static Result<std::string> DocumentPath(FileSystem& fs);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void Load(FileSystem& fs, Prompts& prompts);

  HWND hwnd_ = nullptr;
  HWND text_ = nullptr;
  HWND main_ = nullptr;
  HACCEL shortcuts_ = nullptr;
  Look look_;
};

}  // namespace varnelle::win32
