// The Open Game Item list's search: any part of an item's code or of its four texts, in the
// game's encoding, whatever the case, in the scripts the games are written in.
#include "editor/item_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnelle {
namespace {

TEST(FoldCaseTest, LettersOfEachScriptFoldToOneCase) {
  const struct {
    const char* text;
    const char* folded;
  } cases[] = {
      {"TrollClaw SW1H01", "trollclaw sw1h01"},
      {"\xC3\x89P\xC3\x89\x45", "\xC3\xA9p\xC3\xA9\x65"},                  // ÉPÉE
      {"\xC3\x9F\xC3\x97", "\xC3\x9F\xC3\x97"},                            // ß and × have no case
      {"\xC5\x81\xC3\x93\xC5\xBB\xC5\x81\x4F", "\xC5\x82\xC3\xB3\xC5\xBC\xC5\x82o"},  // ŁÓŻŁO
      {"\xC4\x8C\xC5\xA0", "\xC4\x8D\xC5\xA1"},                            // ČŠ
      {"\xD0\x9C\xD0\x95\xD0\xA7\xD0\x81", "\xD0\xBC\xD0\xB5\xD1\x87\xD1\x91"},  // МЕЧЁ
      {"\xD2\x90", "\xD2\x91"},                                            // Ґ
      {"\xCE\x86\xCE\xA3\xCE\xA0\xCE\x99\xCE\x94\xCE\x91",                 // ΆΣΠΙΔΑ
       "\xCE\xAC\xCF\x83\xCF\x80\xCE\xB9\xCE\xB4\xCE\xB1"},
      {"\xC4\xB0stanbul", "istanbul"},                                     // İ
      {"\xE5\x89\xA3", "\xE5\x89\xA3"},                                    // 剣: no case
      {"A\xFF\xC3Z", "a\xFF\xC3z"},                                        // not UTF-8: kept
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FoldCase(c.text), c.folded);
  }
}

ItemRow Row(std::string resref, std::string source,
            std::array<std::optional<std::string>, 4> texts) {
  ItemRow row;
  row.resref = std::move(resref);
  row.source = std::move(source);
  row.available = true;
  row.texts = std::move(texts);
  return row;
}

std::vector<size_t> Found(const ItemSearch& search, std::string_view typed) {
  std::vector<size_t> found;
  const std::vector<bool> matching = search.Matching(typed);
  for (size_t i = 0; i < matching.size(); ++i) {
    if (matching[i]) found.push_back(i);
  }
  return found;
}

TEST(ItemSearchTest, FindsAPartOfTheCodeOrOfAnyTextButNotWhereItComesFrom) {
  const TextEncoding windows_1252 = *TextEncoding::Named("windows-1252");
  const std::vector<ItemRow> rows = {
      Row("SW1H01", "ITEMS.BIF", {"Sword", "Trollclaw", "A blade.", "Worn by\r\nthe troll king."}),
      // "\xE9" is é in windows-1252.
      Row("RING01", "override", {"Ring", "Anneau de l'\xE9p\xE9\x65", std::nullopt, ""}),
      Row("LOST01", "GONE.BIF", {std::nullopt, std::nullopt, std::nullopt, std::nullopt}),
  };
  const ItemSearch search(rows, windows_1252);
  const struct {
    const char* typed;
    std::vector<size_t> found;
  } cases[] = {
      {"", {0, 1, 2}},
      {"sw1h", {0}},                       // the code
      {"trollclaw", {0}},                  // the identified name
      {"BLADE", {0}},                      // the unidentified description, any case
      {"worn", {0}},                       // the identified description
      {"by the troll", {0}},               // across its line break, which reads as a space
      {"\xC3\x89P\xC3\x89\x45", {1}},      // "ÉPÉE" typed finds the table's "épée"
      {"items.bif", {}},                   // where an item comes from is not searched
      {"override", {}},
      {"blade.\nworn", {}},                // a part never spans two texts
      {"lost", {2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(Found(search, c.typed), c.found);
  }
}

// What the list shows of each row: the name on one line in UTF-8, the placeholder for a name the
// table lacks, where an unavailable item would come from.
TEST(ItemSearchTest, RowsShowTheNameOnOneLineAndWhereTheItemComesFrom) {
  std::vector<ItemRow> rows = {
      Row("SW1H01", "ITEMS.BIF", {"Sword", "Troll\r\nclaw \xE9p\xE9\x65", std::nullopt, std::nullopt}),
      Row("LOST01", "GONE.BIF", {std::nullopt, std::nullopt, std::nullopt, std::nullopt}),
  };
  rows[1].available = false;
  const ItemSearch search(rows, *TextEncoding::Named("windows-1252"));
  ASSERT_EQ(search.shown().size(), 2u);
  EXPECT_EQ(search.shown()[0].item, "SW1H01");
  EXPECT_EQ(search.shown()[0].name, "Troll claw \xC3\xA9p\xC3\xA9\x65");
  EXPECT_EQ(search.shown()[0].from, "ITEMS.BIF");
  EXPECT_EQ(search.shown()[1].name, "<NO TEXT>");
  EXPECT_EQ(search.shown()[1].from, "unavailable (GONE.BIF)");
}

TEST(ItemSearchTest, TextsInADoubleByteCodePageAreFound) {
  const auto shift_jis = TextEncoding::Named("windows-31j");
  ASSERT_TRUE(shift_jis);
  // 剣 is 0x8C 0x95 in Shift-JIS.
  const ItemSearch search({Row("SW1H01", "override", {"\x8C\x95", std::nullopt, std::nullopt,
                                                      std::nullopt})},
                          *shift_jis);
  EXPECT_EQ(Found(search, "\xE5\x89\xA3"), std::vector<size_t>{0});
}

// The check box "items changed with Varnelle" narrows the list to the rows the history names,
// and the search works within them.
TEST(ItemSearchTest, OnlyTheItemsChangedAreFoundWhenTheListIsNarrowedToThem) {
  const std::vector<ItemRow> rows = {
      Row("SW1H01", "ITEMS.BIF", {"Sword", "Trollclaw", std::nullopt, std::nullopt}),
      Row("SW1H02", "override", {"Sword", "Frostbite", std::nullopt, std::nullopt}),
      Row("RING01", "override", {"Ring", "Band", std::nullopt, std::nullopt}),
  };
  const ItemSearch search(rows, *TextEncoding::Named("windows-1252"), {false, true, true});
  EXPECT_FALSE(search.Changed(0));
  EXPECT_TRUE(search.Changed(2));
  EXPECT_FALSE(search.Changed(3));  // no such row
  const struct {
    const char* typed;
    bool only_changed;
    std::vector<bool> matching;
  } cases[] = {
      {"", false, {true, true, true}},
      {"", true, {false, true, true}},
      {"sword", true, {false, true, false}},
      {"trollclaw", true, {false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.only_changed ? " (changed only)" : ""));
    EXPECT_EQ(search.Matching(c.typed, c.only_changed), c.matching);
  }
  // Without a history every row is unchanged: the narrowed list is empty, and says why.
  const ItemSearch no_history(rows, *TextEncoding::Named("windows-1252"));
  EXPECT_EQ(no_history.Matching("", true), std::vector<bool>(3, false));
  EXPECT_EQ(ListSentence(0, "", true), "No item of this game was changed with Varnelle");
  EXPECT_EQ(ListSentence(0, "zzz", true), "Nothing matches");
  EXPECT_EQ(ListSentence(2, "", true), "");
}

TEST(ItemSearchTest, AListWithNoRowForWhatIsTypedSaysNothingMatches) {
  EXPECT_EQ(ListSentence(0, "zzz"), "Nothing matches");
  EXPECT_EQ(ListSentence(3, "zzz"), "");
  EXPECT_EQ(ListSentence(0, ""), "");  // a game with no items: nothing was searched
}

TEST(ItemSearchTest, EnterWithNothingChosenSaysWhatToDo) {
  EXPECT_EQ(NothingChosenSentence(0, "zzz"),
            "No item's code or text holds \"zzz\": type less of it, or another part.");
  EXPECT_EQ(NothingChosenSentence(5, "ring"), "Select an item in the list, then Open.");
  EXPECT_EQ(NothingChosenSentence(0, ""), "Select an item in the list, then Open.");
}

}  // namespace
}  // namespace varnelle
