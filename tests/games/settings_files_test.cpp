/*
 * Tests three readers that each pull one value out of settings text already in memory, plus the
 * bounded whole-file read meant to supply that text. The readers cover the lang_dir language
 * folder, the engine_name string of a Lua assignment, and the Text language of a
 * SetPrivateProfileString call. Each reader returns std::nullopt when no acceptable value is
 * found. Every accepted value must be usable as one folder name, so values with spaces, slashes,
 * .. or overlong text are refused.
 */
#include "games/settings_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/memory_fs.h"

namespace varnelle {
namespace {

using Value = std::optional<std::string>;

// One input text and the value its reader must return; std::nullopt means the text holds no
// acceptable value.
struct Case {
  std::string text;
  Value expected;
};

// The key matches in any case and spacing, and quotes around the value are dropped. A later key
// overrides an earlier one only when its value is a usable name. One leading byte-order mark is
// skipped, but a second one spoils the line. The 33-character value is refused, so accepted names
// stay shorter than that.
TEST(SettingsFilesTest, WeiduConfLanguageInAnySpacingAndCase) {
  const Case cases[] = {
      {"lang_dir = en_us\n", "en_us"},
      {"lang_dir=en_US", "en_US"},
      {"  LANG_DIR\t=\t de_DE \r\n", "de_DE"},
      {"lang_dir = \"fr_FR\"\n", "fr_FR"},
      {"lang_dir = en_us\nlang_dir = pl_pl\n", "pl_pl"},  // the last one counts
      {"lang_dir = en_us\nlang_dir = ../x\n", "en_us"},   // not a folder name: passed over
      {"lang_dir_old = en_us\n", std::nullopt},           // another key
      {"lang_dir en_us\n", std::nullopt},                 // no "="
      {"lang_dir =\n", std::nullopt},                     // no value
      {"lang_dir = en us\n", std::nullopt},               // not one name
      {"lang_dir = " + std::string(33, 'a') + "\n", std::nullopt},
      {"# lang_dir = en_us\n", std::nullopt},
      {"", std::nullopt},
      {std::string("lang_dir = e\0n", 14), std::nullopt},
      // Written by a Windows editor that marks its UTF-8 with a byte-order mark.
      {"\xEF\xBB\xBFlang_dir = fr_FR\r\n", "fr_FR"},
      {"\xEF\xBB\xBF\xEF\xBB\xBFlang_dir = fr_FR\r\n", std::nullopt},  // one mark only
  };
  for (const Case& c : cases) EXPECT_EQ(ReadWeiduLanguage(c.text), c.expected) << c.text;
}

// Only a whole-word engine_name followed by a quoted string counts, and Lua escapes inside the
// quotes are undone. A result that is empty, holds a slash or newline, is .., or runs to 256
// characters is refused.
TEST(SettingsFilesTest, EngineNameFromEngineLua) {
  const Case cases[] = {
      {"engine_name = \"Baldur's Gate - Enhanced Edition\"\n", "Baldur's Gate - Enhanced Edition"},
      {"engine_mode = 0\nengine_name='Icewind Dale - Enhanced Edition'\r\n",
       "Icewind Dale - Enhanced Edition"},
      {"\tlocal engine_name = \"A \\\"B\\\" C\" -- comment\n", "A \"B\" C"},
      {"engine_name = 'It\\'s'\n", "It's"},
      {"engine_name = \"First\"\nengine_name = \"Second\"\n", "Second"},
      {"-- engine_name = \"Commented\"\n", std::nullopt},
      {"engine_name_short = \"BGEE\"\n", std::nullopt},
      {"my_engine_name = \"X\"\n", std::nullopt},
      {"engine_name = \"not closed\n", std::nullopt},
      {"engine_name = Bare\n", std::nullopt},
      {"engine_name = \"\"\n", std::nullopt},
      {"engine_name = \"a/b\"\n", std::nullopt},  // could not name one folder
      {"engine_name = \"..\"\n", std::nullopt},
      {"engine_name = \"a\\nb\"\n", std::nullopt},
      {"engine_name = \"" + std::string(256, 'x') + "\"\n", std::nullopt},
      {"\xEF\xBB\xBF"
       "engine_name = \"Marked\"\n",
       "Marked"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadEngineName(c.text), c.expected) << c.text;
}

// The call name and the section and key arguments match in any case and spacing, but the name must
// be exactly SetPrivateProfileString and the third argument a quoted name. A -- comment hides any
// call after it on that line, while an uncommented later call still overrides an earlier one.
TEST(SettingsFilesTest, LanguageLineOfBaldurLua) {
  const Case cases[] = {
      {"SetPrivateProfileString('Language','Text','en_US')\n", "en_US"},
      {"SETPRIVATEPROFILESTRING ( \"language\" , \"TEXT\" , \"de_DE\" )\n", "de_DE"},
      {"SetPrivateProfileString('Program Options','Volume Music','40')\n"
       "SetPrivateProfileString('Language','Text','fr_FR')\n"
       "SetPrivateProfileString('Language','Speech','en_US')\n",
       "fr_FR"},
      {"SetPrivateProfileString('Language','Text','en_US') "
       "SetPrivateProfileString('Language','Text','ru_RU')\n",
       "ru_RU"},  // two calls on one line: the later one counts
      {"SetPrivateProfileString('Language','Text','en_US')\n"
       "-- SetPrivateProfileString('Language','Text','pl_PL')\n",
       "en_US"},
      {"SetPrivateProfileString('Language','Text','en_US') -- "
       "SetPrivateProfileString('Language','Text','pl_PL')\n",
       "en_US"},
      {"SetPrivateProfileString('Language','Text')\n", std::nullopt},
      {"SetPrivateProfileString('Language','Text','en_US'\n", std::nullopt},
      {"SetPrivateProfileString('Language','Text',en_US)\n", std::nullopt},
      {"SetPrivateProfileString('Language','Text','../../x')\n", std::nullopt},
      {"SetPrivateProfileStringX('Language','Text','en_US')\n", std::nullopt},
      {"GetPrivateProfileString('Language','Text','en_US')\n", std::nullopt},
      {"SetPrivateProfileString", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadLanguageSetting(c.text), c.expected) << c.text;
}

// A file within the limit is returned whole; one byte over it is an error naming the file's base
// name and size. Because 1048577 is kMaxSettingsFileSize plus one, the limit here is 1048576
// bytes. A missing file is an error too.
TEST(SettingsFilesTest, SettingsFilesAreReadWholeUpToTheirLimit) {
  testing::MemoryFileSystem fs;
  fs.files["/g/engine.lua"] = "engine_name = \"X\"\n";
  fs.files["/g/huge.lua"] = std::string(kMaxSettingsFileSize + 1, ' ');
  auto small = ReadSettingsFile(fs, "/g/engine.lua");
  ASSERT_TRUE(small.ok()) << small.message();
  EXPECT_EQ(*small, "engine_name = \"X\"\n");
  auto huge = ReadSettingsFile(fs, "/g/huge.lua");
  ASSERT_FALSE(huge.ok());
  EXPECT_EQ(huge.message(), "huge.lua is too large for a settings file (1048577 bytes)");
  EXPECT_FALSE(ReadSettingsFile(fs, "/g/missing.lua").ok());
}

}  // namespace
}  // namespace varnelle
