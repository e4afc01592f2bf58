// The Qt face's side of the editor's Prompts: each question and message a message box over the
// window the user is in. The main window and its dialogs show every box through the one Prompts
// they are given, so that tests script the answers and read back what was shown.
#pragma once

#include <QMessageBox>

#include "editor/prompts.h"

class QWidget;

namespace varnelle {

// The icon a box of `kind` carries: only an error carries one.
QMessageBox::Icon IconOf(MessageKind kind);

class WindowPrompts final : public Prompts {
 public:
  // Boxes over the dialog the user is in, or else over `parent`.
  explicit WindowPrompts(QWidget* parent) : parent_(parent) {}
  Answer Show(const Prompt& prompt) override;
  void Beep() override;

 private:
  QWidget* parent_;
};

}  // namespace varnelle
