/*
 * Checks the package format: ten little-endian 32-bit fields, the item's offset and length and
 * then an offset and length for each of the four texts, followed by the bytes they point at.
 * BuildPackage and MakePackageHeader put the item at offset 40 and the texts after it in order.
 * ReadPackage goes only by the fields, so it reads packages laid out another way too, and it
 * refuses any field pointing outside the file.
 */
#include "packages/package_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/bytes.h"
#include "support/fixtures.h"

namespace varnelle {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::MakeItem;
using testing::TempFolder;
using testing::WriteFile;

// A package laid out by hand: ten fields, then whatever bytes follow.
std::string RawPackage(const PackageHeader& header, const std::string& body) {
  std::string bytes;
  // Negative fields are cast to unsigned, so a test can store values BuildPackage never writes.
  for (int32_t field : header) AppendU32(bytes, static_cast<uint32_t>(field));
  return bytes + body;
}

TEST(PackageFormatTest, WorkedExampleLaysOutItemThenTexts) {
  const std::string item = MakeItem({1, 2, 3, 4}, 114);
  const PackageTexts texts = {"Sword", "Sunblade", "A blade.", "Forged anew.."};
  auto bytes = BuildPackage(item, texts, "ITEM1.KPX");
  ASSERT_TRUE(bytes.ok()) << bytes.message();
  ASSERT_EQ(bytes->size(), 188u);
  // Each text starts where the last ended: 40 + 114 = 154, 154 + 5 = 159, and 175 + 13 = 188, the
  // file's size.
  EXPECT_THAT(DecodePackageHeader(*bytes), ElementsAre(40, 114, 154, 5, 159, 8, 167, 8, 175, 13));
  EXPECT_EQ(bytes->substr(40, 114), item);
  EXPECT_EQ(bytes->substr(154, 5), "Sword");
  EXPECT_EQ(bytes->substr(175, 13), "Forged anew..");
  // Little-endian on disk: 154 is 9A 00 00 00.
  EXPECT_EQ(bytes->substr(8, 4), std::string("\x9A\0\0\0", 4));
}

// An empty text still gets an offset, the end of what came before, and an empty item still starts
// at 40. With texts of 3, 0, 2 and 0 bytes the offsets are 40, 43, 43 and 45.
TEST(PackageFormatTest, HeaderForEmptyTextsAndEmptyItems) {
  struct Case {
    uint64_t item;
    std::array<uint64_t, 4> texts;
    PackageHeader expected;
  } cases[] = {
      {114, {0, 0, 0, 0}, {40, 114, 154, 0, 154, 0, 154, 0, 154, 0}},
      {0, {3, 0, 2, 0}, {40, 0, 40, 3, 43, 0, 43, 2, 45, 0}},
      {65536, {1, 1, 1, 1}, {40, 65536, 65576, 1, 65577, 1, 65578, 1, 65579, 1}},
  };
  for (const auto& c : cases) {
    auto header = MakePackageHeader(c.item, c.texts, "X.KPX");
    ASSERT_TRUE(header.ok()) << header.message();
    EXPECT_EQ(*header, c.expected) << "item " << c.item;
  }
}

// The whole package must fit kPackageMaxSize: an item of kPackageMaxSize - 40 fits with empty
// texts, and one byte of text more is refused, with the message naming the package.
TEST(PackageFormatTest, RefusesWhatThe32BitFieldsCannotHold) {
  EXPECT_TRUE(MakePackageHeader(kPackageMaxSize - 40, {0, 0, 0, 0}, "BIG.KPX").ok());
  auto too_big = MakePackageHeader(kPackageMaxSize - 40, {0, 0, 0, 1}, "BIG.KPX");
  ASSERT_FALSE(too_big.ok());
  EXPECT_THAT(too_big.message(), AllOf(HasSubstr("BIG.KPX"), HasSubstr("more than a package")));
  EXPECT_FALSE(MakePackageHeader(uint64_t{1} << 33, {0, 0, 0, 0}, "BIG.KPX").ok());
}

TEST(PackageReaderTest, ReadsWhatTheWriterWrote) {
  TempFolder dir;
  const std::string item = MakeItem({7, 8, 9, 10}, 200);
  // An empty text, CR LF and bytes that are not UTF-8 must all come back unchanged.
  const PackageTexts texts = {"a", "", "line one\r\nline two", "\xE9t\xE9"};
  WriteFile(dir / "RING.KPX", *BuildPackage(item, texts, "RING.KPX"));
  auto package = ReadPackage(RealFileSystem(), (dir / "RING.KPX").string());
  ASSERT_TRUE(package.ok()) << package.message();
  EXPECT_EQ(package->item, item);
  EXPECT_EQ(package->texts, texts);
}

TEST(PackageReaderTest, TakesTheItemFromWhereverTheHeaderPutsIt) {
  // Another writer: a 48-byte header area, texts stored before the item and out of order.
  TempFolder dir;
  // The body starts at 40 with 8 filler bytes, so "two" is at 48, "ONE" at 51, "four" at 54,
  // "three" at 58 and the item at 63. The header lists them in text order, not file order, and
  // "tail" past the item is ignored.
  const std::string item = MakeItem({1, 2, 3, 4}, 88);
  std::string body(8, '\xFF');
  body += "twoONEfourthree";
  body += item;
  body += "tail";
  const int32_t base = 48;
  const PackageHeader header = {base + 15, 88, base + 3, 3, base, 3, base + 10, 5, base + 6, 4};
  WriteFile(dir / "OTHER.KPX", RawPackage(header, body));
  auto package = ReadPackage(RealFileSystem(), (dir / "OTHER.KPX").string());
  ASSERT_TRUE(package.ok()) << package.message();
  EXPECT_EQ(package->item, item);
  EXPECT_EQ(package->texts, (PackageTexts{"ONE", "two", "three", "four"}));
}

TEST(PackageReaderTest, RefusesDamagedPackagesSayingWhy) {
  const std::string item(100, 'i');
  // With the 40-byte header, 104 bytes of body make 144 in all, the size the messages give.
  const std::string good_body = item + "abcd";  // 144 bytes in all
  struct Case {
    const char* what;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"empty file", "", "holds 0 bytes, fewer than the 40"},
      {"39 bytes", std::string(39, '\0'), "holds 39 bytes"},
      {"negative item length", RawPackage({40, -1, 140, 1, 141, 1, 142, 1, 143, 1}, good_body),
       "the length of the item as -1"},
      {"negative text offset", RawPackage({40, 100, 140, 1, -141, 1, 142, 1, 143, 1}, good_body),
       "the offset of text 2 (identified name) as -141"},
      {"item runs past the end", RawPackage({40, 105, 140, 1, 141, 1, 142, 1, 143, 1}, good_body),
       "puts the item (105 bytes from offset 40) past the end of the file, which holds 144"},
      {"text 4 runs past the end", RawPackage({40, 100, 140, 1, 141, 1, 142, 1, 143, 2}, good_body),
       "puts text 4 (identified description)"},
      {"empty text beyond the end",
       RawPackage({40, 100, 140, 1, 141, 1, 142, 1, 900, 0}, good_body), "text 4"},
      {"a length of 2 GB", RawPackage({40, 2147483647, 140, 1, 141, 1, 142, 1, 143, 1}, good_body),
       "2147483647 bytes from offset 40"},
      {"offset and length that overflow 32 bits",
       RawPackage({40, 100, 2147483647, 2147483647, 141, 1, 142, 1, 143, 1}, good_body), "text 1"},
  };
  // Each case breaks one field of an otherwise good header, and the message names the field, text
  // 2 being the identified name. An empty text at offset 900 is refused although it reads no byte,
  // and an offset plus a length beyond 32 bits is refused as well.
  TempFolder dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(dir / "BAD.KPX", c.bytes);
    auto package = ReadPackage(RealFileSystem(), (dir / "BAD.KPX").string());
    ASSERT_FALSE(package.ok());
    EXPECT_THAT(package.message(), AllOf(HasSubstr("BAD.KPX"), HasSubstr(c.says)));
  }
}

TEST(PackageReaderTest, MissingPackageIsNamed) {
  TempFolder dir;
  auto package = ReadPackage(RealFileSystem(), (dir / "GONE.KPX").string());
  ASSERT_FALSE(package.ok());
  EXPECT_THAT(package.message(), HasSubstr("GONE.KPX"));
}

}  // namespace
}  // namespace varnelle
