// The history of saves as a file of the user's: where each game's is, a record appended whatever
// fails or the power does, and a damaged or foreign file read without a crash.
#include "history/history_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "games/scoped_environment.h"
#include "support/failure_walk.h"
#include "support/fixtures.h"
#include "support/power_cut_fs.h"

namespace varnelle {
namespace {

namespace stdfs = std::filesystem;
using ::testing::HasSubstr;
using testing::ReadFile;
using ::testing::StartsWith;
using testing::TempFolder;
using testing::WriteFile;

// Fills the eight strrefs consecutively from first_ref: refs_before gets first_ref to first_ref+3
// and refs_after gets first_ref+4 to first_ref+7. So RecordOf(x, 20) shows as x@24 in ItemsOf. An
// empty game is named by AppendSaveRecord, as the read-back check against file->game shows.
SaveRecord RecordOf(const std::string& item, int32_t first_ref, const std::string& game = "") {
  SaveRecord r;
  r.item = item;
  r.time = "2026-12-14T10:31:05Z";
  r.game = game;
  r.refs_before = {first_ref, first_ref + 1, first_ref + 2, first_ref + 3};
  r.refs_after = {first_ref + 4, first_ref + 5, first_ref + 6, first_ref + 7};
  return r;
}

// Reduces each record to its item and first refs_after strref, so order and identity compare as
// plain strings.
std::vector<std::string> ItemsOf(const History& history) {
  std::vector<std::string> items;
  for (const SaveRecord& r : history.records)
    items.push_back(r.item + "@" + std::to_string(r.refs_after[0]));
  return items;
}

// HistoryFileOf keys the file on the canonical game folder, so a trailing slash or a symbolic link
// gives the same file. The file is named history/<16 characters>.jsonl under the data folder, and
// a different game folder gets a different name. An empty data folder is an error.
TEST(HistoryFileTest, EachGameHasOneFileWhateverTheWayToItsFolder) {
  TempFolder data, games;
  stdfs::create_directories(games / "BG");
  stdfs::create_directories(games / "BG2");
  FileSystem& fs = RealFileSystem();
  auto bg = HistoryFileOf(fs, data.path().string(), (games / "BG").string() + "/");
  ASSERT_TRUE(bg.ok()) << bg.message();
  EXPECT_EQ(bg->game, stdfs::canonical(games / "BG").string());
  EXPECT_EQ(stdfs::path(bg->path).parent_path(), data / "history");
  EXPECT_EQ(stdfs::path(bg->path).extension(), ".jsonl");
  EXPECT_EQ(stdfs::path(bg->path).stem().string().size(), 16u);
#ifndef _WIN32
  stdfs::create_directory_symlink(games / "BG", games / "link");
  auto linked = HistoryFileOf(fs, data.path().string(), (games / "link").string());
  ASSERT_TRUE(linked.ok());
  EXPECT_EQ(linked->path, bg->path);
#endif
  auto other = HistoryFileOf(fs, data.path().string(), (games / "BG2").string());
  ASSERT_TRUE(other.ok());
  EXPECT_NE(other->path, bg->path);
  auto nowhere = HistoryFileOf(fs, "", (games / "BG").string());
  ASSERT_FALSE(nowhere.ok());
  EXPECT_THAT(nowhere.message(), HasSubstr("The history of saves is not kept"));
}

// On Windows the folder is Varnelle under LOCALAPPDATA. Elsewhere it is Varnelle under
// XDG_DATA_HOME, or under HOME/.local/share when that variable is unset or empty. It is empty when
// neither variable gives a place.
TEST(HistoryFileTest, TheDataFolderIsTheUsersOwn) {
  testing::ScopedEnvironment environment;
#ifdef _WIN32
  environment.Set("LOCALAPPDATA", "C:\\Users\\ann\\AppData\\Local");
  EXPECT_EQ(DataFolderFromEnvironment(), "C:\\Users\\ann\\AppData\\Local\\Varnelle");
  environment.Set("LOCALAPPDATA", std::nullopt);
  EXPECT_EQ(DataFolderFromEnvironment(), "");
#else
  struct Case {
    std::optional<std::string> data_home, home;
    std::string folder;
  } cases[] = {
      {"/data", "/home/ann", "/data/Varnelle"},
      {std::nullopt, "/home/ann", "/home/ann/.local/share/Varnelle"},
      {"", "/home/ann", "/home/ann/.local/share/Varnelle"},
      {std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    environment.Set("XDG_DATA_HOME", c.data_home);
    environment.Set("HOME", c.home);
    EXPECT_EQ(DataFolderFromEnvironment(), c.folder);
  }
#endif
}

// The first record makes the folders and the file; the next go after it; a reader asks for all
// or for one item.
TEST(HistoryFileTest, RecordsAreAppendedAndReadBackOldestFirst) {
  // The data folder does not exist yet. Reading before any append gives an empty history with
  // nothing skipped, and the first append makes the folders.
  TempFolder data, game;
  FileSystem& fs = RealFileSystem();
  auto file = HistoryFileOf(fs, (data / "share/Varnelle").string(), game.path().string());
  ASSERT_TRUE(file.ok());
  auto empty = ReadHistory(fs, *file);
  ASSERT_TRUE(empty.ok()) << empty.message();
  EXPECT_TRUE(empty->records.empty());
  EXPECT_EQ(empty->skipped, 0u);

  ASSERT_TRUE(AppendSaveRecord(fs, *file, RecordOf("SW1H01.ITM", 0)).ok());
  ASSERT_TRUE(AppendSaveRecord(fs, *file, RecordOf("RING01.ITM", 10)).ok());
  ASSERT_TRUE(AppendSaveRecord(fs, *file, RecordOf("SW1H01.ITM", 20)).ok());
  auto all = ReadHistory(fs, *file);
  ASSERT_TRUE(all.ok()) << all.message();
  EXPECT_EQ(ItemsOf(*all),
            (std::vector<std::string>{"SW1H01.ITM@4", "RING01.ITM@14", "SW1H01.ITM@24"}));
  EXPECT_EQ(all->records[0].game, file->game);  // every record names its game
  // Versions are counted per item in file order, so the second SW1H01.ITM record is 2 while
  // RING01.ITM is 1.
  EXPECT_EQ(VersionNumbers(all->records), (std::vector<int>{1, 1, 2}));
  auto one = ReadHistory(fs, *file, "SW1H01.ITM");
  ASSERT_TRUE(one.ok());
  EXPECT_EQ(ItemsOf(*one), (std::vector<std::string>{"SW1H01.ITM@4", "SW1H01.ITM@24"}));
  // Each append adds exactly one newline-terminated line.
  const std::string bytes = ReadFile(file->path);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 3);
}

// Any bytes may be in the file: what is not a record of this game is skipped and counted, and the
// records around it are read, fed whole or a byte at a time.
TEST(HistoryFileTest, DamagedAndForeignLinesAreSkippedAndCounted) {
  // Each case is fed whole, one byte at a time and in 7-byte pieces. A line split across Feed
  // calls must therefore be joined before it is judged.
  const std::string game = "/games/BG";
  const std::string a = SaveRecordLine(RecordOf("SW1H01.ITM", 0, game));
  const std::string b = SaveRecordLine(RecordOf("SW1H01.ITM", 20, game));
  const std::string other_item = SaveRecordLine(RecordOf("RING01.ITM", 10, game));
  const std::string other_game = SaveRecordLine(RecordOf("SW1H01.ITM", 30, "/games/BG2"));
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> all;  // the records read for every item
    size_t skipped_all;
    // A damaged line counts against the one-item reader only when it cannot be told apart as
    // another item's: the cut RING01.ITM line is skipped for all items but not counted for
    // SW1H01.ITM.
    size_t skipped_one;  // for SW1H01.ITM alone
  } cases[] = {
      {"whole", a + "\n" + b + "\n", {"SW1H01.ITM@4", "SW1H01.ITM@24"}, 0, 0},
      {"CR LF and blank lines",
       "\n" + a + "\r\n\r\n  \n" + b,
       {"SW1H01.ITM@4", "SW1H01.ITM@24"},
       0,
       0},
      {"an unfinished last line", a + "\n" + b.substr(0, 40), {"SW1H01.ITM@4"}, 1, 1},
      {"garbage between",
       a + "\n\x01\xFFnot json\n" + b + "\n",
       {"SW1H01.ITM@4", "SW1H01.ITM@24"},
       1,
       1},
      {"a record cut short", a.substr(0, 60) + "\n" + b + "\n", {"SW1H01.ITM@24"}, 1, 1},
      {"another game's record", a + "\n" + other_game + "\n", {"SW1H01.ITM@4"}, 1, 1},
      {"another item's record, damaged",
       other_item.substr(0, 50) + "\n" + a + "\n",
       {"SW1H01.ITM@4"},
       1,
       0},
      {"a line too long",
       a + "\n" + std::string(kMaxRecordLine + 10, 'x') + "\n" + b,
       {"SW1H01.ITM@4", "SW1H01.ITM@24"},
       1,
       1},
      {"a last line too long",
       a + "\n" + std::string(kMaxRecordLine + 1, 'x'),
       {"SW1H01.ITM@4"},
       1,
       1},
      {"other items", other_item + "\n" + a + "\n", {"RING01.ITM@14", "SW1H01.ITM@4"}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // c.bytes.size() plus one makes the first piece take the whole text.
    for (const size_t piece : {c.bytes.size() + 1, size_t{1}, size_t{7}}) {
      HistoryReader all(game, ""), one(game, "SW1H01.ITM");
      for (size_t at = 0; at < c.bytes.size(); at += piece) {
        all.Feed(std::string_view(c.bytes).substr(at, piece));
        one.Feed(std::string_view(c.bytes).substr(at, piece));
      }
      // Finish settles a last line with no newline: a whole record is kept, while a cut record or
      // an overlong line is counted as skipped.
      const History read_all = all.Finish();
      const History read_one = one.Finish();
      EXPECT_EQ(ItemsOf(read_all), c.all);
      EXPECT_EQ(read_all.skipped, c.skipped_all);
      std::vector<std::string> own;
      for (const std::string& item : c.all) {
        if (item.starts_with("SW1H01")) own.push_back(item);
      }
      EXPECT_EQ(ItemsOf(read_one), own);
      EXPECT_EQ(read_one.skipped, c.skipped_one);
    }
  }
  // The sentence is empty when nothing was skipped, and otherwise gives the count and the file
  // path, with line in the singular for one.
  History two;
  two.skipped = 2;
  EXPECT_EQ(SkippedLinesSentence(two, {"/data/history/0123456789abcdef.jsonl", game}),
            "2 lines of the history of saves (/data/history/0123456789abcdef.jsonl) could not be "
            "read and are left out.");
  two.skipped = 1;
  EXPECT_THAT(SkippedLinesSentence(two, {"h.jsonl", game}), StartsWith("1 line of the history"));
  EXPECT_EQ(SkippedLinesSentence(History{}, {"h.jsonl", game}), "");
}

// A power cut in the middle of an append left half a line: it stays a damaged line of its own,
// and the next record is whole after it.
TEST(HistoryFileTest, AnAppendAfterAnUnfinishedLineStartsALineOfItsOwn) {
  // The file ends in 30 bytes of a record with no newline. The append must start a new line so the
  // half line stays apart, leaving two whole records and one skipped line.
  TempFolder data;
  const HistoryFile file{(data / "history.jsonl").string(), "/games/BG"};
  const std::string first = SaveRecordLine(RecordOf("SW1H01.ITM", 0, file.game));
  WriteFile(file.path, first + "\n" + first.substr(0, 30));
  ASSERT_TRUE(AppendSaveRecord(RealFileSystem(), file, RecordOf("SW1H01.ITM", 20)).ok());
  auto read = ReadHistory(RealFileSystem(), file);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(ItemsOf(*read), (std::vector<std::string>{"SW1H01.ITM@4", "SW1H01.ITM@24"}));
  EXPECT_EQ(read->skipped, 1u);
}

// A record that cannot be written fails at any step with one sentence, after a save that was made
// all the same; the history then holds what it held, or that and the whole new record.
TEST(HistoryFileTest, AFailedRecordSaysSoOnceAndLeavesTheHistoryWhole) {
  // FailEachOperationInTurn runs the body once per round, with a different file system operation
  // failing each time, so the body first resets the folders. Any failure must give the one
  // sentence naming the path. The file must then hold the old content or the old content plus the
  // whole new record.
  for (const bool history_there : {true, false}) {
    SCOPED_TRACE(history_there ? "a history already there" : "the first record");
    TempFolder data;
    const HistoryFile file{(data / "share/Varnelle/history/0123.jsonl").string(), "/games/BG"};
    const std::string before = SaveRecordLine(RecordOf("RING01.ITM", 10, file.game)) + "\n";
    const std::string after = before + SaveRecordLine(RecordOf("SW1H01.ITM", 0, file.game)) + "\n";
    const int rounds = testing::FailEachOperationInTurn(40, [&](FileSystem& fs) {
      stdfs::remove_all(data / "share");
      if (history_there) {
        stdfs::create_directories(stdfs::path(file.path).parent_path());
        WriteFile(file.path, before);
      }
      const Status st = AppendSaveRecord(fs, file, RecordOf("SW1H01.ITM", 0));
      const std::string now = stdfs::exists(file.path) ? ReadFile(file.path) : "<none>";
      if (st.ok()) {
        EXPECT_EQ(now, history_there ? after : after.substr(before.size()));
        return;
      }
      EXPECT_THAT(st.message(), StartsWith("The save was made, but the history of saves could "
                                           "not record it, so it will not list this version (" +
                                           file.path + ": "));
      if (history_there) {
        EXPECT_THAT(now, ::testing::AnyOf(before, after));
      } else {
        EXPECT_THAT(now, ::testing::AnyOf("<none>", after.substr(before.size())));
      }
    });
    // More than three rounds shows the append went through several operations that could each
    // fail.
    EXPECT_GT(rounds, 3);
  }
}

// The power goes at any step of an append: after the restart the history reads whole, with or
// without the new record.
TEST(HistoryFileTest, APowerCutLeavesTheHistoryReadable) {
  // Power is cut after operation k, for a growing k. DropUnflushed then loses whatever was not
  // made durable, and the history must still read with nothing skipped.
  for (const bool history_there : {true, false}) {
    SCOPED_TRACE(history_there ? "a history already there" : "the first record");
    const HistoryFile file{"/data/share/Varnelle/history/0123.jsonl", "/games/BG"};
    const std::string before = SaveRecordLine(RecordOf("RING01.ITM", 10, file.game)) + "\n";
    int k = 1;
    // done turns true once the append finishes before the cut, ending the loop.
    for (bool done = false; !done && k < 40; ++k) {
      SCOPED_TRACE("power cut after operation " + std::to_string(k));
      testing::PowerCutFileSystem fs;
      fs.MakeFolderDurably("/data");
      if (history_there) {
        for (const char* folder :
             {"/data/share", "/data/share/Varnelle", "/data/share/Varnelle/history"}) {
          fs.MakeFolderDurably(folder);
        }
        fs.PutDurably(file.path, before);
      }
      fs.CutPowerAfter(k);
      (void)AppendSaveRecord(fs, file, RecordOf("SW1H01.ITM", 0));
      done = !fs.power_cut();
      fs.DropUnflushed();
      auto read = ReadHistory(fs, file);
      ASSERT_TRUE(read.ok()) << read.message();
      EXPECT_EQ(read->skipped, 0u);
      std::vector<std::string> old;
      if (history_there) old.push_back("RING01.ITM@14");
      std::vector<std::string> with_new = old;
      with_new.push_back("SW1H01.ITM@4");
      // A completed append must have made its record durable, while an interrupted one may leave
      // it out.
      if (done) {
        EXPECT_EQ(ItemsOf(*read), with_new);
      } else {
        EXPECT_THAT(ItemsOf(*read), ::testing::AnyOf(old, with_new));
      }
    }
    // k beyond 3 shows several operations were each tried as the point of the cut.
    EXPECT_GT(k, 3);
  }
}

}  // namespace
}  // namespace varnelle
