#include "games/game_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game_disk.h"
#include "scoped_environment.h"

namespace varnelle {
namespace {

using testing::GameDisk;
using Locales = std::vector<std::string>;
using Folders = std::vector<std::string>;

constexpr char kName[] = "Baldur's Gate - Enhanced Edition";

LayoutOptions Options(const std::string& locale = "") {
  LayoutOptions options;
  options.locale = locale;
  options.user_folder_roots = {"/home/ann/.local/share"};
  options.user_locale = "en_US.UTF-8";
  return options;
}

GameLayout Describe(GameDisk& disk, const std::string& folder, const LayoutOptions& options) {
  auto layout = DescribeGame(disk.fs, folder, options);
  EXPECT_TRUE(layout.ok()) << layout.message();
  return layout.ok() ? *layout : GameLayout{};
}

TEST(GameLayoutTest, OriginalGameKeepsItsTablesInTheFolderInItsLanguagesCodePage) {
  GameDisk disk;
  disk.Write("/games/bg2/CHITIN.KEY");
  disk.Write("/games/bg2/Dialog.tlk");
  disk.Write("/games/bg2/DIALOGF.TLK");
  disk.Folder("/games/bg2/OVERRIDE");
  disk.Folder("/games/bg2/Lang");  // a folder of that name without tables: still an original
  LayoutOptions options = Options();
  options.user_locale = "pl_PL.UTF-8";
  for (const std::string folder : {"/games/bg2", "/games/bg2/", "/games/bg2//"}) {
    const GameLayout layout = Describe(disk, folder, options);
    EXPECT_FALSE(layout.enhanced_edition);
    EXPECT_EQ(layout.game_folder, "/games/bg2/");
    EXPECT_EQ(layout.name, "bg2");
    EXPECT_EQ(layout.dialogue, layout.game_folder + "Dialog.tlk");
    EXPECT_EQ(layout.dialogue_female, layout.game_folder + "DIALOGF.TLK");
    EXPECT_EQ(layout.override_folder, layout.game_folder + "OVERRIDE");
    EXPECT_EQ(layout.encoding, "windows-1250");
    EXPECT_EQ(layout.locale, "");
    EXPECT_EQ(layout.locale_source, LocaleSource::kNone);
    EXPECT_TRUE(layout.locales.empty());
  }
}

TEST(GameLayoutTest, OriginalGameWithItsFilesMissingGetsTheNamesTheProgramLooksFor) {
  GameDisk disk;
  disk.Folder("/games/empty");
  GameLayout layout = Describe(disk, "/games/empty", Options());
  EXPECT_EQ(layout.dialogue, "/games/empty/Dialog.tlk");
  EXPECT_EQ(layout.dialogue_female, "");
  EXPECT_EQ(layout.override_folder, "/games/empty/Override");
  EXPECT_EQ(layout.encoding, "windows-1252");

  // The working directory, as the program has always used it.
  disk.Write("dialog.tlk");
  layout = Describe(disk, "", Options());
  EXPECT_EQ(layout.game_folder, "");
  EXPECT_EQ(layout.dialogue, "dialog.tlk");
  EXPECT_EQ(layout.override_folder, "Override");

  auto missing = DescribeGame(disk.fs, "/games/gone/", Options());
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.message(), "The game folder /games/gone does not exist");
  disk.Write("/games/file");
  auto file = DescribeGame(disk.fs, "/games/file", Options());
  ASSERT_FALSE(file.ok());
  EXPECT_EQ(file.message(), "The game folder /games/file is a file, not a folder");
}

TEST(GameLayoutTest, EnhancedEditionKeepsATablePerLanguageAsUtf8) {
  GameDisk disk;
  disk.EnhancedEdition("/games/bgee", kName, {"en_US", "de_DE", "pl_PL"});
  disk.Write("/games/bgee/lang/de_DE/dialogF.tlk");
  disk.Write("/games/bgee/lang/de_DE/dialog.tlk");
  GameLayout layout = Describe(disk, "/games/bgee", Options("de_DE"));
  EXPECT_TRUE(layout.enhanced_edition);
  EXPECT_EQ(layout.name, kName);
  EXPECT_EQ(layout.encoding, "UTF-8");
  EXPECT_EQ(layout.locales, (Locales{"de_DE", "en_US", "pl_PL"}));
  EXPECT_EQ(layout.locale, "de_DE");
  EXPECT_EQ(layout.dialogue, "/games/bgee/lang/de_DE/dialog.tlk");
  EXPECT_EQ(layout.dialogue_female, "/games/bgee/lang/de_DE/dialogF.tlk");
  EXPECT_EQ(layout.override_folder, "/games/bgee/override");
  EXPECT_EQ(layout.note, "");

  layout = Describe(disk, "/games/bgee", Options("en_US"));
  EXPECT_EQ(layout.dialogue_female, "");

  // Names in other letter cases reach the same files, spelled as on disk.
  GameDisk shouting;
  shouting.Write("/g/CHITIN.KEY");
  shouting.Write("/g/LANG/En_Us/DIALOG.TLK");
  shouting.Write("/g/LANG/En_Us/DialogF.Tlk");
  shouting.Folder("/g/Override");
  shouting.Folder("/g/LANG/notes");  // a language folder without a table is not offered
  shouting.Write("/g/LANG/readme.txt");
  layout = Describe(shouting, "/g/", Options());
  EXPECT_TRUE(layout.enhanced_edition);
  EXPECT_EQ(layout.name, "g");  // no engine.lua: the folder's name
  EXPECT_EQ(layout.locales, (Locales{"En_Us"}));
  EXPECT_EQ(layout.locale, "En_Us");
  EXPECT_EQ(layout.locale_source, LocaleSource::kDefault);
  EXPECT_EQ(layout.dialogue, "/g/LANG/En_Us/DIALOG.TLK");
  EXPECT_EQ(layout.dialogue_female, "/g/LANG/En_Us/DialogF.Tlk");
  EXPECT_EQ(layout.override_folder, "/g/Override");
}

// Which language an Enhanced Edition is described in, and why.
TEST(GameLayoutTest, LanguageIsTheChoiceThenWeiduConfThenTheGamesSettingsThenEnglish) {
  struct Case {
    const char* what;
    std::string chosen;
    std::optional<std::string> weidu_conf;
    std::optional<std::string> baldur_lua;  // in the user folder named after engine_name
    std::string expected;
    LocaleSource source;
    bool noted = false;
  } cases[] = {
      {"nothing says", "", std::nullopt, std::nullopt, "en_US", LocaleSource::kDefault},
      {"weidu.conf", "", "lang_dir = de_de\n", std::nullopt, "de_DE", LocaleSource::kWeiduConf},
      {"weidu.conf in upper case", "", "LANG_DIR=PL_PL", std::nullopt, "pl_PL",
       LocaleSource::kWeiduConf},
      {"baldur.lua", "", std::nullopt, "SetPrivateProfileString('Language','Text','pl_PL')\n",
       "pl_PL", LocaleSource::kUserSettings},
      {"baldur.lua in another case", "", std::nullopt,
       "setprivateprofilestring(\"LANGUAGE\",\"text\",\"DE_de\")", "de_DE",
       LocaleSource::kUserSettings},
      {"weidu.conf before baldur.lua", "", "lang_dir = de_DE",
       "SetPrivateProfileString('Language','Text','pl_PL')", "de_DE", LocaleSource::kWeiduConf},
      {"weidu.conf names a language not installed", "", "lang_dir = fr_fr",
       "SetPrivateProfileString('Language','Text','pl_PL')", "pl_PL", LocaleSource::kUserSettings},
      {"baldur.lua names a language not installed", "", std::nullopt,
       "SetPrivateProfileString('Language','Text','fr_FR')", "en_US", LocaleSource::kDefault},
      {"weidu.conf without the line", "", "#nothing\n", std::nullopt, "en_US",
       LocaleSource::kDefault},
      {"the user's choice first", "pl_pl", "lang_dir = de_DE", std::nullopt, "pl_PL",
       LocaleSource::kChosen},
      {"a choice not installed", "fr_FR", "lang_dir = de_DE", std::nullopt, "de_DE",
       LocaleSource::kWeiduConf, true},
  };
  for (const Case& c : cases) {
    GameDisk disk;
    disk.EnhancedEdition("/g", kName, {"en_US", "de_DE", "pl_PL"});
    if (c.weidu_conf) disk.Write("/g/weidu.conf", *c.weidu_conf);
    if (c.baldur_lua) {
      disk.Write(std::string("/home/ann/.local/share/") + kName + "/baldur.lua", *c.baldur_lua);
    }
    const GameLayout layout = Describe(disk, "/g", Options(c.chosen));
    EXPECT_EQ(layout.locale, c.expected) << c.what;
    EXPECT_EQ(layout.locale_source, c.source) << c.what;
    EXPECT_EQ(layout.dialogue, "/g/lang/" + c.expected + "/dialog.tlk") << c.what;
    if (c.noted) {
      EXPECT_EQ(layout.note,
                "The language fr_FR chosen for this game is not installed "
                "(lang/fr_FR/dialog.tlk is missing); de_DE is used instead.")
          << c.what;
    } else {
      EXPECT_EQ(layout.note, "") << c.what;
    }
  }
}

TEST(GameLayoutTest, GamesSettingsAreFoundThroughItsNameInEachUserFolderRoot) {
  const std::string settings = "SetPrivateProfileString('Language','Text','de_DE')\n";
  LayoutOptions options = Options();
  options.user_folder_roots = {"/data", "/home/ann/.local/share/"};

  GameDisk disk;
  disk.EnhancedEdition("/g", kName, {"en_US", "de_DE"});
  disk.Folder(std::string("/data/") + kName);  // the first root has the folder, no settings
  disk.Write(std::string("/home/ann/.local/share/") + kName + "/Baldur.LUA", settings);
  EXPECT_EQ(Describe(disk, "/g", options).locale, "de_DE");

  // Without engine.lua the user folder is not known: English.
  GameDisk nameless;
  nameless.EnhancedEdition("/g", "", {"en_US", "de_DE"});
  nameless.Write(std::string("/home/ann/.local/share/") + kName + "/baldur.lua", settings);
  EXPECT_EQ(Describe(nameless, "/g", options).locale, "en_US");

  // Another game's settings do not count.
  GameDisk other;
  other.EnhancedEdition("/g", kName, {"en_US", "de_DE"});
  other.Write("/home/ann/.local/share/Icewind Dale - Enhanced Edition/baldur.lua", settings);
  EXPECT_EQ(Describe(other, "/g", options).locale, "en_US");
}

TEST(GameLayoutTest, OptionsFromTheEnvironmentLookInTheUsersDataFolders) {
  testing::ScopedEnvironment environment;
#ifdef _WIN32  // where the games keep their settings in the user's Documents
  environment.Set("USERPROFILE", "C:\\Users\\ann");
  EXPECT_EQ(LayoutOptionsFromEnvironment().user_folder_roots,
            (Folders{"C:\\Users\\ann\\Documents"}));
#else
  environment.Set("HOME", "/home/ann/");
  environment.Set("XDG_DATA_HOME", std::nullopt);
  environment.Set("LC_ALL", "pl_PL.UTF-8");
  LayoutOptions options = LayoutOptionsFromEnvironment();
  EXPECT_EQ(options.user_folder_roots, (Folders{"/home/ann/.local/share"}));
  EXPECT_EQ(options.user_locale, "pl_PL.UTF-8");
  EXPECT_EQ(options.locale, "");

  environment.Set("XDG_DATA_HOME", "/data/ann/");
  EXPECT_EQ(LayoutOptionsFromEnvironment().user_folder_roots,
            (Folders{"/data/ann", "/home/ann/.local/share"}));
  environment.Set("XDG_DATA_HOME", "/home/ann/.local/share");
  EXPECT_EQ(LayoutOptionsFromEnvironment().user_folder_roots, (Folders{"/home/ann/.local/share"}));
  environment.Set("XDG_DATA_HOME", "relative");  // not a folder the system would use
  EXPECT_EQ(LayoutOptionsFromEnvironment().user_folder_roots, (Folders{"/home/ann/.local/share"}));
#endif
}

TEST(GameLayoutTest, WithoutEnglishTheFirstLanguageByName) {
  GameDisk disk;
  disk.EnhancedEdition("/g", kName, {"ru_RU", "de_DE"});
  const GameLayout layout = Describe(disk, "/g", Options());
  EXPECT_EQ(layout.locale, "de_DE");
  EXPECT_EQ(layout.locale_source, LocaleSource::kFirstPresent);
}

}  // namespace
}  // namespace varnelle
