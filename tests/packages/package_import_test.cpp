/*
 * Checks ImportPackage, which reads a package, checks its item and the name it is installed under,
 * brings its texts into the game's encoding and writes the item into the game's override folder.
 * Every refusal and failed step must leave the game folder as it was. ItemAnImportReplaces tells
 * beforehand which installed item an import would replace. ImportChoices carries the user's
 * answers: whether to replace, another item name, the game's encoding and the words on how to
 * replace. Paths start from the game folder's prefix, which ends in a separator, so
 * "Override/ITEM1.itm" is appended straight to it.
 */
#include "packages/package_import.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>

#include "platform/bytes.h"
#include "support/failure_walk.h"
#include "support/fault_fs.h"
#include "support/fixtures.h"
#include "support/folder_snapshot.h"

namespace varnelle {
namespace {

using testing::FaultFileSystem;
using testing::FolderContents;
using ::testing::HasSubstr;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::ReadFile;
using testing::SetReadOnly;
using testing::TempFolder;
using testing::WriteFile;

// The third text is empty, so a test sees it come back empty rather than dropped.
const PackageTexts kTexts = {"Sword", "Sunblade", "", "Forged anew.."};

// How the import spells an installed item's path. A POSIX system tells letter cases apart, so
// the import finds the spelling on disk. Windows finds a name whatever its case, so there the
// import keeps its own spelling ("Override", the package's name with ".itm").
std::string Spelled(const std::string& on_disk, const std::string& own) {
#ifdef _WIN32
  (void)on_disk;
  return own;
#else
  (void)own;
  return on_disk;
#endif
}

class PackageImportTest : public ::testing::Test {
 protected:
  // Each game folder starts with a dialogue file and a user's Text.rtf, which no import may change
  // or add to.
  PackageImportTest() {
    WriteFile(game_ / "Dialog.tlk", MakeDialogue({"one", "two"}));
    WriteFile(game_ / "Text.rtf", "a user's own notes");  // must be left alone
  }
  // Writes a package into the packages folder and returns its path.
  std::string Package(const std::string& name, const std::string& item,
                      const PackageTexts& texts = kTexts) {
    WriteFile(packages_ / name, *BuildPackage(item, texts, name));
    return (packages_ / name).string();
  }
  // Unless the test says otherwise, as the user who answered Yes to the replace question.
  static ImportChoices Replacing() {
    ImportChoices choices;
    choices.replace = true;
    return choices;
  }
  Result<ImportedItem> Import(const std::string& package_path, FileSystem& fs = RealFileSystem(),
                              const ImportChoices& choices = Replacing()) {
    return ImportPackage(fs, package_path, game_.prefix(), choices);
  }

  TempFolder game_;
  TempFolder packages_;
};

// With no override folder, the import makes one spelled "Override" and names the item after the
// package, "ITEM1.KPX" giving "ITEM1.itm".
TEST_F(PackageImportTest, InstallsIntoANewOverrideFolder) {
  const std::string item = MakeItem({5, 6, 7, 8});
  auto imported = Import(Package("ITEM1.KPX", item));
  ASSERT_TRUE(imported.ok()) << imported.message();
  EXPECT_EQ(imported->item_path, game_.prefix() + "Override/ITEM1.itm");
  EXPECT_EQ(imported->item_name, "ITEM1.itm");
  EXPECT_EQ(imported->texts, kTexts);
  EXPECT_EQ(ReadFile(game_ / "Override/ITEM1.itm"), item);
  // Only the item was added: no temporary file and no Text.rtf of the import.
  auto now = FolderContents(game_.path());
  // Four entries: Dialog.tlk, Text.rtf, the Override folder and the item in it.
  EXPECT_EQ(now.size(), 4u);
  EXPECT_EQ(now.at("Text.rtf"), "a user's own notes");
}

TEST_F(PackageImportTest, ReplacesTheInstalledItemWhateverItsLetterCase) {
  std::filesystem::create_directories(game_ / "override");
  // The old item is longer than the new one, so the check on its bytes also shows nothing of the
  // old file is left past the new end.
  WriteFile(game_ / "override/RUBY.ITM", std::string(5000, 'o'));  // longer than the new one
  const std::string item = MakeItem({1, 2, 3, 4}, 120);
  auto imported = Import(Package("RUBY.KPX", item));
  ASSERT_TRUE(imported.ok()) << imported.message();
  EXPECT_EQ(imported->item_path,
            game_.prefix() + Spelled("override/RUBY.ITM", "Override/RUBY.itm"));
  EXPECT_EQ(imported->item_name, Spelled("RUBY.ITM", "RUBY.itm"));
  EXPECT_EQ(ReadFile(game_ / "override/RUBY.ITM"), item);
#ifndef _WIN32  // on Windows both spellings name the one folder
  EXPECT_FALSE(std::filesystem::exists(game_ / "Override"));
#endif
  // One entry in override: the old spelling was written over, not joined by a second file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(game_ / "override"), {}), 1);
}

// An item already in override, in any letter case, is replaced only when the user said so;
// otherwise nothing changes and the message says how to replace it. What would be replaced is
// known before the import.
TEST_F(PackageImportTest, AnItemAlreadyInOverrideIsReplacedOnlyWhenAskedTo) {
  std::filesystem::create_directories(game_ / "override");
  WriteFile(game_ / "override/RUBY.ITM", "the modder's good ruby");
  const std::string package = Package("ruby.KPX", MakeItem({1, 2, 3, 4}));
  ImportChoices asked;
  asked.how_to_replace = "give --replace to replace it";
  // ItemAnImportReplaces writes nothing. It gives the path the import would replace, or no value.
  auto replaced = ItemAnImportReplaces(RealFileSystem(), package, game_.prefix(), asked);
  ASSERT_TRUE(replaced.ok()) << replaced.message();
  EXPECT_EQ(replaced->value_or("none"), game_.prefix() + Spelled("override/RUBY.ITM",
                                                                 "Override/ruby.itm"));
  const auto before = FolderContents(game_.path());
  // Without replace set, the import is refused, and the message ends with how_to_replace as given
  // and a full stop.
  auto refused = Import(package, RealFileSystem(), asked);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.message(), Spelled("RUBY.ITM", "ruby.itm") +
                                   " was not installed: it already exists in " +
                                   game_.prefix() + Spelled("override", "Override") +
                                   "; give --replace to replace it.");
  EXPECT_EQ(FolderContents(game_.path()), before);

  // Another name: nothing to replace, and installed without being asked.
  ImportChoices other;
  // A given item_name takes the place of the package's own, so "SAPPHIRE" matches nothing in
  // override and installs though replace is false.
  other.item_name = "SAPPHIRE";
  auto none = ItemAnImportReplaces(RealFileSystem(), package, game_.prefix(), other);
  ASSERT_TRUE(none.ok()) << none.message();
  EXPECT_FALSE(none->has_value());
  EXPECT_TRUE(Import(package, RealFileSystem(), other).ok());
  // A name the game would not load is no item to replace.
  other.item_name = "NO GOOD";
  EXPECT_FALSE(ItemAnImportReplaces(RealFileSystem(), package, game_.prefix(), other).ok());
}

TEST_F(PackageImportTest, UsesAnOverrideFolderSpelledInAnyCase) {
  std::filesystem::create_directories(game_ / "OVERRIDE");
  auto imported = Import(Package("Ring.kpx", MakeItem({1, 2, 3, 4})));
  ASSERT_TRUE(imported.ok()) << imported.message();
  EXPECT_EQ(imported->item_path,
            game_.prefix() + Spelled("OVERRIDE/Ring.itm", "Override/Ring.itm"));
  EXPECT_TRUE(std::filesystem::exists(game_ / "OVERRIDE/Ring.itm"));
#ifndef _WIN32  // on Windows both spellings name the one folder
  EXPECT_FALSE(std::filesystem::exists(game_ / "Override"));
#endif
}

// The item is written in chunks of at most 65535 bytes, so 65535 bytes take one append and 65536
// take two.
TEST_F(PackageImportTest, InstallsItemsOfAnyLengthWhole) {
  for (size_t length : {size_t{114}, size_t{65535}, size_t{65536}}) {
    SCOPED_TRACE(length);
    const std::string item = MakeItem({1, 2, 3, 4}, length);
    const PackageTexts texts = {"", "only one", "", ""};
    FaultFileSystem fs;
    fs.FailAt(0);
    auto imported = Import(Package("ITEM1.KPX", item, texts), fs);
    ASSERT_TRUE(imported.ok()) << imported.message();
    EXPECT_EQ(ReadFile(game_ / "Override/ITEM1.itm"), item);
    EXPECT_EQ(imported->texts, texts);
    const auto& log = fs.log();
    const auto appends = std::count_if(
        log.begin(), log.end(), [](const std::string& op) { return op.starts_with("append "); });
    EXPECT_EQ(appends, length <= 65535 ? 1 : 2);
  }
}

TEST_F(PackageImportTest, DamagedPackagesChangeNothingInTheGameFolder) {
  // Field 5, the second text's length, is set to -8. The past-end package loses its last byte, so
  // the fourth text runs past the end. The 2 GB package claims 0x7FFFFFFF bytes of item, and the
  // last cases give an empty item, bytes that are no item, and an item of 87 bytes.
  std::string negative = *BuildPackage(MakeItem({1, 2, 3, 4}), kTexts, "X.KPX");
  PutU32(negative, 4 * 5, static_cast<uint32_t>(-8));
  std::string past_end = *BuildPackage(MakeItem({1, 2, 3, 4}), kTexts, "X.KPX");
  past_end.resize(past_end.size() - 1);
  std::string two_gb = *BuildPackage(MakeItem({1, 2, 3, 4}), kTexts, "X.KPX");
  PutU32(two_gb, 4, 0x7FFFFFFF);
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"short", std::string(20, 'k')},
      {"negative", negative},
      {"past the end", past_end},
      {"2 GB", two_gb},
      {"no item", *BuildPackage("", kTexts, "X.KPX")},
      {"not an item", *BuildPackage(std::string(200, 'q'), kTexts, "X.KPX")},
      {"item too short", *BuildPackage(MakeItem({1, 2, 3, 4}).substr(0, 87), kTexts, "X.KPX")},
  };
  // Each case runs once with no override folder and once with an installed BAD.itm, which must
  // stay untouched.
  for (bool with_override : {false, true}) {
    if (with_override) {
      std::filesystem::create_directories(game_ / "Override");
      WriteFile(game_ / "Override/BAD.itm", "installed before");
    }
    const auto before = FolderContents(game_.path());
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      WriteFile(packages_ / "BAD.KPX", c.bytes);
      auto imported = Import((packages_ / "BAD.KPX").string());
      ASSERT_FALSE(imported.ok());
      EXPECT_THAT(imported.message(), HasSubstr("BAD.KPX is not a"));
      EXPECT_EQ(FolderContents(game_.path()), before);
    }
  }
}

// With no game folder registered, the game is in the working directory.
TEST_F(PackageImportTest, NoGameFolderMeansTheWorkingDirectory) {
  const std::string package = Package("ITEM1.KPX", MakeItem({1, 2, 3, 4}));
  std::filesystem::create_directory(game_ / "OVERRIDE");
  const auto old_dir = std::filesystem::current_path();
  std::filesystem::current_path(game_.path());
  // An empty game folder makes the item path relative to the working directory, with a backslash
  // on Windows. The working directory is put back before any assertion can end the test.
  auto imported = ImportPackage(RealFileSystem(), package, "");
  std::filesystem::current_path(old_dir);
  ASSERT_TRUE(imported.ok()) << imported.message();
  EXPECT_EQ(imported->item_path, Spelled("OVERRIDE/ITEM1.itm", "Override\\ITEM1.itm"));
  EXPECT_TRUE(std::filesystem::exists(game_ / "OVERRIDE" / "ITEM1.itm"));
}

TEST_F(PackageImportTest, RefusesWhatCannotBeInstalled) {
  const std::string item = MakeItem({1, 2, 3, 4});
  // "KPX" is only three characters, too short to hold an extension, and is refused by that alone.
  auto no_name = ImportPackage(RealFileSystem(), Package("KPX", item), game_.prefix());
  ASSERT_FALSE(no_name.ok());
  EXPECT_EQ(no_name.message(), "Source file extension error, must be .KPX");

  // A file named override where the folder would go blocks the install, and the message names that
  // path.
  WriteFile(game_ / "override", "a file where the folder should be");
  auto blocked = Import(Package("ITEM1.KPX", item));
  ASSERT_FALSE(blocked.ok());
  EXPECT_THAT(blocked.message(),
              HasSubstr("ITEM1.itm was not installed: " + Spelled("override", "Override")));

  auto missing = Import((packages_ / "NONE.KPX").string());
  ASSERT_FALSE(missing.ok());
  EXPECT_THAT(missing.message(), HasSubstr("NONE.KPX"));
}

// The names accepted border the device names: COM0, LPT10X, CONSOLE, NULL and COM are no devices,
// while the names refused below are refused in any letter case.
TEST(ItemNameTest, AnItemNameIsOneToEightCharactersTheGameLoads) {
  for (const char* good : {"A", "VNHELM", "sw1h01", "RING_2-#", "12345678", "COM0", "LPT10X",
                           "CONSOLE", "NULL", "COM"}) {
    EXPECT_TRUE(CheckItemName(good).ok()) << good;
  }
  // The message gives the reason found and then the rule. A length is counted in characters, 11
  // for "TOOLONGNAME", and a device name gets its own message without the rule.
  struct Case {
    std::string name;
    const char* message;
  } cases[] = {
      {"",
       "\"\" is not an item name: it is empty, and an item name is 1 to 8 letters, digits, _, "
       "- or #"},
      {"VNHELM (1)",
       "\"VNHELM (1)\" is not an item name: it holds a space, and an item name is 1 to 8 "
       "letters, digits, _, - or #"},
      {"TOOLONGNAME",
       "\"TOOLONGNAME\" is not an item name: it has 11 characters, and an item name is 1 to 8 "
       "letters, digits, _, - or #"},
      {"RING.2",
       "\"RING.2\" is not an item name: it holds \".\", and an item name is 1 to 8 "
       "letters, digits, _, - or #"},
      // A character is named whole; a byte that is no UTF-8 (a Latin-1 name) by its value.
      {"ANNEAU\xC3\xA9",
       "\"ANNEAU\xC3\xA9\" is not an item name: it holds \"\xC3\xA9\", and an item "
       "name is 1 to 8 letters, digits, _, - or #"},
      {"ANNEAU\xE9",
       "\"ANNEAU\xE9\" is not an item name: it holds the byte 0xE9 (not UTF-8 text), and an "
       "item name is 1 to 8 letters, digits, _, - or #"},
      {"CON", "\"CON\" is not an item name: Windows keeps CON for a device"},
      {"nul", "\"nul\" is not an item name: Windows keeps nul for a device"},
      {"Aux", "\"Aux\" is not an item name: Windows keeps Aux for a device"},
      {"PRN", "\"PRN\" is not an item name: Windows keeps PRN for a device"},
      {"COM1", "\"COM1\" is not an item name: Windows keeps COM1 for a device"},
      {"lpt9", "\"lpt9\" is not an item name: Windows keeps lpt9 for a device"},
  };
  for (const Case& c : cases) {
    const Status st = CheckItemName(c.name);
    ASSERT_FALSE(st.ok()) << c.name;
    EXPECT_EQ(st.message(), c.message);
  }
}

// ItemNameOfPackage drops the extension and keeps whatever is left. ProposedItemName keeps only
// characters an item name allows and cuts to eight. It gives "ITEM" for nothing and adds "_" to a
// device name, so "com1 " becomes "com1_", and every proposal must pass CheckItemName.
TEST(ItemNameTest, APackageNameGivesTheItemNameOrAProposal) {
  struct Case {
    const char* package;
    const char* own;       // the package's own item name
    const char* proposed;  // what the user is offered instead
  } cases[] = {
      {"VNHELM.KPX", "VNHELM", "VNHELM"},
      {"VNHELM (1).KPX", "VNHELM (1)", "VNHELM1"},
      {"TOOLONGNAME.KPX", "TOOLONGNAME", "TOOLONGN"},
      {".KPX", "", "ITEM"},
      {"(((.kpx", "(((", "ITEM"},
      {"CON.KPX", "CON", "CON_"},
      {"com1 .KPX", "com1 ", "com1_"},
      {"KPX", "", "ITEM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.package);
    EXPECT_EQ(ItemNameOfPackage(c.package), c.own);
    EXPECT_EQ(ProposedItemName(ItemNameOfPackage(c.package)), c.proposed);
    EXPECT_TRUE(CheckItemName(ProposedItemName(c.own)).ok());
    // What the import offers: the package's own name, or the proposal and why.
    const ItemNameOffer offer = OfferedItemName(c.package);
    EXPECT_EQ(offer.name, c.proposed);
    const Status own = CheckItemName(c.own);
    EXPECT_EQ(offer.note, own.ok() ? std::string()
                                   : own.message() +
                                         ". The game would not load it: give the item a name.");
  }
}

// The package's code page is asked only in a game that stores UTF-8, among the code pages.
TEST(ItemNameTest, ThePackagesCodePageIsAskedOnlyInAGameOfUtf8) {
  // Every code page offered must be a real one, none of them UTF-8. The question is asked only in
  // a UTF-8 game, and a game of a code page reads package texts in its own, as its note says.
  const std::vector<std::string> names = PackageCodePageNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "windows-1252"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "windows-1251"), names.end());
  for (const std::string& name : names) EXPECT_FALSE(TextEncoding::Named(name)->is_utf8()) << name;
  EXPECT_TRUE(AsksPackageCodePage(TextEncoding::Utf8()));
  EXPECT_FALSE(AsksPackageCodePage(*TextEncoding::Named("windows-1250")));
  EXPECT_EQ(PackageCodePageNote(TextEncoding::Utf8()),
            "The code page of a package made in a game that does not store UTF-8");
  EXPECT_EQ(PackageCodePageNote(*TextEncoding::Named("windows-1250")),
            "A package's texts are read in this game's own code page (windows-1250)");
}

// A package whose own name is no item name is refused with nothing written, and the same package
// installs once item_name gives a good name.
TEST_F(PackageImportTest, APackageNamedNoItemNameIsRefusedUnlessGivenAName) {
  const std::string item = MakeItem({1, 2, 3, 4});
  for (const char* name : {"VNHELM (1).KPX", "TOOLONGNAME.KPX", ".KPX", "CON.KPX", "lpt1.kpx"}) {
    SCOPED_TRACE(name);
#ifdef _WIN32
    // Windows makes no file of a device's name: such a package can only come from elsewhere.
    if (std::string_view(name).substr(0, 3) == "CON" || std::string_view(name) == "lpt1.kpx") {
      continue;
    }
#endif
    const std::string package = Package(name, item);
    const auto before = FolderContents(game_.path());
    auto refused = Import(package);
    ASSERT_FALSE(refused.ok());
    EXPECT_THAT(refused.message(), HasSubstr(std::string(name) + " was not installed: "));
    EXPECT_THAT(refused.message(), HasSubstr("is not an item name"));
    EXPECT_EQ(FolderContents(game_.path()), before);

    ImportChoices named = Replacing();  // the round before installed it
    named.item_name = "VNHELM2";
    auto imported = Import(package, RealFileSystem(), named);
    ASSERT_TRUE(imported.ok()) << imported.message();
    EXPECT_EQ(imported->item_path, game_.prefix() + "Override/VNHELM2.itm");
    EXPECT_EQ(ReadFile(game_ / "Override/VNHELM2.itm"), item);
  }
  // A name given is checked as the package's own is.
  ImportChoices device;
  device.item_name = "AUX";
  const auto before = FolderContents(game_.path());
  // The message gives the package and the name as the user typed it.
  auto refused = Import(Package("GOOD.KPX", item), RealFileSystem(), device);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.message(),
            "GOOD.KPX was not installed: \"AUX\" is not an item name: Windows keeps AUX for a "
            "device");
  EXPECT_EQ(FolderContents(game_.path()), before);
}

// "Anneau de l'été" with a typographic apostrophe, as each kind of game stores it.
constexpr const char* kRingUtf8 = "Anneau de l\xE2\x80\x99\xC3\xA9t\xC3\xA9";
constexpr const char* kRing1252 = "Anneau de l\x92\xE9t\xE9";

// Into a UTF-8 game, texts that are all valid UTF-8 are taken as they are, and otherwise all four
// are read in the chosen package code page. Into a game of a code page, UTF-8 texts are converted
// to it, and code-page texts are kept byte for byte whatever code page was chosen. Plain ASCII
// comes through unchanged either way.
TEST(PackageTextsTest, TextsComeToTheGameInItsEncoding) {
  struct Case {
    const char* what;
    PackageTexts texts;
    const char* game;
    const char* package_code_page;
    PackageTexts expected;
  } cases[] = {
      {"from a UTF-8 game into one of windows-1252",
       {"Ring", kRingUtf8, "", "Forged."},
       "windows-1252",
       "windows-1252",
       {"Ring", kRing1252, "", "Forged."}},
      {"from a game of windows-1252 into one of UTF-8",
       {"Ring", kRing1252, "", "Forged."},
       "UTF-8",
       "windows-1252",
       {"Ring", kRingUtf8, "", "Forged."}},
      {"from a game of windows-1251 into one of UTF-8, the code page chosen",
       {"\xCA\xEE\xEB\xFC\xF6\xEE", "", "", ""},
       "UTF-8",
       "windows-1251",
       {"\xD0\x9A\xD0\xBE\xD0\xBB\xD1\x8C\xD1\x86\xD0\xBE", "", "", ""}},
      {"between two games of windows-1252",
       {"Ring", kRing1252, "", ""},
       "windows-1252",
       "windows-1252",
       {"Ring", kRing1252, "", ""}},
      {"a game of a code page reads in its own, whatever was chosen",
       {"\xA3\xF3"
        "d\xBC",
        "", "", ""},
       "windows-1250",
       "windows-1252",
       {"\xA3\xF3"
        "d\xBC",
        "", "", ""}},
      {"between two UTF-8 games",
       {kRingUtf8, "", "", ""},
       "UTF-8",
       "windows-1251",
       {kRingUtf8, "", "", ""}},
      {"plain ASCII into UTF-8",
       {"Ring", "Ring +1", "", "A ring."},
       "UTF-8",
       "windows-1252",
       {"Ring", "Ring +1", "", "A ring."}},
      {"plain ASCII into a code page",
       {"Ring", "", "", ""},
       "windows-1251",
       "windows-1252",
       {"Ring", "", "", ""}},
      // One text that is no UTF-8 makes them all texts of a code page.
      {"UTF-8 look-alike beside a code-page text",
       {"\xC3\xA9", "\xE9", "", ""},
       "UTF-8",
       "windows-1252",
       {"\xC3\x83\xC2\xA9", "\xC3\xA9", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // In the look-alike case the first text is valid UTF-8. It is still read as code-page bytes
    // because the second is not, so each of its two bytes becomes two bytes of UTF-8.
    auto texts = PackageTextsForGame(c.texts, *TextEncoding::Named(c.game),
                                     *TextEncoding::Named(c.package_code_page));
    ASSERT_TRUE(texts.ok()) << texts.message();
    EXPECT_EQ(*texts, c.expected);
  }
}

TEST_F(PackageImportTest, ACharacterTheGameCannotHoldInstallsNothing) {
  // A Russian description from a UTF-8 game cannot go into a game of windows-1252.
  const std::string package =
      Package("RING.KPX", MakeItem({1, 2, 3, 4}),
              {"Ring", kRingUtf8, "", "\xD0\x9A\xD0\xBE\xD0\xBB\xD1\x8C\xD1\x86\xD0\xBE"});
  // Without game_encoding set, this game is taken to be of windows-1252, as the message shows. The
  // message names the text, the character and its code point.
  const auto before = FolderContents(game_.path());
  auto refused = Import(package);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.message(),
            "RING.KPX was not installed: The identified description cannot be saved: the "
            "character \"\xD0\x9A\" (U+041A) cannot be stored in the game's code page "
            "(windows-1252)");
  EXPECT_EQ(FolderContents(game_.path()), before);

  ImportChoices cyrillic;
  cyrillic.game_encoding = *TextEncoding::Named("windows-1251");
  EXPECT_FALSE(Import(package, RealFileSystem(), cyrillic).ok());  // no "é" in windows-1251
  ImportChoices utf8;
  utf8.game_encoding = TextEncoding::Utf8();
  // With game_encoding set to UTF-8, the texts go in as they are.
  auto imported = Import(package, RealFileSystem(), utf8);
  ASSERT_TRUE(imported.ok()) << imported.message();
  EXPECT_EQ(imported->texts[1], kRingUtf8);
}

// What the user marked read-only stays as it is, even for an administrator.
TEST_F(PackageImportTest, LeavesReadOnlyPlacesAlone) {
  const std::string package = Package("ITEM1.KPX", MakeItem({1, 2, 3, 4}));
  struct Case {
    const char* what;
    std::function<bool()> arrange;  // false when the read-only switch did not take
    const char* message;
  } cases[] = {
      {"read-only game folder", [&] { return SetReadOnly(game_.path(), true); },
       "ITEM1.itm was not installed: the game folder is read-only"},
      {"read-only Override",
       [&] {
         std::filesystem::create_directory(game_ / "Override");
         return SetReadOnly(game_ / "Override", true);
       },
       "ITEM1.itm was not installed: the Override folder is read-only"},
      {"read-only installed item",
       [&] {
         std::filesystem::create_directory(game_ / "Override");
         WriteFile(game_ / "Override/ITEM1.itm", "the modder's own version");
         return SetReadOnly(game_ / "Override/ITEM1.itm", true);
       },
       "ITEM1.itm was not installed: the installed ITEM1.itm is read-only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Where the system keeps no read-only switch, the case is passed over with a line on standard
    // output rather than failed.
    if (c.arrange()) {
      const auto before = FolderContents(game_.path());
      auto imported = Import(package);
      ASSERT_FALSE(imported.ok());
      EXPECT_EQ(imported.message(), c.message);
      EXPECT_EQ(FolderContents(game_.path()), before);
    } else {
      std::cout << "Passed over (this system keeps no read-only switch on folders): " << c.what
                << "\n";
    }
    // Each case clears every switch and removes Override, so the next case starts from the
    // fixture's folder alone.
    SetReadOnly(game_.path(), false);
    SetReadOnly(game_ / "Override", false);
    SetReadOnly(game_ / "Override/ITEM1.itm", false);
    std::filesystem::remove_all(game_ / "Override");
  }
}

#ifndef _WIN32  // Not on Windows: links made with symlink(2); two spellings in one folder

// Every name below `folder`, with a link's target or a file's bytes; links are not followed.
std::map<std::string, std::string> NamesAndLinks(const std::filesystem::path& folder) {
  namespace sfs = std::filesystem;
  std::map<std::string, std::string> seen;
  // recursive_directory_iterator does not descend into a linked folder by default, and is_symlink
  // looks at the entry itself. A link is therefore recorded by the target text read_symlink gives,
  // never followed.
  for (const auto& entry : sfs::recursive_directory_iterator(folder)) {
    const std::string name = sfs::relative(entry.path(), folder).string();
    if (entry.is_symlink()) {
      seen[name] = "link to " + sfs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      seen[name] = ReadFile(entry.path());
    } else {
      seen[name] = "folder";
    }
  }
  return seen;
}

// An item is never installed through a link that leads out of the game folder, wherever the link
// stands on the way (the item, the override folder, a hop inside the game); the message names
// the link and nothing changes, inside the game or outside it.
TEST_F(PackageImportTest, NeverInstallsThroughALinkThatLeadsOutOfTheGame) {
  namespace sfs = std::filesystem;
  // Each case plants a link in a fresh game folder beside an outside folder holding victim.itm.
  // The import must refuse with a message naming the link given in link, and both folders must
  // stay as they were. The item named is the spelling found in override, or the package's own
  // "RUBY.itm" when override itself is the link.
  const std::string package = Package("RUBY.KPX", MakeItem({1, 2, 3, 4}));
  struct Case {
    const char* what;
    std::function<void(const TempFolder& game, const TempFolder& outside)> plant;
    const char* link;  // below the game folder
    const char* item = "RUBY.ITM";
  } cases[] = {
      {"the item a link to a file outside",
       [](const TempFolder& g, const TempFolder& o) {
         sfs::create_directory(g / "override");
         sfs::create_symlink(o / "victim.itm", g / "override/RUBY.ITM");
       },
       "override/RUBY.ITM"},
      {"the item a relative link climbing out",
       [](const TempFolder& g, const TempFolder& o) {
         sfs::create_directory(g / "override");
         // A relative target, climbing from override past the game folder.
         sfs::create_symlink(sfs::relative(o / "victim.itm", g / "override"),
                             g / "override/RUBY.ITM");
       },
       "override/RUBY.ITM"},
      {"the item a link to a link inside that leads outside",
       [](const TempFolder& g, const TempFolder& o) {
         sfs::create_directory(g / "override");
         sfs::create_symlink(o / "victim.itm", g / "hop.itm");
         // The hop stands inside the game, but it leads outside.
         sfs::create_symlink("../hop.itm", g / "override/RUBY.ITM");
       },
       "override/RUBY.ITM"},
      {"a link that leads nowhere, outside",
       [](const TempFolder& g, const TempFolder& o) {
         sfs::create_directory(g / "override");
         // A dangling link is refused like the others: it points outside, whether or not a file is
         // there.
         sfs::create_symlink(o / "none.itm", g / "override/RUBY.ITM");
       },
       "override/RUBY.ITM"},
      {"the override folder a link to a folder outside",
       [](const TempFolder& g, const TempFolder& o) {
         sfs::create_directory_symlink(o.path(), g / "override");
       },
       "override", "RUBY.itm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh folders for each case, so one case's links cannot reach into the next.
    TempFolder game;
    TempFolder outside;
    WriteFile(game / "Dialog.tlk", MakeDialogue({"one"}));
    WriteFile(outside / "victim.itm", "somebody's file");
    c.plant(game, outside);
    const auto game_before = NamesAndLinks(game.path());
    const auto outside_before = NamesAndLinks(outside.path());
    auto imported = ImportPackage(RealFileSystem(), package, game.prefix());
    ASSERT_FALSE(imported.ok());
    EXPECT_EQ(imported.message(),
              std::string(c.item) + " was not installed: " + game.prefix() + c.link +
                  " is a link that leads out of the game folder; Varnelle writes an item only "
                  "inside the game.");
    EXPECT_EQ(NamesAndLinks(game.path()), game_before);
    EXPECT_EQ(NamesAndLinks(outside.path()), outside_before);
  }
}

// A link that stays inside the game folder is followed, as the game follows it: the file it
// leads to takes the item, and the link stays a link.
TEST_F(PackageImportTest, ALinkInsideTheGameIsReplacedAtItsTarget) {
  namespace sfs = std::filesystem;
  // The link's target is inside the game, so the new item is written there: override/RUBY.ITM
  // stays a link, and mods/rubies/ruby.itm takes the item.
  sfs::create_directories(game_ / "override");
  sfs::create_directories(game_ / "mods/rubies");
  WriteFile(game_ / "mods/rubies/ruby.itm", "the old ruby");
  sfs::create_symlink("../mods/rubies/ruby.itm", game_ / "override/RUBY.ITM");
  const std::string item = MakeItem({1, 2, 3, 4});
  auto imported = Import(Package("RUBY.KPX", item));
  ASSERT_TRUE(imported.ok()) << imported.message();
  EXPECT_TRUE(sfs::is_symlink(game_ / "override/RUBY.ITM"));
  EXPECT_EQ(ReadFile(game_ / "mods/rubies/ruby.itm"), item);
}

// Of two spellings of the item in override, the import replaces the one the game loads, whatever
// the package's own spelling, leaves the other alone, and names both.
TEST_F(PackageImportTest, OfTwoSpellingsReplacesTheOneTheGameLoadsAndNamesBoth) {
  std::filesystem::create_directories(game_ / "override");
  WriteFile(game_ / "override/RUBY.ITM", "the one the game loads");
  WriteFile(game_ / "override/ruby.itm", "another spelling");
  const std::string item = MakeItem({1, 2, 3, 4});
  // Each package spelling in turn writes RUBY.ITM, the one the note says the game loads. ruby.itm
  // keeps its bytes, and the note names both files.
  for (const char* package : {"ruby.KPX", "Ruby.kpx", "RUBY.KPX"}) {
    SCOPED_TRACE(package);
    auto imported = Import(Package(package, item));
    ASSERT_TRUE(imported.ok()) << imported.message();
    EXPECT_EQ(imported->item_path, game_.prefix() + "override/RUBY.ITM");
    EXPECT_EQ(imported->note,
              "RUBY.ITM and ruby.itm are both in override; the game loads RUBY.ITM, so that is "
              "the one written.");
    EXPECT_EQ(ReadFile(game_ / "override/RUBY.ITM"), item);
    EXPECT_EQ(ReadFile(game_ / "override/ruby.itm"), "another spelling");
  }
  // One spelling: nothing to say.
  auto single = Import(Package("SAPPHIRE.KPX", item));
  // With one spelling in override, the note is empty.
  ASSERT_TRUE(single.ok()) << single.message();
  EXPECT_EQ(single->note, "");
}
#endif  // _WIN32

TEST_F(PackageImportTest, FailureAtAnyStepKeepsTheInstalledItem) {
  std::filesystem::create_directories(game_ / "Override");
  // The old item is 70000 bytes, longer than the new 65539-byte item of two chunks. A failed run
  // must leave either the old item or the whole new one.
  const std::string old_item = std::string(70000, 'o');
  WriteFile(game_ / "Override/ITEM1.itm", old_item);
  const std::string item = MakeItem({1, 2, 3, 4}, 65536 + 3);
  const std::string package = Package("ITEM1.KPX", item);
  const auto before = FolderContents(game_.path());
  auto after = before;
  after["Override/ITEM1.itm"] = item;

  const int completed_at = testing::FailEachOperationInTurn(100, [&](FaultFileSystem& fs) {
    auto imported = Import(package, fs);
    const auto now = FolderContents(game_.path());
    if (fs.failed()) {
      ASSERT_FALSE(imported.ok()) << "a failed step went unreported: " << fs.log().back();
      EXPECT_TRUE(now == before || now == after) << fs.log().back();
      // Puts the old item back so the next run replaces it again.
      if (now == after) WriteFile(game_ / "Override/ITEM1.itm", old_item);
    } else {
      ASSERT_TRUE(imported.ok()) << imported.message();
      EXPECT_EQ(now, after);
    }
  });
  EXPECT_GT(completed_at, 0) << "the import never ran through";
}

// Each run first removes Override, so every run must make it anew.
TEST_F(PackageImportTest, FailureAtAnyStepWithoutAnOverrideFolder) {
  const std::string item = MakeItem({1, 2, 3, 4});
  const std::string package = Package("ITEM1.KPX", item);
  const auto before = FolderContents(game_.path());
  auto with_folder = before;
  // FolderContents records a folder with the value "<folder>".
  with_folder["Override"] = "<folder>";
  auto after = with_folder;
  after["Override/ITEM1.itm"] = item;

  const int completed_at = testing::FailEachOperationInTurn(100, [&](FaultFileSystem& fs) {
    std::filesystem::remove_all(game_ / "Override");
    auto imported = Import(package, fs);
    const auto now = FolderContents(game_.path());
    if (fs.failed()) {
      ASSERT_FALSE(imported.ok()) << "a failed step went unreported: " << fs.log().back();
      // A new Override folder may stay empty: the game and mod installers expect one anyway.
      EXPECT_TRUE(now == before || now == with_folder || now == after) << fs.log().back();
    } else {
      ASSERT_TRUE(imported.ok()) << imported.message();
      EXPECT_EQ(now, after);
    }
  });
  EXPECT_GT(completed_at, 0) << "the import never ran through";
}

}  // namespace
}  // namespace varnelle
