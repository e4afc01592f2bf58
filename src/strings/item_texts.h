// An item's texts: its four references (items/item_refs.h), and for each the text it names in the
// dialogue file, or why it has none.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "items/item_refs.h"
#include "platform/file_system.h"
#include "strings/string_index.h"

namespace varnelle {

// How the program shows a text that is missing.
inline constexpr char kMissingTextShown[] = "<NO TEXT>";

enum class MissingText {
  kNone,        // the text is there
  kNotInTable,  // the reference names no string of the dialogue file (-1, or past its end)
  kUnreadable,  // the dialogue file could not give the string (changed or damaged since indexed)
};

struct ItemText {
  int32_t strref = -1;
  std::string bytes;  // the text as the dialogue file stores it; empty when missing
  MissingText missing = MissingText::kNone;
  // Why the text is missing: for kNotInTable a clause ("the item names no text (strref -1)",
  // "strref 99 lies past the end of Dialog.tlk, which holds 40 strings"), for kUnreadable the
  // table's error.
  std::string why;
};

using ItemTexts = std::array<ItemText, 4>;

// The texts the references `refs` name in the dialogue file at `dialogue_path`, indexed as
// `index`. Every reference outside the index is missing; a lookup that fails makes only its own
// slot missing.
ItemTexts LookUpItemTexts(FileSystem& fs, const ItemRefs& refs, const std::string& dialogue_path,
                          const StringIndex& index);
// The same without an index: the four entries are read straight from the table.
ItemTexts LookUpItemTexts(FileSystem& fs, const ItemRefs& refs,
                          const std::string& dialogue_path);

// Reads the references of the item file at `item_path` and looks up their texts. Fails, saying
// why, for a file that cannot be read or is not an item file.
Result<ItemTexts> OpenItemTexts(FileSystem& fs, const std::string& item_path,
                                const std::string& dialogue_path, const StringIndex& index);

}  // namespace varnelle
