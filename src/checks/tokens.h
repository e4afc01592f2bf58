// The tokens the games replace in a text as they show it ("<CHARNAME>" becomes the name of the
// main character), with what each becomes in a sample of the text, and a finder of tokens in a
// text: the known ones, the ones the games do not know (shown as typed, unless a mod defines
// them), and a "<" without its ">".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace varnelle {

// What a token becomes in a sample of the text as the game shows it: the sample character's
// name, class or race; a word that follows the character's gender ("he" or "she"); or a value
// that stands for what the game fills in (a day, a duration).
enum class TokenSample { kName, kClass, kRace, kGendered, kFixed };

struct KnownToken {
  const char* name;     // "<CHARNAME>"
  const char* becomes;  // "the main character's name"
  TokenSample sample = TokenSample::kFixed;
  const char* male = "";    // kGendered: the word for a male character; kFixed: the value
  const char* female = "";  // kGendered: the word for a female character
};

// Every token the games replace, in the order an Insert Token menu lists them.
const std::vector<KnownToken>& KnownTokens();
// The known token spelled exactly `name` ("<CHARNAME>"), or null.
const KnownToken* FindKnownToken(std::string_view name);

enum class TokenKind {
  kKnown,       // a token the games replace
  kUnknown,     // "<...>" the games do not replace: they show it as typed
  kUnbalanced,  // a "<" with no ">" before the next "<" or the end of its line
};

// Where something lies in a text: in bytes of its UTF-8, and in UTF-16 code units, which is how
// the faces' strings count characters (Qt's QString, Windows' wide strings).
struct TextSpan {
  size_t byte_begin = 0;
  size_t byte_end = 0;
  size_t utf16_begin = 0;
  size_t utf16_end = 0;
};

struct TokenFound {
  TokenKind kind = TokenKind::kKnown;
  TextSpan span;
  std::string text;  // as written: "<CHARNMAE>"; for an unbalanced "<", the "<" alone
  // For a known token, what it becomes; for an unknown one, the known token it most likely
  // misspells ("<CHARNAME>"), or "".
  std::string becomes_or_nearest;
};

// The tokens of UTF-8 `text`, in order.
std::vector<TokenFound> FindTokens(std::string_view text);

// What the game shows for a token found, as a sentence for a tool tip or a report.
std::string DescribeToken(const TokenFound& token);

// UTF-16 code units of the UTF-8 text (a malformed byte counts one, as it is shown as one
// replacement character).
size_t Utf16Length(std::string_view text);

}  // namespace varnelle
