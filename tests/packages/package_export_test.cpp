/*
 * Checks that ExportPackage writes an item file and its four texts into a package named after the
 * item, with exactly the bytes BuildPackage gives for them. It also checks that a refused or
 * failed export leaves the output folder as it was. The fault file system logs each operation, so
 * the tests can count reads and appends or fail any one step in turn.
 */
#include "packages/package_export.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/failure_walk.h"
#include "support/fault_fs.h"
#include "support/fixtures.h"
#include "support/folder_snapshot.h"

namespace varnelle {
namespace {

using testing::FaultFileSystem;
using testing::FolderContents;
using ::testing::HasSubstr;
using testing::MakeItem;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// 5 + 8 + 8 + 13 bytes of text, which with the 40-byte header and a 114-byte item make the 188
// bytes checked below.
const PackageTexts kTexts = {"Sword", "Sunblade", "A blade.", "Forged anew.."};

// An item file of any length (the export copies bytes; it does not read the item's fields).
std::string ItemBytes(size_t size) {
  // Sizes under 88 get filler bytes rather than a MakeItem item, and the export must copy them
  // just the same.
  if (size >= 88) return MakeItem({1, 2, 3, 4}, size);
  return std::string(size, 'x');
}

class PackageExportTest : public ::testing::Test {
 protected:
  std::string ItemPath() const { return (items_ / "ITEM1.ITM").string(); }
  // A path ending in a separator, to show the export adds no second one.
  std::string OutFolder() const { return (out_ / "").string(); }

  TempFolder items_;
  TempFolder out_;
};

// PackageNameFor puts ".KPX" in place of the last four characters whatever they were, so
// "SWORD.BAK" gives "SWORD.KPX". A name shorter than four characters is refused.
TEST_F(PackageExportTest, NamesThePackageAfterTheItem) {
  struct Case {
    std::string targetitem;
    std::string package;
  } cases[] = {
      {"ITEM1.ITM", "ITEM1.KPX"},
      {"ruby.itm", "ruby.KPX"},
      {"SWORD.BAK", "SWORD.KPX"},  // only the length of the name is looked at
      {".ITM", ".KPX"},
  };
  for (const auto& c : cases) EXPECT_EQ(PackageNameFor(c.targetitem).value(), c.package);
  for (const char* too_short : {"", "ITM", "A.I"}) {
    auto name = PackageNameFor(too_short);
    ASSERT_FALSE(name.ok());
    EXPECT_EQ(name.message(), "Source file extension error , must be .ITM");
  }
}

TEST_F(PackageExportTest, WritesTheWorkedExample) {
  const std::string item = MakeItem({11, 12, 13, 14}, 114);
  WriteFile(items_ / "ITEM1.ITM", item);
  auto path =
      ExportPackage(RealFileSystem(), ItemPath(), "ITEM1.ITM", out_.path().string(), kTexts);
  ASSERT_TRUE(path.ok()) << path.message();
  EXPECT_EQ(*path, (out_ / "ITEM1.KPX").string());
  const std::string bytes = ReadFile(out_ / "ITEM1.KPX");
  EXPECT_EQ(bytes, *BuildPackage(item, kTexts, "ITEM1.KPX"));
  EXPECT_EQ(bytes.size(), 188u);
  // The item file is only read.
  EXPECT_EQ(ReadFile(items_ / "ITEM1.ITM"), item);
  // The output folder holds only the package, so no temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out_.path()), {}), 1);
}

TEST_F(PackageExportTest, FolderEndingInASeparatorGetsNoSecondOne) {
  WriteFile(items_ / "ITEM1.ITM", ItemBytes(114));
  auto path = ExportPackage(RealFileSystem(), ItemPath(), "ITEM1.ITM", OutFolder(), kTexts);
  ASSERT_TRUE(path.ok()) << path.message();
  EXPECT_EQ(*path, OutFolder() + "ITEM1.KPX");
  EXPECT_TRUE(std::filesystem::exists(out_ / "ITEM1.KPX"));
}

TEST_F(PackageExportTest, CopiesTheItemInWholeChunksThenTheRest) {
  // Reads of the item file: one per chunk of at most 65535 bytes, none for an empty item.
  struct Case {
    size_t length;
    int item_reads;
  } cases[] = {{0, 0}, {1, 1}, {65535, 1}, {65536, 2}, {2 * 65535, 2}, {2 * 65535 + 7, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string item = ItemBytes(c.length);
    WriteFile(items_ / "ITEM1.ITM", item);
    FaultFileSystem fs;
    // The fault file system is used here for its log; the ok result asserted next shows no step
    // failed.
    fs.FailAt(0);
    auto path = ExportPackage(fs, ItemPath(), "ITEM1.ITM", out_.path().string(), kTexts);
    ASSERT_TRUE(path.ok()) << path.message();
    EXPECT_EQ(ReadFile(out_ / "ITEM1.KPX"), *BuildPackage(item, kTexts, "ITEM1.KPX"));
    const auto& log = fs.log();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& op) { return op.starts_with("read "); }),
              c.item_reads);
    // The header, each chunk, then all four texts in one write.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& op) { return op.starts_with("append "); }),
              c.item_reads + 2);
  }
}

// An empty PackageTexts gives four empty texts, so the file is the 40-byte header and the 114-byte
// item alone.
TEST_F(PackageExportTest, EmptyBoxesGiveEmptyTexts) {
  const std::string item = ItemBytes(114);
  WriteFile(items_ / "ITEM1.ITM", item);
  ASSERT_TRUE(
      ExportPackage(RealFileSystem(), ItemPath(), "ITEM1.ITM", out_.path().string(), {}).ok());
  const std::string bytes = ReadFile(out_ / "ITEM1.KPX");
  EXPECT_EQ(bytes.size(), 40u + 114u);
  EXPECT_EQ(bytes, *BuildPackage(item, {}, "ITEM1.KPX"));
}

// The first export writes far longer texts. The second package must match BuildPackage exactly, so
// no bytes of the longer file may remain past its end.
TEST_F(PackageExportTest, SecondExportWithShorterTextsLeavesNoTail) {
  const std::string item = ItemBytes(300);
  WriteFile(items_ / "ITEM1.ITM", item);
  const PackageTexts longer = {"A long unidentified name", "Longer still, identified",
                               std::string(500, 'd'), std::string(700, 'e')};
  const PackageTexts shorter = {"a", "b", "", "d"};
  for (const PackageTexts& texts : {longer, shorter}) {
    ASSERT_TRUE(
        ExportPackage(RealFileSystem(), ItemPath(), "ITEM1.ITM", out_.path().string(), texts).ok());
  }
  EXPECT_EQ(ReadFile(out_ / "ITEM1.KPX"), *BuildPackage(item, shorter, "ITEM1.KPX"));
}

// A name too short for PackageNameFor is refused before any file system operation, as the count of
// 0 shows.
TEST_F(PackageExportTest, TooShortItemNameWritesNothing) {
  WriteFile(items_ / "ITEM1.ITM", ItemBytes(114));
  FaultFileSystem fs;
  fs.FailAt(0);
  auto path = ExportPackage(fs, ItemPath(), "", out_.path().string(), kTexts);
  ASSERT_FALSE(path.ok());
  EXPECT_EQ(path.message(), "Source file extension error , must be .ITM");
  EXPECT_EQ(fs.count(), 0);
  EXPECT_TRUE(std::filesystem::is_empty(out_.path()));
}

// With no item file, an old package of the same name is kept whole; the message names both the
// package not written and the item that could not be opened.
TEST_F(PackageExportTest, MissingItemFileOrFolderIsReportedAndNothingIsLeft) {
  WriteFile(out_ / "ITEM1.KPX", "old package");
  auto gone =
      ExportPackage(RealFileSystem(), ItemPath(), "ITEM1.ITM", out_.path().string(), kTexts);
  ASSERT_FALSE(gone.ok());
  EXPECT_THAT(gone.message(), HasSubstr("ITEM1.KPX was not written: Could not open ITEM1.ITM"));
  EXPECT_EQ(ReadFile(out_ / "ITEM1.KPX"), "old package");

  WriteFile(items_ / "ITEM1.ITM", ItemBytes(114));
  // A missing output folder is not made: out_ still holds only the old ITEM1.KPX.
  auto no_folder =
      ExportPackage(RealFileSystem(), ItemPath(), "ITEM1.ITM", (out_ / "missing").string(), kTexts);
  ASSERT_FALSE(no_folder.ok());
  EXPECT_THAT(no_folder.message(), HasSubstr("ITEM1.KPX was not written"));
  EXPECT_EQ(FolderContents(out_.path()).size(), 1u);
}

// The old package is longer than the new one, so a new file cut short or mixed with the old would
// match neither before nor after.
TEST_F(PackageExportTest, FailureAtAnyStepLeavesTheOldPackageWhole) {
  const std::string item = ItemBytes(65536 + 10);  // two chunks
  WriteFile(items_ / "ITEM1.ITM", item);
  WriteFile(out_ / "ITEM1.KPX", std::string(100000, 'o'));  // a longer, older package
  WriteFile(out_ / "OTHER.KPX", "untouched");
  const auto before = FolderContents(out_.path());
  auto after = before;
  after["ITEM1.KPX"] = *BuildPackage(item, kTexts, "ITEM1.KPX");

  // The export runs again and again with one operation failing in turn. Each failed run must say
  // so and leave the folder either untouched or holding the whole new package.
  const int completed_at = testing::FailEachOperationInTurn(100, [&](FaultFileSystem& fs) {
    auto path = ExportPackage(fs, ItemPath(), "ITEM1.ITM", out_.path().string(), kTexts);
    if (fs.failed()) {
      ASSERT_FALSE(path.ok()) << "a failed step went unreported: " << fs.log().back();
      EXPECT_THAT(path.message(), HasSubstr("ITEM1.KPX was not written"));
      const auto now = FolderContents(out_.path());
      // The last step makes the rename durable; the package is already complete by then.
      EXPECT_TRUE(now == before || now == after) << fs.log().back();
      // Puts the old package back so the next run starts from the same folder.
      if (now == after) WriteFile(out_ / "ITEM1.KPX", before.at("ITEM1.KPX"));
    } else {
      ASSERT_TRUE(path.ok()) << path.message();
      EXPECT_EQ(FolderContents(out_.path()), after);
    }
  });
  EXPECT_GT(completed_at, 0) << "the export never ran through";
  // The item file is only read, through every run.
  EXPECT_EQ(ReadFile(items_ / "ITEM1.ITM"), item);
}

}  // namespace
}  // namespace varnelle
