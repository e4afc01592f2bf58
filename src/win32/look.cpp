/*
 * Works out the DPI of a window and the system message font at that DPI, and converts dialog units
 * to pixels from that font. DpiOf prefers a test override, then the per-window function when
 * user32 exports it, then the screen DC's DPI. Update rebuilds the font and its base units only
 * when the DPI changes, and Place and the X and Y conversions read those units. SetClientSize and
 * CentreOn size and place top-level windows on their monitor.
 */
#include "win32/look.h"

#include <algorithm>

namespace varnelle::win32 {
namespace {

// The per-monitor functions exist from Windows 10 on; older systems use the system DPI.
template <typename F>
F SystemFunction(const char* name) {
  // Returns null when user32 does not export the name, and callers then take the system-DPI path.
  HMODULE user = GetModuleHandleW(L"user32.dll");
  return user ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(user, name))) : nullptr;
}

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using SystemParametersInfoForDpiFn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

UINT SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // Falls back to 96 if the screen DC reports no vertical DPI.
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

LOGFONTW MessageFont(UINT dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  // Static, so the lookup happens once per process.
  static const auto for_dpi =
      SystemFunction<SystemParametersInfoForDpiFn>("SystemParametersInfoForDpi");
  if (for_dpi && for_dpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
    return metrics.lfMessageFont;
  }
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  // Given at the system DPI.
  metrics.lfMessageFont.lfHeight =
      MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi), static_cast<int>(SystemDpi()));
  return metrics.lfMessageFont;
}

}  // namespace

namespace {
UINT dpi_for_tests = 0;
}  // namespace

void SetDpiForTests(UINT dpi) { dpi_for_tests = dpi; }

UINT DpiOf(HWND window) {
  // A nonzero test DPI overrides every window, with or without a handle.
  if (dpi_for_tests != 0) return dpi_for_tests;
  static const auto for_window = SystemFunction<GetDpiForWindowFn>("GetDpiForWindow");
  if (window && for_window) {
    if (UINT dpi = for_window(window); dpi > 0) return dpi;
  }
  return SystemDpi();
}

Look::~Look() {
  if (font_) DeleteObject(font_);
}

void Look::Update(HWND window) {
  const UINT dpi = DpiOf(window);
  // The first call always builds a font because font_ starts null; later calls skip the work at an
  // unchanged DPI.
  if (font_ && dpi == dpi_) return;
  LOGFONTW lf = MessageFont(dpi);
  HFONT font = CreateFontIndirectW(&lf);
  // If creation fails, the old font, DPI and base units all stay as they were.
  if (!font) return;
  if (font_) DeleteObject(font_);
  font_ = font;
  dpi_ = dpi;
  // The dialog base units of the font, as the dialog manager works them out.
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, font_);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SIZE size{};
  static const wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  GetTextExtentPoint32W(dc, kLetters, 52, &size);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  // Average width of the 52 letters, rounded: a width of 312 pixels gives (312 / 26 + 1) / 2 = 6,
  // that is half of 12 plus one, halved.
  base_x_ = size.cx > 0 ? (size.cx / 26 + 1) / 2 : MulDiv(6, static_cast<int>(dpi), 96);
  base_y_ = tm.tmHeight > 0 ? tm.tmHeight : MulDiv(13, static_cast<int>(dpi), 96);
}

void Look::Place(HWND control, int x, int y, int width, int height) const {
  // Edges rounded once each, so that controls placed edge to edge in dialog units never overlap
  // by a rounded pixel.
  MoveWindow(control, X(x), Y(y), X(x + width) - X(x), Y(y + height) - Y(y), TRUE);
}

void Look::ApplyFont(HWND window) const {
  // Only direct children get the font; their own children are not walked.
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  }
}

void SetClientSize(HWND window, int width, int height) {
  RECT r{0, 0, width, height};
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  const DWORD ex_style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
  const BOOL menu = GetMenu(window) != nullptr;
  static const auto for_dpi = SystemFunction<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
  // AdjustWindowRectEx measures the frame at the system DPI, so it is used only when the per-DPI
  // call is missing or fails.
  if (!for_dpi || !for_dpi(&r, style, menu, ex_style, DpiOf(window))) {
    AdjustWindowRectEx(&r, style, menu, ex_style);
  }
  SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CentreOn(HWND window, HWND owner) {
  RECT frame{};
  GetWindowRect(window, &frame);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(owner ? owner : window, MONITOR_DEFAULTTONEAREST), &monitor);
  RECT around = monitor.rcWork;
  // A hidden or minimised owner is ignored, and the window is centred on the work area of its
  // monitor.
  if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &around);
  const int w = frame.right - frame.left;
  const int h = frame.bottom - frame.top;
  int x = around.left + (around.right - around.left - w) / 2;
  int y = around.top + (around.bottom - around.top - h) / 2;
  // Whole on the screen, its title bar first.
  x = std::max(static_cast<int>(monitor.rcWork.left), std::min(x, static_cast<int>(monitor.rcWork.right) - w));
  y = std::max(static_cast<int>(monitor.rcWork.top), std::min(y, static_cast<int>(monitor.rcWork.bottom) - h));
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace varnelle::win32
