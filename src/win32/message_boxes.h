// The editor's questions and messages as Windows message boxes: a beep, then a plain box with
// the buttons asked for, owned by the window the user is in. The main window and its dialogs
// show every box through the one Prompts they are given, so that tests script every box.
#pragma once

#include <windows.h>

#include "editor/prompts.h"

namespace varnelle::win32 {

class WindowsPrompts final : public Prompts {
 public:
  Answer Show(const Prompt& prompt) override;
  void Beep() override;
};

}  // namespace varnelle::win32
