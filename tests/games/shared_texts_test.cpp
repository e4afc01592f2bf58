// The items that show the same texts as the item open: any of their four strrefs the same as one
// of its own.
#include "games/shared_texts.h"

#include <gtest/gtest.h>

namespace varnelle {
namespace {

ItemRow Row(const std::string& resref, const ItemRefs& refs) {
  ItemRow row;
  row.resref = resref;
  row.refs = refs;
  return row;
}

TEST(SharedTextsTest, OtherItemsNamingTheSameStrrefsInAnySlot) {
  const std::vector<ItemRow> rows = {
      Row("SW1H01", {10, 11, 12, 13}), Row("SW1H02", {20, 21, 12, 13}),
      Row("SW1H03", {13, 31, -1, -1}),  // its unidentified name is the others' description
      Row("POTN01", {-1, -1, -1, -1}), Row("SW1H04", {12, 12, 12, 12}),
  };
  using Names = std::vector<std::string>;
  struct Case {
    const char* what;
    std::string resref;
    ItemRefs refs;
    std::array<Names, 4> sharing;
  } cases[] = {
      {"an item of the game",
       "sw1h01.itm",
       {10, 11, 12, 13},
       {Names{}, Names{}, Names{"SW1H02.ITM", "SW1H04.ITM"}, Names{"SW1H02.ITM", "SW1H03.ITM"}}},
      {"no strref is no text to share", "POTN01", {-1, -1, -1, -1}, {}},
      {"an item file outside the game leaves none out",
       "",
       {10, -1, -1, 31},
       {Names{"SW1H01.ITM"}, Names{}, Names{}, Names{"SW1H03.ITM"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ItemsSharingTexts(rows, c.resref, c.refs), c.sharing);
  }
}

}  // namespace
}  // namespace varnelle
