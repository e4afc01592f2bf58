// The engine's part of the game view, per keystroke: a 4,000-byte description with 20 tokens and
// 10 colour ranges laid out as an Enhanced Edition shows it (markup read, tokens replaced,
// colours applied, lines wrapped at the description panel). Target: under 5 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "checks/game_text.h"
#include "dialogue_generator.h"

namespace varnelle::bench {
namespace {

// Paragraphs of the generator's descriptions, a token in every one and a colour range in every
// other, cut to 4,000 bytes after the last of them.
std::string MarkedUpDescription() {
  static const char* const kTokens[] = {"<CHARNAME>", "<PRO_HESHE>", "<PRO_HISHER>",
                                        "<PRO_CLASS>", "<DAYANDMONTH>"};
  std::string text;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    std::string paragraph = MakeItemDescription(seed);
    paragraph.resize(std::min<size_t>(paragraph.size(), 150));
    if (seed % 2 == 0) paragraph = "^" + std::string(1, "RGMN$"[seed % 5]) + paragraph + "^-";
    text += paragraph + " " + kTokens[seed % 5] + ".\n\n";
  }
  while (text.size() < 4000) text += "And the blade hums softly in the dark. ";
  text.resize(4000);
  return text;
}

void BM_GameViewKeystroke(benchmark::State& state) {
  std::string text = MarkedUpDescription();
  GameLayout layout;
  layout.enhanced_edition = true;
  const GameTextStyle style = TextStyleOfGame(layout);
  const SampleCharacter character;
  size_t runs = 0;
  char typed = 'a';
  for (auto _ : state) {
    // A keystroke: a letter typed over one in the middle of the text.
    text[2000] = typed = typed == 'z' ? 'a' : static_cast<char>(typed + 1);
    runs = LayOutGameText(text, character, style).size();
    benchmark::DoNotOptimize(runs);
  }
  state.counters["runs"] = static_cast<double>(runs);
}
BENCHMARK(BM_GameViewKeystroke)->Name("game_view_keystroke")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnelle::bench
