// The texts an item shares with other items of the game. Many items of a game name one string for
// a description (every long sword of a kind, every potion of a colour), so that a save, which
// points the item saved at new strings, leaves those items with the old text.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "games/opened_game.h"
#include "items/item_refs.h"

namespace varnelle {

// For each of the four slots of `refs`: the other items of `rows` (the list Open Game Item shows,
// ListItemsWithNames) that name the same strref in any of their own four slots, as their file
// names ("SW1H02.ITM"), in the order of `rows`. The item `resref` itself (any letter case, ".ITM"
// or not; "" for an item file that is none of the game's) is left out, and so is a slot with no
// strref (a negative one).
std::array<std::vector<std::string>, 4> ItemsSharingTexts(const std::vector<ItemRow>& rows,
                                                          std::string_view resref,
                                                          const ItemRefs& refs);

}  // namespace varnelle
