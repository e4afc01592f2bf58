/*
 * Tests saving four texts into a game folder. Each save appends four strings to the dialogue file,
 * points the item's four text references at them, keeps the dialogue file as it was before as a
 * backup, and grows the fixture's in-memory string index to match. SaveTest builds a folder with
 * one dialogue file and one item, saves through a chosen file system, and reads strings back
 * through that index. Refusals must leave every file and the index untouched. A failure walk fails
 * each file operation of a save in turn, with and without hard links.
 */
#include "strings/save.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "items/item_refs.h"
#include "platform/bytes.h"
#include "support/failure_walk.h"
#include "support/fault_fs.h"
#include "support/fixtures.h"
#include "support/folder_snapshot.h"
#include "support/forwarding_fs.h"
#include "support/save_fixture.h"

namespace varnelle {
namespace {

namespace stdfs = std::filesystem;
using testing::FaultFileSystem;
using testing::FolderContents;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

using testing::Texts;

class SaveTest : public testing::SaveFixture {
 protected:
  // A game folder with a dialogue file of `strings` and an item referring to `refs`.
  void MakeGame(const std::vector<std::string>& strings, ItemRefs refs = {-1, -1, -1, -1}) {
    // The original bytes are kept so tests can compare every byte after a save against them.
    old_dialogue_ = MakeDialogue(strings);
    old_item_ = MakeItem(refs);
    Put({{"Dialog.tlk", old_dialogue_}, {"RUBY.ITM", old_item_}});
    // Called after the files are written, so the fixture's index describes this dialogue file.
    Index();
  }
  // Tests use the real disk by default; the failure walk passes a faulting file system instead.
  SaveOutcome Save(const Texts& texts, FileSystem& fs = RealFileSystem()) {
    return SaveTexts(TablesIn(fs), texts, fs);
  }
  std::string Lookup(int64_t strref) {
    // Reads through the fixture's index_, so a lookup checks what the save left both in the index
    // and on disk.
    auto text = ExtractText(RealFileSystem(), (game_ / "Dialog.tlk").string(), index_, strref);
    EXPECT_TRUE(text.ok()) << text.message();
    return text.ok() ? *text : std::string();
  }

  std::string old_dialogue_;
  std::string old_item_;
};

// Five strings of 5, 6, 0, 10 and 300 bytes and texts of 5, 8, 8 and 13.
TEST_F(SaveTest, WorkedExampleByteForByte) {
  MakeGame({"Sword", "Shield", "", "Long Sword", std::string(300, 'z')});
  // An 18-byte header plus 5 entries of 26 bytes ends at 148, and 5+6+0+10+300 = 321 string bytes
  // follow: 148 + 321 = 469.
  ASSERT_EQ(old_dialogue_.size(), 469u);
  const Texts texts = {"Ruby!", "Red Ruby", "A stone.", "A red gemston"};
  SaveOutcome out = Save(texts);
  ASSERT_TRUE(out.status.ok()) << out.status.message();
  EXPECT_TRUE(out.dialogue_replaced);
  EXPECT_TRUE(out.item_patched);

  const std::string now = ReadFile(game_ / "Dialog.tlk");
  // Nine entries move the string data to 18 + 9×26 = 252, and the data grows by 5+8+8+13 = 34 to
  // 355, so the file holds 252 + 355 = 607 bytes.
  ASSERT_EQ(now.size(), 607u);
  EXPECT_EQ(ReadU32(now, 14), 252u);
  EXPECT_EQ(ReadU32(now, 10), 9u);
  // The offsets count from the start of the string data: the old data ends at 321, then the
  // running sums are 321+5 = 326, +8 = 334 and +8 = 342.
  const uint32_t offsets[4] = {321, 326, 334, 342};
  for (uint32_t k = 0; k < 4; ++k) {
    // New entries 5 to 8 follow the old table at 148, 26 bytes apart. Each holds a 16-bit flag of
    // 3, then 16 zero bytes, then the offset at +18 and the length at +22.
    const uint32_t at = 148 + 26 * k;
    EXPECT_EQ(ReadU16(now, at), 3u);
    EXPECT_EQ(now.substr(at + 2, 16), std::string(16, '\0'));
    EXPECT_EQ(ReadU32(now, at + 18), offsets[k]);
    EXPECT_EQ(ReadU32(now, at + 22), texts[k].size());
  }
  // Every old byte stands unchanged: below the string data at the same offset, from it on 104
  // bytes further.
  for (size_t i = 0; i < old_dialogue_.size(); ++i) {
    // Bytes 10 to 17 hold the entry count and the string data offset, which the save rewrites.
    if (i >= 10 && i < 18) continue;
    // The four new 26-byte entries push everything from the old data offset 148 onward by 104
    // bytes.
    const size_t moved = i < 148 ? i : i + 104;
    ASSERT_EQ(now[moved], old_dialogue_[i]) << "byte " << i;
  }
  // The new texts sit at the end, from 607 − 34 = 573.
  EXPECT_EQ(now.substr(573), "Ruby!Red RubyA stone.A red gemston");

  // The old strings are 0 to 4, so the four new ones are strrefs 5 to 8.
  EXPECT_EQ(Refs(), (ItemRefs{5, 6, 7, 8}));
  const std::string item = ReadFile(game_ / "RUBY.ITM");
  // Each reference field is four bytes wide; the save writes its upper two bytes as zeros.
  for (uint32_t field : kItemRefOffsets) EXPECT_EQ(item.substr(field + 2, 2), std::string(2, '\0'));
  for (size_t i = 0; i < item.size(); ++i) {
    bool in_field = false;
    for (uint32_t field : kItemRefOffsets) in_field |= i >= field && i < field + 4;
    if (!in_field) {
      ASSERT_EQ(item[i], old_item_[i]) << "item byte " << i;
    }
  }

  EXPECT_EQ(ReadFile(game_ / "dialog.bak"), old_dialogue_);
  EXPECT_FALSE(stdfs::exists(game_ / "DialNew.tlk"));
  EXPECT_FALSE(stdfs::exists(game_ / "dialog.bak.new"));

  EXPECT_EQ(index_.count(), 9);
  EXPECT_EQ(index_.string_data_offset, 252);
  // The old 321 bytes of string data plus the 34 new ones give 355.
  EXPECT_EQ(index_.string_data_size, 355);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Lookup(5 + k), texts[k]);
  EXPECT_EQ(Lookup(4), std::string(300, 'z'));
  // The grown index is the index of the file now on disk.
  auto rebuilt = BuildStringIndex(RealFileSystem(), (game_ / "Dialog.tlk").string());
  ASSERT_TRUE(rebuilt.ok());
  EXPECT_EQ(rebuilt->lengths, index_.lengths);
  EXPECT_EQ(rebuilt->offsets, index_.offsets);
}

TEST_F(SaveTest, EmptyTextsGetTheirOwnStrings) {
  MakeGame({"a"});
  SaveOutcome out = Save({"", "name", "", ""});
  ASSERT_TRUE(out.status.ok()) << out.status.message();
  EXPECT_EQ(Refs(), (ItemRefs{1, 2, 3, 4}));
  // "a" keeps offset 0. The empty first text shares offset 1 with "name", and the two empty texts
  // after "name" both sit at 1 + 4 = 5.
  EXPECT_EQ(index_.lengths, (std::vector<uint32_t>{1, 0, 4, 0, 0}));
  EXPECT_EQ(index_.offsets, (std::vector<uint32_t>{0, 1, 1, 5, 5}));
  EXPECT_EQ(Lookup(2), "name");
  EXPECT_EQ(Lookup(1), "");
}

TEST_F(SaveTest, SavingTwiceAppendsEightStringsAndBacksUpTheFirstSave) {
  MakeGame({"a", "b"});
  ASSERT_TRUE(Save({"1", "2", "3", "4"}).status.ok());
  const std::string after_first = ReadFile(game_ / "Dialog.tlk");
  ASSERT_TRUE(Save({"5", "6", "7", "8"}).status.ok());
  EXPECT_EQ(index_.count(), 10);
  // 2 old + 4 + 4 = 10 strings, so the second save's strings are 6 to 9, while the first save's (2
  // to 5) stay readable.
  EXPECT_EQ(Refs(), (ItemRefs{6, 7, 8, 9}));
  EXPECT_EQ(Lookup(2), "1");
  EXPECT_EQ(Lookup(9), "8");
  // The backup now holds the result of the first save, not the original file.
  EXPECT_EQ(ReadFile(game_ / "dialog.bak"), after_first);
}

TEST_F(SaveTest, LongestTextIsSavedOneMoreIsRefused) {
  MakeGame({"a"});
  const std::string longest(32767, 'L');
  ASSERT_TRUE(Save({longest, "", "", ""}).status.ok());
  EXPECT_EQ(Lookup(1), longest);

  const auto before = FolderContents(game_.path());
  const StringIndex index_before = index_;
  // The third text is one byte over the limit; the refusal must come before any write, so the
  // folder and the index stay the same.
  SaveOutcome out = Save({"", "", std::string(32768, 'L'), ""});
  EXPECT_FALSE(out.status.ok());
  EXPECT_EQ(out.status.message(),
            "The unidentified description is 32768 bytes long; the game shows no text longer "
            "than 32767 bytes. Nothing was saved.");
  EXPECT_EQ(FolderContents(game_.path()), before);
  EXPECT_EQ(index_.lengths, index_before.lengths);
}

TEST_F(SaveTest, FindsTheGameFilesWhateverTheirLetterCase) {
  MakeGame({"a"});
  stdfs::rename(game_ / "Dialog.tlk", game_ / "DIALOG.TLK");
  // A leftover temporary file and an old backup, each under a letter case other than the one the
  // save uses.
  WriteFile(game_ / "DIALNEW.TLK", "left over from a save that died");
  WriteFile(game_ / "Dialog.BAK", "an old backup");
  ASSERT_TRUE(Save({"w", "x", "y", "z"}).status.ok());
  // The leftover is gone, and the backup is reused under its existing name, with no new dialog.bak
  // beside it.
  EXPECT_EQ(FolderContents(game_.path()).size(), 3u);  // DIALOG.TLK, Dialog.BAK, RUBY.ITM
  EXPECT_EQ(ReadFile(game_ / "Dialog.BAK"), old_dialogue_);
  // 1 old string + 4 new ones = 5 entries, read from the file under its renamed case.
  EXPECT_EQ(ReadU32(ReadFile(game_ / "DIALOG.TLK"), 10), 5u);
}

struct Refusal {
  const char* name;
  std::function<void(const TempFolder&)> damage;
  std::string message;
  bool reindex = false;  // the program read the damaged file at start-up
};

// Lets gtest print a case by its name.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class SaveRefusalTest : public SaveTest, public ::testing::WithParamInterface<Refusal> {};

// Each of these is found before anything is written: one message, every file as it was.
TEST_P(SaveRefusalTest, ChangesNothing) {
  MakeGame({"a", "b"}, {0, 1, 0, 1});
  GetParam().damage(game_);
  // GTEST_SKIP inside the damage lambda returns only from the lambda, so the test checks for a
  // skip here and stops.
  if (IsSkipped()) return;
  if (GetParam().reindex) {
    // As the main window does: a file it cannot index leaves it knowing no strings.
    auto built = BuildStringIndex(RealFileSystem(), (game_ / "Dialog.tlk").string());
    index_ = built.ok() ? *built : StringIndex{};
  }
  // The count is taken after any reindex, because a damaged file leaves an empty index.
  const int64_t count = index_.count();
  const auto before = FolderContents(game_.path());
  SaveOutcome out = Save({"w", "x", "y", "z"});
  EXPECT_FALSE(out.status.ok());
  EXPECT_FALSE(out.dialogue_replaced);
  EXPECT_EQ(out.status.message(), GetParam().message);
  EXPECT_EQ(FolderContents(game_.path()), before);
  EXPECT_EQ(index_.count(), count);
  // Clears the read-only flag that the ReadOnlyGameFolder case may have set, so the folder can be
  // changed again after the test.
  testing::SetReadOnly(game_.path(), false);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveRefusalTest,
    ::testing::Values(
        Refusal{"NoDialogueFile", [](const TempFolder& g) { stdfs::remove(g / "Dialog.tlk"); },
                "Dialog.tlk was not found in the game folder, so there is nowhere to save the "
                "texts. Nothing was saved."},
        Refusal{"DamagedDialogueFile",
                [](const TempFolder& g) { WriteFile(g / "Dialog.tlk", "TLK V2  garbage..."); },
                "Dialog.tlk is not a dialogue file (no TLK V1 signature). Nothing was saved."},
        Refusal{"DialogueChangedByAnotherProgram",
                [](const TempFolder& g) {
                  // The file now holds three strings while the fixture's index knows two.
                  WriteFile(g / "Dialog.tlk", MakeDialogue({"a", "b", "c"}));
                },
                "Dialog.tlk has been changed by another program since Varnelle read it. Save "
                "again: Varnelle reads it first. Nothing was saved."},
        Refusal{"DamagedSinceStartUp",
                [](const TempFolder& g) {
                  std::string bytes = MakeDialogue({"a", "b"});
                  // Entry 1's length field sits at 18 + 26 + 22. Nine bytes from its offset run
                  // past the two bytes of string data.
                  PutU32(bytes, 18 + 26 + 22, 9);  // string 1 runs past the end
                  WriteFile(g / "Dialog.tlk", bytes);
                },
                "Dialog.tlk is not a dialogue file (string 1 runs past the end of the file). "
                "Nothing was saved.",
                true},
        Refusal{"ReadOnlyDialogueFile",
                [](const TempFolder& g) { testing::SetReadOnly(g / "Dialog.tlk", true); },
                "Dialog.tlk is read-only, so it cannot take the new texts. Nothing was saved."},
        Refusal{
            "NoItemFile", [](const TempFolder& g) { stdfs::remove(g / "RUBY.ITM"); },
            "Could not open RUBY.ITM: " + testing::MissingFileMessage() + ". Nothing was saved."},
        Refusal{"ShortItemFile", [](const TempFolder& g) { WriteFile(g / "RUBY.ITM", "ITM V1  "); },
                "RUBY.ITM is not an item file (it is too short to hold an item's texts). Nothing "
                "was saved."},
        Refusal{"ReadOnlyItem",
                [](const TempFolder& g) { testing::SetReadOnly(g / "RUBY.ITM", true); },
                "RUBY.ITM is read-only, so it cannot be pointed at new texts. Nothing was saved."},
        Refusal{"ReadOnlyGameFolder",
                [](const TempFolder& g) {
                  // SetReadOnly reports false where folders cannot be marked read-only.
                  if (!testing::SetReadOnly(g.path(), true)) {
                    GTEST_SKIP() << "this system keeps no read-only switch on folders";
                  }
                },
                "The game folder is read-only, so Dialog.tlk cannot be replaced. Nothing was "
                "saved."}),
    [](const auto& info) { return std::string(info.param.name); });

// A file system without hard links, as on a FAT or network drive.
class NoLinkFileSystem final : public testing::ForwardingFs {
 public:
  // Every hard-link attempt fails, so the save must finish by other file operations.
  Status Link(const std::string&, const std::string&) override { return Status::Error("no links"); }
};

// A failure at every single file operation of a save, with and without hard links: the
// dialogue file, its backup and the item are each exactly as before or exactly as after, the
// item never points past the end of the dialogue file, the index always matches the dialogue
// file on disk, and the user is told whenever the save did not complete.
TEST_F(SaveTest, FailureAtEveryStepLosesNothing) {
  for (bool links : {true, false}) {
    NoLinkFileSystem no_links;
    const Texts texts = {"Ruby", "Ruby of Ages", "A red stone.", "It glows.\r\nStill."};
    // The files after a save that completes.
    TempFolder reference_game;
    testing::FolderSnapshot after;
    {
      MakeGame({"a", "bb", "", "ccc"}, {0, -1, 2, 3});
      ASSERT_TRUE(Save(texts).status.ok());
      after = FolderContents(game_.path());
    }
    SCOPED_TRACE(links ? "with hard links" : "without hard links");
    // The cast gives both branches of the conditional the same type.
    FileSystem& base = links ? RealFileSystem() : static_cast<FileSystem&>(no_links);
    const int completed_at = testing::FailEachOperationInTurn(
        200,
        [&](FaultFileSystem& fs) {
          // Each round starts from a fresh folder, because the previous round may have left it
          // half-changed.
          stdfs::remove_all(game_.path());
          stdfs::create_directory(game_.path());
          MakeGame({"a", "bb", "", "ccc"}, {0, -1, 2, 3});
          const auto before = FolderContents(game_.path());
          SaveOutcome out = Save(texts, fs);
          const auto now = FolderContents(game_.path());
          // With no operation failed, the round ran the whole save, and it must report success.
          if (!fs.failed()) {
            EXPECT_TRUE(out.status.ok()) << out.status.message();
          }
          // A failure the save worked around must still end with every file as after.
          if (out.status.ok()) {
            EXPECT_EQ(now, after) << "success was reported, but files differ";
          }
          // The dialogue file and its backup are judged together as one group, and the item on its
          // own.
          testing::ExpectAsBeforeOrAfter(before, now, after, {"Dialog.tlk", "dialog.bak"},
                                         "RUBY.ITM");
          // The index is the index of the dialogue file on disk, and the item never points past it.
          auto disk = BuildStringIndex(RealFileSystem(), (game_ / "Dialog.tlk").string());
          ASSERT_TRUE(disk.ok()) << disk.message();
          EXPECT_EQ(disk->lengths, index_.lengths);
          EXPECT_EQ(disk->string_data_offset, index_.string_data_offset);
          // Every reference must name an existing strref of the file on disk.
          for (int32_t r : Refs()) EXPECT_LT(r, disk->count());
          if (!out.status.ok()) {
            EXPECT_FALSE(out.status.message().empty());
          }
        },
        base);
    // Only a walk that ends after round 20 shows the save went through more than 20 operations,
    // each failed once.
    EXPECT_GT(completed_at, 20) << "the walk should pass through every step of the save";
  }
}

}  // namespace
}  // namespace varnelle
