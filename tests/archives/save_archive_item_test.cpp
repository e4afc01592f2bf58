// Saving an item that lives only in the game's archives: its copy goes to override, whole,
// pointing at the new strings, after the dialogue table is in place; the archive never changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "archives/game_items.h"
#include "items/item_refs.h"
#include "strings/save.h"
#include "support/archive_fixtures.h"
#include "support/failure_walk.h"
#include "support/fault_fs.h"
#include "support/fixtures.h"
#include "support/folder_snapshot.h"

namespace varnelle {
namespace {

namespace stdfs = std::filesystem;
using testing::FaultFileSystem;
using testing::FolderContents;
using ::testing::HasSubstr;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

const std::array<std::string, 4> kTexts = {"Sword", "Sunblade", "", "Forged anew."};

class ArchiveItemSaveTest : public ::testing::Test {
 protected:
  // A game whose SW1H01 lives in data/ITEMS.BIF only.
  void MakeGame() {
    item_ = MakeItem({0, 1, -1, 1}, 150);
    WriteFile(game_ / "Dialog.tlk", MakeDialogue({"Blade", "Long Blade"}));
    stdfs::create_directory(game_ / "data");
    WriteFile(game_ / "data/ITEMS.BIF", testing::MakeBiff({{MakeLocator(0, 0), item_}}));
    WriteFile(game_ / "chitin.key",
              testing::MakeResourceKey({{"data\\ITEMS.BIF", 0, 1}},
                                       {{"SW1H01", kItemType, MakeLocator(0, 0)}}));
    // The item as the editor opened it, from its archive.
    auto bytes = ReadGameItem(RealFileSystem(), game_.prefix(), {}, "SW1H01");
    ASSERT_TRUE(bytes.ok()) << bytes.message();
    opened_ = *bytes;
  }
  SaveOutcome Save(FileSystem& fs = RealFileSystem()) {
    auto index = BuildStringIndex(RealFileSystem(), (game_ / "Dialog.tlk").string());
    EXPECT_TRUE(index.ok());
    return SaveItemTexts(fs, DialogueTablesIn(RealFileSystem(), game_.prefix()),
                         ItemToSave{(game_ / copy_folder_ / "SW1H01.ITM").string(), opened_},
                         kTexts, *index);
  }

  TempFolder game_;
  std::string item_;
  std::string opened_;
  // Where the game's layout puts the copy: "override", or "Override" in an original game that
  // has no such folder.
  std::string copy_folder_ = "override";
};

TEST_F(ArchiveItemSaveTest, TheCopyInOverridePointsAtTheNewStringsAndTheArchiveStays) {
  MakeGame();
  const std::string archive = ReadFile(game_ / "data/ITEMS.BIF");
  SaveOutcome out = Save();
  ASSERT_TRUE(out.status.ok()) << out.status.message();
  EXPECT_TRUE(out.item_patched);
  const std::string copy = ReadFile(game_ / "override/SW1H01.ITM");
  ASSERT_EQ(copy.size(), item_.size());
  EXPECT_EQ(ItemRefsOf(copy, "SW1H01.ITM").value(), (ItemRefs{2, 3, 4, 5}));
  for (size_t i = 0; i < copy.size(); ++i) {
    const bool reference = (i >= 8 && i < 16) || (i >= 80 && i < 88);
    if (!reference) {
      ASSERT_EQ(copy[i], item_[i]) << "byte " << i;
    }
  }
  EXPECT_EQ(ReadFile(game_ / "data/ITEMS.BIF"), archive);
  // From now on the game, and the editor, find the copy in override.
  auto found = FindGameItem(RealFileSystem(), game_.prefix(), {}, "SW1H01");
  ASSERT_TRUE(found.ok()) << found.message();
  EXPECT_EQ(found->source, kOverrideSource);
}

// What stands in override's way is found before anything is written: a copy that appeared
// meanwhile, in any letter case, or a file where the override folder should be.
TEST_F(ArchiveItemSaveTest, WhatStandsInTheCopysWayIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::function<void(const TempFolder&)> plant;
    std::string said;
    const char* copy_folder = "override";
  };
  TempFolder outside;
  const Case cases[] = {
      {"a copy of that name",
       [](const TempFolder& g) {
         stdfs::create_directory(g / "override");
         WriteFile(g / "override/SW1H01.ITM", "somebody's own work");
       },
       "SW1H01.ITM appeared in the override folder"},
      {"a copy in another letter case",
       [](const TempFolder& g) {
         stdfs::create_directory(g / "override");
         WriteFile(g / "override/sw1h01.itm", "somebody's own work");
       },
       "appeared in the override folder"},
      {"a file where the folder should be",
       [](const TempFolder& g) { WriteFile(g / "override", "not a folder"); },
       "override in the game folder is a file, not a folder"},
#ifndef _WIN32  // Not on Windows: two spellings in one folder, links made with symlink(2)
      {"a file named override, where the layout puts Override",
       [](const TempFolder& g) { WriteFile(g / "override", "not a folder"); },
       "override in the game folder is a file, not a folder, so SW1H01.ITM cannot be written "
       "there.",
       "Override"},
      {"the override folder a link to a folder outside the game",
       [&](const TempFolder& g) {
         stdfs::create_directory_symlink(outside.path(), g / "override");
       },
       (game_ / "override").string() +
           " is a link that leads out of the game folder, so SW1H01.ITM cannot be written there."},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stdfs::remove_all(game_.path());
    stdfs::create_directory(game_.path());
    MakeGame();
    c.plant(game_);
    copy_folder_ = c.copy_folder;
    const auto before = FolderContents(game_.path());
    SaveOutcome out = Save();
    EXPECT_THAT(out.status.message(), HasSubstr(c.said));
    EXPECT_THAT(out.status.message(), HasSubstr("Nothing was saved."));
    EXPECT_EQ(FolderContents(game_.path()), before);
    EXPECT_TRUE(stdfs::is_empty(outside.path()));
  }
}

// A failure at every step: the table and the copy each as before (no copy) or as after, and
// never a copy pointing past the table.
TEST_F(ArchiveItemSaveTest, FailureAtEveryStepLosesNothing) {
  MakeGame();
  ASSERT_TRUE(Save().status.ok());
  const auto after = FolderContents(game_.path());
  const int completed_at = testing::FailEachOperationInTurn(200, [&](FaultFileSystem& fs) {
    stdfs::remove_all(game_.path());
    stdfs::create_directory(game_.path());
    MakeGame();
    const auto before = FolderContents(game_.path());
    SaveOutcome out = Save(fs);
    const auto now = FolderContents(game_.path());
    const bool table_new = now.at("Dialog.tlk") == after.at("Dialog.tlk");
    EXPECT_TRUE(table_new || now.at("Dialog.tlk") == before.at("Dialog.tlk"));
    const std::string copy = "override/SW1H01.ITM";
    if (now.count(copy)) {
      EXPECT_EQ(now.at(copy), after.at(copy)) << "a torn copy";
      EXPECT_TRUE(table_new) << "the copy points past the table";
    }
    for (const auto& [name, bytes] : now) {
      EXPECT_TRUE(after.count(name)) << "left behind: " << name;
    }
    EXPECT_EQ(now.at("data/ITEMS.BIF"), before.at("data/ITEMS.BIF"));
  });
  EXPECT_GT(completed_at, 15) << "the walk should pass through every step of the save";
}

}  // namespace
}  // namespace varnelle
