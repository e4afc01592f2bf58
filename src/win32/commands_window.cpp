/*
 * Runs the commands list as a top-level window of its own class. After creation, its messages go
 * through Procedure to the object stored in GWLP_USERDATA. The constructor makes the window and
 * its rich-edit child, sizes and places it, and loads the RTF document before showing it. On Close
 * the window destroys itself. WM_DESTROY then sets hwnd_ to null and posts
 * kMessageCommandsListClosed to the thread. The destructor destroys the window only while hwnd_ is
 * still set.
 */
#include "win32/commands_window.h"

#include <richedit.h>

#include <filesystem>
#include <system_error>

#include "documents/commands_document.h"
#include "documents/rtf_parser.h"
#include "platform/file_toolkit.h"
#include "win32/controls.h"
#include "win32/resource.h"

namespace varnelle::win32 {
namespace {

constexpr wchar_t kClassName[] = L"VarnelleCommandsList";
constexpr int kText = 601;

}  // namespace

// Both folders are best effort. A program path that fills the buffer, or that cannot be read,
// leaves the program folder empty. A failed current_path gives an empty working folder.
// FindCommandsDocument decides from what it is given.
Result<std::string> CommandsWindow::DocumentPath(FileSystem& fs) {
  std::string program_folder;
  wchar_t program[MAX_PATH * 4];
  // When n equals the buffer size the path was cut short, so only a shorter result is used.
  const DWORD n = GetModuleFileNameW(nullptr, program, MAX_PATH * 4);
  if (n > 0 && n < MAX_PATH * 4) program_folder = FolderOf(ToUtf8(std::wstring(program, n)));
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  return FindCommandsDocument(
      fs, CommandsDocumentFolders(error ? std::string() : ToUtf8(here.wstring()), program_folder));
}

CommandsWindow::CommandsWindow(FileSystem& fs, Prompts& prompts, HWND main) : main_(main) {
  // The class's procedure is DefWindowProcW, so the messages of creation go there; Procedure takes
  // over further down.
  RegisterWindowClass(kClassName, COLOR_WINDOW);
  // The rich-edit control that reads RTF itself; part of every Windows.
  LoadLibraryW(L"Msftedit.dll");
  hwnd_ = CreateWindowExW(0, kClassName, L"BG Commands List",
                          WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                          LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_COMMANDS_MENU)),
                          GetModuleHandleW(nullptr), nullptr);
  // The object pointer is stored before the procedure is swapped in, so Procedure finds it from
  // the first message it receives.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procedure));
  shortcuts_ = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_COMMANDS_SHORTCUTS));
  look_.Update(hwnd_);
  // A label made first names the rich-edit control for screen readers. It is the only child so
  // far, which is how GW_CHILD finds it to hide it.
  AddLabel(hwnd_, L"Commands list", -1);
  ShowWindow(GetWindow(hwnd_, GW_CHILD), SW_HIDE);
  // ES_SAVESEL keeps the selection while the control does not have the focus.
  text_ = AddControl(hwnd_, MSFTEDIT_CLASS, L"",
                     ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP |
                         ES_SAVESEL,
                     kText);
  look_.ApplyFont(hwnd_);
  // Beside the main window's usual place, as tall as a page of the document.
  SetClientSize(hwnd_, look_.X(303), look_.Y(296));
  RECT frame{};
  GetWindowRect(hwnd_, &frame);
  // Scaled by the DPI over 1440. At 96 DPI the window goes to x = 4785 × 96 / 1440 = 319 and y =
  // 615 × 96 / 1440 = 41 pixels.
  SetWindowPos(hwnd_, nullptr, MulDiv(4785, static_cast<int>(look_.dpi()), 1440),
               MulDiv(615, static_cast<int>(look_.dpi()), 1440), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The document loads before the window is shown, so it first appears with its text. When loading
  // fails, it appears empty.
  Load(fs, prompts);
  ShowWindow(hwnd_, SW_SHOW);
  SetFocus(text_);
}

CommandsWindow::~CommandsWindow() {
  if (hwnd_) {
    // Clearing the pointer first sends DestroyWindow's messages to the default procedure. So
    // WM_DESTROY does not reach Handle and posts no closed message for an object that is already
    // being destroyed.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

void CommandsWindow::Load(FileSystem& fs, Prompts& prompts) {
  const Result<std::string> path = DocumentPath(fs);
  if (!path) {
    // Says where it was looked for.
    prompts.ShowError(path.message());
    return;
  }
  // The read is capped at kRtfMaxFileSize. A missing file and one that does not look like RTF get
  // the same message.
  auto bytes = ReadWholeFile(fs, *path, kRtfMaxFileSize, "the commands list");
  if (!bytes || !LooksLikeRtf(*bytes)) {
    prompts.ShowError("Can't find Command.Rtf");
    return;
  }
  SETTEXTEX how{ST_DEFAULT, CP_ACP};
  // The bytes are passed as narrow text in the ANSI code page. The rich-edit control recognizes
  // the RTF in them and shows it formatted.
  SendMessageW(text_, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&how),
               reinterpret_cast<LPARAM>(bytes->c_str()));
  // The reader starts at the top.
  SendMessageW(text_, EM_SETSEL, 0, 0);
  SendMessageW(text_, EM_SCROLLCARET, 0, 0);
}

void CommandsWindow::Raise() {
  if (IsIconic(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
}

bool CommandsWindow::TranslateShortcut(MSG& msg) {
  // False when no shortcut table was loaded.
  return shortcuts_ && TranslateAcceleratorW(hwnd_, shortcuts_, &msg);
}

LRESULT CALLBACK CommandsWindow::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Before the pointer is stored, and after the destructor clears it, messages go to the default
  // procedure.
  auto* self = reinterpret_cast<CommandsWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wparam, lparam);
  return self->Handle(message, wparam, lparam);
}

LRESULT CommandsWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SIZE: {
      RECT client{};
      GetClientRect(hwnd_, &client);
      // The rich-edit control fills the whole client area.
      MoveWindow(text_, 0, 0, client.right, client.bottom, TRUE);
      return 0;
    }
    case WM_SETFOCUS:
      SetFocus(text_);
      return 0;
    case WM_DPICHANGED: {
      look_.Update(hwnd_);
      look_.ApplyFont(hwnd_);
      // lparam carries the window rectangle suggested for the new DPI, which is used as it is.
      const auto* r = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(hwnd_, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_COMMAND:
      if (LOWORD(wparam) == IDM_CLOSE_LIST) {
        // "Close": the window goes, and the main window has the keyboard again.
        HWND main = main_;
        DestroyWindow(hwnd_);
        // The main window is brought forward only if it still exists and is visible.
        if (main && IsWindow(main) && IsWindowVisible(main)) SetForegroundWindow(main);
        return 0;
      }
      break;
    case WM_DESTROY:
      // From here hwnd_ is null, so the destructor does not destroy the window again.
      hwnd_ = nullptr;
      // The owner of this object hears of it and lets it go, even once the main window is gone.
      PostThreadMessageW(GetCurrentThreadId(), kMessageCommandsListClosed, 0, 0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

}  // namespace varnelle::win32
