#include "packages/package_import.h"

#include <algorithm>

#include "items/item_refs.h"
#include "platform/case_names.h"
#include "platform/file_system.h"

namespace varnelle {

namespace {

// `name` in `folder` as it is spelled on disk, or as given when no spelling exists. Unlike a
// plain case match, a folder that cannot be listed is an error: guessing could put a second
// spelling of an existing folder or item beside it.
Result<std::string> SpelledAsOnDisk(FileSystem& fs, const std::string& folder,
                                    const std::string& name) {
  auto join = [&](const std::string& n) {
    return folder.empty() || folder.back() == '/' ? folder + n : folder + "/" + n;
  };
  // An empty game folder is the working directory.
  const std::string listed = folder.empty() ? std::string(".") : folder;
  if (fs.Exists(join(name)) || !fs.IsFolder(listed)) return join(name);
  auto entries = fs.ListFolder(listed);
  if (!entries) return entries.status();
  for (const FolderEntry& e : *entries) {
    if (SameNameIgnoringCase(e.name, name)) return join(e.name);
  }
  return join(name);
}

}  // namespace

Result<std::string> InstalledItemPath(FileSystem& fs, const std::string& BGpath,
                                      const std::string& package_name) {
  if (package_name.size() < 4) return Status::Error(kNoPackageNameMessage);
  const std::string item_name = package_name.substr(0, package_name.size() - 4) + ".itm";
  // The game ignores letter case: an existing "override" or "RUBY.ITM" is the one to use, so
  // that a game folder never holds two spellings of one folder or item.
  auto override_folder = SpelledAsOnDisk(fs, BGpath, "Override");
  if (!override_folder) return override_folder.status();
  return SpelledAsOnDisk(fs, *override_folder, item_name);
}

Result<ImportedItem> ImportPackage(FileSystem& fs, const std::string& package_path,
                                   const std::string& BGpath) {
  const std::string package_name = DisplayName(package_path);
  if (package_name.size() < 4) return Status::Error(kNoPackageNameMessage);

  // Everything is read and checked before the game folder changes.
  auto package = ReadPackage(fs, package_path);
  if (!package) return package.status();
  // The installed file goes where the game loads items from, and the offered save patches it:
  // a package that carries anything but an item file is damaged, and installs nothing.
  if (Status st = CheckItemHead(package->item, "the item it carries"); !st) {
    return Status::Error(package_name + " is not a usable package: " + st.message());
  }

  auto installed = InstalledItemPath(fs, BGpath, package_name);
  if (!installed) {
    return Status::Error(package_name + " was not installed: " + installed.message());
  }
  const std::string item_name = DisplayName(*installed);
  const std::string not_installed = item_name + " was not installed: ";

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
    Status st = fs.CreateFolder(override_folder);
    if (st) st = fs.SyncFolder(FolderForSync(override_folder));
    if (!st) return Status::Error(not_installed + st.message());
  }

  const std::string& item = package->item;
  Status st = ReplaceFileWith(fs, *installed, [&](WritableFile& out) -> Status {
    for (size_t at = 0; at < item.size(); at += kPackageCopyChunk) {
      const size_t chunk = std::min(kPackageCopyChunk, item.size() - at);
      VARNELLE_RETURN_IF_ERROR(out.Append(std::string_view(item).substr(at, chunk)));
    }
    return Status::Ok();
  });
  if (!st) return Status::Error(not_installed + st.message());

  ImportedItem result;
  result.TargetFile = *installed;
  result.targetitem = item_name;
  result.texts = std::move(package->texts);
  return result;
}

}  // namespace varnelle
