// A game as the program works on it, and an item as the program opened it. The windows and the
// command line both go through here, so that they find, read and save items the same way.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "archives/archive_locations.h"
#include "games/game_layout.h"
#include "platform/file_system.h"
#include "strings/item_texts.h"
#include "strings/save.h"
#include "strings/string_index.h"

namespace varnelle {

// The tables a save into the game described by `layout` appends to: its dialogue table (and the
// female table beside it) and, in an Enhanced Edition, those of every other language folder.
DialogueTables DialogueTablesOf(const GameLayout& layout);

struct OpenedGame {
  GameLayout layout;
  // The index of the dialogue table, when it was built: a save needs it; showing a few texts
  // reads their entries straight from the table instead.
  bool indexed = false;
  StringIndex index;
  // The table as it was when the index was built (taken just before, so that a change made while
  // it was built shows too).
  TableFingerprint indexed_table;
  // Turns the Windows paths of the game's baldur.ini into folders of this machine.
  WindowsPathMapper mapper;

  const std::string& folder() const { return layout.game_folder; }
  // The tables a save appends to: the language in use and, in an Enhanced Edition, every other.
  DialogueTables tables() const { return DialogueTablesOf(layout); }
  // The texts `refs` name in the game's table.
  ItemTexts LookUp(FileSystem& fs, const ItemRefs& refs) const;
};

// The mapper for games on this machine: on Windows the paths as they are; elsewhere through the
// drive letters of the Wine prefix the user's Windows programs run in.
WindowsPathMapper WindowsPathMapperFromEnvironment(FileSystem& fs);

// The layout of an original game in `folder` as the folder is given, whether or not it is there:
// its files named by joining their names to it, as the registered folder always was.
GameLayout LayoutAsGiven(FileSystem& fs, const std::string& folder, const LayoutOptions& options);

// Describes the game in `folder` and indexes its dialogue table. `encoding`, when given, is
// used instead of the game's own. A table that cannot be indexed is an error.
Result<OpenedGame> OpenGame(FileSystem& fs, const std::string& folder, const LayoutOptions& options,
                            const std::optional<std::string>& encoding = std::nullopt);
// Describes the game in `folder` without indexing its table: enough to show texts.
Result<OpenedGame> DescribeOpenedGame(FileSystem& fs, const std::string& folder,
                                      const LayoutOptions& options,
                                      const std::optional<std::string>& encoding = std::nullopt);
// Indexes the game's table when it is not yet, before a save.
Status IndexGame(FileSystem& fs, OpenedGame& game);
// Whether the game's table is still the one its index describes. When another program changed it
// since it was indexed (a mod installer or the command line appended strings, or another table
// took its place), it is indexed again and the answer is true. An error when the table cannot be
// looked at or read again: the index is then empty, so that nothing is ever read through the
// index of another table.
Result<bool> ReindexIfChanged(FileSystem& fs, OpenedGame& game);
// After a save through `game.index`: the table as it now stands is the one indexed, when it
// agrees with the grown index; otherwise the next look reads it again.
void NoteTableSaved(FileSystem& fs, OpenedGame& game);

struct OpenedItem {
  std::string name;    // as the user knows it: "SW1H01.ITM"
  std::string path;    // its file; for an item of the archives, where its copy in override goes
  std::string source;  // "override", the archive's name ("ITEMS.BIF"), or "" for any other file
  // An item that lives only in the game's archives: its bytes, as read from the archive.
  std::optional<std::string> archive_bytes;
  ItemTexts texts;
  // What a save of it tells the user besides: that override holds its file in other spellings
  // too, which the game does not load ("" when it does not).
  std::string spellings_note;

  ItemToSave ToSave() const { return ItemToSave(path, archive_bytes); }
  bool from_archive() const { return archive_bytes.has_value(); }
};

// Opens the item file at `path`, known to the user as `name`.
Result<OpenedItem> OpenItemFile(FileSystem& fs, const OpenedGame& game, const std::string& path,
                                const std::string& name);

// Opens the game's item `resref` ("SW1H01", any letter case, ".ITM" or not) where the game finds
// it: its file in override, else its copy in the archive chitin.key names.
Result<OpenedItem> OpenGameItem(FileSystem& fs, const OpenedGame& game, const std::string& resref);

// One row of the list of the game's items.
struct ItemRow {
  std::string resref;  // "SW1H01"
  std::string source;  // "override" or the archive's name
  bool available = false;
  std::string problem;  // why it cannot be opened, when it cannot
  // Its four texts as the table holds them, in slot order (kNameUnidentified...); nullopt for a
  // text the table does not hold. What the Open Game Item list searches.
  std::array<std::optional<std::string>, 4> texts;
  // Its four strrefs, in slot order; -1 for one its file does not hold.
  ItemRefs refs = {-1, -1, -1, -1};

  // Its identified name as the table holds it, or else its unidentified name; nullopt when the
  // table holds neither.
  const std::optional<std::string>& name() const { return texts[1] ? texts[1] : texts[0]; }
};

// Every item of the game, override winning over the archives, with its texts from the table.
Result<std::vector<ItemRow>> ListItemsWithNames(FileSystem& fs, const OpenedGame& game);

// Whether a save into the game weighs the texts of other languages (an Enhanced Edition of
// several): an import's save then needs the texts of the item it replaces (RefsOfGameItem).
inline bool HasOtherLanguages(const GameLayout& layout) {
  return layout.enhanced_edition && layout.languages.size() > 1;
}

// The references of the item `resref` as the game has it now (its file in override, else its
// copy in the archives); nullopt when the game has no such item. An import's save takes the
// texts they name as the texts the item had in each language.
Result<std::optional<ItemRefs>> RefsOfGameItem(FileSystem& fs, const OpenedGame& game,
                                               const std::string& resref);

// Makes an item saved from the archives what it now is: a file in override.
void SettleSavedItem(OpenedItem& item);

}  // namespace varnelle
