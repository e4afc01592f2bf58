// What a game folder holds and how it is laid out: where a game keeps what the editor reads and
// writes, and how its texts are stored.
//
// What makes a folder a game: the resource key chitin.key and a dialogue table, either dialog.tlk
// beside it (the original games) or lang/<language>/dialog.tlk (the Enhanced Editions). Windows
// ignores letter case, so every name is found whatever its spelling on disk.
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
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/file_toolkit.h"
#include "platform/status.h"
#include "strings/save.h"

namespace varnelle {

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
  // Why lang/ or one of its language folders could not be read (then left out of `languages`):
  // an error is never taken for a folder without a table.
  Status languages_problem;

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
// when the folder holds chitin.key, or always when `always_languages` is set; every language
// folder in it, however many.
GameFiles GameFilesFromEntries(FileSystem& fs, const std::string& folder,
                               const std::vector<FolderEntry>& entries, bool always_languages);

// Lists `folder` ("" is the working directory) and sorts out its names; an error when the
// folder cannot be listed.
Result<GameFiles> LookAtGameFolder(FileSystem& fs, const std::string& folder);

// Whether `folder` holds a game; the error says what it lacks, naming the folder.
Status CheckGameFolder(FileSystem& fs, const std::string& folder);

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
  // Why a language folder could not be read (GameFiles::languages_problem): a save stops on it.
  Status languages_problem;
};

// Describes the game in `game_folder` (with or without its final separator; "" for the working
// directory). An original game whose dialog.tlk is missing is described with the name the
// program has always looked for, Dialog.tlk, so that the string index reports it missing.
// An error when the folder is missing, is a file or cannot be listed.
Result<GameLayout> DescribeGame(FileSystem& fs, const std::string& game_folder,
                                const LayoutOptions& options);

}  // namespace varnelle
