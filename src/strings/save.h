// Saving an item's texts: the four texts become four new strings appended to the dialogue table
// (and to the female table beside it, at the same strrefs), and the item's four references point
// at them. No existing string is ever changed.
//
// An Enhanced Edition keeps one pair of tables per language (lang/<language>/dialog.tlk and
// dialogF.tlk) and one item for all of them: a save appends the four strings at the same strrefs
// to every table of every language, so that the item names its texts in whichever language the
// game is played. Tables that fell behind the longest are first brought in step with it (its
// missing tail, texts and all). What each table takes, slot by slot:
//   - a text the caller left alone (no text given, or the one the edited language already shows):
//     the table's own text at the item's old strref, so every language, and each table of a
//     pair, keeps its own wording; where the table has no such strref, its language's own text,
//     else the edited language's;
//   - a changed text: the new text in both tables of the language edited, and in both tables of
//     every other language that has no text for it (a strref past its table's end, or an empty
//     string there). A language that has a text keeps it, also when it is word for word the text
//     the edited language showed before (two languages showing the same words cannot tell a copy
//     from an original), unless the caller passes the change on (OtherLanguages): to the
//     languages that showed the same old text, to all, or to those listed.
// The edited language's main table at the item's old strrefs is what "showed before" means. An
// item whose references name another game's strings (one just installed from a package) has the
// old texts of the item it replaced, or none: every table then takes the texts given.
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
//      it); only then each scratch file is renamed over its table, the edited language's main
//      table first, and right after it its backup replaced atomically by its next file (so that a
//      backup changes only with its table), and the folders flushed, the backups' first;
//   5. only then the item's four references are patched and flushed.
// A table is therefore never missing or partial, and the item never points at strings a table
// lacks. A failure at step 5 leaves four unreferenced strings, which is harmless, like an earlier
// save of the same item; a failure between two renames leaves tables out of step, which the next
// save brings in step. A table that is a link stays a link: the file it leads to is replaced; two
// names that lead to one file (a language folder that is a link to another, a table that is a
// link to another language's) are one table, written once.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "items/item_refs.h"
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
  // The item's references were not the ones the caller showed (another program saved it since):
  // nothing was written. `found_refs` are the ones it holds, `item_path` where it is.
  bool item_changed = false;
  ItemRefs found_refs{};
  // The main table now holds the four new strings; the index has grown to match it.
  bool dialogue_replaced = false;
  // The item now refers to the new strings.
  bool item_patched = false;
  std::array<int32_t, 4> strrefs{};
  // What the item now shows in the edited language's main table, in slot order.
  std::array<std::string, 4> texts;
  // The item's references as the save found them under the lock, and what the edited language's
  // main table held there (nullopt where it held nothing, or where the references were another
  // game's): what the save changed, for the history of saves.
  ItemRefs refs_before{};
  std::array<std::optional<std::string>, 4> texts_before;
  // The item file saved (an item of the archives: its new copy in override, or the copy another
  // program put there under the lock).
  std::string item_path;
  // The game's table had been changed by another program and was read again under the lock
  // (games/save_texts.h).
  bool table_read_again = false;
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
  // Of those kept, the languages that showed the same old text as the edited language in a
  // changed slot and kept it, and those slots (kNameUnidentified...), in order.
  std::vector<std::string> languages_same;
  std::vector<int> same_slots;
  // The sentence for the status bar and the command line saying so ("The new texts went into 2
  // of 3 languages; fr_FR kept its own translation."), or empty.
  std::string languages_sentence;
};

// The item a save points at its new strings.
struct ItemToSave {
  ItemToSave() = default;
  explicit ItemToSave(std::string item_path,
                      std::optional<std::string> bytes_in_archive = std::nullopt)
      : path(std::move(item_path)), archive_bytes(std::move(bytes_in_archive)) {}

  // The item file, patched in place. For an item that lives only in the game's archives: where
  // its copy goes in the override folder, which must not exist yet.
  std::string path;
  // An item of the archives: its bytes, written whole at `path` with the new references, once
  // the tables are in place. The archive itself never changes.
  std::optional<std::string> archive_bytes;
  // The item's references name strings of another game (an item just installed from a package):
  // its old strrefs say nothing about its texts here.
  bool refs_from_another_game = false;
  // With refs_from_another_game: the references of the item it replaced (the item of that name
  // the game had before the package was installed), whose texts are the old texts of each
  // language; none: no language had a text, and every table takes the texts given.
  std::optional<ItemRefs> replaced_refs;
  // The references the caller showed the texts of (the window's item as opened): a save that
  // finds others in the item writes nothing and says so (SaveOutcome::item_changed). None: the
  // item as it is under the lock.
  std::optional<ItemRefs> shown_refs;
};

// Which other languages take a changed text besides the language edited and those that have no
// text for it.
enum class PassOn {
  kNone,    // no other
  kSame,    // those that showed the same old text as the language edited
  kAll,     // every language
  kListed,  // those of OtherLanguages::locales
};
struct OtherLanguages {
  PassOn pass_on = PassOn::kNone;
  std::vector<std::string> locales;  // kListed: language folders, as on disk
  // Whether `locale` is passed every text given, changed or not (kAll, or listed).
  bool Names(const std::string& locale) const;
};

// What a save writes: per slot (kNameUnidentified...) the new text as bytes of the game's
// encoding, or nullopt to keep the item's text as each table holds it under the lock (which may
// be what another program just saved); and the other languages the change goes to.
struct TextsToSave {
  OtherLanguages also;
  std::array<std::optional<std::string>, 4> texts;
};

// How another language's text in a slot stands against the text the language edited showed
// before the save: none (missing or empty), the same words, or its own.
enum class OtherText { kNone, kSame, kOwn };
OtherText CompareWithEdited(const std::optional<std::string>& edited_before,
                            const std::optional<std::string>& other);

// The sentence for a text that cannot be `verb` ("saved", "exported") in the game's encoding:
// "The identified name cannot be saved: WHY".
Status CannotBe(const char* verb, size_t slot, const std::string& why);

// A new text the game can show: at most kMaxStringLength bytes, and no zero byte (where the game
// would cut it short). The error names the slot.
Status CheckNewText(size_t slot, std::string_view bytes);

// Points the item at `refs`, strings the main table already holds (an earlier version of its
// texts): no table changes. The caller holds the tables' lock and gives the index of the main
// table as it is on disk. The item is checked as a save checks it (its references against
// item.shown_refs), each strref must be one the table holds (or -1, no text), and the item is
// written as a save writes it (an item of the archives: its copy in override, written whole).
// The outcome is a save's: `strrefs` are `refs`, `texts` what the item now shows.
SaveOutcome PointItemAt(FileSystem& fs, const DialogueTables& tables, const ItemToSave& item,
                        const ItemRefs& refs, const StringIndex& index);

// Appends the texts to the tables, keeps each previous table as its backup, and points the item
// at the new strings. `index` must be the index of the main table as it is on disk; it grows
// with it. The save takes the tables' lock itself, unless the caller holds it already (`held`,
// from LockDialogueTables: to build the index under it). Every save of the program goes through
// SaveIntoGame (games/save_texts.h), which reads the game under the lock and calls this.
SaveOutcome SaveItemTexts(FileSystem& fs, const DialogueTables& tables, const ItemToSave& item,
                          const TextsToSave& texts, StringIndex& index,
                          const FileLock* held = nullptr);
// The same with all four texts given, in slot order, no other language passed the change.
SaveOutcome SaveItemTexts(FileSystem& fs, const DialogueTables& tables, const ItemToSave& item,
                          const std::array<std::string, 4>& texts, StringIndex& index,
                          const FileLock* held = nullptr);
inline SaveOutcome SaveItemTexts(FileSystem& fs, const DialogueTables& tables,
                                 const std::string& item_path,
                                 const std::array<std::string, 4>& texts, StringIndex& index,
                                 const FileLock* held = nullptr) {
  return SaveItemTexts(fs, tables, ItemToSave{item_path, std::nullopt}, texts, index, held);
}

// Names as a sentence lists them: "a", "a and b", "a, b and c".
std::string ListedAsWords(const std::vector<std::string>& names);

// Whether a text holds a token the game replaces when it shows it (<CHARNAME>, <PRO_HESHE>).
bool HoldsToken(std::string_view text);

}  // namespace varnelle
