#include "editor/game_choices.h"

#include "checks/language.h"
#include "games/game_layout.h"

namespace varnelle {

std::string GameInUseSentence(const std::string& game_in_use) {
  return game_in_use.empty() ? "No game is in use." : "In use: " + game_in_use;
}

std::string FoundGameLine(const FoundGame& game) {
  return game.name + "  \xE2\x80\x94  " + game.folder + "  (" +
         std::string(InstallSourceName(game.source)) + ")";
}

GameFolderChoices ChoicesForFolder(FileSystem& fs, const std::string& folder,
                                   const GameSelection& remembered, const LayoutOptions& options) {
  GameFolderChoices choices;
  auto layout = DescribeGame(fs, folder, options);
  if (layout && layout->enhanced_edition) {
    choices.languages.push_back({"The game's own (" + layout->locale + ")", ""});
    for (const std::string& locale : layout->locales) {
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
  for (const std::string& name : TextEncoding::Names()) {
    if (!remembered.encoding.empty() && name == remembered.encoding) {
      choices.encoding = choices.encodings.size();
    }
    choices.encodings.push_back({name, name});
  }
  return choices;
}

}  // namespace varnelle
