// Where a game's archives are. The key names each archive by a Windows path relative to a game
// folder ("data\ITEMS.BIF"). The game looks for it in the game folder, then in each folder the
// [Alias] section of the game's baldur.ini names, as installs from several CDs keep some
// archives on the CDs or in CD folders:
//
//   [Alias]
//   HD0:=C:\Games\BG
//   CD1:=C:\Games\BG\CD1;D:\BG
//
// Those folders are Windows paths; a WindowsPathMapper turns each into a folder of this machine.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace varnelle {

// The native folder of a Windows path ("C:\Games\BG\CD1"), or "" when it has none. On Linux
// it goes through the drive letters of the Wine prefix; on Windows it gives the path back.
using WindowsPathMapper = std::function<std::string(const std::string&)>;

// The folders the [Alias] section of an ini file's text names, as written: HD0 first, then
// CD1 to CD6, each value's paths (split by ';') in their order. Keys and the section name
// match whatever their letter case; other keys and sections are left alone.
std::vector<std::string> AliasFolders(std::string_view ini_text);

// The folders to look for archives in: the game folder (a native path; "" for the working
// directory), then the folders baldur.ini (in the game folder, any letter case) names, mapped
// by `mapper`, each once. A missing or unreadable baldur.ini, or no mapper, names none.
std::vector<std::string> ArchiveFolders(FileSystem& fs, const std::string& game_folder,
                                        const WindowsPathMapper& mapper);

// The native path of the archive the key names `key_name`, spelled as on disk, from the first
// of `folders` that holds it; a ".cbf" of the same name stands for a missing ".bif". "" when
// none holds it, and for a name that climbs out of the folders (LeavesGameFolder).
std::string FindArchive(FileSystem& fs, const std::vector<std::string>& folders,
                        const std::string& key_name);

}  // namespace varnelle
