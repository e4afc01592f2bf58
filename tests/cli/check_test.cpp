// varnelle-cli check: what it reports of items' texts, as text and as JSON, and its exit
// statuses, run in the test's own process on a game folder made in the test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>

#include "checks/speller.h"
#include "cli/cli.h"
#include "games/scoped_environment.h"
#include "support/archive_fixtures.h"
#include "support/fifo.h"
#include "support/fixtures.h"
#include "support/forwarding_fs.h"

namespace varnelle {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::TempFolder;
using testing::WriteFile;

struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

class CheckCommandTest : public ::testing::Test {
 protected:
  CheckCommandTest() {
    // An original game in windows-1252 for a user whose language is none in particular: its
    // texts are English.
    env_.Set("LC_ALL", "C.UTF-8");
    env_.Set("WINEPREFIX", (home_ / "no-wine").string());
    env_.Set("XDG_CONFIG_HOME", (home_ / "config").string());
    env_.Set("XDG_DATA_HOME", (home_ / "data").string());
    WriteFile(game_ / "chitin.key", testing::MakeResourceKey({}, {}));
    WriteFile(game_ / "Dialog.tlk",
              MakeDialogue({
                  "Sword",                                  // 0
                  "Drizzt's blade",                         // 1: Drizzt is the game's
                  "The scimitar of Drizzt.",                // 2
                  "A swrod for <CHARNMAE>, hero of <CHARNAME",  // 3
                  "Sun\xE9",                                // 4: windows-1252
                  "A sharp sword.",                         // 5
              }));
    std::filesystem::create_directory(game_ / "override");
    WriteFile(game_ / "override/GOOD.ITM", MakeItem({0, 1, 5, 5}));
    WriteFile(game_ / "override/BAD.ITM", MakeItem({0, -1, 3, 99}));
  }

  Ran Run(std::vector<std::string> args, FileSystem* fs = &RealFileSystem()) {
    args.insert(args.begin(), {"--game", game_.path().string()});
    std::istringstream in;
    std::ostringstream out, err;
    cli::Environment env;
    env.fs = fs;
    env.in = &in;
    env.out = &out;
    env.err = &err;
    env.working_directory = home_.path().string();
    Ran ran;
    ran.status = cli::Main(args, env);
    ran.out = out.str();
    ran.err = err.str();
    return ran;
  }

  bool HaveEnglish() {
    return OpenSpeller(RealFileSystem(), {"en_US"}, DictionaryFoldersFromEnvironment())
        ->available();
  }

  testing::ScopedEnvironment env_;
  TempFolder home_;
  TempFolder game_;
};

TEST_F(CheckCommandTest, NothingFoundExitsZero) {
  Ran ran = Run({"check", "GOOD"});
  EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
  EXPECT_EQ(ran.out, "Nothing found in 1 item.\n");
}

TEST_F(CheckCommandTest, ReportsEveryKindOfFindingPerItemAndText) {
  if (!HaveEnglish()) GTEST_SKIP() << "no English dictionary (scripts/setup.sh installs it)";
  Ran ran = Run({"check", "BAD", "GOOD"});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.out,
            "BAD.ITM, identified name: The text is missing: the item names no text (strref "
            "-1).\n"
            "BAD.ITM, unidentified description, character 2: \"swrod\" is not in the en_US "
            "dictionary.\n"
            "BAD.ITM, unidentified description, character 12: The game does not replace "
            "<CHARNMAE>: it shows it as typed, unless a mod defines it. Did you mean "
            "<CHARNAME>?\n"
            "BAD.ITM, unidentified description, character 32: This \"<\" has no \">\": the game "
            "shows it and what follows as typed.\n"
            "BAD.ITM, identified description: The text is missing: strref 99 lies past the "
            "end of Dialog.tlk, which holds 6 strings.\n"
            "5 findings in 1 of 2 items.\n");
  EXPECT_EQ(ran.err, "");
}

TEST_F(CheckCommandTest, AllChecksEveryItemOfOverrideAsJson) {
  if (!HaveEnglish()) GTEST_SKIP() << "no English dictionary (scripts/setup.sh installs it)";
  Ran ran = Run({"check", "--all", "--json"});
  EXPECT_EQ(ran.status, 1);
  const std::string bad = (game_ / "override" / "BAD.ITM").string();
  const std::string good = (game_ / "override" / "GOOD.ITM").string();
  EXPECT_THAT(ran.out, HasSubstr("{\"items\": [{\"item\": \"" + bad + "\", \"findings\": ["));
  EXPECT_THAT(ran.out,
              HasSubstr("{\"text\": \"unidentified description\", \"strref\": 3, \"kind\": "
                        "\"unknown-word\", \"found\": \"swrod\", \"byte\": 2, \"character\": 2, "
                        "\"message\": \"\\\"swrod\\\" is not in the en_US dictionary.\"}"));
  EXPECT_THAT(ran.out, HasSubstr("{\"item\": \"" + good + "\", \"findings\": []}"));
  EXPECT_THAT(ran.out, HasSubstr("], \"findings\": 5}\n"));
}

// Whitespace slips and a name over two lines are reported with a code for each; an Enhanced
// Edition's colours too, which an original game's texts show as typed.
TEST_F(CheckCommandTest, WhitespaceAndColourFindingsHaveTheirCodes) {
  WriteFile(game_ / "Dialog.tlk",
            MakeDialogue({" Sword", "Sword of\nAges", "A  blade.\n", "A ^1red blade"}));
  WriteFile(game_ / "override/SLIP.ITM", MakeItem({0, 1, 2, 3}));
  Ran ran = Run({"check", "SLIP"});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.out,
            "SLIP.ITM, unidentified name, character 0: The text starts with whitespace, which "
            "the game shows as a gap before the first word.\n"
            "SLIP.ITM, identified name, character 8: The name holds a line break, which splits "
            "it over two lines wherever the game shows it.\n"
            "SLIP.ITM, unidentified description, character 1: More than one space between two "
            "words: the game shows a wider gap here.\n"
            "SLIP.ITM, unidentified description, character 9: The text ends with a line break, "
            "which the game shows as an empty line after it.\n"
            "4 findings in 1 of 1 item.\n");

  // The same texts in an Enhanced Edition: the colour range is not closed.
  std::filesystem::create_directories(game_ / "lang/en_US");
  WriteFile(game_ / "lang/en_US/dialog.tlk",
            MakeDialogue({" Sword", "Sword of\nAges", "A  blade.\n", "A ^1red blade"}));
  ran = Run({"check", "SLIP", "--json"});
  EXPECT_EQ(ran.status, 1);
  std::vector<std::string> codes;
  for (size_t at = ran.out.find("\"kind\": \""); at != std::string::npos;
       at = ran.out.find("\"kind\": \"", at + 1)) {
    const size_t begin = at + 9;
    codes.push_back(ran.out.substr(begin, ran.out.find('"', begin) - begin));
  }
  EXPECT_THAT(codes, ::testing::ElementsAre("leading-whitespace", "line-break-in-name",
                                            "double-space", "trailing-line-break",
                                            "unclosed-colour"));
  EXPECT_THAT(ran.out, HasSubstr("\"kind\": \"unclosed-colour\", \"found\": \"^1\", "
                                 "\"byte\": 2, \"character\": 2"));
}

// The report is JSON a reader takes whatever the bytes of an item's file name, as show's is.
TEST_F(CheckCommandTest, JsonIsUtf8WhateverTheNames) {
#ifdef _WIN32
  // Windows names files in UTF-16: a name whose bytes are not UTF-8 cannot be made there.
  GTEST_SKIP() << "file names that are not UTF-8 exist only on POSIX systems";
#endif
  const std::string item = (game_ / "override" / "B\xFF\xE9.ITM").string();
  WriteFile(item, MakeItem({0, -1, -1, -1}));
  Ran ran = Run({"check", item, "--json"});
  EXPECT_EQ(ran.status, 1) << ran.err;
  const std::string shown = (game_ / "override" / "B").string() + "\\ufffd\\ufffd.ITM";
  EXPECT_THAT(ran.out, HasSubstr("{\"items\": [{\"item\": \"" + shown + "\", \"findings\": ["));
}

// Counts the bytes read from the game's dialogue table.
class TableReadsFs final : public testing::ForwardingFs {
 public:
  Result<std::unique_ptr<ReadableFile>> OpenForReading(const std::string& p) override {
    auto file = ForwardingFs::OpenForReading(p);
    if (!file || std::filesystem::path(p).filename() != "Dialog.tlk") return file;
    return std::unique_ptr<ReadableFile>(new CountedFile(std::move(*file), read));
  }
  uint64_t read = 0;

 private:
  class CountedFile final : public ReadableFile {
   public:
    CountedFile(std::unique_ptr<ReadableFile> file, uint64_t& read)
        : file_(std::move(file)), read_(read) {}
    Status ReadAt(uint64_t offset, std::span<char> out) override {
      read_ += out.size();
      return file_->ReadAt(offset, out);
    }
    Result<size_t> ReadNext(std::span<char> out) override {
      auto n = file_->ReadNext(out);
      if (n) read_ += *n;
      return n;
    }
    Result<uint64_t> Size() override { return file_->Size(); }

   private:
    std::unique_ptr<ReadableFile> file_;
    uint64_t& read_;
  };
};

// The table is read once for the game's words and the items' texts: its entries are not indexed
// a second time for the words.
TEST_F(CheckCommandTest, TheTableIsReadOnce) {
  if (!HaveEnglish()) GTEST_SKIP() << "no English dictionary (scripts/setup.sh installs it)";
  std::vector<std::string> strings(4000, "Sword");
  strings[2] = "The scimitar of Drizzt.";
  WriteFile(game_ / "Dialog.tlk", MakeDialogue(strings));
  TableReadsFs fs;
  Ran ran = Run({"check", "--all"}, &fs);
  EXPECT_EQ(ran.status, 1) << ran.err;
  // Besides the whole table, the header looked at again and the two items' eight texts.
  const uint64_t size = std::filesystem::file_size(game_ / "Dialog.tlk");
  EXPECT_LE(fs.read, size + 512);
}

// "Add to dictionary" words are the user's in the command line too.
TEST_F(CheckCommandTest, TheUsersOwnWordsAreKnown) {
  if (!HaveEnglish()) GTEST_SKIP() << "no English dictionary (scripts/setup.sh installs it)";
  std::filesystem::create_directories(home_ / "config/Varnelle");
  WriteFile(home_ / "config/Varnelle/words-en_US.txt", "swrod\n");
  Ran ran = Run({"check", "BAD"});
  EXPECT_THAT(ran.out, Not(HasSubstr("swrod")));
  EXPECT_THAT(ran.out, HasSubstr("4 findings in 1 of 1 item."));
}

TEST_F(CheckCommandTest, ALanguageWithoutADictionaryIsSaidOnceAndSpellingIsSkipped) {
  // Read as Vietnamese, a language whose dictionary the set-up script does not install.
  if (OpenSpeller(RealFileSystem(), {"vi_VN", "vi"}, DictionaryFoldersFromEnvironment())
          ->available()) {
    GTEST_SKIP() << "this machine has a Vietnamese dictionary";
  }
  Ran ran = Run({"--encoding", "windows-1258", "check", "BAD"});
  EXPECT_EQ(ran.status, 1);
  EXPECT_THAT(ran.err, HasSubstr("No Vietnamese dictionary is installed: spelling is not "
                                 "checked."));
  EXPECT_THAT(ran.out, Not(HasSubstr("swrod")));
  EXPECT_THAT(ran.out, HasSubstr("<CHARNMAE>"));
}

#ifndef _WIN32
// The user's word list, or a dictionary's file, that is a pipe nothing writes into (a FIFO) is
// said, and the check goes on without it (with the next dictionary of the language), where
// opening it would wait for ever.
TEST_F(CheckCommandTest, AWordListOrDictionaryThatIsAPipeIsSaidWithoutWaiting) {
  if (!HaveEnglish()) GTEST_SKIP() << "no English dictionary (scripts/setup.sh installs it)";
  std::string system_aff;
  for (const std::string& folder : DictionaryFoldersFromEnvironment()) {
    if (std::filesystem::exists(folder + "/en_US.aff")) system_aff = folder + "/en_US.aff";
  }
  ASSERT_FALSE(system_aff.empty());
  const auto own = home_ / "data/hunspell";
  std::filesystem::create_directories(own);
  std::filesystem::create_directories(home_ / "config/Varnelle");
  std::filesystem::copy_file(system_aff, own / "en_US.aff");
  testing::PipeNobodyWritesInto dictionary(own / "en_US.dic");
  testing::PipeNobodyWritesInto words(home_ / "config/Varnelle/words-en_US.txt");
  ASSERT_TRUE(dictionary.made() && words.made());
  const auto start = std::chrono::steady_clock::now();
  Ran ran = Run({"check", "BAD"});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_EQ(ran.err,
            "varnelle-cli: The en_US dictionary in " + own.string() +
                " is not used: en_US.dic is a pipe or a device, not a file.\n"
                "varnelle-cli: Your own words are not known, so some may be reported: "
                "words-en_US.txt is a pipe (FIFO), not a file, and no program writes into it\n");
  // The system's dictionary checks the words.
  EXPECT_THAT(ran.out, HasSubstr("\"swrod\" is not in the en_US dictionary."));
  EXPECT_THAT(ran.out, Not(HasSubstr("\"hero\"")));
}
#endif

// With --json every line on standard error is JSON: what the user should know as a note.
TEST_F(CheckCommandTest, WithJsonNotesAreJsonToo) {
  if (OpenSpeller(RealFileSystem(), {"vi_VN", "vi"}, DictionaryFoldersFromEnvironment())
          ->available()) {
    GTEST_SKIP() << "this machine has a Vietnamese dictionary";
  }
  Ran ran = Run({"--encoding", "windows-1258", "check", "GOOD", "NOSUCH", "--json"});
  EXPECT_EQ(ran.status, 1);
  EXPECT_THAT(ran.err, ::testing::StartsWith(
                           "{\"note\": \"No Vietnamese dictionary is installed: spelling is not "
                           "checked.\"}\n{\"error\": \"NOSUCH is neither an item file nor an "
                           "item of the game: "));
  EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 2);
  EXPECT_TRUE(ran.err.ends_with("\"}\n")) << ran.err;
}

TEST_F(CheckCommandTest, MistakesInTheCommandLineExitTwo) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"check"}, {"check", "GOOD", "--all"}, {"show", "GOOD", "--all"},
        // An original game has no languages to go through.
        {"check", "GOOD", "--all-languages"}}) {
    Ran ran = Run(args);
    EXPECT_EQ(ran.status, 2) << ran.err;
  }
  EXPECT_EQ(Run({"check", "NOSUCH"}).status, 1);
}

// check --all-languages: each language of an Enhanced Edition checked with its own dictionary, its
// lines begun with its locale. The German and French words are no English ones: checked with
// the dictionary of the language in use they would all be reported.
TEST_F(CheckCommandTest, AllLanguagesChecksEachLanguageWithItsOwnDictionary) {
  for (const char* locale : {"en_US", "de_DE", "fr_FR"}) {
    if (!OpenSpeller(RealFileSystem(), {locale}, DictionaryFoldersFromEnvironment())->available()) {
      GTEST_SKIP() << "no " << locale << " dictionary (scripts/setup.sh installs it)";
    }
  }
  TempFolder ee;
  auto put = [&](const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories((ee / name).parent_path());
    WriteFile(ee / name, bytes);
  };
  put("chitin.key", testing::MakeResourceKey({}, {}));
  put("lang/en_US/dialog.tlk", MakeDialogue({"Sword", "A sharp swrod."}));
  put("lang/de_DE/dialog.tlk", MakeDialogue({"Schwert", "Ein scharfes Schwert."}));
  put("lang/fr_FR/dialog.tlk", MakeDialogue({"\u00C9p\u00E9e", "Une \u00E9p\u00E9e tranchante."}));
  put("override/BLADE.ITM", MakeItem({0, 0, 1, 1}));
  std::vector<std::string> args = {"--game", ee.path().string(), "check", "BLADE",
                                   "--all-languages"};
  std::istringstream in;
  std::ostringstream out, err;
  cli::Environment env{&RealFileSystem(), &in, &out, &err, home_.path().string()};
  EXPECT_EQ(cli::Main(args, env), 1) << err.str();
  EXPECT_EQ(out.str(),
            "de_DE: nothing found in 1 item.\n"
            "en_US: BLADE.ITM, unidentified description, character 8: \"swrod\" is not in the "
            "en_US dictionary.\n"
            "en_US: BLADE.ITM, identified description, character 8: \"swrod\" is not in the "
            "en_US dictionary.\n"
            "en_US: 2 findings in 1 of 1 item.\n"
            "fr_FR: nothing found in 1 item.\n");

  args.push_back("--json");
  std::ostringstream json, json_err;
  env.out = &json;
  env.err = &json_err;
  EXPECT_EQ(cli::Main(args, env), 1) << json_err.str();
  EXPECT_THAT(json.str(), HasSubstr("{\"languages\": {\"de_DE\": {\"items\": [{\"item\": \"" +
                                    (ee / "override" / "BLADE.ITM").string() + "\", "
                                    "\"findings\": []}], \"findings\": 0}, \"en_US\": "));
  EXPECT_THAT(json.str(), HasSubstr("\"found\": \"swrod\""));
  EXPECT_THAT(json.str(), HasSubstr("}, \"findings\": 2}\n"));
}

}  // namespace
}  // namespace varnelle
