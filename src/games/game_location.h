// Where the game is: which game folder the program opens at start-up, and where the game's
// installer recorded it.
//
// The order, for the windows and the command line alike: the folder given on the command line
// (--game DIR), the folder the user chose last time, the folder the game's installer recorded in
// the registry, and the working directory. On Windows the registry is the system's own; on Linux
// the game runs under Wine, whose registry lives in the Wine prefix.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace varnelle {

enum class GameFolderSource {
  kNone,  // the folder given on the command line holds no game: the program opens none
  kCommandLine,
  kRemembered,
  kRegistry,
  kWorkingDirectory,
};

// "the command line", "the folder chosen last time", "the registry", "the working directory",
// "no game".
std::string_view GameFolderSourceName(GameFolderSource source);

struct GameChoice {
  // The game folder as the program joins file names to it: ending in a separator, or "" for
  // the working directory (and for no game).
  std::string folder;
  GameFolderSource source = GameFolderSource::kNone;
  // A sentence for the user when a folder asked for could not be used; "" otherwise.
  std::string problem;
};

// A relative path taken from `working_directory`, so that the path kept is whole: "../bg" from
// /games/iwd is /games/bg. An absolute path, or an empty working directory, leaves it as it is.
std::string FromWorkingDirectory(const std::string& path, const std::string& working_directory);

// Applies the order. A folder from the command line or remembered from last time is used when
// it holds a game (chitin.key and a dialogue table): a relative one is taken from
// `working_directory`. A command-line folder that holds none gives kNone and a problem
// sentence: the user asked for that game and no other. A remembered folder that holds none is
// passed over with a problem sentence. `registry` is asked only when it is needed; its folder is
// used as it comes, as the program always has, and "" there means the working directory.
GameChoice ChooseGameFolder(FileSystem& fs, const std::optional<std::string>& command_line,
                            const std::optional<std::string>& remembered,
                            const std::function<std::string()>& registry,
                            const std::string& working_directory);

// The folder the game's installer recorded in the registry, with its final separator, ready to
// have file names joined to it directly, or the empty text when no folder is registered (the
// working directory is used then).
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
