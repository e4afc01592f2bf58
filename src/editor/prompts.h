// The questions and messages of the editing session, through one small interface each face
// implements: the Qt face with message boxes, the Windows face with MessageBox, tests with a
// script of answers. Texts are UTF-8.
#pragma once

#include <string>

namespace varnelle {

enum class Buttons { kOk, kYesNo, kYesNoCancel };
enum class Answer { kOk, kYes, kNo, kCancel };

// What a message box is for; a face may give each its own icon.
enum class MessageKind { kInformation, kWarning, kError };

// One box the editor shows: a message (Buttons::kOk) or a question.
struct Prompt {
  std::string title;
  std::string text;
  Buttons buttons = Buttons::kOk;
  bool beep = true;  // the system beep sounds before the box
  // The button Enter presses in a question.
  Answer default_answer = Answer::kYes;
  MessageKind kind = MessageKind::kInformation;
  // What a Yes/No question's buttons say where it is not "Yes" and "No" ("Export Anyway",
  // "Cancel"); "" for the usual words. The answers stay kYes and kNo.
  std::string yes_caption{};
  std::string no_caption{};
};

class Prompts {
 public:
  virtual ~Prompts() = default;
  // Shows `prompt` and waits for the user. A message answers kOk. A Yes/No question answers kYes
  // or kNo (Escape and the close button are kNo); a Yes/No/Cancel one kYes, kNo or kCancel
  // (Escape and the close button are kCancel).
  virtual Answer Show(const Prompt& prompt) = 0;
  // The system beep, with no box (after a save, before its completion box).
  virtual void Beep() = 0;

  // The shapes the editor uses, all through Show.
  // The error box: a beep, the message, titled "Error", OK only.
  void ShowError(const std::string& text) {
    Show({"Error", text, Buttons::kOk, true, Answer::kOk, MessageKind::kError});
  }
  // The completion box after a save or an export: "End Of Process", "              Done !".
  void ShowDone() {
    Show({"End Of Process", "              Done !", Buttons::kOk, true, Answer::kOk,
          MessageKind::kInformation});
  }
  // A box that says something without a beep (notes after a save or an export).
  void ShowNote(const std::string& title, const std::string& text,
                MessageKind kind = MessageKind::kInformation) {
    Show({title, text, Buttons::kOk, false, Answer::kOk, kind});
  }
  // A beep, then a Yes/No question; true for Yes.
  bool AskYesNo(const std::string& title, const std::string& text,
                Answer default_answer = Answer::kYes) {
    return Show({title, text, Buttons::kYesNo, true, default_answer, MessageKind::kWarning}) ==
           Answer::kYes;
  }
  // A beep, then a Yes/No/Cancel question, Yes the default and Escape Cancel.
  Answer AskYesNoCancel(const std::string& title, const std::string& text) {
    return Show({title, text, Buttons::kYesNoCancel, true, Answer::kYes, MessageKind::kWarning});
  }
};

}  // namespace varnelle
