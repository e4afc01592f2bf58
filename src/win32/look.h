// What every window of the Windows face looks like at its monitor's DPI: the system's message
// font, and the dialog units its controls are placed in, so that the windows keep their shape at
// any DPI and with any font size the user chose.
#pragma once

#include <windows.h>

namespace varnelle::win32 {

class Look {
 public:
  Look() = default;
  ~Look();
  Look(const Look&) = delete;
  Look& operator=(const Look&) = delete;

  // The message font at the DPI of the monitor `window` is on (the system DPI for none).
  void Update(HWND window);

  HFONT font() const { return font_; }
  UINT dpi() const { return dpi_; }
  // Dialog units to pixels: a horizontal unit is a quarter of the font's average character
  // width, a vertical one an eighth of its height.
  int X(int dlu) const { return MulDiv(dlu, base_x_, 4); }
  int Y(int dlu) const { return MulDiv(dlu, base_y_, 8); }
  // Places `control` at a rectangle given in dialog units.
  void Place(HWND control, int x, int y, int width, int height) const;
  // Gives every child of `window` the font.
  void ApplyFont(HWND window) const;

 private:
  HFONT font_ = nullptr;
  UINT dpi_ = 96;
  int base_x_ = 6;
  int base_y_ = 13;
};

// The DPI of the monitor `window` is on; the system's when the system cannot tell per monitor.
UINT DpiOf(HWND window);
// For tests of the face: every window takes `dpi` (96 for 100%, 144 for 150%...) instead of its
// monitor's; 0 gives each its monitor's again.
void SetDpiForTests(UINT dpi);
// Sizes a top-level window so that its client area is `width` by `height` pixels.
void SetClientSize(HWND window, int width, int height);
// Centres `window` on `owner`, or on the work area of its monitor when it has none, kept on screen.
void CentreOn(HWND window, HWND owner);

}  // namespace varnelle::win32
