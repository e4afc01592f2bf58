#include "win32/message_boxes.h"

#include "win32/controls.h"

namespace varnelle::win32 {
namespace {

// Only an error carries an icon; questions and notes are plain, as the program's boxes always were.
UINT IconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::kError:
      return MB_ICONERROR;
    case MessageKind::kWarning:
    case MessageKind::kInformation:
      break;
  }
  return 0;
}

// The captions of the question being shown, set on its buttons as the box opens (MessageBox
// knows only its own words).
thread_local const Prompt* captions_of = nullptr;

LRESULT CALLBACK SetCaptions(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_ACTIVATE && captions_of) {
    const auto box = reinterpret_cast<HWND>(wparam);
    if (!captions_of->yes_caption.empty()) {
      SetDlgItemTextW(box, IDYES, ToWide(captions_of->yes_caption).c_str());
    }
    if (!captions_of->no_caption.empty()) {
      SetDlgItemTextW(box, IDNO, ToWide(captions_of->no_caption).c_str());
    }
    captions_of = nullptr;
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace

Answer WindowsPrompts::Show(const Prompt& prompt) {
  if (prompt.beep) Beep();
  UINT type = MB_APPLMODAL | MB_SETFOREGROUND | IconOf(prompt.kind);
  switch (prompt.buttons) {
    case Buttons::kOk:
      type |= MB_OK;
      break;
    case Buttons::kYesNo:
      type |= MB_YESNO;
      if (prompt.default_answer == Answer::kNo) type |= MB_DEFBUTTON2;
      break;
    case Buttons::kYesNoCancel:
      type |= MB_YESNOCANCEL;
      if (prompt.default_answer == Answer::kNo) type |= MB_DEFBUTTON2;
      if (prompt.default_answer == Answer::kCancel) type |= MB_DEFBUTTON3;
      break;
  }
  // Owned by the window the user is in (a dialog, or the main window), which it keeps from
  // taking input until it is answered.
  HHOOK hook = nullptr;
  if (!prompt.yes_caption.empty() || !prompt.no_caption.empty()) {
    captions_of = &prompt;
    hook = SetWindowsHookExW(WH_CBT, SetCaptions, nullptr, GetCurrentThreadId());
  }
  const int pressed = MessageBoxW(GetActiveWindow(), ToWide(prompt.text).c_str(),
                                  ToWide(prompt.title).c_str(), type);
  if (hook) UnhookWindowsHookEx(hook);
  captions_of = nullptr;
  switch (pressed) {
    case IDYES:
      return Answer::kYes;
    case IDNO:
      return Answer::kNo;
    case IDCANCEL:
      return prompt.buttons == Buttons::kYesNoCancel ? Answer::kCancel
             : prompt.buttons == Buttons::kYesNo     ? Answer::kNo
                                                     : Answer::kOk;
    default:
      return Answer::kOk;
  }
}

void WindowsPrompts::Beep() { MessageBeep(MB_OK); }

}  // namespace varnelle::win32
