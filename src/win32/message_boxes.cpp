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
  const int pressed = MessageBoxW(GetActiveWindow(), ToWide(prompt.text).c_str(),
                                  ToWide(prompt.title).c_str(), type);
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
