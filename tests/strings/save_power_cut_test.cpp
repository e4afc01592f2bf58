// The power cut after every single step of a save, on a disk that keeps only what was flushed:
// each table and the item are whole, as before or as after; the item never points at strings a
// table lacks; a replaced table's backup holds the old table; and once the save has said it is
// done, a cut changes nothing.
#include <gtest/gtest.h>

#include <optional>

#include "items/item_refs.h"
#include "strings/save.h"
#include "support/fixtures.h"
#include "support/power_cut_fs.h"

namespace varnelle {
namespace {

using testing::MakeDialogue;
using testing::MakeItem;
using testing::PowerCutFileSystem;

struct Game {
  std::string male;
  std::string female;   // empty: the game has no female table
  bool linked = false;  // Dialog.tlk is a link to a table in another folder
};

// The game folder on a fresh disk, and the outcome of a save on it, cut after `k` operations
// (0: not cut).
struct Run {
  PowerCutFileSystem fs;
  SaveOutcome outcome;
  bool cut = false;
};

// With `drop` false the disk stays as the program left it, flushed or not.
std::unique_ptr<Run> SaveWithCut(const Game& game, bool hard_links, int k, bool drop = true) {
  auto run = std::make_unique<Run>();
  PowerCutFileSystem& fs = run->fs;
  fs.hard_links = hard_links;
  fs.MakeFolderDurably("game");
  if (game.linked) {
    fs.MakeFolderDurably("shared");
    fs.PutDurably("shared/Dialog.tlk", game.male);
    fs.PutLinkDurably("game/Dialog.tlk", "shared/Dialog.tlk");
  } else {
    fs.PutDurably("game/Dialog.tlk", game.male);
  }
  if (!game.female.empty()) fs.PutDurably("game/dialogF.tlk", game.female);
  fs.PutDurably("game/dialog.bak", "an older backup");
  fs.PutDurably("game/RUBY.ITM", MakeItem({0, 1, -1, 2}));
  auto index = BuildStringIndex(fs, "game/Dialog.tlk");
  EXPECT_TRUE(index.ok()) << index.message();
  fs.CutPowerAfter(k);
  run->outcome = SaveItemTexts(fs, DialogueTablesIn(fs, "game/"), "game/RUBY.ITM",
                               {"Ruby", "<CHARNAME>'s Ruby", "", "It glows."}, *index);
  run->cut = fs.power_cut();
  if (drop) fs.DropUnflushed();
  return run;
}

TEST(SavePowerCutTest, EveryCutLeavesTheGameWhole) {
  const std::vector<std::string> male = {"a", "bb", "", "ccc"};
  const Game games[] = {
      {MakeDialogue(male), ""},
      {MakeDialogue(male), MakeDialogue({"A", "BB", "", "CCC"})},
      // Out of step: the female table is brought in step by the same save.
      {MakeDialogue(male), MakeDialogue({"A"})},
      {MakeDialogue(male), "", true},
  };
  for (const Game& game : games) {
    for (bool links : {true, false}) {
      SCOPED_TRACE(std::string(game.female.empty() ? "one table" : "two tables") +
                   (game.linked ? " through a link" : "") +
                   (links ? ", hard links" : ", no hard links"));
      // The files after a save the power let finish.
      auto after = SaveWithCut(game, links, 0, /*drop=*/false);
      ASSERT_TRUE(after->outcome.status.ok()) << after->outcome.status.message();
      const std::optional<std::string> before_item = MakeItem({0, 1, -1, 2});
      const auto new_male = after->fs.Read("game/Dialog.tlk");
      const auto new_female = after->fs.Read("game/dialogF.tlk");
      const auto new_item = after->fs.Read("game/RUBY.ITM");

      int k = 1;
      for (;; ++k) {
        SCOPED_TRACE("power cut after operation " + std::to_string(k));
        auto run = SaveWithCut(game, links, k);
        PowerCutFileSystem& fs = run->fs;
        const auto male_now = fs.Read("game/Dialog.tlk");
        const auto female_now = fs.Read("game/dialogF.tlk");
        const auto item_now = fs.Read("game/RUBY.ITM");
        const bool male_new = male_now == new_male;
        ASSERT_TRUE(male_now == game.male || male_new) << "Dialog.tlk is neither before nor after";
        ASSERT_TRUE(item_now == before_item || item_now == new_item) << "the item is torn";
        if (male_new) {
          EXPECT_EQ(fs.Read("game/dialog.bak"), game.male) << "the old table was not kept";
        }
        if (!game.female.empty()) {
          const bool female_new = female_now == new_female;
          ASSERT_TRUE(female_now == game.female || female_new) << "dialogF.tlk is torn";
          if (female_new) {
            EXPECT_EQ(fs.Read("game/dialogF.bak"), game.female);
          }
          if (item_now == new_item) {
            EXPECT_TRUE(female_new) << "the item points past dialogF.tlk";
          }
        }
        if (item_now == new_item) {
          EXPECT_TRUE(male_new) << "the item points past Dialog.tlk";
        }
        // Nothing of the save's own is left on the disk.
        for (const char* scratch : {"game/DialNew.tlk", "game/DialFNew.tlk"}) {
          if (!run->cut) {
            EXPECT_FALSE(fs.Read(scratch)) << scratch;
          }
        }
        if (!run->cut) {
          // The save finished: what it reported is on the disk, whatever comes next.
          EXPECT_TRUE(run->outcome.status.ok()) << run->outcome.status.message();
          EXPECT_TRUE(male_new && item_now == new_item);
          break;
        }
      }
      EXPECT_GT(k, 20) << "the cuts should fall between every two steps of the save";
    }
  }
}

}  // namespace
}  // namespace varnelle
