// The games installed on this machine, for the user to pick from: Steam's libraries, GOG's
// folder, and the Wine prefixes (the folder their registry names, and their program folders).
//
// The search is quick and stays on this machine: it reads a few settings files and lists a
// few hundred folders, and it never looks at a folder on a network file system (a server that
// is slow or gone would hold the program up), even through a local link into one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace varnelle {

// Folders listed by one search at most, whatever the machine holds.
inline constexpr size_t kMaxSearchListings = 4000;

enum class InstallSource { kWineRegistry, kSteam, kGog, kWinePrefix };

// "Wine registry", "Steam", "GOG", "Wine prefix".
std::string_view InstallSourceName(InstallSource source);

struct FoundGame {
  // Where the game really is: every link along the way followed; no final separator.
  std::string folder;
  // What to show: an Enhanced Edition's engine_name when its engine.lua names it, otherwise the
  // folder's name (the folder above for GOG's ".../<name>/game").
  std::string name;
  InstallSource source = InstallSource::kSteam;
  bool enhanced_edition = false;
};

struct InstallSearch {
  std::string home;                        // the user's home folder
  std::vector<std::string> wine_prefixes;  // looked in, in this order
  std::string mount_table;                 // the text of /proc/self/mounts
};

// The search for this user: $HOME; the Wine prefixes $WINEPREFIX, ~/.wine and those under
// ~/.local/share/wineprefixes/; this machine's mount table.
InstallSearch InstallSearchFromEnvironment(FileSystem& fs);

// Every folder that holds a game (chitin.key and a dialogue table), each once, in the order
// found: the Wine registries' folders, then Steam, GOG and the Wine prefixes' program folders;
// within a source by folder name. Steam's libraries are the Steam folders themselves
// (~/.local/share/Steam, ~/.steam/steam, ~/.steam/debian-installation, the Flatpak's) and those
// their libraryfolders.vdf lists; a game is in a library's steamapps/common/. GOG's games are
// in ~/GOG Games/<name>/ or ~/GOG Games/<name>/game/. A prefix's program folders are
// drive_c/Program Files, drive_c/Program Files (x86) and drive_c/GOG Games, with games one or
// two levels below (a vendor's folder, then the game's).
std::vector<FoundGame> FindInstalledGames(FileSystem& fs, const InstallSearch& search);

}  // namespace varnelle
