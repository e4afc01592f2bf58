// Export as a mod: items and their texts written as a folder that WeiDU, the installer every
// player of these games has, installs into any game (mod_files.h holds the files' texts). A .KPX
// package reaches only Varnelle's users; a mod reaches every player.
//
//   FOLDER/<mod>/<mod>.tp2                the installer script
//   FOLDER/<mod>/<ITEM>.ITM               each item's bytes as they are (the installer gives it
//                                         new strrefs)
//   FOLDER/<mod>/tra/<language>/setup.tra every item's texts, one folder per language; a text
//                                         several items share is written once
//   FOLDER/<mod>/readme.txt
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "games/game_layout.h"
#include "games/opened_game.h"
#include "items/item_refs.h"
#include "packages/package_file.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace varnelle {

// One language of a mod: an item's texts as the game's tables store them (UTF-8 in an Enhanced
// Edition, the code page's bytes in an original game).
struct ModLanguage {
  std::string locale;  // the Enhanced Edition's language folder ("fr_FR"); "" for an original game
  std::string name;    // the mod's language folder ("french")
  PackageTexts texts;
  // The female table's (dialogF.tlk) wording of a text where it differs from `texts`: a game
  // played with a female main character shows it.
  std::array<std::optional<std::string>, 4> female{};
  // The texts the item has none of in this language: it names no string there, the string is
  // empty, or the language's table does not hold it (the text is then borrowed from the
  // language in use, and not empty).
  std::array<bool, 4> missing{};
  // The code page of an original game's texts ("windows-1252"); "" for UTF-8.
  std::string code_page{};
};

// An item to put into a mod, as the game holds it.
struct ItemForMod {
  std::string item_name;                  // its file name ("SW1H01.ITM")
  std::string item_path;                  // its file, unless it is `item_bytes`
  std::optional<std::string> item_bytes;  // an item of the game's archives: its bytes
  // Its references, nullopt when they belong to another game (an item just imported, not saved).
  std::optional<ItemRefs> refs;
  PackageTexts own_texts;  // its texts in the language in use, as the modder left them
};

// `item`, opened in the game, as an item to put into a mod: its texts and references as the
// game holds them. A text its table could not give (a damaged table) is an error, so that nothing
// goes into a mod as if it had no text.
Result<ItemForMod> ItemForModOf(const OpenedItem& item);

// One item of a mod with its texts in each of the mod's languages.
struct ModItem {
  std::string item_name;
  std::string item_path;
  std::optional<std::string> item_bytes;
  // One per language of the mod, in the mod's order (the same for every item).
  std::vector<ModLanguage> languages;
};

// The languages a mod of an item carries. `own_texts` are the modder's texts in the language in
// use. An original game has one language, named by `chosen` (a locale) or else guessed from its
// encoding. In an Enhanced Edition, with nothing `chosen`, the language in use comes first, then
// every other language of the game whose texts at `refs` differ from those of every language
// before it; with locales `chosen`, exactly those, in that order. Without `refs` (an item whose
// references do not belong to this game) only the language in use can be written. The female
// table's wording of a text comes with it where it differs (of a text the modder changed, none:
// a save gives both tables the new one).
Result<std::vector<ModLanguage>> ModLanguagesOf(FileSystem& fs, const GameLayout& layout,
                                                const LayoutOptions& options,
                                                const std::optional<ItemRefs>& refs,
                                                const PackageTexts& own_texts,
                                                const std::vector<std::string>& chosen = {});

// The same for a mod of several items, whose languages are every item's: with nothing `chosen`,
// the language in use, then every other language in which some item's texts differ from its
// texts in every language before it. An item that has no texts in one of these languages (its
// references belong to another game, or the table ends before them) takes its texts in the
// language in use there, marked missing.
Result<std::vector<ModItem>> ModItemsOf(FileSystem& fs, const GameLayout& layout,
                                        const LayoutOptions& options,
                                        const std::vector<ItemForMod>& items,
                                        const std::vector<std::string>& chosen = {});

// A mod of one item (the window's Export as Mod of the item open).
struct ModToWrite {
  std::string folder;    // where the mod's folder is made
  std::string mod_name;  // its folder's name, checked with CheckModName
  std::string item_name;  // the item's file name ("SW1H01.ITM")
  std::string item_path;  // its file, unless it is `item_bytes`
  // An item of the game's archives, which has no file of its own: its bytes.
  std::optional<std::string> item_bytes;
  std::string author;  // "" for unknown
  std::vector<ModLanguage> languages;
  // Whether a mod folder already named FOLDER/<mod> is replaced; the user said so.
  bool replace = false;
  // How the user asks for that, said when the mod is refused because it is not asked ("give
  // --replace to replace it"); "" where a question comes first.
  std::string how_to_replace;
};

// A mod of one or more items.
struct ModOfItems {
  std::string folder;    // where the mod's folder is made
  std::string mod_name;  // its folder's name, checked with CheckModName
  std::vector<ModItem> items;
  std::string author;  // "" for unknown
  // Whether a mod folder already named FOLDER/<mod> is replaced; the user said so.
  bool replace = false;
  // How the user asks for that, as for ModToWrite.
  std::string how_to_replace;
};

// The one-item mod as a mod of items.
ModOfItems ModOfOneItem(const ModToWrite& mod);

struct ModWritten {
  std::string path;                // the mod's folder
  std::vector<std::string> notes;  // what went wrong after the mod was in place
};

// What the mod holds, as its dialog says: "SW1H01.ITM, with its texts in English, French";
// "3 items (SW1H01.ITM, ...), with their texts in English".
std::string ModContentsSentence(const ModToWrite& mod);
std::string ModContentsSentence(const ModOfItems& mod);
// Whether the mod may be written as the user names it: a good mod name (CheckModName) and a
// folder.
bool ModChoicesComplete(const std::string& mod_name, std::string_view folder);
// The question before an export replaces `name` (a mod folder, a package) already in `folder`:
// "NAME already exists in FOLDER.\nReplace it?"; `folder` as the user sees it.
std::string ReplaceQuestion(std::string_view name, std::string_view folder);

// The mod's folder for `mod`: FOLDER/<mod>.
std::string ModFolderPath(const ModToWrite& mod);
std::string ModFolderPath(const ModOfItems& mod);

// Writes the mod. Everything is checked before anything is written; the folder is written whole
// under a temporary name beside its place, forced to the disk and renamed into place, so that a
// failure leaves nothing half-written and an older mod folder as it was. Only a mod folder (one
// holding <mod>.tp2) is ever replaced, and only when `replace` says so; without it, it is an
// error, as is one that an export cut short left set aside, with no mod folder in its place.
// Whatever else has the mod's name is never replaced, nor the folders under the temporary names
// when the export did not make them; in a game folder (one holding chitin.key) the names of the
// game's own folders are no mod's, and a mod is never written into one of them.
Result<ModWritten> ExportMod(FileSystem& fs, const ModOfItems& mod);
Result<ModWritten> ExportMod(FileSystem& fs, const ModToWrite& mod);

// Removes the file or the folder at `path` with everything in it; a link goes as a name, never
// what it leads to.
Status RemoveTree(FileSystem& fs, const std::string& path);

}  // namespace varnelle
