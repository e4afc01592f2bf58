#include "games/game_location.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game_disk.h"
#include "games/game_layout.h"

namespace varnelle {
namespace {

using testing::GameDisk;

// A machine with two games, a folder that once held one, and a registry whose folder is asked
// for only when it is needed.
class GameChoiceTest : public ::testing::Test {
 protected:
  GameChoiceTest() {
    disk_.OriginalGame("/games/bg1");
    disk_.EnhancedEdition("/games/bgee", "Baldur's Gate - Enhanced Edition", {"en_US"});
    disk_.Write("/games/old/dialog.tlk");  // chitin.key went with the game
  }

  GameChoice Choose(std::optional<std::string> command_line, std::optional<std::string> remembered,
                    std::string registry = "C-drive/bg/", std::string working_directory = "/work") {
    registry_asked_ = false;
    return ChooseGameFolder(
        disk_.fs, command_line, remembered,
        [&, registry] {
          registry_asked_ = true;
          return registry;
        },
        working_directory);
  }

  GameDisk disk_;
  bool registry_asked_ = false;
};

TEST_F(GameChoiceTest, CommandLineThenRememberedThenRegistryThenWorkingDirectory) {
  struct Case {
    const char* what;
    std::optional<std::string> command_line, remembered;
    std::string registry;
    std::string folder;
    GameFolderSource source;
    bool registry_asked;
    std::string working_directory = "/work";
  } cases[] = {
      {"command line first", "/games/bgee", "/games/bg1", "/reg/", "/games/bgee/",
       GameFolderSource::kCommandLine, false},
      {"remembered next", std::nullopt, "/games/bg1/", "/reg/", "/games/bg1/",
       GameFolderSource::kRemembered, false},
      {"registry next, as it comes", std::nullopt, std::nullopt, "/reg/no separator",
       "/reg/no separator", GameFolderSource::kRegistry, true},
      {"an empty remembered folder is none", std::nullopt, "", "/reg/", "/reg/",
       GameFolderSource::kRegistry, true},
      {"working directory last", std::nullopt, std::nullopt, "", "",
       GameFolderSource::kWorkingDirectory, true},
      {"a relative folder from the working directory", "../bgee/./", std::nullopt, "",
       "/games/bgee/", GameFolderSource::kCommandLine, false, "/games/bg1"},
      {"a relative remembered folder too", std::nullopt, "bg1", "", "/games/bg1/",
       GameFolderSource::kRemembered, false, "/games"},
  };
  for (const Case& c : cases) {
    const GameChoice choice = Choose(c.command_line, c.remembered, c.registry, c.working_directory);
    EXPECT_EQ(choice.folder, c.folder) << c.what;
    EXPECT_EQ(choice.source, c.source) << c.what;
    EXPECT_EQ(choice.problem, "") << c.what;
    EXPECT_EQ(registry_asked_, c.registry_asked) << c.what;
  }
}

TEST_F(GameChoiceTest, CommandLineFolderWithoutAGameOpensNone) {
  struct Case {
    std::string folder;
    std::string problem;
  } cases[] = {
      {"/games/old",
       "The folder given with --game holds no game: /games/old holds no chitin.key. No game is "
       "open; choose the game folder to open one."},
      {"/games/none",
       "The folder given with --game holds no game: /games/none does not exist. No game is "
       "open; choose the game folder to open one."},
      {"/games/bg1/chitin.key",
       "The folder given with --game holds no game: /games/bg1/chitin.key is a file, not a "
       "folder. No game is open; choose the game folder to open one."},
      {"", "No folder was given with --game, so no game is open."},
  };
  for (const Case& c : cases) {
    const GameChoice choice = Choose(c.folder, "/games/bg1");
    EXPECT_EQ(choice.source, GameFolderSource::kNone) << c.folder;
    EXPECT_EQ(choice.folder, "") << c.folder;
    EXPECT_EQ(choice.problem, c.problem) << c.folder;
    EXPECT_FALSE(registry_asked_) << c.folder;
  }
}

TEST_F(GameChoiceTest, RememberedFolderWithoutAGameIsPassedOverWithANote) {
  GameChoice choice = Choose(std::nullopt, "/games/old");
  EXPECT_EQ(choice.source, GameFolderSource::kRegistry);
  EXPECT_EQ(choice.folder, "C-drive/bg/");
  EXPECT_EQ(choice.problem,
            "The game folder chosen last time no longer holds a game: /games/old holds no "
            "chitin.key. It was passed over.");

  choice = Choose(std::nullopt, "/games/gone", "");
  EXPECT_EQ(choice.source, GameFolderSource::kWorkingDirectory);
  EXPECT_EQ(choice.folder, "");
  EXPECT_EQ(choice.problem,
            "The game folder chosen last time no longer holds a game: /games/gone does not "
            "exist. It was passed over.");
}

TEST_F(GameChoiceTest, AGameNeedsChitinKeyAndADialogueTable) {
  disk_.Write("/games/keyonly/CHITIN.KEY");
  disk_.Write("/games/keyonly/lang/en_US/readme.txt");
  disk_.Write("/games/ee-upper/Chitin.Key");
  disk_.Write("/games/ee-upper/LANG/de_DE/DIALOG.TLK");
  disk_.Folder("/games/tlk-folder/dialog.tlk");
  disk_.Write("/games/tlk-folder/chitin.key");
  EXPECT_TRUE(CheckGameFolder(disk_.fs, "/games/bg1").ok());
  EXPECT_TRUE(CheckGameFolder(disk_.fs, "/games/bgee/").ok());
  EXPECT_TRUE(CheckGameFolder(disk_.fs, "/games/ee-upper").ok());
  for (const char* folder : {"/games/keyonly", "/games/tlk-folder"}) {
    EXPECT_EQ(
        CheckGameFolder(disk_.fs, folder).message(),
        std::string(folder) +
            " holds no dialog.tlk, neither beside chitin.key nor in a lang/<language> folder");
  }
}

TEST(GameFolderPrefixTest, EndsInOneSeparator) {
  EXPECT_EQ(GameFolderPrefix(""), "");
  EXPECT_EQ(GameFolderPrefix("/"), "/");
  EXPECT_EQ(GameFolderPrefix("/g"), "/g/");
  EXPECT_EQ(GameFolderPrefix("/g/"), "/g/");
  EXPECT_EQ(GameFolderPrefix("/g///"), "/g/");
  EXPECT_EQ(GameFolderPrefix("g"), "g/");
#ifdef _WIN32
  // A folder written with backslashes keeps them.
  EXPECT_EQ(GameFolderPrefix("C:\\BG\\"), "C:\\BG\\");
  EXPECT_EQ(GameFolderPrefix("C:\\BG"), "C:\\BG\\");
  EXPECT_EQ(GameFolderPrefix("C:\\"), "C:\\");
#endif
}

}  // namespace
}  // namespace varnelle
