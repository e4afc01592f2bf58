#include "checks/whitespace.h"

#include <algorithm>

namespace varnelle {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }
bool IsBreak(char c) { return c == '\n' || c == '\r'; }
bool IsWhite(char c) { return IsSpace(c) || IsBreak(c); }

// Whether the characters before `at` end a sentence or announce what follows ("Damage:  1d8"),
// after which two spaces are a habit of typing, not a slip; closing quotes and brackets are
// looked through.
bool EndsSentence(std::string_view text, size_t at) {
  while (at > 0 && (text[at - 1] == '"' || text[at - 1] == '\'' || text[at - 1] == ')' ||
                    text[at - 1] == ']')) {
    --at;
  }
  if (at == 0) return false;
  const char c = text[at - 1];
  return c == '.' || c == '!' || c == '?' || c == ':';
}

// The line ending that starts at `at` ("\r\n", "\n" or a "\r" alone) and its length.
size_t BreakLength(std::string_view text, size_t at) {
  return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

}  // namespace

std::vector<WhitespaceFound> FindWhitespaceSlips(std::string_view text) {
  std::vector<WhitespaceFound> found;
  // The UTF-16 units before `counted`, counted on as the slips are found.
  size_t counted = 0;
  size_t counted_units = 0;
  auto add = [&](WhitespaceSlip kind, size_t begin, size_t end) {
    if (begin < counted) counted = counted_units = 0;
    counted_units += Utf16Length(text.substr(counted, begin - counted));
    counted = begin;
    // Whitespace is ASCII: one unit a byte.
    WhitespaceFound f;
    f.kind = kind;
    f.span = {begin, end, counted_units, counted_units + (end - begin)};
    found.push_back(f);
  };
  size_t first = 0;
  while (first < text.size() && IsWhite(text[first])) ++first;
  size_t last = text.size();
  while (last > first && IsWhite(text[last - 1])) --last;
  auto tail_kind = [&](size_t from) {
    const bool breaks = std::any_of(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                                    IsBreak);
    return breaks ? WhitespaceSlip::kTrailingLineBreak : WhitespaceSlip::kTrailing;
  };
  if (first == text.size()) {
    if (!text.empty()) add(tail_kind(0), 0, text.size());
    return found;
  }
  if (first > 0) add(WhitespaceSlip::kLeading, 0, first);

  // Spaces that end a line, and two between the words of a sentence, between the first word
  // and the last.
  for (size_t pos = first; pos < last;) {
    if (IsBreak(text[pos])) {
      size_t spaces = pos;
      while (spaces > first && IsSpace(text[spaces - 1])) --spaces;
      if (spaces < pos) add(WhitespaceSlip::kTrailing, spaces, pos);
      pos += BreakLength(text, pos);
      continue;
    }
    if (text[pos] == ' ' && pos + 1 < last && text[pos + 1] == ' ') {
      size_t end = pos;
      while (end < last && text[end] == ' ') ++end;
      const bool between_words = !IsWhite(text[pos - 1]) && !IsWhite(text[end]);
      if (between_words && !EndsSentence(text, pos)) add(WhitespaceSlip::kDoubleSpace, pos, end);
      pos = end;
      continue;
    }
    ++pos;
  }
  // The first line ending of the other kind than the text's first one.
  std::string_view ending;
  for (size_t pos = 0; pos < text.size(); ++pos) {
    if (!IsBreak(text[pos])) continue;
    const size_t length = BreakLength(text, pos);
    const std::string_view this_ending = text.substr(pos, length);
    if (this_ending != "\r") {
      if (ending.empty()) {
        ending = this_ending;
      } else if (this_ending != ending) {
        add(WhitespaceSlip::kMixedLineEndings, pos, pos + length);
        break;
      }
    }
    pos += length - 1;
  }
  if (last < text.size()) add(tail_kind(last), last, text.size());
  std::stable_sort(found.begin(), found.end(),
                   [](const WhitespaceFound& a, const WhitespaceFound& b) {
                     return a.span.byte_begin < b.span.byte_begin;
                   });
  return found;
}

std::string TidyText(std::string_view text) {
  std::string tidy;
  tidy.reserve(text.size());
  size_t pos = 0;
  for (const WhitespaceFound& slip : FindWhitespaceSlips(text)) {
    if (slip.kind == WhitespaceSlip::kMixedLineEndings) continue;
    tidy.append(text, pos, slip.span.byte_begin - pos);
    if (slip.kind == WhitespaceSlip::kDoubleSpace) tidy += ' ';
    pos = slip.span.byte_end;
  }
  tidy.append(text, pos);
  // Mixed line endings are looked for in the tidy text: a "\r" alone that lost the spaces
  // after it may have become a CR LF.
  const std::vector<WhitespaceFound> left = FindWhitespaceSlips(tidy);
  if (left.empty()) return tidy;
  // Every line ended as the first one is, a "\r" alone too.
  const size_t first_lf = tidy.find('\n');
  const bool crlf = first_lf != std::string::npos && first_lf > 0 && tidy[first_lf - 1] == '\r';
  const char* ending = crlf ? "\r\n" : "\n";
  std::string same;
  same.reserve(tidy.size() + tidy.size() / 8);
  for (size_t k = 0; k < tidy.size(); ++k) {
    if (tidy[k] == '\r' || tidy[k] == '\n') {
      same += ending;
      if (tidy[k] == '\r' && k + 1 < tidy.size() && tidy[k + 1] == '\n') ++k;
    } else {
      same += tidy[k];
    }
  }
  return same;
}

}  // namespace varnelle
