// Not on Windows: the search walks a Linux home folder, its Wine prefixes and the mount table.
#ifndef _WIN32

#include "games/installed_games.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game_disk.h"
#include "platform/drives.h"
#include "scoped_environment.h"
#include "support/fixtures.h"

namespace varnelle {
namespace {

namespace fs = std::filesystem;
using testing::GameDisk;
using testing::TempFolder;
using testing::WriteFile;

constexpr char kHome[] = "/home/ann";
constexpr char kBgee[] = "Baldur's Gate - Enhanced Edition";
constexpr char kIwdee[] = "Icewind Dale - Enhanced Edition";

// A found game as one line, to compare lists at a glance.
std::string Line(const FoundGame& game) {
  return std::string(InstallSourceName(game.source)) + " | " + game.name + " | " + game.folder +
         (game.enhanced_edition ? " | EE" : "");
}

std::vector<std::string> Lines(const std::vector<FoundGame>& games) {
  std::vector<std::string> lines;
  for (const FoundGame& game : games) lines.push_back(Line(game));
  return lines;
}

InstallSearch Search(std::vector<std::string> wine_prefixes = {}, std::string mount_table = "") {
  return InstallSearch{kHome, std::move(wine_prefixes), std::move(mount_table)};
}

// An original game on disk: chitin.key and Dialog.tlk in `folder`.
void WriteOriginalGame(const fs::path& folder) {
  fs::create_directories(folder);
  WriteFile(folder / "chitin.key", "key");
  WriteFile(folder / "Dialog.tlk", "tlk");
}

// Remembers every path it is asked about, and answers from the in-memory disk.
class TouchRecorder final : public FileSystem {
 public:
  explicit TouchRecorder(FileSystem& base) : base_(base) {}
  std::vector<std::string> touched;
  std::vector<std::string> listed;

  Result<std::unique_ptr<ReadableFile>> OpenForReading(const std::string& p) override {
    return Touch(p).OpenForReading(p);
  }
  Result<std::unique_ptr<WritableFile>> CreateNew(const std::string& p) override {
    return Touch(p).CreateNew(p);
  }
  Result<std::unique_ptr<UpdatableFile>> OpenForUpdate(const std::string& p) override {
    return Touch(p).OpenForUpdate(p);
  }
  Status Rename(const std::string& a, const std::string& b) override {
    return Touch(a).Rename(a, Touched(b));
  }
  Status Link(const std::string& a, const std::string& b) override {
    return Touch(a).Link(a, Touched(b));
  }
  Status Remove(const std::string& p) override { return Touch(p).Remove(p); }
  Status CreateFolder(const std::string& p) override { return Touch(p).CreateFolder(p); }
  Status SyncFolder(const std::string& p) override { return Touch(p).SyncFolder(p); }
  bool Exists(const std::string& p) override { return Touch(p).Exists(p); }
  bool IsFolder(const std::string& p) override { return Touch(p).IsFolder(p); }
  bool IsWritable(const std::string& p) override { return Touch(p).IsWritable(p); }
  Result<uint64_t> FileSize(const std::string& p) override { return Touch(p).FileSize(p); }
  Result<FileStamp> Stamp(const std::string& p) override { return Touch(p).Stamp(p); }
  Result<std::vector<FolderEntry>> ListFolder(const std::string& p) override {
    listed.push_back(p);
    return Touch(p).ListFolder(p);
  }
  // Following links to the end looks at every step, the last one included; reading one link
  // looks at the link only.
  Result<std::string> ResolveLinks(const std::string& p) override {
    auto target = Touch(p).ResolveLinks(p);
    if (target) Touched(*target);
    return target;
  }
  Result<std::string> ReadLink(const std::string& p) override { return Touch(p).ReadLink(p); }
  Status CopyAccess(const std::string& a, const std::string& b) override {
    return Touch(a).CopyAccess(a, Touched(b));
  }
  Result<std::unique_ptr<FileLock>> Lock(const std::string& p,
                                         std::chrono::milliseconds wait) override {
    return Touch(p).Lock(p, wait);
  }

  // Whether any path at or below `folder` was asked about.
  bool TouchedBelow(const std::string& folder) const {
    for (const std::string& path : touched) {
      if (path == folder || path.starts_with(folder + "/")) return true;
    }
    return false;
  }

 private:
  FileSystem& Touch(const std::string& path) {
    touched.push_back(path);
    return base_;
  }
  const std::string& Touched(const std::string& path) {
    touched.push_back(path);
    return path;
  }
  FileSystem& base_;
};

TEST(InstalledGamesTest, SteamLibrariesFromTheCurrentListAndTheSteamFolderItself) {
  GameDisk disk;
  const std::string steam = std::string(kHome) + "/.local/share/Steam";
  disk.Write(steam + "/steamapps/libraryfolders.vdf",
             "\"libraryfolders\"\n{\n"
             "\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" +
                 steam +
                 "\"\n\t\t\"apps\" { \"228280\" \"1\" }\n\t}\n"
                 "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"/mnt/ssd/SteamLibrary\"\n\t}\n"
                 "\t\"2\"\n\t{\n\t\t\"path\"\t\t\"/mnt/ssd/SteamLibrary/\"\n\t}\n"  // again
                 "}\n");
  disk.EnhancedEdition(steam + "/steamapps/common/Baldur's Gate Enhanced Edition", kBgee,
                       {"en_US", "de_DE"});
  disk.EnhancedEdition("/mnt/ssd/SteamLibrary/steamapps/common/Icewind Dale Enhanced Edition",
                       kIwdee, {"en_US"});
  // Not games: no chitin.key; chitin.key without a table; a table in an unnamed language folder
  // without chitin.key.
  disk.Write(steam + "/steamapps/common/Portal/portal.sh");
  disk.Write("/mnt/ssd/SteamLibrary/steamapps/common/Broken/chitin.key");
  disk.Write("/mnt/ssd/SteamLibrary/steamapps/common/Broken/lang/en_US/readme.txt");
  disk.Write("/mnt/ssd/SteamLibrary/steamapps/common/Tables/lang/en_US/dialog.tlk");

  EXPECT_EQ(Lines(FindInstalledGames(disk.fs, Search())),
            (std::vector<std::string>{
                "Steam | Baldur's Gate - Enhanced Edition | " + steam +
                    "/steamapps/common/Baldur's Gate Enhanced Edition | EE",
                "Steam | Icewind Dale - Enhanced Edition | "
                "/mnt/ssd/SteamLibrary/steamapps/common/Icewind Dale Enhanced Edition | EE",
            }));
}

TEST(InstalledGamesTest, SteamLibrariesFromTheOldListInAnyLetterCase) {
  GameDisk disk;
  const std::string steam = std::string(kHome) + "/.steam/debian-installation";
  disk.Write(steam + "/config/libraryfolders.vdf",
             "\"LibraryFolders\"\n{\n"
             "\t\"TimeNextStatsReport\"\t\t\"1561832478\"\n"
             "\t\"ContentStatsID\"\t\t\"-158337411110787451\"\n"
             "\t\"1\"\t\t\"/media/games/Steam\"\n"
             "}\n");
  disk.Write("/media/games/Steam/SteamApps/Common/BGII/CHITIN.KEY");
  disk.Write("/media/games/Steam/SteamApps/Common/BGII/Dialog.TLK");
  disk.OriginalGame(steam + "/steamapps/common/Baldur's Gate");
  // A list the client was writing when it stopped: the Steam folder is still a library.
  disk.Write(std::string(kHome) + "/.steam/steam/steamapps/libraryfolders.vdf",
             "\"libraryfolders\" { \"1\" { \"path\" \"/srv/x\"");
  disk.OriginalGame(std::string(kHome) + "/.steam/steam/steamapps/common/Planescape Torment");

  EXPECT_EQ(Lines(FindInstalledGames(disk.fs, Search())),
            (std::vector<std::string>{
                "Steam | Planescape Torment | /home/ann/.steam/steam/steamapps/common/Planescape "
                "Torment",
                "Steam | Baldur's Gate | " + steam + "/steamapps/common/Baldur's Gate",
                "Steam | BGII | /media/games/Steam/SteamApps/Common/BGII",
            }));
}

TEST(InstalledGamesTest, GogGamesInTheirFolderOrItsGameFolder) {
  GameDisk disk;
  const std::string gog = std::string(kHome) + "/GOG Games";
  disk.OriginalGame(gog + "/Baldur's Gate");
  disk.EnhancedEdition(gog + "/Baldur's Gate Enhanced Edition/game", kBgee, {"en_US"});
  disk.Write(gog + "/Baldur's Gate Enhanced Edition/start.sh");
  disk.OriginalGame(gog + "/Planescape Torment/Game");  // named after the folder above
  disk.EnhancedEdition(gog + "/Nameless EE/game", "", {"en_US"});
  disk.Write(gog + "/Other/game/start.sh");
  disk.OriginalGame(gog + "/Deep/data/game");  // only <name>/ and <name>/game/ are looked in

  EXPECT_EQ(Lines(FindInstalledGames(disk.fs, Search())),
            (std::vector<std::string>{
                "GOG | Baldur's Gate | " + gog + "/Baldur's Gate",
                "GOG | Baldur's Gate - Enhanced Edition | " + gog +
                    "/Baldur's Gate Enhanced Edition/game | EE",
                "GOG | Nameless EE | " + gog + "/Nameless EE/game | EE",
                "GOG | Planescape Torment | " + gog + "/Planescape Torment/Game",
            }));
}

TEST(InstalledGamesTest, WinePrefixProgramFoldersOneOrTwoLevelsDown) {
  GameDisk disk;
  const std::string wine = std::string(kHome) + "/.wine/drive_c";
  const std::string other = std::string(kHome) + "/.local/share/wineprefixes/bg2/drive_c";
  disk.OriginalGame(wine + "/Program Files (x86)/Black Isle/BGII - SoA");
  disk.OriginalGame(wine + "/Program Files/Baldur's Gate");
  disk.EnhancedEdition(wine + "/GOG GAMES/Baldur's Gate II Enhanced Edition",
                       "Baldur's Gate II - Enhanced Edition", {"en_US"});
  disk.OriginalGame(wine + "/Program Files/Too/Deep/Game");
  disk.OriginalGame(wine + "/Games/Baldur's Gate");  // not a program folder
  disk.OriginalGame(other + "/Program Files/Black Isle/Icewind Dale");

  EXPECT_EQ(
      Lines(FindInstalledGames(disk.fs, Search({std::string(kHome) + "/.wine",
                                                std::string(kHome) + "/.local/share/wineprefixes/"
                                                                     "bg2/"}))),
      (std::vector<std::string>{
          "Wine prefix | Baldur's Gate | " + wine + "/Program Files/Baldur's Gate",
          "Wine prefix | BGII - SoA | " + wine + "/Program Files (x86)/Black Isle/BGII - SoA",
          "Wine prefix | Baldur's Gate II - Enhanced Edition | " + wine +
              "/GOG GAMES/Baldur's Gate II Enhanced Edition | EE",
          "Wine prefix | Icewind Dale | " + other + "/Program Files/Black Isle/Icewind Dale",
      }));
}

TEST(InstalledGamesTest, NetworkFileSystemsAreNeverTouched) {
  GameDisk disk;
  const std::string steam = std::string(kHome) + "/.local/share/Steam";
  disk.Write(steam + "/steamapps/libraryfolders.vdf",
             "\"libraryfolders\" { \"1\" { \"path\" \"/mnt/nas/SteamLibrary\" }"
             " \"2\" { \"path\" \"/mnt/ssd/../nas/Other\" }"
             " \"3\" { \"path\" \"/mnt/ssd/SteamLibrary\" } }");
  for (const char* folder : {"/mnt/nas/SteamLibrary", "/mnt/nas/Other", "/mnt/ssd/SteamLibrary"}) {
    disk.OriginalGame(std::string(folder) + "/steamapps/common/Baldur's Gate");
  }
  disk.OriginalGame(std::string(kHome) + "/GOG Games/Baldur's Gate");
  disk.OriginalGame("/srv/wine/drive_c/Program Files/Baldur's Gate");
  disk.OriginalGame(std::string(kHome) + "/.wine/drive_c/Program Files/Baldur's Gate");
  const std::string mounts =
      "/dev/sda2 / ext4 rw 0 0\n"
      "nas:/export /mnt/nas nfs4 rw 0 0\n"
      "ann@host: /home/ann/GOG\\040Games fuse.sshfs rw 0 0\n"
      "//server/wine /srv/wine cifs rw 0 0\n"
      // An automounted local disk, mounted: local.
      "systemd-1 /mnt/ssd autofs rw 0 0\n"
      "/dev/sdb1 /mnt/ssd ext4 rw 0 0\n"
      // A network disk mounted over a local folder.
      "/dev/sdc1 /home/ann/.wine ext4 rw 0 0\n"
      "server:/wine /home/ann/.wine 9p rw 0 0\n";
  EXPECT_EQ(NetworkMountPoints(mounts), (std::vector<std::string>{"/mnt/nas", "/home/ann/GOG Games",
                                                                  "/srv/wine", "/home/ann/.wine"}));

  TouchRecorder recorder(disk.fs);
  const auto found =
      FindInstalledGames(recorder, Search({"/srv/wine", std::string(kHome) + "/.wine"}, mounts));
  EXPECT_EQ(Lines(found), (std::vector<std::string>{"Steam | Baldur's Gate | "
                                                    "/mnt/ssd/SteamLibrary/steamapps/common/"
                                                    "Baldur's Gate"}));
  for (const char* network : {"/mnt/nas", "/home/ann/GOG Games", "/srv/wine", "/home/ann/.wine"}) {
    EXPECT_FALSE(recorder.TouchedBelow(network)) << network;
  }
  EXPECT_TRUE(recorder.TouchedBelow("/mnt/ssd"));

  // A root on the network: nothing is looked at.
  TouchRecorder everything(disk.fs);
  EXPECT_TRUE(FindInstalledGames(everything, Search({}, "host:/ / nfs rw 0 0\n")).empty());
  EXPECT_TRUE(everything.touched.empty());
}

TEST(InstalledGamesTest, EachFolderOnceWhateverTheWayToIt) {
  // On disk, so that links are links: ~/.steam/steam is a link to ~/.local/share/Steam, whose
  // list names itself and a library reached through a link; the Wine registry names a game that
  // the prefix's program folders hold as well.
  TempFolder home;
  const fs::path steam = home / ".local/share/Steam";
  const fs::path library = home / "games";
  WriteOriginalGame(steam / "steamapps/common/Baldur's Gate");
  WriteOriginalGame(library / "steamapps/common/Icewind Dale");
  fs::create_directories(home / ".steam");
  fs::create_directory_symlink("../.local/share/Steam", home / ".steam/steam");
  fs::create_directory_symlink("games", home / "games-link");
  WriteFile(steam / "steamapps/libraryfolders.vdf",
            "\"libraryfolders\" { \"0\" { \"path\" \"" + steam.string() +
                "\" } \"1\" { \"path\" \"" + (home / "games-link").string() +
                "\" } \"2\" { \"path\" \"" + library.string() + "//\" } }");

  const fs::path prefix = home / ".wine";
  WriteOriginalGame(prefix / "drive_c/Program Files/Black Isle/BGII - SoA");
  fs::create_directories(prefix / "dosdevices");
  fs::create_directory_symlink("../drive_c", prefix / "dosdevices/c:");
  WriteFile(prefix / "system.reg",
            "WINE REGISTRY Version 2\n\n"
            "[Software\\\\Microsoft\\\\DirectPlay\\\\Applications\\\\Baldur's Gate] 1700000000\n"
            "\"Path\"=\"C:\\\\Program Files\\\\Black Isle\\\\BGII - SoA\\\\\"\n");

  // The prefix is reached through a link too: the registry's folder is the real one.
  fs::create_directory_symlink(prefix, home / "wine-link");

  const std::string real = fs::canonical(home.path()).string();
  TouchRecorder recorder(RealFileSystem());
  const auto found = FindInstalledGames(
      recorder, InstallSearch{home.path().string(), {(home / "wine-link").string()}, ""});
  EXPECT_EQ(
      Lines(found),
      (std::vector<std::string>{
          "Wine registry | BGII - SoA | " + real +
              "/.wine/drive_c/Program Files/Black Isle/BGII - SoA",
          "Steam | Baldur's Gate | " + real + "/.local/share/Steam/steamapps/common/Baldur's Gate",
          "Steam | Icewind Dale | " + real + "/games/steamapps/common/Icewind Dale",
      }));
  // A library reached by two ways is looked through once.
  const auto looked_through =
      std::count_if(recorder.listed.begin(), recorder.listed.end(), [&](const std::string& path) {
        return path == (library / "steamapps/common").string() ||
               path == (home / "games-link/steamapps/common").string();
      });
  EXPECT_EQ(looked_through, 1);
}

TEST(InstalledGamesTest, LinksIntoANetworkFileSystemAreNotFollowed) {
  // On disk: the folder "nas" stands for a network mount; a GOG game, a Steam library, a game in
  // a local library and a Wine prefix are links into it.
  TempFolder home;
  const fs::path nas = fs::canonical(home.path()) / "nas";
  WriteOriginalGame(nas / "Baldur's Gate");
  WriteOriginalGame(nas / "library/steamapps/common/Icewind Dale");
  WriteOriginalGame(nas / "prefix/drive_c/Program Files/Torment");
  fs::create_directories(home / "GOG Games");
  fs::create_directory_symlink("../nas/Baldur's Gate", home / "GOG Games/Baldur's Gate");
  fs::create_directories(home / ".local/share/Steam/steamapps/common");
  fs::create_directory_symlink(nas / "Baldur's Gate",
                               home / ".local/share/Steam/steamapps/common/Baldur's Gate");
  fs::create_directory_symlink("nas/library", home / "library");
  WriteFile(home / ".local/share/Steam/steamapps/libraryfolders.vdf",
            "\"libraryfolders\" { \"1\" { \"path\" \"" + (home / "library").string() + "\" } }");
  fs::create_directory_symlink("nas/prefix", home / "prefix");

  TouchRecorder recorder(RealFileSystem());
  const auto found = FindInstalledGames(
      recorder,
      InstallSearch{home.path().string(),
                    {(home / "prefix").string()},
                    "/dev/sda2 / ext4 rw 0 0\nnas:/export " + nas.string() + " nfs4 rw 0 0\n"});
  EXPECT_EQ(Lines(found), std::vector<std::string>{});
  EXPECT_FALSE(recorder.TouchedBelow(nas.string()));
  EXPECT_TRUE(recorder.TouchedBelow(fs::canonical(home.path()).string() + "/GOG Games"));
}

TEST(InstalledGamesTest, SearchFromTheEnvironmentLooksInEveryWinePrefix) {
  TempFolder home;
  fs::create_directories(home / ".local/share/wineprefixes/bgee");
  fs::create_directories(home / ".local/share/wineprefixes/bg2");
  WriteFile(home / ".local/share/wineprefixes/notes.txt", "");
  testing::ScopedEnvironment environment;
  environment.Set("HOME", home.path().string() + "/");
  environment.Set("WINEPREFIX", "/opt/prefix/");

  InstallSearch search = InstallSearchFromEnvironment(RealFileSystem());
  const std::string h = home.path().string();
  EXPECT_EQ(search.home, h);
  EXPECT_EQ(
      search.wine_prefixes,
      (std::vector<std::string>{"/opt/prefix", h + "/.wine", h + "/.local/share/wineprefixes/bg2",
                                h + "/.local/share/wineprefixes/bgee"}));
  EXPECT_EQ(search.mount_table, ReadMountTable(RealFileSystem()));

  // $WINEPREFIX that is ~/.wine is looked in once.
  environment.Set("WINEPREFIX", h + "/.wine");
  search = InstallSearchFromEnvironment(RealFileSystem());
  EXPECT_EQ(search.wine_prefixes.size(), 3u);
  EXPECT_EQ(search.wine_prefixes.front(), h + "/.wine");
}

}  // namespace
}  // namespace varnelle

#endif  // _WIN32
