// The editor's questions answered from a script, and what it showed read back: no window, no
// modal loop. Also settings kept in memory.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/prompts.h"

namespace varnelle::testing {

class ScriptedPrompts final : public Prompts {
 public:
  // Answers for the coming questions, in order. An unscripted question is answered the way that
  // changes least: No to a Yes/No question, Cancel to a Yes/No/Cancel one. An answer the box has
  // no button for (Cancel to a Yes/No question) is answered No, as Escape would.
  void Script(Answer a) { answers_.push_back(a); }
  Answer Show(const Prompt& prompt) override {
    shown.push_back(prompt);
    if (prompt.buttons == Buttons::kOk) return Answer::kOk;
    const bool can_cancel = prompt.buttons == Buttons::kYesNoCancel;
    if (answers_.empty()) return can_cancel ? Answer::kCancel : Answer::kNo;
    Answer a = answers_.front();
    answers_.pop_front();
    if (a == Answer::kCancel && !can_cancel) return Answer::kNo;
    return a;
  }
  void Beep() override { ++beeps; }
  // Whether every scripted answer was used.
  bool AllAnswered() const { return answers_.empty(); }
  // The texts shown, in order.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const Prompt& p : shown) out.push_back(p.text);
    return out;
  }

  std::vector<Prompt> shown;
  int beeps = 0;  // beeps with no box

 private:
  std::deque<Answer> answers_;
};

class MemorySettings final : public EditorSettings {
 public:
  std::optional<std::string> RememberedGameFolder() const override { return last_; }
  GameSelection ChoicesFor(const std::string& folder) const override {
    auto it = games_.find(folder);
    return it == games_.end() ? GameSelection{folder, "", ""} : it->second;
  }
  void Remember(const GameSelection& selection) override {
    last_ = selection.folder;
    games_[selection.folder] = selection;
  }
  std::string UserName() const override { return user_name; }
  std::optional<std::string> ExportFolder() const override { return export_folder; }
  void RememberExportFolder(const std::string& folder) override { export_folder = folder; }
  std::optional<std::string> ModAuthor() const override { return mod_author; }
  void RememberModAuthor(const std::string& author) override { mod_author = author; }
  bool GameViewShown() const override { return game_view_shown; }
  void RememberGameViewShown(bool shown) override { game_view_shown = shown; }

  std::string user_name;
  std::optional<std::string> export_folder;
  std::optional<std::string> mod_author;
  bool game_view_shown = false;

 private:
  std::optional<std::string> last_;
  std::map<std::string, GameSelection> games_;
};

}  // namespace varnelle::testing
