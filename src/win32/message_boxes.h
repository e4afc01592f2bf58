// The editor's questions and messages as Windows message boxes: a beep, then a plain box with
// the buttons asked for, owned by the window the user is in. The dialogs of the face show their
// own errors through the same Prompts, so that tests script every box in one place.
#pragma once

#include <windows.h>

#include <string>

#include "editor/prompts.h"

namespace varnelle::win32 {

class WindowsPrompts final : public Prompts {
 public:
  Answer Show(const Prompt& prompt) override;
  void Beep() override;
};

// The prompts in use by the face's windows: the system's unless one was installed.
Prompts& FacePrompts();
// Installs `prompts` (not owned); nullptr goes back to the system's.
void SetFacePrompts(Prompts* prompts);

// The error box of a dialog: a beep, the message titled "Error", OK only.
inline void ShowErrorBox(HWND, const std::string& text) { FacePrompts().ShowError(text); }

}  // namespace varnelle::win32
