// The lock a save holds on the game, and what a save does about what it finds under its own
// scratch names and about a table another program changed while it wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "items/item_refs.h"
#include "strings/save.h"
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

class SaveLockTest : public testing::SaveFixture {
 protected:
  // A game of two tables and one item; with chitin.key, as every real game, or without.
  void MakeGame(bool key) {
    if (key) Put({{"chitin.key", "KEY V1  "}});
    Put({{"Dialog.tlk", MakeDialogue({"a", "b"})}, {"dialogF.tlk", MakeDialogue({"a", "b"})}});
    PutItem({0, 1, -1, -1});
    Index();
  }
  DialogueTables Tables(FileSystem& fs = RealFileSystem()) {
    DialogueTables tables = TablesIn(fs);
    tables.lock_wait = std::chrono::milliseconds(50);
    return tables;
  }
  SaveOutcome Save(const Texts& texts, FileSystem& fs = RealFileSystem()) {
    return SaveTexts(Tables(fs), texts, fs);
  }
};

// While another program holds the game's lock, a save waits for it, then gives up with nothing
// written; once the lock is let go, the same save goes through. With chitin.key the lock is
// taken on it, without one on the game folder.
TEST_F(SaveLockTest, ASaveWaitsForTheLockThenGivesUpWithNothingWritten) {
  for (bool key : {true, false}) {
    SCOPED_TRACE(key ? "chitin.key" : "no chitin.key");
#ifdef _WIN32
    // Windows cannot lock a folder: there only a game's chitin.key keeps two saves apart.
    if (!key) continue;
#endif
    stdfs::remove_all(game_.path());
    stdfs::create_directory(game_.path());
    MakeGame(key);
    const auto before = FolderContents(game_.path());
    {
      auto held = LockDialogueTables(RealFileSystem(), Tables());
      ASSERT_TRUE(held.ok()) << held.message();
      SaveOutcome out = Save({"w", "x", "y", "z"});
      EXPECT_EQ(out.status.message(), "Another program is saving into this game; try again.");
      EXPECT_FALSE(out.dialogue_replaced);
      EXPECT_EQ(FolderContents(game_.path()), before);
      EXPECT_EQ(index_.count(), 2);
    }
    SaveOutcome out = Save({"w", "x", "y", "z"});
    ASSERT_TRUE(out.status.ok()) << out.status.message();
    EXPECT_EQ(Refs(), (ItemRefs{2, 3, 4, 5}));
  }
}

// The lock is one more step that can fail; so are the new looks at the tables and the removal
// of what a killed save left. Whatever fails, the game is as before or as after, and a lock
// that could not be taken says why and that nothing was saved.
TEST_F(SaveLockTest, AFailureAtEveryStepLeavesTheGameAsBeforeOrAsAfter) {
  auto plant = [&] {
    stdfs::remove_all(game_.path());
    stdfs::create_directory(game_.path());
    MakeGame(true);
    WriteFile(game_ / "DialNew.tlk", std::string(3000, 'k'));
    WriteFile(game_ / "DialFNew.tlk", std::string(3000, 'k'));
    WriteFile(game_ / "dialog.bak.new", "left by a killed save");
  };
  plant();
  ASSERT_TRUE(Save({"w", "x", "y", "z"}).status.ok());
  const auto after = FolderContents(game_.path());
  EXPECT_FALSE(after.count("DialNew.tlk") || after.count("DialFNew.tlk") ||
               after.count("dialog.bak.new"));
  bool lock_failed = false;
  const int completed_at = testing::FailEachOperationInTurn(200, [&](FaultFileSystem& fs) {
    plant();
    const auto before = FolderContents(game_.path());
    SaveOutcome out = Save({"w", "x", "y", "z"}, fs);
    const auto now = FolderContents(game_.path());
    if (std::any_of(fs.log().begin(), fs.log().end(),
                    [](const std::string& step) { return step.starts_with("FAILED lock"); })) {
      lock_failed = true;
      EXPECT_TRUE(out.status.message().starts_with(
          "The game's dialogue tables could not be locked against other programs' saves: "))
          << out.status.message();
      EXPECT_TRUE(out.status.message().ends_with("Nothing was saved.")) << out.status.message();
      EXPECT_EQ(now, before);
    }
    if (out.status.ok()) {
      EXPECT_EQ(now, after);
    }
    for (const char* name : {"Dialog.tlk", "dialogF.tlk", "RUBY.ITM"}) {
      EXPECT_TRUE(now.at(name) == before.at(name) || now.at(name) == after.at(name)) << name;
    }
    // The item points at its new strings only once both tables hold them.
    if (now.at("RUBY.ITM") == after.at("RUBY.ITM")) {
      EXPECT_EQ(now.at("Dialog.tlk"), after.at("Dialog.tlk"));
      EXPECT_EQ(now.at("dialogF.tlk"), after.at("dialogF.tlk"));
    }
  });
  EXPECT_GT(completed_at, 0);
  EXPECT_TRUE(lock_failed);
}

// Under the lock, a plain file under one of the save's own scratch names is a killed save's
// leftover and goes, even one this save would not write (DialFNew.tlk beside a game without a
// female table). A link or a folder of such a name is nobody's leftover and stays as it is.
TEST_F(SaveLockTest, LeftoversOfAKilledSaveGoButLinksAndFoldersStay) {
  WriteFile(game_ / "Dialog.tlk", MakeDialogue({"a"}));
  WriteFile(game_ / "RUBY.ITM", MakeItem({0, 0, 0, 0}));
  WriteFile(game_ / "DialFNew.tlk", std::string(5000, 'k'));
  WriteFile(game_ / "DIALNEW.TLK", std::string(5000, 'k'));
  WriteFile(game_ / "dialog.bak.new", "left by a killed save");
  index_ = BuildStringIndex(RealFileSystem(), (game_ / "Dialog.tlk").string()).value();
  ASSERT_TRUE(Save({"w", "x", "y", "z"}).status.ok());
  EXPECT_EQ(FolderContents(game_.path()).size(), 3u);  // Dialog.tlk, dialog.bak, RUBY.ITM

#ifndef _WIN32
  TempFolder elsewhere;
  WriteFile(elsewhere / "precious.txt", "keep me");
  stdfs::create_symlink(elsewhere / "precious.txt", game_ / "DialFNew.tlk");
  stdfs::create_directory(game_ / "dialog.bak.new");
  // The folder is refused as before, and nothing is changed.
  const auto before = FolderContents(game_.path());
  SaveOutcome refused = Save({"w", "x", "y", "z"});
  EXPECT_FALSE(refused.status.ok());
  EXPECT_EQ(FolderContents(game_.path()), before);
  stdfs::remove(game_ / "dialog.bak.new");
  ASSERT_TRUE(Save({"w", "x", "y", "z"}).status.ok());
  EXPECT_TRUE(stdfs::is_symlink(game_ / "DialFNew.tlk"));
  EXPECT_EQ(ReadFile(elsewhere / "precious.txt"), "keep me");
#endif
}

// A program that takes no lock (a mod installer) changes a table while the save writes, or
// just after the save opened it: the save then puts nothing in place and keeps no backup, so
// that what that program wrote is kept, and so is the backup of the save before.
class ChangingFs final : public testing::ForwardingFs {
 public:
  std::function<void()> change;
  bool at_open = false;  // just after Dialog.tlk is opened; otherwise as DialNew.tlk is made
  Result<std::unique_ptr<ReadableFile>> OpenForReading(const std::string& p) override {
    auto file = ForwardingFs::OpenForReading(p);
    if (change && at_open && p.ends_with("Dialog.tlk")) std::exchange(change, nullptr)();
    return file;
  }
  Result<std::unique_ptr<WritableFile>> CreateNew(const std::string& p) override {
    if (change && !at_open && p.ends_with("DialNew.tlk")) std::exchange(change, nullptr)();
    return ForwardingFs::CreateNew(p);
  }
};

TEST_F(SaveLockTest, ATableChangedByAnotherProgramDuringTheSaveIsKept) {
#ifdef _WIN32
  // Windows lets no program rename a file over the table while the save holds it open.
  GTEST_SKIP() << "the table cannot be replaced while the save reads it";
#endif
  struct Case {
    const char* what;
    std::function<void(const TempFolder&)> change;
    bool at_open = false;
    const char* table = "Dialog.tlk";
  } cases[] = {
      {"strings appended in place",
       [](const TempFolder& g) { WriteFile(g / "Dialog.tlk", MakeDialogue({"a", "b", "mod"})); }},
      {"replaced by a file of the same bytes",
       [](const TempFolder& g) {
         WriteFile(g / "other.tlk", ReadFile(g / "Dialog.tlk"));
         stdfs::rename(g / "other.tlk", g / "Dialog.tlk");
       }},
      {"the female table replaced",
       [](const TempFolder& g) {
         WriteFile(g / "other.tlk", MakeDialogue({"a", "b", "mod"}));
         stdfs::rename(g / "other.tlk", g / "dialogF.tlk");
       },
       false, "dialogF.tlk"},
      // Same size and count; only the file (and its bytes) tell.
      {"replaced just after the save opened it",
       [](const TempFolder& g) {
         WriteFile(g / "other.tlk", MakeDialogue({"a", "m"}));
         stdfs::rename(g / "other.tlk", g / "Dialog.tlk");
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stdfs::remove_all(game_.path());
    stdfs::create_directory(game_.path());
    MakeGame(true);
    WriteFile(game_ / "dialog.bak", "the backup of the save before");
    ChangingFs fs;
    fs.change = [&] { c.change(game_); };
    fs.at_open = c.at_open;
    SaveOutcome out = Save({"w", "x", "y", "z"}, fs);
    const std::string table = c.table;
    EXPECT_EQ(out.status.message(),
              "Another program changed " + table +
                  " while the texts were being saved, so they were not put in; try again. "
                  "Dialog.tlk and dialogF.tlk were not changed.");
    EXPECT_FALSE(out.dialogue_replaced);
    EXPECT_EQ(Refs(), (ItemRefs{0, 1, -1, -1}));
    EXPECT_FALSE(stdfs::exists(game_ / "DialNew.tlk"));
    EXPECT_FALSE(stdfs::exists(game_ / "DialFNew.tlk"));
    EXPECT_EQ(ReadFile(game_ / "dialog.bak"), "the backup of the save before");
    EXPECT_FALSE(stdfs::exists(game_ / "dialogF.bak"));
    EXPECT_FALSE(stdfs::exists(game_ / "dialog.bak.new"));
    EXPECT_FALSE(stdfs::exists(game_ / "dialogF.bak.new"));
    EXPECT_EQ(index_.count(), 2);
  }
}

}  // namespace
}  // namespace varnelle
