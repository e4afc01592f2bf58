// Where the game is installed. On Windows the game's installer records the folder in the
// registry; on Linux the game runs under Wine, whose registry lives in the Wine prefix.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace varnelle {

// The game folder with its final separator, ready to have file names joined to it directly,
// or the empty text when no folder is registered (the working directory is used then).
std::string FindGameFolder(FileSystem& fs);

}  // namespace varnelle
