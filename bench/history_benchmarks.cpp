// A keen modder's history of saves: 10,000 records, one line each, in the file of one game,
// opened for one item as the window's History opens it: the item's records read (the other
// items' lines passed over unread) and each version looked up in a table of 100,000 strings,
// its texts read and checked. The target is 50 ms, so that the dialog opens at once.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "dialogue_generator.h"
#include "history/history_file.h"
#include "history/item_history.h"
#include "support/fixtures.h"

namespace varnelle::bench {
namespace {

using varnelle::testing::TempFolder;
using varnelle::testing::WriteFile;

constexpr int kRecords = 10000;
constexpr uint32_t kStrings = 100000;

// The history: `items` items saved in turn, kRecords saves in all, each pointing at four
// strings of the table and naming their texts as the save's record does.
struct SavedGame {
  TempFolder folder;
  HistoryFile file;
  std::string table;

  explicit SavedGame(int items) {
    const std::vector<std::string> strings = MakeGameStrings(kStrings);
    table = (folder / "Dialog.tlk").string();
    WriteFile(table, varnelle::testing::MakeDialogue(strings));
    file = {(folder / "history.jsonl").string(), "/home/me/Games/Baldur's Gate II"};
    std::string lines;
    for (int i = 0; i < kRecords; ++i) {
      SaveRecord r;
      r.item = "IT" + std::to_string(1000 + i % items) + ".ITM";
      r.time = "2026-12-14T10:31:05Z";
      r.game = file.game;
      r.file = file.game + "/override/" + r.item;
      r.language = "en_US";
      r.languages = {"en_US", "fr_FR", "de_DE"};
      r.changed = {false, true, false, true};
      for (int32_t k = 0; k < 4; ++k) {
        r.refs_before[k] = static_cast<int32_t>((4 * i + k + 7919) % kStrings);
        r.refs_after[k] = static_cast<int32_t>((4 * i + k) % kStrings);
        r.texts_before[k] = CheckOfText(strings[r.refs_before[k]]);
        r.texts_after[k] = CheckOfText(strings[r.refs_after[k]]);
      }
      lines += SaveRecordLine(r) + "\n";
    }
    WriteFile(file.path, lines);
  }
};

void OpenForOneItem(benchmark::State& state, const SavedGame& game) {
  for (auto _ : state) {
    auto history = ReadHistory(RealFileSystem(), game.file, "IT1007.ITM");
    auto versions = ItemVersions(RealFileSystem(), history->records, game.table, "en_US");
    if (!versions || versions->empty() || (*versions)[0].any_gone()) {
      state.SkipWithError("the history did not read back");
      break;
    }
    benchmark::DoNotOptimize(versions);
  }
}

// 10,000 records of 200 items, 50 of them the item's.
void BM_HistoryOpenForOneItem(benchmark::State& state) {
  static const SavedGame game(200);
  OpenForOneItem(state, game);
}
BENCHMARK(BM_HistoryOpenForOneItem)->Name("history/open_one_item")->Unit(benchmark::kMillisecond);

// The worst case: all 10,000 records the item's.
void BM_HistoryOpenForOneItemOfAll(benchmark::State& state) {
  static const SavedGame game(1);
  for (auto _ : state) {
    auto history = ReadHistory(RealFileSystem(), game.file, "IT1000.ITM");
    auto versions = ItemVersions(RealFileSystem(), history->records, game.table, "en_US");
    benchmark::DoNotOptimize(versions);
  }
}
BENCHMARK(BM_HistoryOpenForOneItemOfAll)
    ->Name("history/open_one_item_of_all")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnelle::bench
