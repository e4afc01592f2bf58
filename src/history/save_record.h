// One save as the history of saves keeps it: a line of JSON, written after the save and read back
// as hostile input, since the file is the user's and any program may have written into it.
//
//   {"item":"SW1H01.ITM","time":"2026-12-14T10:31:05Z","game":"/home/me/BG","place":"override",
//    "file":"/home/me/BG/override/SW1H01.ITM","language":"en_US","languages":["en_US"],
//    "changed":[false,true,false,false],"refs_before":[7,8,9,10],"refs_after":[40,41,42,43],
//    "refs_before_elsewhere":false,"texts_before":[[5,1529145355],...],"texts_after":[[5,1529145355],...]}
//
// (one line in the file). `texts_before` and `texts_after` say what the table of the language
// edited held at each strref when the save was made: the text's length in bytes and its CRC-32,
// or null when that was not known. A strref that no longer holds that text (the table was put
// back from dialog.bak, or shortened, or the game installed anew) is one the history never
// follows.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "items/item_refs.h"
#include "platform/status.h"

namespace varnelle {

// The longest line the history reads; a longer one is no record.
inline constexpr size_t kMaxRecordLine = 64 * 1024;

// What a string of the table held: enough to tell later, without keeping the text, that the
// strref holds another text now.
struct TextCheck {
  uint32_t length = 0;  // in bytes
  uint32_t crc32 = 0;   // of its bytes
  bool operator==(const TextCheck&) const = default;
};
TextCheck CheckOfText(std::string_view bytes);

// Where the saved item lived.
enum class ItemPlace {
  kOverride,     // a file of the game's override folder
  kFromArchive,  // an item of the game's archives, whose first copy in override the save wrote
  kFile,         // an item file anywhere else
};

struct SaveRecord {
  std::string item;  // the item as the history knows it (HistoryItemName, history/item_history.h)
  std::string time;  // when the save was made, in UTC: "2026-12-14T10:31:05Z"
  std::string game;  // the game folder's real path, without a final separator
  ItemPlace place = ItemPlace::kOverride;
  std::string file;  // the item file written
  // The language edited, whose table the checks describe ("" in an original game), and the
  // languages the changed texts went into (empty in an original game).
  std::string language;
  std::vector<std::string> languages;
  std::array<bool, 4> changed{};  // which texts changed, in slot order
  ItemRefs refs_before{};
  ItemRefs refs_after{};
  // The references before the save named another game's strings (an item just installed from a
  // package): they are no version of the item in this game.
  bool refs_before_elsewhere = false;
  std::array<std::optional<TextCheck>, 4> texts_before;
  std::array<std::optional<TextCheck>, 4> texts_after;
};

// `when` in UTC, as records keep it: "2026-12-14T10:31:05Z".
std::string UtcTime(std::chrono::system_clock::time_point when);

// The record as one line of JSON, without a line break. A name that is not UTF-8 is written with
// U+FFFD for each byte that is not part of a character.
std::string SaveRecordLine(const SaveRecord& record);
// The start every line of `item`'s records has ({"item":"SW1H01.ITM",), so that a reader looking
// for one item parses only the lines that may be its own.
std::string SaveRecordStart(const std::string& item);
// The record a line holds; an error saying what is wrong with it otherwise. Keys it does not know
// are no error (a later version may write more).
Result<SaveRecord> ParseSaveRecord(std::string_view line);

}  // namespace varnelle
