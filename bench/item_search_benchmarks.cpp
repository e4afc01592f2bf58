// The Open Game Item list's search over 10,000 items, each with two names and two descriptions
// of a few hundred characters in windows-1252: what each keystroke in the Find box costs. Each
// keystroke's filtering must stay under 30 ms, so that the list follows typing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "editor/item_search.h"

namespace varnelle::bench {
namespace {

std::vector<ItemRow> TenThousandItems() {
  const char* const words[] = {"sword", "of",    "the",  "ancient", "realm", "blade", "\xE9p\xE9\x65",
                               "worn",  "by",    "a",    "king",    "who",   "ruled", "Amn",
                               "STATISTICS:", "THAC0", "+2", "Damage:", "1d8", "slashing"};
  std::vector<ItemRow> rows(10000);
  unsigned seed = 7;
  auto text = [&](size_t length) {
    std::string out;
    while (out.size() < length) {
      seed = seed * 1103515245u + 12345u;
      out += words[(seed >> 16) % std::size(words)];
      out += (seed >> 8) % 13 == 0 ? "\r\n" : " ";
    }
    return out;
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i].resref = "IT" + std::to_string(100000 + i);
    rows[i].texts = {text(12), text(24), text(300), text(700)};
  }
  return rows;
}

// One iteration: the keystrokes of "trollclaw", each filtering the whole list again, as the
// dialog does; the time reported is per keystroke.
void BM_ItemSearchKeystroke(benchmark::State& state) {
  static const std::vector<ItemRow> rows = TenThousandItems();
  static const ItemSearch search(rows, *TextEncoding::Named("windows-1252"));
  const std::string typed = "trollclaw";
  for (auto _ : state) {
    for (size_t n = 1; n <= typed.size(); ++n) {
      benchmark::DoNotOptimize(search.Matching(std::string_view(typed).substr(0, n)));
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * typed.size()));
}
BENCHMARK(BM_ItemSearchKeystroke)->Name("item_search_keystroke")->Unit(benchmark::kMillisecond);

// Building the search when the dialog opens: every text decoded and folded once.
void BM_ItemSearchBuild(benchmark::State& state) {
  static const std::vector<ItemRow> rows = TenThousandItems();
  const TextEncoding encoding = *TextEncoding::Named("windows-1252");
  for (auto _ : state) benchmark::DoNotOptimize(ItemSearch(rows, encoding));
}
BENCHMARK(BM_ItemSearchBuild)->Name("item_search_build")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnelle::bench
