/*
 * Builds what the Game Folder dialog shows: the line for the game in use, one line per game found,
 * and the language and encoding boxes for a folder. ChoicesForFolder reads the folder's layout
 * through DescribeGame and turns it into entries. Each index it selects is the position its entry
 * is pushed at, so a face selects by index into the same vectors.
 */
#include "editor/game_choices.h"

#include "checks/language.h"
#include "games/game_layout.h"

namespace varnelle {

std::string GameInUseSentence(const std::string& game_in_use) {
  return game_in_use.empty() ? "No game is in use." : "In use: " + game_in_use;
}

// The source the game was found through is named by InstallSourceName and put in parentheses after
// the folder.
std::string FoundGameLine(const FoundGame& game) {
  return game.name + "  \xE2\x80\x94  " + game.folder + "  (" +
         std::string(InstallSourceName(game.source)) + ")";
}

std::string CodePageCaption(const std::string& name) {
  static const struct {
    const char* name;
    const char* languages;
  } kLanguages[] = {
      {"UTF-8", "Unicode: a table converted to it"},
      {"windows-874", "Thai"},
      {"windows-1250", "Central European: Polish, Czech, Hungarian..."},
      {"windows-1251", "Cyrillic: Russian, Ukrainian..."},
      {"windows-1252", "Western: English, French, German, Italian, Spanish..."},
      {"windows-1253", "Greek"},
      {"windows-1254", "Turkish"},
      {"windows-1255", "Hebrew"},
      {"windows-1256", "Arabic"},
      {"windows-1257", "Baltic: Lithuanian, Latvian, Estonian"},
      {"windows-1258", "Vietnamese"},
      {"windows-932", "Japanese"},
      {"windows-936", "Simplified Chinese"},
      {"windows-949", "Korean"},
      {"windows-950", "Traditional Chinese"},
  };
  // A name the table lacks is shown bare, with no languages after it.
  for (const auto& page : kLanguages) {
    if (name == page.name) return name + " (" + page.languages + ")";
  }
  return name;
}

GameFolderChoices ChoicesForFolder(FileSystem& fs, const std::string& folder,
                                   const GameSelection& remembered, const LayoutOptions& options) {
  GameFolderChoices choices;
  // A folder DescribeGame cannot read leaves `layout` empty; it is then offered as an original
  // game with an "unknown" encoding.
  auto layout = DescribeGame(fs, folder, options);
  if (layout && layout->enhanced_edition) {
    // The game's own language is that entry, and not listed again (as the Language menu does);
    // chosen by its name, it is selected there.
    choices.languages.push_back({"The game's own (" + layout->locale + ")", ""});
    for (const std::string& locale : layout->locales) {
      if (locale == layout->locale) continue;
      // The index is taken before the push, so it points at the entry about to be added; a
      // remembered locale that is no longer a folder leaves index 0, the game's own.
      if (!remembered.locale.empty() && locale == remembered.locale) {
        choices.language = choices.languages.size();
      }
      choices.languages.push_back({LanguageCaption(locale), locale});
    }
    choices.languages_enabled = true;
  } else {
    choices.languages.push_back({"One language (the game has no lang folder)", ""});
  }
  choices.encodings.push_back(
      {"The game's own (" + (layout ? layout->encoding : std::string("unknown")) + ")", ""});
  // An Enhanced Edition's tables are UTF-8: no code page to choose.
  choices.encodings_enabled = !(layout && layout->enhanced_edition);
  // An Enhanced Edition's box holds only the game's own entry, and any remembered encoding is
  // ignored.
  if (!choices.encodings_enabled) return choices;
  for (const std::string& name : TextEncoding::Names()) {
    if (!remembered.encoding.empty() && name == remembered.encoding) {
      choices.encoding = choices.encodings.size();
    }
    choices.encodings.push_back({CodePageCaption(name), name});
  }
  return choices;
}

}  // namespace varnelle
