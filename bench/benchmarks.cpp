// Benchmarks of the engine on game-sized dialogue files. Every measurement runs beside the limit
// the machine sets for the same work (a plain read, a plain copy, an empty window), so that
// bench/run.sh can print how far from that limit the program is.
//
// The dialogue files are generated on first use into a temporary folder that goes when the
// benchmarks end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dialogue_generator.h"
#include "packages/mod_export.h"
#include "packages/mod_files.h"
#include "packages/package_export.h"
#include "packages/package_import.h"
#include "platform/file_system.h"
#include "platform/file_toolkit.h"
#include "strings/save.h"
#include "strings/string_index.h"
#include "support/archive_fixtures.h"
#include "support/fixtures.h"

extern char** environ;

namespace varnelle::bench {
namespace {

using varnelle::testing::MakeDialogue;
using varnelle::testing::MakeItem;
using varnelle::testing::TempFolder;
using varnelle::testing::WriteFile;

// Strings in the dialogue file of the first game, of a modded second game and of the largest
// combined installs.
constexpr std::array<uint32_t, 3> kSizes = {24197, 117015, 319127};
constexpr uint32_t kLargest = kSizes.back();
constexpr char kItemName[] = "SW1H01.ITM";

// ---- Files -------------------------------------------------------------------------------------

TempFolder& Scratch() {
  static TempFolder folder;
  return folder;
}

void Fail(const std::string& what) {
  std::fprintf(stderr, "varnelle_bench: %s\n", what.c_str());
  std::exit(2);
}

void SyncFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) Fail("cannot flush " + path + ": " + std::strerror(errno));
  ::close(fd);
}

// Takes the file's pages out of the page cache, so that the next read comes from the disk.
// The file must have been flushed: only clean pages can go.
void DropFromPageCache(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("cannot open " + path);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

// The bytes of the generated dialogue file with `count` strings, kept on disk only.
const std::string& MasterDialogue(uint32_t count) {
  static std::map<uint32_t, std::string> paths;
  auto it = paths.find(count);
  if (it != paths.end()) return it->second;
  const std::string path = (Scratch() / ("master-" + std::to_string(count) + ".tlk")).string();
  WriteFile(path, MakeDialogue(MakeGameStrings(count)));
  SyncFile(path);
  return paths.emplace(count, path).first->second;
}

// A game folder holding a copy of the generated dialogue file and one item, flushed to disk.
// `use` keeps folders that a benchmark changes apart from those that others only read.
std::string MakeGameFolder(uint32_t count, const std::string& use) {
  const std::filesystem::path folder = Scratch() / (use + "-" + std::to_string(count));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  if (count > 0) {
    std::filesystem::copy_file(MasterDialogue(count), folder / "Dialog.tlk");
    SyncFile((folder / "Dialog.tlk").string());
  }
  const int32_t last = static_cast<int32_t>(count) - 1;
  WriteFile(folder / kItemName, MakeItem({last / 7, last / 3, last / 2, last}));
  SyncFile((folder / kItemName).string());
  return folder.string() + "/";
}

// A game folder that benchmarks only read, made once per size.
const std::string& ReadOnlyGameFolder(uint32_t count) {
  static std::map<uint32_t, std::string> folders;
  auto it = folders.find(count);
  if (it != folders.end()) return it->second;
  return folders.emplace(count, MakeGameFolder(count, "game")).first->second;
}

std::array<std::string, 4> ItemTexts() {
  return {MakeItemName(1), MakeItemName(2), MakeItemDescription(3), MakeItemDescription(4)};
}

// ---- Index build -------------------------------------------------------------------------------

// Reading the dialogue file's entry table cold means from the disk: its pages are dropped from
// the page cache before every round, for the index and its limit alike. Warm means from the page
// cache.
enum class Cache { kWarm, kCold };

void BM_IndexBuild(benchmark::State& state, uint32_t count, Cache cache) {
  const std::string path = ReadOnlyGameFolder(count) + "Dialog.tlk";
  for (auto _ : state) {
    if (cache == Cache::kCold) {
      state.PauseTiming();
      DropFromPageCache(path);
      state.ResumeTiming();
    }
    auto index = BuildStringIndex(RealFileSystem(), path);
    if (!index) state.SkipWithError(index.message().c_str());
    benchmark::DoNotOptimize(index->count());
  }
}

// The limit: open the file, read its header and its whole entry table in one read into a
// buffer that is already in memory, close.
void BM_TableRead(benchmark::State& state, uint32_t count, Cache cache) {
  const std::string path = ReadOnlyGameFolder(count) + "Dialog.tlk";
  std::vector<char> table(size_t{count} * 26);
  benchmark::DoNotOptimize(std::memset(table.data(), 0, table.size()));
  for (auto _ : state) {
    if (cache == Cache::kCold) {
      state.PauseTiming();
      DropFromPageCache(path);
      state.ResumeTiming();
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    char header[18];
    if (::pread(fd, header, sizeof header, 0) != sizeof header ||
        ::pread(fd, table.data(), table.size(), 18) != static_cast<ssize_t>(table.size())) {
      state.SkipWithError("cannot read the entry table");
    }
    ::close(fd);
    benchmark::DoNotOptimize(table.data());
    benchmark::ClobberMemory();
  }
}

// ---- Lookups -----------------------------------------------------------------------------------

// Opening an item looks up its four strings.
std::array<int64_t, 4> FourStrrefs(const StringIndex& index) {
  const int64_t last = index.count() - 1;
  return {last / 7, last / 3, last / 2, last};
}

void BM_ExtractText4(benchmark::State& state, uint32_t count) {
  const std::string path = ReadOnlyGameFolder(count) + "Dialog.tlk";
  auto index = BuildStringIndex(RealFileSystem(), path);
  if (!index) return state.SkipWithError(index.message().c_str());
  const auto strrefs = FourStrrefs(*index);
  for (auto _ : state) {
    for (int64_t strref : strrefs) {
      auto text = ExtractText(RealFileSystem(), path, *index, strref);
      if (!text) state.SkipWithError(text.message().c_str());
      benchmark::DoNotOptimize(text->data());
    }
  }
}

// The limit: one open, four reads into buffers already in memory, one close.
void BM_FourReads(benchmark::State& state, uint32_t count) {
  const std::string path = ReadOnlyGameFolder(count) + "Dialog.tlk";
  auto index = BuildStringIndex(RealFileSystem(), path);
  if (!index) return state.SkipWithError(index.message().c_str());
  const auto strrefs = FourStrrefs(*index);
  std::array<std::string, 4> texts;
  for (size_t k = 0; k < 4; ++k) texts[k].resize(index->lengths[strrefs[k]]);
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    for (size_t k = 0; k < 4; ++k) {
      const auto at = static_cast<off_t>(index->string_data_offset + index->offsets[strrefs[k]]);
      if (::pread(fd, texts[k].data(), texts[k].size(), at) !=
          static_cast<ssize_t>(texts[k].size())) {
        state.SkipWithError("cannot read a string");
      }
    }
    ::close(fd);
    benchmark::DoNotOptimize(texts[0].data());
  }
}

// ---- Save --------------------------------------------------------------------------------------

// A whole save: the new dialogue file written and flushed, the backup, the replacement, the item.
// With `female`, the game also has dialogF.tlk, and both tables are written, backed up and
// replaced. Every round appends four more strings to the same game folder (104 bytes of entries
// and the texts: nothing beside the size of the file). The files are in the page cache.
void BM_Save(benchmark::State& state, uint32_t count, bool female) {
  const std::string folder = MakeGameFolder(count, female ? "save-female" : "save");
  if (female) {
    std::filesystem::copy_file(folder + "Dialog.tlk", folder + "dialogF.tlk");
    SyncFile(folder + "dialogF.tlk");
  }
  auto index = BuildStringIndex(RealFileSystem(), folder + "Dialog.tlk");
  if (!index) return state.SkipWithError(index.message().c_str());
  const auto texts = ItemTexts();
  for (auto _ : state) {
    SaveOutcome outcome =
        SaveItemTexts(RealFileSystem(), DialogueTablesIn(RealFileSystem(), folder),
                      folder + kItemName, texts, *index);
    if (!outcome.status.ok()) state.SkipWithError(outcome.status.message().c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (female ? 2 : 1) *
                          static_cast<int64_t>(std::filesystem::file_size(folder + "Dialog.tlk")));
}

// A plain copy of `from` over `to`, as the system's copy command makes it (in the kernel where it
// can), then flushed to disk. The limit of every operation that writes a file whole.
void CopyFlushLoop(benchmark::State& state, const std::string& from, const std::string& to) {
  const auto size = static_cast<size_t>(std::filesystem::file_size(from));
  std::vector<char> buffer(128 * 1024);
  for (auto _ : state) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (in < 0 || out < 0) return state.SkipWithError("cannot open the copy");
    size_t done = 0;
    while (done < size) {
      ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size - done, 0);
      if (n <= 0) {  // no copy in the kernel here: through a buffer
        n = ::read(in, buffer.data(), buffer.size());
        if (n <= 0 || ::write(out, buffer.data(), static_cast<size_t>(n)) != n) {
          return state.SkipWithError("cannot copy");
        }
      }
      done += static_cast<size_t>(n);
    }
    if (::fsync(out) != 0) state.SkipWithError("cannot flush the copy");
    ::close(out);
    ::close(in);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

// The save's limit: a copy of the same dialogue file, over the copy of the round before.
void BM_CopyFlush(benchmark::State& state, uint32_t count) {
  const std::string folder = MakeGameFolder(count, "copy");
  CopyFlushLoop(state, folder + "Dialog.tlk", folder + "Dialog.copy");
}

// The least any crash-safe replacement does: the same bytes written to a new file (in the kernel
// where it can), the file flushed, renamed over the old one, the folder flushed. For each of
// `files`, their folder flushed once at the end. With `flush_at_once` above 1, every file is
// copied first and the copies flushed that many at a time, as the file system then commits them
// together.
void DurableCopyLoop(benchmark::State& state, const std::vector<std::string>& files,
                     const std::vector<std::string>& folders, size_t flush_at_once = 1) {
  int64_t bytes = 0;
  auto flush = [&](int fd) {
    if (::fsync(fd) != 0) state.SkipWithError("cannot flush the copy");
  };
  for (auto _ : state) {
    std::vector<int> copies;
    for (const std::string& from : files) {
      const std::string temp = from + ".copy.new";
      ::unlink(temp.c_str());
      const auto size = static_cast<size_t>(std::filesystem::file_size(from));
      int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
      int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (in < 0 || out < 0) return state.SkipWithError("cannot open the copy");
      for (size_t done = 0; done < size;) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size - done, 0);
        if (n <= 0) return state.SkipWithError("cannot copy");
        done += static_cast<size_t>(n);
      }
      ::close(in);
      if (flush_at_once == 1) {
        flush(out);
        ::close(out);
        const std::string to = from + ".copy";
        if (::rename(temp.c_str(), to.c_str()) != 0) state.SkipWithError("cannot rename the copy");
      } else {
        copies.push_back(out);
      }
      bytes += static_cast<int64_t>(size);
    }
    if (flush_at_once > 1) {
      std::atomic<size_t> next{0};
      auto work = [&] {
        for (size_t i = next++; i < copies.size(); i = next++) flush(copies[i]);
      };
      std::vector<std::thread> helpers;
      for (size_t t = 1; t < flush_at_once; ++t) helpers.emplace_back(work);
      work();
      for (std::thread& helper : helpers) helper.join();
      for (size_t i = 0; i < files.size(); ++i) {
        ::close(copies[i]);
        const std::string temp = files[i] + ".copy.new";
        const std::string to = files[i] + ".copy";
        if (::rename(temp.c_str(), to.c_str()) != 0) state.SkipWithError("cannot rename the copy");
      }
    }
    for (const std::string& folder : folders) {
      int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dir < 0 || ::fsync(dir) != 0) state.SkipWithError("cannot flush the folder");
      ::close(dir);
    }
  }
  state.SetBytesProcessed(bytes);
}

// The save's limit: a durable copy of the table (both tables when the game has dialogF.tlk).
void BM_DurableCopy(benchmark::State& state, uint32_t count, bool female) {
  const std::string folder = MakeGameFolder(count, female ? "durable-female" : "durable");
  std::vector<std::string> files = {folder + "Dialog.tlk"};
  if (female) {
    std::filesystem::copy_file(folder + "Dialog.tlk", folder + "dialogF.tlk");
    files.push_back(folder + "dialogF.tlk");
  }
  DurableCopyLoop(state, files, {folder});
}

// ---- Save into every language ------------------------------------------------------------------

// An Enhanced Edition of 15 languages, two tables each, 100,000 strings a table.
constexpr uint32_t kLanguageStrings = 100000;
constexpr std::array<const char*, 15> kLocales = {
    "cs_CZ", "de_DE", "en_US", "es_ES", "fr_FR", "hu_HU", "it_IT", "ja_JP",
    "ko_KR", "pl_PL", "pt_BR", "ru_RU", "tr_TR", "uk_UA", "zh_CN"};

// The game folder of `use`, its 30 tables flushed; en_US is the language edited.
DialogueTables MakeLanguagesFolder(const std::string& use, std::string& folder) {
  folder = MakeGameFolder(0, use);
  DialogueTables tables;
  tables.locale = "en_US";
  for (const char* locale : kLocales) {
    const std::string language = folder + "lang/" + locale + "/";
    std::filesystem::create_directories(language);
    LanguageTables names{locale, language + "dialog.tlk", language + "dialogF.tlk"};
    for (const std::string* table : {&names.main, &names.female}) {
      std::filesystem::copy_file(MasterDialogue(kLanguageStrings), *table);
      SyncFile(*table);
    }
    if (names.locale == tables.locale) {
      tables.main = names.main;
      tables.female = names.female;
    } else {
      tables.other_languages.push_back(names);
    }
  }
  const int32_t last = static_cast<int32_t>(kLanguageStrings) - 1;
  WriteFile(folder + kItemName, MakeItem({last / 7, last / 3, last / 2, last}));
  SyncFile(folder + kItemName);
  return tables;
}

// A save into every language: 30 tables written and flushed, backed up, replaced, 15 folders
// flushed, then the item. Every round appends four more strings to every table.
void BM_SaveLanguages(benchmark::State& state) {
  std::string folder;
  const DialogueTables tables = MakeLanguagesFolder("save-languages", folder);
  auto index = BuildStringIndex(RealFileSystem(), tables.main);
  if (!index) return state.SkipWithError(index.message().c_str());
  const auto texts = ItemTexts();
  for (auto _ : state) {
    SaveOutcome outcome =
        SaveItemTexts(RealFileSystem(), tables, folder + kItemName, texts, *index);
    if (!outcome.status.ok()) state.SkipWithError(outcome.status.message().c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * kLocales.size() *
                          static_cast<int64_t>(std::filesystem::file_size(tables.main)));
}

// Its limit: a durable copy of the 30 tables, each language folder flushed once.
void BM_DurableCopyLanguages(benchmark::State& state) {
  std::string folder;
  const DialogueTables tables = MakeLanguagesFolder("durable-languages", folder);
  std::vector<std::string> files = {tables.main, tables.female}, folders = {FolderOf(tables.main)};
  for (const LanguageTables& language : tables.other_languages) {
    files.push_back(language.main);
    files.push_back(language.female);
    folders.push_back(FolderOf(language.main));
  }
  DurableCopyLoop(state, files, folders);
}

// ---- Packages ----------------------------------------------------------------------------------

constexpr size_t kBigItemSize = 1 << 20;
constexpr char kBigItemName[] = "BIGITEM.ITM";

// A game folder with a 1 MB item, and a folder for its package.
std::string MakePackageFolder(const std::string& use) {
  const std::string folder = MakeGameFolder(0, use);
  WriteFile(folder + kBigItemName, MakeItem({1, 2, 3, 4}, kBigItemSize));
  SyncFile(folder + kBigItemName);
  std::filesystem::create_directories(folder + "packages");
  return folder;
}

// Export: the item and its four texts packed into a package, written whole and flushed.
void BM_Export(benchmark::State& state) {
  const std::string folder = MakePackageFolder("export");
  const auto texts = ItemTexts();
  for (auto _ : state) {
    auto package = ExportPackage(RealFileSystem(), folder + kBigItemName, kBigItemName,
                                 folder + "packages", texts);
    if (!package) state.SkipWithError(package.message().c_str());
  }
}

// Import: the package read and checked, its item installed into Override and flushed.
void BM_Import(benchmark::State& state) {
  const std::string folder = MakePackageFolder("import");
  auto package = ExportPackage(RealFileSystem(), folder + kBigItemName, kBigItemName,
                               folder + "packages", ItemTexts());
  if (!package) return state.SkipWithError(package.message().c_str());
  ImportChoices replacing;  // every round but the first replaces the item the last installed
  replacing.replace = true;
  for (auto _ : state) {
    auto item = ImportPackage(RealFileSystem(), *package, folder, replacing);
    if (!item) state.SkipWithError(item.message().c_str());
  }
}

// The limit of both: a copy of the same 1 MB item, plus a flush.
void BM_ItemCopyFlush(benchmark::State& state) {
  const std::string folder = MakePackageFolder("item-copy");
  CopyFlushLoop(state, folder + kBigItemName, folder + "BIGITEM.copy");
}

// The export's limit: a durable copy of the package it writes; the import's: of the item.
void BM_PackageDurableCopy(benchmark::State& state, bool package) {
  const std::string folder = MakePackageFolder(package ? "package-durable" : "item-durable");
  std::string file = folder + kBigItemName;
  if (package) {
    auto written = ExportPackage(RealFileSystem(), folder + kBigItemName, kBigItemName,
                                 folder + "packages", ItemTexts());
    if (!written) return state.SkipWithError(written.message().c_str());
    file = *written;
  }
  DurableCopyLoop(state, {file}, {FolderOf(file)});
}

// ---- A mod of many items ----------------------------------------------------------------------

constexpr size_t kModItems = 500;
constexpr size_t kModLanguages = 15;

// 500 items of 400 bytes on disk, each with names and descriptions of a few hundred bytes in 15
// languages (as in an Enhanced Edition), a tenth of the names shared by two items.
ModOfItems MakeModOfItems(const std::string& folder) {
  const char* const locales[kModLanguages] = {"en_US", "de_DE", "fr_FR", "es_ES", "it_IT",
                                              "pl_PL", "ru_RU", "cs_CZ", "ja_JP", "ko_KR",
                                              "zh_CN", "pt_BR", "tr_TR", "uk_UA", "hu_HU"};
  std::filesystem::create_directories(folder + "items");
  ModOfItems mod;
  mod.items.reserve(kModItems);
  mod.folder = folder + "mods";
  std::filesystem::create_directories(mod.folder);
  for (size_t i = 0; i < kModItems; ++i) {
    ModItem& item = mod.items.emplace_back();
    item.item_name = "IT" + std::to_string(100000 + i) + ".ITM";
    item.item_path = folder + "items/" + item.item_name;
    WriteFile(item.item_path, MakeItem({1, 2, 3, 4}, 400));
    for (size_t l = 0; l < kModLanguages; ++l) {
      ModLanguage language{locales[l], ModLanguageForLocale(locales[l]), {}};
      const auto seed = static_cast<uint32_t>(4 * (i * kModLanguages + l));
      language.texts = {MakeItemName(seed), MakeItemName(seed + 1), MakeItemDescription(seed + 2),
                        MakeItemDescription(seed + 3)};
      if (i % 10 == 1) language.texts[0] = mod.items[i - 1].languages[l].texts[0];
      item.languages.push_back(std::move(language));
    }
  }
  return mod;
}

// The export of a mod of 500 items in 15 languages: every file written and flushed under the
// temporary name, the folders flushed, renamed into place. Each round writes a mod of its own
// name; the one before is removed, and the removal flushed, while the clock is stopped.
void BM_ModExport(benchmark::State& state) {
  const std::string folder = MakeGameFolder(0, "mod-export");
  ModOfItems mod = MakeModOfItems(folder);
  int round = 0;
  for (auto _ : state) {
    mod.mod_name = "pack" + std::to_string(round++);
    auto written = ExportMod(RealFileSystem(), mod);
    if (!written) return state.SkipWithError(written.message().c_str());
    state.PauseTiming();
    std::filesystem::remove_all(written->path);
    SyncFile(mod.folder);
    state.ResumeTiming();
  }
}

// Its limit: a durable copy of every file of the mod, each of its folders flushed once; the
// copies flushed eight at a time, as the export flushes its files, or one after another.
void BM_ModDurableCopy(benchmark::State& state, size_t flush_at_once) {
  const std::string folder = MakeGameFolder(0, "mod-durable");
  ModOfItems mod = MakeModOfItems(folder);
  mod.mod_name = "pack";
  auto written = ExportMod(RealFileSystem(), mod);
  if (!written) return state.SkipWithError(written.message().c_str());
  std::vector<std::string> files;
  std::vector<std::string> folders = {written->path};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(written->path)) {
    (entry.is_directory() ? folders : files).push_back(entry.path().string());
  }
  DurableCopyLoop(state, files, folders, flush_at_once);
}

// ---- Memory of a save --------------------------------------------------------------------------

int64_t StatusKilobytes(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) return std::stoll(line.substr(key.size()));
  }
  return -1;
}

// Run in a fresh process (`varnelle_bench --save-memory FOLDER`), so that nothing the benchmarks
// allocated before hides what the save allocates: indexes the folder's dialogue file as the
// program does at start-up, then saves once. Prints the resident memory just before the save
// and its high-water mark during the save, in kB.
int MeasureSaveMemory(const std::string& folder) {
  auto index = BuildStringIndex(RealFileSystem(), folder + "Dialog.tlk");
  if (!index) Fail(index.message());
  const auto texts = ItemTexts();
  const int64_t before = StatusKilobytes("VmRSS");
  {
    // Sets the high-water mark back to the memory in use now.
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";
  }
  SaveOutcome outcome = SaveItemTexts(RealFileSystem(), DialogueTablesIn(RealFileSystem(), folder),
                                      folder + kItemName, texts, *index);
  if (!outcome.status.ok()) Fail(outcome.status.message());
  const int64_t peak = StatusKilobytes("VmHWM");
  std::printf("%lld %lld\n", static_cast<long long>(before), static_cast<long long>(peak));
  return 0;
}

std::string SelfPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// Runs `args` in `folder` with the environment `env`, its output into the file `out`, and waits
// for it to end. True when it ended well.
bool Run(std::vector<std::string> args, std::vector<std::string> env, const std::string& folder,
         const std::string& out) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// This process's environment without the variables named in `drop`.
std::vector<std::string> Environment(const std::vector<std::string>& drop) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string s = *e;
    bool keep = true;
    for (const auto& name : drop) keep = keep && s.rfind(name + "=", 0) != 0;
    if (keep) env.push_back(s);
  }
  return env;
}

void BM_SaveMemory(benchmark::State& state, uint32_t count) {
  int64_t before = 0;
  int64_t peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string folder = MakeGameFolder(count, "memory");
    const std::string out = folder + "memory.txt";
    state.ResumeTiming();
    if (!Run({SelfPath(), "--save-memory", folder}, Environment({}), folder, out)) {
      return state.SkipWithError("the save failed");
    }
    std::ifstream in(out);
    in >> before >> peak;
  }
  state.counters["before_kB"] = static_cast<double>(before);
  state.counters["peak_kB"] = static_cast<double>(peak);
  state.counters["added_kB"] = static_cast<double>(peak - before);
}

// ---- Start-up ----------------------------------------------------------------------------------

// Starts `program` in `folder` with no screen, asks it to quit once its main window is shown,
// and waits for it to end.
bool RunUntilShown(const std::string& program, const std::string& folder,
                   const std::string& argument = {}) {
  auto env = Environment({"QT_QPA_PLATFORM", "WINEPREFIX", "VARNELLE_EXIT_AFTER_SHOW"});
  env.push_back("QT_QPA_PLATFORM=offscreen");
  env.push_back("VARNELLE_EXIT_AFTER_SHOW=1");
  // No real game is ever looked at: the program uses the working folder as its game folder.
  env.push_back("WINEPREFIX=" + folder + ".no-wine-prefix");
  std::vector<std::string> args = {program};
  if (!argument.empty()) args.push_back(argument);
  return Run(std::move(args), std::move(env), folder, "/dev/null");
}

// The program itself on a game folder whose dialogue file holds `count` strings (none: no
// dialogue file). Warm: the libraries and the file are in the page cache after the first round.
void BM_StartUp(benchmark::State& state, uint32_t count) {
  const std::string folder = count > 0 ? ReadOnlyGameFolder(count) : MakeGameFolder(0, "empty");
  for (auto _ : state) {
    if (!RunUntilShown(VARNELLE_APP_PATH, folder)) return state.SkipWithError("varnelle failed");
  }
}

// The limit: an empty Qt main window, shown and closed the same way. With `with_text`, the
// window shows one line of text, which costs the loading of the system's fonts.
void BM_EmptyWindowStartUp(benchmark::State& state, bool with_text) {
  const std::string folder = MakeGameFolder(0, "empty");
  for (auto _ : state) {
    if (!RunUntilShown(VARNELLE_EMPTY_WINDOW_PATH, folder, with_text ? "--with-text" : "")) {
      return state.SkipWithError("the empty window failed");
    }
  }
}

// ---- The command line --------------------------------------------------------------------------

// A game folder the command line accepts: the generated table, an item, and a resource key.
const std::string& CommandLineGame() {
  static const std::string folder = [] {
    std::string f = MakeGameFolder(kLargest, "cli");
    WriteFile(f + "chitin.key", testing::MakeResourceKey({}, {}));
    return f;
  }();
  return folder;
}

// `varnelle-cli show` of the item, as a script runs it: a whole process.
void BM_CliShow(benchmark::State& state) {
  const std::string folder = CommandLineGame();
  auto env = Environment({"WINEPREFIX"});
  env.push_back("WINEPREFIX=" + folder + ".no-wine-prefix");
  for (auto _ : state) {
    if (!Run({VARNELLE_CLI_PATH, "--game", folder, "show", folder + kItemName}, env, folder,
             "/dev/null")) {
      return state.SkipWithError("varnelle-cli failed");
    }
  }
}

// The limit: a process that only reads the item's four references and their four strings from
// the table and prints them (bench/four_strings.cpp).
void BM_FourStringsProcess(benchmark::State& state) {
  const std::string folder = CommandLineGame();
  for (auto _ : state) {
    if (!Run({VARNELLE_FOUR_STRINGS_PATH, folder + "Dialog.tlk", folder + kItemName},
             Environment({}), folder, "/dev/null")) {
      return state.SkipWithError("four_strings failed");
    }
  }
}

// A game folder `varnelle-cli set` saves into: the largest table, an item, and a resource key.
const std::string& CommandLineSaveGame() {
  static const std::string folder = [] {
    std::string f = MakeGameFolder(kLargest, "cli-set");
    WriteFile(f + "chitin.key", testing::MakeResourceKey({}, {}));
    return f;
  }();
  return folder;
}

// `varnelle-cli set` of one text of the item, as a script runs it: a whole process, from its
// start to the item pointed at four new strings of the flushed table.
void BM_CliSet(benchmark::State& state) {
  const std::string folder = CommandLineSaveGame();
  auto env = Environment({"WINEPREFIX"});
  env.push_back("WINEPREFIX=" + folder + ".no-wine-prefix");
  int round = 0;
  for (auto _ : state) {
    const std::string name = "Sun Blade " + std::to_string(++round);
    if (!Run({VARNELLE_CLI_PATH, "--game", folder, "set", folder + kItemName,
              "--identified-name", name},
             env, folder, "/dev/null")) {
      return state.SkipWithError("varnelle-cli set failed");
    }
  }
}

// The limit: a whole process that durably copies the same table (bench/durable_copy.cpp).
void BM_DurableCopyProcess(benchmark::State& state) {
  const std::string folder = CommandLineSaveGame();
  for (auto _ : state) {
    if (!Run({VARNELLE_DURABLE_COPY_PATH, folder + "Dialog.tlk", folder + "Dialog.copy"},
             Environment({}), folder, "/dev/null")) {
      return state.SkipWithError("the durable copy failed");
    }
  }
}

// ---- Registration ------------------------------------------------------------------------------

// Registers one measure, timed by the wall clock (what the user waits for) in `unit`.
template <typename... Args>
benchmark::internal::Benchmark* Timed(const std::string& name, benchmark::TimeUnit unit,
                                      Args&&... args) {
  return benchmark::RegisterBenchmark(name.c_str(), std::forward<Args>(args)...)
      ->Unit(unit)
      ->UseRealTime();
}

void RegisterAll() {
  constexpr benchmark::TimeUnit kMs = benchmark::kMillisecond;
  for (uint32_t n : kSizes) {
    const std::string s = std::to_string(n);
    for (Cache cache : {Cache::kWarm, Cache::kCold}) {
      const std::string c = cache == Cache::kWarm ? "warm" : "cold";
      Timed("index_build/" + c + "/" + s, kMs, BM_IndexBuild, n, cache);
      Timed("table_read/" + c + "/" + s, kMs, BM_TableRead, n, cache);
    }
    Timed("extract_text_4/" + s, benchmark::kMicrosecond, BM_ExtractText4, n);
    Timed("four_reads/" + s, benchmark::kMicrosecond, BM_FourReads, n);
    Timed("save/" + s, kMs, BM_Save, n, false);
    Timed("copy_flush/" + s, kMs, BM_CopyFlush, n);
    Timed("durable_copy/" + s, kMs, BM_DurableCopy, n, false);
    Timed("save_two_tables/" + s, kMs, BM_Save, n, true);
    Timed("durable_copy_two/" + s, kMs, BM_DurableCopy, n, true);
  }
  Timed("save_languages/" + std::to_string(kLanguageStrings), kMs, BM_SaveLanguages);
  Timed("durable_copy_languages/" + std::to_string(kLanguageStrings), kMs,
        BM_DurableCopyLanguages);
  Timed("package_durable_copy_1mb", kMs, BM_PackageDurableCopy, true);
  Timed("item_durable_copy_1mb", kMs, BM_PackageDurableCopy, false);
  Timed("cli/show", kMs, BM_CliShow);
  Timed("cli/four_strings_process", kMs, BM_FourStringsProcess);
  // One process a repetition, 21 of them, the median kept: whole processes are noisy.
  for (auto* whole : {Timed("cli/set", kMs, BM_CliSet),
                      Timed("cli/durable_copy_process", kMs, BM_DurableCopyProcess)}) {
    whole->Iterations(1)->Repetitions(21);
  }
  Timed("save_memory/" + std::to_string(kLargest), kMs, BM_SaveMemory, kLargest)->Iterations(1);
  Timed("startup/varnelle/" + std::to_string(kLargest), kMs, BM_StartUp, kLargest);
  Timed("startup/varnelle/0", kMs, BM_StartUp, 0u);
  Timed("startup/empty_window", kMs, BM_EmptyWindowStartUp, false);
  Timed("startup/empty_window_with_text", kMs, BM_EmptyWindowStartUp, true);
  Timed("export_1mb", kMs, BM_Export);
  Timed("mod_export/500_items_15_languages", kMs, BM_ModExport);
  Timed("mod_durable_copy/500_items_15_languages", kMs, BM_ModDurableCopy, 8);
  Timed("mod_durable_copy_one_by_one/500_items_15_languages", kMs, BM_ModDurableCopy, 1);
  Timed("import_1mb", kMs, BM_Import);
  Timed("item_copy_flush_1mb", kMs, BM_ItemCopyFlush);
}

}  // namespace
}  // namespace varnelle::bench

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--save-memory") {
    return varnelle::bench::MeasureSaveMemory(argv[2]);
  }
  varnelle::bench::RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
