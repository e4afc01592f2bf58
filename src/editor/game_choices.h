// What the Game Folder dialog offers for the folder shown: the languages of the texts and their
// encodings, the choice remembered for that game selected. Both faces fill their boxes from it.
#pragma once

#include <string>
#include <vector>

#include "editor/game_session.h"
#include "games/installed_games.h"
#include "platform/file_system.h"

namespace varnelle {

struct GameFolderChoices {
  struct Entry {
    std::string caption;  // "Français (fr_FR)", "The game's own (windows-1252)"
    std::string value;    // the language folder or encoding; "" for the game's own
  };
  std::vector<Entry> languages;
  bool languages_enabled = false;  // an Enhanced Edition with language folders
  size_t language = 0;             // the entry selected
  std::vector<Entry> encodings;
  size_t encoding = 0;
  // An original game, whose tables are in a code page: "windows-1250 (Central European: Polish,
  // Czech...)". An Enhanced Edition's are UTF-8, and the box offers only that.
  bool encodings_enabled = false;
};

// A code page as the Game Folder dialog names it: with the languages it writes.
std::string CodePageCaption(const std::string& name);

// The choices for `folder`, `remembered` (what was chosen for it before) selected where it is
// still offered, else the game's own.
GameFolderChoices ChoicesForFolder(FileSystem& fs, const std::string& folder,
                                   const GameSelection& remembered,
                                   const LayoutOptions& options = LayoutOptionsFromEnvironment());

// The dialog's first line: "In use: FOLDER" for the game in use (Editor::GameInUse), "No game is
// in use." for none.
std::string GameInUseSentence(const std::string& game_in_use);
// A game of the list of games found: "NAME  —  FOLDER  (WHERE IT WAS FOUND)".
std::string FoundGameLine(const FoundGame& game);
// The list's one line when no game was found.
inline constexpr const char* kNoGameFound = "No game was found on this machine.";

}  // namespace varnelle
