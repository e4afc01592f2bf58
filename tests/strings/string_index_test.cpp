#include "strings/string_index.h"

#include <gtest/gtest.h>

#include "platform/bytes.h"
#include "strings/dialogue_file.h"
#include "support/fixtures.h"
#include "support/memory_fs.h"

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
  EXPECT_EQ(index->string_data_size, 321);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(Text(path, *index, k), strings[k]) << k;
}

TEST_F(StringIndexTest, FileWithNoEntriesGivesEmptyIndex) {
  auto index = BuildStringIndex(fs_, Write(MakeDialogue({})));
  ASSERT_TRUE(index.ok()) << index.message();
  EXPECT_EQ(index->count(), 0);
  EXPECT_EQ(index->string_data_offset, 18);
  EXPECT_EQ(index->string_data_size, 0);
}

TEST_F(StringIndexTest, MissingFileGivesEmptyIndexWithoutError) {
  auto index = BuildStringIndex(fs_, (dir_ / "Dialog.tlk").string());
  ASSERT_TRUE(index.ok());
  EXPECT_EQ(index->count(), 0);
  EXPECT_EQ(index->string_data_offset, 0);
}

// A table laid out by hand: (offset, length) entries over the data, and the count field given.
constexpr auto Table = &testing::MakeDialogueOfEntries;

// The game finds a string by its entry's offset field, and so does the index: strings stored in
// another order than their entries, or shared by two entries, read as the game shows them. The
// header's entry count takes no part; the table's extent gives the number of entries.
TEST_F(StringIndexTest, FindsEachStringWhereItsEntrySaysItIs) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, uint32_t>> entries;
    std::string data;
    std::vector<std::string> texts;
  } cases[] = {
      {"laid end to end", {{0, 3}, {3, 2}, {5, 4}}, "abcdefghi", {"abc", "de", "fghi"}},
      {"stored last to first", {{6, 3}, {4, 2}, {0, 4}}, "fghidebca", {"bca", "de", "fghi"}},
      {"two entries share a string", {{0, 5}, {0, 5}, {5, 0}}, "Sword", {"Sword", "Sword", ""}},
      {"bytes nobody refers to", {{4, 2}}, "junkok", {"ok"}},
      {"an empty string's offset is never read", {{0xFFFFFFF0u, 0}, {0, 2}}, "ab", {"", "ab"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Write(Table(c.entries, c.data, 77));
    auto index = BuildStringIndex(fs_, path);
    ASSERT_TRUE(index.ok()) << index.message();
    ASSERT_EQ(index->count(), static_cast<int64_t>(c.texts.size()));
    // The header's count says 77; the index counts the entries there are.
    auto file = fs_.OpenForReading(path);
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(ReadDialogueHeader(**file, "Dialog.tlk")->entry_count_field, 77u);
    for (size_t k = 0; k < c.texts.size(); ++k) EXPECT_EQ(Text(path, *index, k), c.texts[k]) << k;
  }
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
        BadFile{"OffsetPastEnd", WithU32(MakeDialogue({"ab", "c"}), 18 + 18, 2),
                "string 0 runs past the end of the file"},
        BadFile{"OffsetWrapsAround", WithU32(MakeDialogue({"ab", "c"}), 18 + 26 + 18, 0xFFFFFFFF),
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

// A file system may refuse to read even nothing past the end of a file: an empty string is not
// read at all, wherever its entry's offset points (the dialogue fuzzer found this).
TEST_F(StringIndexTest, AnEmptyStringIsNeverReadWhateverItsOffset) {
  testing::MemoryFileSystem memory;
  memory.files["Dialog.tlk"] = Table({{0xFFFFFFF0u, 0}, {0, 2}}, "ab", 2);
  auto index = BuildStringIndex(memory, "Dialog.tlk");
  ASSERT_TRUE(index.ok()) << index.message();
  auto text = ExtractText(memory, "Dialog.tlk", *index, 0);
  ASSERT_TRUE(text.ok()) << text.message();
  EXPECT_EQ(*text, "");
  EXPECT_EQ(ExtractTexts(memory, "Dialog.tlk", *index, {0, 1}).value(),
            (std::vector<std::optional<std::string>>{"", "ab"}));
}

// Reading a few strings straight from their entries gives what the index gives, without reading
// the rest of the table.
TEST_F(StringIndexTest, StringsReadDirectlyAreTheIndexedOnes) {
  const std::string path = Write(Table({{6, 3}, {4, 2}, {0, 4}, {0xFFFFFFF0u, 0}}, "fghidebca", 4));
  auto direct = ReadStringsDirectly(fs_, path, {2, 0, 3, 4, -1, 1});
  ASSERT_TRUE(direct.ok()) << direct.message();
  const std::vector<std::optional<std::string>> expected = {"fghi",       "bca",        "",
                                                            std::nullopt, std::nullopt, "de"};
  EXPECT_EQ(*direct, expected);
  auto index = BuildStringIndex(fs_, path);
  ASSERT_TRUE(index.ok());
  EXPECT_EQ(*ExtractTexts(fs_, path, *index, {2, 0, 3, 4, -1, 1}), expected);

  // Only the strings asked for are checked: a damaged one elsewhere is not read.
  std::string damaged = MakeDialogue({"ab", "c"});
  PutU32(damaged, 18 + 26 + 22, 9);
  const std::string damaged_path = Write(damaged);
  EXPECT_EQ(ReadStringsDirectly(fs_, damaged_path, {0}).value()[0], "ab");
  auto bad = ReadStringsDirectly(fs_, damaged_path, {1});
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.message(),
            "Dialog.tlk is not a dialogue file (string 1 runs past the end of the file)");
  // No table: no strings.
  auto none = ReadStringsDirectly(fs_, (dir_ / "missing.tlk").string(), {0});
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->front().has_value());
}

// How a table breaks its texts' lines is what most of its line breaks are; a table with none,
// or none at all, has no habit to follow.
TEST_F(StringIndexTest, LineBreaksAreTheTablesOwn) {
  struct Case {
    const char* what;
    std::vector<std::string> strings;
    LineBreaks breaks;
  } cases[] = {
      {"CR LF", {"Sword", "LONG SWORD\r\n\r\nTHAC0: +1", "A\nB", "C\r\nD"}, LineBreaks::kCrLf},
      {"LF", {"LONG SWORD\n\nTHAC0: +1", "A\r\nB", "C\nD"}, LineBreaks::kLf},
      {"a CR LF cut between two strings", {"A\r", "\nB", "C\nD", "E\r\nF"}, LineBreaks::kCrLf},
      {"no line break", {"Sword", "Shield"}, LineBreaks::kUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto breaks = LineBreaksOfTable(fs_, Write(MakeDialogue(c.strings)));
    ASSERT_TRUE(breaks.ok()) << breaks.message();
    EXPECT_EQ(*breaks, c.breaks);
  }
  EXPECT_EQ(LineBreaksOfTable(fs_, (dir_ / "none.tlk").string()).value(), LineBreaks::kUnknown);
  EXPECT_EQ(LineBreaksOfTable(fs_, Write("TLK V1  \x01")).message(),
            "Dialog.tlk is not a dialogue file (it is shorter than a dialogue file's header)");

  EXPECT_EQ(WithLineBreaks("A\nB\r\nC\rD\n", LineBreaks::kCrLf), "A\r\nB\r\nC\rD\r\n");
  EXPECT_EQ(WithLineBreaks("A\nB\r\nC\rD\r\n", LineBreaks::kLf), "A\nB\nC\rD\n");
  EXPECT_EQ(WithLineBreaks("A\nB\r\n", LineBreaks::kUnknown), "A\nB\r\n");
}

}  // namespace
}  // namespace varnelle
