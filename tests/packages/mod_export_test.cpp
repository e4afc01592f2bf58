#include "packages/mod_export.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "packages/mod_files.h"
#include "platform/file_toolkit.h"
#include "support/failure_walk.h"
#include "support/fault_fs.h"
#include "support/fixtures.h"
#include "support/folder_snapshot.h"
#include "support/power_cut_fs.h"

namespace varnelle {
namespace {

using testing::FaultFileSystem;
using testing::FolderContents;
using testing::FolderSnapshot;
using ::testing::HasSubstr;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::ReadFile;
using testing::TempFolder;

// A file, with the folders above it.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  testing::WriteFile(path, bytes);
}

const PackageTexts kEnglish = {"Ring", "Ring of ~Ciri~", "A copper ring.", "RING\r\n\r\nWarm."};
const PackageTexts kFrench = {"Anneau", "Anneau du Caf\u00E9", "Un anneau.", "ANNEAU"};

class ModExportTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteFile(items_ / "vnring.itm", item_); }

  ModToWrite Mod() const {
    ModToWrite mod;
    mod.folder = out_.path().string();
    mod.mod_name = "vnring";
    mod.item_name = "vnring.itm";
    mod.item_path = (items_ / "vnring.itm").string();
    mod.author = "Ada";
    mod.languages = {{"en_US", "english", kEnglish}, {"fr_FR", "french", kFrench}};
    return mod;
  }

  // The folder as the export leaves it, beside `others`.
  FolderSnapshot Written(FolderSnapshot others = {}) const {
    const ModDescription description{
        "vnring", {{"VNRING", {1, 2, 3, 4}, kEnglish[1]}}, "Ada", {"english", "french"}};
    others["vnring"] = "<folder>";
    others["vnring/vnring.tp2"] = ModInstallerScript(description);
    others["vnring/VNRING.ITM"] = item_;
    others["vnring/readme.txt"] = ModReadme(description);
    others["vnring/tra"] = "<folder>";
    others["vnring/tra/english"] = "<folder>";
    others["vnring/tra/english/setup.tra"] = *ModTranslationFile(kEnglish);
    others["vnring/tra/french"] = "<folder>";
    others["vnring/tra/french/setup.tra"] = *ModTranslationFile(kFrench);
    return others;
  }

  const std::string item_ = MakeItem({4, 5, 6, 7}, 300);
  TempFolder items_;
  TempFolder out_;
};

TEST_F(ModExportTest, WritesTheModFolder) {
  auto written = ExportMod(RealFileSystem(), Mod());
  ASSERT_TRUE(written.ok()) << written.message();
  EXPECT_EQ(written->path, (out_ / "vnring").string());
  EXPECT_TRUE(written->notes.empty());
  EXPECT_EQ(FolderContents(out_.path()), Written());
  EXPECT_EQ(ReadFile(out_ / "vnring/tra/english/setup.tra"),
            "@1 = ~Ring~\n@2 = \"Ring of ~Ciri~\"\n@3 = ~A copper ring.~\n"
            "@4 = ~RING\r\n\r\nWarm.~\n");
  // The item is only read.
  EXPECT_EQ(ReadFile(items_ / "vnring.itm"), item_);
}

TEST_F(ModExportTest, ItemOfTheArchivesIsWrittenFromItsBytes) {
  ModToWrite mod = Mod();
  mod.item_path = (items_ / "not-there.itm").string();
  mod.item_bytes = item_;
  ASSERT_TRUE(ExportMod(RealFileSystem(), mod).ok());
  EXPECT_EQ(FolderContents(out_.path()), Written());
}

TEST_F(ModExportTest, NothingIsWrittenWhenACheckFails) {
  struct Case {
    const char* what;
    std::function<void(ModToWrite&)> change;
    const char* says;
  } cases[] = {
      {"a bad mod name", [](ModToWrite& m) { m.mod_name = "my ring"; }, "may hold only"},
      {"an item name the game cannot find", [](ModToWrite& m) { m.item_name = "VNRINGLONG.ITM"; },
       "1 to 8 characters"},
      {"a text no delimiter holds", [](ModToWrite& m) { m.languages[1].texts[2] = "~\"%~"; },
       "French: The unidentified description cannot be written"},
      {"no language", [](ModToWrite& m) { m.languages.clear(); }, "it has no language"},
      {"a missing item", [this](ModToWrite& m) { m.item_path = (items_ / "gone.itm").string(); },
       "Could not open gone.itm"},
      {"a missing folder", [this](ModToWrite& m) { m.folder = (out_ / "missing").string(); },
       "does not exist"},
      {"an item named with a dot", [](ModToWrite& m) { m.item_name = "x.itm.ITM"; }, "holds \".\""},
      {"an item named like a device", [](ModToWrite& m) { m.item_name = "AUX.ITM"; },
       "Windows keeps the name AUX for a device"},
      {"a mod name taken for an option", [](ModToWrite& m) { m.mod_name = "-vnring"; },
       "may not start with \"-\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModToWrite mod = Mod();
    c.change(mod);
    FaultFileSystem fs;
    fs.FailAt(0);
    auto written = ExportMod(fs, mod);
    ASSERT_FALSE(written.ok());
    EXPECT_THAT(written.message(), HasSubstr("The mod "));
    EXPECT_THAT(written.message(), HasSubstr(c.says));
    for (const std::string& op : fs.log()) {
      EXPECT_TRUE(op.starts_with("open ") || op.starts_with("size ")) << op;
    }
    EXPECT_TRUE(std::filesystem::is_empty(out_.path()));
  }
}

TEST_F(ModExportTest, ExistingModFolderIsReplacedOnlyWhenAsked) {
  WriteFile(out_ / "vnring/vnring.tp2", "a hand-made script");
  WriteFile(out_ / "vnring/notes.txt", "the modder's notes");
  const FolderSnapshot before = FolderContents(out_.path());
  auto refused = ExportMod(RealFileSystem(), Mod());
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.message(), "The mod vnring was not written: vnring already exists in " +
                                   out_.path().string() + ".");
  EXPECT_EQ(FolderContents(out_.path()), before);

  ModToWrite mod = Mod();
  mod.replace = true;
  ASSERT_TRUE(ExportMod(RealFileSystem(), mod).ok());
  EXPECT_EQ(FolderContents(out_.path()), Written());
}

// Only a mod folder, one holding the .tp2 of the mod's name, is ever replaced; whatever else
// bears the name is left as it is, --replace or not.
TEST_F(ModExportTest, OnlyAModFolderIsEverReplaced) {
  struct Case {
    const char* what;
    std::function<void()> make;
  } refused[] = {
      {"a folder without the script",
       [this] { WriteFile(out_ / "vnring/notes.txt", "the modder's notes"); }},
      {"a folder with another mod's script",
       [this] { WriteFile(out_ / "vnring/setup-other.tp2", "another mod"); }},
      {"a file", [this] { WriteFile(out_ / "vnring", "a file"); }},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(out_.path());
    std::filesystem::create_directories(out_.path());
    c.make();
    const FolderSnapshot before = FolderContents(out_.path());
    ModToWrite mod = Mod();
    mod.replace = true;
    auto written = ExportMod(RealFileSystem(), mod);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.message(), "The mod vnring was not written: vnring in " +
                                     out_.path().string() +
                                     " is not a mod (it holds no vnring.tp2), so it is never "
                                     "replaced; choose another mod name or folder.");
    EXPECT_EQ(FolderContents(out_.path()), before);
  }
  // The script in another letter case is the mod's all the same.
  std::filesystem::remove_all(out_.path());
  std::filesystem::create_directories(out_.path());
  WriteFile(out_ / "vnring/VNRING.TP2", "an older script");
  ModToWrite mod = Mod();
  mod.replace = true;
  ASSERT_TRUE(ExportMod(RealFileSystem(), mod).ok());
  EXPECT_EQ(FolderContents(out_.path()), Written());
}

// A game folder's own folders are never a mod's place, nor a mod's name there, even planted with
// a script of that name; a mod beside them, as players install mods, is written.
TEST_F(ModExportTest, GameFolderOwnFoldersAreNeverTheMods) {
  TempFolder game;
  WriteFile(game / "chitin.key", "key");
  WriteFile(game / "lang/en_US/dialog.tlk", "table");
  WriteFile(game / "lang/lang.tp2", "planted");
  WriteFile(game / "override/SW1H01.ITM", "item");
  const FolderSnapshot before = FolderContents(game.path());
  struct Case {
    std::string folder;
    const char* mod_name;
    const char* says;
  } cases[] = {
      {game.path().string(), "lang", "is a game folder, whose own folder lang is no mod's"},
      {game.path().string(), "OVERRIDE", "is a game folder, whose own folder OVERRIDE is no mod's"},
      {game.path().string(), "music", "is a game folder, whose own folder music is no mod's"},
      {(game / "override").string(), "vnring", "is the game's own folder override"},
      {(game / "lang").string() + "/", "vnring", "is the game's own folder lang"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + " " + c.mod_name);
    ModToWrite mod = Mod();
    mod.folder = c.folder;
    mod.mod_name = c.mod_name;
    mod.replace = true;
    auto written = ExportMod(RealFileSystem(), mod);
    ASSERT_FALSE(written.ok());
    EXPECT_THAT(written.message(), HasSubstr(c.says));
    EXPECT_EQ(FolderContents(game.path()), before);
  }
  ModToWrite beside = Mod();
  beside.folder = game.path().string();
  ASSERT_TRUE(ExportMod(RealFileSystem(), beside).ok());
  EXPECT_TRUE(std::filesystem::exists(game / "vnring/vnring.tp2"));
}

// The folders under the export's temporary names go only when an export made them.
TEST_F(ModExportTest, FoldersUnderTheTemporaryNamesAreRemovedOnlyWhenAnExportMadeThem) {
  struct Case {
    const char* what;
    std::function<bool()> make;  // false when the system cannot make the case
    const char* left;            // the name left alone
  } cases[] = {
      {"a new folder holding the user's file",
       [this] {
         WriteFile(out_ / "vnring.varnelle-new/vnring.tp2", "half");
         WriteFile(out_ / "vnring.varnelle-new/photos/cat.jpg", "a cat");
         return true;
       },
       "vnring.varnelle-new"},
      {"a new folder holding a link",
       [this] {
         std::filesystem::create_directories(out_ / "vnring.varnelle-new");
         std::error_code no_links;
         std::filesystem::create_symlink(items_ / "vnring.itm",
                                         out_ / "vnring.varnelle-new/VNRING.ITM", no_links);
         return !no_links;
       },
       "vnring.varnelle-new"},
      {"a file under the new folder's name",
       [this] {
         WriteFile(out_ / "vnring.varnelle-new", "a file");
         return true;
       },
       "vnring.varnelle-new"},
      {"an old folder holding the user's file, with a mod folder to set aside",
       [this] {
         WriteFile(out_ / "vnring/vnring.tp2", "an older script");
         WriteFile(out_ / "vnring.varnelle-old/thesis.txt", "years of work");
         return true;
       },
       "vnring.varnelle-old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(out_.path());
    std::filesystem::create_directories(out_.path());
    if (!c.make()) continue;
    const FolderSnapshot before = FolderContents(out_.path());
    ModToWrite mod = Mod();
    mod.replace = true;
    auto written = ExportMod(RealFileSystem(), mod);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.message(), "The mod vnring was not written: " + std::string(c.left) + " in " +
                                     out_.path().string() +
                                     " was not made by an export of this mod, so it is left "
                                     "alone; move it away and export again.");
    EXPECT_EQ(FolderContents(out_.path()), before);
    EXPECT_EQ(ReadFile(items_ / "vnring.itm"), item_);
  }
  // With no mod folder to set aside, a folder under the old name that no export made is no
  // concern of the export: the mod is written beside it.
  std::filesystem::remove_all(out_.path());
  std::filesystem::create_directories(out_.path());
  WriteFile(out_ / "vnring.varnelle-old/thesis.txt", "years of work");
  ASSERT_TRUE(ExportMod(RealFileSystem(), Mod()).ok());
  EXPECT_EQ(FolderContents(out_.path()),
            Written({{"vnring.varnelle-old", "<folder>"},
                     {"vnring.varnelle-old/thesis.txt", "years of work"}}));
}

// A mod of several items: one script copying each, one setup.tra per language holding every
// item's texts, a text shared by items (in every language) written once, the female table's
// wording as the second string.
TEST_F(ModExportTest, ModOfSeveralItems) {
  const std::string belt = MakeItem({8, 9, 10, 11}, 200);
  WriteFile(items_ / "vnbelt.itm", belt);
  ModOfItems mod;
  mod.folder = out_.path().string();
  mod.mod_name = "vnpack";
  ModLanguage ring_en{"en_US", "english", {"Ring", "Ring of Fire", "A ring.", "RING"}};
  ring_en.female[1] = "Ring of Fire (hers)";
  const ModLanguage ring_fr{"fr_FR", "french", {"Anneau", "Anneau de feu", "Un anneau.", "ANNEAU"}};
  // The belt's identified name is the ring's in English but not in French: not shared. Its
  // unidentified name is the ring's in both: shared.
  const ModLanguage belt_en{"en_US", "english", {"Ring", "Ring of Fire", "A belt.", "BELT"}};
  const ModLanguage belt_fr{"fr_FR", "french", {"Anneau", "Ceinture de feu", "Un anneau.", "X"}};
  mod.items = {{"vnring.itm", (items_ / "vnring.itm").string(), std::nullopt, {ring_en, ring_fr}},
               {"VNBELT.ITM", (items_ / "vnbelt.itm").string(), std::nullopt, {belt_en, belt_fr}}};
  auto written = ExportMod(RealFileSystem(), mod);
  ASSERT_TRUE(written.ok()) << written.message();
  EXPECT_EQ(ReadFile(out_ / "vnpack/tra/english/setup.tra"),
            "@1 = ~Ring~\n@2 = ~Ring of Fire~ ~Ring of Fire (hers)~\n@3 = ~A ring.~\n"
            "@4 = ~RING~\n@5 = ~Ring of Fire~\n@6 = ~A belt.~\n@7 = ~BELT~\n");
  EXPECT_EQ(ReadFile(out_ / "vnpack/tra/french/setup.tra"),
            "@1 = ~Anneau~\n@2 = ~Anneau de feu~\n@3 = ~Un anneau.~\n@4 = ~ANNEAU~\n"
            "@5 = ~Ceinture de feu~\n@6 = ~Un anneau.~\n@7 = ~X~\n");
  const std::string script = ReadFile(out_ / "vnpack/vnpack.tp2");
  EXPECT_THAT(script, HasSubstr("COPY ~vnpack/VNRING.ITM~ ~override~\n  SAY NAME1 @1\n"
                                "  SAY NAME2 @2\n  SAY UNIDENTIFIED_DESC @3\n  SAY DESC @4\n"
                                "COPY ~vnpack/VNBELT.ITM~ ~override~\n  SAY NAME1 @1\n"
                                "  SAY NAME2 @5\n  SAY UNIDENTIFIED_DESC @6\n  SAY DESC @7\n"));
  EXPECT_EQ(ReadFile(out_ / "vnpack/VNRING.ITM"), item_);
  EXPECT_EQ(ReadFile(out_ / "vnpack/VNBELT.ITM"), belt);
  EXPECT_THAT(ReadFile(out_ / "vnpack/readme.txt"),
              HasSubstr("  VNRING.ITM   Ring of Fire\r\n  VNBELT.ITM   Ring of Fire\r\n"));
  EXPECT_EQ(ModContentsSentence(mod), "2 items, with their texts in English, French");

  // Items the mod cannot hold together.
  struct Case {
    const char* what;
    std::function<void(ModOfItems&)> change;
    const char* says;
  } cases[] = {
      {"an item named twice", [](ModOfItems& m) { m.items[1].item_name = "VnRing.itm"; },
       "VNRING.ITM is named twice."},
      {"items of other languages", [](ModOfItems& m) { m.items[1].languages.pop_back(); },
       "the languages of VNBELT.ITM are not those of the other items."},
      {"a text no delimiter holds",
       [](ModOfItems& m) { m.items[1].languages[1].texts[3] = "~\"%~"; },
       "French, VNBELT.ITM: The identified description cannot be written"},
      {"no item", [](ModOfItems& m) { m.items.clear(); }, "it has no item."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModOfItems changed = mod;
    changed.mod_name = "other";
    c.change(changed);
    auto refused = ExportMod(RealFileSystem(), changed);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(
        refused.message().starts_with(std::string("The mod other was not written: ") + c.says))
        << refused.message();
    EXPECT_FALSE(std::filesystem::exists(out_ / "other"));
  }
}

// An original game's texts are in its code page; the mod carries them in UTF-8 as well, which
// the installer takes in an Enhanced Edition.
TEST_F(ModExportTest, CodePageTextsAreWrittenInUtf8TooForEnhancedEditions) {
  ModToWrite mod = Mod();
  mod.languages = {{"",
                    "french",
                    {"\xC9p\xE9"
                     "e",
                     "L\xE2me ~fine~", "", "100% \x80"}}};
  mod.languages[0].female[3] = "100% \x80 (elle)";
  mod.languages[0].code_page = "windows-1252";
  ASSERT_TRUE(ExportMod(RealFileSystem(), mod).ok());
  EXPECT_EQ(ReadFile(out_ / "vnring/tra/french/setup.tra"),
            "@1 = ~\xC9p\xE9"
            "e~\n@2 = \"L\xE2me ~fine~\"\n@3 = ~~\n"
            "@4 = ~100% \x80~ ~100% \x80 (elle)~\n");
  EXPECT_EQ(ReadFile(out_ / "vnring/tra/french/utf8/setup.tra"),
            "@1 = ~\u00C9p\u00E9"
            "e~\n@2 = \"L\u00E2me ~fine~\"\n@3 = ~~\n"
            "@4 = ~100% \u20AC~ ~100% \u20AC (elle)~\n");
  EXPECT_THAT(ReadFile(out_ / "vnring/vnring.tp2"),
              HasSubstr("LOAD_TRA ~vnring/tra/%LANGUAGE%/utf8/setup.tra~"));
  // The readme names the item in UTF-8.
  EXPECT_THAT(ReadFile(out_ / "vnring/readme.txt"),
              HasSubstr("  VNRING.ITM   L\u00E2me ~fine~\r\n"));
}

// What the mod's dialog says and when it may write.
TEST(ModDialogTest, ContentsQuestionAndWhenTheModMayBeWritten) {
  ModToWrite mod;
  mod.item_name = "SW1H01.ITM";
  mod.languages = {{"en_US", "english", {}}, {"zh_CN", "schinese", {}}};
  EXPECT_EQ(ModContentsSentence(mod), "SW1H01.ITM, with its texts in English, Simplified Chinese");
  EXPECT_TRUE(ModChoicesComplete("VnSword", "/home/ann/mods"));
  EXPECT_FALSE(ModChoicesComplete("VnSword", " \t"));
  EXPECT_FALSE(ModChoicesComplete("", "/home/ann/mods"));
  EXPECT_FALSE(ModChoicesComplete("Vn/Sword", "/home/ann/mods"));
  EXPECT_EQ(ReplaceQuestion("VnSword", "/home/ann/mods"),
            "VnSword already exists in /home/ann/mods.\nReplace it?");
}

TEST_F(ModExportTest, LeftoversOfAnInterruptedExportAreCleared) {
  // What a removal cut short left of a mod folder set aside: no mod any more, gone with the
  // next export.
  WriteFile(out_ / "vnring.varnelle-old/tra/english/setup.tra", "old");
  WriteFile(out_ / "vnring.varnelle-new/vnring.tp2", "half");
  WriteFile(out_ / "vnring.varnelle-new/tra/english/setup.tra", "half");
  WriteFile(out_ / "vnring.varnelle-new/VNRING.ITM", "half");
  std::filesystem::create_directories(out_ / "vnring.varnelle-new/tra/french/utf8");
  ASSERT_TRUE(ExportMod(RealFileSystem(), Mod()).ok());
  EXPECT_EQ(FolderContents(out_.path()), Written());

  // The folder a finished export replaced but could not delete goes with the next replace.
  WriteFile(out_ / "vnring.varnelle-old/readme.txt", "old");
  ModToWrite mod = Mod();
  mod.replace = true;
  ASSERT_TRUE(ExportMod(RealFileSystem(), mod).ok());
  EXPECT_EQ(FolderContents(out_.path()), Written());
}

TEST_F(ModExportTest, ModFolderSetAsideByAnExportCutShortIsReplacedOnlyWhenAsked) {
  // Cut short after the mod folder was set aside and before the new one took its place.
  WriteFile(out_ / "vnring.varnelle-old/vnring.tp2", "a hand-made script");
  WriteFile(out_ / "vnring.varnelle-new/vnring.tp2", "half");
  const FolderSnapshot before = FolderContents(out_.path());
  auto refused = ExportMod(RealFileSystem(), Mod());
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.message(), "The mod vnring was not written: vnring already exists in " +
                                   out_.path().string() +
                                   ", set aside as vnring.varnelle-old by an export that was cut "
                                   "short.");
  EXPECT_EQ(FolderContents(out_.path()), before);

  ModToWrite mod = Mod();
  mod.replace = true;
  ASSERT_TRUE(ExportMod(RealFileSystem(), mod).ok());
  EXPECT_EQ(FolderContents(out_.path()), Written());
}

// A fresh folder on a memory disk where the system has one (/dev/shm), where flushing a file
// costs nothing; else in the temporary folder. It goes, with everything in it, when it goes.
class QuickFolder {
 public:
  QuickFolder() {
#ifndef _WIN32
    std::string pattern = "/dev/shm/varnelle-XXXXXX";
    if (std::filesystem::is_directory("/dev/shm") && ::mkdtemp(pattern.data())) {
      path_ = pattern;
      return;
    }
#endif
    path_ = fallback_.path();
  }
  ~QuickFolder() {
    std::error_code ignored;
    if (path_ != fallback_.path()) std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  TempFolder fallback_;
  std::filesystem::path path_;
};

TEST_F(ModExportTest, FailureAtAnyStepLeavesTheFolderAsBeforeOrAsAfter) {
  // A mod of two items in a code page, whose language folder also holds the texts in UTF-8.
  const std::string belt = MakeItem({8, 9, 10, 11}, 200);
  WriteFile(items_ / "vnbelt.itm", belt);
  ModOfItems two = ModOfOneItem(Mod());
  two.items[0].languages = {{"", "french", kFrench}};
  two.items[0].languages[0].code_page = "windows-1252";
  two.items.push_back({"VNBELT.ITM", (items_ / "vnbelt.itm").string(), std::nullopt,
                       two.items[0].languages});
  two.items[1].languages[0].texts[1] = "Ceinture \xE0 la ~fine~ boucle";
  // Where an older mod folder is: none, in place, or set aside by an export cut short.
  struct Case {
    const char* existing;
    ModOfItems mod;
  } cases[] = {{"", ModOfOneItem(Mod())},
               {"vnring", ModOfOneItem(Mod())},
               {"vnring.varnelle-old", ModOfOneItem(Mod())},
               {"vnring", two}};
  // The walk writes thousands of files: on a memory disk where the system has one, where the
  // flushes cost nothing.
  const QuickFolder quick;
  const std::filesystem::path out = quick.path();
  for (Case& c : cases) {
    c.mod.folder = out.string();
    const std::string existing = c.existing;
    SCOPED_TRACE((existing.empty() ? "a new mod folder" : "replacing " + existing) + " with " +
                 std::to_string(c.mod.items.size()) + " item(s)");
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    WriteFile(out / "other.txt", "untouched");
    // What the export leaves when nothing fails.
    ASSERT_TRUE(ExportMod(RealFileSystem(), c.mod).ok());
    const FolderSnapshot after = FolderContents(out);
    if (c.mod.items.size() == 1) {
      ASSERT_EQ(after, Written({{"other.txt", "untouched"}}));
    }
    std::filesystem::remove_all(out / "vnring");
    if (!existing.empty()) {
      WriteFile(out / existing / "vnring.tp2", "an older script");
      WriteFile(out / existing / "tra/german/setup.tra", "older texts");
    }
    const FolderSnapshot before = FolderContents(out);
    auto restore = [&] {
      std::filesystem::remove_all(out);
      std::filesystem::create_directories(out);
      for (const auto& [name, contents] : before) {
        if (contents == "<folder>") {
          std::filesystem::create_directories(out / name);
        } else {
          WriteFile(out / name, contents);
        }
      }
    };
    c.mod.replace = true;
    const int completed_at = testing::FailEachOperationInTurn(300, [&](FaultFileSystem& fs) {
      auto written = ExportMod(fs, c.mod);
      FolderSnapshot now = FolderContents(out);
      if (!written.ok()) {
        ASSERT_TRUE(fs.failed());
        EXPECT_THAT(written.message(), HasSubstr("The mod vnring was not written: "));
        EXPECT_EQ(now, before) << fs.log().back();
      } else {
        // Once the mod is in place, a failure is only a note: a folder not forced to the disk,
        // or the old folder left beside it.
        bool leftover = false;
        std::erase_if(now, [&](const auto& entry) {
          const bool old = entry.first.starts_with("vnring.varnelle-old");
          leftover |= old;
          return old;
        });
        EXPECT_EQ(now, after);
        EXPECT_EQ(written->notes.empty(), !fs.failed()) << fs.log().back();
        if (leftover) {
          EXPECT_THAT(written->notes.at(0), HasSubstr("vnring.varnelle-old"));
        }
      }
      restore();
    });
    EXPECT_GT(completed_at, 0) << "the export never ran through";
  }
  EXPECT_EQ(ReadFile(out / "other.txt"), "untouched");
}

// Everything under `folder` on the power-cut disk: relative path -> bytes, "<folder>" for a
// folder.
FolderSnapshot PowerCutContents(testing::PowerCutFileSystem& fs, const std::string& folder,
                                const std::string& prefix = "") {
  FolderSnapshot out;
  auto entries = fs.ListFolder(folder);
  if (!entries) return out;
  for (const FolderEntry& entry : *entries) {
    const std::string path = folder + "/" + entry.name;
    const std::string name = prefix + entry.name;
    if (entry.is_folder) {
      out[name] = "<folder>";
      out.merge(PowerCutContents(fs, path, name + "/"));
    } else {
      out[name] = fs.Read(path).value_or("<unreadable>");
    }
  }
  return out;
}

// The power cut after every step of an export of two items, new or replacing an older mod, on a
// disk that keeps only what was flushed: the mod folder is the older one or the new one, whole,
// every file as written; once the export has said it is done, a cut changes nothing.
TEST_F(ModExportTest, PowerCutAtAnyStepLeavesNoTornMod) {
  const std::string belt = MakeItem({8, 9, 10, 11}, 200);
  ModOfItems mod = ModOfOneItem(Mod());
  mod.folder = "out";
  mod.replace = true;
  mod.items[0].item_path = "items/vnring.itm";
  mod.items.push_back({"VNBELT.ITM", "items/vnbelt.itm", std::nullopt, mod.items[0].languages});
  mod.items[1].languages[0].texts[1] = "Belt";
  for (const bool older : {false, true}) {
    SCOPED_TRACE(older ? "replacing an older mod" : "a new mod");
    auto fresh = [&](int k) {
      auto fs = std::make_unique<testing::PowerCutFileSystem>();
      fs->MakeFolderDurably("items");
      fs->PutDurably("items/vnring.itm", item_);
      fs->PutDurably("items/vnbelt.itm", belt);
      fs->MakeFolderDurably("out");
      if (older) {
        fs->MakeFolderDurably("out/vnring");
        fs->PutDurably("out/vnring/vnring.tp2", "an older script");
        fs->MakeFolderDurably("out/vnring/tra");
        fs->MakeFolderDurably("out/vnring/tra/german");
        fs->PutDurably("out/vnring/tra/german/setup.tra", "older texts");
      }
      fs->CutPowerAfter(k);
      return fs;
    };
    auto uncut = fresh(0);
    const FolderSnapshot before = PowerCutContents(*uncut, "out/vnring");
    ASSERT_TRUE(ExportMod(*uncut, mod).ok());
    const FolderSnapshot after = PowerCutContents(*uncut, "out/vnring");  // as written
    // The script, two items, the readme, tra and its two languages with their texts.
    ASSERT_EQ(after.size(), 9u);
    ASSERT_EQ(after.at("VNBELT.ITM"), belt);
    int k = 1;
    for (;; ++k) {
      SCOPED_TRACE("power cut after operation " + std::to_string(k));
      auto fs = fresh(k);
      const bool done = ExportMod(*fs, mod).ok();
      const bool cut = fs->power_cut();
      fs->DropUnflushed();
      const FolderSnapshot now = PowerCutContents(*fs, "out/vnring");
      ASSERT_TRUE(now == before || now == after) << "the mod is torn";
      if (!cut) {
        EXPECT_TRUE(done);
        EXPECT_EQ(now, after) << "the export said it was done, but a cut undid it";
        break;
      }
    }
    EXPECT_GT(k, 20);
  }
}

// An Enhanced Edition with a table per language, the texts of one item at strrefs 0 to 3.
class ModLanguagesTest : public ::testing::Test {
 protected:
  void Language(const std::string& locale, const PackageTexts& texts) {
    WriteFile(game_ / ("lang/" + locale + "/dialog.tlk"),
              MakeDialogue({texts[0], texts[1], texts[2], texts[3]}));
  }
  GameLayout Layout(const std::string& locale) {
    WriteFile(game_ / "chitin.key", "x");
    LayoutOptions options;
    options.locale = locale;
    return DescribeGame(RealFileSystem(), game_.path().string(), options).value();
  }
  static std::vector<std::string> Names(const std::vector<ModLanguage>& languages) {
    std::vector<std::string> names;
    for (const ModLanguage& l : languages) names.push_back(l.locale + ":" + l.name);
    return names;
  }

  TempFolder game_;
  const ItemRefs refs_ = {0, 1, 2, 3};
};

TEST_F(ModLanguagesTest, OwnLanguageFirstThenEachWhoseTextsDiffer) {
  Language("de_DE", kEnglish);  // not translated: the same texts as English
  Language("en_US", kEnglish);
  Language("fr_FR", kFrench);
  PackageTexts edited = kFrench;
  edited[1] = "Anneau du Caf\u00E9 (retouch\u00E9)";
  const GameLayout layout = Layout("fr_FR");
  // The modder's texts (as the boxes hold them) stand for the language in use.
  auto languages = ModLanguagesOf(RealFileSystem(), layout, {}, refs_, edited);
  ASSERT_TRUE(languages.ok()) << languages.message();
  EXPECT_THAT(Names(*languages), ::testing::ElementsAre("fr_FR:french", "de_DE:german"));
  EXPECT_EQ((*languages)[0].texts, edited);
  EXPECT_EQ((*languages)[1].texts, kEnglish);

  // The other languages' tables are read where the game's layout found them: the game folder is
  // not looked through again for each language.
  FaultFileSystem watched;
  watched.FailAt(0);
  ASSERT_TRUE(ModLanguagesOf(watched, layout, {}, refs_, edited).ok());
  EXPECT_FALSE(watched.log().empty());
  for (const std::string& op : watched.log()) EXPECT_THAT(op, HasSubstr("dialog.tlk"));

  // Languages named: exactly those, in that order, whatever their texts.
  auto chosen = ModLanguagesOf(RealFileSystem(), layout, {}, refs_, edited,
                               {"en_us", "DE_de", "fr_FR"});
  ASSERT_TRUE(chosen.ok()) << chosen.message();
  EXPECT_THAT(Names(*chosen),
              ::testing::ElementsAre("en_US:english", "de_DE:german", "fr_FR:french"));
  EXPECT_EQ((*chosen)[2].texts, edited);

  // A table that ends before the item's strings (its language was not saved into) is left out.
  WriteFile(game_ / "lang/it_IT/dialog.tlk", MakeDialogue({"Anello"}));
  auto behind = ModLanguagesOf(RealFileSystem(), Layout("fr_FR"), {}, refs_, edited);
  ASSERT_TRUE(behind.ok()) << behind.message();
  EXPECT_THAT(Names(*behind), ::testing::ElementsAre("fr_FR:french", "de_DE:german"));
  EXPECT_FALSE(ModLanguagesOf(RealFileSystem(), layout, {}, refs_, edited, {"it_IT"}).ok());
  std::filesystem::remove_all(game_ / "lang/it_IT");

  auto unknown = ModLanguagesOf(RealFileSystem(), layout, {}, refs_, edited, {"it_IT"});
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.message(), "The game has no language it_IT (it has de_DE, en_US, fr_FR).");
}

// The female table's wording comes with a text where it differs, in every language; a text the
// modder changed has none (the save gives both tables the new one).
TEST_F(ModLanguagesTest, FemaleWordingComesWithTheTexts) {
  Language("en_US", kEnglish);
  WriteFile(game_ / "lang/en_US/dialogF.tlk",
            MakeDialogue({kEnglish[0], "Ring of ~Ciri~ (hers)", kEnglish[2], "RING (hers)"}));
  Language("fr_FR", kFrench);
  WriteFile(game_ / "lang/fr_FR/dialogF.tlk",
            MakeDialogue({"Anneau (elle)", kFrench[1], kFrench[2], kFrench[3]}));
  PackageTexts edited = kEnglish;
  edited[3] = "RING, retouched";
  auto languages = ModLanguagesOf(RealFileSystem(), Layout("en_US"), {}, refs_, edited);
  ASSERT_TRUE(languages.ok()) << languages.message();
  ASSERT_THAT(Names(*languages), ::testing::ElementsAre("en_US:english", "fr_FR:french"));
  using Female = std::array<std::optional<std::string>, 4>;
  EXPECT_EQ((*languages)[0].texts, edited);
  EXPECT_EQ((*languages)[0].female, (Female{std::nullopt, "Ring of ~Ciri~ (hers)"}));
  EXPECT_EQ((*languages)[1].female, (Female{"Anneau (elle)"}));
  // Two languages differing only in their female wording are both carried.
  Language("de_DE", kEnglish);
  auto with_german = ModLanguagesOf(RealFileSystem(), Layout("en_US"), {}, refs_, kEnglish);
  ASSERT_TRUE(with_german.ok()) << with_german.message();
  EXPECT_THAT(Names(*with_german),
              ::testing::ElementsAre("en_US:english", "de_DE:german", "fr_FR:french"));
}

// A mod of several items carries every language in which one of them differs; an item whose
// texts a language's table lacks takes those of the language in use there, marked missing.
TEST_F(ModLanguagesTest, ItemsOfAModShareItsLanguages) {
  const PackageTexts belt_en = {"Belt", "Belt of Giants", "A belt.", ""};
  const PackageTexts belt_de = {"G\u00FCrtel", "G\u00FCrtel der Riesen", "Ein G\u00FCrtel.", ""};
  auto table = [](const PackageTexts& a, const PackageTexts& b) {
    return MakeDialogue({a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3]});
  };
  WriteFile(game_ / "lang/en_US/dialog.tlk", table(kEnglish, belt_en));
  WriteFile(game_ / "lang/de_DE/dialog.tlk", table(kEnglish, belt_de));  // the ring untranslated
  WriteFile(game_ / "lang/es_ES/dialog.tlk", table(kEnglish, belt_en));  // nothing translated
  WriteFile(game_ / "lang/fr_FR/dialog.tlk",
            MakeDialogue({kFrench[0], kFrench[1], kFrench[2], kFrench[3]}));  // no belt yet
  const std::vector<ItemForMod> items = {
      {"VNRING.ITM", "ring.itm", std::nullopt, ItemRefs{0, 1, 2, 3}, kEnglish},
      {"VNBELT.ITM", "belt.itm", std::nullopt, ItemRefs{4, 5, 6, 7}, belt_en},
  };
  auto mod = ModItemsOf(RealFileSystem(), Layout("en_US"), {}, items);
  ASSERT_TRUE(mod.ok()) << mod.message();
  ASSERT_EQ(mod->size(), 2u);
  EXPECT_EQ((*mod)[0].item_name, "VNRING.ITM");
  EXPECT_EQ((*mod)[1].item_path, "belt.itm");
  for (const ModItem& item : *mod) {
    EXPECT_THAT(Names(item.languages),
                ::testing::ElementsAre("en_US:english", "de_DE:german", "fr_FR:french"));
  }
  const ModItem& ring = (*mod)[0];
  const ModItem& belt = (*mod)[1];
  EXPECT_EQ(ring.languages[1].texts, kEnglish);
  EXPECT_EQ(belt.languages[1].texts, belt_de);
  EXPECT_EQ(ring.languages[2].texts, kFrench);
  // Empty, or borrowed from English: missing.
  EXPECT_EQ(belt.languages[0].missing, (std::array<bool, 4>{false, false, false, true}));
  EXPECT_EQ(belt.languages[2].texts, belt_en);
  EXPECT_EQ(belt.languages[2].missing, (std::array<bool, 4>{true, true, true, true}));
  EXPECT_EQ(ring.languages[2].missing, (std::array<bool, 4>{}));

  // Languages named: exactly those, a language lacking an item's texts included all the same.
  auto chosen = ModItemsOf(RealFileSystem(), Layout("en_US"), {}, items, {"fr_FR", "es_ES"});
  ASSERT_TRUE(chosen.ok()) << chosen.message();
  EXPECT_THAT(Names((*chosen)[1].languages),
              ::testing::ElementsAre("fr_FR:french", "es_ES:spanish"));
  EXPECT_EQ((*chosen)[1].languages[0].texts, belt_en);
}

TEST_F(ModLanguagesTest, ItemWithForeignReferencesHasOnlyTheLanguageInUse) {
  Language("en_US", kEnglish);
  Language("fr_FR", kFrench);
  auto languages = ModLanguagesOf(RealFileSystem(), Layout("en_US"), {}, std::nullopt, kFrench);
  ASSERT_TRUE(languages.ok());
  ASSERT_THAT(Names(*languages), ::testing::ElementsAre("en_US:english"));
  EXPECT_EQ((*languages)[0].texts, kFrench);
  EXPECT_FALSE(
      ModLanguagesOf(RealFileSystem(), Layout("en_US"), {}, std::nullopt, kFrench, {"fr_FR"}).ok());
}

TEST_F(ModLanguagesTest, OriginalGameHasItsOneLanguage) {
  WriteFile(game_ / "chitin.key", "x");
  WriteFile(game_ / "dialog.tlk", MakeDialogue({"a", "b", "c", "d"}));
  LayoutOptions options;
  options.user_locale = "de_DE.UTF-8";
  const GameLayout layout =
      DescribeGame(RealFileSystem(), game_.path().string(), options).value();
  auto guessed = ModLanguagesOf(RealFileSystem(), layout, options, refs_, kEnglish);
  ASSERT_TRUE(guessed.ok());
  EXPECT_THAT(Names(*guessed), ::testing::ElementsAre(":german"));
  auto named = ModLanguagesOf(RealFileSystem(), layout, options, refs_, kEnglish, {"en_US"});
  ASSERT_TRUE(named.ok());
  EXPECT_THAT(Names(*named), ::testing::ElementsAre(":english"));
  EXPECT_FALSE(
      ModLanguagesOf(RealFileSystem(), layout, options, refs_, kEnglish, {"en_US", "de_DE"}).ok());
}

}  // namespace
}  // namespace varnelle
