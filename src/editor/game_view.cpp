/*
 * Keeps the sample main character the game view speaks of and turns the editor's text for a slot
 * into what a face draws. Show reads the game's layout from the editor on every call, so the text
 * style, tool tip and note follow the game now in use.
 */
#include "editor/game_view.h"

namespace varnelle {

void GameView::SetCharacterName(const std::string& name) {
  if (!name.empty()) character_.name = name;
}

void GameView::SetClass(const std::string& class_name) {
  if (!class_name.empty()) character_.class_name = class_name;
}

// Built on first call and kept; the order follows Gender's, male first.
const std::vector<std::string>& GameView::GenderChoices() {
  static const std::vector<std::string> genders = {"Male", "Female"};
  return genders;
}

const std::vector<std::string>& GameView::ClassChoices() {
  static const std::vector<std::string> classes = {
      "Fighter", "Ranger", "Paladin", "Cleric", "Druid",  "Mage",
      "Sorcerer", "Thief", "Bard",    "Monk",   "Shaman"};
  return classes;
}

GameViewContent GameView::Show(int slot) const {
  GameViewContent content;
  const GameLayout& layout = editor_.game().layout;
  const GameTextStyle style = TextStyleOfGame(layout);
  content.colours_apply = style.reads_colour;
  content.panel = style.panel;
  const std::string font_pixels = std::to_string(style.panel.font_pixels);
  content.tool_tip =
      "Lines wrap at " + std::to_string(style.panel.width) + " pixels, about the width of " +
      (layout.enhanced_edition ? "an Enhanced Edition's" : "the original games'") +
      " item description, with letters as wide as a " + font_pixels + "-pixel " +
      style.panel.font + " font's; the game's own font may break them elsewhere. Tokens show " +
      "what they become for " + character_.name + ", a " +
      (character_.gender == Gender::kFemale ? "female " : "male ") + character_.class_name + ".";
  if (!style.reads_colour) {
    content.note = "An original game shows no colours: its ^ codes appear as typed.";
  }
  // The text is laid out only with an item open and a slot that does not stand for a missing text;
  // otherwise `runs` stays empty while the tool tip and note are still filled.
  if (editor_.item_open() && !editor_.ShowsMissingText(slot)) {
    content.runs = LayOutGameText(editor_.Text(slot), character_, style);
  }
  return content;
}

}  // namespace varnelle
