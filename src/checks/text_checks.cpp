#include "checks/text_checks.h"

#include <algorithm>
#include <cstdio>

#include "items/item_refs.h"
#include "strings/dialogue_file.h"

namespace varnelle {
namespace {

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// A character as a user reads it: itself and its code ("\"ł\" (U+0142)").
std::string DescribeCharacter(uint32_t c) {
  std::string s = "\"";
  AppendUtf8(s, c);
  char code[16];
  std::snprintf(code, sizeof code, "\" (U+%04X)", static_cast<unsigned>(c));
  return s + code;
}

}  // namespace

bool WordKnown(std::string_view word, const CheckContext& context) {
  if (!context.speller || !context.speller->available()) return true;
  // A name of the game's or the user's takes an English possessive: "Drizzt's".
  std::vector<std::string_view> forms = {word};
  for (std::string_view ending : {std::string_view("'s"), std::string_view("\u2019s")}) {
    if (word.size() > ending.size() && word.ends_with(ending)) {
      forms.push_back(word.substr(0, word.size() - ending.size()));
    }
  }
  for (std::string_view form : forms) {
    if (context.game_words) {
      const uint32_t own = context.checked_words ? context.checked_words->Count(form) : 0;
      if (context.game_words->Count(form) > own) return true;
    }
    if (context.personal_words && context.personal_words->Contains(form)) return true;
  }
  return context.speller->Knows(word);
}

std::vector<Finding> CheckText(std::string_view text, const CheckContext& context) {
  std::vector<Finding> findings;
  for (const TokenFound& token : FindTokens(text)) {
    if (token.kind == TokenKind::kKnown) continue;
    Finding f;
    f.kind = token.kind == TokenKind::kUnknown ? FindingKind::kUnknownToken
                                               : FindingKind::kUnbalancedToken;
    f.span = token.span;
    f.text = token.text;
    f.message = DescribeToken(token);
    findings.push_back(std::move(f));
  }
  if (context.speller && context.speller->available()) {
    for (const WordFound& word : FindWords(text)) {
      if (WordKnown(word.word, context)) continue;
      Finding f;
      f.kind = FindingKind::kUnknownWord;
      f.span = word.span;
      f.text = word.word;
      f.message = UnknownWordSentence(word.word, context.speller->language());
      findings.push_back(std::move(f));
    }
  }
  if (context.encoding) {
    const TextEncoding& encoding = *context.encoding;
    size_t bytes = 0;
    // A double-byte code page goes through the system's converter: once for the whole text, and
    // a character at a time only when the text holds one the code page lacks.
    std::optional<size_t> converted;
    if (encoding.is_utf8()) {
      converted = text.size();
    } else if (!encoding.is_single_byte()) {
      if (auto whole = encoding.FromUtf8(text)) converted = whole->size();
    }
    if (converted) {
      bytes = *converted;
    } else {
      size_t pos = 0;
      size_t units = 0;
      while (pos < text.size()) {
        const size_t at = pos;
        const size_t at_units = units;
        const auto c = NextUtf8(text, pos);
        units += c && *c >= 0x10000 ? 2 : 1;
        if (!c) {
          ++bytes;
          continue;
        }
        if (encoding.is_single_byte()) {
          ++bytes;
          if (encoding.ByteFor(*c) >= 0) continue;
        } else if (auto one = encoding.FromUtf8(text.substr(at, pos - at))) {
          bytes += one->size();
          continue;
        } else {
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
    if (bytes > context.limit) {
      Finding f;
      f.kind = FindingKind::kTooLong;
      f.message = "The text takes " + std::to_string(bytes) + " bytes; the game shows nothing " +
                  "for a text over " + std::to_string(context.limit) + ".";
      findings.push_back(std::move(f));
    }
  }
  std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
    return a.span.byte_begin < b.span.byte_begin;
  });
  return findings;
}

std::vector<Finding> CheckItemTexts(const ItemTexts& texts, const CheckContext& context) {
  std::vector<Finding> findings;
  const TextEncoding encoding = context.encoding.value_or(TextEncoding::Utf8());
  for (size_t k = 0; k < texts.size(); ++k) {
    const ItemText& text = texts[k];
    const int slot = static_cast<int>(k);
    if (text.missing != MissingText::kNone) {
      Finding f;
      f.kind = FindingKind::kMissingText;
      f.slot = slot;
      f.message = "The " + std::string(kSlotNames[k]) + " is missing: " + text.why + ".";
      if (text.strref == -1) {
        f.message = "The " + std::string(kSlotNames[k]) + " is missing: the item names no text.";
      }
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
    stored.encoding.reset();  // stored bytes are in the encoding already
    const std::string utf8 = encoding.ToUtf8(text.bytes);
    for (Finding& f : CheckText(utf8, stored)) own.push_back(std::move(f));
    if (text.bytes.size() > context.limit) {
      Finding f;
      f.kind = FindingKind::kTooLong;
      f.message = "The text takes " + std::to_string(text.bytes.size()) +
                  " bytes; the game shows nothing for a text over " +
                  std::to_string(context.limit) + ".";
      own.push_back(std::move(f));
    }
    for (Finding& f : own) {
      f.slot = slot;
      findings.push_back(std::move(f));
    }
  }
  return findings;
}

std::vector<Finding> CheckTextBeingWritten(int slot, const std::optional<std::string>& text,
                                           const CheckContext& context) {
  const auto name = std::string(kSlotNames.at(static_cast<size_t>(slot)));
  std::vector<Finding> findings;
  if (!text) {
    Finding f;
    f.kind = FindingKind::kMissingText;
    f.message = "The " + name + " is missing.";
    findings.push_back(std::move(f));
  } else {
    findings = CheckText(*text, context);
  }
  for (Finding& f : findings) f.slot = slot;
  return findings;
}

std::string FindingsCount(size_t count) {
  if (count == 0) return "No findings";
  return std::to_string(count) + (count == 1 ? " finding" : " findings");
}

std::string FindingLine(const Finding& finding) {
  const std::string text =
      finding.slot >= 0 && finding.slot < 4 ? kSlotNames[static_cast<size_t>(finding.slot)] : "text";
  return text + ": " + finding.message;
}

std::string UnknownWordSentence(std::string_view word, std::string_view dictionary) {
  return Quoted(word) + " is not in the " + std::string(dictionary) + " dictionary.";
}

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
  }
  return "";
}

}  // namespace varnelle
