/*
 * Splits a UTF-8 text into gapless pieces the way a game reads it, and gives each piece both byte
 * and UTF-16 bounds. ReadMarkup walks the bytes in order. It takes each token FindTokens found
 * when it reaches that token, then line breaks, then, only when colour is read, the codes
 * ReadColourCode recognises against ColourLetters. The bytes between these become plain pieces.
 * WithoutColourCodes reuses ReadMarkup to blank the codes out while keeping every offset.
 */
#include "checks/markup.h"

#include <algorithm>
#include <optional>

namespace varnelle {

// Built once, on the first call. LetterColour matches the exact byte, so letters are
// case-sensitive: "^r" is an unknown colour.
const std::vector<ColourLetter>& ColourLetters() {
  static const std::vector<ColourLetter> letters = {
      {'1', {0xFF, 0xFF, 0xFF}}, {'2', {0xC0, 0xC0, 0xC0}}, {'3', {0xFF, 0xD7, 0x00}},
      {'4', {0xFF, 0x8C, 0x00}}, {'5', {0xFF, 0x60, 0x60}}, {'6', {0x9A, 0xCD, 0x32}},
      {'7', {0x40, 0xC0, 0xFF}}, {'8', {0xB0, 0x80, 0xFF}}, {'9', {0xA0, 0x80, 0x50}},
      {'A', {0x00, 0xCE, 0xD1}}, {'B', {0x64, 0x95, 0xED}}, {'C', {0xFF, 0x69, 0xB4}},
      {'D', {0xD2, 0xB4, 0x8C}}, {'E', {0x90, 0x90, 0x90}}, {'G', {0x20, 0xC0, 0x20}},
      {'M', {0xE0, 0x40, 0xE0}}, {'N', {0xFF, 0xE0, 0x80}}, {'R', {0xFF, 0x30, 0x30}},
      {'$', {0xFF, 0xD0, 0x20}},
  };
  return letters;
}

bool GameReadsColour(const GameLayout& layout) { return layout.enhanced_edition; }

namespace {

std::optional<Colour> LetterColour(char letter) {
  for (const ColourLetter& known : ColourLetters()) {
    if (known.letter == letter) return known.colour;
  }
  return std::nullopt;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsAsciiLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The colour code at `at` (a "^") and its length in bytes; length 0 when the "^" starts none
// and is a character of the text.
struct ColourCode {
  MarkupKind kind = MarkupKind::kText;
  size_t length = 0;
  Colour colour;
};

// A "^" as the last byte gives length 0, as does a "^" before any byte other than "-", "$" or an
// ASCII letter or digit. "^0x" takes at most eight hexadecimal digits, so "^0x12" is unknown with
// length 5, and a ninth digit stays text. "^0" without "x" is looked up as the letter "0", which
// is no colour, so its length is 2.
ColourCode ReadColourCode(std::string_view text, size_t at) {
  if (at + 1 >= text.size()) return {};
  const char next = text[at + 1];
  if (next == '-') return {MarkupKind::kColourEnd, 2, {}};
  if (next == '0' && at + 2 < text.size() && (text[at + 2] == 'x' || text[at + 2] == 'X')) {
    size_t digits = 0;
    uint32_t value = 0;
    while (digits < 8 && at + 3 + digits < text.size()) {
      const int d = HexDigit(text[at + 3 + digits]);
      if (d < 0) break;
      value = value << 4 | static_cast<uint32_t>(d);
      ++digits;
    }
    if (digits < 8) return {MarkupKind::kUnknownColour, 3 + digits, {}};
    // 0xAABBGGRR
    const Colour colour{static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    // For "^0xFF0000FF", red is the low byte 0xFF, green and blue are 0, and alpha is value >> 24
    // = 0xFF. The length is 3 + 8 = 11.
    return {MarkupKind::kColourStart, 11, colour};
  }
  if (next == '$' || IsAsciiLetterOrDigit(next)) {
    if (auto colour = LetterColour(next)) return {MarkupKind::kColourStart, 2, *colour};
    return {MarkupKind::kUnknownColour, 2, {}};
  }
  return {};
}

}  // namespace

// Tokens must come in ascending byte order. A token is taken only when pos reaches its first byte,
// and before any line break or colour code at the same place.
std::vector<MarkupPiece> ReadMarkup(std::string_view text, bool reads_colour) {
  std::vector<MarkupPiece> pieces;
  const std::vector<TokenFound> tokens = FindTokens(text);
  size_t next_token = 0;
  // Where the characters not yet given a piece start, in bytes and in UTF-16 units.
  size_t text_begin = 0;
  size_t text_units = 0;
  // The UTF-16 units before `pos`, counted up to `counted`.
  size_t counted = 0;
  size_t counted_units = 0;
  // Counts only the bytes since the last call, which keeps the total work linear. Positions must
  // never decrease; this holds because pieces are added in order.
  auto units_at = [&](size_t pos) {
    counted_units += Utf16Length(text.substr(counted, pos - counted));
    counted = pos;
    return counted_units;
  };
  // First flushes the pending plain bytes before begin as a kText piece, so no gap is left. The
  // returned reference points into pieces and is only good until the next push_back.
  auto add = [&](MarkupKind kind, size_t begin, size_t end) -> MarkupPiece& {
    if (text_begin < begin) {
      MarkupPiece plain;
      plain.span = {text_begin, begin, text_units, units_at(begin)};
      pieces.push_back(plain);
    }
    MarkupPiece piece;
    piece.kind = kind;
    const size_t units_begin = units_at(begin);
    piece.span = {begin, end, units_begin, units_at(end)};
    text_begin = end;
    text_units = piece.span.utf16_end;
    pieces.push_back(piece);
    return pieces.back();
  };
  size_t pos = 0;
  while (pos < text.size()) {
    if (next_token < tokens.size() && tokens[next_token].span.byte_begin == pos) {
      const TokenFound& token = tokens[next_token++];
      const bool known = token.kind == TokenKind::kKnown;
      MarkupPiece& piece = add(known ? MarkupKind::kToken : MarkupKind::kUnknownToken,
                               token.span.byte_begin, token.span.byte_end);
      if (known) piece.token = FindKnownToken(token.text);
      pos = token.span.byte_end;
      continue;
    }
    const char c = text[pos];
    if (c == '\n' || c == '\r') {
      const size_t length = c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
      add(MarkupKind::kLineBreak, pos, pos + length);
      pos += length;
      continue;
    }
    if (c == '^' && reads_colour) {
      const ColourCode code = ReadColourCode(text, pos);
      // A token found inside what looks like a code stays a token ("^0x<CHARNAME>").
      const size_t end = next_token < tokens.size()
                             ? std::min(pos + code.length, tokens[next_token].span.byte_begin)
                             : pos + code.length;
      // A code cut short by a following token is taken as unknown. If nothing past the "^" would
      // be left, or there was no code at all, the "^" stays a plain byte.
      if (code.length > 0 && end > pos + 1) {
        const MarkupKind kind = end == pos + code.length ? code.kind : MarkupKind::kUnknownColour;
        add(kind, pos, end).colour = code.colour;
        pos = end;
        continue;
      }
    }
    // Stepping by byte cannot split a marker: every marker byte is ASCII, and UTF-8 never uses
    // ASCII bytes inside a multi-byte character.
    ++pos;
  }
  if (text_begin < text.size()) {
    MarkupPiece plain;
    plain.span = {text_begin, text.size(), text_units, units_at(text.size())};
    pieces.push_back(plain);
  }
  return pieces;
}

// Codes are read here whatever the game. Each code is overwritten with as many spaces as it has
// bytes, so offsets in the result match the original. A text without a "^" is returned as it is,
// without parsing.
std::string WithoutColourCodes(std::string_view text) {
  std::string blanked(text);
  if (text.find('^') == std::string_view::npos) return blanked;
  for (const MarkupPiece& piece : ReadMarkup(text, true)) {
    if (piece.kind == MarkupKind::kColourStart || piece.kind == MarkupKind::kColourEnd ||
        piece.kind == MarkupKind::kUnknownColour) {
      blanked.replace(piece.span.byte_begin, piece.span.byte_end - piece.span.byte_begin,
                      piece.span.byte_end - piece.span.byte_begin, ' ');
    }
  }
  return blanked;
}

}  // namespace varnelle
