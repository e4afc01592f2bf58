/*
 * Looks through the item list once and, for each of the item's four strrefs, collects the file
 * names of the other rows that name that strref in any of their own slots.
 */
#include "games/shared_texts.h"

#include "archives/resource_key.h"

namespace varnelle {

std::array<std::vector<std::string>, 4> ItemsSharingTexts(const std::vector<ItemRow>& rows,
                                                          std::string_view resref,
                                                          const ItemRefs& refs) {
  std::string own = UpperCaseName(resref);
  if (own.ends_with(".ITM")) own.resize(own.size() - 4);
  std::array<std::vector<std::string>, 4> sharing;
  for (const ItemRow& row : rows) {
    if (!own.empty() && row.resref == own) continue;
    for (size_t slot = 0; slot < 4; ++slot) {
      if (refs[slot] < 0) continue;
      for (const int32_t theirs : row.refs) {
        if (theirs == refs[slot]) {
          sharing[slot].push_back(row.resref + ".ITM");
          // The break lists a row once per slot, even when several of its own slots name this
          // strref.
          break;
        }
      }
    }
  }
  return sharing;
}

}  // namespace varnelle
