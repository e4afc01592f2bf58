#include "checks/game_text.h"

#include "platform/text_encoding.h"

namespace varnelle {

std::string SampleOf(const KnownToken& token, const SampleCharacter& character) {
  switch (token.sample) {
    case TokenSample::kName:
      return character.name;
    case TokenSample::kClass:
      return character.class_name;
    case TokenSample::kRace:
      return character.race;
    case TokenSample::kGendered:
      return character.gender == Gender::kFemale ? token.female : token.male;
    case TokenSample::kFixed:
      return token.male;
  }
  return "";
}

GameTextStyle TextStyleOfGame(const GameLayout& layout) {
  GameTextStyle style;
  style.reads_colour = GameReadsColour(layout);
  // The Enhanced Editions' item description is wider and its font larger than the original
  // games' 640 by 480 window's.
  style.panel = layout.enhanced_edition ? DescriptionPanel{420, 15, "serif"}
                                        : DescriptionPanel{300, 13, "serif"};
  return style;
}

namespace {

// A character's width in hundredths of the font's size, as a common serif face has it.
int CharacterWidth(uint32_t c) {
  if (c == ' ') return 25;
  if (c == '\t') return 100;
  if (c >= 0x80) return 55;
  switch (c) {
    case 'i': case 'j': case 'l': case '\'': case '.': case ',': case ':': case ';': case '!':
    case '|': case '`': case '(': case ')': case '[': case ']':
      return 28;
    case 'f': case 'r': case 't': case 'I': case '-':
      return 35;
    case 'm': case 'w':
      return 78;
    case 'M': case 'W':
      return 90;
    default:
      break;
  }
  if (c >= 'A' && c <= 'Z') return 68;
  if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return 50;
  return 40;
}

bool IsSpace(uint32_t c) { return c == ' ' || c == '\t'; }

// What is drawn, before the lines are wrapped: a run of one kind and colour, or a line break.
struct Segment {
  RunKind kind = RunKind::kText;
  std::string text;
  std::optional<Colour> colour;
  TextSpan source;
};

std::vector<Segment> SegmentsOf(std::string_view text, const SampleCharacter& character,
                                bool reads_colour) {
  std::vector<Segment> segments;
  std::optional<Colour> colour;
  for (const MarkupPiece& piece : ReadMarkup(text, reads_colour)) {
    const std::string_view typed =
        text.substr(piece.span.byte_begin, piece.span.byte_end - piece.span.byte_begin);
    Segment s;
    s.colour = colour;
    s.source = piece.span;
    switch (piece.kind) {
      case MarkupKind::kText:
        s.text = typed;
        break;
      case MarkupKind::kToken:
        s.kind = RunKind::kToken;
        s.text = SampleOf(*piece.token, character);
        break;
      case MarkupKind::kUnknownToken:
      case MarkupKind::kUnknownColour:
        s.kind = RunKind::kUnknown;
        s.text = typed;
        break;
      case MarkupKind::kColourStart:
        colour = piece.colour;
        continue;
      case MarkupKind::kColourEnd:
        colour.reset();
        continue;
      case MarkupKind::kLineBreak:
        s.kind = RunKind::kLineBreak;
        s.colour.reset();
        break;
    }
    segments.push_back(std::move(s));
  }
  return segments;
}

// One character of a segment as the lines are wrapped.
struct Cell {
  size_t segment = 0;
  size_t byte = 0;   // in the segment's text
  size_t bytes = 0;
  size_t unit = 0;   // UTF-16 units before it in the segment's text
  size_t units = 0;
  int width = 0;
  bool space = false;
  bool dropped = false;       // a space where the line was broken: not drawn
  bool breaks_before = false;  // a new line starts here
};

// Cells of the segments [first, last), one line of the text, wrapped to `limit` (in hundredths
// of the font's size).
void WrapLine(std::vector<Cell>& cells, size_t first, size_t last, long limit) {
  long line = 0;          // the width of the line so far
  bool has_word = false;  // the line holds something besides spaces
  // The spaces after the line's last word, [space_begin, word_begin), and the width since them.
  size_t space_begin = 0;
  size_t word_begin = 0;
  bool can_break = false;
  long word = 0;
  for (size_t i = first; i < last; ++i) {
    Cell& cell = cells[i];
    if (cell.space) {
      if (has_word && (i == first || !cells[i - 1].space)) {
        space_begin = i;
        can_break = true;
        word = 0;
      }
      line += cell.width;
      word_begin = i + 1;
      continue;
    }
    if (can_break && line + cell.width > limit) {
      for (size_t k = space_begin; k < word_begin; ++k) cells[k].dropped = true;
      cells[word_begin].breaks_before = true;
      line = word;
      can_break = false;
    }
    line += cell.width;
    word += cell.width;
    has_word = true;
  }
}

}  // namespace

int TextWidth(std::string_view text, const DescriptionPanel& panel) {
  long hundredths = 0;
  for (size_t pos = 0; pos < text.size();) {
    const auto c = NextUtf8(text, pos);
    hundredths += CharacterWidth(c.value_or(0xFFFD));
  }
  return static_cast<int>((hundredths * panel.font_pixels + 99) / 100);
}

std::vector<GameTextRun> LayOutGameText(std::string_view text, const SampleCharacter& character,
                                        const GameTextStyle& style) {
  const std::vector<Segment> segments = SegmentsOf(text, character, style.reads_colour);
  std::vector<Cell> cells;
  cells.reserve(text.size());
  const int font = style.panel.font_pixels > 0 ? style.panel.font_pixels : 1;
  const long limit = static_cast<long>(style.panel.width) * 100 / font;
  size_t line_first = 0;
  for (size_t s = 0; s < segments.size(); ++s) {
    if (segments[s].kind == RunKind::kLineBreak) {
      WrapLine(cells, line_first, cells.size(), limit);
      line_first = cells.size();
      continue;
    }
    const std::string& drawn = segments[s].text;
    size_t unit = 0;
    for (size_t pos = 0; pos < drawn.size();) {
      Cell cell;
      cell.segment = s;
      cell.byte = pos;
      const auto c = NextUtf8(drawn, pos);
      cell.bytes = pos - cell.byte;
      cell.unit = unit;
      cell.units = c && *c >= 0x10000 ? 2 : 1;
      unit += cell.units;
      cell.width = CharacterWidth(c.value_or(0xFFFD));
      cell.space = c && IsSpace(*c);
      cells.push_back(cell);
    }
  }
  WrapLine(cells, line_first, cells.size(), limit);

  std::vector<GameTextRun> runs;
  size_t next_cell = 0;
  for (size_t s = 0; s < segments.size(); ++s) {
    const Segment& segment = segments[s];
    if (segment.kind == RunKind::kLineBreak) {
      GameTextRun run;
      run.kind = RunKind::kLineBreak;
      run.source = segment.source;
      runs.push_back(std::move(run));
      continue;
    }
    // The segment's cells, a run for each stretch between the panel's breaks.
    GameTextRun* open = nullptr;
    for (; next_cell < cells.size() && cells[next_cell].segment == s; ++next_cell) {
      const Cell& cell = cells[next_cell];
      const bool own_characters = segment.kind != RunKind::kToken;
      if (cell.breaks_before) {
        GameTextRun run;
        run.kind = RunKind::kLineBreak;
        run.wrapped = true;
        const size_t at = own_characters ? segment.source.byte_begin + cell.byte
                                         : segment.source.byte_begin;
        const size_t at_unit = own_characters ? segment.source.utf16_begin + cell.unit
                                              : segment.source.utf16_begin;
        run.source = {at, at, at_unit, at_unit};
        runs.push_back(std::move(run));
        open = nullptr;
      }
      if (cell.dropped) {
        open = nullptr;
        continue;
      }
      if (!open) {
        GameTextRun run;
        run.kind = segment.kind;
        run.colour = segment.colour;
        run.source = segment.source;
        if (own_characters) {
          run.source.byte_begin += cell.byte;
          run.source.byte_end = run.source.byte_begin;
          run.source.utf16_begin += cell.unit;
          run.source.utf16_end = run.source.utf16_begin;
        }
        runs.push_back(std::move(run));
        open = &runs.back();
      }
      open->text.append(segment.text, cell.byte, cell.bytes);
      if (own_characters) {
        open->source.byte_end += cell.bytes;
        open->source.utf16_end += cell.units;
      }
    }
  }
  return runs;
}

}  // namespace varnelle
