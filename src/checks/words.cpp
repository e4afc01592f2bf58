#include "checks/words.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <span>

#include "platform/file_toolkit.h"

namespace varnelle {
namespace {

bool IsLetter(uint32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  if (c < 0xC0) return c == 0xAA || c == 0xB5 || c == 0xBA;
  if (c == 0xD7 || c == 0xF7) return false;
  // Punctuation, symbols, arrows and the like, and the replacement character.
  if (c >= 0x2000 && c <= 0x2BFF) return false;
  if (c >= 0x3000 && c <= 0x303F) return false;
  if (c >= 0xFE30 && c <= 0xFE4F) return false;
  if (c >= 0xFF00 && c <= 0xFF20) return false;
  if (c == 0xFFFD) return false;
  return true;
}

bool IsTokenChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsApostrophe(uint32_t c) { return c == '\'' || c == 0x2019; }

// The small letter of `c` in the scripts of the games' languages; `c` itself otherwise.
uint32_t Lower(uint32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x138 && c != 0x149 && c != 0x178) {
    // Latin Extended-A pairs capital and small letters, capital first; from U+0139 to U+0148
    // and from U+0179 on, the capital is the odd one.
    const bool odd_capital = (c >= 0x139 && c <= 0x148) || c >= 0x179;
    if (odd_capital == (c % 2 == 1)) return c + 1;
    return c;
  }
  if (c == 0x178) return 0xFF;
  if (c >= 0x391 && c <= 0x3A9) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

bool IsCapital(uint32_t c) { return Lower(c) != c; }

std::string LowerFirst(std::string_view word, bool all) {
  std::string out;
  size_t pos = 0;
  bool first = true;
  while (pos < word.size()) {
    const size_t at = pos;
    auto c = NextUtf8(word, pos);
    if (!c) {
      out.append(word.substr(at, pos - at));
      continue;
    }
    AppendUtf8(out, (first || all) ? Lower(*c) : *c);
    first = false;
  }
  return out;
}

// Whether every letter of `word` is a capital.
bool AllCapitals(std::string_view word) {
  size_t pos = 0;
  while (pos < word.size()) {
    auto c = NextUtf8(word, pos);
    if (c && Lower(*c) != *c) continue;
    if (c && IsLetter(*c)) return false;
  }
  return true;
}

}  // namespace

std::vector<WordFound> FindWords(std::string_view text) {
  std::vector<WordFound> words;
  // Token spans are skipped: their letters are not words.
  const std::vector<TokenFound> tokens = FindTokens(text);
  size_t next_token = 0;
  size_t pos = 0;
  size_t units = 0;
  bool in_word = false;
  bool has_digit = false;
  WordFound current;
  size_t last_letter_end = 0;
  size_t last_letter_units = 0;
  auto finish = [&] {
    if (in_word && !has_digit) {
      current.span.byte_end = last_letter_end;
      current.span.utf16_end = last_letter_units;
      current.word = std::string(
          text.substr(current.span.byte_begin, last_letter_end - current.span.byte_begin));
      words.push_back(current);
    }
    in_word = false;
    has_digit = false;
  };
  while (pos < text.size()) {
    while (next_token < tokens.size() && tokens[next_token].kind != TokenKind::kUnbalanced &&
           tokens[next_token].span.byte_end <= pos) {
      ++next_token;
    }
    if (next_token < tokens.size() && tokens[next_token].span.byte_begin == pos) {
      finish();
      const TokenFound& token = tokens[next_token];
      if (token.kind != TokenKind::kUnbalanced) {
        pos = token.span.byte_end;
        units = token.span.utf16_end;
        continue;
      }
      // What follows a "<" left open is a token's name cut short ("<CHARNAME"), not a word.
      ++pos;
      ++units;
      while (pos < text.size() && (IsTokenChar(text[pos]))) {
        ++pos;
        ++units;
      }
      ++next_token;
      continue;
    }
    const size_t at = pos;
    const auto c = NextUtf8(text, pos);
    const size_t width = c && *c >= 0x10000 ? 2 : 1;
    const size_t at_units = units;
    units += width;
    if (c && IsLetter(*c)) {
      if (!in_word) {
        in_word = true;
        current.span.byte_begin = at;
        current.span.utf16_begin = at_units;
      }
      last_letter_end = pos;
      last_letter_units = units;
    } else if (c && *c >= '0' && *c <= '9') {
      if (!in_word) {
        in_word = true;
        current.span.byte_begin = at;
        current.span.utf16_begin = at_units;
      }
      has_digit = true;
      last_letter_end = pos;
      last_letter_units = units;
    } else if (c && IsApostrophe(*c) && in_word) {
      // Kept only when a letter follows: "don't", not "the heroes'".
      size_t peek = pos;
      const auto after = NextUtf8(text, peek);
      if (!after || !IsLetter(*after)) finish();
    } else {
      finish();
    }
  }
  finish();
  return words;
}

void WordSet::Add(std::string_view word) { ++words_[std::string(word)]; }

void WordSet::AddWordsOf(std::string_view text) {
  for (const WordFound& w : FindWords(text)) Add(w.word);
}

uint32_t WordSet::Count(std::string_view word) const {
  if (words_.empty()) return 0;
  if (auto it = words_.find(std::string(word)); it != words_.end()) return it->second;
  // Capitalised at the start of a sentence, or written in capitals for emphasis.
  size_t pos = 0;
  const auto first = NextUtf8(word, pos);
  if (!first || !IsCapital(*first)) return 0;
  if (auto it = words_.find(LowerFirst(word, false)); it != words_.end()) return it->second;
  if (auto it = words_.find(LowerFirst(word, true)); it != words_.end()) return it->second;
  // In capitals (a heading, a place name written large), as a dictionary takes them: the word
  // capitalised ("CANDLEKEEP" is "Candlekeep").
  if (AllCapitals(word)) {
    const std::string capitalised =
        std::string(word.substr(0, pos)) + LowerFirst(word.substr(pos), true);
    if (auto it = words_.find(capitalised); it != words_.end()) return it->second;
  }
  return 0;
}

size_t WordSet::MemoryBytes() const {
  // A node of the standard library's hash set: the next pointer, the cached hash and the
  // string; and a pointer per bucket. Long strings add their own allocation.
  size_t bytes = words_.bucket_count() * sizeof(void*);
  for (const auto& [w, count] : words_) {
    bytes += sizeof(void*) + sizeof(size_t) + sizeof(std::pair<const std::string, uint32_t>);
    if (w.capacity() > 15) bytes += w.capacity() + 1;
  }
  return bytes;
}

namespace {

// The words of the strings of `file`, which `index` describes.
Result<WordSet> ReadWordsOf(ReadableFile& file, const StringIndex& index,
                            const TextEncoding& encoding, const std::stop_token& stop) {
  WordSet set;
  if (index.count() == 0) return set;
  // The strings in the order they lie in the file, read through one window of the file.
  std::vector<uint32_t> order(static_cast<size_t>(index.count()));
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(),
            [&](uint32_t a, uint32_t b) { return index.offsets[a] < index.offsets[b]; });
  constexpr uint64_t kWindow = 1 << 20;
  std::string window;
  uint64_t window_begin = 0;
  const auto data_size = static_cast<uint64_t>(index.string_data_size);
  for (uint32_t strref : order) {
    const uint64_t length = index.lengths[strref];
    if (length == 0) continue;
    const uint64_t offset = index.offsets[strref];
    if (offset < window_begin || offset + length > window_begin + window.size()) {
      if (stop.stop_requested()) return Status::Error("The game's words were not read: stopped.");
      // The index checked that every string lies inside the string data.
      window_begin = offset;
      window.resize(static_cast<size_t>(std::min(std::max(kWindow, length), data_size - offset)));
      VARNELLE_RETURN_IF_ERROR(file.ReadAt(
          static_cast<uint64_t>(index.string_data_offset) + offset, std::span<char>(window)));
    }
    const std::string_view bytes(window.data() + (offset - window_begin), length);
    const std::string text = encoding.is_utf8() ? std::string(bytes) : encoding.ToUtf8(bytes);
    set.AddWordsOf(text);
  }
  return set;
}

}  // namespace

Result<WordSet> ReadGameWords(FileSystem& fs, const std::string& path,
                              const TextEncoding& encoding, std::stop_token stop) {
  if (!fs.Exists(path)) return WordSet();
  VARNELLE_ASSIGN_OR_RETURN(auto file, fs.OpenForReading(path));
  VARNELLE_ASSIGN_OR_RETURN(const StringIndex index, IndexOpenTable(*file, DisplayName(path)));
  return ReadWordsOf(*file, index, encoding, stop);
}

Result<WordSet> ReadGameWords(FileSystem& fs, const std::string& path, const StringIndex& index,
                              const TextEncoding& encoding) {
  if (index.count() == 0) return WordSet();
  VARNELLE_ASSIGN_OR_RETURN(auto file, fs.OpenForReading(path));
  return ReadWordsOf(*file, index, encoding, {});
}

std::string GameWordsUnknownSentence(std::string_view flagged, std::string_view why) {
  return "The game's own words are not known, so some may be " + std::string(flagged) + ": " +
         std::string(why);
}

}  // namespace varnelle
