// Where the game is installed. On Windows the game's installer records the folder in the
// registry; on Linux the game runs under Wine, whose registry lives in the Wine prefix.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace varnelle {

// The game folder with its final separator, ready to have file names joined to it directly,
// or the empty text when no folder is registered (the working directory is used then).
std::string FindGameFolder(FileSystem& fs);

// The Wine prefix the user's Windows programs run in: $WINEPREFIX, or ~/.wine when that is
// not set; "" when neither is known.
std::string WinePrefixFromEnvironment();

// The game folder that the registry of the Wine prefix `wine_prefix` records, as a native path;
// "" when there is none.
std::string FindGameFolderInWinePrefix(FileSystem& fs, const std::string& wine_prefix);

// The native path of an absolute Windows path ("C:\Games\BG\", windows-1252 bytes) inside a
// Wine prefix, through the prefix's drive letters (dosdevices/c: and so on), each component
// spelled as on disk. A final backslash becomes a final "/"; a path without one gets none.
// "" when the path has no drive letter or the prefix lacks the drive.
std::string NativePathInWinePrefix(FileSystem& fs, const std::string& wine_prefix,
                                   const std::string& windows_path);

}  // namespace varnelle
