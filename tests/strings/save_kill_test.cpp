// Kills a process in the middle of saving, over and over, and checks that the game folder is
// whole every time: the dialogue tables and their backups are valid dialogue files, and the
// item points either at its old strings or at four complete new ones.
// Not on Windows: the rounds are run with fork() and stopped with SIGKILL.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <filesystem>

#include "games/game_layout.h"
#include "games/opened_game.h"
#include "items/item_refs.h"
#include "strings/save.h"
#include "support/fixtures.h"
#include "support/kill_rounds.h"

namespace varnelle {
namespace {

using testing::MakeDialogue;
using testing::MakeItem;
using testing::TempFolder;
using testing::WriteFile;

enum class Tables { kOne, kTwo, kThreeLanguages };

// Kills saves of a game of 2,000 strings (with its female table dialogF.tlk, or as an Enhanced
// Edition of three languages, en_US and fr_FR with both tables, de_DE with dialog.tlk alone) at
// random moments. After every kill each table and backup is a valid dialogue file, and the item
// points either at its old strings or at four complete new ones, in every table.
void KillSavesAndCheck(Tables kind) {
  TempFolder game;
  std::vector<std::string> strings;
  for (int i = 0; i < 2000; ++i) strings.push_back("string number " + std::to_string(i));
  std::vector<std::string> tables, backups;
  auto add = [&](const std::string& folder, const char* name, const char* backup) {
    tables.push_back((game / folder / name).string());
    backups.push_back((game / folder / backup).string());
    WriteFile(tables.back(), MakeDialogue(strings));
  };
  if (kind == Tables::kThreeLanguages) {
    for (const char* locale : {"en_US", "fr_FR", "de_DE"}) {
      const std::string folder = std::string("lang/") + locale;
      std::filesystem::create_directories(game / folder);
      add(folder, "dialog.tlk", "dialog.bak");
      if (std::string(locale) != "de_DE") add(folder, "dialogF.tlk", "dialogF.bak");
    }
  } else {
    add(".", "Dialog.tlk", "dialog.bak");
    if (kind == Tables::kTwo) add(".", "dialogF.tlk", "dialogF.bak");
  }
  const ItemRefs original = {1, 2, 3, -1};
  WriteFile(game / "RUBY.ITM", MakeItem(original));
  const std::string item = (game / "RUBY.ITM").string();
  FileSystem& fs = RealFileSystem();

  testing::KillAtRandomMoments({SAVE_LOOP_PATH, game.prefix(), item}, 15, [&] {
    auto refs = ReadItemRefs(fs, item);
    ASSERT_TRUE(refs.ok()) << refs.message();
    for (size_t t = 0; t < tables.size(); ++t) {
      SCOPED_TRACE(tables[t]);
      auto index = BuildStringIndex(fs, tables[t]);
      ASSERT_TRUE(index.ok()) << index.message();
      ASSERT_EQ((index->count() - 2000) % 4, 0);
      if (fs.Exists(backups[t])) {
        auto backup = BuildStringIndex(fs, backups[t]);
        ASSERT_TRUE(backup.ok()) << backup.message();
        EXPECT_LE(backup->count(), index->count());
      }
      if (*refs == original) continue;
      const int32_t first = (*refs)[0];
      ASSERT_GE(first, 2000);
      ASSERT_EQ(*refs, (ItemRefs{first, first + 1, first + 2, first + 3}));
      ASSERT_LT(first + 3, index->count());
      auto name = ExtractText(fs, tables[t], *index, first);
      ASSERT_TRUE(name.ok());
      const std::string tag = name->substr(5);
      EXPECT_EQ(*ExtractText(fs, tables[t], *index, first + 1), "True name " + tag);
      EXPECT_EQ(*ExtractText(fs, tables[t], *index, first + 3), std::string(9000, 'i') + tag);
    }
  });
  if (::testing::Test::HasFatalFailure()) return;

  // Whatever the last kill left behind, the next save works, leaves the tables in step and
  // leaves no scratch file of the killed one.
  auto index = BuildStringIndex(fs, tables[0]);
  ASSERT_TRUE(index.ok());
  LayoutOptions options;
  options.locale = "en_US";
  auto layout = DescribeGame(fs, game.prefix(), options);
  ASSERT_TRUE(layout.ok()) << layout.message();
  TextsToSave texts;
  texts.also.pass_on = PassOn::kAll;
  texts.texts = {"a", "b", "c", "d"};
  SaveOutcome out = SaveItemTexts(fs, DialogueTablesOf(*layout), ItemToSave(item), texts, *index);
  ASSERT_TRUE(out.status.ok()) << out.status.message();
  const int32_t first = ReadItemRefs(fs, item).value()[0];
  for (const std::string& table : tables) {
    auto after = BuildStringIndex(fs, table);
    ASSERT_TRUE(after.ok()) << after.message();
    EXPECT_EQ(after->count(), first + 4) << table;
    EXPECT_EQ(ExtractText(fs, table, *after, first + 3).value(), "d") << table;
  }
  for (const char* scratch :
       {"DialNew.tlk", "DialFNew.tlk", "dialog.bak.new", "dialogF.bak.new", "RUBY.ITM.tmp"}) {
    EXPECT_FALSE(std::filesystem::exists(game / scratch)) << scratch;
  }
}

TEST(SaveKillTest, KilledSavesNeverBreakTheGame) { KillSavesAndCheck(Tables::kOne); }

TEST(SaveKillTest, KilledTwoTableSavesLeaveBothTablesWhole) { KillSavesAndCheck(Tables::kTwo); }

TEST(SaveKillTest, KilledSavesIntoThreeLanguagesLeaveEveryTableWhole) {
  KillSavesAndCheck(Tables::kThreeLanguages);
}

}  // namespace
}  // namespace varnelle

#endif  // _WIN32
