// A game folder for the tests of the save: its tables and its item written from bytes in a folder
// of its own, the table indexed and the texts saved as the program does it, and the references
// the item holds afterwards. Each test's MakeGame says which tables the game has.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "items/item_refs.h"
#include "platform/file_system.h"
#include "strings/save.h"
#include "strings/string_index.h"
#include "support/fixtures.h"

namespace varnelle::testing {

using Texts = std::array<std::string, 4>;

class SaveFixture : public ::testing::Test {
 protected:
  // Writes each (name inside the game folder, bytes), making the folders on the way.
  void Put(const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [name, bytes] : files) {
      std::filesystem::create_directories((game_ / name).parent_path());
      WriteFile(game_ / name, bytes);
    }
  }
  // Writes the item the save patches, referring to `refs`.
  void PutItem(const ItemRefs& refs) { Put({{item_, MakeItem(refs)}}); }

  // Indexes the table `table` (a path), or the game folder's Dialog.tlk, into index_, as the
  // program does before a save; an index of nothing when it cannot be built.
  void Index(const std::string& table = {}) {
    auto built = BuildStringIndex(RealFileSystem(),
                                  table.empty() ? (game_ / "Dialog.tlk").string() : table);
    EXPECT_TRUE(built.ok()) << built.message();
    index_ = built.ok() ? *built : StringIndex{};
  }
  // The tables a save into the game folder appends to, found through `fs`.
  DialogueTables TablesIn(FileSystem& fs = RealFileSystem()) {
    return DialogueTablesIn(fs, game_.prefix());
  }
  // Saves `texts` into `tables` and points the item at them, through `fs`, with index_.
  SaveOutcome SaveTexts(const DialogueTables& tables, const Texts& texts,
                        FileSystem& fs = RealFileSystem(), bool refs_from_another_game = false) {
    ItemToSave item(ItemPath());
    item.refs_from_another_game = refs_from_another_game;
    return SaveItemTexts(fs, tables, item, texts, index_);
  }
  // The references the item holds now.
  ItemRefs Refs() {
    auto refs = ReadItemRefs(RealFileSystem(), ItemPath());
    EXPECT_TRUE(refs.ok()) << refs.message();
    return refs.ok() ? *refs : ItemRefs{};
  }
  std::string ItemPath() const { return (game_ / item_).string(); }

  TempFolder game_;
  StringIndex index_;
  // The item's name inside the game folder.
  std::string item_ = "RUBY.ITM";
};

}  // namespace varnelle::testing
