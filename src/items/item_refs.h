// The four text references of an item file (.ITM). An item holds no texts of its own: four
// 4-byte fields name strings of the dialogue file by number (strref).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace varnelle {

// The four text slots, in the order every part of the program uses.
enum Slot {
  kNameUnidentified = 0,
  kNameIdentified = 1,
  kDescUnidentified = 2,
  kDescIdentified = 3
};
// How a text slot is named in messages, in slot order.
inline constexpr std::array<const char*, 4> kSlotNames = {
    "unidentified name", "identified name", "unidentified description", "identified description"};

// Offsets of the reference fields, in slot order.
inline constexpr std::array<uint32_t, 4> kItemRefOffsets = {8, 12, 80, 84};
// An item file must at least hold the four fields.
inline constexpr uint32_t kItemMinSize = 88;

using ItemRefs = std::array<int32_t, 4>;

// Checks the first bytes of an item file (at least kItemMinSize of them when the file has that
// many); the message names the file by `display_name`.
Status CheckItemHead(std::string_view head, const std::string& display_name);

// The references of an item file's bytes; the message names it by `display_name`.
Result<ItemRefs> ItemRefsOf(std::string_view bytes, const std::string& display_name);

// The references of the item file at `path`, each the whole signed 32-bit field as the game
// reads it. Fails, saying why, for a file that cannot be read or is not an item file.
Result<ItemRefs> ReadItemRefs(FileSystem& fs, const std::string& path);

}  // namespace varnelle
