// Import: a package's item installed into the game's Override folder, with its texts handed back
// for the main window's boxes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "items/item_refs.h"
#include "packages/package_file.h"
#include "platform/file_system.h"
#include "platform/status.h"
#include "platform/text_encoding.h"

namespace varnelle {

// The message when the chosen entry cannot name a package.
inline constexpr const char* kNoPackageNameMessage = "Source file extension error, must be .KPX";

// The override folder's name in the original games; the Enhanced Editions spell it "override".
// An existing folder is used whatever its letter case; the name is the one a new folder gets.
inline constexpr const char* kOverrideFolderName = "Override";

struct ImportedItem {
  std::string item_path;  // the installed item's path, spelled as it is on disk
  std::string item_name;  // its file name
  PackageTexts texts;     // the package's four texts, as bytes of the game's encoding
  // What the user should know besides: that override holds the item in other spellings too,
  // which the game does not load ("" when it does not).
  std::string note;
  // The references of the item of that name the game had before the install (ImportChoices::
  // refs_in_game): the texts they name are the item's old texts for the save of the import;
  // nullopt when the game had none.
  std::optional<ItemRefs> replaced_refs;
};

// Whether `name` is an item name the games load: 1 to 8 letters, digits, '_', '-' or '#', and
// none of the names Windows keeps for its devices (CON, NUL, AUX, PRN, COM1 ... COM9,
// LPT1 ... LPT9, whatever their letter case). The error says what is wrong with it.
Status CheckItemName(std::string_view name);

// The item name a package's file name gives: the name less its last four characters (normally
// ".KPX"). Empty for a name of fewer than four characters. It need not be an item name.
std::string ItemNameOfPackage(std::string_view package_name);

// An item name close to `wanted` for the user to take or change: its characters an item name may
// hold, at most eight of them; "ITEM" when none is left; a device name followed by '_'.
std::string ProposedItemName(std::string_view wanted);

// The item name an import of the package named `package_name` offers, for the user to take or
// change: the package's own when the games load it; otherwise one proposed (ProposedItemName),
// with a note saying why.
struct ItemNameOffer {
  std::string name;
  std::string note;  // "" for the package's own name
};
ItemNameOffer OfferedItemName(std::string_view package_name);

// The code pages a package's texts that are not UTF-8 may be read in, by name.
std::vector<std::string> PackageCodePageNames();
// Whether an import into a game of `game` encoding asks for the package's code page: a game of a
// code page reads a package of a code page in its own; only a game that stores UTF-8 needs told.
bool AsksPackageCodePage(const TextEncoding& game);
// What the choice of the package's code page says of itself (its tool tip) in a game of `game`
// encoding.
std::string PackageCodePageNote(const TextEncoding& game);

// The code page a package from a code-page game is read in when the game it goes into has none.
inline constexpr const char* kDefaultPackageCodePage = "windows-1252";

// A package does not name the encoding of its texts. Texts that are all valid UTF-8, at least one
// of them not plain ASCII, come from a game that stores UTF-8; any other texts from a game of a
// code page: the game's own when it has one (a package goes between games of one language),
// else `package_code_page`. Returns the texts in `game`'s encoding; fails, naming the text and the
// character, when `game` cannot hold a character of them, as a save would.
Result<PackageTexts> PackageTextsForGame(const PackageTexts& texts, const TextEncoding& game,
                                         const TextEncoding& package_code_page);

struct ImportChoices {
  // A new override folder gets this name; an existing one is used whatever its letter case.
  std::string override_name = kOverrideFolderName;
  // The installed item's name, without ".itm"; unset, the package's name gives it.
  std::optional<std::string> item_name;
  // The encoding of the game's texts, which the package's texts are converted to.
  TextEncoding game_encoding = *TextEncoding::Named(kDefaultPackageCodePage);
  // The code page of a package's texts that are not UTF-8, when the game stores UTF-8.
  TextEncoding package_code_page = *TextEncoding::Named(kDefaultPackageCodePage);
  // The references of the game's item of a name (override's, else the archives'), nullopt when
  // the game has none; looked up before the install (one that cannot be read is said in the
  // note). Unset: none are looked for, as in a game of one language, where they decide nothing.
  std::function<Result<std::optional<ItemRefs>>(const std::string& item_name)> refs_in_game;
  // An item of that name already in override is replaced only when the user said so; otherwise
  // the import is refused, with `how_to_replace` ("give --replace to replace it") in its message.
  bool replace = false;
  std::string how_to_replace;
};

// The item already in the game's override folder that an import of the package at `package_path`
// with `choices` would replace (of several spellings, the one the game loads), as it is spelled
// on disk; nullopt when override holds none. Fails for a name that is no item name.
Result<std::optional<std::string>> ItemAnImportReplaces(FileSystem& fs,
                                                        const std::string& package_path,
                                                        const std::string& game_folder,
                                                        const ImportChoices& choices);

// Reads and checks the whole package at `package_path` (ReadPackage), checks the item's name
// (CheckItemName), converts the texts to the game's encoding (PackageTextsForGame) and checks
// that the game can show them (CheckNewText), looks up the item it replaces, then
// installs its item into the game's Override folder (created when missing), replacing an item of
// that name whole when `choices.replace` says so (else refusing), never through a link that leads out of the game folder. The item is written
// under a temporary name and renamed into place only when complete, so a failure never destroys the
// item that was there. Nothing in the game folder changes for a package, a name or a text that is
// refused. The texts handed back are in the game's encoding.
Result<ImportedItem> ImportPackage(FileSystem& fs, const std::string& package_path,
                                   const std::string& game_folder,
                                   const ImportChoices& choices = {});

}  // namespace varnelle
