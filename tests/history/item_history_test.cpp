// An item's history: the record each save makes, its versions newest first with what the table
// still holds of each, and the game's own texts of an item the archives hold too.
#include "history/item_history.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "history/history_file.h"
#include "items/item_refs.h"
#include "strings/string_index.h"
#include "support/archive_fixtures.h"
#include "support/failure_walk.h"
#include "support/fixtures.h"
#include "support/folder_snapshot.h"

namespace varnelle {
namespace {

namespace stdfs = std::filesystem;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

const auto kWhen = std::chrono::sys_days{std::chrono::year{2026} / 12 / 14};

// An original game with one item in override, saved three times through the engine's save, each
// save recorded as the one save path records it.
class ItemHistoryTest : public ::testing::Test {
 protected:
  ItemHistoryTest() {
    WriteFile(game_ / "chitin.key", testing::MakeResourceKey({}, {}));
    WriteFile(game_ / "Dialog.tlk", MakeDialogue({"Sword", "Sun Blade", "A blade."}));
    stdfs::create_directory(game_ / "override");
    WriteFile(game_ / "override/sw1h01.itm", MakeItem({0, 1, -1, 2}));
    history_ = *HistoryFileOf(fs_, data_.path().string(), game_.prefix());
  }
  OpenedGame Game() { return *OpenGame(fs_, game_.prefix(), LayoutOptions{}); }
  // Saves `texts` as the window and the command line do, through the one save path; a text
  // that is nullopt is left as the item has it.
  void Save(const std::array<std::optional<std::string>, 4>& texts) {
    OpenedGame game = Game();
    auto item = OpenGameItem(fs_, game, "SW1H01");
    ASSERT_TRUE(item.ok()) << item.message();
    TextsToSave to_save;
    to_save.texts = texts;
    const SaveOutcome outcome =
        SaveAndRecord(fs_, game, item->ToSave(), to_save, data_.path().string(), kWhen);
    ASSERT_TRUE(outcome.status.ok()) << outcome.status.message();
    EXPECT_TRUE(outcome.notes.empty()) << outcome.notes.front();
  }
  std::vector<ItemVersion> Versions(const std::string& locale = "") {
    auto history = ReadHistory(fs_, history_, "SW1H01.ITM");
    EXPECT_TRUE(history.ok()) << history.message();
    auto versions = ItemVersions(fs_, history->records, (game_ / "Dialog.tlk").string(), locale);
    EXPECT_TRUE(versions.ok()) << versions.message();
    return versions ? *versions : std::vector<ItemVersion>{};
  }

  FileSystem& fs_ = RealFileSystem();
  TempFolder game_, data_;
  HistoryFile history_;
};

TEST_F(ItemHistoryTest, EachSaveIsRecordedWithWhatChangedAndWhatTheTableHeld) {
  Save({"Sword", "Dawn Blade", "", "A blade."});
  auto history = ReadHistory(fs_, history_);
  ASSERT_TRUE(history.ok());
  ASSERT_EQ(history->records.size(), 1u);
  const SaveRecord& r = history->records[0];
  EXPECT_EQ(r.item, "SW1H01.ITM");  // the file is sw1h01.itm: the game's name for it
  EXPECT_EQ(r.time, "2026-12-14T00:00:00Z");
  EXPECT_EQ(r.place, ItemPlace::kOverride);
  EXPECT_TRUE(stdfs::equivalent(r.file, game_ / "override/sw1h01.itm")) << r.file;
  EXPECT_TRUE(r.languages.empty());
  EXPECT_EQ(r.refs_before, (ItemRefs{0, 1, -1, 2}));
  EXPECT_EQ(r.refs_after, (ItemRefs{3, 4, 5, 6}));
  EXPECT_EQ(r.changed, (std::array<bool, 4>{false, true, false, false}));
  EXPECT_EQ(r.texts_before[1], CheckOfText("Sun Blade"));
  EXPECT_EQ(r.texts_before[2], std::nullopt);  // strref -1: no text
  EXPECT_EQ(r.texts_after[1], CheckOfText("Dawn Blade"));
  EXPECT_EQ(r.texts_after[2], CheckOfText(""));
}

// The record of a save that was made fails at any step of its own: the game stays as the save
// left it, the sentence says the save was made, and a record that is written names the item as
// every other record of it does.
TEST_F(ItemHistoryTest, AFailedRecordLeavesTheSaveAsItWas) {
  OpenedGame game = Game();
  auto item = OpenGameItem(fs_, game, "SW1H01");
  ASSERT_TRUE(item.ok()) << item.message();
  const std::array<std::string, 4> texts = {"Sword", "Dawn Blade", "", "A blade."};
  const SaveOutcome outcome = SaveItemTexts(fs_, game.tables(), item->ToSave(), texts, game.index);
  ASSERT_TRUE(outcome.status.ok()) << outcome.status.message();
  const auto saved = testing::FolderContents(game_.path());
  const int rounds = testing::FailEachOperationInTurn(40, [&](FileSystem& fs) {
    stdfs::remove_all(data_.path() / "history");
    const Status st = AppendSaveRecord(
        fs, history_,
        RecordOfSave(fs, game.layout, SaveOfOutcome(item->ToSave(), outcome), outcome, kWhen));
    EXPECT_EQ(testing::FolderContents(game_.path()), saved);
    auto history = ReadHistory(fs_, history_);
    ASSERT_TRUE(history.ok());
    if (st.ok()) {
      ASSERT_EQ(history->records.size(), 1u);
    } else {
      EXPECT_THAT(st.message(), ::testing::StartsWith("The save was made, but"));
    }
    for (const SaveRecord& r : history->records) {
      EXPECT_EQ(r.item, "SW1H01.ITM");
      EXPECT_EQ(r.place, ItemPlace::kOverride);
    }
  });
  EXPECT_GT(rounds, 3);
}

TEST_F(ItemHistoryTest, WhereTheItemLivedAndWhichLanguagesTookTheTexts) {
  GameLayout layout = Game().layout;
  SaveOutcome outcome;
  outcome.strrefs = {9, 10, 11, 12};
  struct Case {
    const char* what;
    ItemToSave item;
    std::string locale;
    std::vector<std::string> took;
    std::string name;
    ItemPlace place;
    std::vector<std::string> languages;
  } cases[] = {
      {"override, another spelling of its folder",
       ItemToSave((game_ / "override/../override/sw1h01.itm").string()),
       "",
       {},
       "SW1H01.ITM",
       ItemPlace::kOverride,
       {}},
      {"saved out of an archive",
       ItemToSave((game_ / "override/RING01.ITM").string(), "bytes"),
       "en_US",
       {},
       "RING01.ITM",
       ItemPlace::kFromArchive,
       {"en_US"}},
      {"a file elsewhere",
       ItemToSave((data_ / "mine.itm").string()),
       "fr_FR",
       {"fr_FR", "de_DE"},
       stdfs::weakly_canonical(data_ / "mine.itm").string(),
       ItemPlace::kFile,
       {"fr_FR", "de_DE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    layout.locale = c.locale;
    outcome.languages_took = c.took;
    const SaveRecord r = RecordOfSave(
        fs_, layout, SaveToRecord{c.item, {0, 1, 2, 3}, {"a", "b", "c", "d"}, {"a", "B", "c", "d"}},
        outcome, kWhen);
    EXPECT_EQ(r.item, c.name);
    EXPECT_EQ(r.place, c.place);
    EXPECT_EQ(r.languages, c.languages);
    EXPECT_EQ(r.language, c.locale);
    EXPECT_EQ(r.changed, (std::array<bool, 4>{false, true, false, false}));
  }
  // An item just installed from a package: its references were another game's, every text is
  // new, and they are no version of it here.
  ItemToSave installed((game_ / "override/NEW.ITM").string());
  installed.refs_from_another_game = true;
  const SaveRecord imported =
      RecordOfSave(fs_, layout,
                   SaveToRecord{installed,
                                {0, 1, 2, 3},
                                {"a", "b", "c", "d"},
                                {"a", "b", "c", "d"}},
                   outcome, kWhen);
  EXPECT_TRUE(imported.refs_before_elsewhere);
  EXPECT_EQ(imported.changed, (std::array<bool, 4>{true, true, true, true}));
  EXPECT_EQ(imported.texts_before[0], std::nullopt);
}

// Three saves make versions 3, 2, 1 and the item's texts before them, 0, newest first. A table
// put back from its backup, shortened, or holding other texts at a version's strrefs shows that
// version's texts as gone, never as the texts that are there now.
TEST_F(ItemHistoryTest, VersionsNewestFirstAndThoseTheTableNoLongerHoldsAreGone) {
  const std::string table_path = (game_ / "Dialog.tlk").string();
  const std::string game_own = ReadFile(table_path);
  Save({"Sword", "Dawn Blade", "", "A blade."});
  Save({"Sword", "Dusk Blade", "", "A blade."});
  Save({"Sword", "Noon Blade", "", "A keen blade."});
  const std::string after = ReadFile(table_path);
  const std::string backup = ReadFile(game_ / "dialog.bak");
  std::vector<std::string> rewritten = testing::GameReads(after);
  rewritten[8] = "Dusk Blade, rewritten";  // version 2's identified name

  const std::vector<ItemVersion> intact = Versions();
  ASSERT_EQ(intact.size(), 4u);
  EXPECT_EQ(intact[0].number, 3);
  EXPECT_EQ(intact[0].refs, (ItemRefs{11, 12, 13, 14}));
  EXPECT_EQ(intact[0].texts[3], "A keen blade.");
  EXPECT_EQ(intact[0].time, "2026-12-14T00:00:00Z");
  EXPECT_EQ(intact[2].number, 1);
  EXPECT_EQ(intact[2].texts[1], "Dawn Blade");
  EXPECT_EQ(intact[3].number, 0);
  EXPECT_EQ(intact[3].refs, (ItemRefs{0, 1, -1, 2}));
  EXPECT_EQ(intact[3].texts[1], "Sun Blade");
  EXPECT_EQ(intact[3].texts[2], std::nullopt);
  EXPECT_EQ(intact[3].time, "");

  struct Case {
    const char* what;
    std::string table;
    std::string locale;
    std::vector<bool> gone;  // versions 3, 2, 1, 0
  } cases[] = {
      {"intact", after, "", {false, false, false, false}},
      {"put back from dialog.bak", backup, "", {true, false, false, false}},
      {"shortened to the game's own strings", game_own, "", {true, true, true, false}},
      {"another text at a strref", MakeDialogue(rewritten), "", {false, true, false, false}},
      // Another language's table holds its own words at the strrefs: only its length counts.
      {"another text, another language's table",
       MakeDialogue(rewritten),
       "de_DE",
       {false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(table_path, c.table);
    const std::vector<ItemVersion> versions = Versions(c.locale);
    ASSERT_EQ(versions.size(), c.gone.size());
    for (size_t v = 0; v < versions.size(); ++v) {
      EXPECT_EQ(versions[v].any_gone(), c.gone[v]) << "version " << versions[v].number;
      if (versions[v].any_gone()) {
        EXPECT_EQ(versions[v].texts[1], std::nullopt) << "a gone text is never shown";
      }
    }
  }
  auto missing = ItemVersions(fs_, ReadHistory(fs_, history_)->records,
                              (game_ / "no such folder/Dialog.tlk").string(), "");
  ASSERT_TRUE(missing.ok());
  EXPECT_TRUE((*missing)[0].any_gone());
  WriteFile(table_path, "TLK V1  damaged");
  auto damaged = ItemVersions(fs_, ReadHistory(fs_, history_)->records, table_path, "");
  ASSERT_FALSE(damaged.ok());
  EXPECT_THAT(
      damaged.message(),
      ::testing::StartsWith("The earlier versions of the item cannot be shown: Dialog.tlk"));
}

TEST_F(ItemHistoryTest, AnItemInstalledFromAPackageHasNoVersionBeforeItsFirstSave) {
  SaveRecord r;
  r.item = "NEW.ITM";
  r.refs_before = {0, 1, 2, 2};
  r.refs_before_elsewhere = true;
  r.refs_after = {0, 1, 2, 2};
  auto versions = ItemVersions(fs_, {r}, (game_ / "Dialog.tlk").string(), "");
  ASSERT_TRUE(versions.ok());
  ASSERT_EQ(versions->size(), 1u);
  EXPECT_EQ((*versions)[0].number, 1);
}

// The game's own texts of an item saved out of an archive are its archive copy's strrefs, whatever
// the override copy now says; an item the archives do not hold has none.
TEST_F(ItemHistoryTest, TheGamesOwnTextsAreThoseOfTheArchiveCopy) {
  stdfs::create_directory(game_ / "data");
  WriteFile(game_ / "data/ITEMS.BIF",
            testing::MakeBiff({{MakeLocator(0, 0), MakeItem({0, 1, -1, 2})}}));
  WriteFile(game_ / "chitin.key",
            testing::MakeResourceKey({{"data\\ITEMS.BIF", 0, 1}},
                                     {{"SW1H01", kItemType, MakeLocator(0, 0)}}));
  WriteFile(game_ / "override/sw1h01.itm", MakeItem({7, 8, 9, 10}));
  WriteFile(game_ / "override/RING01.ITM", MakeItem({7, 8, 9, 10}));
  const OpenedGame game = Game();
  auto own = GameOwnRefs(fs_, game, "sw1h01.itm");
  ASSERT_TRUE(own.ok()) << own.message();
  EXPECT_EQ(*own, (ItemRefs{0, 1, -1, 2}));
  auto none = GameOwnRefs(fs_, game, "RING01");
  ASSERT_TRUE(none.ok()) << none.message();
  EXPECT_EQ(*none, std::nullopt);
  stdfs::remove(game_ / "data/ITEMS.BIF");
  auto lost = GameOwnRefs(fs_, game, "SW1H01");
  ASSERT_FALSE(lost.ok());
  EXPECT_THAT(lost.message(), ::testing::HasSubstr("ITEMS.BIF"));
}

}  // namespace
}  // namespace varnelle
