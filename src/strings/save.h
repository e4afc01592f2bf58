// Saving an item's texts: the four texts become four new strings appended to the dialogue table
// (and to the female table beside it, at the same strrefs), and the item's four references point
// at them. No existing string is ever changed.
//
// An Enhanced Edition keeps one pair of tables per language (lang/<language>/dialog.tlk and
// dialogF.tlk) and one item for all of them: a save appends the four strings at the same strrefs
// to every table of every language, so that the item names its texts in whichever language the
// game is played. Tables that fell behind the longest are first brought in step with it (its
// missing tail, texts and all). What each table takes, slot by slot:
//   - a text the user did not change: the table's own text at the item's old strref, so every
//     language, and each table of a pair, keeps its own wording; where the table has no such
//     strref, the edited language's text;
//   - a changed text: the new text in both tables of the language edited; in another language's
//     table the new text where its old text was the edited language's old text (never
//     translated) or it had none (missing or empty); otherwise it keeps its own, so that a
//     translation is never overwritten by another language's words.
// "Changed" means differing from the edited language's main table at the item's old strref. An
// item whose references name another game's strings (one just installed from a package) has no
// old texts here: every table takes the texts given.
//
// The order keeps the game whole whatever fails, even a killed program or a power cut:
//   0. the save holds the game's lock throughout, so that no other save runs at the same time;
//      what a killed save left under the scratch names goes;
//   1. everything is checked before anything is written;
//   2. each new table is written completely under a scratch name beside the file it replaces
//      (DialNew.tlk, DialFNew.tlk) and flushed;
//   3. each backup's next file (dialog.bak.new, dialogF.bak.new) is made of the table as it is
//      now (a second name for the same bytes where the file system allows, a flushed copy
//      elsewhere);
//   4. each table is checked to be still the very file read (another program may have written
//      it); only then each backup is replaced atomically by its next file, and each scratch file
//      renamed over its table, the edited language's main table first, and the folders flushed;
//   5. only then the item's four references are patched and flushed.
// A table is therefore never missing or partial, and the item never points at strings a table
// lacks. A failure at step 5 leaves four unreferenced strings, which is harmless, like an earlier
// save of the same item; a failure between two renames leaves tables out of step, which the next
// save brings in step. A table that is a link stays a link: the file it leads to is replaced.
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

// One language's tables in an Enhanced Edition.
struct LanguageTables {
  std::string locale;  // the language folder's name, as on disk: "fr_FR"
  std::string main;    // its dialog.tlk
  std::string female;  // its dialogF.tlk, or empty
};

// The string tables a save appends to.
struct DialogueTables {
  std::string main;    // the table the string index describes, as the game names it
  std::string female;  // the female-protagonist table beside it (dialogF.tlk), or empty
  // The game folder, with its final separator: where the lock every save holds is taken. When
  // not given, the folder of `main`.
  std::optional<std::string> game_folder;
  // How long a save waits for the lock while another program holds it.
  std::chrono::milliseconds lock_wait = kSaveLockWait;
  // An Enhanced Edition: the language `main` belongs to, the one shown and edited ("en_US"), and
  // every other language folder holding a table. Empty for an original game. When there are
  // other languages, messages name each table with its language ("fr_FR/dialog.tlk").
  std::string locale;
  std::vector<LanguageTables> other_languages;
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
  // What the user should know although the save went through (a count that was wrong, tables
  // brought in step: one note for all of them).
  std::vector<std::string> notes;
  // Of a save into several languages that changed a text: the languages that took every changed
  // text (the edited one first), and those that kept their own wording of one or more, in the
  // order the tables were given. Both empty when there is one language or nothing changed.
  std::vector<std::string> languages_took;
  std::vector<std::string> languages_kept;
  // The sentence for the status bar and the command line saying so ("The new texts went into 2
  // of 3 languages; fr_FR kept its own translation."), or empty.
  std::string languages_sentence;
};

// The item a save points at its new strings.
struct ItemToSave {
  // The item file, patched in place. For an item that lives only in the game's archives: where
  // its copy goes in the override folder, which must not exist yet.
  std::string path;
  // An item of the archives: its bytes, written whole at `path` with the new references, once
  // the tables are in place. The archive itself never changes.
  std::optional<std::string> archive_bytes;
  // The item's references name strings of another game (an item just installed from a package):
  // its old strrefs say nothing about its texts here, and every table takes the texts given.
  bool refs_from_another_game = false;
  // The texts given back as the item had them, byte for byte: the table already holds them, so
  // the length limit for new texts does not stop their save.
  std::array<bool, 4> unchanged{};
};

// Appends `texts` (bytes, in slot order, as the user left them in the edited language) to the
// tables, keeps each previous table as its backup, and points the item at the new strings.
// `index` must be the index of the main table as it is on disk; it grows with it. The save takes
// the tables' lock itself, unless the caller holds it already (`held`, from LockDialogueTables:
// to build the index under it).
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
