// An item's history: the record the one save path makes of a save, the versions of an item with
// what the table still holds of each, and the game's own texts of an item the archives hold too.
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "games/game_layout.h"
#include "games/opened_game.h"
#include "games/save_texts.h"
#include "history/save_record.h"
#include "items/item_refs.h"
#include "platform/file_system.h"
#include "strings/save.h"

namespace varnelle {

// The name the history knows an item by: for an item of the game (a file of its override folder,
// or an item of its archives) its file name in upper case, "SW1H01.ITM", whatever its spelling
// on disk and whether it was first saved out of an archive; for an item file anywhere else, its
// real path.
std::string HistoryItemName(FileSystem& fs, const GameLayout& layout, const std::string& path,
                            bool from_archive);

// What the one save path knows once the item is written.
struct SaveToRecord {
  ItemToSave item;         // as the save was given it
  ItemRefs refs_before{};  // the item's references before the save
  // The texts of the language edited at `refs_before`, as they were read for the save; nullopt
  // where there was none, or where they are not known (refs of another game).
  std::array<std::optional<std::string>, 4> texts_before;
  std::array<std::string, 4> texts;  // the texts saved, as the save was given them
};

// What a save of `item` was, for its record: the item's references and texts as the save found
// them under the game's lock, and the texts it now shows (`outcome`, of a save that went through).
SaveToRecord SaveOfOutcome(const ItemToSave& item, const SaveOutcome& outcome);

// The record of a save that went through: `outcome` is the save's, its strrefs the item's new
// references. Which texts changed is told by `texts` against `texts_before`; the languages are
// those that took the new texts (the language edited alone when there is one, or when nothing
// changed). The record's game is set by AppendSaveRecord.
SaveRecord RecordOfSave(FileSystem& fs, const GameLayout& layout, const SaveToRecord& save,
                        const SaveOutcome& outcome, std::chrono::system_clock::time_point when);

// The one save path with its record: saves as SaveIntoGame does (games/save_texts.h), then,
// once the item points at its new strings, appends the save's record, made at `when`, to the
// history of the game kept under `data_folder` ("": none is kept). A record that cannot be
// written never fails the save that was made: its sentence joins the outcome's notes.
SaveOutcome SaveAndRecord(FileSystem& fs, OpenedGame& game, const ItemToSave& item,
                          const TextsToSave& texts, const std::string& data_folder,
                          std::chrono::system_clock::time_point when);

// A restore with its record: points `item` at `refs` as RestoreIntoGame does (a version of the
// item, the game's own texts), then records it as SaveAndRecord records a save.
SaveOutcome RestoreAndRecord(FileSystem& fs, OpenedGame& game, const ItemToSave& item,
                             const ItemRefs& refs, const std::string& data_folder,
                             std::chrono::system_clock::time_point when);

// One version of an item: four strrefs it pointed at.
struct ItemVersion {
  // What restore takes: 1 for the texts of the first save recorded, 2 for the second...; 0 for
  // the texts the item had before its first save recorded.
  int number = 0;
  std::string time;  // when the save that made it was made; "" for version 0
  ItemRefs refs{};
  // Whether the table no longer holds, at each strref, the text the version had there: the
  // table was put back from its backup (dialog.bak), shortened by another tool, or is another
  // game's. A version with a text gone is never followed.
  std::array<bool, 4> gone{};
  // Its texts as the table holds them, bytes in the game's encoding; nullopt where a text is
  // gone or the slot names none.
  std::array<std::optional<std::string>, 4> texts;

  bool any_gone() const { return gone[0] || gone[1] || gone[2] || gone[3]; }
};

// The versions of an item, newest first, from its records (oldest first, as ReadHistory gives
// them for one item), each looked up in the table at `table`, the main table of the language
// `locale` ("" in an original game). A strref past the table's end is gone; so is one whose text
// has another length or CRC-32 than the record says, where the record's language is `locale`
// (another language's table holds its own words there). An error when the table cannot be read.
Result<std::vector<ItemVersion>> ItemVersions(FileSystem& fs,
                                              const std::vector<SaveRecord>& records,
                                              const std::string& table, const std::string& locale);

// The game's own texts of the item `resref` (any letter case, ".ITM" or not): the four strrefs of
// the copy in the game's archives, whether or not override holds the item too. nullopt when the
// archives hold no such item; an error when its archive cannot be read.
Result<std::optional<ItemRefs>> GameOwnRefs(FileSystem& fs, const OpenedGame& game,
                                            const std::string& resref);

// The items changed with Varnelle that `records` name, each once, in the order they were first
// saved: an item of the game by its code ("SW1H01"), any other item file by its path.
std::vector<std::string> ChangedItems(const std::vector<SaveRecord>& records);

}  // namespace varnelle
