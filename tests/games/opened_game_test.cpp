#include "games/opened_game.h"

#include <gtest/gtest.h>

#include <functional>

#include "archives/game_items.h"
#include "strings/save.h"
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
class OpenedGameTest : public ::testing::Test {
 protected:
  OpenedGameTest() {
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

TEST_F(OpenedGameTest, ListsEveryItemWithTheNameThePlayerSees) {
  AddFile(fs_, "bg/override/SW1H02.ITM", MakeItem({0, 1, 2, 4}));
  // An override file too short to hold its descriptions still gives its names.
  AddFile(fs_, "bg/override/SHORT.ITM", MakeItem({0, 1, 2, 4}).substr(0, 20));
  auto rows = ListItemsWithNames(fs_, game_);
  ASSERT_TRUE(rows.ok()) << rows.message();
  struct Expected {
    const char* resref;
    const char* source;
    bool available;
    std::optional<std::string> name;
    // The four texts, what the list searches.
    std::array<std::optional<std::string>, 4> texts;
  } expected[] = {
      {"LOST01", "data\\GONE.BIF", false, std::nullopt, {}},
      // The identified name is empty: an empty string is still the name the table holds.
      {"RING01", "override", true, "", {"Band", "", std::nullopt, std::nullopt}},
      {"SHORT", "override", true, "Long Blade", {"Blade", "Long Blade", std::nullopt, std::nullopt}},
      {"SW1H01", "ITEMS.BIF", true, "Long Blade", {"Blade", "Long Blade", std::nullopt, std::nullopt}},
      {"SW1H02", "override", true, "Long Blade", {"Blade", "Long Blade", "Ring", "Band"}},
  };
  ASSERT_EQ(rows->size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].resref);
    EXPECT_EQ((*rows)[i].resref, expected[i].resref);
    EXPECT_EQ((*rows)[i].available, expected[i].available);
    EXPECT_EQ((*rows)[i].name(), expected[i].name);
    EXPECT_EQ((*rows)[i].texts, expected[i].texts);
    if (expected[i].available) {
      EXPECT_EQ((*rows)[i].source, expected[i].source);
    }
  }
}

TEST_F(OpenedGameTest, AnItemIsOpenedWhereTheGameFindsIt) {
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

// Another program changes the table after the game was indexed: each change is noticed and the
// index read again describes the table as it now is; the game's own save is no such change.
TEST_F(OpenedGameTest, ATableAnotherProgramChangedIsIndexedAgain) {
  const std::string tlk = "bg/Dialog.tlk";
  const std::string before = fs_.files[tlk];
  struct Case {
    const char* what;
    std::function<void()> change;
    Result<bool> expected;
    int64_t count;  // the index afterwards
  } cases[] = {
      {"nothing", [] {}, false, 5},
      {"strings appended",
       [&] { fs_.files[tlk] = MakeDialogue({"Blade", "Long Blade", "Ring", "", "Band", "Gem"}); },
       true, 6},
      // Same size, same count: only the bytes tell.
      {"a string changed in place",
       [&] { fs_.files[tlk] = MakeDialogue({"Blade", "Long Blade", "Rung", "", "Band"}); }, true,
       5},
      {"the table removed", [&] { fs_.files.erase(tlk); }, true, 0},
      {"the table damaged", [&] { fs_.files[tlk] = "TLK V1  junk"; },
       Status::Error("Dialog.tlk is not a dialogue file"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs_.files[tlk] = before;
    auto game = OpenGame(fs_, "bg", LayoutOptions{});
    ASSERT_TRUE(game.ok()) << game.message();
    c.change();
    auto changed = ReindexIfChanged(fs_, *game);
    ASSERT_EQ(changed.ok(), c.expected.ok()) << changed.message();
    if (changed.ok()) {
      EXPECT_EQ(*changed, *c.expected);
    } else {
      EXPECT_NE(changed.message().find(c.expected.message()), std::string::npos)
          << changed.message();
    }
    EXPECT_TRUE(game->indexed);
    EXPECT_EQ(game->index.count(), c.count);
    // Looked at again with nothing changed since, the table is taken as it is.
    auto again = ReindexIfChanged(fs_, *game);
    EXPECT_TRUE(again.ok() && !*again) << again.message();
    EXPECT_EQ(game->index.count(), c.count);
  }

  fs_.files[tlk] = before;
  auto game = OpenGame(fs_, "bg", LayoutOptions{});
  ASSERT_TRUE(game.ok()) << game.message();
  SaveOutcome saved = SaveItemTexts(fs_, game->tables(), "bg/override/RING01.ITM",
                                    {"Band", "Band of Stars", "", ""}, game->index);
  ASSERT_TRUE(saved.status.ok()) << saved.status.message();
  NoteTableSaved(fs_, *game);
  auto after_own_save = ReindexIfChanged(fs_, *game);
  EXPECT_TRUE(after_own_save.ok() && !*after_own_save) << after_own_save.message();
  EXPECT_EQ(game->index.count(), 9);
  // A save whose table another program changed before it was looked at again is read again.
  saved = SaveItemTexts(fs_, game->tables(), "bg/override/RING01.ITM", {"a", "b", "c", "d"},
                        game->index);
  ASSERT_TRUE(saved.status.ok()) << saved.status.message();
  fs_.files[tlk] = MakeDialogue({"Blade"});
  NoteTableSaved(fs_, *game);
  auto after_both = ReindexIfChanged(fs_, *game);
  EXPECT_TRUE(after_both.ok() && *after_both) << after_both.message();
  EXPECT_EQ(game->index.count(), 1);
}

// A save stopped between putting its two tables in place leaves one longer than the other until
// the next save. Its extra strings are shown from it, whether the table was indexed or not.
TEST_F(OpenedGameTest, ATablePairOutOfStepShowsTheLongerTablesStrings) {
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
