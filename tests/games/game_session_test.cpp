#include "games/game_session.h"

#include <gtest/gtest.h>

#include "archives/game_items.h"
#include "support/archive_fixtures.h"
#include "support/fixtures.h"
#include "support/memory_fs.h"

namespace varnelle {
namespace {

using testing::AddFile;
using testing::MakeDialogue;
using testing::MakeItem;

// A game whose archive holds SW1H01 and RING01, whose override holds its own RING01, and whose
// key names an item of an archive that is not there.
class GameSessionTest : public ::testing::Test {
 protected:
  GameSessionTest() {
    AddFile(fs_, "bg/Dialog.tlk", MakeDialogue({"Blade", "Long Blade", "Ring", "", "Band"}));
    AddFile(fs_, "bg/data/ITEMS.BIF",
            testing::MakeBiff({{MakeLocator(0, 0), MakeItem({0, 1, -1, -1})},
                               {MakeLocator(0, 1), MakeItem({2, -1, -1, -1})}}));
    AddFile(fs_, "bg/chitin.key",
            testing::MakeResourceKey({{"data\\ITEMS.BIF", 0, 1}, {"data\\GONE.BIF", 0, 1}},
                                     {{"SW1H01", kItemType, MakeLocator(0, 0)},
                                      {"RING01", kItemType, MakeLocator(0, 1)},
                                      {"LOST01", kItemType, MakeLocator(1, 0)}}));
    AddFile(fs_, "bg/override/RING01.ITM", MakeItem({4, 3, -1, -1}));
    auto game = OpenGame(fs_, "bg", LayoutOptions{});
    EXPECT_TRUE(game.ok()) << game.message();
    game_ = *game;
  }
  testing::MemoryFileSystem fs_;
  OpenedGame game_;
};

TEST_F(GameSessionTest, ListsEveryItemWithTheNameThePlayerSees) {
  auto rows = ListItemsWithNames(fs_, game_);
  ASSERT_TRUE(rows.ok()) << rows.message();
  struct Expected {
    const char* resref;
    const char* source;
    bool available;
    std::optional<std::string> name;
  } expected[] = {
      {"LOST01", "data\\GONE.BIF", false, std::nullopt},
      // The identified name is empty: an empty string is still the name the table holds.
      {"RING01", "override", true, ""},
      {"SW1H01", "ITEMS.BIF", true, "Long Blade"},
  };
  ASSERT_EQ(rows->size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].resref);
    EXPECT_EQ((*rows)[i].resref, expected[i].resref);
    EXPECT_EQ((*rows)[i].available, expected[i].available);
    EXPECT_EQ((*rows)[i].name, expected[i].name);
    if (expected[i].available) {
      EXPECT_EQ((*rows)[i].source, expected[i].source);
    }
  }
}

TEST_F(GameSessionTest, AnItemIsOpenedWhereTheGameFindsIt) {
  auto from_archive = OpenGameItem(fs_, game_, "sw1h01");
  ASSERT_TRUE(from_archive.ok()) << from_archive.message();
  EXPECT_TRUE(from_archive->from_archive());
  EXPECT_EQ(from_archive->name, "SW1H01.ITM");
  EXPECT_EQ(from_archive->source, "ITEMS.BIF");
  EXPECT_EQ(from_archive->path, "bg/override/SW1H01.ITM");  // where a save puts its copy
  EXPECT_EQ(from_archive->texts[1].bytes, "Long Blade");

  auto from_override = OpenGameItem(fs_, game_, "RING01.ITM");
  ASSERT_TRUE(from_override.ok()) << from_override.message();
  EXPECT_FALSE(from_override->from_archive());
  EXPECT_EQ(from_override->path, "bg/override/RING01.ITM");
  EXPECT_EQ(from_override->source, "override");
  EXPECT_EQ(from_override->texts[0].bytes, "Band");

  auto lost = OpenGameItem(fs_, game_, "LOST01");
  ASSERT_FALSE(lost.ok());
  EXPECT_NE(lost.message().find("GONE.BIF"), std::string::npos) << lost.message();
  EXPECT_FALSE(OpenGameItem(fs_, game_, "NOSUCH").ok());
}

// A save stopped between putting its two tables in place leaves one longer than the other until
// the next save. Its extra strings are shown from it, whether the table was indexed or not.
TEST_F(GameSessionTest, ATablePairOutOfStepShowsTheLongerTablesStrings) {
  AddFile(fs_, "bg/dialogF.tlk",
          MakeDialogue({"Blade", "Long Blade", "Ring", "", "Band", "Her ring"}));
  AddFile(fs_, "bg/override/OUT01.ITM", MakeItem({5, 0, 6, -1}));
  for (bool indexed : {true, false}) {
    SCOPED_TRACE(indexed ? "indexed" : "not indexed");
    auto game = indexed ? OpenGame(fs_, "bg", LayoutOptions{})
                        : DescribeOpenedGame(fs_, "bg", LayoutOptions{});
    ASSERT_TRUE(game.ok()) << game.message();
    ASSERT_EQ(game->layout.dialogue_female, "bg/dialogF.tlk");
    auto item = OpenGameItem(fs_, *game, "OUT01");
    ASSERT_TRUE(item.ok()) << item.message();
    EXPECT_EQ(item->texts[0].bytes, "Her ring");
    EXPECT_EQ(item->texts[0].missing, MissingText::kNone);
    EXPECT_EQ(item->texts[1].bytes, "Blade");
    EXPECT_EQ(item->texts[2].missing, MissingText::kNotInTable);  // in neither table
    EXPECT_EQ(item->texts[3].missing, MissingText::kNotInTable);
  }
}

}  // namespace
}  // namespace varnelle
