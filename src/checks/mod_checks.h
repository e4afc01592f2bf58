// The check before a mod is exported: the writing checks (text_checks.h) over every item of the
// mod in every language it ships, each language with its own dictionary, the words of its own
// table and the user's own words; a text an item lacks in a language above all, since a player of
// that language would see it empty or in another language.
#pragma once

#include <string>
#include <vector>

#include "checks/text_checks.h"
#include "games/game_layout.h"
#include "packages/mod_export.h"
#include "platform/file_system.h"

namespace varnelle {

struct ModCheckSetup {
  std::string user_locale;                      // for an original game's language
  std::vector<std::string> dictionary_folders;  // where dictionaries are looked for
  std::string settings_folder;                  // where the user's own words are kept
};

struct ModFinding {
  std::string item;      // the item's file name
  std::string language;  // as the installer names it to the player: "French"
  Finding finding;
};

struct ModFindings {
  // Every missing text first, then the others; each item by item, in the mod's order of
  // languages.
  std::vector<ModFinding> findings;
  // What could not be checked, and why ("No Polish dictionary is installed: ...").
  std::vector<std::string> notes;
};

// The findings of every text of `mod`'s items, a mod of the game `layout` describes.
ModFindings CheckModTexts(FileSystem& fs, const GameLayout& layout, const ModOfItems& mod,
                          const ModCheckSetup& setup);

// A finding as one line: "SW1H01.ITM in French, identified name: The identified name is
// missing."
std::string ModFindingLine(const ModFinding& finding);

}  // namespace varnelle
