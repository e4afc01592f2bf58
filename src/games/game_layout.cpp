#include "games/game_layout.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "games/encoding.h"
#include "games/settings_files.h"
#include "platform/file_toolkit.h"
#include "strings/dialogue_file.h"

namespace varnelle {
namespace {

std::string Listed(const std::string& folder) { return folder.empty() ? "." : folder; }

bool NameLess(const LanguageFiles& a, const LanguageFiles& b) { return a.name < b.name; }


constexpr char kDefaultLocale[] = "en_US";

// The language folder named `name` in any letter case; null when there is none.
const LanguageFiles* FindLanguage(const std::vector<LanguageFiles>& languages,
                                  const std::string& name) {
  const LanguageFiles* found = nullptr;
  for (const LanguageFiles& language : languages) {
    if (language.name == name) return &language;
    if (!found && SameNameIgnoringCase(language.name, name)) found = &language;
  }
  return found;
}

std::optional<std::string> ReadSetting(FileSystem& fs, const std::string& path,
                                       std::optional<std::string> (*read)(std::string_view)) {
  auto text = ReadSettingsFile(fs, path);
  if (!text) return std::nullopt;
  return read(*text);
}

// The language the game's own settings file names, from the user folder named `engine_name`.
std::optional<std::string> UserSettingsLocale(FileSystem& fs, const std::string& engine_name,
                                              const std::vector<std::string>& roots) {
  for (const std::string& root : roots) {
    if (root.empty()) continue;
    const std::string user_folder = JoinPath(root, engine_name);
    auto entries = fs.ListFolder(user_folder);
    if (!entries) continue;
    const std::string settings = FindEntry(*entries, "baldur.lua", false);
    if (settings.empty()) continue;
    if (auto locale = ReadSetting(fs, JoinPath(user_folder, settings), ReadLanguageSetting)) {
      return locale;
    }
  }
  return std::nullopt;
}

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
  if (!languages) {
    files.languages_problem = languages.status();
    return files;
  }
  for (const FolderEntry& language : *languages) {
    if (!language.is_folder || language.is_hidden) continue;
    auto inside = fs.ListFolder(JoinPath(lang, language.name));
    if (!inside) {
      if (files.languages_problem.ok()) {
        files.languages_problem = NamedAs(inside.status(), JoinPath(lang, language.name),
                                          files.lang_folder + "/" + language.name);
      }
      continue;
    }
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


LayoutOptions LayoutOptionsFromEnvironment() {
  LayoutOptions options;
  auto variable = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value ? value : "");
  };
#if defined(_WIN32)
  const std::string profile = variable("USERPROFILE");
  if (!profile.empty()) options.user_folder_roots.push_back(profile + "\\Documents");
#elif defined(__APPLE__)
  const std::string home = WithoutFinalSeparators(variable("HOME"));
  if (!home.empty()) options.user_folder_roots.push_back(JoinPath(home, "Documents"));
#else
  const std::string data_home = WithoutFinalSeparators(variable("XDG_DATA_HOME"));
  const std::string home = WithoutFinalSeparators(variable("HOME"));
  if (data_home.starts_with('/')) options.user_folder_roots.push_back(data_home);
  if (!home.empty()) {
    const std::string share = JoinPath(home, ".local/share");
    if (share != data_home) options.user_folder_roots.push_back(share);
  }
#endif
  options.user_locale = UserLocaleFromEnvironment();
  return options;
}

Result<GameLayout> DescribeGame(FileSystem& fs, const std::string& game_folder,
                                const LayoutOptions& options) {
  const std::string bare_folder = WithoutFinalSeparators(game_folder);
  const std::string shown = bare_folder.empty() ? "." : bare_folder;
  if (!fs.IsFolder(shown)) {
    return Status::Error("The game folder " + shown +
                         (fs.Exists(shown) ? " is a file, not a folder" : " does not exist"));
  }
  auto looked = LookAtGameFolder(fs, bare_folder);
  if (!looked) {
    return Status::Error("The game folder " + shown + " could not be read: " + looked.message());
  }
  const GameFiles& files = *looked;
  GameLayout layout;
  layout.game_folder = GameFolderPrefix(bare_folder);
  const std::string& folder = layout.game_folder;
  layout.name = DisplayName(bare_folder);
  layout.languages_problem = files.languages_problem;

  if (!files.IsEnhancedEdition()) {
    layout.dialogue = folder + (files.dialogue.empty() ? kDialogueFileName : files.dialogue);
    if (!files.dialogue_female.empty()) layout.dialogue_female = folder + files.dialogue_female;
    layout.override_folder =
        folder + (files.override_folder.empty() ? "Override" : files.override_folder);
    layout.encoding = WindowsCodePageForLocale(options.user_locale);
    return layout;
  }

  layout.enhanced_edition = true;
  layout.encoding = kEnhancedEditionEncoding;
  layout.override_folder =
      folder + (files.override_folder.empty() ? "override" : files.override_folder);
  for (const LanguageFiles& language : files.languages) {
    layout.locales.push_back(language.name);
    const std::string language_folder = folder + files.lang_folder + "/" + language.name + "/";
    layout.languages.push_back(
        {language.name, language_folder + language.dialogue,
         language.dialogue_female.empty() ? "" : language_folder + language.dialogue_female});
  }

  std::optional<std::string> engine_name;
  if (!files.engine_lua.empty()) {
    engine_name = ReadSetting(fs, folder + files.engine_lua, ReadEngineName);
    if (engine_name) layout.name = *engine_name;
  }

  // The user's choice first, then the language the game itself plays in.
  const LanguageFiles* language = nullptr;
  if (!options.locale.empty()) {
    language = FindLanguage(files.languages, options.locale);
    if (language) layout.locale_source = LocaleSource::kChosen;
  }
  if (!language && !files.weidu_conf.empty()) {
    if (auto locale = ReadSetting(fs, folder + files.weidu_conf, ReadWeiduLanguage)) {
      language = FindLanguage(files.languages, *locale);
      if (language) layout.locale_source = LocaleSource::kWeiduConf;
    }
  }
  if (!language && engine_name) {
    if (auto locale = UserSettingsLocale(fs, *engine_name, options.user_folder_roots)) {
      language = FindLanguage(files.languages, *locale);
      if (language) layout.locale_source = LocaleSource::kUserSettings;
    }
  }
  if (!language) {
    language = FindLanguage(files.languages, kDefaultLocale);
    if (language) layout.locale_source = LocaleSource::kDefault;
  }
  if (!language) {
    language = &files.languages.front();
    layout.locale_source = LocaleSource::kFirstPresent;
  }

  layout.locale = language->name;
  const std::string language_folder = folder + files.lang_folder + "/" + language->name + "/";
  layout.dialogue = language_folder + language->dialogue;
  if (!language->dialogue_female.empty()) {
    layout.dialogue_female = language_folder + language->dialogue_female;
  }
  if (!options.locale.empty() && layout.locale_source != LocaleSource::kChosen) {
    layout.note = "The language " + options.locale + " chosen for this game is not installed (" +
                  files.lang_folder + "/" + options.locale + "/dialog.tlk is missing); " +
                  layout.locale + " is used instead.";
  }
  return layout;
}

}  // namespace varnelle
