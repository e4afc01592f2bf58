// The game-folder lookup against the system registry itself. The tests write the game's key into
// HKEY_LOCAL_MACHINE, so they run only where that registry is a scratch one that nobody else
// uses: the Wine prefix scripts/build-windows.sh makes for them, which says so in
// VARNELLE_SCRATCH_REGISTRY. Anywhere else they would overwrite a real game's entry.
#ifdef _WIN32

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "games/game_location.h"
#include "platform/file_system.h"
#include "platform/registry.h"

namespace varnelle {
namespace {

using namespace std::string_literals;

class WindowsRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("VARNELLE_SCRATCH_REGISTRY")) {
      GTEST_SKIP() << "changes the machine's registry; runs in scripts/build-windows.sh's prefix";
    }
    DeleteKeys();
  }
  void TearDown() override {
    if (std::getenv("VARNELLE_SCRATCH_REGISTRY")) DeleteKeys();
  }

  // Writes one value of the game's key as the game's 32-bit installer does: in the registry's
  // 32-bit view, or in the 64-bit one when `view` says so.
  static void Write(const char* name, DWORD type, const std::string& bytes,
                    REGSAM view = KEY_WOW64_32KEY) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kGameFolderKey, 0, nullptr, 0,
                              KEY_SET_VALUE | view, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const LONG status =
        RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                       static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
    ASSERT_EQ(status, ERROR_SUCCESS);
  }
  static void DeleteKeys() {
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
      RegDeleteKeyExA(HKEY_LOCAL_MACHINE, kGameFolderKey, view, 0);
    }
  }
  static bool Read(std::string& text) {
    return ReadRegValue(WindowsRegistry(), RegistryRoot::kLocalMachine, kGameFolderKey,
                        kGameFolderValue, text);
  }
};

TEST_F(WindowsRegistryTest, FindsTheFolderTheInstallerRecorded) {
  const std::string folder = "C:\\Program Files\\Black Isle\\Baldur's Gate\\";
  Write("Path", REG_SZ, folder + '\0');
  Write("File", REG_SZ, "Bgmain.exe"s + '\0');
  std::string text;
  ASSERT_TRUE(Read(text));
  EXPECT_EQ(text, folder);
  EXPECT_EQ(FindGameFolder(RealFileSystem()), folder);
}

TEST_F(WindowsRegistryTest, ReadsEachKindOfValueAsTheRulesSay) {
  const std::string longest(1023, 'x');
  struct Case {
    const char* what;
    DWORD type;  // REG_NONE: no value written at all
    std::string bytes;
    std::string text_before;
    bool expected_result;
    std::string expected_text;
    REGSAM view = KEY_WOW64_32KEY;
  } cases[] = {
      {"key missing", REG_NONE, "", "old", false, ""},
      {"1024 bytes with terminator", REG_SZ, longest + '\0', "", true, longest},
      {"1025 bytes count as missing", REG_SZ, longest + "y" + '\0', "old", false, ""},
      {"number", REG_DWORD, "\x78\x56\x34\x12"s, "", true, "&h12345678"},
      {"number with zero top byte", REG_DWORD, "\xCD\xAB\x00\x00"s, "", true, "&h00ABCD"},
      {"expandable text keeps what was passed", REG_EXPAND_SZ, "C:\\BG\\"s + '\0', "kept", true,
       "kept"},
      {"text without terminator", REG_SZ, "C:\\BG\\", "", true, "C:\\BG\\"},
      // A 32-bit installer never writes the 64-bit view; an entry only there is not the game's.
      {"only in the 64-bit view", REG_SZ, "C:\\BG\\"s + '\0', "old", false, "", KEY_WOW64_64KEY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteKeys();
    if (c.type != REG_NONE) Write("Path", c.type, c.bytes, c.view);
    std::string text = c.text_before;
    EXPECT_EQ(Read(text), c.expected_result);
    EXPECT_EQ(text, c.expected_text);
    // The folder lookup finds a folder only in a text value it could read. (Nobody takes a
    // number for the game folder, so what the lookup makes of one is left open.)
    if (c.type != REG_DWORD) {
      const bool folder = c.expected_result && c.type == REG_SZ;
      EXPECT_EQ(FindGameFolder(RealFileSystem()), folder ? c.expected_text : "");
    }
  }
}

TEST_F(WindowsRegistryTest, AFolderNamedInTheCodePageComesBackAsUtf8) {
  const std::wstring folder = L"C:\\Jeux\\\u00C9t\u00E9\\";
  BOOL lost = FALSE;
  char ansi[64] = {};
  WideCharToMultiByte(CP_ACP, 0, folder.c_str(), -1, ansi, sizeof ansi, nullptr, &lost);
  if (lost) GTEST_SKIP() << "the system's code page has no letters for this folder";
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                            L"SOFTWARE\\Microsoft\\DirectPlay\\Applications\\"
                            L"Baldur's Gate",
                            0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, L"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                 static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  std::string text;
  ASSERT_TRUE(Read(text));
  EXPECT_EQ(text, ansi);  // the code page's bytes, as the rules read them
  EXPECT_EQ(FindGameFolder(RealFileSystem()), "C:\\Jeux\\\xC3\x89t\xC3\xA9\\");
}

}  // namespace
}  // namespace varnelle

#endif  // _WIN32
