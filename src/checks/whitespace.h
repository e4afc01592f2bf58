// Whitespace a text has in surplus, the most common slips in the games' own texts: spaces or
// line breaks before the first word, spaces at the end of a line, line breaks after the last
// word, two spaces between the words of a sentence, and lines ended both with CR LF and with LF
// alone. And the tidy text without them. What is meant is kept: a paragraph break (an empty
// line between two), the spaces that start a line after a break, two spaces after a full stop.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "checks/tokens.h"

namespace varnelle {

enum class WhitespaceSlip {
  kLeading,            // spaces or line breaks before the first word
  kTrailing,           // spaces at the end of the text, or of a line
  kTrailingLineBreak,  // line breaks (and spaces) after the last word
  kDoubleSpace,        // more than one space between two words of a sentence
  kMixedLineEndings,   // a line ended otherwise than the first one: CR LF and LF alone both
};

struct WhitespaceFound {
  WhitespaceSlip kind = WhitespaceSlip::kLeading;
  TextSpan span;  // the whitespace; for mixed line endings, the first line ending of the other kind
};

// The slips of UTF-8 `text`, in order of where they are.
std::vector<WhitespaceFound> FindWhitespaceSlips(std::string_view text);

// `text` without its surplus whitespace: nothing before the first word or after the last, no
// spaces at the end of a line, one space where a sentence had more, and every line ended as
// its first one is. Nothing else changes; a tidy text has no slips.
std::string TidyText(std::string_view text);

}  // namespace varnelle
