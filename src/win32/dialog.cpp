#include "win32/dialog.h"

#include <algorithm>
#include <array>


namespace varnelle::win32 {
namespace {

constexpr UINT kShown = WM_APP + 1;

std::function<void(Dialog&)>& ShownHook() {
  static std::function<void(Dialog&)> hook;
  return hook;
}

}  // namespace

void Dialog::SetShownHook(std::function<void(Dialog&)> hook) { ShownHook() = std::move(hook); }

Dialog::Dialog(std::wstring caption, int width, int height, bool sizable)
    : caption_(std::move(caption)), width_(width), height_(height), sizable_(sizable) {}

INT_PTR Dialog::Run(HWND owner) {
  // An empty template: the controls are made in code when the dialog starts.
  struct alignas(4) Template {
    DLGTEMPLATE head;
    std::array<WORD, 3> menu_class_title;  // no menu, the dialog class, an empty title
  } t{};
  t.head.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK;
  if (sizable_) t.head.style |= WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  t.head.dwExtendedStyle = WS_EX_CONTROLPARENT;
  return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &t.head, owner, Procedure,
                                 reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK Dialog::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Dialog* self = nullptr;
  if (message == WM_INITDIALOG) {
    self = reinterpret_cast<Dialog*>(lparam);
    self->hwnd_ = window;
    SetWindowLongPtrW(window, DWLP_USER, lparam);
  } else {
    self = reinterpret_cast<Dialog*>(GetWindowLongPtrW(window, DWLP_USER));
  }
  if (!self) return FALSE;
  return self->Handle(message, wparam, lparam);
}

void Dialog::ShowEditsFromTheirStart() {
  // A text field made before it had its width scrolled to its caret then, and would show its
  // text cut on the left, or nothing of it: each starts again from its first character, its
  // selection kept.
  for (HWND child = GetWindow(hwnd_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t name[8] = {};
    GetClassNameW(child, name, 8);
    if (lstrcmpiW(name, L"Edit") != 0) continue;
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(child, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    SendMessageW(child, EM_SETSEL, 0, 0);
    SendMessageW(child, EM_SCROLLCARET, 0, 0);
    SendMessageW(child, EM_SETSEL, start, end);
  }
}

void Dialog::Relayout() {
  RECT client{};
  GetClientRect(hwnd_, &client);
  // Back to dialog units, the inverse of the look's conversion.
  const int width = look_.X(4) > 0 ? MulDiv(client.right, 4, look_.X(4)) : width_;
  const int height = look_.Y(8) > 0 ? MulDiv(client.bottom, 8, look_.Y(8)) : height_;
  Layout(std::max(width, width_), std::max(height, height_));
  InvalidateRect(hwnd_, nullptr, TRUE);
}

INT_PTR Dialog::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  INT_PTR result = 0;
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowTextW(hwnd_, caption_.c_str());
      look_.Update(hwnd_);
      CreateControls();
      look_.ApplyFont(hwnd_);
      SetClientSize(hwnd_, look_.X(width_), look_.Y(height_));
      CentreOn(hwnd_, GetWindow(hwnd_, GW_OWNER));
      Relayout();
      ShowEditsFromTheirStart();
      PostMessageW(hwnd_, kShown, 0, 0);
      // The focus goes where CreateControls put it, or to the first control that takes it.
      if (GetFocus() && IsChild(hwnd_, GetFocus())) return FALSE;
      return TRUE;
    }
    case kShown:
      if (ShownHook()) ShownHook()(*this);
      return TRUE;
    case WM_SIZE:
      if (wparam != SIZE_MINIMIZED) Relayout();
      return TRUE;
    case WM_GETMINMAXINFO: {
      // Never smaller than the size it opens at.
      RECT r{0, 0, look_.X(width_), look_.Y(height_)};
      AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)));
      auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
      info->ptMinTrackSize = {r.right - r.left, r.bottom - r.top};
      return TRUE;
    }
    case WM_DPICHANGED: {
      // Moved to a monitor of another DPI: the font and every place follow.
      look_.Update(hwnd_);
      look_.ApplyFont(hwnd_);
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      Relayout();
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      if (OnCommand(id, HIWORD(wparam), reinterpret_cast<HWND>(lparam))) return TRUE;
      if (id == IDCANCEL) {
        End(IDCANCEL);
        return TRUE;
      }
      return FALSE;
    }
    default:
      break;
  }
  if (OnMessage(message, wparam, lparam, result)) {
    // These few give their result as the procedure's own; every other one through the window.
    if (message == WM_VKEYTOITEM || message == WM_CHARTOITEM || message == WM_COMPAREITEM ||
        (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)) {
      return result;
    }
    SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, result);
    return TRUE;
  }
  return FALSE;
}

bool Dialog::OnMessage(UINT, WPARAM, LPARAM, INT_PTR&) { return false; }

}  // namespace varnelle::win32
