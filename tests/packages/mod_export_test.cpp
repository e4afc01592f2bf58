#include "packages/mod_export.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "packages/mod_files.h"
#include "platform/file_toolkit.h"
#include "support/failure_walk.h"
#include "support/fault_fs.h"
#include "support/fixtures.h"
#include "support/folder_snapshot.h"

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
    const ModDescription description{"vnring", "VNRING", "Ada", {"english", "french"}};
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
      {"an item name the game cannot find",
       [](ModToWrite& m) { m.item_name = "VNRINGLONG.ITM"; }, "1 to 8 characters"},
      {"a text no delimiter holds",
       [](ModToWrite& m) { m.languages[1].texts[2] = "~\"%~"; },
       "French: The unidentified description cannot be written"},
      {"no language", [](ModToWrite& m) { m.languages.clear(); }, "it has no language"},
      {"a missing item", [this](ModToWrite& m) { m.item_path = (items_ / "gone.itm").string(); },
       "Could not open gone.itm"},
      {"a missing folder",
       [this](ModToWrite& m) { m.folder = (out_ / "missing").string(); }, "does not exist"},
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
  WriteFile(out_ / "vnring.varnelle-new/vnring.tp2", "half");
  WriteFile(out_ / "vnring.varnelle-new/tra/english/setup.tra", "half");
  // A system without symbolic links (Windows without the right to make them) leaves the link out.
  std::error_code no_links;
  std::filesystem::create_symlink(items_.path(), out_ / "vnring.varnelle-new/link", no_links);
  ASSERT_TRUE(ExportMod(RealFileSystem(), Mod()).ok());
  EXPECT_EQ(FolderContents(out_.path()), Written());
  // A link among them went as a name; what it led to is untouched.
  EXPECT_EQ(ReadFile(items_ / "vnring.itm"), item_);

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

TEST_F(ModExportTest, FailureAtAnyStepLeavesTheFolderAsBeforeOrAsAfter) {
  // Where an older mod folder is: none, in place, or set aside by an export cut short.
  for (const char* existing : {"", "vnring", "vnring.varnelle-old"}) {
    SCOPED_TRACE(*existing ? std::string("replacing ") + existing : "a new mod folder");
    std::filesystem::remove_all(out_.path());
    std::filesystem::create_directories(out_.path());
    WriteFile(out_ / "other.txt", "untouched");
    if (*existing) {
      WriteFile(out_ / existing / "vnring.tp2", "an older script");
      WriteFile(out_ / existing / "tra/german/setup.tra", "older texts");
    }
    const FolderSnapshot before = FolderContents(out_.path());
    const FolderSnapshot after = Written({{"other.txt", "untouched"}});
    auto restore = [&] {
      std::filesystem::remove_all(out_.path());
      std::filesystem::create_directories(out_.path());
      for (const auto& [name, contents] : before) {
        if (contents == "<folder>") {
          std::filesystem::create_directories(out_ / name);
        } else {
          WriteFile(out_ / name, contents);
        }
      }
    };
    ModToWrite mod = Mod();
    mod.replace = true;
    const int completed_at = testing::FailEachOperationInTurn(200, [&](FaultFileSystem& fs) {
      auto written = ExportMod(fs, mod);
      FolderSnapshot now = FolderContents(out_.path());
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
