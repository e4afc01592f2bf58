// The game's markup in a text: the tokens it replaces, the line breaks, and the Enhanced
// Editions' colour ranges. A range starts with "^" and a letter of the game's own colours
// ("^R" red) or with "^0x" and eight hexadecimal digits, the colour as 0xAABBGGRR: alpha (FF),
// blue, green, red, in that order, the reverse of a web colour ("^0xFF0000FF" is red). It ends
// with "^-", after which the text takes its own colour again; a new start inside a range
// changes the colour. The original games read no colour: their "^" is a character like any
// other.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "checks/tokens.h"
#include "games/game_layout.h"

namespace varnelle {

struct Colour {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t alpha = 0xFF;
  bool operator==(const Colour&) const = default;
};

// One of the colours the Enhanced Editions name by a letter: ^1 to ^9, ^A to ^E, ^R, ^G, ^M and
// ^$, which a player may give the main character's name, and ^N, which Planescape: Torment's
// Enhanced Edition gives its notes. Which letters there are is known; their shades here are
// this program's approximations (red for ^R, green for ^G, and so on).
struct ColourLetter {
  char letter;
  Colour colour;
};
const std::vector<ColourLetter>& ColourLetters();

// Whether the game of `layout` reads colour codes: the Enhanced Editions do.
bool GameReadsColour(const GameLayout& layout);

enum class MarkupKind {
  kText,           // characters the game shows as they are
  kToken,          // a token the game replaces
  kUnknownToken,   // "<...>" the game does not replace, or a "<" without ">": shown as typed
  kColourStart,    // "^R", "^0xFF0000FF": what follows is in `colour`
  kColourEnd,      // "^-": what follows is in the text's own colour
  kUnknownColour,  // "^Q", "^0x12": "^" and what no colour of the game's is
  kLineBreak,      // "\n", "\r\n", or a "\r" alone
};

struct MarkupPiece {
  MarkupKind kind = MarkupKind::kText;
  TextSpan span;
  Colour colour;                        // kColourStart
  const KnownToken* token = nullptr;    // kToken
};

// The pieces of UTF-8 `text` as a game reads it, in order and without gaps: every byte of the
// text is in exactly one piece. Colour codes are read only when `reads_colour`.
std::vector<MarkupPiece> ReadMarkup(std::string_view text, bool reads_colour);

// `text` with each colour code an Enhanced Edition reads ("^R", "^-", "^0xFF0000FF", "^Q")
// blanked out by as many spaces, so that its words are found where they are ("^RRed" holds the
// word "Red", not "RRed").
std::string WithoutColourCodes(std::string_view text);

}  // namespace varnelle
