// Saves into game folders as players and other tools leave them: tables laid out in other ways
// than end to end, counts that lie, tables reached through links, shared and read-only files,
// leftovers planted under the save's scratch names, texts with tokens.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "items/item_refs.h"
#include "platform/bytes.h"
#include "strings/save.h"
#include "support/fixtures.h"
#include "support/folder_snapshot.h"
#include "support/save_fixture.h"

namespace varnelle {
namespace {

namespace stdfs = std::filesystem;
using testing::FolderContents;
using testing::GameReads;
using ::testing::HasSubstr;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

using testing::Texts;

// A table laid out by hand: (offset, length) entries over the data, and the count field given.
constexpr auto Table = &testing::MakeDialogueOfEntries;

class HostileSaveTest : public testing::SaveFixture {
 protected:
  SaveOutcome Save(const std::string& table, const Texts& texts, ItemRefs refs = {0, 0, 0, 0}) {
    Put({{"Dialog.tlk", table}});
    PutItem(refs);
    return SaveAgain(texts);
  }
  SaveOutcome SaveAgain(const Texts& texts) {
    Index();
    return SaveTexts(TablesIn(), texts);
  }
};

// However the old strings lie, the item gets four new strings holding its texts, every old
// string still reads as before, and the new file is what the game reads back.
TEST_F(HostileSaveTest, TablesNotLaidEndToEndKeepEveryStringAndTakeTheNewOnes) {
  struct Case {
    const char* what;
    std::string table;
    std::vector<std::string> old_texts;
    uint32_t new_offset;  // where the first new string goes in the string data
  } cases[] = {
      {"stored last to first",
       Table({{6, 3}, {4, 2}, {0, 4}}, "fghidebca", 3),
       {"bca", "de", "fghi"},
       9},
      {"two entries share a string", Table({{0, 5}, {0, 5}}, "Sword", 2), {"Sword", "Sword"}, 5},
      {"bytes after the last string", Table({{0, 2}}, "ok-junk", 1), {"ok"}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Unedited, the item's texts are the strings its references name.
    SaveOutcome out = Save(c.table, {c.old_texts[0], "", "", "new"}, {0, 0, 0, 0});
    ASSERT_TRUE(out.status.ok()) << out.status.message();
    const std::string now = ReadFile(game_ / "Dialog.tlk");
    std::vector<std::string> expected = c.old_texts;
    for (const char* t : {c.old_texts[0].c_str(), "", "", "new"}) expected.push_back(t);
    EXPECT_EQ(GameReads(now), expected);
    const uint32_t n = static_cast<uint32_t>(c.old_texts.size());
    EXPECT_EQ(Refs(), (ItemRefs{int32_t(n), int32_t(n + 1), int32_t(n + 2), int32_t(n + 3)}));
    EXPECT_EQ(ReadU32(now, 18 + 26 * n + 18), c.new_offset);
    // The old file stands whole inside the new one.
    const std::string old_data = c.table.substr(18 + 26 * n);
    EXPECT_EQ(now.substr(18 + 26 * (n + 4), old_data.size()), old_data);
    // The index the program kept is the index of the file now on disk.
    auto disk = BuildStringIndex(RealFileSystem(), (game_ / "Dialog.tlk").string());
    ASSERT_TRUE(disk.ok()) << disk.message();
    EXPECT_EQ(disk->offsets, index_.offsets);
    EXPECT_EQ(disk->lengths, index_.lengths);
    EXPECT_EQ(disk->string_data_size, index_.string_data_size);
  }
}

// The count written is the number of entries in the new file; a count that was wrong is named.
TEST_F(HostileSaveTest, AWrongCountIsPutRightAndNamed) {
  struct Case {
    uint32_t count_field;
    const char* note;  // empty when the count was right
  } cases[] = {
      {3, ""},
      {0,
       "Dialog.tlk's header gave its number of strings as 0, but it holds 3; the count is "
       "now right."},
      {0xFFFFFFFF, "Dialog.tlk's header gave its number of strings as 4294967295, but it holds 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count_field);
    SaveOutcome out =
        Save(Table({{0, 1}, {1, 1}, {2, 1}}, "abc", c.count_field), {"w", "x", "y", "z"});
    ASSERT_TRUE(out.status.ok()) << out.status.message();
    EXPECT_EQ(ReadU32(ReadFile(game_ / "Dialog.tlk"), 10), 7u);
    EXPECT_EQ(Refs(), (ItemRefs{3, 4, 5, 6}));
    if (*c.note) {
      ASSERT_EQ(out.notes.size(), 1u);
      EXPECT_THAT(out.notes[0], HasSubstr(c.note));
    } else {
      EXPECT_TRUE(out.notes.empty());
    }
  }
}

// New entries say they have text; a text holding a token the game replaces also says so, or the
// later games would show the token as it stands.
TEST_F(HostileSaveTest, EntriesOfTextsWithTokensCarryTheTokenFlag) {
  const Texts texts = {"Ruby", "<CHARNAME>'s Ruby", "<NO TEXT>", "Give it to <PRO_HIMHER>."};
  ASSERT_TRUE(Save(MakeDialogue({"a"}), texts).status.ok());
  const std::string now = ReadFile(game_ / "Dialog.tlk");
  const uint16_t expected[] = {3, 7, 3, 7};
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(ReadU16(now, 18 + 26 * (1 + k)), expected[k]) << k;
  for (const char* text : {"<", "<>", "a <b> c", "<ABC", "ABC>", "< ABC>"}) {
    EXPECT_FALSE(HoldsToken(text)) << text;
  }
  for (const char* text : {"<GABBER>", "x<DAY>y", "<<SIRMAAM>", "<A1_B>"}) {
    EXPECT_TRUE(HoldsToken(text)) << text;
  }
}

#ifndef _WIN32  // Not on Windows: links made with symlink(2), POSIX permission bits
mode_t Mode(const stdfs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

// Links and permissions: the file a name leads to is the one replaced, and it stays as the user
// set it up.
TEST_F(HostileSaveTest, LinksStayLinksAndFilesKeepTheirPermissions) {
  TempFolder shared;
  const std::string old_table = MakeDialogue({"a", "b"});
  WriteFile(shared / "Dialog.tlk", old_table);
  stdfs::create_symlink(shared / "Dialog.tlk", game_ / "Dialog.tlk");
  ::chmod((shared / "Dialog.tlk").c_str(), 0664);
  WriteFile(game_ / "RUBY.ITM", MakeItem({0, 0, 0, 0}));

  SaveOutcome out = SaveAgain({"w", "x", "y", "z"});
  ASSERT_TRUE(out.status.ok()) << out.status.message();
  EXPECT_TRUE(stdfs::is_symlink(game_ / "Dialog.tlk"));
  EXPECT_EQ(stdfs::read_symlink(game_ / "Dialog.tlk"), shared / "Dialog.tlk");
  EXPECT_EQ(GameReads(ReadFile(shared / "Dialog.tlk")),
            (std::vector<std::string>{"a", "b", "w", "x", "y", "z"}));
  EXPECT_EQ(Mode(shared / "Dialog.tlk"), 0664u);
  // The backup is the old bytes themselves, not a second link to the file that changed.
  EXPECT_FALSE(stdfs::is_symlink(game_ / "dialog.bak"));
  EXPECT_EQ(ReadFile(game_ / "dialog.bak"), old_table);
  // Nothing left beside the link or beside the file it leads to.
  EXPECT_EQ(FolderContents(shared.path()).size(), 1u);
  EXPECT_EQ(FolderContents(game_.path()).size(), 3u);
}

// Names planted where the save writes its scratch and backup files are never written through.
TEST_F(HostileSaveTest, LeftoversUnderTheSavesOwnNamesAreNeverFollowed) {
  struct Case {
    const char* what;
    std::function<void(const TempFolder& game, const stdfs::path& victim)> plant;
  } cases[] = {
      {"DialNew.tlk a link to another file",
       [](const TempFolder& g, const stdfs::path& v) {
         stdfs::create_symlink(v, g / "DialNew.tlk");
       }},
      {"dialog.bak.new a link to another file",
       [](const TempFolder& g, const stdfs::path& v) {
         stdfs::create_symlink(v, g / "dialog.bak.new");
       }},
      {"DialNew.tlk a link that leads nowhere",
       [](const TempFolder& g, const stdfs::path&) {
         stdfs::create_symlink(g / "nowhere", g / "DialNew.tlk");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder game;
    TempFolder elsewhere;
    WriteFile(elsewhere / "precious.txt", "keep me");
    WriteFile(game / "Dialog.tlk", MakeDialogue({"a"}));
    WriteFile(game / "RUBY.ITM", MakeItem({0, 0, 0, 0}));
    c.plant(game, elsewhere / "precious.txt");
    auto index = BuildStringIndex(RealFileSystem(), (game / "Dialog.tlk").string());
    ASSERT_TRUE(index.ok());
    SaveOutcome out =
        SaveItemTexts(RealFileSystem(), DialogueTablesIn(RealFileSystem(), game.prefix()),
                      (game / "RUBY.ITM").string(), {"w", "x", "y", "z"}, *index);
    ASSERT_TRUE(out.status.ok()) << out.status.message();
    EXPECT_EQ(ReadFile(elsewhere / "precious.txt"), "keep me");
    EXPECT_EQ(FolderContents(game.path()).size(), 3u);  // Dialog.tlk, dialog.bak, RUBY.ITM
  }
}

#endif  // _WIN32

// A backup that already was a second name of the table (an earlier program's doing) is replaced
// by the old table, and nothing is left beside it.
TEST_F(HostileSaveTest, ABackupThatIsTheTableItselfLeavesNothingBehind) {
  const std::string old_table = MakeDialogue({"a"});
  WriteFile(game_ / "Dialog.tlk", old_table);
  stdfs::create_hard_link(game_ / "Dialog.tlk", game_ / "dialog.bak");
  WriteFile(game_ / "RUBY.ITM", MakeItem({0, 0, 0, 0}));
  ASSERT_TRUE(SaveAgain({"w", "x", "y", "z"}).status.ok());
  EXPECT_EQ(ReadFile(game_ / "dialog.bak"), old_table);
  EXPECT_FALSE(stdfs::exists(game_ / "dialog.bak.new"));
  EXPECT_EQ(FolderContents(game_.path()).size(), 3u);
}

}  // namespace
}  // namespace varnelle
