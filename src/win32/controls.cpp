/*
 * Implements the shared control helpers: UTF-8 and UTF-16 conversion with a Latin-1 fallback,
 * making child controls, reading and setting window and list-box texts, and registering window
 * classes once.
 */
#include "win32/controls.h"

#include <commctrl.h>

#include "platform/win32_text.h"

namespace varnelle::win32 {

std::wstring ToWide(const std::string& utf8) {
  if (auto wide = Wide(utf8)) return *wide;
  std::wstring latin1;
  latin1.reserve(utf8.size());
  // When Wide fails, each byte becomes the code unit of the same value, and a zero byte becomes a
  // space. For example, the bytes 0x41 0xE9 give "Aé".
  for (unsigned char c : utf8) latin1.push_back(c == 0 ? L' ' : static_cast<wchar_t>(c));
  return latin1;
}

std::string ToUtf8(const std::wstring& wide) { return Utf8(wide); }

HWND AddControl(HWND parent, const wchar_t* window_class, const std::wstring& text, DWORD style,
                int id, DWORD ex_style) {
  // The control starts at zero size and position, for the caller to place. The id travels in the
  // HMENU argument, as it does for child windows.
  return CreateWindowExW(ex_style, window_class, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0,
                         0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleW(nullptr), nullptr);
}

std::wstring ToEditText(const std::string& text) {
  std::wstring wide;
  for (wchar_t c : ToWide(text)) {
    if (c == L'\n') wide += L'\r';
    wide += c;
  }
  return wide;
}

HWND AddLabel(HWND parent, const std::wstring& text, int id) {
  return AddControl(parent, WC_STATICW, text, SS_LEFT | SS_NOTIFY, id);
}

HWND AddButton(HWND parent, const std::wstring& text, int id, bool is_default) {
  return AddControl(parent, WC_BUTTONW, text,
                    WS_TABSTOP | (is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), id);
}

std::wstring WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  // The length can be more than the text, so the string is cut to what GetWindowTextW copied. The
  // extra character is room for the terminator.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text;
}

std::string WindowTextUtf8(HWND window) { return ToUtf8(WindowText(window)); }

void SetWindowTextUtf8(HWND window, const std::string& utf8) {
  SetWindowTextW(window, ToWide(utf8).c_str());
}

std::wstring SelectedListText(HWND list) {
  const LRESULT index = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (index == LB_ERR) return {};
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR) return {};
  // LB_GETTEXT writes a terminator after length characters, hence the extra one that the resize
  // then drops.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

void RegisterWindowClass(const wchar_t* name, int background) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.hInstance = GetModuleHandleW(nullptr);
  // A class already registered in this module is left as it is, so calling this again does
  // nothing.
  if (GetClassInfoExW(wc.hInstance, name, &wc)) return;
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A system colour is given as a brush by its index plus one, so COLOR_WINDOW becomes
  // COLOR_WINDOW + 1.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(background + 1));
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
}

}  // namespace varnelle::win32
