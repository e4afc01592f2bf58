#include "games/file_argument.h"

#include <gtest/gtest.h>

#include <string>

#include "game_disk.h"

namespace varnelle {
namespace {

using testing::GameDisk;

// Two games, one of each kind, an item in each one's override, and items lying elsewhere.
class FileArgumentTest : public ::testing::Test {
 protected:
  FileArgumentTest() {
    disk_.OriginalGame("/games/bg1");
    disk_.Write("/games/bg1/Override/SWORD.ITM");
    disk_.EnhancedEdition("/games/bgee", "", {"en_US"});
    disk_.Write("/games/bgee/override/ring.itm");
    // An override folder whose game went away: chitin.key is gone.
    disk_.Write("/games/old/dialog.tlk");
    disk_.Write("/games/old/override/OLD.ITM");
    disk_.Write("/home/me/Downloads/HELM.ITM");
    disk_.Write("/home/me/Downloads/HELM.KPX");
  }

  GameDisk disk_;
};

TEST_F(FileArgumentTest, AnItemBelongsToTheGameWhoseOverrideHoldsIt) {
  struct Case {
    const char* what;
    std::string argument;
    std::string working_directory;
    std::string path;
    std::string game_folder;
  } cases[] = {
      {"an original game's Override", "/games/bg1/Override/SWORD.ITM", "/home/me",
       "/games/bg1/Override/SWORD.ITM", "/games/bg1/"},
      {"an Enhanced Edition's override, the extension in lower case",
       "/games/bgee/override/ring.itm", "/", "/games/bgee/override/ring.itm", "/games/bgee/"},
      {"a relative path, from the game folder", "Override/SWORD.ITM", "/games/bg1",
       "/games/bg1/Override/SWORD.ITM", "/games/bg1/"},
      {"a relative path, from the override folder", "SWORD.ITM", "/games/bg1/Override",
       "/games/bg1/Override/SWORD.ITM", "/games/bg1/"},
      {"a path through ..", "../bg1/Override/./SWORD.ITM", "/games/bgee",
       "/games/bg1/Override/SWORD.ITM", "/games/bg1/"},
      {"an item in no override: the game in use", "/home/me/Downloads/HELM.ITM", "/", 
       "/home/me/Downloads/HELM.ITM", ""},
      {"an item in the game folder itself", "/games/bg1/chitin.ITM", "/",
       "/games/bg1/chitin.ITM", ""},
      {"an override whose folder holds no game", "/games/old/override/OLD.ITM", "/",
       "/games/old/override/OLD.ITM", ""},
      {"a name typed in another letter case: spelled as on disk",
       "/games/BG1/override/sword.itm", "/", "/games/bg1/Override/SWORD.ITM", "/games/bg1/"},
      {"an item not there is opened, to say so", "/games/bg1/Override/GONE.ITM", "/",
       "/games/bg1/Override/GONE.ITM", "/games/bg1/"},
  };
  for (const Case& c : cases) {
    auto file = ReadFileArgument(disk_.fs, c.argument, c.working_directory);
    ASSERT_TRUE(file.ok()) << c.what << ": " << file.message();
    EXPECT_EQ(file->kind, FileArgumentKind::kItem) << c.what;
    EXPECT_EQ(file->path, c.path) << c.what;
    EXPECT_EQ(file->game_folder, c.game_folder) << c.what;
  }
}

TEST_F(FileArgumentTest, APackageIsImportedIntoTheGameInUse) {
  const struct {
    std::string typed;
    std::string on_disk;
  } names[] = {{"HELM.KPX", "HELM.KPX"}, {"helm.kpx", "HELM.KPX"}, {"Helm (1).Kpx", "Helm (1).Kpx"}};
  for (const auto& name : names) {
    auto file = ReadFileArgument(disk_.fs, name.typed, "/home/me/Downloads");
    ASSERT_TRUE(file.ok()) << name.typed << ": " << file.message();
    EXPECT_EQ(file->kind, FileArgumentKind::kPackage) << name.typed;
    EXPECT_EQ(file->path, "/home/me/Downloads/" + name.on_disk);
    EXPECT_EQ(file->game_folder, "") << name.typed;
  }
  // In an override folder too: a package goes into the game in use, wherever it lies.
  disk_.Write("/games/bg1/override/HELM.KPX");
  auto file = ReadFileArgument(disk_.fs, "/games/bg1/override/HELM.KPX", "/");
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(file->game_folder, "");
}

TEST_F(FileArgumentTest, AnyOtherFileIsRefusedByName) {
  for (const std::string name : {"dialog.tlk", "SWORD.ITM.bak", "ITM", ".itm", "notes"}) {
    auto file = ReadFileArgument(disk_.fs, "/games/bg1/" + name, "/");
    ASSERT_FALSE(file.ok()) << name;
    EXPECT_EQ(file.message(), name +
                                  " is neither an item file (.ITM) nor a package (.KPX), so "
                                  "Varnelle did not open it.");
  }
}

}  // namespace
}  // namespace varnelle
