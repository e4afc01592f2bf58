#include "archives/game_items.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_set>

#include "archives/archive_file.h"
#include "archives/resource_key.h"
#include "platform/bytes.h"
#include "platform/file_toolkit.h"
#include "platform/folder_files.h"

namespace varnelle {
namespace {

constexpr char kKeyName[] = "chitin.key";
constexpr char kOverrideFolder[] = "override";
constexpr char kItemExtension[] = ".ITM";
// An item's names are the strrefs at offsets 8 and 12, its descriptions those at 80 and 84.
constexpr size_t kNameRefsEnd = 16;
constexpr size_t kTextRefsEnd = 88;

std::array<int32_t, 2> NameRefs(std::string_view head) {
  if (head.size() < kNameRefsEnd || head.substr(0, 4) != "ITM ") return {-1, -1};
  return {ReadI32(head, 8), ReadI32(head, 12)};
}

// The descriptions' strrefs; -1 for a head too short to hold them.
std::array<int32_t, 2> DescriptionRefs(std::string_view head) {
  if (head.size() < kTextRefsEnd || head.substr(0, 4) != "ITM ") return {-1, -1};
  return {ReadI32(head, 80), ReadI32(head, 84)};
}

std::string FolderForMessages(const std::string& game_folder) {
  return game_folder.empty() ? "the working directory" : game_folder;
}

// The resref of a file of override, or "" when the game would not take it for an item.
std::string OverrideResref(const std::string& file_name) {
  constexpr size_t kExtension = sizeof kItemExtension - 1;
  if (file_name.size() <= kExtension || file_name.size() > kResrefMaxLength + kExtension) return {};
  if (!HasExtension(file_name, kItemExtension)) return {};
  return UpperCaseName(file_name.substr(0, file_name.size() - kExtension));
}

// The game's override folder, spelled as on disk, or "" when it has none. A game folder that
// cannot be listed is an error, so that an archive's copy never stands in for an item of
// override that could not be seen.
Result<std::string> OverrideFolder(FileSystem& fs, const std::string& game_folder) {
  VARNELLE_ASSIGN_OR_RETURN(const auto name,
                            FindNameIgnoringCase(fs, game_folder, kOverrideFolder));
  if (!name) return std::string();
  const std::string folder = JoinPath(game_folder, *name);
  return fs.IsFolder(folder) ? folder : std::string();
}

// The item files of override by resref. Of two spellings of one name, the one the game loads
// counts (FindSpellings: the first in byte order).
Result<std::map<std::string, std::string>> OverrideItems(FileSystem& fs,
                                                         const std::string& game_folder) {
  std::map<std::string, std::string> names;
  VARNELLE_ASSIGN_OR_RETURN(const std::string folder, OverrideFolder(fs, game_folder));
  if (folder.empty()) return names;
  VARNELLE_ASSIGN_OR_RETURN(const std::vector<FolderEntry> entries, fs.ListFolder(folder));
  for (const FolderEntry& entry : entries) {
    const std::string resref = entry.is_folder ? std::string() : OverrideResref(entry.name);
    if (resref.empty()) continue;
    auto [it, added] = names.emplace(resref, entry.name);
    if (!added && entry.name < it->second) it->second = entry.name;
  }
  for (auto& [resref, name] : names) name = JoinPath(folder, name);
  return names;
}

Result<ResourceKey> ReadGameKey(FileSystem& fs, const std::string& game_folder) {
  const std::string path = MatchCaseOnDisk(fs, JoinPath(game_folder, kKeyName));
  if (!IsFile(fs, path)) {
    return Status::Error(std::string(kKeyName) + " was not found in the game folder (" +
                         FolderForMessages(game_folder) + ")");
  }
  return ReadResourceKey(fs, path);
}

GameItem OverrideRow(const std::string& resref, const std::string& path) {
  GameItem item;
  item.resref = resref;
  item.source = kOverrideSource;
  item.path = path;
  item.available = true;
  item.in_override = true;
  return item;
}

// Puts an item of the key in its archive, found at `path` ("" when it was not found).
void PlaceInArchive(GameItem& item, const std::string& key_archive_name, const std::string& path) {
  item.path = path;
  item.available = !path.empty();
  item.source = path.empty() ? ArchiveFileName(key_archive_name) : DisplayName(path);
  if (LeavesGameFolder(key_archive_name)) {
    item.problem = std::string(kKeyName) + " is damaged: it places " + item.resref +
                   kItemExtension + " in the archive " + key_archive_name +
                   ", outside the game folder";
  } else if (path.empty()) {
    item.problem =
        item.source + " was not found in the game folder or the folders its baldur.ini names";
  }
}

// Says so when the archive lacks the item the key puts in it.
Status CheckInArchive(const ArchiveFile& archive, const GameItem& item) {
  if (archive.Find(ResourceIndexOf(item.locator))) return Status::Ok();
  return Status::Error(archive.display_name() + " does not hold " + item.resref + kItemExtension +
                       " (resource " + std::to_string(ResourceIndexOf(item.locator)) +
                       "), though chitin.key says it does");
}

// Reads the names of items of one archive and marks those that cannot be read.
void ReadNamesFromArchive(FileSystem& fs, std::vector<GameItem*>& items) {
  auto archive = OpenArchive(fs, items.front()->path);
  if (!archive) {
    for (GameItem* item : items) {
      item->available = false;
      item->problem = archive.message();
    }
    return;
  }
  std::vector<uint32_t> indexes;
  indexes.reserve(items.size());
  for (const GameItem* item : items) indexes.push_back(ResourceIndexOf(item->locator));
  std::vector<Result<std::string>> heads = (*archive)->ReadResourceHeads(indexes, kTextRefsEnd);
  for (size_t i = 0; i < items.size(); ++i) {
    Status present = CheckInArchive(**archive, *items[i]);
    if (!present.ok() || !heads[i].ok()) {
      items[i]->available = false;
      items[i]->problem = present.ok() ? heads[i].message() : present.message();
      continue;
    }
    items[i]->name_refs = NameRefs(*heads[i]);
    items[i]->description_refs = DescriptionRefs(*heads[i]);
  }
}

void ReadNamesFromOverride(FileSystem& fs, GameItem& item) {
  auto file = fs.OpenForReading(item.path);
  auto size = file ? (*file)->Size() : Result<uint64_t>(file.status());
  std::string head(size ? std::min<uint64_t>(*size, kTextRefsEnd) : 0, '\0');
  Status read = size ? (*file)->ReadAt(0, head) : size.status();
  if (!read.ok()) {
    item.available = false;
    item.problem = read.message();
    return;
  }
  item.name_refs = NameRefs(head);
  item.description_refs = DescriptionRefs(head);
}

}  // namespace

Result<Spellings> FindSpellings(FileSystem& fs, const std::string& folder,
                                const std::string& file_name) {
#ifdef _WIN32
  // Windows finds a name whatever its case, and a folder there holds one spelling of it.
  const std::string given = JoinPath(folder, file_name);
  if (fs.Exists(given) && !fs.IsFolder(given)) return Spellings{file_name, {}};
#endif
  VARNELLE_ASSIGN_OR_RETURN(const std::vector<FolderEntry> entries,
                            EntriesIgnoringCase(fs, folder, file_name));
  Spellings spellings;
  for (const FolderEntry& entry : entries) {
    if (entry.is_folder) continue;
    if (spellings.loaded.empty()) {
      spellings.loaded = entry.name;
    } else {
      spellings.others.push_back(entry.name);
    }
  }
  return spellings;
}

std::string SpellingsNote(const Spellings& spellings, const std::string& folder_name) {
  if (spellings.others.empty()) return {};
  std::string all = spellings.loaded;
  for (size_t i = 0; i < spellings.others.size(); ++i) {
    all += (i + 1 == spellings.others.size() ? " and " : ", ") + spellings.others[i];
  }
  return all + (spellings.others.size() == 1 ? " are both in " : " are all in ") + folder_name +
         "; the game loads " + spellings.loaded + ", so that is the one written.";
}

Result<std::optional<GameItem>> LookForGameItem(FileSystem& fs, const std::string& game_folder,
                                                const WindowsPathMapper& mapper,
                                                const std::string& resref) {
  const std::string name = UpperCaseName(resref);
  if (name.empty() || name.size() > kResrefMaxLength) {
    return Status::Error("\"" + resref + "\" is not an item name (it has 1 to 8 characters)");
  }
  VARNELLE_ASSIGN_OR_RETURN(const std::string folder, OverrideFolder(fs, game_folder));
  if (!folder.empty()) {
    VARNELLE_ASSIGN_OR_RETURN(Spellings file, FindSpellings(fs, folder, name + kItemExtension));
    if (!file.loaded.empty()) {
      GameItem item = OverrideRow(name, JoinPath(folder, file.loaded));
      item.other_spellings = std::move(file.others);
      return std::optional<GameItem>(std::move(item));
    }
  }
  return LocateArchiveItem(fs, game_folder, mapper, name);
}

Result<std::optional<GameItem>> LocateArchiveItem(FileSystem& fs, const std::string& game_folder,
                                                  const WindowsPathMapper& mapper,
                                                  const std::string& resref) {
  const std::string name = UpperCaseName(resref);
  VARNELLE_ASSIGN_OR_RETURN(const ResourceKey key, ReadGameKey(fs, game_folder));
  for (const KeyResource& resource : key.resources) {
    if (resource.type == kItemType && resource.name == name) {
      const std::string& archive = key.archives[resource.archive_index()].name;
      GameItem item;
      item.resref = name;
      item.locator = resource.locator;
      PlaceInArchive(item, archive,
                     FindArchive(fs, ArchiveFolders(fs, game_folder, mapper), archive));
      return std::optional<GameItem>(std::move(item));
    }
  }
  return std::optional<GameItem>();
}

Result<GameItem> LocateGameItem(FileSystem& fs, const std::string& game_folder,
                                const WindowsPathMapper& mapper, const std::string& resref) {
  VARNELLE_ASSIGN_OR_RETURN(std::optional<GameItem> item,
                            LookForGameItem(fs, game_folder, mapper, resref));
  if (item) return std::move(*item);
  return Status::Error(UpperCaseName(resref) + kItemExtension +
                       " is not in the game: neither its override folder "
                       "nor chitin.key holds it");
}

Result<std::vector<GameItem>> ListGameItems(FileSystem& fs, const std::string& game_folder,
                                            const WindowsPathMapper& mapper) {
  VARNELLE_ASSIGN_OR_RETURN(const ResourceKey key, ReadGameKey(fs, game_folder));
  VARNELLE_ASSIGN_OR_RETURN(const auto overrides, OverrideItems(fs, game_folder));

  // The key's items, each archive looked for once.
  std::vector<GameItem> items;
  std::unordered_set<std::string> listed;
  std::map<uint32_t, std::vector<size_t>> by_archive;
  for (const KeyResource& resource : key.resources) {
    if (resource.type != kItemType || resource.name.empty()) continue;
    if (overrides.count(resource.name) || !listed.insert(resource.name).second) continue;
    by_archive[resource.archive_index()].push_back(items.size());
    GameItem item;
    item.resref = resource.name;
    item.locator = resource.locator;
    items.push_back(std::move(item));
  }
  const std::vector<std::string> folders =
      by_archive.empty() ? std::vector<std::string>() : ArchiveFolders(fs, game_folder, mapper);
  for (const auto& [archive_index, rows] : by_archive) {
    const std::string& archive = key.archives[archive_index].name;
    const std::string path = FindArchive(fs, folders, archive);
    std::vector<GameItem*> archive_items;
    for (size_t row : rows) {
      PlaceInArchive(items[row], archive, path);
      archive_items.push_back(&items[row]);
    }
    if (!path.empty()) ReadNamesFromArchive(fs, archive_items);
  }

  for (const auto& [resref, path] : overrides) {
    items.push_back(OverrideRow(resref, path));
    ReadNamesFromOverride(fs, items.back());
  }
  std::sort(items.begin(), items.end(),
            [](const GameItem& a, const GameItem& b) { return a.resref < b.resref; });
  return items;
}

Result<GameItem> FindGameItem(FileSystem& fs, const std::string& game_folder,
                              const WindowsPathMapper& mapper, const std::string& resref) {
  VARNELLE_ASSIGN_OR_RETURN(GameItem item, LocateGameItem(fs, game_folder, mapper, resref));
  if (item.in_override) {
    ReadNamesFromOverride(fs, item);
  } else if (item.available) {
    std::vector<GameItem*> one = {&item};
    ReadNamesFromArchive(fs, one);
  }
  return item;
}

Result<std::string> ReadGameItem(FileSystem& fs, const std::string& game_folder,
                                 const WindowsPathMapper& mapper, const std::string& resref) {
  VARNELLE_ASSIGN_OR_RETURN(const GameItem item, LocateGameItem(fs, game_folder, mapper, resref));
  return ReadGameItem(fs, item);
}

Result<std::string> ReadGameItem(FileSystem& fs, const GameItem& item) {
  if (item.path.empty()) return Status::Error(item.problem);
  if (item.in_override) return ReadWholeFile(fs, item.path, kMaxItemSize, "an item");
  VARNELLE_ASSIGN_OR_RETURN(auto archive, OpenArchive(fs, item.path));
  VARNELLE_RETURN_IF_ERROR(CheckInArchive(*archive, item));
  return archive->ReadResource(ResourceIndexOf(item.locator));
}

}  // namespace varnelle
