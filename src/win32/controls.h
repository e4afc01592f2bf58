// Small helpers shared by the windows of the Windows face: making child controls, and moving
// their texts between the program's UTF-8 and Windows' UTF-16.
#pragma once

#include <windows.h>

#include <string>

namespace varnelle::win32 {

// `utf8` as UTF-16 for a window; text that is no UTF-8 shows as its bytes would in Latin-1, so
// that nothing is ever dropped from the screen.
std::wstring ToWide(const std::string& utf8);
std::string ToUtf8(const std::wstring& wide);
// A text of the editor's, with "\n" line breaks, as an edit control wants it: "\r\n".
std::wstring ToEditText(const std::string& text);

// A child control of `parent`, visible, made in tab order: the order of the calls is the order
// Tab follows, and a label made just before a control names it for screen readers and gives it
// the label's access key.
HWND AddControl(HWND parent, const wchar_t* window_class, const std::wstring& text, DWORD style,
                int id, DWORD ex_style = 0);
// A label: a static text with the access key its "&" marks.
HWND AddLabel(HWND parent, const std::wstring& text, int id = -1);
// A push button; `is_default` makes it the one Enter presses.
HWND AddButton(HWND parent, const std::wstring& text, int id, bool is_default = false);

std::wstring WindowText(HWND window);
std::string WindowTextUtf8(HWND window);
void SetWindowTextUtf8(HWND window, const std::string& utf8);

// Registers the window class `name` of a top-level window of the program, once however often it
// is asked: the arrow cursor, a background of the system colour `background` (COLOR_WINDOW,
// COLOR_BTNFACE), messages to DefWindowProc until the window takes them itself.
void RegisterWindowClass(const wchar_t* name, int background);

// The item selected in a list box as its text; empty when none is selected.
std::wstring SelectedListText(HWND list);

}  // namespace varnelle::win32
