#include "archives/resource_key.h"

#include <gtest/gtest.h>

#include "platform/bytes.h"
#include "support/archive_fixtures.h"
#include "support/memory_fs.h"

namespace varnelle {
namespace {

using testing::MakeResourceKey;

TEST(Locator, SplitsIntoArchiveAndResourceIndexLeavingTheTilesetBitsOut) {
  struct Case {
    uint32_t locator, archive, resource;
  } const cases[] = {
      {0x00000000, 0, 0},      {0x00100005, 1, 5},
      {0x00203FFF, 2, 0x3FFF}, {0x0000C007, 0, 7},  // tileset index 3
      {0x000FC000, 0, 0},                           // every tileset bit, nothing else
      {0xFFF00001, 0xFFF, 1},  {0xFFFFFFFF, 0xFFF, 0x3FFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ArchiveIndexOf(c.locator), c.archive) << std::hex << c.locator;
    EXPECT_EQ(ResourceIndexOf(c.locator), c.resource) << std::hex << c.locator;
    EXPECT_EQ(MakeLocator(c.archive, c.resource), c.locator & 0xFFF03FFF) << std::hex << c.locator;
  }
}

TEST(ParseResourceKey, ReadsArchivesAndResourcesWithNamesUpperCased) {
  const std::string key =
      MakeResourceKey({{"data\\ITEMS.BIF", 4000, 1}, {"data\\Armour.bif", 70, 0x10}},
                      {{"sw1h01", kItemType, MakeLocator(0, 0)},
                       {"LONGNAME", kItemType, MakeLocator(1, 3) | 0x4000},
                       {"Spwi112", 0x03EE, MakeLocator(1, 0)}});
  auto parsed = ParseResourceKey(key, "chitin.key");
  ASSERT_TRUE(parsed.ok()) << parsed.message();
  ASSERT_EQ(parsed->archives.size(), 2u);
  EXPECT_EQ(parsed->archives[1].name, "data\\Armour.bif");
  EXPECT_EQ(parsed->archives[1].size, 70u);
  EXPECT_EQ(parsed->archives[1].location, 0x10);
  ASSERT_EQ(parsed->resources.size(), 3u);
  EXPECT_EQ(parsed->resources[0].name, "SW1H01");
  EXPECT_EQ(parsed->resources[1].name, "LONGNAME");  // all 8 bytes, no NUL
  EXPECT_EQ(parsed->resources[1].archive_index(), 1u);
  EXPECT_EQ(parsed->resources[1].resource_index(), 3u);
  EXPECT_EQ(parsed->resources[2].name, "SPWI112");
  EXPECT_EQ(parsed->resources[2].type, 0x03EE);
  EXPECT_EQ(ArchiveFileName(parsed->archives[0].name), "ITEMS.BIF");
  EXPECT_EQ(ArchiveFileName("CD2/data/AREA.BIF"), "AREA.BIF");
  EXPECT_EQ(ArchiveFileName("ITEMS.BIF"), "ITEMS.BIF");
}

TEST(ParseResourceKey, RefusesADamagedKeyNamingTheFileAndWhatIsWrong) {
  const std::string good =
      MakeResourceKey({{"data\\ITEMS.BIF", 10, 1}}, {{"SW1H01", kItemType, MakeLocator(0, 0)}});
  // The layout: header (24), archive entry at 24, resource entry at 36, name at 50.
  auto with = [&](size_t at, uint32_t value) {
    std::string bytes = good;
    PutU32(bytes, at, value);
    return bytes;
  };
  std::string name_too_long = good;
  PutU16(name_too_long, 32, 200);
  std::string no_name = good;
  no_name[50] = '\0';
  const std::pair<std::string, std::string> cases[] = {
      {"", "chitin.key is not a resource key (it is too short to hold a key header)"},
      {good.substr(0, 23),
       "chitin.key is not a resource key (it is too short to hold a key header)"},
      {"KEY V2  " + good.substr(8), "chitin.key is not a resource key (no KEY V1 signature)"},
      {"BIFFV1  " + good.substr(8), "chitin.key is not a resource key (no KEY V1 signature)"},
      {with(8, 0xFFFFFFFF),
       "chitin.key is damaged: its archive table (4294967295 entries from offset 24) ends past "
       "the end of the file"},
      {with(16, 60),
       "chitin.key is damaged: its archive table (1 entries from offset 60) ends past the end "
       "of the file"},
      {with(12, 5),
       "chitin.key is damaged: its resource table (5 entries from offset 36) ends past the end "
       "of the file"},
      {with(20, 0xFFFFFFF0),
       "chitin.key is damaged: its resource table (1 entries from offset 4294967280) ends past "
       "the end of the file"},
      {good.substr(0, good.size() - 1),
       "chitin.key is damaged: the name of archive 0 ends past the end of the file"},
      {name_too_long, "chitin.key is damaged: the name of archive 0 ends past the end of the file"},
      {with(28, 0xFFFFFFFF),
       "chitin.key is damaged: the name of archive 0 ends past the end of the file"},
      {no_name, "chitin.key is damaged: archive 0 has no name"},
      {with(46, MakeLocator(1, 0)),
       "chitin.key is damaged: resource 0 (SW1H01) is in archive 1, but the key lists only 1 "
       "archives"},
  };
  for (const auto& [bytes, message] : cases) {
    auto parsed = ParseResourceKey(bytes, "chitin.key");
    ASSERT_FALSE(parsed.ok()) << message;
    EXPECT_EQ(parsed.message(), message);
  }
  ASSERT_TRUE(ParseResourceKey(good, "chitin.key").ok());
}

TEST(ReadResourceKey, NamesTheFileAsItIsSpelledOnDisk) {
  testing::MemoryFileSystem fs;
  fs.files["game/CHITIN.KEY"] = "KEY V1  ";
  auto key = ReadResourceKey(fs, "game/CHITIN.KEY");
  ASSERT_FALSE(key.ok());
  EXPECT_EQ(key.message(),
            "CHITIN.KEY is not a resource key (it is too short to hold a key header)");
  auto missing = ReadResourceKey(fs, "game/chitin.key");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.message().find("chitin.key"), std::string::npos) << missing.message();
}

}  // namespace
}  // namespace varnelle
