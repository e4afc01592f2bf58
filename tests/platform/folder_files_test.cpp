/*
 * Tests the folder helpers: the extension check, the filter that turns a name list into list
 * entries, the file and subfolder listings, and the path joiner. ListFiles and ListSubfolders run
 * against a real temporary folder or against a ForwardingFs whose list_folder answer is set by the
 * test. The other helpers are checked on plain strings.
 */
#include "platform/folder_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_toolkit.h"
#include "support/fixtures.h"
#include "support/forwarding_fs.h"

namespace varnelle {
namespace {

using testing::ForwardingFs;
using testing::TempFolder;
using testing::WriteFile;

TEST(HasExtension, ComparesOnlyTheLastFourCharactersInUpperCase) {
  // Each pair is a name and whether it counts as an .ITM file. A name that is only the extension
  // (".ITM") is refused, but "..ITM" is kept. An accented letter is not taken for I.
  const std::pair<const char*, bool> cases[] = {
      {"x.itm", true},     {"x.Itm", true},  {"A.ITM", true},      {".ITM", false},
      {"ITM", false},      {"", false},      {"X.ITM.BAK", false}, {"x.itmx", false},
      {"SWORD.ITM", true}, {"x_ITM", false}, {"..ITM", true},      {"x.ìtm", false},
  };
  for (const auto& [name, kept] : cases) EXPECT_EQ(HasExtension(name, ".ITM"), kept) << name;
  EXPECT_TRUE(HasExtension("ring.kpx", ".KPX"));
  EXPECT_FALSE(HasExtension("ring.itm", ".KPX"));
}

// The three .ITM names come back in the order given, not sorted. ".ITM" is dropped by the same
// rule HasExtension applies. With no match, or no names at all, the result is a one-entry list
// holding the given text.
TEST(NameListEntries, KeepsTheGivenOrderOrGivesTheEmptyListText) {
  const std::vector<std::string> names = {"b.itm", "A.ITM", "notes.txt", "C.Itm", ".ITM"};
  EXPECT_EQ(NameListEntries(names, ".ITM", "No ITM files here"),
            (std::vector<std::string>{"b.itm", "A.ITM", "C.Itm"}));
  EXPECT_EQ(NameListEntries({"notes.txt", ".KPX"}, ".KPX", "No KPX files here"),
            std::vector<std::string>{"No KPX files here"});
  EXPECT_EQ(NameListEntries({}, ".ITM", "No ITM files here"),
            std::vector<std::string>{"No ITM files here"});
}

TEST(ListFiles, GivesFilesInNameOrderWithoutFoldersOrHiddenFiles) {
  TempFolder folder;
  // "A.itm" and "a.itm" are two files only where names keep letter case. ".hidden.itm" is left out
  // because it starts with a dot.
  for (const char* name : {"b.ITM", "A.itm", "_.itm", "Z.ITM", ".hidden.itm", "a.itm"}) {
    WriteFile(folder / name, "x");
  }
  std::filesystem::create_directory(folder / "DIR.ITM");
  std::filesystem::create_directory(folder / ".config");
  auto files = ListFiles(RealFileSystem(), folder.path().string());
  ASSERT_TRUE(files.ok()) << files.message();
  // Letter case is ignored, so '_' comes after the letters; equal names fall back to bytes.
#ifdef _WIN32  // where "a.itm" is "A.itm" written again
  EXPECT_EQ(*files, (std::vector<std::string>{"A.itm", "b.ITM", "Z.ITM", "_.itm"}));
#else
  // "A.itm" comes before "a.itm" because, once case is ignored, they tie, and 'A' (0x41) is below
  // 'a' (0x61).
  EXPECT_EQ(*files, (std::vector<std::string>{"A.itm", "a.itm", "b.ITM", "Z.ITM", "_.itm"}));
#endif
  // The folder "DIR.ITM" appears only here, and the dot-named ".config" does not appear at all.
  auto folders = ListSubfolders(RealFileSystem(), folder.path().string());
  ASSERT_TRUE(folders.ok());
  EXPECT_EQ(*folders, std::vector<std::string>{"DIR.ITM"});
}

TEST(ListFiles, LeavesOutEntriesTheFileSystemMarksHidden) {
  ForwardingFs fs;
  // The second field of each entry marks a folder and the third marks a hidden entry. Only the
  // entry with neither set is kept.
  fs.list_folder = [](const std::string&) -> Result<std::vector<FolderEntry>> {
    return std::vector<FolderEntry>{
        {"SYSTEM.ITM", false, true}, {"SHOWN.ITM", false, false}, {"Sub", true, false}};
  };
  auto files = ListFiles(fs, "/anywhere");
  ASSERT_TRUE(files.ok());
  EXPECT_EQ(*files, std::vector<std::string>{"SHOWN.ITM"});
}

TEST(ListFiles, UnreadableFolderIsAnErrorNamingIt) {
  TempFolder folder;
  // An unreadable folder gives an error, not an empty list, and the message must carry the path.
  auto files = ListFiles(RealFileSystem(), (folder / "gone").string());
  ASSERT_FALSE(files.ok());
  EXPECT_NE(files.message().find("gone"), std::string::npos) << files.message();
}

TEST(JoinPath, PutsOneSeparatorBetweenFolderAndName) {
  EXPECT_EQ(JoinPath("/games/bg", "SW1H01.ITM"), "/games/bg/SW1H01.ITM");
#ifdef _WIN32  // the separator the folder is written with, else the system's own
  EXPECT_EQ(JoinPath("C:\\games\\bg", "SW1H01.ITM"), "C:\\games\\bg\\SW1H01.ITM");
  EXPECT_EQ(JoinPath("C:/games\\bg", "SW1H01.ITM"), "C:/games\\bg\\SW1H01.ITM");
  EXPECT_EQ(JoinPath("bg", "SW1H01.ITM"), "bg\\SW1H01.ITM");
#endif
  // A folder that already ends in a separator gets no second one. The backslash case holds on
  // every system.
  EXPECT_EQ(JoinPath("/", "SW1H01.ITM"), "/SW1H01.ITM");
  EXPECT_EQ(JoinPath("C:\\", "SW1H01.ITM"), "C:\\SW1H01.ITM");
}

}  // namespace
}  // namespace varnelle
