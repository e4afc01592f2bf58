// Export as a mod: the item and its texts written as a folder that WeiDU, the installer every
// player of these games has, installs into any game (mod_files.h holds the files' texts). A .KPX
// package reaches only Varnelle's users; a mod reaches every player.
//
//   FOLDER/<mod>/<mod>.tp2                the installer script
//   FOLDER/<mod>/<ITEM>.ITM               the item's bytes as they are (the installer gives it
//                                         new strrefs)
//   FOLDER/<mod>/tra/<language>/setup.tra its four texts, one folder per language
//   FOLDER/<mod>/readme.txt
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "games/game_layout.h"
#include "items/item_refs.h"
#include "packages/package_file.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace varnelle {

// One language of a mod: its texts as the game's table stores them (UTF-8 in an Enhanced
// Edition, the code page's bytes in an original game).
struct ModLanguage {
  std::string locale;  // the Enhanced Edition's language folder ("fr_FR"); "" for an original game
  std::string name;    // the mod's language folder ("french")
  PackageTexts texts;
};

// The languages a mod of an item carries. `own_texts` are the modder's texts in the language in
// use. An original game has one language, named by `chosen` (a locale) or else guessed from its
// encoding. In an Enhanced Edition, with nothing `chosen`, the language in use comes first, then
// every other language of the game whose texts at `refs` differ from those of every language
// before it; with locales `chosen`, exactly those, in that order. Without `refs` (an item whose
// references do not belong to this game) only the language in use can be written.
Result<std::vector<ModLanguage>> ModLanguagesOf(FileSystem& fs, const GameLayout& layout,
                                                const LayoutOptions& options,
                                                const std::optional<ItemRefs>& refs,
                                                const PackageTexts& own_texts,
                                                const std::vector<std::string>& chosen = {});

struct ModToWrite {
  std::string folder;    // where the mod's folder is made
  std::string mod_name;  // its folder's name, checked with CheckModName
  std::string item_name;  // the item's file name ("SW1H01.ITM")
  std::string item_path;  // its file, unless it is `item_bytes`
  // An item of the game's archives, which has no file of its own: its bytes.
  std::optional<std::string> item_bytes;
  std::string author;  // "" for unknown
  std::vector<ModLanguage> languages;
  // Whether a file or folder already named FOLDER/<mod> is replaced; the user said so.
  bool replace = false;
  // How the user asks for that, said when the mod is refused because it is not asked ("give
  // --replace to replace it"); "" where a question comes first.
  std::string how_to_replace;
};

struct ModWritten {
  std::string path;                // the mod's folder
  std::vector<std::string> notes;  // what went wrong after the mod was in place
};

// What the mod holds, as its dialog says: "SW1H01.ITM, with its texts in English, French".
std::string ModContentsSentence(const ModToWrite& mod);
// Whether the mod may be written as the user names it: a good mod name (CheckModName) and a
// folder.
bool ModChoicesComplete(const std::string& mod_name, std::string_view folder);
// The question before an export replaces `name` (a mod folder, a package) already in `folder`:
// "NAME already exists in FOLDER.\nReplace it?"; `folder` as the user sees it.
std::string ReplaceQuestion(std::string_view name, std::string_view folder);

// The mod's folder for `mod`: FOLDER/<mod>.
std::string ModFolderPath(const ModToWrite& mod);

// Writes the mod. Everything is checked before anything is written; the folder is written whole
// under a temporary name beside its place, forced to the disk and renamed into place, so that a
// failure leaves nothing half-written and an older mod folder as it was. An existing mod folder
// is replaced only when `replace` says so; without it, it is an error. So is one that an export
// cut short left set aside, with no mod folder in its place.
Result<ModWritten> ExportMod(FileSystem& fs, const ModToWrite& mod);

// Removes the file or the folder at `path` with everything in it; a link goes as a name, never
// what it leads to.
Status RemoveTree(FileSystem& fs, const std::string& path);

}  // namespace varnelle
