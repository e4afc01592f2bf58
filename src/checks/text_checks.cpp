/*
 * Builds the list of findings for a text a player will read. CheckText runs the token, colour,
 * whitespace, spelling and encoding checks over UTF-8 text and sorts the results by byte offset.
 * CheckItemTexts decodes each stored item text from the context's encoding, adds findings for
 * malformed UTF-8 and for stored length, and reuses CheckText with the encoding removed.
 * CheckTextBeingWritten does the same for one text the user is typing. For the two name slots,
 * CheckName runs after CheckText and forces a re-sort. The remaining functions turn findings into
 * sentences, counts and machine names.
 */
#include "checks/text_checks.h"

#include <algorithm>
#include <cstdio>

#include "checks/markup.h"
#include "checks/whitespace.h"
#include "items/item_refs.h"
#include "strings/dialogue_file.h"

namespace varnelle {
namespace {

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Shared by CheckWhitespace and MixedLineEndingsOf, so a mixed-ending finding reads the same
// whether it is found in UTF-8 text or in stored bytes.
constexpr char kMixedLineEndingsSentence[] =
    "The text ends some lines with CR LF and others with LF alone; keep to one kind.";

// A character as a user reads it: itself and its code ("\"ł\" (U+0142)").
std::string DescribeCharacter(uint32_t c) {
  std::string s = "\"";
  AppendUtf8(s, c);
  char code[16];
  // %04X pads to at least four hex digits and widens past them, so U+0142 prints as "U+0142" and
  // U+1F600 as "U+1F600".
  std::snprintf(code, sizeof code, "\" (U+%04X)", static_cast<unsigned>(c));
  return s + code;
}

// The colour codes of an Enhanced Edition's text the game does not know, and the range still open
// at its end.
void CheckColours(std::string_view text, std::vector<Finding>& findings) {
  // Every colour markup starts with '^', so a text without one cannot yield a colour finding, and
  // parsing it is skipped.
  if (text.find('^') == std::string_view::npos) return;
  auto typed = [&](const TextSpan& span) {
    return std::string(text.substr(span.byte_begin, span.byte_end - span.byte_begin));
  };
  // Holds the span of the latest colour start not yet ended. A second start replaces the first, so
  // at most one unclosed-colour finding is made, and it is placed on the last unended start.
  std::optional<TextSpan> open;
  for (const MarkupPiece& piece : ReadMarkup(text, true)) {
    if (piece.kind == MarkupKind::kColourStart) {
      open = piece.span;
    } else if (piece.kind == MarkupKind::kColourEnd) {
      // An end with nothing open just leaves `open` empty; no finding is made for it here.
      open.reset();
    } else if (piece.kind == MarkupKind::kUnknownColour) {
      Finding f;
      f.kind = FindingKind::kUnknownColour;
      f.span = piece.span;
      f.text = typed(piece.span);
      f.message = Quoted(f.text) + " is no colour the game knows: it knows ^1 to ^9, ^A to ^E, " +
                  "^G, ^M, ^N, ^R, ^$, and ^0x with eight hexadecimal digits.";
      findings.push_back(std::move(f));
    }
  }
  if (open) {
    Finding f;
    f.kind = FindingKind::kUnclosedColour;
    f.span = *open;
    f.text = typed(*open);
    f.message = "This colour has no \"^-\" to end it: the game colours the rest of the text.";
    findings.push_back(std::move(f));
  }
}

void CheckWhitespace(std::string_view text, std::vector<Finding>& findings) {
  for (const WhitespaceFound& slip : FindWhitespaceSlips(text)) {
    Finding f;
    f.span = slip.span;
    f.text = std::string(text.substr(slip.span.byte_begin,
                                     slip.span.byte_end - slip.span.byte_begin));
    // Only chooses the wording: spaces whose span reaches the end of the whole text, as opposed to
    // spaces before a line break inside it.
    const bool at_end = slip.span.byte_end == text.size();
    // Each slip kind maps to exactly one finding kind, and the span from FindWhitespaceSlips is
    // kept unchanged.
    switch (slip.kind) {
      case WhitespaceSlip::kLeading:
        f.kind = FindingKind::kLeadingWhitespace;
        f.message = "The text starts with whitespace, which the game shows as a gap before the "
                    "first word.";
        break;
      case WhitespaceSlip::kTrailing:
        f.kind = FindingKind::kTrailingWhitespace;
        f.message = at_end ? "The text ends with spaces, which serve no purpose."
                           : "This line ends with spaces, which serve no purpose.";
        break;
      case WhitespaceSlip::kTrailingLineBreak:
        f.kind = FindingKind::kTrailingLineBreak;
        f.message = "The text ends with a line break, which the game shows as an empty line "
                    "after it.";
        break;
      case WhitespaceSlip::kDoubleSpace:
        f.kind = FindingKind::kDoubleSpace;
        f.message = "More than one space between two words: the game shows a wider gap here.";
        break;
      case WhitespaceSlip::kMixedLineEndings:
        f.kind = FindingKind::kMixedLineEndings;
        f.message = kMixedLineEndingsSentence;
        break;
    }
    findings.push_back(std::move(f));
  }
}

// A line break between the first word of a name and its last (one before or after them is
// surplus whitespace, found as such). True when there is one.
bool CheckName(int slot, std::string_view text, std::vector<Finding>& findings) {
  // Only the two name slots are checked. Any other slot returns false, so callers skip the extra
  // sort.
  if (slot != kNameUnidentified && slot != kNameIdentified) return false;
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return false;
  const size_t last = text.find_last_not_of(" \t\r\n");
  // The search is limited to [first, last), so breaks in leading or trailing whitespace are left
  // to CheckWhitespace. For "Long\r\nSword\n", first = 0 and last = 10, so the search finds the CR
  // at 4; since "\r\n" follows, length = 2 and the span is {4, 6, 4, 6}.
  const size_t at = text.substr(0, last).find_first_of("\r\n", first);
  if (at == std::string_view::npos) return false;
  Finding f;
  f.kind = FindingKind::kLineBreakInName;
  f.slot = slot;
  // The UTF-16 start is the unit count of everything before the break. The break is ASCII (one
  // unit per byte), so its byte length can be added to both ends.
  const size_t units = Utf16Length(text.substr(0, at));
  const size_t length = text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
  f.span = {at, at + length, units, units + length};
  f.text = std::string(text.substr(at, length));
  f.message = "The name holds a line break, which splits it over two lines wherever the game "
              "shows it.";
  findings.push_back(std::move(f));
  return true;
}

void SortByPlace(std::vector<Finding>& findings) {
  // Stable, so findings at the same offset keep the order they were added in. A whole-text finding
  // such as kTooLong leaves its span at 0 and therefore sorts to the front with any finding at
  // byte 0.
  std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
    return a.span.byte_begin < b.span.byte_begin;
  });
}

}  // namespace

bool WordKnown(std::string_view word, const CheckContext& context) {
  // Without a usable speller, every word counts as known, so CheckText makes no unknown-word
  // findings.
  if (!context.speller || !context.speller->available()) return true;
  // A name of the game's or the user's takes an English possessive: "Drizzt's".
  std::vector<std::string_view> forms = {word};
  for (std::string_view ending : {std::string_view("'s"), std::string_view("\u2019s"),
                                   std::string_view("'S"), std::string_view("\u2019S")}) {
    // The word must be longer than the ending, so "'s" on its own is not stripped to an empty
    // form. "Drizzt's" is looked up both as itself and as "Drizzt".
    if (word.size() > ending.size() && word.ends_with(ending)) {
      forms.push_back(word.substr(0, word.size() - ending.size()));
    }
  }
  for (std::string_view form : forms) {
    if (context.game_words) {
      // The game's table counts only when it holds the form more times than the checked texts do.
      // For example, a game count of 1 against an own count of 1 means the only occurrence is the
      // text's own, so the word is not known through the game.
      const uint32_t own = context.checked_words ? context.checked_words->Count(form) : 0;
      if (context.game_words->Count(form) > own) return true;
    }
    if (context.personal_words && context.personal_words->Contains(form)) return true;
  }
  // The speller is asked about the word as written, possessive included, after neither word set
  // accepted any form of it.
  return context.speller->Knows(word);
}

std::vector<Finding> CheckText(std::string_view text, const CheckContext& context) {
  std::vector<Finding> findings;
  for (const TokenFound& token : FindTokens(text)) {
    // Tokens the game replaces are not findings; only unknown and unbalanced ones are reported.
    if (token.kind == TokenKind::kKnown) continue;
    Finding f;
    f.kind = token.kind == TokenKind::kUnknown ? FindingKind::kUnknownToken
                                               : FindingKind::kUnbalancedToken;
    f.span = token.span;
    f.text = token.text;
    f.message = DescribeToken(token);
    findings.push_back(std::move(f));
  }
  if (context.reads_colour) CheckColours(text, findings);
  CheckWhitespace(text, findings);
  if (context.speller && context.speller->available()) {
    const std::string blanked = context.reads_colour ? WithoutColourCodes(text) : std::string();
    for (const WordFound& word : FindWords(context.reads_colour ? blanked : text)) {
      if (WordKnown(word.word, context)) continue;
      Finding f;
      f.kind = FindingKind::kUnknownWord;
      f.span = word.span;
      f.text = word.word;
      f.message = UnknownWordSentence(word.word, context.speller->language());
      findings.push_back(std::move(f));
    }
  }
  // Without an encoding, neither the byte length nor the encodability of characters is checked.
  if (context.encoding) {
    const TextEncoding& encoding = *context.encoding;
    size_t bytes = 0;
    // A double-byte code page goes through the system's converter: once for the whole text, and
    // a character at a time only when the text holds one the code page lacks.
    std::optional<size_t> converted;
    // In UTF-8 the stored size is the text's own size, and no character can be missing from the
    // encoding.
    if (encoding.is_utf8()) {
      converted = text.size();
    } else if (!encoding.is_single_byte()) {
      // A double-byte page is converted once as a whole. If that succeeds, its size is the byte
      // count and the per-character pass below is skipped. A single-byte page always takes the
      // per-character pass.
      if (auto whole = encoding.FromUtf8(text)) converted = whole->size();
    }
    if (converted) {
      bytes = *converted;
    } else {
      size_t pos = 0;
      size_t units = 0;
      // Walks one character at a time, keeping byte and UTF-16 offsets for the spans. A code point
      // from U+10000 up takes two units, as a surrogate pair.
      while (pos < text.size()) {
        const size_t at = pos;
        const size_t at_units = units;
        const auto c = NextUtf8(text, pos);
        units += c && *c >= 0x10000 ? 2 : 1;
        // A malformed sequence counts one byte and makes no not-encodable finding, since there is
        // no code point to describe.
        if (!c) {
          ++bytes;
          continue;
        }
        if (encoding.is_single_byte()) {
          ++bytes;
          // On a single-byte page every character costs one byte, mapped or not. A negative
          // ByteFor result means the page has no byte for it, which falls through to the finding.
          if (encoding.ByteFor(*c) >= 0) continue;
        } else if (auto one = encoding.FromUtf8(text.substr(at, pos - at))) {
          bytes += one->size();
          continue;
        } else {
          // A character the double-byte page cannot convert is counted as one byte.
          ++bytes;
        }
        Finding f;
        f.kind = FindingKind::kNotEncodable;
        f.span = {at, pos, at_units, units};
        f.text = std::string(text.substr(at, pos - at));
        f.message = "The game's encoding, " + encoding.name() + ", has no " +
                    DescribeCharacter(*c) + ".";
        findings.push_back(std::move(f));
      }
    }
    // The limit is compared with the size in the game's encoding. The span stays empty because the
    // finding concerns the whole text.
    if (bytes > context.limit) {
      Finding f;
      f.kind = FindingKind::kTooLong;
      f.message = "The text takes " + std::to_string(bytes) + " bytes; the game shows nothing " +
                  "for a text over " + std::to_string(context.limit) + ".";
      findings.push_back(std::move(f));
    }
  }
  SortByPlace(findings);
  return findings;
}

std::vector<Finding> CheckItemTexts(const ItemTexts& texts, const CheckContext& context) {
  std::vector<Finding> findings;
  // An absent encoding is treated as UTF-8, both for decoding and for the malformed-byte check.
  const TextEncoding encoding = context.encoding.value_or(TextEncoding::Utf8());
  for (size_t k = 0; k < texts.size(); ++k) {
    const ItemText& text = texts[k];
    const int slot = static_cast<int>(k);
    // A missing text gets this one finding, and none of the other checks run for that slot.
    if (text.missing != MissingText::kNone) {
      Finding f;
      f.kind = FindingKind::kMissingText;
      f.slot = slot;
      f.message = MissingTextMessage(text);
      findings.push_back(std::move(f));
      continue;
    }
    std::vector<Finding> own;
    const std::optional<size_t> bad =
        encoding.is_utf8() ? FirstMalformedUtf8(text.bytes) : std::nullopt;
    if (bad) {
      const size_t bad_at = *bad;
      Finding f;
      f.kind = FindingKind::kNotEncodable;
      f.span.byte_begin = bad_at;
      f.span.byte_end = bad_at + 1;
      f.message = "The text is not valid UTF-8 at byte " + std::to_string(bad_at) +
                  ": the game shows nothing or garbage there.";
      own.push_back(std::move(f));
    }
    CheckContext stored = context;
    // CheckText must not measure the decoded UTF-8; length is judged below on the stored bytes
    // instead.
    stored.encoding.reset();  // stored bytes are in the encoding already
    const std::string utf8 = encoding.ToUtf8(text.bytes);
    for (Finding& f : CheckText(utf8, stored)) own.push_back(std::move(f));
    // CheckName appends its finding after the sorted CheckText results, so the list is sorted
    // again only when it added one.
    if (CheckName(slot, utf8, own)) SortByPlace(own);
    // Added after any sorting, so this finding comes last in the slot's list even though its span
    // is empty.
    if (text.bytes.size() > context.limit) {
      Finding f;
      f.kind = FindingKind::kTooLong;
      f.message = "The text takes " + std::to_string(text.bytes.size()) +
                  " bytes; the game shows nothing for a text over " +
                  std::to_string(context.limit) + ".";
      own.push_back(std::move(f));
    }
    // Every finding of this slot, including those CheckText left at -1, is stamped with the slot
    // before being moved to the result.
    for (Finding& f : own) {
      f.slot = slot;
      findings.push_back(std::move(f));
    }
  }
  return findings;
}

std::vector<Finding> CheckTextBeingWritten(int slot, const std::optional<std::string>& text,
                                           const CheckContext& context) {
  std::vector<Finding> findings;
  // A text the user has not written gets only the missing-text finding; no other check runs.
  if (!text) {
    Finding f;
    f.kind = FindingKind::kMissingText;
    f.message = "The text is missing.";
    findings.push_back(std::move(f));
  } else {
    findings = CheckText(*text, context);
    if (CheckName(slot, *text, findings)) SortByPlace(findings);
  }
  for (Finding& f : findings) f.slot = slot;
  return findings;
}

std::optional<Finding> MixedLineEndingsOf(int slot, std::string_view bytes) {
  bool crlf = false;
  bool lf = false;
  // Scans raw bytes for LF. An LF preceded by CR counts as CR LF, any other LF counts as LF alone,
  // and a CR without a following LF counts as neither.
  for (size_t k = 0; k < bytes.size(); ++k) {
    if (bytes[k] != '\n') continue;
    (k > 0 && bytes[k - 1] == '\r' ? crlf : lf) = true;
  }
  // Both kinds must occur. A text with one kind, or with no line breaks at all, gives nullopt.
  if (!crlf || !lf) return std::nullopt;
  Finding f;
  f.kind = FindingKind::kMixedLineEndings;
  f.slot = slot;
  f.message = kMixedLineEndingsSentence;
  return f;
}

std::string FindingsCount(size_t count) {
  if (count == 0) return "No findings";
  return std::to_string(count) + (count == 1 ? " finding" : " findings");
}

std::string MissingTextMessage(const ItemText& text) {
  std::string message = "The text is missing: " + text.why;
  // A period is added only when the reason does not already end with one. The fixed prefix means
  // the message is never empty, so back() has a character to read.
  if (message.back() != '.') message += '.';
  return message;
}

std::string FindingLine(const Finding& finding) {
  // Slots 0 to 3 take their name from kSlotNames. Slot -1, used for a lone text, or any other
  // value falls back to "text".
  const std::string text =
      finding.slot >= 0 && finding.slot < 4 ? kSlotNames[static_cast<size_t>(finding.slot)] : "text";
  return text + ": " + finding.message;
}

std::string UnknownWordSentence(std::string_view word, std::string_view dictionary) {
  return Quoted(word) + " is not in the " + std::string(dictionary) + " dictionary.";
}

// Each kind maps to a fixed hyphenated code.
const char* FindingKindName(FindingKind kind) {
  switch (kind) {
    case FindingKind::kUnknownToken:
      return "unknown-token";
    case FindingKind::kUnbalancedToken:
      return "unbalanced-token";
    case FindingKind::kUnknownWord:
      return "unknown-word";
    case FindingKind::kTooLong:
      return "too-long";
    case FindingKind::kNotEncodable:
      return "not-encodable";
    case FindingKind::kMissingText:
      return "missing-text";
    case FindingKind::kUnclosedColour:
      return "unclosed-colour";
    case FindingKind::kUnknownColour:
      return "unknown-colour";
    case FindingKind::kLeadingWhitespace:
      return "leading-whitespace";
    case FindingKind::kTrailingWhitespace:
      return "trailing-whitespace";
    case FindingKind::kTrailingLineBreak:
      return "trailing-line-break";
    case FindingKind::kDoubleSpace:
      return "double-space";
    case FindingKind::kMixedLineEndings:
      return "mixed-line-endings";
    case FindingKind::kLineBreakInName:
      return "line-break-in-name";
  }
  // Reached only for a value outside the listed enumerators.
  return "";
}

}  // namespace varnelle
