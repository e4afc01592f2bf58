// Saving an item's texts: the four texts become four new strings appended to the dialogue file
// and the item's four references point at them. No existing string is ever changed.
//
// The order keeps the game whole whatever fails, even a killed program or a power cut:
//   1. everything is checked before anything is written;
//   2. the new dialogue file is written completely as DialNew.tlk and flushed;
//   3. dialog.bak becomes the current dialogue file (a second name for the same bytes where the
//      file system allows, a flushed copy elsewhere), replaced atomically;
//   4. DialNew.tlk is renamed over the dialogue file, and the folder flushed;
//   5. only then the item's four references are patched and flushed.
// The dialogue file is therefore never missing or partial, and the item never points at strings
// the dialogue file lacks. A failure at step 5 leaves four unreferenced strings, which is
// harmless, like an earlier save of the same item.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/file_system.h"
#include "strings/string_index.h"

namespace varnelle {

struct SaveOutcome {
  Status status;
  // The dialogue file now holds the four new strings; the index has grown to match it.
  bool dialogue_replaced = false;
  // The item now refers to the new strings.
  bool item_patched = false;
  std::array<int32_t, 4> strrefs{};
};

// Appends `texts` (bytes, in slot order) to the dialogue file of the game folder `game_folder`,
// keeps the previous dialogue file as dialog.bak, and points the item file at `item_path` at the
// new strings. `index` must be the index of the dialogue file as it is on disk; it grows with it.
SaveOutcome SaveItemTexts(FileSystem& fs, const std::string& game_folder,
                          const std::string& item_path, const std::array<std::string, 4>& texts,
                          StringIndex& index);

}  // namespace varnelle
