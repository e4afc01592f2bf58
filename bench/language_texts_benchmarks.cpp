// An item's texts in every language, as show --all-languages and the window's All Languages
// table read them: an Enhanced Edition of 15 languages, two tables each of 100,000 strings, the
// game opened and its table indexed as for a save. Each table gives four strings; the target is
// 100 ms.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <string>

#include "dialogue_generator.h"
#include "games/language_texts.h"
#include "games/opened_game.h"
#include "support/archive_fixtures.h"
#include "support/fixtures.h"

namespace varnelle::bench {
namespace {

namespace stdfs = std::filesystem;
using varnelle::testing::TempFolder;
using varnelle::testing::WriteFile;

constexpr uint32_t kStrings = 100000;
constexpr std::array<const char*, 15> kLocales = {
    "cs_CZ", "de_DE", "en_US", "es_ES", "fr_FR", "hu_HU", "it_IT", "ja_JP",
    "ko_KR", "pl_PL", "pt_BR", "ru_RU", "tr_TR", "uk_UA", "zh_CN"};

// The game: every table the same generated strings but for the last one, each language's own
// word, so that some texts are shared by every language and one is each language's own.
struct Game {
  TempFolder folder;
  OpenedGame opened;

  Game() {
    std::vector<std::string> strings = MakeGameStrings(kStrings);
    WriteFile(folder / "chitin.key", varnelle::testing::MakeResourceKey({}, {}));
    for (const char* locale : kLocales) {
      strings.back() = std::string("The ") + locale + " name";
      const stdfs::path language = folder / "lang" / locale;
      stdfs::create_directories(language);
      const std::string table = varnelle::testing::MakeDialogue(strings);
      WriteFile(language / "dialog.tlk", table);
      WriteFile(language / "dialogF.tlk", table);
    }
    LayoutOptions options;
    options.locale = "en_US";
    auto game = OpenGame(RealFileSystem(), folder.prefix(), options);
    if (game) opened = std::move(*game);
  }
};

void BM_TextsInEveryLanguage(benchmark::State& state) {
  static const Game game;
  if (!game.opened.indexed) return state.SkipWithError("the game could not be opened");
  const int32_t last = static_cast<int32_t>(kStrings) - 1;
  const ItemRefs refs = {last / 7, last, last / 2, last / 3};
  for (auto _ : state) {
    const auto rows = TextsInEveryLanguage(RealFileSystem(), game.opened, refs);
    if (rows.size() != kLocales.size() || rows[0].texts[1].standing != TextStanding::kOwn) {
      return state.SkipWithError("the languages did not read back");
    }
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_TextsInEveryLanguage)
    ->Name("show_all_languages/15_languages/100000")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace varnelle::bench
