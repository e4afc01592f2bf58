#include "games/file_argument.h"

#include "games/game_location.h"
#include "games/game_layout.h"
#include "platform/file_toolkit.h"
#include "platform/folder_files.h"

namespace varnelle {

Result<FileArgument> ReadFileArgument(FileSystem& fs, const std::string& argument,
                                      const std::string& working_directory) {
  FileArgument file;
  // Spelled as on disk: the title and the messages name the file as the user sees it listed,
  // and a file system that tells case apart finds "sw1h01.itm" as SW1H01.ITM.
  file.path = MatchCaseOnDisk(fs, FromWorkingDirectory(argument, working_directory));
  // ".itm" alone is a hidden file's name, not an item's.
  const std::string name = DisplayName(file.path);
  if (HasExtension(name, ".ITM")) {
    file.kind = FileArgumentKind::kItem;
    file.game_folder = GameFolderOfItem(fs, file.path);
  } else if (HasExtension(name, ".KPX")) {
    file.kind = FileArgumentKind::kPackage;
  } else {
    return Status::Error(name +
                         " is neither an item file (.ITM) nor a package (.KPX), so Varnelle "
                         "did not open it.");
  }
  return file;
}

std::string GameFolderOfItem(FileSystem& fs, const std::string& item_path) {
  const std::string item_folder = FolderOf(item_path);
  if (item_folder.empty() || !SameNameIgnoringCase(DisplayName(item_folder), "override")) {
    return "";
  }
  const std::string game_folder = FolderOf(item_folder);
  // A relative path with nothing above its override folder names no game folder.
  if (game_folder.empty() || !CheckGameFolder(fs, game_folder).ok()) return "";
  return GameFolderPrefix(game_folder);
}

}  // namespace varnelle
