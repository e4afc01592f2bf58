// Every item of an installed game: the items of the archives that chitin.key lists, and the
// loose item files of the game's override folder, which win over an archive's copy of the
// same name, as in the game.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archives/archive_locations.h"
#include "platform/file_system.h"

namespace varnelle {

// Where the status bar says an item in override comes from.
inline constexpr char kOverrideSource[] = "override";

struct GameItem {
  std::string resref;  // upper-case, at most 8 characters: "SW1H01"
  // Where it comes from, as a status bar says it: "override", or the archive's file name
  // ("ITEMS.BIF"; as spelled on disk when it was found, as the key spells it otherwise).
  std::string source;
  // False when its archive is missing or damaged or lacks it: the item cannot be read.
  bool available = false;
  // The item's unidentified and identified names: the strrefs at offsets 8 and 12, or -1 when
  // they could not be read.
  std::array<int32_t, 2> name_refs = {-1, -1};
  // Its unidentified and identified descriptions: the strrefs at offsets 80 and 84, or -1 when
  // they could not be read (a file too short to hold them).
  std::array<int32_t, 2> description_refs = {-1, -1};
  // The native path of the file holding it: the override file or the archive ("" when the
  // archive was not found).
  std::string path;
  // For an item of an archive: its locator in chitin.key.
  uint32_t locator = 0;
  // Why it is not available, as a sentence: "ITEMS.BIF was not found in the game folder...".
  std::string problem;
  // Whether it is a loose file of override (`path` is that file) rather than in an archive.
  bool in_override = false;
  // For an item of override: the other spellings of its file there ("ruby.itm" beside
  // "RUBY.ITM"), which the game never loads.
  std::vector<std::string> other_spellings;
};

// A file name as a folder holds it, in any letter case.
struct Spellings {
  std::string loaded;               // the spelling the game loads; "" when the folder has none
  std::vector<std::string> others;  // the other spellings, in byte order
};

// The files of `folder` (folders left out) that are `file_name` whatever their letter case, and
// which of them the game loads. The game asks for a file by its resource name, which it keeps in
// upper case, and the type's extension ("RUBY.ITM"). On a system that tells case apart (the game
// under Wine) it gets the file of exactly that spelling when there is one, else one of the others,
// the first the folder happens to list. The rule here: the first spelling in byte order, as
// EntriesIgnoringCase (platform/file_toolkit.h) gives them. An upper-case letter comes before its
// lower-case one, so that is the upper-case spelling whenever it is there, the one the game loads;
// and among other spellings it is always the same one, whatever order a listing gives. Every
// command finds an item of override by this rule.
Result<Spellings> FindSpellings(FileSystem& fs, const std::string& folder,
                                const std::string& file_name);

// What a command that writes `spellings.loaded` says when the folder holds other spellings too:
// "RUBY.ITM and ruby.itm are both in override; the game loads RUBY.ITM, so that is the one
// written." Empty when there are no others.
std::string SpellingsNote(const Spellings& spellings, const std::string& folder_name);

// One row for every item of the game, sorted by resref: every item chitin.key lists (the first
// entry of a name that it lists twice) and every item file of override whose name has at most 8
// characters before ".ITM" (any letter case), the override file winning. Each archive is read
// once. A missing or damaged chitin.key is an error naming it, and so is an override folder
// that cannot be listed; a missing or damaged archive makes its items unavailable, still listed.
Result<std::vector<GameItem>> ListGameItems(FileSystem& fs, const std::string& game_folder,
                                            const WindowsPathMapper& mapper);

// Where the item `resref` (any letter case, without ".ITM") is, without reading its names: the
// file in override, or the archive and locator chitin.key gives; an error when the game has no
// such item.
Result<GameItem> LocateGameItem(FileSystem& fs, const std::string& game_folder,
                                const WindowsPathMapper& mapper, const std::string& resref);

// The same, nullopt when the game has no such item; an error only when the game's files cannot
// tell (an override folder that cannot be listed, a damaged chitin.key).
Result<std::optional<GameItem>> LookForGameItem(FileSystem& fs, const std::string& game_folder,
                                                const WindowsPathMapper& mapper,
                                                const std::string& resref);

// Where the archives chitin.key names hold the item `resref` (any letter case, without ".ITM"),
// whether or not override holds a file of it too: the game's own copy. nullopt when chitin.key
// lists no such item.
Result<std::optional<GameItem>> LocateArchiveItem(FileSystem& fs, const std::string& game_folder,
                                                  const WindowsPathMapper& mapper,
                                                  const std::string& resref);

// The row ListGameItems would give for `resref`, its names read; an error when the game has no
// such item.
Result<GameItem> FindGameItem(FileSystem& fs, const std::string& game_folder,
                              const WindowsPathMapper& mapper, const std::string& resref);

// The bytes of the item `resref`: its file in override when there is one, else its copy in the
// archive chitin.key names.
Result<std::string> ReadGameItem(FileSystem& fs, const std::string& game_folder,
                                 const WindowsPathMapper& mapper, const std::string& resref);

// The bytes of a listed item, read from where the row says it is.
Result<std::string> ReadGameItem(FileSystem& fs, const GameItem& item);

}  // namespace varnelle
