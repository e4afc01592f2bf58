// Saving an item's texts: the four texts become four new strings appended to the dialogue table
// (and to the female table beside it, at the same strrefs), and the item's four references point
// at them. No existing string is ever changed.
//
// The order keeps the game whole whatever fails, even a killed program or a power cut:
//   0. the save holds the game's lock throughout, so that no other save runs at the same time;
//      what a killed save left under the scratch names goes;
//   1. everything is checked before anything is written;
//   2. each new table is written completely under a scratch name beside the file it replaces
//      (DialNew.tlk, DialFNew.tlk) and flushed;
//   3. each backup (dialog.bak, dialogF.bak) becomes the table as it is now (a second name for the
//      same bytes where the file system allows, a flushed copy elsewhere), replaced atomically;
//   4. each table is checked to be still the very file read (another program may have written
//      it); then each scratch file is renamed over its table, and the folders flushed;
//   5. only then the item's four references are patched and flushed.
// A table is therefore never missing or partial, and the item never points at strings a table
// lacks. A failure at step 5 leaves four unreferenced strings, which is harmless, like an earlier
// save of the same item. A table that is a link stays a link: the file it leads to is replaced.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "strings/string_index.h"

namespace varnelle {

// How long a save waits for another program's save into the same game to end.
inline constexpr std::chrono::milliseconds kSaveLockWait{5000};
// What a save says when another program's save did not end in time. Nothing was written.
inline constexpr char kAnotherProgramSaving[] =
    "Another program is saving into this game; try again.";

// The string tables a save appends to.
struct DialogueTables {
  std::string main;    // the table the string index describes, as the game names it
  std::string female;  // the female-protagonist table beside it (dialogF.tlk), or empty
  // The game folder, with its final separator: where the lock every save holds is taken. When
  // not given, the folder of `main`.
  std::optional<std::string> game_folder;
  // How long a save waits for the lock while another program holds it.
  std::chrono::milliseconds lock_wait = kSaveLockWait;
};

// The tables of a game kept in the game folder: Dialog.tlk, and dialogF.tlk when it is there,
// each spelled as on disk.
DialogueTables DialogueTablesIn(FileSystem& fs, const std::string& game_folder);

// The lock a save holds from reading the tables to flushing the item, so that two programs
// saving into one game at once never write each other's scratch tables or cross their texts.
// Waits up to `tables.lock_wait` for another save; then fails with kAnotherProgramSaving. Any
// other error is a sentence that ends "Nothing was saved."
Result<std::unique_ptr<FileLock>> LockDialogueTables(FileSystem& fs, const DialogueTables& tables);

struct SaveOutcome {
  Status status;
  // The main table now holds the four new strings; the index has grown to match it.
  bool dialogue_replaced = false;
  // The item now refers to the new strings.
  bool item_patched = false;
  std::array<int32_t, 4> strrefs{};
  // Where the main table as it was before the save was kept.
  std::string backup_path;
  // What the user should know although the save went through (a count that was wrong, a female
  // table brought in step).
  std::vector<std::string> notes;
};

// The item a save points at its new strings.
struct ItemToSave {
  // The item file, patched in place. For an item that lives only in the game's archives: where
  // its copy goes in the override folder, which must not exist yet.
  std::string path;
  // An item of the archives: its bytes, written whole at `path` with the new references, once
  // the tables are in place. The archive itself never changes.
  std::optional<std::string> archive_bytes;
};

// Appends `texts` (bytes, in slot order) to the tables, keeps each previous table as its backup,
// and points the item at the new strings. `index` must be the index of the main table as it is
// on disk; it grows with it. The save takes the tables' lock itself, unless the caller holds it
// already (`held`, from LockDialogueTables: to build the index under it).
SaveOutcome SaveItemTexts(FileSystem& fs, const DialogueTables& tables, const ItemToSave& item,
                          const std::array<std::string, 4>& texts, StringIndex& index,
                          const FileLock* held = nullptr);
inline SaveOutcome SaveItemTexts(FileSystem& fs, const DialogueTables& tables,
                                 const std::string& item_path,
                                 const std::array<std::string, 4>& texts, StringIndex& index,
                                 const FileLock* held = nullptr) {
  return SaveItemTexts(fs, tables, ItemToSave{item_path, std::nullopt}, texts, index, held);
}

// Whether a text holds a token the game replaces when it shows it (<CHARNAME>, <PRO_HESHE>).
bool HoldsToken(std::string_view text);

}  // namespace varnelle
