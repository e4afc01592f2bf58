// Where a game keeps what the editor reads and writes, and how its texts are stored.
//
// An original game keeps its dialogue table as dialog.tlk (and dialogF.tlk for the female
// forms) in the game folder, in the Windows code page of the language it was sold in. An
// Enhanced Edition keeps one table per language, lang/<language>/dialog.tlk, as UTF-8, and
// plays the language the user picked in the game: weidu.conf names it once a mod has been
// installed, otherwise the game's own settings file baldur.lua does, in the user folder named
// after the game (engine_name in engine.lua): ~/.local/share/<name>/ on Linux,
// Documents\<name>\ on Windows, ~/Documents/<name>/ on macOS.
#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/status.h"
#include "strings/save.h"

namespace varnelle {

struct LayoutOptions {
  // The language the user chose for this game ("de_DE"), any letter case; "" for the game's own.
  std::string locale;
  // The folders that hold the games' user folders (<root>/<engine_name>/baldur.lua), in the
  // order they are looked in.
  std::vector<std::string> user_folder_roots;
  // The user's language ("pl_PL.UTF-8"): the code page of an original game's texts.
  std::string user_locale;
};

// Options for this machine: the user folder roots of this system (on Linux $XDG_DATA_HOME when
// set, then ~/.local/share) and the user's language from the environment; no chosen language.
LayoutOptions LayoutOptionsFromEnvironment();

// Why the language is the one it is.
enum class LocaleSource {
  kNone,          // an original game: one table, no languages
  kChosen,        // LayoutOptions::locale
  kWeiduConf,     // lang_dir in the game folder's weidu.conf
  kUserSettings,  // the Language line of the game's baldur.lua
  kDefault,       // en_US
  kFirstPresent,  // no en_US: the first language folder by name
};

struct GameLayout {
  std::string game_folder;  // ending in one separator; "" is the working directory
  bool enhanced_edition = false;
  // What to call the game: engine_name from engine.lua for an Enhanced Edition that names
  // itself, otherwise the folder's name ("" for the working directory).
  std::string name;
  std::string locale;  // the language folder in use, spelled as on disk; "" for an original
  LocaleSource locale_source = LocaleSource::kNone;
  std::vector<std::string> locales;  // every language folder holding a table, by name
  // The tables of every language folder, the one in use among them, in the order of `locales`;
  // a save appends to all of them.
  std::vector<LanguageTables> languages;
  std::string dialogue;              // the dialogue table
  std::string dialogue_female;       // dialogF.tlk beside it, or "" when there is none
  // The override folder, spelled as on disk; when missing, "override" in an Enhanced Edition
  // and "Override" in an original game.
  std::string override_folder;
  std::string encoding;  // "UTF-8", or the original game's Windows code page ("windows-1252")
  std::string note;      // a sentence for the user when the chosen language is not installed
};

// Describes the game in `game_folder` (with or without its final separator; "" for the working
// directory). An original game whose dialog.tlk is missing is described with the name the
// program has always looked for, Dialog.tlk, so that the string index reports it missing.
// An error when the folder is missing, is a file or cannot be listed.
Result<GameLayout> DescribeGame(FileSystem& fs, const std::string& game_folder,
                                const LayoutOptions& options);

}  // namespace varnelle
