// The game view: the text of the box with the caret as the game would show it, for a sample
// main character the user chooses. The engine turns the text into runs (checks/game_text.h);
// this says which text, for whom, whether the game colours it, and the sentences around it, so
// that a face only draws the runs and shows the sentences.
#pragma once

#include <string>
#include <vector>

#include "checks/game_text.h"
#include "editor/editor.h"

namespace varnelle {

struct GameViewContent {
  std::vector<GameTextRun> runs;  // what the view draws, in order
  bool colours_apply = false;     // the game reads colour codes (an Enhanced Edition)
  DescriptionPanel panel;         // the width the lines are wrapped at, in pixels
  // A sentence the view shows under the text, "" for none: an original game shows no colours.
  std::string note;
  // The view's tool tip: the width and the font the lines are wrapped with, and for whom the
  // tokens are shown.
  std::string tool_tip;
};

class GameView {
 public:
  explicit GameView(const Editor& editor) : editor_(editor) {}

  // The sample main character the tokens speak of.
  const SampleCharacter& character() const { return character_; }
  // A name or a class left empty keeps the one before.
  void SetCharacterName(const std::string& name);
  void SetGender(Gender gender) { character_.gender = gender; }
  void SetClass(const std::string& class_name);
  // What a face offers to choose from: the genders in Gender's order, and the games' classes.
  static const std::vector<std::string>& GenderChoices();
  static const std::vector<std::string>& ClassChoices();

  // What the view shows of the text of `slot`, the box with the caret: no runs when no item is
  // open or the box stands for a missing text.
  GameViewContent Show(int slot) const;

 private:
  const Editor& editor_;
  SampleCharacter character_;
};

}  // namespace varnelle
