#include "games/game_files.h"

#include <algorithm>

#include "platform/file_toolkit.h"
#include "strings/dialogue_file.h"

namespace varnelle {
namespace {

std::string Listed(const std::string& folder) { return folder.empty() ? "." : folder; }

bool NameLess(const LanguageFiles& a, const LanguageFiles& b) { return a.name < b.name; }

}  // namespace

std::string GameFolderPrefix(const std::string& folder) {
  if (folder.empty()) return folder;
  const std::string bare = WithoutFinalSeparators(folder);
  if (bare.back() == '/') return bare;  // a root keeps its own
#ifdef _WIN32
  if (bare.back() == '\\') return bare;
  // A folder written with backslashes keeps them: "C:\BG\" stays "C:\BG\".
  const size_t last = bare.find_last_of("/\\");
  if (last != std::string::npos && bare[last] == '\\') return bare + '\\';
#endif
  return bare + '/';
}

std::string FindEntry(const std::vector<FolderEntry>& entries, std::string_view name, bool folder) {
  const std::string wanted(name);
  std::string found;
  for (const FolderEntry& entry : entries) {
    if (entry.is_folder != folder) continue;
    if (entry.name == wanted) return entry.name;
    if (found.empty() && SameNameIgnoringCase(entry.name, wanted)) found = entry.name;
  }
  return found;
}

GameFiles GameFilesFromEntries(FileSystem& fs, const std::string& folder,
                               const std::vector<FolderEntry>& entries, bool always_languages) {
  GameFiles files;
  files.chitin_key = FindEntry(entries, "chitin.key", false);
  files.dialogue = FindEntry(entries, kDialogueFileName, false);
  files.dialogue_female = FindEntry(entries, kFemaleDialogueFileName, false);
  files.override_folder = FindEntry(entries, "override", true);
  files.lang_folder = FindEntry(entries, "lang", true);
  files.engine_lua = FindEntry(entries, "engine.lua", false);
  files.weidu_conf = FindEntry(entries, "weidu.conf", false);
  if (files.lang_folder.empty() || (files.chitin_key.empty() && !always_languages)) return files;

  const std::string lang = JoinPath(folder, files.lang_folder);
  auto languages = fs.ListFolder(lang);
  if (!languages) return files;
  size_t looked = 0;
  for (const FolderEntry& language : *languages) {
    if (!language.is_folder || language.is_hidden) continue;
    if (++looked > kMaxLanguageFolders) break;
    auto inside = fs.ListFolder(JoinPath(lang, language.name));
    if (!inside) continue;
    LanguageFiles found{language.name, FindEntry(*inside, "dialog.tlk", false),
                        FindEntry(*inside, "dialogf.tlk", false)};
    if (!found.dialogue.empty()) files.languages.push_back(std::move(found));
  }
  std::sort(files.languages.begin(), files.languages.end(), NameLess);
  return files;
}

Result<GameFiles> LookAtGameFolder(FileSystem& fs, const std::string& folder) {
  VARNELLE_ASSIGN_OR_RETURN(auto entries, fs.ListFolder(Listed(folder)));
  return GameFilesFromEntries(fs, folder, entries, true);
}

Status CheckGameFolder(FileSystem& fs, const std::string& folder) {
  const std::string shown = folder.empty() ? "the working directory" : folder;
  if (!fs.IsFolder(Listed(folder))) {
    return Status::Error(shown +
                         (fs.Exists(folder) ? " is a file, not a folder" : " does not exist"));
  }
  auto files = LookAtGameFolder(fs, folder);
  if (!files) return Status::Error(shown + " could not be read: " + files.message());
  if (files->chitin_key.empty()) return Status::Error(shown + " holds no chitin.key");
  if (!files->HoldsGame()) {
    return Status::Error(shown +
                         " holds no dialog.tlk, neither beside chitin.key nor in a "
                         "lang/<language> folder");
  }
  return Status::Ok();
}

}  // namespace varnelle
