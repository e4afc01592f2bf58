// Kills a process in the middle of saving, over and over, and checks that the game folder is
// whole every time: the dialogue file and its backup are valid dialogue files, and the item
// points either at its old strings or at four complete new ones.
// Not on Windows: the rounds are run with fork() and stopped with SIGKILL.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <filesystem>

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

TEST(SaveKillTest, KilledSavesNeverBreakTheGame) {
  TempFolder game;
  std::vector<std::string> strings;
  for (int i = 0; i < 2000; ++i) strings.push_back("string number " + std::to_string(i));
  WriteFile(game / "Dialog.tlk", MakeDialogue(strings));
  const ItemRefs original = {1, 2, 3, -1};
  WriteFile(game / "RUBY.ITM", MakeItem(original));
  const std::string item = (game / "RUBY.ITM").string();
  const std::string dialogue = (game / "Dialog.tlk").string();
  FileSystem& fs = RealFileSystem();

  testing::KillAtRandomMoments({SAVE_LOOP_PATH, game.prefix(), item}, 15, [&] {
    auto index = BuildStringIndex(fs, dialogue);
    ASSERT_TRUE(index.ok()) << index.message();
    ASSERT_EQ((index->count() - 2000) % 4, 0);
    if (fs.Exists((game / "dialog.bak").string())) {
      auto backup = BuildStringIndex(fs, (game / "dialog.bak").string());
      ASSERT_TRUE(backup.ok()) << backup.message();
      EXPECT_LE(backup->count(), index->count());
    }
    auto refs = ReadItemRefs(fs, item);
    ASSERT_TRUE(refs.ok()) << refs.message();
    if (*refs != original) {
      const int32_t first = (*refs)[0];
      ASSERT_GE(first, 2000);
      ASSERT_EQ(*refs, (ItemRefs{first, first + 1, first + 2, first + 3}));
      ASSERT_LT(first + 3, index->count());
      auto name = ExtractText(fs, dialogue, *index, first);
      ASSERT_TRUE(name.ok());
      const std::string tag = name->substr(5);
      EXPECT_EQ(*ExtractText(fs, dialogue, *index, first + 1), "True name " + tag);
      EXPECT_EQ(*ExtractText(fs, dialogue, *index, first + 3), std::string(9000, 'i') + tag);
    }
  });
  // Whatever the last kill left behind, the next save works.
  auto index = BuildStringIndex(fs, dialogue);
  ASSERT_TRUE(index.ok());
  SaveOutcome out =
      SaveItemTexts(fs, DialogueTablesIn(fs, game.prefix()), item, {"a", "b", "c", "d"}, *index);
  EXPECT_TRUE(out.status.ok()) << out.status.message();
}

}  // namespace
}  // namespace varnelle

#endif  // _WIN32
