/*
 * Checks ReadItemRefs, which reads an item file's four strrefs. Under each of three header
 * signatures it must return every slot's full signed 32-bit value. A file that is too short, one
 * whose head is not ITM, and a missing file are each refused with a message naming the file.
 */
#include "items/item_refs.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace varnelle {
namespace {

using testing::MakeItem;
using testing::TempFolder;
using testing::WriteFile;

TEST(ReadItemRefs, ReadsTheWholeSignedFieldOfEachSlot) {
  TempFolder folder;
  for (const char* version : {"ITM V1  ", "ITM V1.1", "ITM V2.0"}) {
    // 0x00010005 has its high half set, so only a whole 32-bit read gives it back rather than 5;
    // -1 checks the sign.
    std::string item = MakeItem({-1, 0x00010005, 0x7FFF, 3}, 88);
    // Overwrites the 8-byte signature, so the same body is read under each version.
    item.replace(0, 8, version);
    WriteFile(folder / "SW1H01.ITM", item);
    auto refs = ReadItemRefs(RealFileSystem(), (folder / "SW1H01.ITM").string());
    ASSERT_TRUE(refs.ok()) << version << ": " << refs.message();
    EXPECT_EQ(*refs, (ItemRefs{-1, 0x00010005, 0x7FFF, 3})) << version;
  }
}

TEST(ReadItemRefs, RefusesWhatIsNoItemNamingTheFile) {
  TempFolder folder;
  std::string wrong_head = MakeItem({0, 0, 0, 0});
  wrong_head.replace(0, 4, "TLK ");
  const std::pair<std::string, std::string> cases[] = {
      {MakeItem({0, 0, 0, 0}).substr(0, 87), "BAD.ITM is not an item file (it is too short"},
      {"", "BAD.ITM is not an item file (it is too short"},
      {wrong_head, "BAD.ITM is not an item file (it does not begin with ITM)"},
      {"ITM", "BAD.ITM is not an item file (it is too short"},
  };
  // 87 bytes, the empty file and the bare "ITM" are all too short; the TLK head is refused for its
  // signature.
  for (const auto& [bytes, message] : cases) {
    WriteFile(folder / "BAD.ITM", bytes);
    auto refs = ReadItemRefs(RealFileSystem(), (folder / "BAD.ITM").string());
    ASSERT_FALSE(refs.ok());
    // rfind(message, 0) == 0 tests that the message starts with the expected text.
    EXPECT_EQ(refs.message().rfind(message, 0), 0u) << refs.message();
  }
  auto missing = ReadItemRefs(RealFileSystem(), (folder / "GONE.ITM").string());
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.message().find("GONE.ITM"), std::string::npos) << missing.message();
}

}  // namespace
}  // namespace varnelle
