// varnelle-cli check: the findings of items' texts (tokens, colours, spelling, whitespace,
// length, encoding, missing texts), for a mod's author to run in their own checks.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "games/opened_game.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"

namespace varnelle::cli {

struct CheckRequest {
  std::vector<std::string> items;  // as given: paths or items' names
  bool all = false;                // every item file of the game's override folder
  bool json = false;
  bool all_languages = false;  // in every language of an Enhanced Edition, one after another
  std::string user_locale;                        // for an original game's language
  std::vector<std::string> dictionary_folders;    // where dictionaries are looked for
  std::string settings_folder;                    // where the user's own words are kept
};

// Opens an item given as on the command line, its texts those of the language `game` is in.
using ItemFinder = std::function<Result<OpenedItem>(const OpenedGame& game, const std::string&)>;

// Checks the items and prints their findings (with `all_languages`, in each language, each
// finding's line begun with its locale, "fr_FR: "); 0 when there are none, 1 when there are (or an
// item could not be read).
int RunCheck(FileSystem& fs, OpenedGame& game, const TextEncoding& encoding,
             const CheckRequest& request, const ItemFinder& find_item, std::ostream& out,
             std::ostream& err);

}  // namespace varnelle::cli
