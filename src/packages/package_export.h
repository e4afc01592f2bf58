// Export: the item being edited and the four texts of its boxes, packed into one package file in
// a folder the user chose.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "packages/package_file.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace varnelle {

// The message when the item's file name is too short to name a package after it.
inline constexpr const char* kNoItemNameMessage = "Source file extension error , must be .ITM";

// The package's file name for the item file named `item_name`: the name less its last four
// characters (normally ".ITM"), then ".KPX". Fails for a name of fewer than four characters.
Result<std::string> PackageNameFor(const std::string& item_name);

// Writes the package file `package_path` holding the item file at `item_path` and `texts`,
// replacing any file of that name whole (ReplaceFileWhole): a failure leaves it as it was.
Status WritePackageFile(FileSystem& fs, const std::string& item_path,
                        const std::string& package_path, const PackageTexts& texts);

// The same for an item whose bytes are at hand (an item of the game's archives).
Status WritePackageOfBytes(FileSystem& fs, std::string_view item, const std::string& package_path,
                           const PackageTexts& texts);

// Writes the package file `package_path` of the item being exported: the item file at
// `item_path`, or, for an item of the game's archives, which has no file of its own, its
// `item_bytes`. The one place that choice is made, for the windows and the command line.
Status WriteItemPackage(FileSystem& fs, const std::string& item_path,
                        const std::optional<std::string>& item_bytes,
                        const std::string& package_path, const PackageTexts& texts);

// Writes the package of the item file at `item_path` (named `item_name`) with `texts` into
// `folder`, named after the item. An item of the game's archives, which has no file of its own,
// comes as `item_bytes`. Returns the package's path.
Result<std::string> ExportPackage(FileSystem& fs, const std::string& item_path,
                                  const std::string& item_name, const std::string& folder,
                                  const PackageTexts& texts,
                                  const std::optional<std::string>& item_bytes = std::nullopt);

}  // namespace varnelle
