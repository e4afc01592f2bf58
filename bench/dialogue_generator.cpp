#include "dialogue_generator.h"

#include <array>
#include <random>
#include <string_view>

namespace varnelle::bench {
namespace {

constexpr std::array<std::string_view, 64> kWords = {
    "the",     "sword",  "of",      "a",      "and",    "shield", "ancient", "magic",
    "you",     "must",   "find",    "gold",   "temple", "guard",  "city",    "north",
    "river",   "dark",   "elf",     "dwarf",  "ring",   "power",  "in",      "was",
    "forged",  "by",     "mage",    "war",    "long",   "ago",    "is",      "it",
    "to",      "with",   "this",    "blade",  "armor",  "cloak",  "wizard",  "priest",
    "thief",   "bandit", "road",    "coast",  "keep",   "gate",   "silver",  "iron",
    "blessed", "cursed", "fire",    "frost",  "shadow", "light",  "old",     "king",
    "lost",    "hero",   "journey", "legend", "many",   "once",   "hand",    "who"};

constexpr std::array<std::string_view, 8> kStatLines = {
    "Damage:  1D8",      "THAC0:  +1 bonus",      "Damage type:  slashing",
    "Weight:  4",        "Speed Factor:  5",      "Proficiency Type:  Long Sword",
    "Type:  one-handed", "Requires:  10 Strength"};

class Writer {
 public:
  explicit Writer(uint32_t seed) : rng_(seed) {}
  uint32_t Pick(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }

  std::string Words(uint32_t n, bool capital) {
    std::string out;
    for (uint32_t k = 0; k < n; ++k) {
      if (k) out += ' ';
      std::string_view w = kWords[Pick(kWords.size())];
      out += w;
      if (k == 0 && capital && !out.empty()) out[0] = static_cast<char>(out[0] - 'a' + 'A');
    }
    return out;
  }
  std::string Sentence() { return Words(5 + Pick(10), true) + ". "; }
  std::string Name() { return Words(1 + Pick(4), true); }
  std::string Line() {
    std::string out;
    for (uint32_t n = 1 + Pick(3); n > 0; --n) out += Sentence();
    out.pop_back();
    return out;
  }
  // Paragraphs and a statistics block, as an item describes itself.
  std::string Description() {
    std::string out;
    for (uint32_t p = 1 + Pick(3); p > 0; --p) {
      for (uint32_t n = 2 + Pick(4); n > 0; --n) out += Sentence();
      out.back() = '\n';
      out += '\n';
    }
    out += "STATISTICS:\n\n";
    for (uint32_t n = 3 + Pick(5); n > 0; --n) {
      out += kStatLines[Pick(kStatLines.size())];
      out += '\n';
    }
    out.pop_back();
    return out;
  }

 private:
  std::mt19937 rng_;
};

}  // namespace

std::vector<std::string> MakeGameStrings(uint32_t count) {
  Writer w(count);
  std::vector<std::string> strings;
  strings.reserve(count);
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t kind = w.Pick(100);
    if (kind < 6) {
      strings.emplace_back();  // unused slot
    } else if (kind < 46) {
      strings.push_back(w.Name());  // names of items, creatures, places
    } else if (kind < 88) {
      strings.push_back(w.Line());  // spoken lines and journal entries
    } else {
      strings.push_back(w.Description());
    }
  }
  return strings;
}

std::string MakeItemName(uint32_t seed) { return Writer(seed).Name(); }
std::string MakeItemDescription(uint32_t seed) { return Writer(seed).Description(); }

}  // namespace varnelle::bench
