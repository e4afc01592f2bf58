#include "games/game_choice.h"

#include <filesystem>

#include "games/game_files.h"

namespace varnelle {
namespace {

// Whether a folder is named from a root rather than from the working directory.
bool IsAbsolute(const std::string& folder) {
#ifdef _WIN32
  // "C:\Games\BG", "\\server\share\BG", or "\Games\BG" on the working directory's drive.
  const bool drive =
      folder.size() >= 3 && folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/');
  return drive || folder.starts_with('\\') || folder.starts_with('/');
#else
  return folder.starts_with('/');
#endif
}

}  // namespace

std::string FromWorkingDirectory(const std::string& folder, const std::string& working_directory) {
  if (IsAbsolute(folder) || working_directory.empty()) return folder;
  // UTF-8 in and out (on Windows a path made from plain text would take it for the code page),
  // with '/' between the parts, which every system takes.
  const std::string joined = JoinPath(working_directory, folder);
  const std::u8string normal = std::filesystem::path(std::u8string(joined.begin(), joined.end()))
                                   .lexically_normal()
                                   .generic_u8string();
  return std::string(normal.begin(), normal.end());
}

std::string_view GameFolderSourceName(GameFolderSource source) {
  switch (source) {
    case GameFolderSource::kNone:
      return "no game";
    case GameFolderSource::kCommandLine:
      return "the command line";
    case GameFolderSource::kRemembered:
      return "the folder chosen last time";
    case GameFolderSource::kRegistry:
      return "the registry";
    case GameFolderSource::kWorkingDirectory:
      return "the working directory";
  }
  return "";
}

GameChoice ChooseGameFolder(FileSystem& fs, const std::optional<std::string>& command_line,
                            const std::optional<std::string>& remembered,
                            const std::function<std::string()>& registry,
                            const std::string& working_directory) {
  GameChoice choice;
  if (command_line) {
    if (command_line->empty()) {
      choice.problem = "No folder was given with --game, so no game is open.";
      return choice;
    }
    const std::string folder = FromWorkingDirectory(*command_line, working_directory);
    if (Status st = CheckGameFolder(fs, folder); !st) {
      choice.problem = "The folder given with --game holds no game: " + st.message() +
                       ". No game is open; choose the game folder to open one.";
      return choice;
    }
    choice.folder = GameFolderPrefix(folder);
    choice.source = GameFolderSource::kCommandLine;
    return choice;
  }

  if (remembered && !remembered->empty()) {
    const std::string folder = FromWorkingDirectory(*remembered, working_directory);
    if (Status st = CheckGameFolder(fs, folder); st) {
      choice.folder = GameFolderPrefix(folder);
      choice.source = GameFolderSource::kRemembered;
      return choice;
    } else {
      choice.problem = "The game folder chosen last time no longer holds a game: " + st.message() +
                       ". It was passed over.";
    }
  }

  // The folder as the game's installer recorded it, exactly as the program has always used it.
  choice.folder = registry ? registry() : std::string();
  choice.source =
      choice.folder.empty() ? GameFolderSource::kWorkingDirectory : GameFolderSource::kRegistry;
  return choice;
}

}  // namespace varnelle
