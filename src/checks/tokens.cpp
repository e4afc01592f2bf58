/*
 * Holds the table of tokens the games replace and finds tokens in UTF-8 text. FindTokens walks the
 * text one character at a time, keeping byte and UTF-16 offsets together. It opens a candidate at
 * "<", closes it at ">", and looks the bracketed text up in the table; text that is not found gets
 * the nearest known name by edit distance or by one swapped pair of letters. A "<" still open at
 * another "<", at a line break or at the end becomes an unbalanced finding. DescribeToken turns
 * each result into a sentence.
 */
#include "checks/tokens.h"

#include <algorithm>

#include "platform/text_encoding.h"

namespace varnelle {

const std::vector<KnownToken>& KnownTokens() {
  using enum TokenSample;
  // Built once, on the first call, and returned by reference after that. FindKnownToken and
  // NearestKnown both scan it in this order.
  static const std::vector<KnownToken> tokens = {
      {"<CHARNAME>", "the main character's name", kName},
      {"<GABBER>", "the name of the party member who is talking", kName},
      {"<PLAYER1>", "the name of the first party member", kName},
      {"<PLAYER2>", "the name of the second party member", kFixed, "Imoen"},
      {"<PLAYER3>", "the name of the third party member", kFixed, "Jaheira"},
      {"<PLAYER4>", "the name of the fourth party member", kFixed, "Khalid"},
      {"<PLAYER5>", "the name of the fifth party member", kFixed, "Minsc"},
      {"<PLAYER6>", "the name of the sixth party member", kFixed, "Dynaheir"},
      {"<PRO_HESHE>", "he or she, for the main character", kGendered, "he", "she"},
      {"<PRO_HISHER>", "his or her, for the main character", kGendered, "his", "her"},
      {"<PRO_HIMHER>", "him or her, for the main character", kGendered, "him", "her"},
      {"<PRO_MANWOMAN>", "man or woman, for the main character", kGendered, "man", "woman"},
      {"<PRO_LADYLORD>", "lord or lady, for the main character", kGendered, "lord", "lady"},
      {"<PRO_GIRLBOY>", "boy or girl, for the main character", kGendered, "boy", "girl"},
      {"<PRO_SIRMAAM>", "sir or madam, for the main character", kGendered, "sir", "madam"},
      {"<PRO_BROTHERSISTER>", "brother or sister, for the main character", kGendered, "brother",
       "sister"},
      {"<PRO_MALEFEMALE>", "male or female, for the main character", kGendered, "male",
       "female"},
      {"<PRO_SONDAUGHTER>", "son or daughter, for the main character", kGendered, "son",
       "daughter"},
      {"<PRO_MASTERMISTRESS>", "master or mistress, for the main character", kGendered, "master",
       "mistress"},
      {"<PRO_RACE>", "the main character's race", kRace},
      {"<PRO_CLASS>", "the main character's class", kClass},
      // In an item's texts the one spoken to is the one who reads them: the main character.
      {"<HESHE>", "he or she, for the one who is spoken to", kGendered, "he", "she"},
      {"<HISHER>", "his or her, for the one who is spoken to", kGendered, "his", "her"},
      {"<HIMHER>", "him or her, for the one who is spoken to", kGendered, "him", "her"},
      {"<MANWOMAN>", "man or woman, for the one who is spoken to", kGendered, "man", "woman"},
      {"<LADYLORD>", "lord or lady, for the one who is spoken to", kGendered, "lord", "lady"},
      {"<GIRLBOY>", "boy or girl, for the one who is spoken to", kGendered, "boy", "girl"},
      {"<SIRMAAM>", "sir or madam, for the one who is spoken to", kGendered, "sir", "madam"},
      {"<BROTHERSISTER>", "brother or sister, for the one who is spoken to", kGendered,
       "brother", "sister"},
      {"<MALEFEMALE>", "male or female, for the one who is spoken to", kGendered, "male",
       "female"},
      {"<SONDAUGHTER>", "son or daughter, for the one who is spoken to", kGendered, "son",
       "daughter"},
      {"<RACE>", "the race of the one who is spoken to", kRace},
      {"<CLASS>", "the class of the one who is spoken to", kClass},
      {"<LEVEL>", "the level of the one who is spoken to", kFixed, "7"},
      {"<DAY>", "the day of the month in the game", kFixed, "15"},
      {"<DAYANDMONTH>", "the day and the month in the game", kFixed, "15 Mirtul"},
      {"<MONTH>", "the month's number in the game", kFixed, "5"},
      {"<MONTHNAME>", "the month's name in the game", kFixed, "Mirtul"},
      {"<YEAR>", "the year in the game", kFixed, "1368"},
      {"<HOUR>", "the hour in the game", kFixed, "14"},
      {"<DAYNIGHT>", "day or night, as the game's time is", kFixed, "day"},
      {"<DAYNIGHTALL>", "morning, afternoon, evening or night, as the game's time is", kFixed,
       "afternoon"},
      {"<GAMEDAYS>", "the number of days played", kFixed, "12"},
      {"<GAMEDAYSSTR>", "the number of days played, in words", kFixed, "twelve"},
      {"<DURATION>", "a spell's or an effect's duration", kFixed, "1 hour and 5 minutes"},
      {"<DURATIONNOAND>", "a spell's or an effect's duration, without \"and\"", kFixed,
       "1 hour 5 minutes"},
      {"<TM>", "the trademark sign", kFixed, "\u2122"},
  };
  return tokens;
}

const KnownToken* FindKnownToken(std::string_view name) {
  for (const KnownToken& token : KnownTokens()) {
    // The match is exact and case-sensitive, brackets included, so "<charname>" is not found here.
    if (name == token.name) return &token;
  }
  return nullptr;
}

namespace {

// The length in bytes of the character at `pos`, and its UTF-16 code units. A malformed sequence
// is one byte, shown as one replacement character, as the platform's reader of UTF-8 takes it.
struct CharSize {
  size_t bytes;
  size_t utf16;
};

CharSize SizeOfChar(std::string_view text, size_t pos) {
  size_t next = pos;
  const auto c = NextUtf8(text, next);
  // A malformed sequence yields no code point and is counted as one UTF-16 unit.
  return {next - pos, c && *c >= 0x10000 ? 2u : 1u};
}

// How many single-character edits turn `a` into `b`, up to `limit` + 1.
size_t EditDistance(std::string_view a, std::string_view b, size_t limit) {
  // Lengths differing by more than `limit` need more than `limit` edits, so the table is not built
  // for them.
  if (a.size() > b.size() + limit || b.size() > a.size() + limit) return limit + 1;
  // A single-row Levenshtein table: row[j] is the distance from a's first i bytes to b's first j,
  // and `diagonal` keeps the previous row's j-1 value. "<CHARNAM>" against "<CHARNAME>" ends at 1.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t up = row[j];
      const bool same = a[i - 1] == b[j - 1];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

// Only ASCII a to z change; bytes of multi-byte UTF-8 characters are left as they are.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Two letters swapped ("CHARNMAE") count as one slip.
bool OneSwapApart(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  size_t first = a.size();
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) {
      first = i;
      break;
    }
  }
  // first == size means the strings are equal, and a difference at the last index has no neighbour
  // to swap with; neither counts as a swap. For "<CHARNMAE>" against "<CHARNAME>", first is 6 and
  // the pairs cross, so this returns true.
  if (first + 1 >= a.size()) return false;
  return a[first] == b[first + 1] && a[first + 1] == b[first] &&
         a.substr(first + 2) == b.substr(first + 2);
}

std::string NearestKnown(std::string_view written) {
  const std::string upper = Upper(written);
  const KnownToken* best = nullptr;
  // Starting at 3 admits only distances up to 2. The strict < keeps the earliest token in table
  // order on a tie. EditDistance with limit 2 reports 3 for anything farther.
  size_t best_distance = 3;
  for (const KnownToken& token : KnownTokens()) {
    const std::string_view name = token.name;
    // The written text is upper-cased first, so "<charname>" reaches distance 0 and is suggested
    // as "<CHARNAME>".
    size_t d = OneSwapApart(upper, name) ? 1 : EditDistance(upper, name, 2);
    if (d < best_distance) {
      best_distance = d;
      best = &token;
    }
  }
  return best ? best->name : "";
}

}  // namespace

size_t Utf16Length(std::string_view text) {
  size_t units = 0;
  for (size_t pos = 0; pos < text.size();) {
    // Units are summed per character, giving the UTF-16 offsets that the spans carry alongside
    // bytes.
    const CharSize c = SizeOfChar(text, pos);
    pos += c.bytes;
    units += c.utf16;
  }
  return units;
}

std::vector<TokenFound> FindTokens(std::string_view text) {
  std::vector<TokenFound> found;
  size_t pos = 0;
  size_t units = 0;
  // Where the "<" being read began, while one is open.
  bool open = false;
  // Only the begin fields are set here; each closing path fills in its own end.
  TextSpan start;
  auto close_unbalanced = [&] {
    TokenFound t;
    t.kind = TokenKind::kUnbalanced;
    t.span = start;
    // The unbalanced span covers the "<" alone: one byte and one UTF-16 unit.
    t.span.byte_end = start.byte_begin + 1;
    t.span.utf16_end = start.utf16_begin + 1;
    t.text = "<";
    found.push_back(std::move(t));
    open = false;
  };
  while (pos < text.size()) {
    const char c = text[pos];
    const CharSize size = SizeOfChar(text, pos);
    if (c == '<') {
      // A second "<" turns the first into an unbalanced finding and starts a new candidate, so "<a
      // <CHARNAME>" yields unbalanced at 0 and known at 3.
      if (open) close_unbalanced();
      open = true;
      start.byte_begin = pos;
      start.utf16_begin = units;
    } else if (c == '>' && open) {
      TokenFound t;
      t.span = start;
      t.span.byte_end = pos + 1;
      t.span.utf16_end = units + 1;
      t.text = std::string(text.substr(start.byte_begin, pos + 1 - start.byte_begin));
      // The text keeps its brackets, matching names such as "<CHARNAME>" in the table.
      if (const KnownToken* known = FindKnownToken(t.text)) {
        t.kind = TokenKind::kKnown;
        t.becomes_or_nearest = known->becomes;
      } else {
        t.kind = TokenKind::kUnknown;
        t.becomes_or_nearest = NearestKnown(t.text);
      }
      found.push_back(std::move(t));
      open = false;
    } else if ((c == '\n' || c == '\r') && open) {
      // A token never spans lines: the "<" before the break stays alone.
      close_unbalanced();
    }
    // Advancing by whole characters keeps `units` right. Bytes of a multi-byte character are 0x80
    // or above, so none is taken for '<', '>' or a line break.
    pos += size.bytes;
    units += size.utf16;
  }
  // A "<" still open at the end of the text is unbalanced too.
  if (open) close_unbalanced();
  return found;
}

std::string DescribeToken(const TokenFound& token) {
  switch (token.kind) {
    case TokenKind::kKnown:
      return "The game shows " + token.becomes_or_nearest + " here.";
    case TokenKind::kUnknown: {
      std::string s = "The game does not replace " + token.text +
                      ": it shows it as typed, unless a mod defines it.";
      // A suggestion is added only when NearestKnown found a token within two edits or one swap.
      if (!token.becomes_or_nearest.empty()) s += " Did you mean " + token.becomes_or_nearest + "?";
      return s;
    }
    case TokenKind::kUnbalanced:
      return "This \"<\" has no \">\": the game shows it and what follows as typed.";
  }
  // Reached only for a value outside the listed token kinds.
  return "";
}

}  // namespace varnelle
