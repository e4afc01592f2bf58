#include "packages/package_import.h"

#include "archives/game_items.h"
#include "platform/file_toolkit.h"

namespace varnelle {
namespace {

// `name` in `folder` as it is spelled on disk, or as given when no spelling exists. The game
// ignores letter case: an existing "override" or "RUBY.ITM" is the one to use, so that a game
// folder never holds two spellings of one folder or item.
Result<std::string> SpelledAsOnDisk(FileSystem& fs, const std::string& folder,
                                    const std::string& name) {
  // A folder that does not exist yet holds nothing to match.
  if (!fs.IsFolder(folder.empty() ? "." : folder)) return JoinPath(folder, name);
  VARNELLE_ASSIGN_OR_RETURN(const auto found, FindNameIgnoringCase(fs, folder, name));
  return JoinPath(folder, found.value_or(name));
}

// The item a package installs, and the other spellings of its name already in override.
struct InstalledItem {
  std::string path;
  Spellings spellings;
};

Result<InstalledItem> FindInstalledItem(FileSystem& fs, const std::string& game_folder,
                                        const std::string& package_name,
                                        const std::string& override_name) {
  if (package_name.size() < 4) return Status::Error(kNoPackageNameMessage);
  const std::string item_name = package_name.substr(0, package_name.size() - 4) + ".itm";
  VARNELLE_ASSIGN_OR_RETURN(const std::string override_folder,
                            SpelledAsOnDisk(fs, game_folder, override_name));
  InstalledItem item;
  // Of several spellings, the one the game loads; a folder that does not exist yet holds none.
  if (fs.IsFolder(override_folder.empty() ? "." : override_folder)) {
    VARNELLE_ASSIGN_OR_RETURN(item.spellings, FindSpellings(fs, override_folder, item_name));
  }
  item.path =
      JoinPath(override_folder, item.spellings.loaded.empty() ? item_name : item.spellings.loaded);
  return item;
}

}  // namespace

Result<std::string> InstalledItemPath(FileSystem& fs, const std::string& game_folder,
                                      const std::string& package_name,
                                      const std::string& override_name) {
  VARNELLE_ASSIGN_OR_RETURN(InstalledItem item,
                            FindInstalledItem(fs, game_folder, package_name, override_name));
  return item.path;
}

Result<ImportedItem> ImportPackage(FileSystem& fs, const std::string& package_path,
                                   const std::string& game_folder,
                                   const std::string& override_name) {
  const std::string package_name = DisplayName(package_path);
  if (package_name.size() < 4) return Status::Error(kNoPackageNameMessage);

  // Everything is read and checked before the game folder changes.
  VARNELLE_ASSIGN_OR_RETURN(auto package_file, fs.OpenForReading(package_path));
  VARNELLE_ASSIGN_OR_RETURN(Package package, ReadPackage(*package_file, package_name));

  auto found = FindInstalledItem(fs, game_folder, package_name, override_name);
  if (!found) return Status::Error(package_name + " was not installed: " + found.message());
  const std::string* installed = &found->path;
  const std::string item_name = DisplayName(*installed);
  const std::string not_installed = item_name + " was not installed: ";

  // Whatever a link in the game folder leads to stays out of reach: the item lands inside the
  // game, or nowhere.
  auto link = LinkLeadingOut(fs, game_folder, *installed);
  if (!link) return Status::Error(not_installed + link.message());
  if (*link) {
    return Status::Error(not_installed + **link +
                         " is a link that leads out of the game folder; Varnelle writes an item "
                         "only inside the game.");
  }

  // A folder or item the user marked read-only is left alone.
  const std::string override_folder = FolderOf(*installed);
  if (fs.IsFolder(override_folder) && !fs.IsWritable(override_folder)) {
    return Status::Error(not_installed + "the " + DisplayName(override_folder) +
                         " folder is read-only");
  }
  if (fs.Exists(*installed) && !fs.IsWritable(*installed)) {
    return Status::Error(not_installed + "the installed " + item_name + " is read-only");
  }
  if (!fs.IsFolder(override_folder)) {
    if (fs.Exists(override_folder)) {
      return Status::Error(not_installed + DisplayName(override_folder) +
                           " in the game folder is a file, not a folder");
    }
    if (!fs.IsWritable(FolderForSync(override_folder))) {
      return Status::Error(not_installed + "the game folder is read-only");
    }
    if (Status st = MakeFolderDurably(fs, override_folder); !st) {
      return Status::Error(not_installed + st.message());
    }
  }

  // Written whole under a temporary name and renamed into place, so a failure never destroys
  // the item that was there.
  Status st = ReplaceFileWhole(fs, *installed, [&](WritableFile& out) {
    return out.AppendFrom(*package_file, static_cast<uint64_t>(package.header[0]),
                          static_cast<uint64_t>(package.header[1]));
  });
  if (!st) return Status::Error(not_installed + st.message());

  return ImportedItem{*installed, item_name, std::move(package.texts),
                      SpellingsNote(found->spellings, DisplayName(FolderOf(*installed)))};
}

}  // namespace varnelle
