/*
 * Checks where the commands document is looked for and which copy is taken.
 * CommandsDocumentFolders turns the working directory and the program's folder into an ordered
 * list of folders. FindCommandsDocument then walks that list in a file system held in memory and
 * takes the first file whose name is commands.rtf in any letter case. When no folder holds one,
 * the error names every folder it tried.
 */
#include "documents/commands_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/archive_fixtures.h"
#include "support/memory_fs.h"

namespace varnelle {
namespace {

using Folders = std::vector<std::string>;

TEST(CommandsDocumentTest, LooksInTheWorkingDirectoryBesideTheProgramThenInItsDataFolder) {
  // The data folder is share/varnelle under the program folder's parent: /usr/bin gives
  // /usr/share/varnelle, and / gives /share/varnelle. A trailing slash is dropped, so /opt/v/bin/
  // and /opt/v/bin count once. An empty program folder leaves the working directory alone.
  struct Case {
    const char* what;
    std::string working_directory, program_folder;
    Folders folders;
  } cases[] = {
      {"an installed program", "/home/me", "/usr/bin",
       {"/home/me", "/usr/bin", "/usr/share/varnelle"}},
      {"a build tree, started from the repository", "/src/varnelle", "/src/varnelle/build",
       {"/src/varnelle", "/src/varnelle/build", "/src/varnelle/share/varnelle"}},
      {"started beside the program: each folder once", "/opt/v/bin/", "/opt/v/bin",
       {"/opt/v/bin", "/opt/v/share/varnelle"}},
      {"a program in the root folder", "/home/me", "/", {"/home/me", "/", "/share/varnelle"}},
      {"no program folder known", "/home/me", "", {"/home/me"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CommandsDocumentFolders(c.working_directory, c.program_folder), c.folders) << c.what;
  }
}

TEST(CommandsDocumentTest, TheFirstFolderHoldingTheDocumentGivesIt) {
  testing::MemoryFileSystem fs;
  const Folders folders = {"/game", "/usr/bin", "/usr/share/varnelle"};
  testing::AddFile(fs, "/usr/share/varnelle/commands.rtf", "{\\rtf1 installed}");
  // So far only the data folder holds a copy, so that copy is returned.
  EXPECT_EQ(*FindCommandsDocument(fs, folders), "/usr/share/varnelle/commands.rtf");
  // Beside the program wins over the data folder, whatever the letter case of its name.
  testing::AddFile(fs, "/usr/bin/Commands.RTF", "{\\rtf1 beside}");
  EXPECT_EQ(*FindCommandsDocument(fs, folders), "/usr/bin/Commands.RTF");
  // A folder of that name is no document.
  fs.folders.insert("/game/commands.rtf");
  EXPECT_EQ(*FindCommandsDocument(fs, folders), "/usr/bin/Commands.RTF");
  // The working directory's own copy wins over both.
  fs.folders.erase("/game/commands.rtf");
  testing::AddFile(fs, "/game/COMMANDS.rtf", "{\\rtf1 here}");
  EXPECT_EQ(*FindCommandsDocument(fs, folders), "/game/COMMANDS.rtf");
}

TEST(CommandsDocumentTest, NoneFoundSaysWhereItLooked) {
  testing::MemoryFileSystem fs;
  fs.folders.insert("/home/me");
  // /usr/bin is not there at all: a folder that cannot be listed holds no document.
  auto found = FindCommandsDocument(fs, {"/home/me", "/usr/bin", "/usr/share/varnelle"});
  ASSERT_FALSE(found.ok());
  // Folders are joined by commas with "and" before the last one; a single folder stands alone, as
  // the next check shows.
  EXPECT_EQ(found.message(),
            "Can't find Command.Rtf: looked for commands.rtf in /home/me, /usr/bin and "
            "/usr/share/varnelle.");
  EXPECT_EQ(FindCommandsDocument(fs, {"/home/me"}).message(),
            "Can't find Command.Rtf: looked for commands.rtf in /home/me.");
}

}  // namespace
}  // namespace varnelle
