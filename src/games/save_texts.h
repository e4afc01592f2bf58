// The save of an item's texts as every part of the program asks for it: the window's Save, the
// save of an import, varnelle-cli's set and import --save. One call takes the game's lock and,
// under it, looks at the game as it is now: its language folders listed again, its table
// indexed again when another program changed it, the item's references read. Only then does the
// save decide and write (strings/save.h). Nothing a save decides is read before the lock, so two
// programs saving one item at once both keep their edits, or one is told it could not save.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "games/game_layout.h"
#include "games/opened_game.h"
#include "items/item_refs.h"
#include "platform/file_system.h"
#include "strings/save.h"

namespace varnelle {

// The tables a save into the game `layout` describes appends to, as the game folder holds them
// now (listed again: a language folder added or taken away since counts). A folder that cannot
// be read is an error naming it, never taken for one without a table.
Result<DialogueTables> TablesAsTheyAreNow(FileSystem& fs, const GameLayout& layout);

// Saves `texts` for `item` into `game` (the one save path): takes the game's lock, indexes the
// table again when it changed (`game.index` then follows it), lists the tables, and appends the
// texts as strings/save.h says. An item of the archives whose copy another program's save put in
// override is saved there (SaveOutcome::item_path). With `item.shown_refs`, an item that another
// program pointed elsewhere is not saved: SaveOutcome::item_changed.
SaveOutcome SaveIntoGame(FileSystem& fs, OpenedGame& game, const ItemToSave& item,
                         const TextsToSave& texts);

// Points `item` at `refs`, strings the game's tables already hold (a version from the history of
// saves, the game's own texts), as a save would under the game's lock: the table indexed again
// when it changed, nothing added to any table (strings/save.h, PointItemAt).
SaveOutcome RestoreIntoGame(FileSystem& fs, OpenedGame& game, const ItemToSave& item,
                            const ItemRefs& refs);

// The languages other than the one in use that show, in a slot `texts` changes (a text given that
// differs from the one in use's at `refs`), the same text as the language in use: those a save
// leaves with the old text unless the change is passed on (PassOn::kSame). Read from the tables as
// they are now, for the question before a save.
struct SameOldTexts {
  std::vector<std::string> locales;  // in the order of the game's languages
  std::vector<int> in_slots;         // kNameUnidentified...
};
Result<SameOldTexts> LanguagesShowingTheSameText(
    FileSystem& fs, const OpenedGame& game, const ItemRefs& refs,
    const std::array<std::optional<std::string>, 4>& texts);

}  // namespace varnelle
