// Help while writing: the game's own words read from a 100,000-string table (time, and the
// memory of the set they are kept in), a 4,000-byte description checked as the window checks it
// while the user types (target: under 5 ms), and varnelle-cli check --all over 1,000 items.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "checks/language.h"
#include "checks/speller.h"
#include "checks/text_checks.h"
#include "checks/words.h"
#include "cli/cli.h"
#include "dialogue_generator.h"
#include "support/archive_fixtures.h"
#include "support/fixtures.h"

namespace varnelle::bench {
namespace {

using varnelle::testing::MakeDialogue;
using varnelle::testing::MakeItem;
using varnelle::testing::TempFolder;
using varnelle::testing::WriteFile;

constexpr uint32_t kTableStrings = 100000;
constexpr uint32_t kItems = 1000;

// A made-up name ("Vorbath", "Kelmirund"), different for every `n`: the table's names of people
// and places, which a real game has tens of thousands of and the generator's words lack.
std::string MadeUpName(uint32_t n) {
  static const char* const kSyllables[] = {"vor", "ba", "kel", "mir", "und", "tha", "zan",
                                           "ria", "dol", "gar", "esh", "qui", "lon", "fe",
                                           "ny",  "ost"};
  std::string out;
  do {
    out += kSyllables[n % 16];
    n /= 16;
  } while (n);
  out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

// The game: a 100,000-string table whose every third string names someone of its own, and
// 1,000 items in override naming its strings.
struct Game {
  TempFolder folder;
  std::string table;
  Game() {
    std::vector<std::string> strings = MakeGameStrings(kTableStrings);
    for (uint32_t k = 0; k < strings.size(); k += 3) strings[k] += " " + MadeUpName(k);
    WriteFile(folder / "dialog.tlk", MakeDialogue(strings));
    table = (folder / "dialog.tlk").string();
    WriteFile(folder / "chitin.key", varnelle::testing::MakeResourceKey({}, {}));
    std::filesystem::create_directory(folder / "override");
    for (uint32_t k = 0; k < kItems; ++k) {
      const auto base = static_cast<int32_t>(k * 97 % (kTableStrings - 4));
      char name[16];
      std::snprintf(name, sizeof name, "IT%04u.ITM", k);
      WriteFile(folder / "override" / name, MakeItem({base, base + 1, base + 2, base + 3}));
    }
  }
};

Game& TheGame() {
  static Game game;
  return game;
}

std::unique_ptr<Speller> English() {
  return OpenSpeller(RealFileSystem(), LanguageOfLocale("en_US").dictionaries,
                     DictionaryFoldersFromEnvironment());
}

void BM_ReadGameWords100k(benchmark::State& state) {
  Game& game = TheGame();
  size_t words = 0, bytes = 0;
  for (auto _ : state) {
    auto set = ReadGameWords(RealFileSystem(), game.table, *TextEncoding::Named("windows-1252"));
    if (!set) {
      state.SkipWithError(set.message().c_str());
      return;
    }
    words = set->size();
    bytes = set->MemoryBytes();
  }
  state.counters["words"] = static_cast<double>(words);
  state.counters["set_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ReadGameWords100k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Check4000ByteDescription(benchmark::State& state) {
  const auto speller = English();
  if (!speller->available()) {
    state.SkipWithError("no English dictionary (scripts/setup.sh installs it)");
    return;
  }
  auto words = ReadGameWords(RealFileSystem(), TheGame().table, TextEncoding::Utf8());
  if (!words) {
    state.SkipWithError(words.message().c_str());
    return;
  }
  // A description of 4,000 bytes, with tokens, a name of the game's and a few slips.
  std::string text;
  for (uint32_t seed = 1; text.size() < 4000; ++seed) {
    text += MakeItemDescription(seed) + "\n\n<CHARNAME> met " + MadeUpName(seed * 3) +
            " by the swrod <PRO_HESHE> <CHARNMAE>.\n\n";
  }
  text.resize(4000);
  CheckContext context;
  context.speller = speller.get();
  context.game_words = &*words;
  context.encoding = TextEncoding::Named("windows-1252");
  size_t findings = 0;
  for (auto _ : state) {
    findings = CheckText(text, context).size();
    benchmark::DoNotOptimize(findings);
  }
  state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_Check4000ByteDescription)->Unit(benchmark::kMillisecond);

void BM_CheckAll1000Items(benchmark::State& state) {
  Game& game = TheGame();
  int status = 0;
  size_t printed = 0;
  for (auto _ : state) {
    std::istringstream in;
    std::ostringstream out, err;
    cli::Environment env;
    env.in = &in;
    env.out = &out;
    env.err = &err;
    status = cli::Main({"--game", game.folder.path().string(), "--encoding", "windows-1252",
                        "check", "--all"},
                       env);
    printed = out.str().size();
  }
  state.counters["exit"] = status;
  state.counters["report_KiB"] = static_cast<double>(printed) / 1024.0;
}
BENCHMARK(BM_CheckAll1000Items)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace varnelle::bench
