// A text as the game shows it, turned into runs that a window only has to draw: tokens replaced
// with what they become for a sample main character, the Enhanced Editions' colour ranges in
// their colours, line breaks where the text has them and where the game's description panel
// wraps the line, and what the game does not know (a token, a colour code) shown as typed and
// marked. The panel and its font are approximations: the games draw with fonts of their own, so
// the width and the font assumed are given for a window to say.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/markup.h"
#include "checks/tokens.h"
#include "games/game_layout.h"

namespace varnelle {

enum class Gender { kMale, kFemale };

// The main character the tokens of a sample speak of.
struct SampleCharacter {
  std::string name = "Aerin";
  Gender gender = Gender::kMale;
  std::string class_name = "Fighter";
  std::string race = "Human";
};

// What the known `token` becomes for `character`: "<PRO_HESHE>" is "she" for a woman.
std::string SampleOf(const KnownToken& token, const SampleCharacter& character);

// The game's item description panel, as this program approximates it.
struct DescriptionPanel {
  int width = 0;          // pixels of text a line holds
  int font_pixels = 0;    // the size of the font
  const char* font = "";  // what the game's font is taken to be ("serif")
};

// How a game shows a text: whether it reads colour codes, and the panel it wraps the text in.
struct GameTextStyle {
  bool reads_colour = false;
  DescriptionPanel panel;
};
GameTextStyle TextStyleOfGame(const GameLayout& layout);

enum class RunKind {
  kText,       // characters the game shows as typed
  kToken,      // what a token became
  kUnknown,    // what the game does not know (a token, a "<" without ">", a colour code): as typed
  kLineBreak,  // the line ends here
};

struct GameTextRun {
  RunKind kind = RunKind::kText;
  std::string text;              // UTF-8; "" for a line break
  std::optional<Colour> colour;  // nullopt: the panel's own colour
  // Where in the text it comes from: its characters, the whole token, the line break; for a
  // line the panel broke, the empty span where the next line starts.
  TextSpan source;
  bool wrapped = false;  // kLineBreak: the panel's width broke the line, not the text
};

// The runs of UTF-8 `text` as a game of `style` shows it, in order. A line is broken at the last
// space that lets it fit the panel (the spaces there are not drawn); a word wider than the
// panel stands on a line of its own.
std::vector<GameTextRun> LayOutGameText(std::string_view text, const SampleCharacter& character,
                                        const GameTextStyle& style);

// The width of UTF-8 `text` in the panel's font, in pixels, as this program measures it.
int TextWidth(std::string_view text, const DescriptionPanel& panel);

}  // namespace varnelle
