// What the Windows file system behind the seam does where Windows differs from a POSIX system:
// wide-character names, the read-only, hidden and system switches, renames over a read-only
// file, and the system's own error sentences.
#ifdef _WIN32

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/file_toolkit.h"
#include "support/fixtures.h"

namespace varnelle {
namespace {

namespace stdfs = std::filesystem;
using testing::MissingFileMessage;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// A path as the seam takes it: UTF-8 bytes.
std::string Utf8(const stdfs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

DWORD Attributes(const stdfs::path& path) { return GetFileAttributesW(path.c_str()); }

void AddAttributes(const stdfs::path& path, DWORD added) {
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), Attributes(path) | added));
}

class Win32FileSystemTest : public ::testing::Test {
 protected:
  ~Win32FileSystemTest() override {
    // The temporary folder goes with everything in it, switches or not.
    for (const auto& entry : stdfs::recursive_directory_iterator(dir_.path())) {
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
  }
  std::string Path(const std::string& name) const { return Utf8(dir_.path()) + "\\" + name; }

  FileSystem& fs_ = RealFileSystem();
  TempFolder dir_;
};

TEST_F(Win32FileSystemTest, NamesAreUtf8AndFoundWhateverTheirCaseOrSeparator) {
  const std::string name = "\xC3\x89t\xC3\xA9 \xE5\x8D\xB7.itm";  // "Été 卷.itm"
  {
    auto file = fs_.CreateNew(Path(name));
    ASSERT_TRUE(file.ok()) << file.message();
    ASSERT_TRUE((*file)->Append("bytes").ok());
    ASSERT_TRUE((*file)->Close().ok());
  }
  // The system holds the name in its wide characters.
  EXPECT_EQ(ReadFile(dir_.path() / L"\u00C9t\u00E9 \u5377.itm"), "bytes");
  auto entries = fs_.ListFolder(Utf8(dir_.path()));
  ASSERT_TRUE(entries.ok()) << entries.message();
  ASSERT_EQ(entries->size(), 1u);
  EXPECT_EQ((*entries)[0].name, name);

  WriteFile(dir_ / "Dialog.tlk", "TLK");
  const std::string folder = Utf8(dir_.path());
  for (const std::string& spelling :
       {folder + "\\Dialog.tlk", folder + "/DIALOG.TLK", folder + "\\dialog.TLK"}) {
    SCOPED_TRACE(spelling);
    EXPECT_TRUE(fs_.Exists(spelling));
    auto text = ReadWholeFile(fs_, spelling);
    ASSERT_TRUE(text.ok()) << text.message();
    EXPECT_EQ(*text, "TLK");
    EXPECT_EQ(*fs_.FileSize(spelling), 3u);
  }
}

TEST_F(Win32FileSystemTest, ErrorsNameTheFileAndGiveTheSystemsReason) {
  WriteFile(dir_ / "RUBY.ITM", "ITM");
  stdfs::create_directory(dir_ / "Override");
  const std::string missing = MissingFileMessage();
  auto short_read = [&]() -> Status {
    auto file = fs_.OpenForReading(Path("RUBY.ITM"));
    if (!file.ok()) return file.status();
    char buffer[4];
    return (*file)->ReadAt(0, buffer);
  };
  struct Case {
    const char* what;
    Status status;
    std::string message;
  } cases[] = {
      {"open a missing file", fs_.OpenForReading(Path("NONE.TLK")).status(),
       "Could not open NONE.TLK: " + missing},
      {"update a missing file", fs_.OpenForUpdate(Path("NONE.ITM")).status(),
       "Could not open NONE.ITM: " + missing},
      {"open a folder", fs_.OpenForReading(Path("Override")).status(),
       "Override is a folder, not a file"},
      {"update a folder", fs_.OpenForUpdate(Path("Override")).status(),
       "Override is a folder, not a file"},
      {"read past the end", short_read(), "RUBY.ITM ends sooner than expected"},
      {"size of a missing file", fs_.FileSize(Path("NONE.ITM")).status(),
       "Could not open NONE.ITM: " + missing},
      {"a name that is not UTF-8", fs_.OpenForReading(Path("bad\xFF.itm")).status(),
       "Could not open bad\xFF.itm: the name is not valid UTF-8 text"},
      {"delete a missing file", fs_.Remove(Path("NONE.ITM")),
       "Could not delete NONE.ITM: " + missing},
  };
  for (const Case& c : cases) EXPECT_EQ(c.status.message(), c.message) << c.what;

  // Where the system's sentences differ from one Windows to another, the start is ours.
  auto exists = fs_.CreateNew(Path("RUBY.ITM"));
  ASSERT_FALSE(exists.ok());
  EXPECT_TRUE(exists.message().starts_with("Could not create RUBY.ITM: ")) << exists.message();
  auto list = fs_.ListFolder(Path("gone"));
  ASSERT_FALSE(list.ok());
  EXPECT_TRUE(list.message().starts_with("Could not read the folder gone: ")) << list.message();
  Status rename = fs_.Rename(Path("NONE.ITM"), Path("RUBY.ITM"));
  EXPECT_TRUE(rename.message().starts_with("Could not rename NONE.ITM to RUBY.ITM: "))
      << rename.message();
  Status link = fs_.Link(Path("NONE.ITM"), Path("TWO.ITM"));
  EXPECT_TRUE(link.message().starts_with("Could not link NONE.ITM to TWO.ITM: ")) << link.message();
  Status sync = fs_.SyncFolder(Path("gone"));
  EXPECT_TRUE(sync.message().starts_with("Could not open the folder gone: ")) << sync.message();
}

TEST_F(Win32FileSystemTest, CreatesOnlyNewFilesAndUpdatesInPlace) {
  WriteFile(dir_ / "RUBY.ITM", "0123456789");
  EXPECT_FALSE(fs_.CreateNew(Path("ruby.itm")).ok());
  EXPECT_EQ(ReadFile(dir_ / "RUBY.ITM"), "0123456789");

  auto file = fs_.OpenForUpdate(Path("RUBY.ITM"));
  ASSERT_TRUE(file.ok()) << file.message();
  ASSERT_TRUE((*file)->WriteAt(4, "ab").ok());
  char read[3] = {};
  ASSERT_TRUE((*file)->ReadAt(3, std::span<char>(read, 3)).ok());
  EXPECT_EQ(std::string(read, 3), "3ab");
  EXPECT_EQ(*(*file)->Size(), 10u);
  ASSERT_TRUE((*file)->Sync().ok());
  ASSERT_TRUE((*file)->Close().ok());
  EXPECT_EQ(ReadFile(dir_ / "RUBY.ITM"), "0123ab6789");
  EXPECT_TRUE(fs_.SyncFolder(Utf8(dir_.path())).ok());
}

TEST_F(Win32FileSystemTest, RenameAndRemoveTakeReadOnlyFilesAsAPosixSystemDoes) {
  WriteFile(dir_ / "Dialog.tlk", "old");
  WriteFile(dir_ / "DialNew.tlk", "new");
  AddAttributes(dir_ / "Dialog.tlk", FILE_ATTRIBUTE_READONLY);
  ASSERT_TRUE(fs_.Rename(Path("DialNew.tlk"), Path("Dialog.tlk")).ok());
  EXPECT_EQ(ReadFile(dir_ / "Dialog.tlk"), "new");
  EXPECT_FALSE(stdfs::exists(dir_ / "DialNew.tlk"));

  // A rename that fails leaves the old file's switch as it was.
  AddAttributes(dir_ / "Dialog.tlk", FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(fs_.Rename(Path("NONE.tlk"), Path("Dialog.tlk")).ok());
  EXPECT_TRUE(Attributes(dir_ / "Dialog.tlk") & FILE_ATTRIBUTE_READONLY);

  ASSERT_TRUE(fs_.Remove(Path("Dialog.tlk")).ok());
  EXPECT_FALSE(fs_.Exists(Path("Dialog.tlk")));
}

TEST_F(Win32FileSystemTest, AReplacementKeepsTheSwitchesOfTheFileItReplaces) {
  WriteFile(dir_ / "SWORD.KPX", "old package");
  AddAttributes(dir_ / "SWORD.KPX", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  const std::string path = Path("SWORD.KPX");
  ASSERT_TRUE(
      ReplaceFileWhole(fs_, path, [](WritableFile& out) { return out.Append("new"); }).ok());
  EXPECT_EQ(ReadFile(dir_ / "SWORD.KPX"), "new");
  const DWORD kept = Attributes(dir_ / "SWORD.KPX");
  EXPECT_TRUE(kept & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_TRUE(kept & FILE_ATTRIBUTE_SYSTEM);
  EXPECT_FALSE(fs_.Exists(TemporaryNameFor(path)));

  // The read-only switch goes across too, and a file without switches passes on none.
  WriteFile(dir_ / "LOCKED.ITM", "x");
  AddAttributes(dir_ / "LOCKED.ITM", FILE_ATTRIBUTE_READONLY);
  ASSERT_TRUE(fs_.CopyAccess(Path("LOCKED.ITM"), path).ok());
  EXPECT_TRUE(Attributes(dir_ / "SWORD.KPX") & FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(fs_.IsWritable(path));
  WriteFile(dir_ / "PLAIN.ITM", "x");
  ASSERT_TRUE(fs_.CopyAccess(Path("PLAIN.ITM"), path).ok());
  EXPECT_FALSE(Attributes(dir_ / "SWORD.KPX") &
               (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  EXPECT_TRUE(fs_.IsWritable(path));
}

TEST_F(Win32FileSystemTest, ListsFoldersAndMarksHiddenAndSystemEntries) {
  WriteFile(dir_ / "SHOWN.ITM", "x");
  WriteFile(dir_ / "HIDDEN.ITM", "x");
  WriteFile(dir_ / "SYSTEM.ITM", "x");
  stdfs::create_directory(dir_ / "Override");
  AddAttributes(dir_ / "HIDDEN.ITM", FILE_ATTRIBUTE_HIDDEN);
  AddAttributes(dir_ / "SYSTEM.ITM", FILE_ATTRIBUTE_SYSTEM);
  auto entries = fs_.ListFolder(Utf8(dir_.path()) + "\\");
  ASSERT_TRUE(entries.ok()) << entries.message();
  std::map<std::string, std::pair<bool, bool>> seen;  // name -> folder, hidden
  for (const FolderEntry& e : *entries) seen[e.name] = {e.is_folder, e.is_hidden};
  const std::map<std::string, std::pair<bool, bool>> expected = {{"SHOWN.ITM", {false, false}},
                                                                 {"HIDDEN.ITM", {false, true}},
                                                                 {"SYSTEM.ITM", {false, true}},
                                                                 {"Override", {true, false}}};
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(fs_.IsFolder(Path("override")));
  EXPECT_FALSE(fs_.IsFolder(Path("SHOWN.ITM")));
  EXPECT_FALSE(fs_.IsFolder(Path("NONE")));
}

TEST_F(Win32FileSystemTest, IsWritableFollowsTheReadOnlySwitch) {
  WriteFile(dir_ / "RUBY.ITM", "x");
  EXPECT_TRUE(fs_.IsWritable(Path("RUBY.ITM")));
  EXPECT_TRUE(fs_.IsWritable(Utf8(dir_.path())));
  AddAttributes(dir_ / "RUBY.ITM", FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(fs_.IsWritable(Path("RUBY.ITM")));
  EXPECT_FALSE(fs_.IsWritable(Path("NONE.ITM")));
  EXPECT_FALSE(fs_.IsWritable(""));
}

TEST_F(Win32FileSystemTest, LinksAndResolvesPlainNames) {
  WriteFile(dir_ / "Dialog.tlk", "dialogue");
  ASSERT_TRUE(fs_.Link(Path("Dialog.tlk"), Path("dialog.bak")).ok());
  EXPECT_EQ(ReadFile(dir_ / "dialog.bak"), "dialogue");
  EXPECT_FALSE(fs_.Link(Path("Dialog.tlk"), Path("dialog.bak")).ok());  // the name is taken

  // A name that is no link is its own answer, spelled as given.
  const std::string plain = Utf8(dir_.path()) + "/dialog.TLK";
  auto resolved = fs_.ResolveLinks(plain);
  ASSERT_TRUE(resolved.ok()) << resolved.message();
  EXPECT_EQ(*resolved, plain);
  auto missing = fs_.ResolveLinks(Path("NONE.TLK"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.message(), "Could not open NONE.TLK: " + MissingFileMessage());
}

// A path of more than 300 characters reaches its file through every step of the seam, in
// folders made through it, written with '/' and ".." as any other path may be: Windows takes
// such a path only in its long form ("\\?\"), which the system leaves unworked.
TEST_F(Win32FileSystemTest, PathsOfMoreThan300CharactersReachTheirFiles) {
  std::vector<std::string> folders;
  std::string folder = Utf8(dir_.path());
  while (folder.size() < 300) {
    folder += "\\" + std::string(50, 'f') + std::to_string(folders.size());
    ASSERT_TRUE(fs_.CreateFolder(folder).ok()) << folder.size();
    folders.push_back(folder);
  }
  const std::string table = folder + "/Override/../Dialog.tlk";
  const std::string backup = folder + "\\dialog.bak";
  ASSERT_TRUE(WriteNewFile(fs_, table, [](WritableFile& out) { return out.Append("TLK"); }).ok());
  // The system holds the file where the path says, under the folder itself.
  const std::wstring wide_folder =
      stdfs::path(std::u8string(folder.begin(), folder.end())).wstring();
  EXPECT_NE(GetFileAttributesW((L"\\\\?\\" + wide_folder + L"\\Dialog.tlk").c_str()),
            INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(fs_.Exists(table));
  EXPECT_TRUE(fs_.IsFolder(folder));
  EXPECT_TRUE(fs_.IsWritable(table));
  EXPECT_EQ(fs_.FileSize(table).value(), 3u);
  EXPECT_EQ(fs_.Stamp(table).value().size, 3u);
  EXPECT_EQ(ReadWholeFile(fs_, table).value(), "TLK");
  ASSERT_TRUE(
      ReplaceFileWhole(fs_, table, [](WritableFile& out) { return out.Append("NEW"); }).ok());
  ASSERT_TRUE(fs_.Link(table, backup).ok());
  auto entries = fs_.ListFolder(folder);
  ASSERT_TRUE(entries.ok()) << entries.message();
  EXPECT_EQ(entries->size(), 2u);
  {
    auto lock = fs_.Lock(table, std::chrono::milliseconds(0));
    EXPECT_TRUE(lock.ok() && *lock) << lock.message();
  }
  ASSERT_TRUE(fs_.Rename(backup, folder + "\\old.bak").ok());
  auto updated = fs_.OpenForUpdate(folder + "\\old.bak");
  ASSERT_TRUE(updated.ok()) << updated.message();
  ASSERT_TRUE((*updated)->WriteAt(0, "O").ok());
  ASSERT_TRUE((*updated)->Close().ok());
  EXPECT_EQ(ReadWholeFile(fs_, folder + "\\old.bak").value(), "OEW");
  EXPECT_EQ(fs_.ResolveLinks(table).value(), table);
  EXPECT_TRUE(fs_.Remove(table).ok());
  EXPECT_TRUE(fs_.Remove(folder + "\\old.bak").ok());
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
    EXPECT_TRUE(fs_.RemoveFolder(*it).ok()) << it->size();
  }
}

// Windows takes a name such as AUX.ITM for a device, whatever its extension: where the game
// folder has no file of that name, there is none (an item of the archives named AUX is no file
// of override), and none is made, since no program could open it by its name. One made
// elsewhere (a copy from another system) is read as the file it is.
TEST_F(Win32FileSystemTest, NamesWindowsKeepsForDevicesAreNeverDevices) {
  struct Case {
    const char* name;
    const char* device;
  } cases[] = {{"AUX.ITM", "AUX"},
               {"nul.itm", "nul"},
               {"COM1.ITM", "COM1"},
               {"CON.KPX", "CON"},
               {"prn", "prn"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path(c.name);
    EXPECT_FALSE(fs_.Exists(path));
    EXPECT_FALSE(fs_.IsFolder(path));
    EXPECT_EQ(fs_.OpenForReading(path).message(),
              std::string("Could not open ") + c.name + ": " + MissingFileMessage());
    EXPECT_EQ(fs_.CreateNew(path).message(),
              std::string("Could not create ") + c.name + ": Windows keeps the name " + c.device +
                  " for a device, so no program could open such a file");
  }
  const std::wstring long_form = L"\\\\?\\" + dir_.path().wstring() + L"\\AUX.ITM";
  HANDLE h = CreateFileW(long_form.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(::WriteFile(h, "ITM V1  ", 8, &written, nullptr));
  CloseHandle(h);
  EXPECT_TRUE(fs_.Exists(Path("AUX.ITM")));
  EXPECT_EQ(ReadWholeFile(fs_, Path("AUX.ITM")).value(), "ITM V1  ");
  EXPECT_TRUE(fs_.Remove(Path("AUX.ITM")).ok());
  EXPECT_EQ(GetFileAttributesW(long_form.c_str()), INVALID_FILE_ATTRIBUTES);
}

// A file another program holds open as the game holds its tables (reading, sharing neither
// writes nor deletion) can be neither replaced nor changed: the message says so, and what to do.
TEST_F(Win32FileSystemTest, AFileTheGameHoldsOpenIsSaid) {
  WriteFile(dir_ / "Dialog.tlk", "old");
  WriteFile(dir_ / "DialNew.tlk", "new");
  WriteFile(dir_ / "RUBY.ITM", "item");
  const std::string held_open =
      "another program, perhaps the game, has it open. Close that program, then try again";
  HANDLE table = CreateFileW((dir_.path() / "Dialog.tlk").c_str(), GENERIC_READ, FILE_SHARE_READ,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE item = CreateFileW((dir_.path() / "RUBY.ITM").c_str(), GENERIC_READ, FILE_SHARE_READ,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(table, INVALID_HANDLE_VALUE);
  ASSERT_NE(item, INVALID_HANDLE_VALUE);
  EXPECT_EQ(fs_.Rename(Path("DialNew.tlk"), Path("Dialog.tlk")).message(),
            "Could not replace Dialog.tlk: " + held_open);
  EXPECT_EQ(fs_.OpenForUpdate(Path("RUBY.ITM")).message(), "Could not open RUBY.ITM: " + held_open);
  EXPECT_EQ(fs_.Remove(Path("RUBY.ITM")).message(), "Could not delete RUBY.ITM: " + held_open);
  // Reading it, as the game does, goes on.
  EXPECT_EQ(ReadWholeFile(fs_, Path("Dialog.tlk")).value(), "old");
  CloseHandle(table);
  CloseHandle(item);
  EXPECT_EQ(ReadFile(dir_ / "Dialog.tlk"), "old");
  EXPECT_EQ(ReadFile(dir_ / "DialNew.tlk"), "new");
  ASSERT_TRUE(fs_.Rename(Path("DialNew.tlk"), Path("Dialog.tlk")).ok());
  EXPECT_EQ(ReadFile(dir_ / "Dialog.tlk"), "new");
}

}  // namespace
}  // namespace varnelle

#endif  // _WIN32
