// Every message box of the program goes through MessageBoxes, so that tests can answer them and
// read what was shown without a modal loop. The editor's questions come through WindowPrompts,
// the Qt face's side of the editor's Prompts.
#pragma once

#include <QMessageBox>
#include <QString>

#include "editor/prompts.h"

class QWidget;

namespace varnelle {

struct MessageBoxSpec {
  QString title;
  QString text;
  Buttons buttons = Buttons::kOk;
  bool beep = true;  // the system beep sounds before the box
  // The button Enter presses in a question.
  Answer default_answer = Answer::kYes;
  // An error carries the system's error icon; other boxes are plain.
  MessageKind kind = MessageKind::kInformation;
};

// The icon a box of `kind` carries.
QMessageBox::Icon IconOf(MessageKind kind);

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual Answer Show(QWidget* parent, const MessageBoxSpec& box) = 0;
};

// The boxes in use: the real ones unless a test installed its own.
MessageBoxes& Messages();
// Installs `boxes` (not owned); nullptr goes back to the real ones.
void SetMessages(MessageBoxes* boxes);

// The editor's questions and messages, as message boxes over `parent`.
class WindowPrompts final : public Prompts {
 public:
  explicit WindowPrompts(QWidget* parent) : parent_(parent) {}
  Answer Show(const Prompt& prompt) override;
  void Beep() override;

 private:
  QWidget* parent_;
};

// The error box: a beep, the message, titled "Error", OK only.
void ShowError(QWidget* parent, const QString& text);
// The completion box after a save or an export.
void ShowDone(QWidget* parent);
// A beep, then a Yes/No question; true for Yes.
bool AskYesNo(QWidget* parent, const QString& title, const QString& text,
              Answer default_answer = Answer::kYes);
// A beep, then a Yes/No/Cancel question, Yes the default and Escape Cancel.
Answer AskYesNoCancel(QWidget* parent, const QString& title, const QString& text);

}  // namespace varnelle
