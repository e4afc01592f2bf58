#include "platform/file_toolkit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "support/fixtures.h"

namespace varnelle {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;
namespace stdfs = std::filesystem;

TEST(FileToolkitTest, FindsEachComponentWhateverItsCaseOnDisk) {
  TempFolder dir;
  std::filesystem::create_directories(dir / "BGame/OVERRIDE");
  WriteFile(dir / "BGame/dialog.TLK", "x");
  WriteFile(dir / "BGame/OVERRIDE/Ruby.ITM", "x");
  FileSystem& fs = RealFileSystem();
  const std::string root = dir.path().string();
  struct Case {
    std::string given, expected;
  } cases[] = {
      {root + "/bgame/Dialog.tlk", root + "/BGame/dialog.TLK"},
      {root + "/BGame/override/RUBY.itm", root + "/BGame/OVERRIDE/Ruby.ITM"},
      // Missing parts are kept as given, below the last part that exists.
      {root + "/bgame/override/New.itm", root + "/BGame/OVERRIDE/New.itm"},
      {root + "/bgame/Missing/Dialog.tlk", root + "/BGame/Missing/Dialog.tlk"},
      {root + "/BGame/", root + "/BGame/"},
  };
  for (const auto& c : cases) {
#ifdef _WIN32
    // Windows finds every name whatever its case: the path stays as given.
    EXPECT_EQ(MatchCaseOnDisk(fs, c.given), c.given);
#else
    EXPECT_EQ(MatchCaseOnDisk(fs, c.given), c.expected) << c.given;
#endif
  }
}

#ifndef _WIN32  // Windows holds no two names that differ only in letter case
TEST(FileToolkitTest, PrefersAnExactMatch) {
  TempFolder dir;
  WriteFile(dir / "Dialog.tlk", "a");
  WriteFile(dir / "dialog.tlk", "b");
  EXPECT_EQ(GameFile(RealFileSystem(), dir.prefix(), "dialog.tlk"), dir.prefix() + "dialog.tlk");
  EXPECT_EQ(GameFile(RealFileSystem(), dir.prefix(), "Dialog.tlk"), dir.prefix() + "Dialog.tlk");
}
#endif

TEST(FileToolkitTest, GameFileJoinsWithoutASeparator) {
  // A game folder stored without its final separator runs into the file's name.
  TempFolder dir;
  EXPECT_EQ(GameFile(RealFileSystem(), dir.path().string() + "/Games", "Dialog.tlk"),
            dir.path().string() + "/GamesDialog.tlk");
}

#ifndef _WIN32  // Not on Windows: POSIX permission bits, umask, links made with symlink(2)
mode_t ModeOf(const stdfs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

// What export and import rely on when they put a package or an item in place.
TEST(ReplaceFileWhole, ReplacesOnlyWhatTheNameLeadsToAndKeepsHowTheUserSetItUp) {
  struct Case {
    const char* what;
    std::function<void(const TempFolder& dir)> arrange;
    std::function<void(const TempFolder& dir)> check;
  } cases[] = {
      {"a shared file keeps its group write",
       [](const TempFolder& d) {
         WriteFile(d / "RUBY.KPX", "old");
         ::chmod((d / "RUBY.KPX").c_str(), 0664);
       },
       [](const TempFolder& d) { EXPECT_EQ(ModeOf(d / "RUBY.KPX"), 0664u); }},
      {"a new file gets the permissions the user's umask gives",
       [](const TempFolder&) { ::umask(002); },
       [](const TempFolder& d) {
         ::umask(022);
         EXPECT_EQ(ModeOf(d / "RUBY.KPX"), 0664u);
       }},
      {"a link stays a link to the file it leads to, which is replaced",
       [](const TempFolder& d) {
         stdfs::create_directory(d / "real");
         WriteFile(d / "real/RUBY.KPX", "old");
         stdfs::create_symlink(d / "real/RUBY.KPX", d / "RUBY.KPX");
       },
       [](const TempFolder& d) {
         EXPECT_TRUE(stdfs::is_symlink(d / "RUBY.KPX"));
         EXPECT_EQ(ReadFile(d / "real/RUBY.KPX"), "new");
         EXPECT_FALSE(stdfs::exists(d / "real/RUBY.KPX.tmp"));
       }},
      {"a link planted under the temporary name is not written through",
       [](const TempFolder& d) {
         WriteFile(d / "precious", "keep me");
         stdfs::create_symlink(d / "precious", d / "RUBY.KPX.tmp");
       },
       [](const TempFolder& d) {
         EXPECT_EQ(ReadFile(d / "precious"), "keep me");
         EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(d / "RUBY.KPX.tmp")));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    c.arrange(dir);
    Status st = ReplaceFileWhole(RealFileSystem(), (dir / "RUBY.KPX").string(),
                                 [](WritableFile& out) { return out.Append("new"); });
    ASSERT_TRUE(st.ok()) << st.message();
    EXPECT_EQ(ReadFile(dir / "RUBY.KPX"), "new");
    c.check(dir);
  }
}

#endif  // _WIN32

TEST(ReplaceFileWhole, AReadOnlyFileIsLeftAlone) {
  TempFolder dir;
  WriteFile(dir / "RUBY.KPX", "old");
  ASSERT_TRUE(testing::SetReadOnly(dir / "RUBY.KPX", true));
  Status st = ReplaceFileWhole(RealFileSystem(), (dir / "RUBY.KPX").string(),
                               [](WritableFile& out) { return out.Append("new"); });
  EXPECT_EQ(st.message(), "RUBY.KPX is read-only");
  EXPECT_EQ(ReadFile(dir / "RUBY.KPX"), "old");
  EXPECT_EQ(std::distance(stdfs::directory_iterator(dir.path()), {}), 1);
}

// A file's stamp stays while nothing is done to it and changes with what another program does:
// bytes appended, or another file put in its place under the name, even one of the same size
// and time.
TEST(FileStampTest, TellsAFileAppendedToOrReplacedFromTheFileAsItWas) {
  TempFolder folder;
  const auto path = folder / "Dialog.tlk";
  WriteFile(path, "0123456789");
  FileSystem& fs = RealFileSystem();
  auto first = fs.Stamp(path.string());
  ASSERT_TRUE(first.ok()) << first.message();
  EXPECT_EQ(first->size, 10u);
  auto again = fs.Stamp(path.string());
  ASSERT_TRUE(again.ok()) << again.message();
  EXPECT_EQ(*again, *first);

  WriteFile(folder / "other.tlk", "abcdefghij");
  std::filesystem::last_write_time(folder / "other.tlk", std::filesystem::last_write_time(path));
  std::filesystem::rename(folder / "other.tlk", path);
  auto replaced = fs.Stamp(path.string());
  ASSERT_TRUE(replaced.ok()) << replaced.message();
  EXPECT_EQ(replaced->size, 10u);
  EXPECT_NE(*replaced, *first);

  WriteFile(path, ReadFile(path) + "k");
  auto appended = fs.Stamp(path.string());
  ASSERT_TRUE(appended.ok()) << appended.message();
  EXPECT_EQ(appended->size, 11u);
  EXPECT_NE(*appended, *replaced);

  EXPECT_FALSE(fs.Stamp((folder / "gone.tlk").string()).ok());
}

}  // namespace
}  // namespace varnelle
