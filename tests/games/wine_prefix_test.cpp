// Not on Windows: Wine prefixes made with symlink(2); Windows reads its own registry instead.
#ifndef _WIN32

#include "games/game_location.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/fixtures.h"
#include "support/forwarding_fs.h"

namespace varnelle {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::WriteFile;

// A Wine prefix with drive C: on drive_c, D: (its link spelled in upper case) on another
// folder, and a game installed in a folder spelled otherwise than the registry spells it.
class WinePrefix {
 public:
  WinePrefix() {
    fs::create_directories(root() / "drive_c/Program Files/Black Isle/BALDUR'S GATE/override");
    fs::create_directories(root() / "drive_c/Jeux/\xC3\x89t\xC3\xA9");  // "Été" in UTF-8
    fs::create_directories(root() / "media/games");
    fs::create_directories(root() / "dosdevices");
    fs::create_directory_symlink("../drive_c", root() / "dosdevices/c:");
    fs::create_directory_symlink("../media", root() / "dosdevices/D:");
  }
  fs::path root() const { return dir_.path(); }
  std::string prefix() const { return dir_.path().string(); }
  // Where the drive folders really are.
  std::string real(const std::string& inside) const {
    return fs::canonical(dir_.path()).string() + "/" + inside;
  }
  // Writes system.reg holding the game's entry with `data` (as it follows "Path"=).
  void Register(const std::string& data, bool in_32_bit_view = false) const {
    WriteFile(root() / "system.reg",
              "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n"
              "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion] 1700000000\n"
              "\"ProgramFilesDir\"=\"C:\\\\Program Files\"\n\n" +
                  std::string(in_32_bit_view ? "[Software\\\\Wow6432Node\\\\Microsoft"
                                             : "[Software\\\\Microsoft") +
                  "\\\\DirectPlay\\\\Applications\\\\Baldur's Gate] 1700000000\n"
                  "#time=1d9f0c2a7b3e4f0\n\"Path\"=" +
                  data + "\n\"File\"=\"Bgmain.exe\"\n");
  }

 private:
  TempFolder dir_;
};

// A Windows path (windows-1252, letters from the Latin-1 range only) as a text value in the
// hive, escaped as Wine writes it.
std::string Text(const std::string& windows_path) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string escaped = "\"";
  for (char c : windows_path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      escaped += "\\x00";
      escaped += kDigits[byte >> 4];
      escaped += kDigits[byte & 0xF];
      continue;
    }
    if (c == '\\' || c == '"') escaped += '\\';
    escaped += c;
  }
  return escaped + "\"";
}

TEST(WinePrefixTest, TurnsTheWindowsPathIntoTheFolderOnDisk) {
  WinePrefix wine;
  FileSystem& files = RealFileSystem();
  struct Case {
    std::string windows_path;
    std::string expected;  // inside the prefix, or "" for none
  } cases[] = {
      {"C:\\Program Files\\Black Isle\\Baldur's Gate\\",
       "drive_c/Program Files/Black Isle/BALDUR'S GATE/"},
      // Without its final backslash the folder stays without its final separator.
      {"C:\\Program Files\\Black Isle\\Baldur's Gate",
       "drive_c/Program Files/Black Isle/BALDUR'S GATE"},
      {"c:\\PROGRAM FILES\\black isle\\baldur's gate\\override\\",
       "drive_c/Program Files/Black Isle/BALDUR'S GATE/override/"},
      {"d:\\Games\\", "media/games/"},
      {"C:\\", "drive_c/"},
      {"C:\\Jeux\\\xC9t\xE9\\", "drive_c/Jeux/\xC3\x89t\xC3\xA9/"},
      {"C:/Program Files//Black Isle\\.\\x\\..\\Baldur's Gate\\",
       "drive_c/Program Files/Black Isle/BALDUR'S GATE/"},
      // A folder that is not there (yet) is kept as the registry spells it.
      {"C:\\Program Files\\Black Isle\\Missing\\Game\\",
       "drive_c/Program Files/Black Isle/Missing/Game/"},
      {"E:\\Games\\", ""},
      {"Games\\BG\\", ""},
      {"\\\\server\\share\\BG\\", ""},
      {"C:Games\\", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string expected = c.expected.empty() ? "" : wine.real(c.expected);
    EXPECT_EQ(NativePathInWinePrefix(files, wine.prefix(), c.windows_path), expected)
        << c.windows_path;
    wine.Register(Text(c.windows_path));
    EXPECT_EQ(FindGameFolderInWinePrefix(files, wine.prefix()), expected) << c.windows_path;
  }
}

TEST(WinePrefixTest, FindsNothingWhenTheRegistryHasNoUsableFolder) {
  WinePrefix wine;
  FileSystem& files = RealFileSystem();
  const std::string game = "C:\\Program Files\\Black Isle\\Baldur's Gate\\";
  struct Case {
    const char* what;
    std::optional<std::string> data;  // no system.reg when empty
  } cases[] = {
      {"no registry file", std::nullopt},
      {"expandable text", "str(2):" + Text(game)},
      {"a number", "dword:00000001"},
      {"empty text", "\"\""},
      {"text longer than the buffer", Text("C:\\" + std::string(1021, 'x'))},
      {"character the code page lacks", "\"C:\\\\\\x4e2d\\\\\""},
  };
  for (const auto& c : cases) {
    fs::remove(wine.root() / "system.reg");
    if (c.data) wine.Register(*c.data);
    EXPECT_EQ(FindGameFolderInWinePrefix(files, wine.prefix()), "") << c.what;
  }
  EXPECT_EQ(FindGameFolderInWinePrefix(files, ""), "");
  // The longest value that fits still counts.
  wine.Register(Text("C:\\" + std::string(1020, 'x')));
  EXPECT_EQ(FindGameFolderInWinePrefix(files, wine.prefix()),
            wine.real("drive_c/" + std::string(1020, 'x')));
}

TEST(WinePrefixTest, ReadsThe32BitViewOfA64BitPrefix) {
  WinePrefix wine;
  wine.Register(Text("C:\\Program Files\\Black Isle\\Baldur's Gate\\"), true);
  EXPECT_EQ(FindGameFolderInWinePrefix(RealFileSystem(), wine.prefix() + "/"),
            wine.real("drive_c/Program Files/Black Isle/BALDUR'S GATE/"));
}

TEST(WinePrefixTest, ADriveWhoseTargetIsGoneIsNoDrive) {
  WinePrefix wine;
  fs::create_directory_symlink("../nowhere", wine.root() / "dosdevices/f:");
  EXPECT_EQ(NativePathInWinePrefix(RealFileSystem(), wine.prefix(), "F:\\Games\\"), "");
}

// The drive letters are followed through the file system the program is given, as every other
// look at the disk: here drive C: is a plain folder on disk that the file system says is a link.
TEST(WinePrefixTest, DriveLinksAreFollowedThroughTheFileSystemGiven) {
  TempFolder prefix;
  fs::create_directories(prefix.path() / "drive_c/Games/BG");
  fs::create_directories(prefix.path() / "dosdevices/c:/Games/BG");
  class DriveLinkFs final : public testing::ForwardingFs {
   public:
    explicit DriveLinkFs(std::string link, std::string target)
        : link_(std::move(link)), target_(std::move(target)) {}
    Result<std::string> ReadLink(const std::string& p) override {
      return p == link_ ? target_ : ForwardingFs::ReadLink(p);
    }
    Result<std::string> ResolveLinks(const std::string& p) override {
      return p == link_ ? target_ : ForwardingFs::ResolveLinks(p);
    }

   private:
    std::string link_, target_;
  };
  const std::string root = fs::canonical(prefix.path()).string();
  DriveLinkFs files(root + "/dosdevices/c:", root + "/drive_c");
  EXPECT_EQ(NativePathInWinePrefix(files, root, "C:\\Games\\BG\\"), root + "/drive_c/Games/BG/");
}

// Sets an environment variable for one test and puts it back afterwards.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(WinePrefixTest, UsesTheWinePrefixOfTheEnvironment) {
  WinePrefix wine;
  wine.Register(Text("C:\\Program Files\\Black Isle\\Baldur's Gate\\"));
  const std::string expected = wine.real("drive_c/Program Files/Black Isle/BALDUR'S GATE/");
  {
    ScopedEnvironment prefix("WINEPREFIX", (wine.prefix() + "/").c_str());
    EXPECT_EQ(WinePrefixFromEnvironment(), wine.prefix());
    EXPECT_EQ(FindGameFolder(RealFileSystem()), expected);
  }
  {
    // Without WINEPREFIX the prefix is ~/.wine.
    TempFolder home;
    fs::create_directory_symlink(wine.root(), home / ".wine");
    ScopedEnvironment prefix("WINEPREFIX", nullptr);
    ScopedEnvironment home_folder("HOME", home.path().c_str());
    EXPECT_EQ(WinePrefixFromEnvironment(), home.path().string() + "/.wine");
    EXPECT_EQ(FindGameFolder(RealFileSystem()), expected);
  }
  {
    ScopedEnvironment prefix("WINEPREFIX", "");
    ScopedEnvironment home_folder("HOME", nullptr);
    EXPECT_EQ(WinePrefixFromEnvironment(), "");
    EXPECT_EQ(FindGameFolder(RealFileSystem()), "");
  }
}

}  // namespace
}  // namespace varnelle

#endif  // _WIN32
