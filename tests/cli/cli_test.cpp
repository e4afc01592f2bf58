// varnelle-cli as scripts meet it: the real program run as a process on game folders made in the
// test, its printed texts, its messages and exit statuses, and the files it leaves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "items/item_refs.h"
#include "packages/package_file.h"
#include "platform/bytes.h"
#include "strings/string_index.h"
#include "support/archive_fixtures.h"
#include "support/fixtures.h"
#include "support/folder_snapshot.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace varnelle {
namespace {

namespace stdfs = std::filesystem;
using testing::FolderContents;
using ::testing::HasSubstr;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

// Not on Windows: the program is run with fork() and execv() (scripts/build-windows.sh runs
// varnelle-cli.exe on the demo game under Wine instead).
#ifndef _WIN32
// Runs varnelle-cli with `args` in `folder`, `input` on its standard input, and no Wine prefix
// to find a registered game in.
Ran RunCli(const std::vector<std::string>& args, const stdfs::path& folder,
           const std::string& input = "") {
  TempFolder io;
  WriteFile(io / "in", input);
  std::vector<std::string> argv_strings = {VARNELLE_CLI_PATH};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_strings) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    const int in = open((io / "in").c_str(), O_RDONLY);
    const int out = open((io / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open((io / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    setenv("WINEPREFIX", (io / "no-wine").c_str(), 1);
    setenv("LC_ALL", "C.UTF-8", 1);  // an original game's texts in windows-1252
    execv(argv[0], argv.data());
    _exit(127);
  }
  Ran ran;
  int status = 0;
  waitpid(child, &status, 0);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ran.out = ReadFile(io / "out");
  ran.err = ReadFile(io / "err");
  return ran;
}

class CliTest : public ::testing::Test {
 protected:
  CliTest() {
    WriteFile(game_ / "chitin.key", testing::MakeResourceKey({}, {}));
    // "\xE9" is é in windows-1252.
    WriteFile(game_ / "Dialog.tlk",
              MakeDialogue({"Sword", "Sun\xE9 Blade", "", "A blade.\r\nIt shines."}));
    stdfs::create_directory(game_ / "override");
    WriteFile(game_ / "override/SW1H01.ITM", MakeItem({0, 1, -1, 3}));
  }
  Ran Run(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), {"--game", game_.path().string()});
    return RunCli(args, elsewhere_.path(), input);
  }
  ItemRefs Refs(const stdfs::path& item) {
    return ReadItemRefs(RealFileSystem(), item.string()).value();
  }

  TempFolder game_;
  TempFolder elsewhere_;  // the working directory, away from the game
};

TEST_F(CliTest, ShowPrintsTheFourTextsByPathOrByName) {
  for (const std::string& item : {std::string("SW1H01"), std::string("sw1h01.itm"),
                                  (game_ / "override/SW1H01.ITM").string()}) {
    SCOPED_TRACE(item);
    Ran plain = Run({"show", item});
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out,
              "Unidentified name (strref 0): Sword\n"
              "Identified name (strref 1): Sun\u00E9 Blade\n"
              "Unidentified description (strref -1): <NO TEXT>\n"
              "Identified description (strref 3): A blade.\r\nIt shines.\n");
    EXPECT_EQ(plain.err, "");
  }
  Ran json = Run({"show", "SW1H01", "--json"});
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out,
            "{\"item\": \"" + (game_ / "override/SW1H01.ITM").string() +
                "\", \"source\": \"override\", \"strrefs\": [0, 1, -1, 3], \"texts\": "
                "[\"Sword\", \"Sun\u00E9 Blade\", null, \"A blade.\\r\\nIt shines.\"]}\n");
}

TEST_F(CliTest, StringPrintsAnyStrrefs) {
  Ran plain = Run({"string", "1", "2", "7"});
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.out, "1: Sun\u00E9 Blade\n2: \n7: <NO TEXT>\n");
  Ran json = Run({"string", "0", "-5", "--json"});
  EXPECT_EQ(json.out,
            "{\"strings\": [{\"strref\": 0, \"text\": \"Sword\"}, {\"strref\": -5, \"text\": "
            "null}]}\n");
}

// A text given keeps nothing of the old one; a text not given is appended anew as it was.
TEST_F(CliTest, SetSavesAsTheEditorDoes) {
  WriteFile(elsewhere_ / "desc.txt", "Forged in <CHARNAME>'s fire.");
  Ran ran = Run({"set", "SW1H01", "--identified-name", "Soleil \u00E9clatant",
                 "--unidentified-description=@desc.txt", "--identified-description", "@-"},
                "From standard input.");
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out, "Strings 4 to 7 added to Dialog.tlk; the previous file is dialog.bak.\n");
  EXPECT_EQ(Refs(game_ / "override/SW1H01.ITM"), (ItemRefs{4, 5, 6, 7}));
  Ran shown = Run({"string", "4", "5", "6", "7"});
  EXPECT_EQ(shown.out,
            "4: Sword\n5: Soleil \u00E9clatant\n6: Forged in <CHARNAME>'s fire.\n"
            "7: From standard input.\n");
  // Stored in the game's code page, one byte for é.
  auto index = BuildStringIndex(RealFileSystem(), (game_ / "Dialog.tlk").string());
  ASSERT_TRUE(index.ok());
  EXPECT_EQ(index->lengths[5], 15u);
  EXPECT_TRUE(stdfs::exists(game_ / "dialog.bak"));
}

TEST_F(CliTest, RefusalsChangeNothingAndSaySo) {
  const auto before = FolderContents(game_.path());
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {{"set", "SW1H01", "--identified-name", "Sun \xE6\x97\xA5"},
       1,
       "varnelle-cli: The identified name cannot be saved: the character \"\xE6\x97\xA5\" "
       "(U+65E5) cannot be stored in the game's code page (windows-1252). Nothing was saved."},
      {{"set", "SW1H01", "--identified-name", "@missing.txt"}, 1, "missing.txt"},
      {{"set", "NOSUCH", "--identified-name", "x"},
       1,
       "varnelle-cli: NOSUCH is neither an item file nor an item of the game"},
      {{"show", "SW1H01", "--encoding", "klingon"}, 1, "the encoding klingon is not one"},
      {{"shwo", "SW1H01"}, 2, "varnelle-cli: unknown command \"shwo\"\nTry 'varnelle-cli --help'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    Ran ran = Run(c.args);
    EXPECT_EQ(ran.status, c.status);
    EXPECT_THAT(ran.err, HasSubstr(c.says));
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(FolderContents(game_.path()), before);
  }
  Ran no_game =
      RunCli({"--game", (elsewhere_ / "nowhere").string(), "show", "x"}, elsewhere_.path());
  EXPECT_EQ(no_game.status, 1);
  EXPECT_THAT(no_game.err, HasSubstr("nowhere"));
}

// An item packed in one game and installed in another with --save: the same item but for its
// references, which name new strings of the second game holding the same texts.
TEST_F(CliTest, ExportThenImportIntoAnotherGameGivesTheSameItemAndTexts) {
  Ran exported = Run({"export", "SW1H01", (elsewhere_ / "SW1H01.KPX").string()});
  ASSERT_EQ(exported.status, 0) << exported.err;
  TempFolder other;
  WriteFile(other / "Dialog.tlk", MakeDialogue({"x", "y"}));
  WriteFile(other / "chitin.key", testing::MakeResourceKey({}, {}));
  Ran imported = RunCli(
      {"--game", other.path().string(), "import", (elsewhere_ / "SW1H01.KPX").string(), "--save"},
      elsewhere_.path());
  ASSERT_EQ(imported.status, 0) << imported.err;
  const stdfs::path installed = other / "Override/SW1H01.itm";
  EXPECT_EQ(Refs(installed), (ItemRefs{2, 3, 4, 5}));
  Ran shown = RunCli({"--game", other.path().string(), "show", "SW1H01"}, elsewhere_.path());
  EXPECT_EQ(shown.out,
            "Unidentified name (strref 2): Sword\n"
            "Identified name (strref 3): Sun\u00E9 Blade\n"
            "Unidentified description (strref 4): \n"
            "Identified description (strref 5): A blade.\r\nIt shines.\n");
  const std::string original = ReadFile(game_ / "override/SW1H01.ITM");
  const std::string copy = ReadFile(installed);
  ASSERT_EQ(copy.size(), original.size());
  for (size_t i = 0; i < copy.size(); ++i) {
    const bool reference = (i >= 8 && i < 16) || (i >= 80 && i < 88);
    if (!reference) {
      ASSERT_EQ(copy[i], original[i]) << "byte " << i;
    }
  }
}

// A package's texts come to each game in its encoding, whichever kind of game made the package.
TEST_F(CliTest, ImportConvertsTheTextsBetweenGamesOfDifferentEncodings) {
  // From this game of windows-1252 into a game that stores UTF-8.
  Ran exported = Run({"export", "SW1H01", (elsewhere_ / "SW1H01.KPX").string()});
  ASSERT_EQ(exported.status, 0) << exported.err;
  TempFolder utf8;
  WriteFile(utf8 / "Dialog.tlk", MakeDialogue({"x", "y"}));
  WriteFile(utf8 / "chitin.key", testing::MakeResourceKey({}, {}));
  auto in_utf8 = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--game", utf8.path().string(), "--encoding", "UTF-8"});
    return RunCli(args, elsewhere_.path());
  };
  Ran imported = in_utf8({"import", (elsewhere_ / "SW1H01.KPX").string(), "--save"});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_THAT(ReadFile(utf8 / "Dialog.tlk"), HasSubstr("Sun\xC3\xA9 Blade"));
  // The code page chosen reads the same bytes otherwise ("\xE9" is й in windows-1251).
  Ran cyrillic = in_utf8({"import", (elsewhere_ / "SW1H01.KPX").string(), "--as", "SW1H02",
                          "--package-encoding", "windows-1251", "--save"});
  ASSERT_EQ(cyrillic.status, 0) << cyrillic.err;
  EXPECT_THAT(in_utf8({"show", "SW1H02"}).out,
              HasSubstr("Identified name (strref 7): Sun\u0439 Blade\n"));

  // And back, from the UTF-8 game into a fresh game of windows-1252.
  Ran set = in_utf8({"set", "SW1H01", "--unidentified-name", "Anneau de l\u2019\u00E9t\u00E9"});
  ASSERT_EQ(set.status, 0) << set.err;
  ASSERT_EQ(in_utf8({"export", "SW1H01", (elsewhere_ / "RING.KPX").string()}).status, 0);
  TempFolder original;
  WriteFile(original / "Dialog.tlk", MakeDialogue({"x"}));
  WriteFile(original / "chitin.key", testing::MakeResourceKey({}, {}));
  Ran back = RunCli(
      {"--game", original.path().string(), "import", (elsewhere_ / "RING.KPX").string(), "--save"},
      elsewhere_.path());
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_THAT(ReadFile(original / "Dialog.tlk"), HasSubstr("Anneau de l\x92\xE9t\xE9"));

  // A character the game of windows-1252 cannot hold installs nothing.
  ASSERT_EQ(
      in_utf8({"set", "SW1H01", "--unidentified-name", "\u041A\u043E\u043B\u044C\u0446\u043E"})
          .status,
      0);
  ASSERT_EQ(in_utf8({"export", "SW1H01", (elsewhere_ / "RING2.KPX").string()}).status, 0);
  const auto before = FolderContents(original.path());
  Ran refused = RunCli(
      {"--game", original.path().string(), "import", (elsewhere_ / "RING2.KPX").string(), "--save"},
      elsewhere_.path());
  EXPECT_EQ(refused.status, 1);
  EXPECT_THAT(refused.err,
              HasSubstr("RING2.KPX was not installed: The unidentified name cannot be saved: the "
                        "character \"\u041A\" (U+041A) cannot be stored in the game's code page "
                        "(windows-1252)"));
  EXPECT_EQ(FolderContents(original.path()), before);
}

// A package whose file name is no item name is installed only under a name the user gives.
TEST_F(CliTest, ImportOfAPackageNamedNoItemNameNeedsAs) {
  Ran exported = Run({"export", "SW1H01", (elsewhere_ / "SW1H01.KPX").string()});
  ASSERT_EQ(exported.status, 0) << exported.err;
  stdfs::rename(elsewhere_ / "SW1H01.KPX", elsewhere_ / "SW1H01 (1).KPX");
  const auto before = FolderContents(game_.path());
  Ran refused = Run({"import", (elsewhere_ / "SW1H01 (1).KPX").string()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "varnelle-cli: SW1H01 (1).KPX was not installed: \"SW1H01 (1)\" is not an item name: "
            "it holds a space, and an item name is 1 to 8 letters, digits, _, - or #; give the "
            "item a name with import PACKAGE --as NAME (SW1H011, for one)\n");
  EXPECT_EQ(FolderContents(game_.path()), before);

  Ran named = Run({"import", (elsewhere_ / "SW1H01 (1).KPX").string(), "--as", "SW1H02"});
  ASSERT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(ReadFile(game_ / "override/SW1H02.itm"), ReadFile(game_ / "override/SW1H01.ITM"));
  Ran device = Run({"import", (elsewhere_ / "SW1H01 (1).KPX").string(), "--as", "CON"});
  EXPECT_EQ(device.status, 2);
  EXPECT_THAT(device.err, HasSubstr("\"CON\" is not an item name: Windows keeps CON for a device"));
}

// import --save into a game whose table cannot take the texts installs nothing: the item that
// was there stays as it was.
TEST_F(CliTest, ImportWithSaveIntoADamagedTableInstallsNothing) {
  Ran exported = Run({"export", "SW1H01", (elsewhere_ / "SW1H01.KPX").string()});
  ASSERT_EQ(exported.status, 0) << exported.err;
  std::string table = ReadFile(game_ / "Dialog.tlk");
  table.resize(table.size() - 5);  // the last string runs past the end
  WriteFile(game_ / "Dialog.tlk", table);
  WriteFile(game_ / "override/SW1H01.ITM", MakeItem({0, 0, 0, 0}));
  const auto before = FolderContents(game_.path());
  Ran imported = Run({"import", (elsewhere_ / "SW1H01.KPX").string(), "--save"});
  EXPECT_EQ(imported.status, 1);
  EXPECT_THAT(imported.err, HasSubstr("Nothing was installed"));
  EXPECT_EQ(FolderContents(game_.path()), before);
}

// An Enhanced Edition: UTF-8 tables under lang/, the item inside the game's archives. A set
// writes the item's copy to override and both tables take the strings; the archive stays.
TEST(CliEnhancedEditionTest, ItemsOfTheArchivesAreShownAndSavedIntoOverride) {
  TempFolder game;
  TempFolder elsewhere;
  const std::string item = MakeItem({0, 1, -1, 1}, 120);
  stdfs::create_directories(game / "lang/en_US");
  stdfs::create_directory(game / "data");
  WriteFile(game / "lang/en_US/dialog.tlk", MakeDialogue({"Sword", "\u00C9p\u00E9e longue"}));
  WriteFile(game / "lang/en_US/dialogF.tlk", MakeDialogue({"Sword", "\u00C9p\u00E9e longue"}));
  WriteFile(game / "data/ITEMS.BIF", testing::MakeBiff({{MakeLocator(0, 0), item}}));
  WriteFile(game / "chitin.key",
            testing::MakeResourceKey({{"data\\ITEMS.BIF", 0, 1}},
                                     {{"SW1H01", kItemType, MakeLocator(0, 0)}}));
  const std::string archive = ReadFile(game / "data/ITEMS.BIF");
  const std::string folder = game.path().string();

  Ran shown = RunCli({"--game", folder, "show", "sw1h01", "--json"}, elsewhere.path());
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(
      shown.out,
      "{\"item\": \"SW1H01.ITM\", \"source\": \"ITEMS.BIF\", \"strrefs\": [0, 1, -1, 1], "
      "\"texts\": [\"Sword\", \"\u00C9p\u00E9e longue\", null, \"\u00C9p\u00E9e longue\"]}\n");

  Ran set = RunCli(
      {"--game", folder, "set", "SW1H01", "--identified-name", "\u00C9p\u00E9e de <CHARNAME>"},
      elsewhere.path());
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_THAT(set.out, HasSubstr("The item was written to " + folder + "/override/SW1H01.ITM"));
  EXPECT_EQ(ReadItemRefs(RealFileSystem(), (game / "override/SW1H01.ITM").string()).value(),
            (ItemRefs{2, 3, 4, 5}));
  EXPECT_EQ(ReadFile(game / "data/ITEMS.BIF"), archive);
  for (const char* table : {"lang/en_US/dialog.tlk", "lang/en_US/dialogF.tlk"}) {
    auto index = BuildStringIndex(RealFileSystem(), (game / table).string());
    ASSERT_TRUE(index.ok()) << index.message();
    EXPECT_EQ(ExtractText(RealFileSystem(), (game / table).string(), *index, 3).value(),
              "\u00C9p\u00E9e de <CHARNAME>")
        << table;
  }
  Ran again = RunCli({"--game", folder, "show", "SW1H01"}, elsewhere.path());
  EXPECT_THAT(again.out, HasSubstr("Identified name (strref 3): \u00C9p\u00E9e de <CHARNAME>"));
}

// --language picks the language of an Enhanced Edition whose texts are shown, packed and saved;
// a language the game does not have is a mistake in the command line that lists the game's own.
TEST(CliEnhancedEditionTest, LanguageChoosesWhichTablesAreReadAndWritten) {
  TempFolder game;
  TempFolder elsewhere;
  for (const char* locale : {"en_US", "fr_FR"}) stdfs::create_directories(game / "lang" / locale);
  stdfs::create_directory(game / "override");
  WriteFile(game / "lang/en_US/dialog.tlk", MakeDialogue({"Ring", "Summer Ring"}));
  WriteFile(game / "lang/fr_FR/dialog.tlk", MakeDialogue({"Anneau", "Anneau d'\u00E9t\u00E9"}));
  WriteFile(game / "chitin.key", testing::MakeResourceKey({}, {}));
  WriteFile(game / "override/RING.ITM", MakeItem({0, 1, -1, -1}));
  const std::string folder = game.path().string();
  auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--game", folder});
    return RunCli(args, elsewhere.path());
  };

  Ran shown = run({"--language", "fr_FR", "show", "RING"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_THAT(shown.out, HasSubstr("Identified name (strref 1): Anneau d'\u00E9t\u00E9"));
  Ran any_case = run({"string", "0", "--language=FR_fr"});
  ASSERT_EQ(any_case.status, 0) << any_case.err;
  EXPECT_THAT(any_case.out, HasSubstr("Anneau"));

  Ran exported = run({"--language", "fr_FR", "export", "RING", (elsewhere / "RING.KPX").string()});
  ASSERT_EQ(exported.status, 0) << exported.err;
  auto package = ReadPackage(RealFileSystem(), (elsewhere / "RING.KPX").string());
  ASSERT_TRUE(package.ok()) << package.message();
  EXPECT_EQ(package->texts[1], "Anneau d'\u00E9t\u00E9");

  Ran set = run({"--language", "fr_FR", "set", "RING", "--identified-name", "Anneau d'hiver"});
  ASSERT_EQ(set.status, 0) << set.err;
  const ItemRefs refs = ReadItemRefs(RealFileSystem(), (game / "override/RING.ITM").string()).value();
  const std::string french = (game / "lang/fr_FR/dialog.tlk").string();
  auto index = BuildStringIndex(RealFileSystem(), french);
  ASSERT_TRUE(index.ok()) << index.message();
  EXPECT_EQ(ExtractText(RealFileSystem(), french, *index, refs[1]).value(), "Anneau d'hiver");
  EXPECT_EQ(ExtractText(RealFileSystem(), french, *index, refs[0]).value(), "Anneau");

  const std::string before = ReadFile(game / "override/RING.ITM");
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"show", "RING"},
        std::vector<std::string>{"set", "RING", "--identified-name", "Ring"}}) {
    SCOPED_TRACE(words[0]);
    std::vector<std::string> args = {"--language", "de_DE"};
    args.insert(args.end(), words.begin(), words.end());
    Ran wrong = run(args);
    EXPECT_EQ(wrong.status, 2);
    EXPECT_THAT(wrong.err, HasSubstr("de_DE"));
    EXPECT_THAT(wrong.err, HasSubstr("its languages are en_US, fr_FR"));
    EXPECT_TRUE(wrong.out.empty()) << wrong.out;
  }
  EXPECT_EQ(ReadFile(game / "override/RING.ITM"), before);
}

TEST_F(CliTest, AGameOfOneLanguageTakesNoLanguage) {
  Ran ran = Run({"--language", "fr_FR", "show", "SW1H01"});
  EXPECT_EQ(ran.status, 2);
  EXPECT_THAT(ran.err, HasSubstr("--language fr_FR: the game has no languages to choose from"));
  EXPECT_TRUE(ran.out.empty()) << ran.out;
}

TEST_F(CliTest, VersionAndHelp) {
  Ran version = RunCli({"--version"}, elsewhere_.path());
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "varnelle-cli 1.0.1\n");
  Ran help = RunCli({"--help"}, elsewhere_.path());
  EXPECT_EQ(help.status, 0);
  EXPECT_THAT(help.out, HasSubstr("varnelle-cli [--game DIR] [--encoding NAME] show ITEM"));
}
#endif  // _WIN32

}  // namespace
}  // namespace varnelle
