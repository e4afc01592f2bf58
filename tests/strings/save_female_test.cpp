// Games with a female-protagonist table beside the dialogue table: every save appends the same
// four strings to both, at the same strrefs, keeps a backup of each, and first brings a table
// that fell behind in step with the other.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "items/item_refs.h"
#include "platform/bytes.h"
#include "strings/save.h"
#include "support/failure_walk.h"
#include "support/fault_fs.h"
#include "support/fixtures.h"
#include "support/folder_snapshot.h"
#include "support/save_fixture.h"

namespace varnelle {
namespace {

namespace stdfs = std::filesystem;
using testing::FaultFileSystem;
using testing::FolderContents;
using testing::GameReads;
using ::testing::HasSubstr;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

const std::array<std::string, 4> kTexts = {"Ruby", "<CHARNAME>'s Ruby", "", "It glows."};

class FemaleTableTest : public testing::SaveFixture {
 protected:
  void MakeGame(const std::vector<std::string>& male, const std::vector<std::string>& female) {
    Put({{"Dialog.tlk", MakeDialogue(male)}, {"dialogF.tlk", MakeDialogue(female)}});
    PutItem({0, 0, 0, 0});
  }
  SaveOutcome Save(FileSystem& fs = RealFileSystem()) {
    Index();
    return SaveTexts(TablesIn(), kTexts, fs);
  }
};

TEST_F(FemaleTableTest, TheFemaleTableIsFoundWhateverItsLetterCase) {
  for (const char* name : {"dialogF.tlk", "dialogf.tlk", "DIALOGF.TLK"}) {
    TempFolder game;
    WriteFile(game / "Dialog.tlk", MakeDialogue({}));
    WriteFile(game / name, MakeDialogue({}));
#ifdef _WIN32  // which finds the name whatever its case, so it is kept as the program spells it
    EXPECT_EQ(DialogueTablesIn(RealFileSystem(), game.prefix()).female,
              game.prefix() + "dialogF.tlk");
#else
    EXPECT_EQ(DialogueTablesIn(RealFileSystem(), game.prefix()).female, (game / name).string());
#endif
  }
  TempFolder without;
  WriteFile(without / "Dialog.tlk", MakeDialogue({}));
  EXPECT_EQ(DialogueTablesIn(RealFileSystem(), without.prefix()).female, "");
}

// Both tables byte for byte: each is its old self with the same four entries and strings added
// at the same strrefs, and each keeps its backup.
TEST_F(FemaleTableTest, BothTablesTakeTheSameStringsAtTheSameStrrefs) {
  const std::vector<std::string> male = {"He", "his sword"};
  const std::vector<std::string> female = {"She", "her sword"};
  MakeGame(male, female);
  SaveOutcome out = Save();
  ASSERT_TRUE(out.status.ok()) << out.status.message();
  EXPECT_TRUE(out.notes.empty());
  EXPECT_EQ(Refs(), (ItemRefs{2, 3, 4, 5}));
  for (const auto& [name, old_strings] : {std::pair{"Dialog.tlk", male}, {"dialogF.tlk", female}}) {
    SCOPED_TRACE(name);
    const std::string old_table = MakeDialogue(old_strings);
    const std::string now = ReadFile(game_ / name);
    std::vector<std::string> expected = old_strings;
    expected.insert(expected.end(), kTexts.begin(), kTexts.end());
    EXPECT_EQ(GameReads(now), expected);
    EXPECT_EQ(ReadU32(now, 10), 6u);
    const uint16_t flags[] = {3, 7, 3, 3};
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(ReadU16(now, 18 + 26 * (2 + k)), flags[k]);
    // The old table, its string data moved on by the four new entries, and the texts after.
    EXPECT_EQ(now.substr(0, 10), old_table.substr(0, 10));
    EXPECT_EQ(now.substr(18, 52), old_table.substr(18, 52));
    EXPECT_EQ(now.substr(18 + 26 * 6),
              old_table.substr(18 + 26 * 2) + "Ruby<CHARNAME>'s RubyIt glows.");
  }
  EXPECT_EQ(ReadFile(game_ / "dialog.bak"), MakeDialogue(male));
  EXPECT_EQ(ReadFile(game_ / "dialogF.bak"), MakeDialogue(female));
  EXPECT_EQ(FolderContents(game_.path()).size(), 5u);
}

// A table that fell behind (another tool's edit, or a save cut off between its two renames)
// takes the other table's missing entries, texts and all, before the new strings, so the new
// strings stand at the same strrefs in both; the user is told.
TEST_F(FemaleTableTest, ATableThatFellBehindIsBroughtInStep) {
  struct Case {
    std::vector<std::string> male, female;
    std::vector<std::string> male_after, female_after;  // before the four new strings
    const char* note;
  } cases[] = {
      {{"He", "his", "him"},
       {"She"},
       {"He", "his", "him"},
       {"She", "his", "him"},
       "dialogF.tlk held 2 strings fewer than Dialog.tlk; they were copied into it from "
       "Dialog.tlk"},
      {{"He"},
       {"She", "her"},
       {"He", "her"},
       {"She", "her"},
       "Dialog.tlk held 1 string fewer than dialogF.tlk; it was copied into it from dialogF.tlk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    MakeGame(c.male, c.female);
    SaveOutcome out = Save();
    ASSERT_TRUE(out.status.ok()) << out.status.message();
    ASSERT_EQ(out.notes.size(), 1u);
    EXPECT_THAT(out.notes[0], HasSubstr(c.note));
    const int32_t n = static_cast<int32_t>(c.male_after.size());
    EXPECT_EQ(Refs(), (ItemRefs{n, n + 1, n + 2, n + 3}));
    std::vector<std::string> male_expected = c.male_after, female_expected = c.female_after;
    male_expected.insert(male_expected.end(), kTexts.begin(), kTexts.end());
    female_expected.insert(female_expected.end(), kTexts.begin(), kTexts.end());
    EXPECT_EQ(GameReads(ReadFile(game_ / "Dialog.tlk")), male_expected);
    EXPECT_EQ(GameReads(ReadFile(game_ / "dialogF.tlk")), female_expected);
    // The index is the index of the main table now on disk.
    auto disk = BuildStringIndex(RealFileSystem(), (game_ / "Dialog.tlk").string());
    ASSERT_TRUE(disk.ok());
    EXPECT_EQ(disk->lengths, index_.lengths);
    EXPECT_EQ(disk->offsets, index_.offsets);
    // In step now: the next save says nothing more.
    EXPECT_TRUE(Save().notes.empty());
  }
}

// A text the user left alone keeps each table's own wording: a female main character keeps
// hers. A changed text goes into both.
TEST_F(FemaleTableTest, UntouchedTextsKeepTheFemaleTablesOwnWording) {
  WriteFile(game_ / "Dialog.tlk", MakeDialogue({"He", "His ring", "A ring he wears."}));
  WriteFile(game_ / "dialogF.tlk", MakeDialogue({"She", "Her ring", "A ring she wears."}));
  WriteFile(game_ / "RUBY.ITM", MakeItem({1, 1, 2, -1}));
  auto index = BuildStringIndex(RealFileSystem(), (game_ / "Dialog.tlk").string());
  ASSERT_TRUE(index.ok());
  // Unidentified name and description as they were; identified name and description changed.
  SaveOutcome out =
      SaveItemTexts(RealFileSystem(), DialogueTablesIn(RealFileSystem(), game_.prefix()),
                    (game_ / "RUBY.ITM").string(),
                    {"His ring", "Ruby ring", "A ring he wears.", "It glows."}, *index);
  ASSERT_TRUE(out.status.ok()) << out.status.message();
  EXPECT_EQ(Refs(), (ItemRefs{3, 4, 5, 6}));
  const auto male = GameReads(ReadFile(game_ / "Dialog.tlk"));
  const auto female = GameReads(ReadFile(game_ / "dialogF.tlk"));
  EXPECT_EQ(std::vector<std::string>(male.begin() + 3, male.end()),
            (std::vector<std::string>{"His ring", "Ruby ring", "A ring he wears.", "It glows."}));
  EXPECT_EQ(std::vector<std::string>(female.begin() + 3, female.end()),
            (std::vector<std::string>{"Her ring", "Ruby ring", "A ring she wears.", "It glows."}));
  // One language: nothing to say of languages.
  EXPECT_EQ(out.languages_sentence, "");
}

TEST_F(FemaleTableTest, ADamagedOrReadOnlyFemaleTableStopsTheSaveBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::function<void(const TempFolder&)> damage;
    const char* says;
  } cases[] = {
      {"not a table", [](const TempFolder& g) { WriteFile(g / "dialogF.tlk", "junk"); },
       "dialogF.tlk is not a dialogue file"},
      {"a string it must lend runs past its end",
       [](const TempFolder& g) {
         std::string female = MakeDialogue({"She", "her", "hers"});
         PutU32(female, 18 + 26 * 2 + 22, 99);
         WriteFile(g / "dialogF.tlk", female);
         WriteFile(g / "Dialog.tlk", MakeDialogue({"He"}));
       },
       "dialogF.tlk is not a dialogue file (string 2 runs past the end of the file)"},
      {"read-only",
       [](const TempFolder& g) { stdfs::permissions(g / "dialogF.tlk", stdfs::perms::owner_read); },
       "dialogF.tlk is read-only, so it cannot take the new texts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeGame({"He", "his"}, {"She", "her"});
    c.damage(game_);
    testing::ExpectRefusedWithNothingWritten(game_.path(), [&] { return Save().status; }, c.says);
    stdfs::permissions(game_ / "dialogF.tlk", stdfs::perms::owner_all);
  }
}

// A failure at every single file operation of a two-table save: each table and the item exactly
// as before or as after, the item never pointing past either table.
TEST_F(FemaleTableTest, FailureAtEveryStepLosesNothing) {
  MakeGame({"He", "his", "him"}, {"She"});
  ASSERT_TRUE(Save().status.ok());
  const auto after = FolderContents(game_.path());
  const int completed_at = testing::FailEachOperationInTurn(300, [&](FaultFileSystem& fs) {
    stdfs::remove_all(game_.path());
    stdfs::create_directory(game_.path());
    MakeGame({"He", "his", "him"}, {"She"});
    const auto before = FolderContents(game_.path());
    SaveOutcome out = Save(fs);
    testing::ExpectAsBeforeOrAfter(before, FolderContents(game_.path()), after,
                                   {"Dialog.tlk", "dialogF.tlk"}, "RUBY.ITM");
    if (!out.status.ok()) {
      EXPECT_FALSE(out.status.message().empty());
    }
  });
  EXPECT_GT(completed_at, 30) << "the walk should pass through every step of the save";
}

}  // namespace
}  // namespace varnelle
