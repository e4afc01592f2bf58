// Game files are named by Windows programs that ignore letter case ("Dialog.tlk", "dialog.tlk",
// "OVERRIDE"). On a file system that tells case apart, a name must reach the file whatever
// spelling is on disk.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace varnelle {

// Equal but for ASCII letter case.
bool SameNameIgnoringCase(const std::string& a, const std::string& b);

// `path` with every component that exists on disk in another letter case spelled as on disk.
// Components that do not exist (yet) are kept as given. An exact match is always preferred.
std::string MatchCaseOnDisk(FileSystem& fs, const std::string& path);

// A game file's name: the game folder prefix joined directly to the file's own name, as the game
// folder is stored with its final separator, then matched to the case on disk.
std::string GameFile(FileSystem& fs, const std::string& BGpath, const std::string& name);

}  // namespace varnelle
