// A file handed to the program when it starts, as a file manager's "Open With" hands it: an item
// file to open, or a package to import, and for an item the game it belongs to.
#pragma once

#include <string>

#include "platform/file_system.h"
#include "platform/status.h"

namespace varnelle {

enum class FileArgumentKind { kItem, kPackage };

struct FileArgument {
  FileArgumentKind kind = FileArgumentKind::kItem;
  // The file's whole path: a relative one is taken from the working directory.
  std::string path;
  // For an item lying in a game's override folder, that game's folder with its final separator;
  // "" otherwise (the item opens in the game in use), and always for a package.
  std::string game_folder;
};

// What `argument` names, by its extension in any letter case: ".ITM" an item, ".KPX" a package
// (a package has no signature; the extension is what tells it, as in the import's list). Any
// other name is an error saying so, and nothing is to be opened.
Result<FileArgument> ReadFileArgument(FileSystem& fs, const std::string& argument,
                                      const std::string& working_directory);

// The game an item file belongs to: the folder above the item's folder, when the item's folder
// is named override (in any letter case) and that folder holds a game; "" when the item lies
// anywhere else. `item_path` is whole. The folder comes with its final separator.
std::string GameFolderOfItem(FileSystem& fs, const std::string& item_path);

}  // namespace varnelle
