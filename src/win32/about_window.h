// The About window: the program's name and version, what it does, its author, credits and terms
// of use. OK, Enter and Escape close it.
#pragma once

#include "win32/dialog.h"

namespace varnelle::win32 {

class AboutWindow final : public Dialog {
 public:
  AboutWindow();
  ~AboutWindow() override;

 private:
  void CreateControls() override;
  void Layout(int width, int height) override;
  bool OnCommand(int id, int code, HWND control) override;
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR& result) override;

  HFONT title_font_ = nullptr;
  HFONT version_font_ = nullptr;
  HBITMAP picture_ = nullptr;
};

}  // namespace varnelle::win32
