#include "games/installed_games.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>  // lexically_normal: names only, no disk
#include <optional>
#include <set>

#include "games/game_layout.h"
#include "games/game_location.h"
#include "games/settings_files.h"
#include "games/vdf.h"
#include "platform/drives.h"
#include "platform/file_toolkit.h"

namespace varnelle {
namespace {

// Sub-folders looked at in one folder at most.
constexpr size_t kMaxSubfolders = 1000;
// Links followed along one path at most, as the system itself does.
constexpr int kMaxLinks = 40;

// Where Steam keeps itself, under the home folder.
constexpr const char* kSteamRoots[] = {
    ".local/share/Steam",
    ".steam/steam",
    ".steam/debian-installation",
    ".var/app/com.valvesoftware.Steam/.local/share/Steam",
};

// A Wine prefix's program folders.
constexpr const char* kProgramFolders[] = {"Program Files", "Program Files (x86)", "GOG Games"};

// The path with "." and ".." worked out, doubled separators joined and no final separator.
std::string Normal(const std::string& path) {
  if (path.empty()) return path;
  std::string normal = std::filesystem::path(path).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

// Whether `path` lies on one of the `network` mount points.
bool OnNetworkMount(const std::vector<std::string>& network, const std::string& path) {
  return std::any_of(network.begin(), network.end(), [&](const std::string& mount_point) {
    return mount_point == "/" || path == mount_point ||
           (path.starts_with(mount_point) && path[mount_point.size()] == '/');
  });
}

// The components of an absolute path, last first.
std::vector<std::string> ReversedComponents(const std::string& path) {
  std::vector<std::string> components;
  size_t end = path.size();
  while (end > 0) {
    const size_t slash = path.rfind('/', end - 1);
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    if (end > start && path.compare(start, end - start, ".") != 0) {
      components.push_back(path.substr(start, end - start));
    }
    if (slash == std::string::npos) break;
    end = slash;
  }
  return components;
}

// The folder names among `entries`, by name, without hidden ones.
std::vector<std::string> Subfolders(const std::vector<FolderEntry>& entries) {
  std::vector<std::string> names;
  for (const FolderEntry& entry : entries) {
    if (entry.is_folder && !entry.is_hidden) names.push_back(entry.name);
  }
  std::sort(names.begin(), names.end());
  if (names.size() > kMaxSubfolders) names.resize(kMaxSubfolders);
  return names;
}

// Walks the places games are kept. Every folder is reached by where it really is: links are
// followed before a folder is looked at, so that a local link into a network file system leads
// nowhere, and a folder reached by two ways is one folder.
class Search {
 public:
  Search(FileSystem& fs, const InstallSearch& search)
      : fs_(fs), search_(search), network_(NetworkMountPoints(search.mount_table)) {}

  std::vector<FoundGame> Run() {
    for (const std::string& prefix : search_.wine_prefixes) WineRegistry(prefix);
    if (!search_.home.empty()) {
      Steam(search_.home);
      Gog(search_.home);
    }
    for (const std::string& prefix : search_.wine_prefixes) WinePrograms(prefix);
    return std::move(found_);
  }

 private:
  bool OnNetwork(const std::string& path) const { return OnNetworkMount(network_, path); }

  // Where `path` really is: every link along it followed, through the file system in use, and
  // never into a network file system (nothing then, as for a path that is not absolute). A part
  // that cannot be followed (missing) is kept as written.
  std::optional<std::string> Real(const std::string& path) {
    const std::string normal = Normal(path);
    if (!normal.starts_with('/') || OnNetwork("/")) return std::nullopt;
    std::vector<std::string> pending = ReversedComponents(normal);
    std::string resolved = "/";
    for (int links = 0; !pending.empty();) {
      const std::string name = std::move(pending.back());
      pending.pop_back();
      if (name == "..") {
        resolved = FolderOf(resolved).empty() ? "/" : FolderOf(resolved);
        continue;
      }
      const std::string next = JoinPath(resolved, name);
      if (OnNetwork(next)) return std::nullopt;
      auto target = fs_.ReadLink(next);  // one step: the next is checked first
      if (!target || *target == next) {
        resolved = next;
        continue;
      }
      // A link: what it leads to takes its place and is followed in turn, its ".." steps taken
      // from the folder the link really is in.
      if (++links > kMaxLinks || !target->starts_with('/')) return std::nullopt;
      std::vector<std::string> more = ReversedComponents(*target);
      pending.insert(pending.end(), more.begin(), more.end());
      resolved.assign(1, '/');
    }
    return resolved;
  }

  // Where the entry `name` of the real folder `folder` really is: one look unless it is a link.
  std::optional<std::string> RealChild(const std::string& folder, const std::string& name) {
    const std::string child = JoinPath(folder, name);
    if (OnNetwork(child)) return std::nullopt;
    auto target = fs_.ReadLink(child);
    if (!target) return std::nullopt;
    return *target == child ? child : Real(*target);
  }

  // The entries of a real folder; nothing when it cannot be listed or the search has listed all
  // it may.
  std::optional<std::vector<FolderEntry>> List(const std::string& folder) {
    if (listings_ >= kMaxSearchListings) return std::nullopt;
    ++listings_;
    auto entries = fs_.ListFolder(folder);
    if (!entries) return std::nullopt;
    return std::move(*entries);
  }

  // The real sub-folder of `folder` named `name` in any letter case, with its entries.
  struct Listed {
    std::string folder;
    std::vector<FolderEntry> entries;
  };
  std::optional<Listed> ListChild(const std::string& folder,
                                  const std::vector<FolderEntry>& entries, std::string_view name) {
    const std::string on_disk = FindEntry(entries, name, true);
    if (on_disk.empty()) return std::nullopt;
    return ListReal(RealChild(folder, on_disk));
  }
  std::optional<Listed> ListReal(const std::optional<std::string>& folder) {
    if (!folder) return std::nullopt;
    auto entries = List(*folder);
    if (!entries) return std::nullopt;
    return Listed{*folder, std::move(*entries)};
  }

  // Adds the real folder `folder`, listed as `entries`, when it holds a game; true when it does.
  bool Consider(const std::string& folder, const std::vector<FolderEntry>& entries,
                InstallSource source) {
    if (FindEntry(entries, "chitin.key", false).empty()) return false;
    const GameFiles files = GameFilesFromEntries(fs_, folder, entries, false);
    if (!files.HoldsGame()) return false;
    if (!seen_.insert(folder).second) return true;
    FoundGame game;
    game.folder = folder;
    game.source = source;
    game.enhanced_edition = files.IsEnhancedEdition();
    game.name = DisplayName(folder);
    if (SameNameIgnoringCase(game.name, "game") && FolderOf(folder) != "/") {
      game.name = DisplayName(FolderOf(folder));
    }
    if (game.enhanced_edition && !files.engine_lua.empty()) {
      if (auto text = ReadSettingsFile(fs_, JoinPath(folder, files.engine_lua))) {
        if (auto name = ReadEngineName(*text)) game.name = std::move(*name);
      }
    }
    found_.push_back(std::move(game));
    return true;
  }

  // Adds each sub-folder of the real `folder` that holds a game; with `below` set, looks in turn
  // into the sub-folders of those that do not: the one named `below` (in any letter case), or
  // all when it is "*".
  void ConsiderSubfolders(const std::string& folder, const std::vector<FolderEntry>& entries,
                          InstallSource source, std::string_view below = {}) {
    for (const std::string& name : Subfolders(entries)) {
      auto child = ListReal(RealChild(folder, name));
      if (!child || Consider(child->folder, child->entries, source) || below.empty()) continue;
      if (below == "*") {
        ConsiderSubfolders(child->folder, child->entries, source);
      } else if (auto game = ListChild(child->folder, child->entries, below)) {
        Consider(game->folder, game->entries, source);
      }
    }
  }

  void WineRegistry(const std::string& prefix) {
    const auto real_prefix = Real(prefix);
    if (!real_prefix || listings_ >= kMaxSearchListings) return;
    const std::string folder = FindGameFolderInWinePrefix(fs_, *real_prefix);
    if (folder.empty()) return;
    if (auto game = ListReal(Real(folder))) {
      Consider(game->folder, game->entries, InstallSource::kWineRegistry);
    }
  }

  void Steam(const std::string& home) {
    // Every Steam folder is a library; each may list more in its libraryfolders.vdf.
    std::vector<std::string> libraries;
    std::set<std::string> known;
    auto add_library = [&](const std::string& path) {
      const auto folder = Real(path);
      if (!folder || !fs_.IsFolder(*folder) || !known.insert(*folder).second) return;
      libraries.push_back(*folder);
    };
    for (const char* root : kSteamRoots) add_library(JoinPath(home, root));
    const size_t roots = libraries.size();
    for (size_t k = 0; k < roots; ++k) {
      for (const std::string& vdf : LibraryLists(libraries[k])) {
        auto text = ReadSettingsFile(fs_, vdf);
        if (!text) continue;
        auto parsed = ParseVdf(*text, "libraryfolders.vdf");
        if (!parsed) continue;
        for (const std::string& library : SteamLibraryFolders(*parsed)) add_library(library);
      }
    }
    for (const std::string& library : libraries) {
      auto top = List(library);
      if (!top) continue;
      auto steamapps = ListChild(library, *top, "steamapps");
      if (!steamapps) continue;
      auto common = ListChild(steamapps->folder, steamapps->entries, "common");
      if (common) ConsiderSubfolders(common->folder, common->entries, InstallSource::kSteam);
    }
  }

  // The libraryfolders.vdf files of a Steam folder: in steamapps/ and in config/.
  std::vector<std::string> LibraryLists(const std::string& steam) {
    std::vector<std::string> lists;
    auto top = List(steam);
    if (!top) return lists;
    for (const char* folder : {"steamapps", "config"}) {
      auto inside = ListChild(steam, *top, folder);
      if (!inside) continue;
      const std::string list = FindEntry(inside->entries, "libraryfolders.vdf", false);
      if (!list.empty()) lists.push_back(JoinPath(inside->folder, list));
    }
    return lists;
  }

  void Gog(const std::string& home) {
    // GOG's Linux installers put the game itself one level down, in "game".
    if (auto gog = ListReal(Real(JoinPath(home, "GOG Games")))) {
      ConsiderSubfolders(gog->folder, gog->entries, InstallSource::kGog, "game");
    }
  }

  void WinePrograms(const std::string& prefix) {
    auto drive = ListReal(Real(JoinPath(prefix, "drive_c")));
    if (!drive) return;
    for (const char* program_folder : kProgramFolders) {
      // A game sits right in the program folder, or in its vendor's folder.
      if (auto programs = ListChild(drive->folder, drive->entries, program_folder)) {
        ConsiderSubfolders(programs->folder, programs->entries, InstallSource::kWinePrefix, "*");
      }
    }
  }

  FileSystem& fs_;
  const InstallSearch& search_;
  const std::vector<std::string> network_;
  size_t listings_ = 0;
  std::set<std::string> seen_;
  std::vector<FoundGame> found_;
};

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::string_view InstallSourceName(InstallSource source) {
  switch (source) {
    case InstallSource::kWineRegistry:
      return "Wine registry";
    case InstallSource::kSteam:
      return "Steam";
    case InstallSource::kGog:
      return "GOG";
    case InstallSource::kWinePrefix:
      return "Wine prefix";
  }
  return "";
}

InstallSearch InstallSearchFromEnvironment(FileSystem& fs) {
  InstallSearch search;
  search.home = Normal(Variable("HOME"));
  search.mount_table = ReadMountTable(fs);
  auto add_prefix = [&](const std::string& path) {
    const std::string prefix = Normal(path);
    if (prefix.empty() || std::find(search.wine_prefixes.begin(), search.wine_prefixes.end(),
                                    prefix) != search.wine_prefixes.end()) {
      return;
    }
    search.wine_prefixes.push_back(prefix);
  };
  add_prefix(Variable("WINEPREFIX"));
  if (search.home.starts_with('/')) {
    add_prefix(JoinPath(search.home, ".wine"));
    // winetricks keeps a prefix per program here; not listed from a network file system.
    const std::string prefixes = JoinPath(search.home, ".local/share/wineprefixes");
    if (!OnNetworkMount(NetworkMountPoints(search.mount_table), prefixes)) {
      if (auto entries = fs.ListFolder(prefixes)) {
        for (const std::string& name : Subfolders(*entries)) {
          add_prefix(JoinPath(prefixes, name));
        }
      }
    }
  }
  return search;
}

std::vector<FoundGame> FindInstalledGames(FileSystem& fs, const InstallSearch& search) {
  return Search(fs, search).Run();
}

}  // namespace varnelle
