#include "platform/file_toolkit.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/fixtures.h"

namespace varnelle {
namespace {

using testing::TempFolder;
using testing::WriteFile;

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

}  // namespace
}  // namespace varnelle
