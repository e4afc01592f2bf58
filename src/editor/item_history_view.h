// File > History...: the versions of the item open, newest first, each with its date and its four
// texts as the table holds them now, and, for an override copy of an item of the game's archives,
// the game's own texts. What the list holds (its rows, their captions, which may be restored and
// why not) is decided here; a face only draws it and hands back the row chosen, which
// Editor::ShowHistory restores.
//
// Beside it, the note a face shows by a box whose text other items of the game show too, and the
// sentence a save adds when it leaves them with the old text.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "games/opened_game.h"
#include "items/item_refs.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"

namespace varnelle {

struct HistoryRow {
  // "Version 2", "Version 0 (before the first save)", "The game's own texts"; " - shown now"
  // after the one the item shows.
  std::string caption;
  // When the save that made it was made: "2026-12-14 10:31:05 UTC"; "" for none.
  std::string saved;
  // Each text's first words on one line, kMissingTextShown where the version names none, or
  // kGoneTextShown where the table no longer holds it.
  std::array<std::string, 4> cells;
  // The four texts whole, each after its caption, and why it cannot be restored: for the box
  // under the list and for a tool tip.
  std::string whole;
  bool shown_now = false;
  bool restorable = false;
  // Why Restore refuses it ("" when it does not).
  std::string why_not;
  ItemRefs refs{};
  // What a restore of it brings back, for the sentence after it: "the texts of version 2".
  std::string what;
};

struct ItemHistoryList {
  std::string title;                   // "History - RUBY.ITM"
  std::array<std::string, 6> columns;  // "Version", "Saved", then the four texts in slot order
  std::vector<HistoryRow> rows;        // newest first, the game's own texts last
  // What the user should know of the list as a whole: that no save of the item is recorded yet,
  // or that lines of the history could not be read; "" for nothing.
  std::string note;
};

// What a cell shows of a text the table no longer holds at the version's strref.
inline constexpr char kGoneTextShown[] = "<GONE>";

// The history of `item` in `game`, kept under `data_folder` ("" keeps none), its texts read from
// the table of the language in use and shown in `encoding`. `now` are the strrefs the item
// shows (nullopt when it shows texts no strref of this game names, an import not saved yet).
ItemHistoryList ItemHistoryOf(FileSystem& fs, const OpenedGame& game, const OpenedItem& item,
                              const std::optional<ItemRefs>& now, const TextEncoding& encoding,
                              const std::string& data_folder);

// "2026-12-14T10:31:05Z" of a record as a row shows it: "2026-12-14 10:31:05 UTC"; anything
// else as it is.
std::string ShownTime(const std::string& time);

// ---- Texts other items show too

// The note beside a box whose text `items` (file names, "SW1H02.ITM") show too: "Shared with 3
// other items: A.ITM, B.ITM, C.ITM", the first kNoteItems named, the others counted; and the
// whole list for its tool tip ("Also shown by 3 other items: ..."). Both "" for no item.
struct SharingNote {
  std::string text;
  std::string tip;
};
inline constexpr size_t kNoteItems = 5;
SharingNote SharingNoteOf(const std::vector<std::string>& items);

// After a save that changed the texts of `changed` (slot order): which other items keep the old
// text, from what `sharing` said of each slot before it: "SW1H02.ITM and SW1H03.ITM keep the old
// unidentified name and unidentified description" (slots with the same items said together; the
// items past the first three counted). "" when no changed text was shared.
std::string KeepOldTextSentence(const std::array<std::vector<std::string>, 4>& sharing,
                                const std::array<bool, 4>& changed);

}  // namespace varnelle
