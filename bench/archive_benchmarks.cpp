// Listing the items of a whole game: 10,000 items in three archives, one of each kind, with a
// key that also lists 30,000 other resources and an override folder of 100 items, half of them
// standing in for archive items. Beside it the limit: reading the same files whole.
//
// The game is generated once into a temporary folder that goes when the benchmarks end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "archives/game_items.h"
#include "archives/resource_key.h"
#include "games/opened_game.h"
#include "platform/bytes.h"
#include "platform/file_system.h"
#include "platform/file_toolkit.h"
#include "support/archive_fixtures.h"
#include "support/fixtures.h"

namespace varnelle::bench {
namespace {

using testing::BiffResource;
using testing::MakeBiff;
using testing::MakeBlockBif;
using testing::MakeCompressedBif;
using testing::MakeItem;
using testing::MakeResourceKey;
using testing::TempFolder;
using testing::WriteFile;

constexpr uint32_t kItems = 10'000;
constexpr uint32_t kOtherResources = 30'000;
constexpr uint32_t kOverrideItems = 100;
constexpr uint16_t kSpellType = 0x03EE;

struct Game {
  TempFolder folder;
  std::vector<std::string> files;  // every file a listing reads
  std::string last_item[3];        // the last item of each archive
};

std::string Resref(const char* prefix, uint32_t n) {
  char name[16];
  std::snprintf(name, sizeof name, "%s%05u", prefix, n);
  return name;
}

// An item of a few hundred bytes, as the game's items are with their abilities and effects.
std::string GameItemBytes(uint32_t n) {
  return MakeItem({static_cast<int32_t>(n), static_cast<int32_t>(n + 1), 7, 8}, 114 + n % 700);
}

const Game& TheGame() {
  static Game* game = [] {
    auto* g = new Game;
    const auto& root = g->folder.path();
    std::filesystem::create_directories(root / "data");
    std::filesystem::create_directories(root / "override");
    const char* names[3] = {"data\\ITEMS.BIF", "data\\MAGIC.BIF", "data\\ARMOR.BIF"};
    std::vector<KeyArchive> archives = {
        {names[0], 0, 1}, {names[1], 0, 1}, {names[2], 0, 1}, {"data\\AREAS.BIF", 0, 1}};
    std::vector<KeyResource> resources;
    std::vector<BiffResource> contents[3];
    for (uint32_t n = 0; n < kItems; ++n) {
      const uint32_t archive = n % 3;
      const uint32_t index = static_cast<uint32_t>(contents[archive].size());
      // Every fourth resource of an archive is a spell the listing passes over.
      if (index % 4 == 3) {
        contents[archive].push_back({MakeLocator(0, index), std::string(1500, 's'), kSpellType});
        resources.push_back({Resref("SP", n), kSpellType, MakeLocator(archive, index)});
        --n;
        continue;
      }
      const std::string resref = Resref("IT", n);
      contents[archive].push_back({MakeLocator(0, index), GameItemBytes(n)});
      resources.push_back({resref, kItemType, MakeLocator(archive, index)});
      g->last_item[archive] = resref;
    }
    for (uint32_t n = 0; n < kOtherResources; ++n) {
      resources.push_back({Resref("AR", n), 0x03F2, MakeLocator(3, n % 0x4000)});
    }
    WriteFile(root / "chitin.key", MakeResourceKey(archives, resources));
    WriteFile(root / "data" / "ITEMS.BIF", MakeBiff(contents[0]));
    WriteFile(root / "data" / "MAGIC.BIF", MakeCompressedBif(MakeBiff(contents[1])));
    WriteFile(root / "data" / "ARMOR.BIF", MakeBlockBif(MakeBiff(contents[2])));
    g->files = {(root / "chitin.key").string(), (root / "data" / "ITEMS.BIF").string(),
                (root / "data" / "MAGIC.BIF").string(), (root / "data" / "ARMOR.BIF").string()};
    for (uint32_t n = 0; n < kOverrideItems; ++n) {
      // Half replace items of the archives, half are new.
      const std::string name = n % 2 ? Resref("IT", n * 97 % kItems) : Resref("MOD", n);
      const auto path = root / "override" / (name + ".ITM");
      WriteFile(path, GameItemBytes(n));
      g->files.push_back(path.string());
    }
    return g;
  }();
  return *game;
}

// Takes the files' pages out of the page cache, so that the next read comes from the disk.
void DropFromPageCache(const std::vector<std::string>& files) {
  for (const std::string& path : files) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) std::abort();
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
}

void BM_ListGameItems(benchmark::State& state) {
  const Game& game = TheGame();
  const bool cold = state.range(0) != 0;
  size_t listed = 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      DropFromPageCache(game.files);
      state.ResumeTiming();
    }
    auto items = ListGameItems(RealFileSystem(), game.folder.prefix(), nullptr);
    if (!items) state.SkipWithError(items.message().c_str());
    listed = items ? items->size() : 0;
    benchmark::DoNotOptimize(items);
  }
  state.counters["items"] = static_cast<double>(listed);
}

// The limit: the same files read whole, nothing made of them.
void BM_ReadGameFiles(benchmark::State& state) {
  const Game& game = TheGame();
  const bool cold = state.range(0) != 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      DropFromPageCache(game.files);
      state.ResumeTiming();
    }
    for (const std::string& path : game.files) {
      auto bytes = ReadWholeFile(RealFileSystem(), path);
      if (!bytes) state.SkipWithError(bytes.message().c_str());
      benchmark::DoNotOptimize(bytes);
    }
  }
}

// Decompresses one zlib stream whose size is known.
void Inflate(std::string_view data, size_t size, std::string& out) {
  out.resize(size);
  uLongf length = size;
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                 reinterpret_cast<const Bytef*>(data.data()), data.size()) != Z_OK) {
    std::abort();
  }
}

// The limit when archives are compressed: the same files read whole, and the two compressed
// archives decompressed whole with no checks.
void BM_ReadAndInflateGameFiles(benchmark::State& state) {
  const Game& game = TheGame();
  std::string biff;
  for (auto _ : state) {
    for (size_t i = 0; i < game.files.size(); ++i) {
      auto bytes = ReadWholeFile(RealFileSystem(), game.files[i]);
      if (!bytes) state.SkipWithError(bytes.message().c_str());
      const std::string_view file = *bytes;
      if (i == 2) {  // BIF V1.0: name length, name, sizes, data
        const size_t lengths = 12 + ReadU32(file, 8);
        Inflate(file.substr(lengths + 8), ReadU32(file, lengths), biff);
      } else if (i == 3) {  // BIFC: size, then blocks
        biff.resize(ReadU32(file, 8));
        std::string block;
        for (size_t at = 12, out = 0; at < file.size();) {
          const uint32_t size = ReadU32(file, at);
          const uint32_t compressed = ReadU32(file, at + 4);
          Inflate(file.substr(at + 8, compressed), size, block);
          biff.replace(out, size, block);
          out += size;
          at += 8 + compressed;
        }
      }
      benchmark::DoNotOptimize(biff);
      benchmark::DoNotOptimize(bytes);
    }
  }
}

// One item, the last of its archive: the key is read, the archive found and read up to it.
void BM_ReadGameItem(benchmark::State& state) {
  const Game& game = TheGame();
  const std::string& resref = game.last_item[state.range(0)];
  for (auto _ : state) {
    auto bytes = ReadGameItem(RealFileSystem(), game.folder.prefix(), nullptr, resref);
    if (!bytes) state.SkipWithError(bytes.message().c_str());
    benchmark::DoNotOptimize(bytes);
  }
}

// What Open Game Item... does before it shows its list: every item with its name from the
// string table (20,000 strings), the table opened once for all of them.
void BM_ListGameItemsWithNames(benchmark::State& state) {
  const Game& game = TheGame();
  static const bool table = [&] {
    std::vector<std::string> strings;
    for (uint32_t n = 0; n < 2 * kItems; ++n)
      strings.push_back("Item name number " + std::to_string(n));
    WriteFile(game.folder / "Dialog.tlk", testing::MakeDialogue(strings));
    return true;
  }();
  (void)table;
  auto opened = OpenGame(RealFileSystem(), game.folder.prefix(), LayoutOptions{});
  if (!opened) return state.SkipWithError(opened.message().c_str());
  size_t named = 0;
  for (auto _ : state) {
    auto rows = ListItemsWithNames(RealFileSystem(), *opened);
    if (!rows) state.SkipWithError(rows.message().c_str());
    named = 0;
    for (const ItemRow& row : *rows) named += row.name().has_value();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["named"] = static_cast<double>(named);
}

// Registered with the program's other benchmarks as it starts.
const bool kRegistered = [] {
  const struct {
    const char* name;
    void (*run)(benchmark::State&);
    int64_t arg;
  } benchmarks[] = {
      {"archives/list_10000_items/warm", BM_ListGameItems, 0},
      {"archives/list_10000_items/cold", BM_ListGameItems, 1},
      {"archives/read_files_whole/warm", BM_ReadGameFiles, 0},
      {"archives/read_files_whole/cold", BM_ReadGameFiles, 1},
      {"archives/read_and_inflate_whole/warm", BM_ReadAndInflateGameFiles, 0},
      {"archives/read_item/plain", BM_ReadGameItem, 0},
      {"archives/read_item/bif_v1", BM_ReadGameItem, 1},
      {"archives/read_item/bifc", BM_ReadGameItem, 2},
      {"archives/list_10000_items_with_names", BM_ListGameItemsWithNames, 0},
  };
  for (const auto& b : benchmarks) {
    benchmark::RegisterBenchmark(b.name, b.run)
        ->Arg(b.arg)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  return true;
}();

}  // namespace
}  // namespace varnelle::bench
