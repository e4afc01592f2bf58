/*
 * Tests for listing, finding and reading a game's items, with and without the archives its
 * chitin.key names. A fixture builds a game in a MemoryFileSystem: a key, three archives of
 * different kinds (one found only through a Baldur.ini alias), a missing archive and an override
 * folder. The lists that ListGameItems returns are then checked against what ReadGameItem,
 * FindGameItem and LocateGameItem give for the same names. Later tests write real folders with
 * TempFolder and read them through RealFileSystem. Some tests wrap it in a ForwardingFs whose
 * folder listing fails or is reordered, so that error paths and the choice among spellings can be
 * tested.
 */
#include "archives/game_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "archives/resource_key.h"
#include "platform/file_toolkit.h"
#include "support/archive_fixtures.h"
#include "support/fault_fs.h"
#include "support/fixtures.h"
#include "support/forwarding_fs.h"
#include "support/memory_fs.h"

namespace varnelle {
namespace {

using testing::AddFile;
using testing::BiffResource;
using testing::MakeBiff;
using testing::MakeBlockBif;
using testing::MakeCompressedBif;
using testing::MakeItem;
using testing::MakeResourceKey;
using testing::MemoryFileSystem;

constexpr char kGame[] = "/c/bg/";
// Used only to put a non-item entry, SPWI101, into the key and the archive, so the item look-ups
// must skip it by type even though the name exists.
constexpr uint16_t kSpellType = 0x03EE;

// Drive C: of the Wine prefix is /c/.
std::string MapDriveC(const std::string& windows_path) {
  // Any path not on drive C:, such as "E:\\", maps to the empty string, which the archive search
  // drops as no folder.
  if (windows_path.size() < 3 || windows_path.compare(0, 3, "C:\\") != 0) return "";
  std::string native = "/c/" + windows_path.substr(3);
  // For example, "C:\\bg\\cd2\\" becomes "/c/bg/cd2/", and the case-insensitive search then finds
  // /c/bg/CD2/Data/armor.bif.
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

// Lists report the first two numbers as name_refs, so Item(1, 2) passes {1, 2, 101, 102} and is
// listed as {1, 2}. The +100 keeps the other two different from the checked pair, so a mix-up
// between them shows.
std::string Item(int32_t unidentified, int32_t identified) {
  return MakeItem({unidentified, identified, unidentified + 100, identified + 100});
}

// A game of three archives, one of each kind, one in a CD folder that baldur.ini names, a
// .cbf standing in for a .bif, an archive that is missing, and an override folder.
class GameItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The first number of each locator picks the archive by its place in the key's table: PLAT01
    // at (2, 0) is read from armor.bif. BROKEN points at index 7, which ITEMS.BIF lacks. LOST01
    // points into MISSING.BIF, which is in no folder. RING01 also appears as ring01, and the first
    // entry, Item(5, 6) in the jewels archive, wins over ITEMS.BIF's Item(3, 4).
    AddFile(fs_, "/c/bg/chitin.key",
            MakeResourceKey({{"data\\ITEMS.BIF", 0, 1},
                             {"data\\JEWELS.BIF", 0, 1},
                             {"data\\ARMOR.BIF", 0, 0x08},
                             {"data\\MISSING.BIF", 0, 0x10}},
                            {{"SW1H01", kItemType, MakeLocator(0, 0)},
                             {"SW1H02", kItemType, MakeLocator(0, 1)},
                             {"SPWI101", kSpellType, MakeLocator(0, 2)},
                             {"BROKEN", kItemType, MakeLocator(0, 7)},
                             {"ring01", kItemType, MakeLocator(1, 1)},
                             {"AMUL01", kItemType, MakeLocator(1, 0)},
                             {"PLAT01", kItemType, MakeLocator(2, 0)},
                             {"LOST01", kItemType, MakeLocator(3, 0)},
                             {"RING01", kItemType, MakeLocator(0, 1)}}));
    // Entry 2 holds a spell and carries the spell type, so SPWI101 counts as no item even though
    // chitin.key has it.
    AddFile(fs_, "/c/bg/data/ITEMS.BIF",
            MakeBiff({{MakeLocator(0, 0), Item(1, 2)},
                      {MakeLocator(0, 1), Item(3, 4)},
                      {MakeLocator(0, 2), "SPL V1  ", kSpellType}}));
    // The key names JEWELS.BIF, but only a .cbf of that name exists, so the listed source is the
    // file actually found, "JEWELS.cbf".
    AddFile(fs_, "/c/bg/data/JEWELS.cbf",
            MakeCompressedBif(
                MakeBiff({{MakeLocator(0, 0), Item(7, 8)}, {MakeLocator(0, 1), Item(5, 6)}})));
    AddFile(fs_, "/c/bg/CD2/Data/armor.bif",
            MakeBlockBif(MakeBiff({{MakeLocator(0, 0), Item(9, 10)}}), 64));
    // The mixed-case name checks that the ini is found whatever its letter case. HD0 maps to the
    // game folder itself, which is searched once.
    AddFile(
        fs_, "/c/bg/Baldur.ini",
        "[Program Options]\r\n[Alias]\r\nHD0:=C:\\bg\\\r\nCD2:=C:\\nothere\\;C:\\bg\\cd2\\\r\n");
    // A lower-case override file still replaces SW1H02 from ITEMS.BIF, so that item is listed as
    // coming from override with {30, 40}.
    AddFile(fs_, "/c/bg/Override/sw1h02.itm", Item(30, 40));
    AddFile(fs_, "/c/bg/Override/NewItem.ITM", Item(50, 60));
    // A file with only the signature is still listed as available, with name_refs of {-1, -1}.
    AddFile(fs_, "/c/bg/Override/SHORT.ITM", "ITM V1  ");
    // The name is longer than 8 characters, so the list leaves this file out and reading it by
    // name gives the name error.
    AddFile(fs_, "/c/bg/Override/TOOLONGNAME.ITM", Item(1, 1));
    AddFile(fs_, "/c/bg/Override/SPWI101.SPL", "SPL V1  ");
    // A folder named like an item file must not be listed.
    fs_.folders.insert("/c/bg/Override/FOLDER.ITM");
  }

  Result<std::vector<GameItem>> List() { return ListGameItems(fs_, kGame, MapDriveC); }
  Result<std::string> Read(const std::string& resref) {
    return ReadGameItem(fs_, kGame, MapDriveC, resref);
  }

  MemoryFileSystem fs_;
};

const char kNotFound[] =
    "MISSING.BIF was not found in the game folder or the folders its baldur.ini names";
const char kNotHeld[] =
    "ITEMS.BIF does not hold BROKEN.ITM (resource 7), though chitin.key says it does";

TEST_F(GameItemsTest, ListsEveryItemOnceSortedWithWhereItComesFromAndItsNames) {
  auto items = List();
  ASSERT_TRUE(items.ok()) << items.message();
  struct Row {
    std::string resref, source;
    bool available;
    std::array<int32_t, 2> name_refs;
    std::string path;
    std::string problem;
  };
  // Rows are sorted by upper-cased resref and each name appears once. NewItem.ITM is listed as
  // NEWITEM, and the second RING01 key entry adds no row.
  const Row expected[] = {
      {"AMUL01", "JEWELS.cbf", true, {7, 8}, "/c/bg/data/JEWELS.cbf", ""},
      {"BROKEN", "ITEMS.BIF", false, {-1, -1}, "/c/bg/data/ITEMS.BIF", kNotHeld},
      {"LOST01", "MISSING.BIF", false, {-1, -1}, "", kNotFound},
      {"NEWITEM", "override", true, {50, 60}, "/c/bg/Override/NewItem.ITM", ""},
      {"PLAT01", "armor.bif", true, {9, 10}, "/c/bg/CD2/Data/armor.bif", ""},
      // The first of two key entries of one name counts.
      {"RING01", "JEWELS.cbf", true, {5, 6}, "/c/bg/data/JEWELS.cbf", ""},
      {"SHORT", "override", true, {-1, -1}, "/c/bg/Override/SHORT.ITM", ""},
      {"SW1H01", "ITEMS.BIF", true, {1, 2}, "/c/bg/data/ITEMS.BIF", ""},
      {"SW1H02", "override", true, {30, 40}, "/c/bg/Override/sw1h02.itm", ""},
  };
  ASSERT_EQ(items->size(), std::size(expected));
  for (size_t i = 0; i < items->size(); ++i) {
    const GameItem& item = (*items)[i];
    const Row& row = expected[i];
    SCOPED_TRACE(row.resref);
    EXPECT_EQ(item.resref, row.resref);
    EXPECT_EQ(item.source, row.source);
    EXPECT_EQ(item.available, row.available);
    EXPECT_EQ(item.name_refs, row.name_refs);
    EXPECT_EQ(item.path, row.path);
    EXPECT_EQ(item.problem, row.problem);
    // in_override is set exactly when the source reads "override".
    EXPECT_EQ(item.in_override, row.source == "override");
  }
}

TEST_F(GameItemsTest, ReadsAnItemFromOverrideFirstElseFromItsArchive) {
  // The names are given in mixed case because look-ups ignore case. "Ring01" must reach the first
  // key entry's bytes, Item(5, 6).
  const std::pair<const char*, std::string> cases[] = {
      {"SW1H01", Item(1, 2)}, {"sw1h02", Item(30, 40)}, {"Ring01", Item(5, 6)},
      {"AMUL01", Item(7, 8)}, {"PLAT01", Item(9, 10)},  {"NEWITEM", Item(50, 60)},
      {"SHORT", "ITM V1  "},
  };
  auto items = List();
  ASSERT_TRUE(items.ok()) << items.message();
  for (const auto& [resref, bytes] : cases) {
    auto read = Read(resref);
    ASSERT_TRUE(read.ok()) << resref << ": " << read.message();
    EXPECT_TRUE(*read == bytes) << resref;
    auto row = std::find_if(items->begin(), items->end(), [&](const GameItem& item) {
      return item.resref == UpperCaseName(resref);
    });
    ASSERT_NE(row, items->end()) << resref;
    // This overload reads from a row already found, so it must give the same bytes as a read by
    // name.
    auto from_row = ReadGameItem(fs_, *row);
    ASSERT_TRUE(from_row.ok()) << resref << ": " << from_row.message();
    EXPECT_TRUE(*from_row == bytes) << resref;
    // FindGameItem gives the row the list gives.
    auto found = FindGameItem(fs_, kGame, MapDriveC, resref);
    ASSERT_TRUE(found.ok()) << found.message();
    EXPECT_EQ(found->source, row->source);
    EXPECT_EQ(found->path, row->path);
    EXPECT_EQ(found->name_refs, row->name_refs);
    EXPECT_EQ(found->available, row->available);
  }
}

TEST_F(GameItemsTest, AnItemThatCannotBeReadSaysWhy) {
  const std::pair<const char*, std::string> cases[] = {
      {"LOST01", kNotFound},
      {"BROKEN", kNotHeld},
      {"SPWI101",
       "SPWI101.ITM is not in the game: neither its override folder nor chitin.key holds it"},
      {"NOPE", "NOPE.ITM is not in the game: neither its override folder nor chitin.key holds it"},
      {"TOOLONGNAME", "\"TOOLONGNAME\" is not an item name (it has 1 to 8 characters)"},
      {"", "\"\" is not an item name (it has 1 to 8 characters)"},
  };
  // FindGameItem, by contrast, succeeds for an unreadable item and reports the reason in the row's
  // problem.
  for (const auto& [resref, message] : cases) EXPECT_EQ(Read(resref).message(), message);
  auto lost = FindGameItem(fs_, kGame, MapDriveC, "lost01");
  ASSERT_TRUE(lost.ok()) << lost.message();
  EXPECT_FALSE(lost->available);
  EXPECT_EQ(lost->source, "MISSING.BIF");
  EXPECT_EQ(lost->problem, kNotFound);
}

TEST_F(GameItemsTest, ADamagedArchiveMakesOnlyItsOwnItemsUnavailable) {
  // The file keeps a BIFF signature but has no usable contents, so only the items it holds should
  // turn unavailable.
  fs_.files["/c/bg/data/JEWELS.cbf"] = "BIF V1.0 and then nothing of use";
  auto items = List();
  ASSERT_TRUE(items.ok()) << items.message();
  for (const GameItem& item : *items) {
    if (item.source == "JEWELS.cbf") {
      EXPECT_FALSE(item.available) << item.resref;
      // rfind with position 0 checks that the problem starts with the prefix.
      EXPECT_EQ(item.problem.rfind("JEWELS.cbf is damaged: ", 0), 0u) << item.problem;
      EXPECT_EQ(ReadGameItem(fs_, item).message(), item.problem);
    } else if (item.resref == "SW1H01" || item.resref == "PLAT01") {
      EXPECT_TRUE(item.available) << item.resref;
    }
  }
}

TEST_F(GameItemsTest, AMissingOrDamagedKeyIsAnErrorNamingIt) {
  fs_.files.erase("/c/bg/chitin.key");
  EXPECT_EQ(List().message(), "chitin.key was not found in the game folder (/c/bg/)");
  // An empty game folder stands for the working directory and is named as such in the message.
  EXPECT_EQ(ListGameItems(fs_, "", MapDriveC).message(),
            "chitin.key was not found in the game folder (the working directory)");
  // The upper-case key is found in place of the erased one. Its header fields are all 0xFF bytes,
  // so the count and offset read as 4294967295, as the expected message shows.
  fs_.files["/c/bg/CHITIN.KEY"] = "KEY V1  " + std::string(16, '\xFF');
  EXPECT_EQ(List().message(),
            "CHITIN.KEY is damaged: its archive table (4294967295 entries from offset "
            "4294967295) ends past the end of the file");
  // An item of override is still read without the key.
  auto read = Read("NEWITEM");
  ASSERT_TRUE(read.ok()) << read.message();
  // An archive item still needs the key, so its read fails with the key's damage message.
  EXPECT_EQ(Read("SW1H01").message().rfind("CHITIN.KEY is damaged", 0), 0u);
}

TEST_F(GameItemsTest, ListingOpensEachFileOnce) {
  // FaultFileSystem wraps fs_ and logs each step. Only steps starting "open " are counted, keyed
  // by path.
  testing::FaultFileSystem counting(fs_);
  auto items = ListGameItems(counting, kGame, MapDriveC);
  ASSERT_TRUE(items.ok()) << items.message();
  std::map<std::string, int> opened;
  for (const std::string& step : counting.log()) {
    if (step.rfind("open ", 0) == 0) ++opened[step.substr(5)];
  }
  // Each archive, the ini, the key and every valid override item file is opened once. SPWI101.SPL,
  // TOOLONGNAME.ITM and the FOLDER.ITM folder are never opened.
  const std::map<std::string, int> expected = {
      {"/c/bg/chitin.key", 1},         {"/c/bg/Baldur.ini", 1},
      {"/c/bg/data/ITEMS.BIF", 1},     {"/c/bg/data/JEWELS.cbf", 1},
      {"/c/bg/CD2/Data/armor.bif", 1}, {"/c/bg/Override/NewItem.ITM", 1},
      {"/c/bg/Override/SHORT.ITM", 1}, {"/c/bg/Override/sw1h02.itm", 1},
  };
  EXPECT_EQ(opened, expected);
}

TEST(GameItems, FindsFilesOnDiskWhateverTheirLetterCase) {
  testing::TempFolder game;
  std::filesystem::create_directories(game / "DATA");
  std::filesystem::create_directories(game / "OVERRIDE");
  testing::WriteFile(
      game / "CHITIN.KEY",
      MakeResourceKey({{"data\\Items.bif", 0, 1}}, {{"sw1h01", kItemType, MakeLocator(0, 0)},
                                                    {"SW1H02", kItemType, MakeLocator(0, 1)}}));
  testing::WriteFile(game / "DATA" / "ITEMS.CBF",
                     MakeCompressedBif(MakeBiff(
                         {{MakeLocator(0, 0), Item(1, 2)}, {MakeLocator(0, 1), Item(3, 4)}})));
  testing::WriteFile(game / "OVERRIDE" / "Sw1h02.Itm", Item(5, 6));
  // With no drive mapper, no alias folders are searched, so only the game folder is.
  auto items = ListGameItems(RealFileSystem(), game.path().string(), nullptr);
  ASSERT_TRUE(items.ok()) << items.message();
  ASSERT_EQ(items->size(), 2u);
#ifdef _WIN32  // which finds the name the key gives whatever its case
  EXPECT_EQ((*items)[0].source, "Items.cbf");
#else
  // Elsewhere, the source is spelled as the file is on disk.
  EXPECT_EQ((*items)[0].source, "ITEMS.CBF");
#endif
  EXPECT_EQ((*items)[0].name_refs, (std::array<int32_t, 2>{1, 2}));
  EXPECT_EQ((*items)[1].source, "override");
  EXPECT_EQ((*items)[1].name_refs, (std::array<int32_t, 2>{5, 6}));
  auto read = ReadGameItem(RealFileSystem(), game.prefix(), nullptr, "SW1H01");
  ASSERT_TRUE(read.ok()) << read.message();
  EXPECT_TRUE(*read == Item(1, 2));
}

// Windows takes AUX.ITM, NUL.ITM, COM1.ITM or CON.ITM for its devices, whatever folder they are
// named in: the archives' items of those names are read from the archives, as on any system,
// never from the device.
TEST(GameItems, ItemsNamedLikeWindowsDevicesAreReadFromTheirArchive) {
  testing::TempFolder game;
  std::filesystem::create_directories(game / "data");
  std::filesystem::create_directories(game / "override");
  const std::vector<std::string> names = {"AUX", "NUL", "COM1", "CON", "PRN"};
  std::vector<BiffResource> contents;
  std::vector<KeyResource> resources;
  // Each device name gets its own index and distinct item bytes, so a read of the wrong entry, or
  // of the device, fails the comparison.
  for (uint32_t i = 0; i < names.size(); ++i) {
    resources.push_back({names[i], kItemType, MakeLocator(0, i)});
    contents.push_back({MakeLocator(0, i), Item(static_cast<int32_t>(i), 1)});
  }
  testing::WriteFile(game / "chitin.key", MakeResourceKey({{"data\\ITEMS.BIF", 0, 1}}, resources));
  testing::WriteFile(game / "data/ITEMS.BIF", MakeBiff(contents));
  for (uint32_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    auto read = ReadGameItem(RealFileSystem(), game.prefix(), nullptr, names[i]);
    ASSERT_TRUE(read.ok()) << read.message();
    EXPECT_TRUE(*read == Item(static_cast<int32_t>(i), 1));
  }
}

TEST(GameItems, AnOverrideFolderThatCannotBeReadIsAnErrorNotAnArchiveCopy) {
  testing::TempFolder game;
  std::filesystem::create_directories(game / "data");
  std::filesystem::create_directories(game / "Override");
  testing::WriteFile(game / "chitin.key",
                     MakeResourceKey({{"data\\ITEMS.BIF", 0, 1}}, {{"SW1H01", kItemType, 0}}));
  testing::WriteFile(game / "data" / "ITEMS.BIF", MakeBiff({{0, Item(1, 2)}}));
  testing::WriteFile(game / "Override" / "sw1h01.itm", Item(3, 4));
  const std::string unreadable = "Could not read the folder Override: Permission denied";
  testing::ForwardingFs fs;
  // Listing fails for any folder named Override in any case. Every other folder is listed by the
  // real file system.
  fs.list_folder = [&](const std::string& path) -> Result<std::vector<FolderEntry>> {
    if (SameNameIgnoringCase(DisplayName(path), "Override")) return Status::Error(unreadable);
    return RealFileSystem().ListFolder(path);
  };
  // The listing error ends the whole list, rather than letting the archive copy Item(1, 2) stand
  // in for the unreadable override.
  EXPECT_EQ(ListGameItems(fs, game.path().string(), nullptr).message(), unreadable);
#ifdef _WIN32  // which opens the item by its name, whatever its case, without the folder's list
  auto read = ReadGameItem(fs, game.path().string(), nullptr, "SW1H01");
  ASSERT_TRUE(read.ok()) << read.message();
  EXPECT_TRUE(*read == Item(3, 4));
  auto found = FindGameItem(fs, game.path().string(), nullptr, "SW1H01");
  ASSERT_TRUE(found.ok()) << found.message();
  EXPECT_TRUE(found->in_override);
#else
  // Reading and finding fail the same way, so the archive copy is never returned in place of the
  // override file.
  EXPECT_EQ(ReadGameItem(fs, game.path().string(), nullptr, "SW1H01").message(), unreadable);
  EXPECT_EQ(FindGameItem(fs, game.path().string(), nullptr, "SW1H01").message(), unreadable);
#endif
}

#ifndef _WIN32  // Not on Windows: a folder there holds one spelling of a name, and no "x\..\y"
// reaches past a folder that is not there.

// An archive that the key places outside the game folder (a ".." in its path) is damage: never
// opened, its items listed as unavailable and never read. Other archives read as before.
TEST(GameItems, AnArchiveTheKeyPlacesOutsideTheGameIsDamageNeverOpened) {
  // These are backslash, forward-slash, nested and upper-case ways of leaving the game folder
  // through "..".
  for (const char* name : {"..\\outside\\evil.bif", "data\\..\\..\\outside\\evil.bif",
                           "../outside/evil.bif", "DATA\\..\\..\\OUTSIDE\\EVIL.BIF"}) {
    SCOPED_TRACE(name);
    testing::TempFolder top;
    std::filesystem::create_directories(top / "game" / "data");
    std::filesystem::create_directories(top / "outside");
    testing::WriteFile(top / "outside" / "evil.bif", MakeBiff({{0, Item(6, 6)}}));
    // Both spellings exist so that, on a case-sensitive file system, the escape would succeed
    // whatever case is resolved if it were not refused.
    testing::WriteFile(top / "outside" / "EVIL.BIF", MakeBiff({{0, Item(6, 6)}}));
    testing::WriteFile(top / "game" / "data" / "ITEMS.BIF", MakeBiff({{0, Item(1, 2)}}));
    testing::WriteFile(top / "game" / "chitin.key",
                       MakeResourceKey({{name, 0, 1}, {"data\\ITEMS.BIF", 0, 1}},
                                       {{"EVIL", kItemType, MakeLocator(0, 0)},
                                        {"SW1H01", kItemType, MakeLocator(1, 0)}}));
    const std::string game = (top / "game").string();
    // The message quotes the archive path exactly as the key gives it.
    const std::string damage = std::string("chitin.key is damaged: it places EVIL.ITM in the ") +
                               "archive " + name + ", outside the game folder";
    auto items = ListGameItems(RealFileSystem(), game, nullptr);
    ASSERT_TRUE(items.ok()) << items.message();
    ASSERT_EQ(items->size(), 2u);
    EXPECT_FALSE((*items)[0].available);
    EXPECT_EQ((*items)[0].problem, damage);
    // An empty path shows the archive was never located.
    EXPECT_EQ((*items)[0].path, "");
    EXPECT_EQ(ReadGameItem(RealFileSystem(), game, nullptr, "EVIL").message(), damage);
    EXPECT_TRUE(ReadGameItem(RealFileSystem(), game, nullptr, "SW1H01").ok());
  }
}

// Of several spellings of an item's file in override, every look-up takes the one the game
// loads, the first in byte order (the upper-case one when it is there), in whatever order the
// folder lists them; the others are named.
TEST(GameItems, OfSeveralSpellingsInOverrideEveryLookUpTakesTheOneTheGameLoads) {
  struct Case {
    std::vector<std::string> files;
    std::string loaded;
    std::vector<std::string> others;
  };
  const Case cases[] = {
      {{"ruby.itm", "RUBY.ITM"}, "RUBY.ITM", {"ruby.itm"}},
      {{"ruby.itm", "Ruby.itm", "RUBY.itm"}, "RUBY.itm", {"Ruby.itm", "ruby.itm"}},
      {{"ruby.itm", "rUBY.ITM"}, "rUBY.ITM", {"ruby.itm"}},
      {{"ruby.itm"}, "ruby.itm", {}},
  };
  for (const Case& c : cases) {
    // Both listing orders are tried, so the chosen spelling cannot depend on the order the folder
    // lists its files in.
    for (const bool reversed : {false, true}) {
      SCOPED_TRACE(c.files.front() + (reversed ? ", listed backward" : ", listed forward"));
      testing::TempFolder game;
      std::filesystem::create_directories(game / "override");
      testing::WriteFile(game / "chitin.key", MakeResourceKey({}, {}));
      for (size_t i = 0; i < c.files.size(); ++i) {
        // Each spelling gets different bytes, so the read can be checked against the file that
        // should be loaded.
        testing::WriteFile(game / "override" / c.files[i], Item(static_cast<int32_t>(i), 0));
      }
      testing::ForwardingFs fs;
      fs.list_folder = [&](const std::string& path) -> Result<std::vector<FolderEntry>> {
        auto entries = RealFileSystem().ListFolder(path);
        if (!entries) return entries;
        std::sort(entries->begin(), entries->end(),
                  [&](const FolderEntry& a, const FolderEntry& b) {
                    // std::string compares by byte, so this is byte order, forward or reversed.
                    return reversed ? a.name > b.name : a.name < b.name;
                  });
        return entries;
      };
      const std::string folder = game.path().string();
      auto found = LocateGameItem(fs, folder, nullptr, "ruby");
      ASSERT_TRUE(found.ok()) << found.message();
      // Upper-case letters sort before lower-case in byte order: "RUBY.itm" precedes "Ruby.itm"
      // because 'U' precedes 'u', and "rUBY.ITM" precedes "ruby.itm".
      EXPECT_EQ(DisplayName(found->path), c.loaded);
      EXPECT_EQ(found->other_spellings, c.others);
      auto items = ListGameItems(fs, folder, nullptr);
      ASSERT_TRUE(items.ok()) << items.message();
      ASSERT_EQ(items->size(), 1u);
      EXPECT_EQ(DisplayName((*items)[0].path), c.loaded);
      EXPECT_TRUE(ReadGameItem(fs, folder, nullptr, "RUBY").value() ==
                  testing::ReadFile(game / "override" / c.loaded));
      // Asked with the upper-case name directly on the override folder, FindSpellings must pick
      // the same loaded file.
      auto spellings = FindSpellings(fs, folder + "/override", "RUBY.ITM");
      ASSERT_TRUE(spellings.ok());
      EXPECT_EQ(spellings->loaded, c.loaded);
    }
  }
  EXPECT_EQ(SpellingsNote({"RUBY.ITM", {"ruby.itm"}}, "override"),
            "RUBY.ITM and ruby.itm are both in override; the game loads RUBY.ITM, so that is the "
            "one written.");
  EXPECT_EQ(SpellingsNote({"RUBY.ITM", {"Ruby.itm", "ruby.itm"}}, "Override"),
            "RUBY.ITM, Ruby.itm and ruby.itm are all in Override; the game loads RUBY.ITM, so "
            "that is the one written.");
  // With no other spellings the note is empty.
  EXPECT_EQ(SpellingsNote({"RUBY.ITM", {}}, "override"), "");
}
#endif  // _WIN32

}  // namespace
}  // namespace varnelle
