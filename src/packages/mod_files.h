// The text files of a mod for WeiDU, the installer through which players install mods for these
// games: the installer script (.tp2), one translation file (setup.tra) per language, and the
// readme. A player copies the mod folder into the game folder and runs the installer, which
// copies the items into override and appends their texts to the player's own dialogue tables,
// so that the items get strrefs of that game.
//
// WeiDU reads a text between ~tildes~, "double quotes", %percent signs% or five tildes
// (~~~~~text~~~~~), byte for byte and across lines; a text is written between the first of these
// it does not hold, so that it comes back exactly as given.
#pragma once

#include <array>
#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packages/package_file.h"
#include "platform/status.h"

namespace varnelle {

// The mod name proposed for the item file `item_name` ("SW1H01.ITM" -> "sw1h01"): the name less
// its extension, in lower case, keeping letters, digits, '_' and '-' (none at its start); "item"
// when nothing is left.
std::string DefaultModName(const std::string& item_name);

// Whether `name` can name a mod (its folder, its .tp2 and its backup folder): 1 to 32 of the
// characters a-z, A-Z, 0-9, '_' and '-', not starting with '-' (the installer's command line
// would take it for an option), and not a name Windows keeps for a device ("con", "nul", ...).
// An error says why not, in a sentence for the user.
Status CheckModName(const std::string& name);

// The item's name in the game ("SW1H01.ITM" -> "SW1H01"), the name the installer copies it
// under: 1 to 8 characters, none that a file name or the installer's script cannot hold, no '.'
// (the game would never find "X.ITM.ITM"), and no name Windows keeps for a device (a mod holding
// CON.ITM cannot be unpacked there). The game finds no item of a longer name, so such an item is
// refused.
Result<std::string> ModItemName(const std::string& item_name);

// The language folder name the installer's mods use for an Enhanced Edition's language folder
// ("en_US" -> "english", "fr_FR" -> "french"); the locale in lower case for one it has no name
// for.
std::string ModLanguageForLocale(std::string_view locale);
// The language of an original game, whose texts are in one code page: the user's language
// (`user_locale`, "de_DE.UTF-8") when that language writes in the game's `encoding`, else the
// language the encoding belongs to when it belongs to only one; "english" when unsure.
std::string ModLanguageForOriginalGame(std::string_view encoding, std::string_view user_locale);
// How the installer shows a language folder name to the player ("french" -> "French").
std::string ModLanguageTitle(std::string_view language);

// `text` between the first delimiter it does not hold: ~ " % or ~~~~~. An error for a text no
// delimiter can hold (one with ~, " and % that also holds five tildes or ends in one).
Result<std::string> ModString(std::string_view text);

// One text of setup.tra: the words of the main table (dialog.tlk), and those of the female table
// (dialogF.tlk, shown to a female main character) where they differ.
struct ModText {
  std::string text;
  std::optional<std::string> female;
  auto operator<=>(const ModText&) const = default;
};

// The line of setup.tra giving `text` the number @`number`, each wording byte for byte:
// "@1 = ~Sword~\n", or "@2 = ~Sorcerer~ ~Sorceress~\n" with the female wording as the
// installer's second string. An error says why a wording cannot be written.
Result<std::string> ModTranslationLine(int number, const ModText& text);

// setup.tra of one item: the four texts as @1 to @4, in slot order (unidentified name,
// identified name, unidentified description, identified description), each byte for byte. An
// error names the text that cannot be written.
Result<std::string> ModTranslationFile(const PackageTexts& texts);

// One item of a mod, as its installer script and readme name it.
struct ModItemEntry {
  std::string name;  // as the installer copies it: "SW1H01"
  // The numbers of its four texts in setup.tra, in slot order.
  std::array<int, 4> strings = {1, 2, 3, 4};
  std::string identified_name{};  // UTF-8, for the readme; "" for none
};

struct ModDescription {
  std::string mod_name;  // "sw1h01"
  std::vector<ModItemEntry> items;
  std::string author;  // "" is written as "unknown"
  // The language folder names, the modder's own first; the installer offers them in this order.
  std::vector<std::string> languages;
  // The texts are in an original game's code page: each language's folder also holds
  // utf8/setup.tra, the same texts in UTF-8, which the installer takes instead in an Enhanced
  // Edition, whose tables hold UTF-8.
  bool utf8_for_enhanced_editions = false;
};

// The name of the UTF-8 translation file of a code page mod, inside each language's folder.
inline constexpr char kModUtf8Translation[] = "utf8/setup.tra";

// <mod>.tp2: the backup folder, author, version, one LANGUAGE per language, and one component
// that copies every item into override and gives it its four texts.
std::string ModInstallerScript(const ModDescription& mod);

// readme.txt: what the mod installs (every item with its identified name) and how to install
// it, with Windows line ends so that every text editor shows it as lines.
std::string ModReadme(const ModDescription& mod);

}  // namespace varnelle
