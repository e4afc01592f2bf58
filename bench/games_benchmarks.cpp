// The search for installed games on a generated home folder the size of a keen player's: Steam
// with two libraries, GOG's folder and a Wine prefix with a registry of a few megabytes, 650
// candidate folders in all, and 15 games. The search must stay well under 0.2 s, so that
// the game-folder dialog can run it while it opens.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "games/installed_games.h"
#include "platform/file_system.h"
#include "support/fixtures.h"

namespace varnelle::bench {
namespace {

namespace fs = std::filesystem;
using varnelle::testing::TempFolder;
using varnelle::testing::WriteFile;

// A folder that is no game: a few files and a folder, as a program's folder has.
void Program(const fs::path& folder) {
  fs::create_directories(folder / "data");
  for (const char* name : {"program.exe", "readme.txt", "settings.ini", "library.dll"}) {
    WriteFile(folder / name, "x");
  }
}

void OriginalGame(const fs::path& folder) {
  Program(folder);
  fs::create_directories(folder / "Override");
  WriteFile(folder / "chitin.key", "KEY V1  ");
  WriteFile(folder / "dialog.tlk", "TLK V1  ");
}

void EnhancedEdition(const fs::path& folder, const std::string& name) {
  Program(folder);
  WriteFile(folder / "chitin.key", "KEY V1  ");
  WriteFile(folder / "engine.lua", "engine_mode = 0\nengine_name = \"" + name + "\"\n");
  for (const char* locale : {"de_DE", "en_US", "es_ES", "fr_FR", "it_IT", "pl_PL", "ru_RU"}) {
    fs::create_directories(folder / "lang" / locale);
    WriteFile(folder / "lang" / locale / "dialog.tlk", "TLK V1  ");
  }
}

struct Home {
  TempFolder folder;
  InstallSearch search;
  int candidates = 0;

  Home() {
    const fs::path home = folder.path();
    const fs::path steam = home / ".local/share/Steam";
    const fs::path library = home / "SteamLibrary";
    auto some = [&](const fs::path& parent, int count, const std::string& prefix) {
      for (int k = 0; k < count; ++k) Program(parent / (prefix + std::to_string(k)));
      candidates += count;
    };
    some(steam / "steamapps/common", 150, "Steam Game ");
    some(library / "steamapps/common", 100, "Library Game ");
    EnhancedEdition(steam / "steamapps/common/Baldur's Gate Enhanced Edition",
                    "Baldur's Gate - Enhanced Edition");
    EnhancedEdition(library / "steamapps/common/Icewind Dale Enhanced Edition",
                    "Icewind Dale - Enhanced Edition");
    WriteFile(steam / "steamapps/libraryfolders.vdf",
              "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + steam.string() +
                  "\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + library.string() + "\"\n\t}\n}\n");
    fs::create_directories(home / ".steam");
    fs::create_directory_symlink(steam, home / ".steam/steam");

    const fs::path gog = home / "GOG Games";
    for (int k = 0; k < 50; ++k) Program(gog / ("GOG Game " + std::to_string(k)) / "game");
    candidates += 100;
    EnhancedEdition(gog / "Baldur's Gate II Enhanced Edition/game",
                    "Baldur's Gate II - Enhanced Edition");
    for (int k = 0; k < 4; ++k) OriginalGame(gog / ("Original " + std::to_string(k)));

    const fs::path drive = home / ".wine/drive_c";
    for (const char* programs : {"Program Files", "Program Files (x86)"}) {
      for (int vendor = 0; vendor < 25; ++vendor) {
        some(drive / programs / ("Vendor " + std::to_string(vendor)), 5, "Program ");
        ++candidates;
      }
    }
    for (int k = 0; k < 8; ++k) {
      OriginalGame(drive / "Program Files (x86)/Black Isle" / ("Game " + std::to_string(k)));
    }
    fs::create_directories(home / ".wine/dosdevices");
    fs::create_directory_symlink("../drive_c", home / ".wine/dosdevices/c:");
    // A registry of a few megabytes, as a prefix has once a few programs are installed.
    std::string hive = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n";
    for (int k = 0; hive.size() < (3 << 20); ++k) {
      hive += "[Software\\\\Classes\\\\CLSID\\\\{" + std::to_string(100000 + k) +
              "-0000-0000-C000-000000000046}] 1700000000\n#time=1d9f0c2a7b3e4f0\n"
              "@=\"Component " +
              std::to_string(k) + "\"\n\"ThreadingModel\"=\"Both\"\n\n";
    }
    hive +=
        "[Software\\\\Wow6432Node\\\\Microsoft\\\\DirectPlay\\\\Applications\\\\Baldur's Gate] "
        "1700000000\n\"Path\"=\"C:\\\\Program Files (x86)\\\\Black Isle\\\\Game 0\\\\\"\n";
    WriteFile(home / ".wine/system.reg", hive);

    search.home = home.string();
    search.wine_prefixes = {(home / ".wine").string()};
    search.mount_table = "/dev/sda2 / ext4 rw 0 0\nnas:/export /mnt/nas nfs4 rw 0 0\n";
  }
};

void BM_FindInstalledGames(benchmark::State& state) {
  static Home home;
  size_t found = 0;
  for (auto _ : state) {
    found = FindInstalledGames(RealFileSystem(), home.search).size();
    benchmark::DoNotOptimize(found);
  }
  if (found != 15) state.SkipWithError("the generated home holds 15 games");
  state.counters["candidates"] = home.candidates;
  state.counters["games"] = static_cast<double>(found);
}
BENCHMARK(BM_FindInstalledGames)
    ->Name("find_installed_games")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace varnelle::bench
