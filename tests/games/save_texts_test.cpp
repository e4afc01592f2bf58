// The one save path, SaveIntoGame: what a save decides is read under the game's lock (the item
// and the table as another program left them, the language folders as they are), a language
// folder that cannot be read stops it, two names of one table are one table, and no number of
// languages is too many.
#include "games/save_texts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "items/item_refs.h"
#include "platform/file_toolkit.h"
#include "support/archive_fixtures.h"
#include "support/forwarding_fs.h"
#include "support/failure_walk.h"
#include "support/fault_fs.h"
#include "support/fixtures.h"
#include "support/folder_snapshot.h"
#include "support/memory_fs.h"

namespace varnelle {
namespace {

namespace stdfs = std::filesystem;
using ::testing::HasSubstr;
using testing::FolderContents;
using testing::GameReads;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;
using Opt = std::optional<std::string>;

// Texts with the identified name given and the others left alone.
TextsToSave Name(const std::string& name) {
  TextsToSave texts;
  texts.texts[kNameIdentified] = name;
  return texts;
}

// An Enhanced Edition in a folder of its own: en_US with both tables, fr_FR and de_DE with
// dialog.tlk, each "Ring" / "Anneau" / "Reif" at strrefs 0 and 1, and override/RUBY.ITM naming
// them.
class SaveIntoGameTest : public ::testing::Test {
 protected:
  SaveIntoGameTest() { MakeGame(); }
  void MakeGame() {
    stdfs::remove_all(game_.path());
    stdfs::create_directory(game_.path());
    Put("chitin.key", testing::MakeResourceKey({}, {}));
    Put("lang/en_US/dialog.tlk", MakeDialogue({"Red", "Ring"}));
    Put("lang/en_US/dialogF.tlk", MakeDialogue({"Red", "Her ring"}));
    Put("lang/fr_FR/dialog.tlk", MakeDialogue({"Rouge", "Anneau"}));
    Put("lang/de_DE/dialog.tlk", MakeDialogue({"Rot", "Reif"}));
    Put("override/RUBY.ITM", MakeItem({0, 1, -1, -1}));
  }
  void Put(const std::string& name, const std::string& bytes) {
    stdfs::create_directories((game_ / name).parent_path());
    WriteFile(game_ / name, bytes);
  }
  // The game as a program opens it, en_US edited, through `fs`.
  OpenedGame Open(FileSystem& fs = RealFileSystem()) {
    LayoutOptions options;
    options.locale = "en_US";
    auto game = OpenGame(fs, game_.prefix(), options);
    EXPECT_TRUE(game.ok()) << game.message();
    return game.ok() ? std::move(*game) : OpenedGame{};
  }
  ItemToSave Item() const { return ItemToSave{(game_ / "override/RUBY.ITM").string()}; }
  ItemRefs Refs() { return ReadItemRefs(RealFileSystem(), Item().path).value(); }
  // What the table `name` holds at the item's strref in `slot`.
  std::string Shows(const std::string& name, int slot = kNameIdentified) {
    const auto strings = GameReads(ReadFile(game_ / name));
    const int32_t strref = Refs()[static_cast<size_t>(slot)];
    return strref >= 0 && static_cast<size_t>(strref) < strings.size() ? strings[strref]
                                                                       : "<none>";
  }

  TempFolder game_;
};

// Two programs opened the game and the item before either saved. The second saves a text of
// its own: the one the first saved is kept, read under the lock, and the table the first grew is
// indexed again first.
TEST_F(SaveIntoGameTest, TextsLeftAloneAreTheItemsAsAnotherProgramJustSavedThem) {
  OpenedGame first = Open();
  OpenedGame second = Open();
  SaveOutcome one = SaveIntoGame(RealFileSystem(), first, Item(), Name("Ruby ring"));
  ASSERT_TRUE(one.status.ok()) << one.status.message();
  EXPECT_FALSE(one.table_read_again);

  TextsToSave mine;
  mine.texts[kNameUnidentified] = "Crimson";
  SaveOutcome two = SaveIntoGame(RealFileSystem(), second, Item(), mine);
  ASSERT_TRUE(two.status.ok()) << two.status.message();
  EXPECT_TRUE(two.table_read_again);
  EXPECT_EQ(Refs(), (ItemRefs{6, 7, 8, 9}));
  EXPECT_EQ(Shows("lang/en_US/dialog.tlk", kNameUnidentified), "Crimson");
  EXPECT_EQ(Shows("lang/en_US/dialog.tlk"), "Ruby ring");
  EXPECT_EQ(Shows("lang/en_US/dialogF.tlk"), "Ruby ring");
  EXPECT_EQ(Shows("lang/fr_FR/dialog.tlk"), "Anneau");
  EXPECT_EQ(two.texts, (std::array<std::string, 4>{"Crimson", "Ruby ring", "", ""}));
  EXPECT_EQ(second.index.count(), 10);
}

// A window shows the item as it opened it: when another program pointed the item elsewhere
// since, the save writes nothing and says where it points now; saved again over those, it goes.
TEST_F(SaveIntoGameTest, AnItemSavedElsewhereSinceItWasShownIsNotSavedOverUnasked) {
  OpenedGame window = Open();
  OpenedGame other = Open();
  ASSERT_TRUE(SaveIntoGame(RealFileSystem(), other, Item(), Name("Ruby ring")).status.ok());
  const auto before = FolderContents(game_.path());

  ItemToSave shown = Item();
  shown.shown_refs = ItemRefs{0, 1, -1, -1};
  TextsToSave mine;
  mine.texts[kNameUnidentified] = "Crimson";
  SaveOutcome refused = SaveIntoGame(RealFileSystem(), window, shown, mine);
  EXPECT_TRUE(refused.item_changed);
  EXPECT_EQ(refused.found_refs, (ItemRefs{2, 3, 4, 5}));
  EXPECT_THAT(refused.status.message(), HasSubstr("RUBY.ITM was saved by another program"));
  EXPECT_EQ(FolderContents(game_.path()), before);

  shown.shown_refs = refused.found_refs;
  SaveOutcome saved = SaveIntoGame(RealFileSystem(), window, shown, mine);
  ASSERT_TRUE(saved.status.ok()) << saved.status.message();
  EXPECT_EQ(Shows("lang/en_US/dialog.tlk", kNameUnidentified), "Crimson");
  EXPECT_EQ(Shows("lang/en_US/dialog.tlk"), "Ruby ring");
}

// A language folder that is there but cannot be read, or whose table cannot be opened, stops
// the save before anything is written, naming the language; so does a game folder that cannot
// be listed (an error is never taken for a missing table). A folder without a table is no
// language, and is left alone.
TEST_F(SaveIntoGameTest, AFolderThatCannotBeReadStopsTheSaveNamingIt) {
  const std::string lang = (game_ / "lang").string();
  struct Case {
    const char* what;
    std::string step;  // the operations that fail
    std::string error;
    std::string says;
  } cases[] = {
      {"a language folder, I/O error", "list " + JoinPath(lang, "de_DE"),
       "Could not read the folder de_DE: Input/output error",
       "Could not read the folder lang/de_DE: Input/output error"},
      {"a language folder, permission", "list " + JoinPath(lang, "fr_FR"),
       "Could not read the folder fr_FR: Permission denied",
       "Could not read the folder lang/fr_FR: Permission denied"},
      {"the lang folder", "list " + lang,
       "Could not read the folder lang: Input/output error",
       "Could not read the folder lang: Input/output error"},
      // The table refused to the save (below).
      {"a language's table", "",
       "Could not open dialog.tlk: Permission denied",
       "Could not open de_DE/dialog.tlk: Permission denied"},
      {"the game folder", "list " + game_.path().string(),
       "Could not read the folder game: Input/output error",
       "Could not read the folder game: Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::FaultFileSystem fs;
    OpenedGame game = Open();
    // A table is opened by the name the game folder and the language give it, whose separators
    // differ from one system to another: it is told by its ending.
    struct TableRefused : testing::ForwardingFs {
      Result<std::unique_ptr<ReadableFile>> OpenForReading(const std::string& p) override {
        std::string path = p;
        std::replace(path.begin(), path.end(), '\\', '/');
        if (path.ends_with("/lang/de_DE/dialog.tlk")) return Status::Error(error);
        return ForwardingFs::OpenForReading(p);
      }
      std::string error;
    } table_refused;
    table_refused.error = c.error;
    FileSystem& used = c.step.empty() ? static_cast<FileSystem&>(table_refused) : fs;
    if (!c.step.empty()) fs.FailEvery(c.step, c.error);
    testing::ExpectRefusedWithNothingWritten(
        game_.path(), [&] { return SaveIntoGame(used, game, Item(), Name("Ruby ring")).status; },
        c.says);
  }

  Put("lang/xx_XX/readme.txt", "no table here");
  OpenedGame game = Open();
  ASSERT_TRUE(SaveIntoGame(RealFileSystem(), game, Item(), Name("Ruby ring")).status.ok());
  EXPECT_EQ(Shows("lang/de_DE/dialog.tlk"), "Reif");
  EXPECT_EQ(FolderContents(game_ / "lang/xx_XX").size(), 1u);
}

#ifndef _WIN32
// The same with a folder the user may not read, as a system refuses it.
TEST_F(SaveIntoGameTest, ALanguageFolderTheUserMayNotReadStopsTheSave) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop the administrator";
  OpenedGame game = Open();
  stdfs::permissions(game_ / "lang/de_DE", stdfs::perms::none);
  const Status st = SaveIntoGame(RealFileSystem(), game, Item(), Name("Ruby ring")).status;
  stdfs::permissions(game_ / "lang/de_DE", stdfs::perms::owner_all);
  EXPECT_THAT(st.message(), HasSubstr("lang/de_DE"));
  EXPECT_THAT(st.message(), HasSubstr("Nothing was saved."));
  EXPECT_EQ(Refs(), (ItemRefs{0, 1, -1, -1}));
}

// A language whose table is another language's file by a link (of the table, or of its folder)
// is that table: written once, its backup kept once, every save going through; and a save that
// fails at any step leaves every table as before or as after, never longer.
TEST_F(SaveIntoGameTest, TwoNamesOfOneTableAreOneTableWrittenOnce) {
  struct Case {
    const char* what;
    std::function<void(const TempFolder&)> link;
    bool walk;  // the failure walk too
  } cases[] = {
      {"a table linked to another language's",
       [](const TempFolder& g) {
         stdfs::create_directories(g / "lang/en_GB");
         stdfs::create_symlink("../en_US/dialog.tlk", g / "lang/en_GB/dialog.tlk");
       },
       false},
      {"a language folder linked to another",
       [](const TempFolder& g) { stdfs::create_directory_symlink("en_US", g / "lang/en_GB"); },
       true},
  };
  const std::vector<std::string> tables = {"lang/en_US/dialog.tlk", "lang/fr_FR/dialog.tlk"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto make_game = [&] {
      MakeGame();
      stdfs::remove_all(game_ / "lang/de_DE");
      stdfs::remove(game_ / "lang/en_US/dialogF.tlk");
      c.link(game_);
    };
    make_game();
    const std::string en = ReadFile(game_ / "lang/en_US/dialog.tlk");
    testing::FolderSnapshot after;
    for (int round = 1; round <= 2; ++round) {
      OpenedGame game = Open();
      SaveOutcome out = SaveIntoGame(RealFileSystem(), game, Item(), Name("Ruby ring"));
      ASSERT_TRUE(out.status.ok()) << out.status.message();
      for (const std::string& table : tables) {
        EXPECT_EQ(GameReads(ReadFile(game_ / table)).size(), 2u + 4u * round) << table;
      }
      EXPECT_EQ(Shows("lang/en_GB/dialog.tlk"), "Ruby ring");
      if (round == 1) {
        EXPECT_EQ(ReadFile(game_ / "lang/en_US/dialog.bak"), en);
        after = FolderContents(game_.path());
      }
    }
    if (!c.walk) continue;
    const int completed_at = testing::FailEachOperationInTurn(300, [&](testing::FaultFileSystem& fs) {
      make_game();
      OpenedGame game = Open();
      const auto before = FolderContents(game_.path());
      (void)SaveIntoGame(fs, game, Item(), Name("Ruby ring"));
      testing::ExpectAsBeforeOrAfter(before, FolderContents(game_.path()), after, tables,
                                     "override/RUBY.ITM");
    });
    EXPECT_GT(completed_at, 30) << "the walk should pass through every step of the save";
  }
}
#endif  // _WIN32

// No number of language folders is too many: each of 70 takes the strings, and a failure at any
// step of the last one's leaves every table and the item as before or as after.
TEST(SaveIntoManyLanguagesTest, EveryLanguageFolderTakesTheStrings) {
  constexpr int kLanguages = 70;
  std::vector<std::string> tables;
  for (int i = 0; i < kLanguages; ++i) {
    tables.push_back("/game/lang/l" + std::to_string(100 + i) + "/dialog.tlk");
  }
  const std::string last = "/game/lang/l169/";
  testing::MemoryFileSystem disk;
  auto make_game = [&] {
    disk = testing::MemoryFileSystem{};
    testing::AddFile(disk, "/game/chitin.key", "key");
    for (const std::string& table : tables) testing::AddFile(disk, table, MakeDialogue({table}));
    testing::AddFile(disk, "/game/override/RUBY.ITM", MakeItem({0, 0, 0, 0}));
  };
  auto save = [&](FileSystem& fs) {
    LayoutOptions options;
    options.locale = "l100";
    auto game = OpenGame(disk, "/game/", options);
    EXPECT_TRUE(game.ok()) << game.message();
    if (!game) return SaveOutcome{};
    EXPECT_EQ(game->layout.languages.size(), size_t{kLanguages});
    TextsToSave texts = Name("Ruby");
    texts.also.pass_on = PassOn::kAll;
    return SaveIntoGame(fs, *game, ItemToSave{"/game/override/RUBY.ITM"}, texts);
  };
  make_game();
  SaveOutcome out = save(disk);
  ASSERT_TRUE(out.status.ok()) << out.status.message();
  for (const std::string& table : tables) {
    EXPECT_EQ(GameReads(disk.files[table]),
              (std::vector<std::string>{table, table, "Ruby", table, table}));
  }
  const testing::FolderSnapshot after(disk.files.begin(), disk.files.end());

  for (const std::string& step :
       {"open " + last + "dialog.tlk", "stamp " + last + "dialog.tlk",
        "create " + last + "DialNew.tlk", "append " + last + "DialNew.tlk",
        "sync " + last + "DialNew.tlk", "link " + last + "dialog.tlk",
        "rename " + last + "DialNew.tlk", "rename " + last + "dialog.bak.new",
        "sync folder " + last.substr(0, last.size() - 1)}) {
    SCOPED_TRACE(step);
    make_game();
    const testing::FolderSnapshot before(disk.files.begin(), disk.files.end());
    testing::FaultFileSystem fs(disk);
    fs.FailEvery(step, "Simulated failure");
    const Status st = save(fs).status;
    const testing::FolderSnapshot now(disk.files.begin(), disk.files.end());
    EXPECT_TRUE(std::any_of(fs.log().begin(), fs.log().end(),
                            [](const std::string& done) { return done.starts_with("FAILED"); }));
    testing::ExpectAsBeforeOrAfter(before, now, after, tables, "/game/override/RUBY.ITM");
    // A failure the save worked around (no second name: a copy) ends as after.
    if (st.ok()) {
      EXPECT_EQ(now, after);
    }
  }
}

// The question before a save asks about the languages that show the same text as the one
// edited, in the slots the save changes; a language with its own text or none is not asked of.
TEST_F(SaveIntoGameTest, LanguagesShowingTheSameTextAreThoseTheSaveWouldLeaveAsTheyAre) {
  Put("lang/fr_FR/dialog.tlk", MakeDialogue({"Red", "Anneau"}));
  Put("lang/de_DE/dialog.tlk", MakeDialogue({"Red", "Ring"}));
  Put("lang/it_IT/dialog.tlk", MakeDialogue({"Red", ""}));
  OpenedGame game = Open();
  const ItemRefs refs = {0, 1, -1, -1};
  struct Case {
    std::array<Opt, 4> texts;
    std::vector<std::string> locales;
    std::vector<int> slots;
  } cases[] = {
      {{std::nullopt, "Ruby ring", std::nullopt, std::nullopt}, {"de_DE"}, {kNameIdentified}},
      {{"Crimson", "Ruby ring", std::nullopt, std::nullopt},
       {"de_DE", "fr_FR", "it_IT"},
       {kNameUnidentified, kNameIdentified}},
      // Texts given as they were, and one that no language had.
      {{"Red", "Ring", "A gem.", std::nullopt}, {}, {}},
  };
  for (const Case& c : cases) {
    auto same = LanguagesShowingTheSameText(RealFileSystem(), game, refs, c.texts);
    ASSERT_TRUE(same.ok()) << same.message();
    EXPECT_EQ(same->locales, c.locales);
    EXPECT_EQ(same->in_slots, c.slots);
  }
}

// An item of the archives whose copy another program saved into override while it was open is
// saved in that copy, which the game loads.
TEST(SaveIntoGameArchiveTest, AnItemOfTheArchivesSavedMeanwhileIsSavedInItsCopy) {
  testing::MemoryFileSystem fs;
  testing::AddFile(fs, "/bg/Dialog.tlk", MakeDialogue({"Blade", "Long Blade"}));
  testing::AddFile(fs, "/bg/data/ITEMS.BIF",
                   testing::MakeBiff({{MakeLocator(0, 0), MakeItem({0, 1, -1, -1})}}));
  testing::AddFile(fs, "/bg/chitin.key",
                   testing::MakeResourceKey({{"data\\ITEMS.BIF", 0, 1}},
                                            {{"SW1H01", kItemType, MakeLocator(0, 0)}}));
  auto game = OpenGame(fs, "/bg/", LayoutOptions{});
  ASSERT_TRUE(game.ok()) << game.message();
  auto opened = OpenGameItem(fs, *game, "SW1H01");
  ASSERT_TRUE(opened.ok()) << opened.message();
  OpenedGame other = *game;
  TextsToSave first;
  first.texts[kNameUnidentified] = "Sword";
  ASSERT_TRUE(SaveIntoGame(fs, other, opened->ToSave(), first).status.ok());

  SaveOutcome out = SaveIntoGame(fs, *game, opened->ToSave(), Name("Sun Blade"));
  ASSERT_TRUE(out.status.ok()) << out.status.message();
  EXPECT_EQ(out.item_path, opened->path);
  EXPECT_EQ(out.texts, (std::array<std::string, 4>{"Sword", "Sun Blade", "", ""}));
}

}  // namespace
}  // namespace varnelle
