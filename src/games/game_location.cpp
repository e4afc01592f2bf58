#include "games/game_location.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "games/game_layout.h"
#include "platform/file_toolkit.h"
#include "platform/registry.h"
#include "platform/wine_registry.h"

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

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The folder a drive letter stands for: the target of the prefix's drive link, or the link
// itself when its target cannot be worked out. "" when the prefix has no such drive.
std::string DriveFolder(FileSystem& fs, const std::string& wine_prefix, char letter) {
  const std::string devices = wine_prefix + "/dosdevices";
  const std::string wanted = std::string(1, letter) + ":";
  auto entries = fs.ListFolder(devices);
  if (!entries) return {};
  std::string link;
  for (const FolderEntry& entry : *entries) {
    if (entry.name == wanted || (link.empty() && SameNameIgnoringCase(entry.name, wanted))) {
      link = devices + "/" + entry.name;
    }
  }
  if (link.empty() || !fs.IsFolder(link)) return {};
  auto target = RealPath(fs, link);
  if (target && fs.IsFolder(*target)) return *target;
  return link;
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

// The registry: the folder the game's installer recorded.

std::string WinePrefixFromEnvironment() {
  const char* prefix = std::getenv("WINEPREFIX");
  if (prefix && *prefix) return WithoutFinalSeparators(prefix);
  const char* home = std::getenv("HOME");
  if (!home || !*home) return {};
  const std::string folder = WithoutFinalSeparators(home);
  return folder == "/" ? "/.wine" : folder + "/.wine";
}

std::string NativePathInWinePrefix(FileSystem& fs, const std::string& wine_prefix,
                                   const std::string& windows_path) {
  // Only an absolute path with a drive letter names one folder: "C:\...".
  if (windows_path.size() < 3 || !IsLetter(windows_path[0]) || windows_path[1] != ':' ||
      (windows_path[2] != '\\' && windows_path[2] != '/')) {
    return {};
  }
  if (windows_path.find('\0') != std::string::npos) return {};
  const char last = windows_path.back();
  const bool final_separator = last == '\\' || last == '/';

  // The components, with "." and ".." worked out as Windows does.
  std::vector<std::string> parts;
  const std::string rest = Windows1252ToUtf8(windows_path.substr(3));
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find_first_of("\\/", start);
    if (end == std::string::npos) end = rest.size();
    std::string part = rest.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    start = end + 1;
  }

  std::string path = DriveFolder(fs, WithoutFinalSeparators(wine_prefix), windows_path[0]);
  if (path.empty()) return {};
  for (const std::string& part : parts) {
    if (path.back() != '/') path += '/';
    path += part;
  }
  if (final_separator && path.back() != '/') path += '/';
  return MatchCaseOnDisk(fs, path);
}

// Wine's machine hive is a few megabytes; one far larger is not read into memory.
constexpr uint64_t kMaxHiveSize = 256u << 20;

std::string FindGameFolderInWinePrefix(FileSystem& fs, const std::string& wine_prefix) {
  if (wine_prefix.empty()) return {};
  auto hive = ReadWholeFile(fs, WithoutFinalSeparators(wine_prefix) + "/system.reg", kMaxHiveSize,
                            "a registry file");
  if (!hive) return {};
  WineRegistry registry(std::move(*hive));
  std::string folder;
  ReadRegValue(registry, RegistryRoot::kLocalMachine, kGameFolderKey, kGameFolderValue, folder);
  if (folder.empty()) return {};
  return NativePathInWinePrefix(fs, wine_prefix, folder);
}

std::string FindGameFolder(FileSystem& fs) {
#ifdef _WIN32
  (void)fs;
  std::string folder;
  ReadRegValue(WindowsRegistry(), RegistryRoot::kLocalMachine, kGameFolderKey, kGameFolderValue,
               folder);
  // The registry gives the folder in the system's code page; the file system takes UTF-8.
  return AnsiToUtf8(folder);
#else
  return FindGameFolderInWinePrefix(fs, WinePrefixFromEnvironment());
#endif
}

}  // namespace varnelle
