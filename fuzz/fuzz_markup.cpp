// Fuzz target for the reader of the game's markup and what is built on it: the pieces of any
// text cover it in order, the runs of the game view point inside it, the checks' places too,
// and a tidy text has no whitespace slips left and stays as it is when tidied again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "checks/game_text.h"
#include "checks/markup.h"
#include "checks/text_checks.h"
#include "checks/whitespace.h"

namespace {

using namespace varnelle;

void Check(std::string_view text, bool reads_colour) {
  const size_t units = Utf16Length(text);
  auto inside = [&](const TextSpan& span) {
    return span.byte_begin <= span.byte_end && span.byte_end <= text.size() &&
           span.utf16_begin <= span.utf16_end && span.utf16_end <= units;
  };
  size_t end = 0;
  for (const MarkupPiece& piece : ReadMarkup(text, reads_colour)) {
    if (piece.span.byte_begin != end || piece.span.byte_end <= end) __builtin_trap();
    if (piece.kind == MarkupKind::kToken && !piece.token) __builtin_trap();
    if (!reads_colour && (piece.kind == MarkupKind::kColourStart ||
                          piece.kind == MarkupKind::kColourEnd ||
                          piece.kind == MarkupKind::kUnknownColour)) {
      __builtin_trap();
    }
    end = piece.span.byte_end;
  }
  if (end != text.size()) __builtin_trap();

  const GameTextStyle style{reads_colour, {120, 13, "serif"}};
  for (const GameTextRun& run : LayOutGameText(text, SampleCharacter{}, style)) {
    if (!inside(run.source)) __builtin_trap();
    const std::string_view typed =
        text.substr(run.source.byte_begin, run.source.byte_end - run.source.byte_begin);
    if ((run.kind == RunKind::kText || run.kind == RunKind::kUnknown) && typed != run.text) {
      __builtin_trap();
    }
  }

  CheckContext context;
  context.reads_colour = reads_colour;
  for (const Finding& f : CheckText(text, context)) {
    if (!inside(f.span)) __builtin_trap();
  }

  const std::string tidy = TidyText(text);
  if (tidy.size() > 2 * text.size()) __builtin_trap();
  if (!FindWhitespaceSlips(tidy).empty()) __builtin_trap();
  if (TidyText(tidy) != tidy) __builtin_trap();
  if (WithoutColourCodes(text).size() != text.size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Check(text, true);
  Check(text, false);
  return 0;
}
