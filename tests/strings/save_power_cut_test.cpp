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
  // An Enhanced Edition of three languages: en_US (edited) and fr_FR each with `male` and
  // `female`, de_DE with `male` alone.
  bool languages = false;
  // And en_GB, whose dialog.tlk is a link to en_US's: one table by two names.
  bool linked_language = false;
};

// One table of a game: where it is, what it holds before the save, where its backup goes.
struct TableFile {
  std::string path;
  std::string before;
  std::string backup;
  std::string scratch;
};

std::vector<TableFile> TablesOf(const Game& game) {
  if (!game.languages) {
    std::vector<TableFile> tables = {
        {"game/Dialog.tlk", game.male, "game/dialog.bak", "game/DialNew.tlk"}};
    if (!game.female.empty()) {
      tables.push_back({"game/dialogF.tlk", game.female, "game/dialogF.bak", "game/DialFNew.tlk"});
    }
    return tables;
  }
  std::vector<TableFile> tables;
  for (const char* locale : {"en_US", "fr_FR", "de_DE"}) {
    const std::string folder = std::string("game/lang/") + locale + "/";
    tables.push_back({folder + "dialog.tlk", game.male, folder + "dialog.bak",
                      folder + "DialNew.tlk"});
    if (std::string(locale) != "de_DE") {
      tables.push_back({folder + "dialogF.tlk", game.female, folder + "dialogF.bak",
                        folder + "DialFNew.tlk"});
    }
  }
  return tables;
}

DialogueTables DialogueTablesOf(const Game& game, FileSystem& fs) {
  if (!game.languages) return DialogueTablesIn(fs, "game/");
  DialogueTables tables;
  tables.main = "game/lang/en_US/dialog.tlk";
  tables.female = "game/lang/en_US/dialogF.tlk";
  tables.game_folder = "game/";
  tables.locale = "en_US";
  tables.other_languages = {
      {"fr_FR", "game/lang/fr_FR/dialog.tlk", "game/lang/fr_FR/dialogF.tlk"},
      {"de_DE", "game/lang/de_DE/dialog.tlk", ""}};
  if (game.linked_language) {
    tables.other_languages.push_back({"en_GB", "game/lang/en_GB/dialog.tlk", ""});
  }
  return tables;
}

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
  if (game.languages) {
    fs.MakeFolderDurably("game/lang");
    for (const char* locale : {"en_US", "fr_FR", "de_DE"}) {
      fs.MakeFolderDurably(std::string("game/lang/") + locale);
    }
    for (const TableFile& t : TablesOf(game)) fs.PutDurably(t.path, t.before);
    if (game.linked_language) {
      fs.MakeFolderDurably("game/lang/en_GB");
      fs.PutLinkDurably("game/lang/en_GB/dialog.tlk", "game/lang/en_US/dialog.tlk");
    }
  } else if (game.linked) {
    fs.MakeFolderDurably("shared");
    fs.PutDurably("shared/Dialog.tlk", game.male);
    fs.PutLinkDurably("game/Dialog.tlk", "shared/Dialog.tlk");
  } else {
    fs.PutDurably("game/Dialog.tlk", game.male);
  }
  if (!game.female.empty()) fs.PutDurably("game/dialogF.tlk", game.female);
  fs.PutDurably(TablesOf(game).front().backup, "an older backup");
  fs.PutDurably("game/RUBY.ITM", MakeItem({0, 1, -1, 2}));
  auto index = BuildStringIndex(fs, TablesOf(game).front().path);
  EXPECT_TRUE(index.ok()) << index.message();
  const DialogueTables tables = DialogueTablesOf(game, fs);
  fs.CutPowerAfter(k);
  run->outcome = SaveItemTexts(fs, tables, "game/RUBY.ITM",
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
      {MakeDialogue(male), MakeDialogue({"A", "BB", "", "CCC"}), false, true},
      {MakeDialogue(male), MakeDialogue({"A", "BB", "", "CCC"}), false, true, true},
  };
  for (const Game& game : games) {
    for (bool links : {true, false}) {
      const std::vector<TableFile> tables = TablesOf(game);
      SCOPED_TRACE(std::string(game.linked_language ? "four languages, two of one table"
                               : game.languages       ? "three languages"
                               : game.female.empty() ? "one table"
                                                     : "two tables") +
                   (game.linked ? " through a link" : "") +
                   (links ? ", hard links" : ", no hard links"));
      // The files after a save the power let finish.
      auto after = SaveWithCut(game, links, 0, /*drop=*/false);
      ASSERT_TRUE(after->outcome.status.ok()) << after->outcome.status.message();
      const std::optional<std::string> before_item = MakeItem({0, 1, -1, 2});
      std::vector<std::optional<std::string>> new_tables;
      for (const TableFile& t : tables) new_tables.push_back(after->fs.Read(t.path));
      const auto new_item = after->fs.Read("game/RUBY.ITM");

      int k = 1;
      for (;; ++k) {
        SCOPED_TRACE("power cut after operation " + std::to_string(k));
        auto run = SaveWithCut(game, links, k);
        PowerCutFileSystem& fs = run->fs;
        const auto item_now = fs.Read("game/RUBY.ITM");
        ASSERT_TRUE(item_now == before_item || item_now == new_item) << "the item is torn";
        bool all_new = true;
        for (size_t i = 0; i < tables.size(); ++i) {
          const TableFile& t = tables[i];
          const auto now = fs.Read(t.path);
          const bool is_new = now == new_tables[i];
          ASSERT_TRUE(now == t.before || is_new) << t.path << " is neither before nor after";
          if (is_new) {
            EXPECT_EQ(fs.Read(t.backup), t.before) << "the old " << t.path << " was not kept";
          } else if (!game.linked) {
            // A backup changes only with its table. (Beside a link into another folder it must
            // be on disk before the table can be, so a cut between the two folders' flushes may
            // leave it renewed: then it holds the table itself.)
            const std::optional<std::string> older =
                i == 0 ? std::optional<std::string>("an older backup") : std::nullopt;
            EXPECT_EQ(fs.Read(t.backup), older) << t.backup << " changed, " << t.path << " not";
          }
          if (item_now == new_item) {
            EXPECT_TRUE(is_new) << "the item points past " << t.path;
          }
          // Nothing of the save's own is left on the disk.
          if (!run->cut) {
            EXPECT_FALSE(fs.Read(t.scratch)) << t.scratch;
          }
          all_new = all_new && is_new;
        }
        if (!run->cut) {
          // The save finished: what it reported is on the disk, whatever comes next.
          EXPECT_TRUE(run->outcome.status.ok()) << run->outcome.status.message();
          EXPECT_TRUE(all_new && item_now == new_item);
          break;
        }
      }
      EXPECT_GT(k, 20) << "the cuts should fall between every two steps of the save";
    }
  }
}

}  // namespace
}  // namespace varnelle
