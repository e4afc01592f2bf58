#include "games/game_layout.h"

#include <cstdlib>
#include <optional>

#include "games/encoding.h"
#include "games/game_files.h"
#include "games/game_settings.h"
#include "platform/file_toolkit.h"
#include "strings/dialogue_file.h"

namespace varnelle {
namespace {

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
