// Dialog: a modal dialog of the Windows face, built in code rather than from a template, so that
// its controls take the system's message font and are placed in dialog units of that font at
// the DPI of the monitor it is on. The dialog manager runs it: Tab, the access keys, Enter for
// the default button and Escape for Cancel work as in every Windows dialog.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "win32/look.h"

namespace varnelle::win32 {

class Dialog {
 public:
  virtual ~Dialog() = default;

  // Shows the dialog over `owner`, centred on it, until it ends; gives the id it ended with
  // (IDOK, IDCANCEL).
  INT_PTR Run(HWND owner);
  HWND hwnd() const { return hwnd_; }
  HWND Item(int id) const { return GetDlgItem(hwnd_, id); }

  // For tests of the face: called with every dialog once it is on screen and waiting for the
  // user, so that a test can play the user's keys into it.
  static void SetShownHook(std::function<void(Dialog&)> hook);

 protected:
  // A dialog captioned `caption`, whose client area starts `width` by `height` dialog units; a
  // sizable one can be resized and maximized, never below that size.
  Dialog(std::wstring caption, int width, int height, bool sizable);

  // Makes the controls, in tab order; the first that takes the focus has it when the dialog opens.
  virtual void CreateControls() = 0;
  // Places the controls in a client area of `width` by `height` dialog units.
  virtual void Layout(int width, int height) = 0;
  // A command of a control; true when handled. IDCANCEL (Cancel, Escape, the close button) ends
  // the dialog unless handled.
  virtual bool OnCommand(int id, int code, HWND control) = 0;
  // Any other message; true when handled, with `result` set.
  virtual bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR& result);

  void End(INT_PTR result) { EndDialog(hwnd_, result); }
  const Look& look() const { return look_; }

 private:
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  INT_PTR Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void Relayout();
  void ShowEditsFromTheirStart();

  std::wstring caption_;
  int width_;
  int height_;
  bool sizable_;
  HWND hwnd_ = nullptr;
  Look look_;
};

}  // namespace varnelle::win32
