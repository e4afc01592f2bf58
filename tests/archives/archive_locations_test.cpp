#include "archives/archive_locations.h"

#include <gtest/gtest.h>

#include "support/archive_fixtures.h"

namespace varnelle {
namespace {

using testing::MemoryFileSystem;
using Folders = std::vector<std::string>;

void AddFile(MemoryFileSystem& fs, const std::string& path) { testing::AddFile(fs, path, "x"); }

// Windows paths of drive C: as the folders under /c/, as a Wine prefix's drive would.
std::string MapDriveC(const std::string& windows_path) {
  if (windows_path.size() < 3 || windows_path.compare(0, 3, "C:\\") != 0) return "";
  std::string native = "/c/" + windows_path.substr(3);
  for (char& c : native) c = c == '\\' ? '/' : c;
  return native;
}

TEST(AliasFolders, TakesHd0ThenCd1ToCd6WithEverySemicolonSeparatedPath) {
  const struct {
    const char* ini;
    Folders folders;
  } cases[] = {
      {"[Alias]\nHD0:=C:\\BG\\\nCD1:=C:\\BG\\CD1\\\n", {"C:\\BG\\", "C:\\BG\\CD1\\"}},
      // File order does not matter; HD0 comes first, then the CDs in number order.
      {"[Alias]\r\nCD2:=C:\\BG\\CD2\\\r\nCD1:=C:\\BG\\CD1\\;D:\\\r\nHD0:=C:\\BG\\\r\n",
       {"C:\\BG\\", "C:\\BG\\CD1\\", "D:\\", "C:\\BG\\CD2\\"}},
      // Spaces, empty paths, quotes, letter case of section and keys.
      {"[ALIAS]\n  cd3: = C:\\A\\ ; ;\"C:\\B C\\\";\nhd0:=C:\\G\\\n",
       {"C:\\G\\", "C:\\A\\", "C:\\B C\\"}},
      // Only the first value of a key counts; keys without a colon are read too.
      {"[Alias]\nCD1:=C:\\first\\\nCD1:=C:\\second\\\nCD6=C:\\six\\\n",
       {"C:\\first\\", "C:\\six\\"}},
      // Other sections, other keys, comments and lines without '='.
      {"[Program Options]\nHD0:=C:\\wrong\\\n[Alias]\n; CD1:=C:\\comment\\\nCD7:=C:\\seven\\\n"
       "CD1\nCD4:=C:\\four\\\n[Game Options]\nCD5:=C:\\wrong\\\n",
       {"C:\\four\\"}},
      // Saved by a Windows editor that marks its UTF-8 with a byte-order mark.
      {"\xEF\xBB\xBF[Alias]\r\nHD0:=C:\\BG\\\r\n", {"C:\\BG\\"}},
      {"", {}},
      {"[Alias", {}},
      {"[Alias]\nHD0:=", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(AliasFolders(c.ini), c.folders) << c.ini;
}

TEST(ArchiveFolders, GameFolderFirstThenTheMappedAliasesOfBaldurIniInAnyCase) {
  MemoryFileSystem fs;
  testing::AddFile(fs, "/games/bg/BALDUR.INI",
                   "[Alias]\nHD0:=C:\\games\\bg\\\nCD1:=C:\\games\\bg\\CD1;E:\\\nCD2:=C:\\cd2\\\n");
  EXPECT_EQ(ArchiveFolders(fs, "/games/bg", MapDriveC),
            Folders({"/games/bg", "/c/games/bg/", "/c/games/bg/CD1", "/c/cd2/"}));
  EXPECT_EQ(ArchiveFolders(fs, "/games/bg/", MapDriveC),
            Folders({"/games/bg/", "/c/games/bg/", "/c/games/bg/CD1", "/c/cd2/"}));
  // The alias of the game folder itself is looked in once.
  auto same = [](const std::string& path) { return path == "C:\\games\\bg\\" ? "/games/bg" : ""; };
  EXPECT_EQ(ArchiveFolders(fs, "/games/bg/", same), Folders({"/games/bg/"}));
  EXPECT_EQ(ArchiveFolders(fs, "/games/bg/", nullptr), Folders({"/games/bg/"}));
  EXPECT_EQ(ArchiveFolders(fs, "/games/other/", MapDriveC), Folders({"/games/other/"}));
  EXPECT_EQ(ArchiveFolders(fs, "", MapDriveC), Folders({""}));
}

TEST(FindArchive, LooksInEachFolderInTurnWhateverTheLetterCaseWithCbfStandingInForBif) {
  MemoryFileSystem fs;
  AddFile(fs, "/game/DATA/items.bif");
  AddFile(fs, "/game/DATA/Spells.CBF");
  AddFile(fs, "/game/DATA/both.bif");
  AddFile(fs, "/game/DATA/both.cbf");
  AddFile(fs, "/cd1/data/areas.bif");
  AddFile(fs, "/cd2/Data/AREAS.BIF");
  AddFile(fs, "/cd2/Data/Sounds.cbf");
  AddFile(fs, "/cd2/sounds.bif");
  fs.folders.insert("/game/DATA/FOLDER.BIF");
  const Folders folders = {"/game/", "/cd1/", "/cd2/"};
  const struct {
    const char* key_name;
    const char* path;
  } cases[] = {
      {"data\\ITEMS.BIF", "/game/DATA/items.bif"},
      {"DATA\\SPELLS.BIF", "/game/DATA/Spells.CBF"},
      {"data\\both.BIF", "/game/DATA/both.bif"},   // the .bif itself comes first
      {"data\\areas.bif", "/cd1/data/areas.bif"},  // the first folder that holds it
      {"\\data\\Sounds.bif", "/cd2/Data/Sounds.cbf"},
      {"data/items.bif", "/game/DATA/items.bif"},
      {"data\\folder.bif", ""},  // a folder is no archive
      {"data\\missing.bif", ""},
      {"data\\items.cbf", ""},  // only a .cbf stands in for a .bif, not the other way round
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FindArchive(fs, folders, c.key_name), c.path) << c.key_name;
}

}  // namespace
}  // namespace varnelle
