#include "strings/string_index.h"

#include <gtest/gtest.h>

#include "platform/bytes.h"
#include "support/fixtures.h"

namespace varnelle {
namespace {

using testing::MakeDialogue;
using testing::TempFolder;
using testing::WriteFile;

class StringIndexTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& bytes) {
    WriteFile(dir_ / "Dialog.tlk", bytes);
    return (dir_ / "Dialog.tlk").string();
  }
  std::string Text(const std::string& path, const StringIndex& index, int64_t strref) {
    auto text = ExtractText(RealFileSystem(), path, index, strref);
    EXPECT_TRUE(text.ok()) << text.message();
    return text.ok() ? *text : std::string();
  }
  TempFolder dir_;
  FileSystem& fs_ = RealFileSystem();
};

TEST_F(StringIndexTest, FiveStringsGiveRunningOffsetsAndLookUp) {
  const std::vector<std::string> strings = {"Sword", "Shield", "", "Long Sword",
                                            std::string(300, 'x')};
  const std::string path = Write(MakeDialogue(strings));
  auto index = BuildStringIndex(fs_, path);
  ASSERT_TRUE(index.ok()) << index.message();
  EXPECT_EQ(index->string_data_offset, 148);
  EXPECT_EQ(index->lengths, (std::vector<uint32_t>{5, 6, 0, 10, 300}));
  EXPECT_EQ(index->offsets, (std::vector<uint32_t>{0, 5, 11, 11, 21}));
  EXPECT_EQ(index->strings_length, 321);
  EXPECT_EQ(index->next_string_offset, 321);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(Text(path, *index, k), strings[k]) << k;
}

TEST_F(StringIndexTest, FileWithNoEntriesGivesEmptyIndex) {
  auto index = BuildStringIndex(fs_, Write(MakeDialogue({})));
  ASSERT_TRUE(index.ok()) << index.message();
  EXPECT_EQ(index->count(), 0);
  EXPECT_EQ(index->string_data_offset, 18);
  EXPECT_EQ(index->strings_length, 0);
  EXPECT_EQ(index->next_string_offset, 0);
}

TEST_F(StringIndexTest, MissingFileGivesEmptyIndexWithoutError) {
  auto index = BuildStringIndex(fs_, (dir_ / "Dialog.tlk").string());
  ASSERT_TRUE(index.ok());
  EXPECT_EQ(index->count(), 0);
  EXPECT_EQ(index->string_data_offset, 0);
}

// The index follows the running sum of lengths and the table's extent: neither the entries'
// own offset fields nor the header's entry count take part.
TEST_F(StringIndexTest, IgnoresOffsetFieldsAndEntryCount) {
  std::string bytes = MakeDialogue({"abc", "de", "fghi"});
  PutU32(bytes, 18 + 26 * 1 + 18, 999);  // a wrong offset for string 1
  PutU32(bytes, 10, 77);                 // a wrong entry count
  const std::string path = Write(bytes);
  auto index = BuildStringIndex(fs_, path);
  ASSERT_TRUE(index.ok()) << index.message();
  EXPECT_EQ(index->count(), 3);
  EXPECT_EQ(Text(path, *index, 1), "de");
  EXPECT_EQ(Text(path, *index, 2), "fghi");
}

// Files within the 16-bit limits read as before; beyond them the 32-bit fields count.
TEST_F(StringIndexTest, LengthsAreWholeFields) {
  const std::string long_string(70000, 'q');
  const std::string path = Write(MakeDialogue({long_string, "end"}));
  auto index = BuildStringIndex(fs_, path);
  ASSERT_TRUE(index.ok()) << index.message();
  EXPECT_EQ(index->lengths[0], 70000u);
  EXPECT_EQ(Text(path, *index, 1), "end");
}

TEST_F(StringIndexTest, BytesAfterTheLastStringAreAllowed) {
  const std::string path = Write(MakeDialogue({"one", "two"}) + "junk");
  auto index = BuildStringIndex(fs_, path);
  ASSERT_TRUE(index.ok()) << index.message();
  EXPECT_EQ(index->strings_length, 6);
  EXPECT_EQ(index->string_data_size, 10);
}

struct BadFile {
  const char* name;
  std::string bytes;
  const char* message;
};

void PrintTo(const BadFile& f, std::ostream* os) { *os << f.name; }

class BadDialogueTest : public StringIndexTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadDialogueTest, IsRefusedWithAReason) {
  auto index = BuildStringIndex(fs_, Write(GetParam().bytes));
  ASSERT_FALSE(index.ok());
  EXPECT_EQ(index.message(),
            std::string("Dialog.tlk is not a dialogue file (") + GetParam().message + ")");
}

std::string WithU32(std::string bytes, size_t at, uint32_t value) {
  PutU32(bytes, at, value);
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadDialogueTest,
    ::testing::Values(
        BadFile{"Empty", "", "it is shorter than a dialogue file's header"},
        BadFile{"ShortHeader", "TLK V1  \0\0", "it is shorter than a dialogue file's header"},
        BadFile{"NoSignature", "TLK V2  " + MakeDialogue({"a"}).substr(8), "no TLK V1 signature"},
        BadFile{"DataOffsetBeforeHeader", WithU32(MakeDialogue({"a"}), 14, 4),
                "its string data offset 4 lies outside the file"},
        BadFile{"DataOffsetPastEnd", WithU32(MakeDialogue({"a"}), 14, 4000),
                "its string data offset 4000 lies outside the file"},
        BadFile{"TableDoesNotFit", WithU32(MakeDialogue({"ab", "c"}), 14, 18 + 26 + 3),
                "its entry table does not end where its string data begins"},
        BadFile{"StringPastEnd", WithU32(MakeDialogue({"ab", "c"}), 18 + 26 + 22, 5),
                "string 1 runs past the end of the file"},
        BadFile{"HugeLength", WithU32(MakeDialogue({"ab"}), 18 + 22, 0x7FFFFFFF),
                "string 0 runs past the end of the file"}),
    [](const auto& info) { return std::string(info.param.name); });

// The table is read in blocks: a string that runs past the end is found in any block.
TEST_F(StringIndexTest, FindsAnOverrunFarIntoALargeTable) {
  std::vector<std::string> strings(5000, "ab");
  std::string bytes = MakeDialogue(strings);
  PutU32(bytes, 18 + 26 * 4500 + 22, 10001);  // string 4500 claims more than the file holds
  auto index = BuildStringIndex(fs_, Write(bytes));
  ASSERT_FALSE(index.ok());
  EXPECT_EQ(index.message(),
            "Dialog.tlk is not a dialogue file (string 4500 runs past the end of the file)");
}

TEST_F(StringIndexTest, ExtractTextRefusesStrrefOutsideIndex) {
  const std::string path = Write(MakeDialogue({"a"}));
  auto index = BuildStringIndex(fs_, path);
  ASSERT_TRUE(index.ok());
  EXPECT_FALSE(ExtractText(fs_, path, *index, 1).ok());
  EXPECT_FALSE(ExtractText(fs_, path, *index, -1).ok());
}

TEST_F(StringIndexTest, ExtractTextReportsAFileThatShrank) {
  const std::string path = Write(MakeDialogue({"abcdef"}));
  auto index = BuildStringIndex(fs_, path);
  ASSERT_TRUE(index.ok());
  Write(MakeDialogue({}));
  auto text = ExtractText(fs_, path, *index, 0);
  EXPECT_FALSE(text.ok());
}

}  // namespace
}  // namespace varnelle
