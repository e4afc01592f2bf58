// The words of a text as a speller sees them, and the game's own words: every word of its
// dialogue table (names of people, places, items, spells), which a text may use whatever the
// dictionary says.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <cstdint>
#include <stop_token>
#include <unordered_map>
#include <vector>

#include "checks/tokens.h"
#include "platform/file_system.h"
#include "platform/status.h"
#include "platform/text_encoding.h"
#include "strings/string_index.h"

namespace varnelle {

struct WordFound {
  TextSpan span;
  std::string word;  // UTF-8
};

// The words of UTF-8 `text`: runs of letters, with an apostrophe between letters kept inside
// ("don't", "l'épée"). Tokens ("<CHARNAME>") are not words; neither is a run holding a digit
// ("2d6", "+3").
std::vector<WordFound> FindWords(std::string_view text);

// A set of words, each kept once with how many times it was added.
class WordSet {
 public:
  void Add(std::string_view word);
  // Adds every word of UTF-8 `text`.
  void AddWordsOf(std::string_view text);
  // How many times `word` was added as written; for a word written with a capital first letter
  // or in capitals, as the set has it in small letters ("Sword" for "sword") or, in capitals,
  // capitalised ("CANDLEKEEP" for "Candlekeep") when it does not have it as written. 0 for a word
  // not in the set.
  uint32_t Count(std::string_view word) const;
  bool Contains(std::string_view word) const { return Count(word) > 0; }
  size_t size() const { return words_.size(); }
  // Bytes the set takes, counted as its nodes, buckets and strings take them.
  size_t MemoryBytes() const;

 private:
  std::unordered_map<std::string, uint32_t> words_;
};

// Reads every word of the dialogue table at `path`, whose texts are in `encoding`, counting each
// time it occurs. Opens the table once and reads its index and its strings from that one open
// file, a part at a time, so that a table another program puts in its place meanwhile cannot
// mix with it; a missing table gives an empty set; a damaged one is an error naming it. Asked to
// `stop`, it ends between two parts with an error.
Result<WordSet> ReadGameWords(FileSystem& fs, const std::string& path,
                              const TextEncoding& encoding, std::stop_token stop = {});
// The same through `index`, the table's index already built (which checked that every string
// lies inside the file).
Result<WordSet> ReadGameWords(FileSystem& fs, const std::string& path, const StringIndex& index,
                              const TextEncoding& encoding);

// What is said when the game's words could not be read (`why`): words of the game's may then be
// `flagged` ("underlined", "reported") as unknown.
std::string GameWordsUnknownSentence(std::string_view flagged, std::string_view why);

}  // namespace varnelle
