// What makes a folder a game: the resource key chitin.key and a dialogue table, either dialog.tlk
// beside it (the original games) or lang/<language>/dialog.tlk (the Enhanced Editions). Windows
// ignores letter case, so every name is found whatever its spelling on disk.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/file_toolkit.h"
#include "platform/status.h"

namespace varnelle {

// Language folders looked into at most; a game ships about a dozen.
inline constexpr size_t kMaxLanguageFolders = 64;

// One lang/<language> folder that holds a dialogue table. Names as spelled on disk.
struct LanguageFiles {
  std::string name;             // "en_US"
  std::string dialogue;         // "dialog.tlk"
  std::string dialogue_female;  // "dialogf.tlk", or "" when there is none
};

// The names a game folder holds, as spelled on disk; "" for those it lacks.
struct GameFiles {
  std::string chitin_key;
  std::string dialogue;         // dialog.tlk in the folder itself
  std::string dialogue_female;  // dialogF.tlk in the folder itself
  std::string override_folder;
  std::string lang_folder;
  std::string engine_lua;
  std::string weidu_conf;
  // The language folders under lang/ that hold a dialog.tlk, by name in any letter case.
  std::vector<LanguageFiles> languages;

  bool IsEnhancedEdition() const { return !languages.empty(); }
  bool HoldsGame() const {
    return !chitin_key.empty() && (!dialogue.empty() || !languages.empty());
  }
};

// `folder` as the program joins file names to it: ending in one separator; "" stays "" (the
// working directory).
std::string GameFolderPrefix(const std::string& folder);

// The entry named `name` in any letter case (an exact match first) that is a folder when
// `folder` is true and a file otherwise; "" when there is none.
std::string FindEntry(const std::vector<FolderEntry>& entries, std::string_view name, bool folder);

// Sorts out the names among `entries`, the listing of `folder`. The lang/ folder is looked into
// when the folder holds chitin.key, or always when `always_languages` is set.
GameFiles GameFilesFromEntries(FileSystem& fs, const std::string& folder,
                               const std::vector<FolderEntry>& entries, bool always_languages);

// Lists `folder` ("" is the working directory) and sorts out its names; an error when the
// folder cannot be listed.
Result<GameFiles> LookAtGameFolder(FileSystem& fs, const std::string& folder);

// Whether `folder` holds a game; the error says what it lacks, naming the folder.
Status CheckGameFolder(FileSystem& fs, const std::string& folder);

}  // namespace varnelle
