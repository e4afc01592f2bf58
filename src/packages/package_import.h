// Import: a package's item installed into the game's Override folder, with its texts handed back
// for the main window's boxes.
#pragma once

#include <string>

#include "packages/package_file.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace varnelle {

// The message when the chosen entry cannot name a package.
inline constexpr const char* kNoPackageNameMessage = "Source file extension error, must be .KPX";

// The override folder's name in the original games; the Enhanced Editions spell it "override".
// An existing folder is used whatever its letter case; the name is the one a new folder gets.
inline constexpr const char* kOverrideFolderName = "Override";

struct ImportedItem {
  std::string item_path;  // the installed item's path, spelled as it is on disk
  std::string item_name;  // its file name
  PackageTexts texts;     // the package's four texts, as bytes
  // What the user should know besides: that override holds the item in other spellings too,
  // which the game does not load ("" when it does not).
  std::string note;
};

// The installed item's path for the package `package_name` in the game folder `game_folder`:
// the game folder's Override folder, then the package name less its last four characters + ".itm",
// with the Override folder and the item spelled as on disk when they exist in another letter case
// (of several spellings of the item, the one the game loads: FindSpellings).
// Fails for a package name of fewer than four characters.
Result<std::string> InstalledItemPath(FileSystem& fs, const std::string& game_folder,
                                      const std::string& package_name,
                                      const std::string& override_name = kOverrideFolderName);

// Reads and checks the whole package at `package_path` (ReadPackage), then installs its item into
// the game's Override folder (created when missing), replacing an item of that name whole; never
// through a link that leads out of the game folder. The
// item is written under a temporary name and renamed into place only when complete, so a failure
// never destroys the item that was there. Nothing in the game folder changes for a package the
// reader refuses.
Result<ImportedItem> ImportPackage(FileSystem& fs, const std::string& package_path,
                                   const std::string& game_folder,
                                   const std::string& override_name = kOverrideFolderName);

}  // namespace varnelle
