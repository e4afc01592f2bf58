// What is wrong with a text a player will read: tokens the game does not replace, a "<" without
// its ">", an Enhanced Edition's colour range not closed or a colour it does not know, words the
// dictionary of the game's language does not know (the game's own words and the user's
// allowed), surplus whitespace and line breaks, a name broken over two lines, a text longer than
// the game shows, characters the game's encoding cannot hold, and a text that is missing.
// Warnings, never refusals: a mod may define its own tokens and words.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/speller.h"
#include "checks/tokens.h"
#include "checks/words.h"
#include "platform/text_encoding.h"
#include "strings/item_texts.h"

namespace varnelle {

enum class FindingKind {
  kUnknownToken,
  kUnbalancedToken,
  kUnknownWord,
  kTooLong,
  kNotEncodable,
  kMissingText,
  kUnclosedColour,
  kUnknownColour,
  kLeadingWhitespace,
  kTrailingWhitespace,
  kTrailingLineBreak,
  kDoubleSpace,
  kMixedLineEndings,
  kLineBreakInName,
};

struct Finding {
  FindingKind kind = FindingKind::kUnknownWord;
  int slot = -1;  // the item's text it is in (items/item_refs.h slot order); -1 for a lone text
  TextSpan span;  // where in the text; empty for what concerns the text as a whole
  std::string text;     // the token, word or character concerned (UTF-8)
  std::string message;  // a sentence for the user
};

// What a text is checked against. Every part may be left out: no speller checks no words, no
// encoding checks neither length nor characters.
struct CheckContext {
  const Speller* speller = nullptr;
  const WordSet* game_words = nullptr;
  // The words of the texts being checked as the table holds them: a word the game's table has
  // only there is the text's own, not the game's (a misspelling saved before is no less one).
  const WordSet* checked_words = nullptr;
  const WordSet* personal_words = nullptr;
  std::optional<TextEncoding> encoding;
  uint32_t limit = 32767;  // bytes the game shows at most
  // The game reads the Enhanced Editions' colour codes (GameReadsColour); an original game shows
  // them as typed, which is no slip of the text's.
  bool reads_colour = false;
};

// The findings of UTF-8 `text`, in order of where they are.
std::vector<Finding> CheckText(std::string_view text, const CheckContext& context);

// Whether `word` is known to the speller, the game or the user.
bool WordKnown(std::string_view word, const CheckContext& context);

// The findings of an item's four texts as the game stores them (bytes in context.encoding, which
// must be given).
std::vector<Finding> CheckItemTexts(const ItemTexts& texts, const CheckContext& context);

// The texts of an item as the user is writing them, in slot order: UTF-8, or nullopt for a text
// the item does not have and the user has not written (the box shows the placeholder).
using TextsBeingWritten = std::array<std::optional<std::string>, 4>;

// The findings of one text being written into slot `slot`: a text not written is missing; any
// other is checked as CheckText checks it (length and characters against context.encoding, when
// given).
std::vector<Finding> CheckTextBeingWritten(int slot, const std::optional<std::string>& text,
                                           const CheckContext& context);

// What the window says of `count` findings: "No findings", "1 finding", "3 findings".
std::string FindingsCount(size_t count);
// What a finding says of a text the item does not have: "The text is missing: strref 99 lies
// past the end of Dialog.tlk, which holds 40 strings." (the line names the text).
std::string MissingTextMessage(const ItemText& text);
// A finding as one line of the list of an item's findings: "identified name: <message>".
std::string FindingLine(const Finding& finding);
// The list of an item's findings when there are none.
inline constexpr const char* kNothingFound = "Nothing found.";

// The sentence of a word the dictionary does not know: "\"swrod\" is not in the English
// dictionary."; `dictionary` names the language.
std::string UnknownWordSentence(std::string_view word, std::string_view dictionary);

// The finding of a text in `slot` whose stored `bytes` (in any encoding the games use) end some
// lines with CR LF and others with LF alone; nullopt when they do not. For a text shown with
// "\n" breaks, which CheckText cannot see its line endings in.
std::optional<Finding> MixedLineEndingsOf(int slot, std::string_view bytes);

// The kind as a word for machines, a code that stays the same from one version to the next
// ("unknown-token", "trailing-line-break").
const char* FindingKindName(FindingKind kind);

}  // namespace varnelle
