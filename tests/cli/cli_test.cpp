// varnelle-cli as scripts meet it: the real program run as a process on game folders made in the
// test, its printed texts, its messages and exit statuses, and the files it leaves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "archives/archive_file.h"
#include "history/history_file.h"
#include "items/item_refs.h"
#include "packages/package_file.h"
#include "platform/bytes.h"
#include "strings/string_index.h"
#include "support/archive_fixtures.h"
#include "support/fifo.h"
#include "support/fixtures.h"
#include "support/folder_snapshot.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

namespace varnelle {
namespace {

namespace stdfs = std::filesystem;
using testing::FolderContents;
using testing::GameReads;
using ::testing::HasSubstr;
using ::testing::StartsWith;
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
// How the program is started, beyond its arguments.
struct Start {
  std::string input = "";    // standard input's bytes
  bool input_piped = false;  // through a pipe, whose size the system does not know, not a file
  std::string output = "";   // where standard output goes ("/dev/full"); a file read back if ""
  // Variables set for the program, after LC_ALL=C.UTF-8 (an original game's texts in
  // windows-1252); an empty value unsets one.
  std::vector<std::pair<std::string, std::string>> environment = {};
};

// Runs varnelle-cli with `args` in `folder`, and no Wine prefix to find a registered game in.
Ran RunCli(const std::vector<std::string>& args, const stdfs::path& folder, const Start& start) {
  TempFolder io;
  WriteFile(io / "in", start.input);
  std::vector<std::string> argv_strings = {VARNELLE_CLI_PATH};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_strings) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipe_ends[2] = {-1, -1};
  if (start.input_piped && pipe(pipe_ends) != 0) return Ran{};
  const std::string out_path = start.output.empty() ? (io / "out").string() : start.output;
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    int in = pipe_ends[0];
    if (start.input_piped) {
      close(pipe_ends[1]);
    } else {
      in = open((io / "in").c_str(), O_RDONLY);
    }
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open((io / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    setenv("WINEPREFIX", (io / "no-wine").c_str(), 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    for (const auto& [name, value] : start.environment) {
      if (value.empty()) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value.c_str(), 1);
      }
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (start.input_piped) {
    close(pipe_ends[0]);
    // The program may stop reading early; its end of the pipe closed is no reason to stop here.
    signal(SIGPIPE, SIG_IGN);
    for (size_t done = 0; done < start.input.size();) {
      const ssize_t n = write(pipe_ends[1], start.input.data() + done, start.input.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    close(pipe_ends[1]);
  }
  Ran ran;
  int status = 0;
  waitpid(child, &status, 0);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (start.output.empty()) ran.out = ReadFile(io / "out");
  ran.err = ReadFile(io / "err");
  return ran;
}

Ran RunCli(const std::vector<std::string>& args, const stdfs::path& folder,
           const std::string& input = "") {
  return RunCli(args, folder, Start{input});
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
    return Run(std::move(args), Start{input});
  }
  Ran Run(std::vector<std::string> args, const Start& start) {
    args.insert(args.begin(), {"--game", game_.path().string()});
    return RunCli(args, elsewhere_.path(), start);
  }
  ItemRefs Refs(const stdfs::path& item) {
    return ReadItemRefs(RealFileSystem(), item.string()).value();
  }
  // The bytes the game's table holds at `strref`.
  std::string StoredText(int32_t strref) {
    const std::string table = (game_ / "Dialog.tlk").string();
    auto index = BuildStringIndex(RealFileSystem(), table);
    if (!index) return "(" + index.message() + ")";
    auto text = ExtractText(RealFileSystem(), table, *index, strref);
    return text ? *text : "(" + text.message() + ")";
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
  // With the other items of the game that show one of its texts.
  WriteFile(game_ / "override/SW1H02.ITM", MakeItem({-1, -1, 2, 3}));
  WriteFile(game_ / "override/SW1H03.ITM", MakeItem({3, 3, 1, 0}));
  Ran json = Run({"show", "SW1H01", "--json"});
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "{\"item\": \"" + (game_ / "override/SW1H01.ITM").string() +
                          "\", \"source\": \"override\", \"strrefs\": [0, 1, -1, 3], \"texts\": "
                          "[\"Sword\", \"Sun\u00E9 Blade\", null, \"A blade.\\r\\nIt shines.\"], "
                          "\"shared_with\": [[\"SW1H03.ITM\"], [\"SW1H03.ITM\"], [], "
                          "[\"SW1H02.ITM\", \"SW1H03.ITM\"]]}\n");
  EXPECT_EQ(json.err, "");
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

// A text from a pipe is read to its end, whatever size the system gives it; a file's (or
// standard input's) one final line break goes, as a shell's $(cat FILE) drops it.
TEST_F(CliTest, TextsFromPipesAndFilesAreReadWholeWithoutTheirFinalLineBreak) {
  WriteFile(elsewhere_ / "as-is.txt", "As it is");
  WriteFile(elsewhere_ / "lines.txt", "Line one\r\nLine two\r\n");
  const std::string long_text(30000, 'x');
  struct Case {
    const char* what;
    std::string given;
    Start start = {};
    std::string saved;
  } cases[] = {
      {"@/dev/stdin from a pipe", "@/dev/stdin", {"Piped text\n", true}, "Piped text"},
      {"@- from a pipe, CR LF", "@-", {"From a pipe\r\n", true}, "From a pipe"},
      {"@/dev/stdin, more than one read", "@/dev/stdin", {long_text + "\n", true}, long_text},
      {"@/dev/stdin from an empty pipe", "@/dev/stdin", {"", true}, ""},
      {"@- from a file, one of two line breaks", "@-", {"Two lines\n\n"}, "Two lines\n"},
      {"@FILE, CR LF inside and at the end", "@lines.txt", {}, "Line one\r\nLine two"},
      {"@FILE without a final line break", "@as-is.txt", {}, "As it is"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(game_ / "Dialog.tlk", MakeDialogue({"Sword", "Sun\xE9 Blade", "", "A blade."}));
    WriteFile(game_ / "override/SW1H01.ITM", MakeItem({0, 1, -1, 3}));
    Ran ran = Run({"set", "SW1H01", "--identified-name", c.given}, c.start);
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(Refs(game_ / "override/SW1H01.ITM"), (ItemRefs{4, 5, 6, 7}));
    EXPECT_EQ(StoredText(5), c.saved);
    EXPECT_EQ(StoredText(4), "Sword");  // a text not given is kept as it was
  }
}

// --tidy tidies the texts given, from the command line or a file, before they are saved; the
// texts not given are kept as they are.
TEST_F(CliTest, SetTidyTidiesTheTextsGiven) {
  WriteFile(game_ / "Dialog.tlk", MakeDialogue({" Sword", "Sun Blade", "", "A  blade.\n"}));
  WriteFile(game_ / "override/SW1H01.ITM", MakeItem({0, 1, -1, 3}));
  WriteFile(elsewhere_ / "desc.txt", "Line one \r\nLine two\nthree\n\n");
  Ran ran = Run({"set", "SW1H01", "--identified-name", "  Sun  Blade \n",
                 "--unidentified-description", "@desc.txt", "--tidy"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(Refs(game_ / "override/SW1H01.ITM"), (ItemRefs{4, 5, 6, 7}));
  EXPECT_EQ(StoredText(4), " Sword");
  EXPECT_EQ(StoredText(5), "Sun Blade");
  // A text from a file takes the line breaks of the game's texts (LF in this table).
  EXPECT_EQ(StoredText(6), "Line one\nLine two\nthree");
  EXPECT_EQ(StoredText(7), "A  blade.\n");
}

// What could not be printed is no success: a full disk under a report, a listing or a save's
// message fails, though a save itself was made.
TEST_F(CliTest, OutputThatCouldNotBeWrittenFails) {
  const std::vector<std::string> commands[] = {
      {"show", "SW1H01", "--json"}, {"show", "SW1H01"}, {"string", "0", "1", "--json"}};
  const std::string lost =
      "Standard output could not be written (No space left on device), so what the command "
      "printed is lost.";
  for (const auto& args : commands) {
    SCOPED_TRACE(args[0]);
    Ran ran = Run(args, Start{"", false, "/dev/full"});
    EXPECT_EQ(ran.status, 1);
    const bool json = args.back() == "--json";
    EXPECT_EQ(ran.err, json ? "{\"error\": \"" + lost + "\"}\n" : "varnelle-cli: " + lost + "\n");
  }
  Ran set = Run({"set", "SW1H01", "--identified-name", "Saved"}, Start{"", false, "/dev/full"});
  EXPECT_EQ(set.status, 1);
  EXPECT_EQ(set.err,
            "varnelle-cli: Standard output could not be written (No space left on device), so "
            "what the command printed is lost; the command's work itself was done.\n");
  EXPECT_EQ(Refs(game_ / "override/SW1H01.ITM"), (ItemRefs{4, 5, 6, 7}));
  EXPECT_EQ(StoredText(5), "Saved");
}

// A damaged or missing table is not an item without texts: show fails with the table's own
// message, and prints nothing a script could take for the item's texts.
TEST_F(CliTest, ShowFailsOnADamagedOrMissingTable) {
  // The working directory is the game when none is named: here one without its table.
  TempFolder no_table;
  WriteFile(no_table / "chitin.key", testing::MakeResourceKey({}, {}));
  stdfs::create_directory(no_table / "override");
  WriteFile(no_table / "override/SW1H01.ITM", MakeItem({0, 1, -1, 3}));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"show", "override/SW1H01.ITM"},
        std::vector<std::string>{"show", "override/SW1H01.ITM", "--json"},
        std::vector<std::string>{"string", "0"}}) {
    SCOPED_TRACE(args.back());
    Ran ran = RunCli(args, no_table.path());
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.out, "");
    const std::string not_found =
        "Dialog.tlk was not found in the game folder, so there are no texts to show.";
    EXPECT_EQ(ran.err, args.back() == "--json" ? "{\"error\": \"" + not_found + "\"}\n"
                                               : "varnelle-cli: " + not_found + "\n");
  }

  const std::string table = ReadFile(game_ / "Dialog.tlk");
  struct Case {
    const char* what;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"the last string runs past the end", table.substr(0, table.size() - 5),
       "Dialog.tlk is not a dialogue file (string 3 runs past the end of the file)"},
      {"cut inside the header", table.substr(0, 10), "Dialog.tlk"},
  };
  for (const Case& c : cases) {
    WriteFile(game_ / "Dialog.tlk", c.bytes);
    for (const bool json : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (json ? " --json" : ""));
      std::vector<std::string> args = {"show", "SW1H01"};
      if (json) args.push_back("--json");
      Ran ran = Run(args);
      EXPECT_EQ(ran.status, 1);
      EXPECT_EQ(ran.out, "");
      EXPECT_THAT(ran.err, ::testing::StartsWith(json ? "{\"error\": \"" : "varnelle-cli: "));
      EXPECT_THAT(ran.err, HasSubstr(c.says));
    }
  }
}

// The original games were sold in Japanese, Chinese and Korean: a user of those languages reads
// and saves the game's texts in its double-byte code page.
TEST_F(CliTest, EastAsianLanguagesReadAndSaveInTheirCodePages) {
  for (const char* locale : {"ja_JP.UTF-8", "zh_CN.UTF-8", "ko_KR.UTF-8", "zh_TW.UTF-8"}) {
    SCOPED_TRACE(locale);
    Ran ran = Run({"string", "0"}, Start{"", false, "", {{"LC_ALL", ""}, {"LANG", locale}}});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, "0: Sword\n");
    EXPECT_EQ(ran.err, "");
  }
  // 日本の剣 in windows-932.
  WriteFile(game_ / "Dialog.tlk",
            MakeDialogue({"Sword", "\x93\xFA\x96\x7B\x82\xCC\x8C\x95", "", "A blade."}));
  const Start japanese{"", false, "", {{"LC_ALL", ""}, {"LANG", "ja_JP.UTF-8"}}};
  Ran shown = Run({"string", "1"}, japanese);
  EXPECT_EQ(shown.out, "1: \u65E5\u672C\u306E\u5263\n");
  Ran set = Run({"set", "SW1H01", "--identified-name", "\u5200"}, japanese);  // 刀
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(StoredText(5), "\x93\x81");
  Ran refused = Run({"set", "SW1H01", "--identified-name", "\u00C9p\u00E9e"}, japanese);
  EXPECT_EQ(refused.status, 1);
  EXPECT_THAT(refused.err, HasSubstr("(U+00C9) cannot be stored in the game's code page "
                                     "(windows-932)"));
}

// JSON is UTF-8 text whatever the bytes of a file's name; the plain listing keeps them.
TEST_F(CliTest, JsonIsUtf8WhateverTheNames) {
  WriteFile(elsewhere_ / "B\xFF\xE9.ITM", MakeItem({0, -1, -1, -1}));
  Ran ran = Run({"show", "B\xFF\xE9.ITM", "--json"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out,
            "{\"item\": \"B\\ufffd\\ufffd.ITM\", \"source\": \"\", \"strrefs\": [0, -1, -1, -1], "
            "\"texts\": [\"Sword\", null, null, null], "
            "\"shared_with\": [[\"SW1H01.ITM\"], [], [], []]}\n");
}

// The saves recorded in the game's history, in the user's data folder: listed for every item or
// one, plain or as JSON; an item no longer in the game keeps its history; a damaged line is left
// out and said.
// A save of the command line is recorded as the window's is: history lists it, with what
// changed.
TEST_F(CliTest, SetIsRecordedInTheHistory) {
  TempFolder data;
  const Start start{"", false, "", {{"XDG_DATA_HOME", data.path().string()}}};
  Ran set = Run({"set", "SW1H01", "--identified-name", "Dawn Blade"}, start);
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(set.err, "");
  Ran listed = Run({"history", "SW1H01"}, start);
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_THAT(listed.out, StartsWith("SW1H01.ITM version 1, "));
  EXPECT_THAT(listed.out, HasSubstr(": the identified name changed; strrefs "));
}

// restore points the item at an earlier version's strrefs (0: before its first save), adds no
// string, and is recorded too; a version not in the history, a version whose texts the table
// lost, and the game's own texts of an item the archives do not hold are refused, the item
// untouched.
TEST_F(CliTest, RestorePointsTheItemAtAnEarlierVersion) {
  TempFolder data;
  const Start start{"", false, "", {{"XDG_DATA_HOME", data.path().string()}}};
  const stdfs::path item = game_ / "override/SW1H01.ITM";
  ASSERT_EQ(Run({"set", "SW1H01", "--identified-name", "Dawn Blade"}, start).status, 0);
  ASSERT_EQ(Run({"set", "SW1H01", "--identified-name", "Dusk Blade"}, start).status, 0);
  const std::string table = ReadFile(game_ / "Dialog.tlk");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;
    ItemRefs refs;
  } cases[] = {
      {{"restore", "SW1H01", "--version", "1"}, 0,
       "SW1H01.ITM now shows the texts of version 1: strrefs 4, 5, 6, 7.\n", {4, 5, 6, 7}},
      {{"restore", "SW1H01", "--version=0"}, 0,
       "SW1H01.ITM now shows the texts of version 0: strrefs 0, 1, -1, 3.\n", {0, 1, -1, 3}},
      {{"restore", "SW1H01", "--version", "7"}, 1, "has no version 7", {0, 1, -1, 3}},
      {{"restore", "SW1H01", "--game-texts"}, 1, "the game's archives hold no copy of it",
       {0, 1, -1, 3}},
      {{"restore", "SW1H01"}, 2, "restore needs --version N or --game-texts", {0, 1, -1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    Ran ran = Run(c.args, start);
    EXPECT_EQ(ran.status, c.status) << ran.err;
    EXPECT_THAT(c.status == 0 ? ran.out : ran.err, HasSubstr(c.says));
    EXPECT_EQ(Refs(item), c.refs);
    EXPECT_EQ(ReadFile(game_ / "Dialog.tlk"), table);  // no string added
  }
  Ran listed = Run({"history", "SW1H01"}, start);
  EXPECT_THAT(listed.out, HasSubstr("SW1H01.ITM version 4, "));

  // The table put back from before the saves: version 2's strrefs are past its end.
  const std::string before = MakeDialogue({"Sword", "Sun\xE9 Blade", "", "A blade.\r\nIt shines."});
  WriteFile(game_ / "Dialog.tlk", before);
  Ran gone = Run({"restore", "SW1H01", "--version", "2"}, start);
  EXPECT_EQ(gone.status, 1);
  EXPECT_THAT(gone.err, HasSubstr("no longer holds the texts of version 2"));
  EXPECT_EQ(Refs(item), (ItemRefs{0, 1, -1, 3}));
}

// export-mod --changed: the items the history names, each once; one no longer in the game is
// left out and said.
TEST_F(CliTest, ExportModOfTheItemsChangedWithVarnelle) {
  TempFolder data, mods;
  const Start start{"", false, "", {{"XDG_DATA_HOME", data.path().string()}}};
  Ran none = Run({"export-mod", "--changed", mods.path().string(), "--mod-name", "mine"}, start);
  EXPECT_EQ(none.status, 1);
  EXPECT_THAT(none.err, HasSubstr("names no item of this game changed with Varnelle"));
  WriteFile(game_ / "override/RING01.ITM", MakeItem({0, 1, -1, 3}));
  WriteFile(game_ / "override/GONE.ITM", MakeItem({0, 1, -1, 3}));
  for (const char* item : {"RING01", "SW1H01", "RING01", "GONE"}) {
    ASSERT_EQ(Run({"set", item, "--identified-name", "Blade"}, start).status, 0);
  }
  stdfs::remove(game_ / "override/GONE.ITM");
  Ran ran = Run({"export-mod", "--changed", mods.path().string(), "--mod-name", "mine"}, start);
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_THAT(ran.out, HasSubstr(" of 2 items"));
  EXPECT_THAT(ran.err, HasSubstr("GONE.ITM is in the history of saves but no longer in the game"));
  EXPECT_TRUE(stdfs::exists(mods / "mine/mine.tp2"));
}

TEST_F(CliTest, HistoryListsTheSavesRecorded) {
  TempFolder data;
  const Start start{"", false, "", {{"XDG_DATA_HOME", data.path().string()}}};
  Ran none = Run({"history"}, start);
  EXPECT_EQ(none.status, 0) << none.err;
  auto file = HistoryFileOf(RealFileSystem(), (data / "Varnelle").string(), game_.prefix());
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(none.out, "No saves are recorded in this game's history (" + file->path + ").\n");

  auto record = [&](const std::string& item, int32_t ref, std::vector<std::string> languages) {
    SaveRecord r;
    r.item = item;
    r.time = "2026-12-1" + std::to_string(ref % 10) + "T10:00:00Z";
    r.file = (game_ / "override" / item).string();
    r.languages = std::move(languages);
    r.changed = {false, true, false, ref > 10};
    r.refs_before = {0, 1, -1, 3};
    r.refs_after = {ref, ref + 1, ref + 2, ref + 3};
    ASSERT_TRUE(AppendSaveRecord(RealFileSystem(), *file, r).ok());
  };
  record("SW1H01.ITM", 4, {});
  record("GONE.ITM", 8, {"en_US", "fr_FR"});
  record("SW1H01.ITM", 12, {"en_US"});
  Ran all = Run({"history"}, start);
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(all.out,
            "SW1H01.ITM version 1, 2026-12-14T10:00:00Z: the identified name changed; strrefs 0, "
            "1, -1, 3 became 4, 5, 6, 7\n"
            "GONE.ITM version 1, 2026-12-18T10:00:00Z, into en_US, fr_FR: the identified name "
            "changed; strrefs 0, 1, -1, 3 became 8, 9, 10, 11\n"
            "SW1H01.ITM version 2, 2026-12-12T10:00:00Z, into en_US: the identified name and the "
            "identified description changed; strrefs 0, 1, -1, 3 became 12, 13, 14, 15\n");
  EXPECT_EQ(all.err, "");

  const std::string path = (game_ / "override/SW1H01.ITM").string();
  for (const std::string& item : {std::string("sw1h01"), path}) {
    SCOPED_TRACE(item);
    Ran json = Run({"history", item, "--json"}, start);
    EXPECT_EQ(json.status, 0) << json.err;
    const std::string file_key = "\"file\": \"" + path + "\", ";
    EXPECT_EQ(
        json.out,
        "[{\"item\": \"SW1H01.ITM\", \"version\": 1, \"time\": \"2026-12-14T10:00:00Z\", " +
            file_key +
            "\"languages\": [], \"changed\": [false, true, false, false], "
            "\"refs_before\": [0, 1, -1, 3], \"refs_after\": [4, 5, 6, 7]}, "
            "{\"item\": \"SW1H01.ITM\", \"version\": 2, \"time\": \"2026-12-12T10:00:00Z\", " +
            file_key +
            "\"languages\": [\"en_US\"], \"changed\": [false, true, false, true], "
            "\"refs_before\": [0, 1, -1, 3], \"refs_after\": [12, 13, 14, 15]}]\n");
  }
  Ran gone = Run({"history", "gone.itm"}, start);
  EXPECT_EQ(gone.status, 0) << gone.err;
  EXPECT_THAT(gone.out, ::testing::StartsWith("GONE.ITM version 1, "));
  Ran never = Run({"history", "RING01", "--json"}, start);
  EXPECT_EQ(never.out, "[]\n");
  Ran no_file = Run({"history", "./RING01.ITM"}, start);
  EXPECT_EQ(no_file.status, 1);
  EXPECT_THAT(no_file.err, HasSubstr("RING01.ITM is not an item file: it does not exist"));

  WriteFile(file->path, ReadFile(file->path) + "{\"item\": damaged\n");
  Ran damaged = Run({"history", "--json"}, start);
  EXPECT_EQ(damaged.status, 0);
  EXPECT_THAT(damaged.out, HasSubstr("\"refs_after\": [12, 13, 14, 15]}]\n"));
  EXPECT_EQ(damaged.err, "varnelle-cli: 1 line of the history of saves (" + file->path +
                             ") could not be read and is left out.\n");
}

// A text that is already in the table goes back byte for byte, however long; the game's limit
// holds for the texts the user gives.
TEST_F(CliTest, ALongTextTheUserDidNotGiveDoesNotStopASave) {
  const std::string long_text(40000, 'L');
  WriteFile(game_ / "Dialog.tlk", MakeDialogue({"Sword", "Blade", long_text, "A blade."}));
  WriteFile(game_ / "override/SW1H01.ITM", MakeItem({0, 1, 2, 3}));
  Ran ran = Run({"set", "SW1H01", "--identified-name", "Sun Blade"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(Refs(game_ / "override/SW1H01.ITM"), (ItemRefs{4, 5, 6, 7}));
  EXPECT_EQ(StoredText(6), long_text);
  EXPECT_EQ(StoredText(5), "Sun Blade");
  const auto before = FolderContents(game_.path());
  Ran given = Run({"set", "SW1H01", "--identified-name", long_text});
  EXPECT_EQ(given.status, 1);
  EXPECT_THAT(given.err, HasSubstr("The identified name is 40000 bytes long"));
  EXPECT_EQ(FolderContents(game_.path()), before);
}

// A bare name without an extension is an item's name, even beside a file of that name; a path
// names the file.
TEST_F(CliTest, ABareNameIsTheGamesItemAndAPathIsAFile) {
  WriteFile(elsewhere_ / "SW1H01", "not an item");
  Ran item = Run({"show", "SW1H01"});
  EXPECT_EQ(item.status, 0) << item.err;
  EXPECT_THAT(item.out, HasSubstr("Unidentified name (strref 0): Sword\n"));
  Ran file = Run({"show", "./SW1H01"});
  EXPECT_EQ(file.status, 1);
  EXPECT_EQ(file.out, "");
  EXPECT_THAT(file.err, HasSubstr("SW1H01"));
}

TEST_F(CliTest, RefusalsChangeNothingAndSaySo) {
  WriteFile(elsewhere_ / "zero.txt", std::string("Sun\0Blade", 9));
  WriteFile(elsewhere_ / "huge.txt", std::string(4 * 32767 + 3, 'x'));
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
      {{"show", "SW1H01", "--encoding", "klingon"}, 2, "the encoding klingon is not one"},
      {{"shwo", "SW1H01"}, 2, "varnelle-cli: unknown command \"shwo\"\nTry 'varnelle-cli --help'."},
      {{"set", "SW1H01", "--identified-name", "@-", "--identified-description=@-"},
       2,
       "varnelle-cli: @- (standard input) is given for two texts\nTry 'varnelle-cli --help'."},
      {{"set", "SW1H01", "--identified-name", "@zero.txt"},
       1,
       "varnelle-cli: The identified name holds a zero byte (at 3), where the game would cut "
       "the text short. Nothing was saved.\n"},
      {{"set", "SW1H01", "--identified-name", "@huge.txt"},
       1,
       "varnelle-cli: huge.txt is too large for a text (131071 bytes). Nothing was saved.\n"},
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

// With --json a script reads standard error as JSON too: each message is one object on a line,
// {"error": ...}, with the exit status it has without --json, a mistake in the command line
// included. A "--json" after "--" is no option.
TEST_F(CliTest, WithJsonErrorsAreJsonToo) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"show", "./NOSUCH", "--json"},
       1,
       "{\"error\": \"./NOSUCH is not an item file: it does not exist\"}\n"},
      {{"string", "x", "--json"},
       2,
       "{\"error\": \"\\\"x\\\" is not a strref (a whole number)\"}\n"},
      {{"--json", "show"}, 2, "{\"error\": \"show needs an ITEM\"}\n"},
      {{"show", "SW1H01", "--json", "--json"}, 2, "{\"error\": \"--json is given twice\"}\n"},
      {{"show", "SW1H01", "--", "--json"},
       2,
       "varnelle-cli: show takes no more than an ITEM\nTry 'varnelle-cli --help'.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    Ran ran = Run(c.args);
    EXPECT_EQ(ran.status, c.status);
    EXPECT_EQ(ran.err, c.err);
    EXPECT_EQ(ran.out, "");
  }
}

// A folder to write into that is missing, or is a file, is said as such, by export as by
// export-mod, and so is a package path that is a folder; nothing is written.
TEST_F(CliTest, AnOutputFolderThatIsMissingOrAFileIsSaid) {
  WriteFile(elsewhere_ / "notes.txt", "not a folder");
  stdfs::create_directory(elsewhere_ / "packages");
  const std::string missing = (elsewhere_ / "missing").string();
  const std::string file = (elsewhere_ / "notes.txt").string();
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"export", "SW1H01", missing + "/SW1H01.KPX"},
       "SW1H01.KPX was not written: the folder " + missing + " does not exist."},
      {{"export", "SW1H01", file + "/SW1H01.KPX"},
       "SW1H01.KPX was not written: " + file + " is a file, not a folder."},
      {{"export", "SW1H01", (elsewhere_ / "packages").string()},
       "packages was not written: it is a folder; name the package file in it (" +
           (elsewhere_ / "packages/NAME.KPX").string() + ")."},
      {{"export-mod", "SW1H01", missing},
       "The mod sw1h01 was not written: the folder " + missing + " does not exist."},
      {{"export-mod", "SW1H01", file},
       "The mod sw1h01 was not written: " + file + " is a file, not a folder."},
  };
  const auto before = FolderContents(elsewhere_.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    Ran ran = Run(c.args);
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, "varnelle-cli: " + c.err + "\n");
    EXPECT_EQ(FolderContents(elsewhere_.path()), before);
  }
}

// A game file that is a pipe nothing writes into (a FIFO) stops the command at once with its
// name, where opening it would wait for ever; a save, which only locks chitin.key, goes on.
TEST_F(CliTest, AGameFileThatIsAPipeIsRefusedWithoutWaiting) {
  const std::string refused = " is a pipe (FIFO), not a file, and no program writes into it";
  struct Case {
    const char* file;
    std::vector<std::string> args;
    int status;
    std::string says;
  } cases[] = {
      {"chitin.key", {"show", "NOSUCH"}, 1, "chitin.key" + refused},
      {"Dialog.tlk", {"show", "SW1H01"}, 1, "Dialog.tlk" + refused},
      {"chitin.key", {"set", "SW1H01", "--identified-name", "New"}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + (" " + c.args[0]));
    const std::string bytes = ReadFile(game_ / c.file);
    stdfs::remove(game_ / c.file);
    {
      testing::PipeNobodyWritesInto pipe(game_ / c.file);
      ASSERT_TRUE(pipe.made());
      const auto start = std::chrono::steady_clock::now();
      Ran ran = Run(c.args);
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
      EXPECT_EQ(ran.status, c.status) << ran.err;
      if (c.status != 0) {
        EXPECT_THAT(ran.err, HasSubstr(c.says));
        EXPECT_EQ(ran.out, "");
      }
    }
    stdfs::remove(game_ / c.file);
    WriteFile(game_ / c.file, bytes);
  }
  EXPECT_EQ(StoredText(5), "New");
}

// A text read from a file or standard input takes the line breaks of the game's own texts, so
// that the table (and a mod made of it) never mixes CR LF and LF; a table without line breaks
// has no habit, and a text given on the command line itself is taken as given.
TEST_F(CliTest, TextsFromFilesTakeTheLineBreaksOfTheGamesTexts) {
  WriteFile(elsewhere_ / "unix.txt", "One\nTwo\n");
  WriteFile(elsewhere_ / "windows.txt", "One\r\nTwo\r\n");
  WriteFile(elsewhere_ / "mixed.txt", "One\r\nTwo\nThree\n");
  const std::vector<std::string> crlf = {"Sword", "Blade", "A blade.\r\nIt shines.", ""};
  const std::vector<std::string> lf = {"Sword", "Blade", "A blade.\nIt shines.", ""};
  const std::vector<std::string> none = {"Sword", "Blade", "A blade.", ""};
  struct Case {
    const char* what;
    std::vector<std::string> table;
    std::string given;
    std::string input;
    std::string saved;
  } cases[] = {
      {"CR LF game, LF file", crlf, "@unix.txt", "", "One\r\nTwo"},
      {"CR LF game, mixed file", crlf, "@mixed.txt", "", "One\r\nTwo\r\nThree"},
      {"CR LF game, standard input", crlf, "@-", "One\nTwo\n", "One\r\nTwo"},
      {"LF game, CR LF file", lf, "@windows.txt", "", "One\nTwo"},
      {"LF game, mixed file", lf, "@mixed.txt", "", "One\nTwo\nThree"},
      {"a game without line breaks", none, "@mixed.txt", "", "One\r\nTwo\nThree"},
      {"the text itself", crlf, "One\nTwo", "", "One\nTwo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(game_ / "Dialog.tlk", MakeDialogue(c.table));
    WriteFile(game_ / "override/SW1H01.ITM", MakeItem({0, 1, 2, 3}));
    Ran ran = Run({"set", "SW1H01", "--identified-description", c.given}, c.input);
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(Refs(game_ / "override/SW1H01.ITM"), (ItemRefs{4, 5, 6, 7}));
    EXPECT_EQ(StoredText(7), c.saved);
    EXPECT_EQ(StoredText(6), c.table[2]);  // a text not given stays as it was
  }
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

// An item already in override is replaced only with --replace: without it nothing changes and
// the message names the option.
TEST_F(CliTest, ImportReplacesAnItemInOverrideOnlyWithReplace) {
  Ran exported = Run({"export", "SW1H01", (elsewhere_ / "SW1H01.KPX").string()});
  ASSERT_EQ(exported.status, 0) << exported.err;
  WriteFile(game_ / "override/SW1H01.ITM", "the modder's good item");
  const auto before = FolderContents(game_.path());
  Ran refused = Run({"import", (elsewhere_ / "SW1H01.KPX").string()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "varnelle-cli: SW1H01.ITM was not installed: it already exists in " +
                             (game_ / "override").string() +
                             "; give --replace to replace it.\n");
  EXPECT_EQ(FolderContents(game_.path()), before);

  Ran replaced = Run({"import", (elsewhere_ / "SW1H01.KPX").string(), "--replace"});
  ASSERT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_NE(ReadFile(game_ / "override/SW1H01.ITM"), "the modder's good item");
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

// export-mod writes the mod folder, in the game's code page, and refuses to replace one unless
// told to.
TEST_F(CliTest, ExportModWritesTheModFolder) {
  const stdfs::path mods = elsewhere_ / "mods";
  stdfs::create_directory(mods);
  Ran exported = Run({"export-mod", "SW1H01", mods.string(), "--language", "fr_FR"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.out, "Wrote the mod " + (mods / "sw1h01").string() + " (french).\n");
  EXPECT_EQ(ReadFile(mods / "sw1h01/tra/french/setup.tra"),
            "@1 = ~Sword~\n@2 = ~Sun\xE9 Blade~\n@3 = ~~\n@4 = ~A blade.\r\nIt shines.~\n");
  EXPECT_EQ(ReadFile(mods / "sw1h01/SW1H01.ITM"), ReadFile(game_ / "override/SW1H01.ITM"));
  EXPECT_THAT(ReadFile(mods / "sw1h01/sw1h01.tp2"), HasSubstr("AUTHOR ~unknown~"));
  EXPECT_TRUE(stdfs::exists(mods / "sw1h01/readme.txt"));

  const auto before = FolderContents(mods);
  Ran again = Run({"export-mod", "SW1H01", mods.string(), "--mod-name", "sw1h01"});
  EXPECT_EQ(again.status, 1);
  EXPECT_TRUE(again.err.ends_with(
      "varnelle-cli: The mod sw1h01 was not written: sw1h01 already exists in " + mods.string() +
      "; give --replace to replace it.\n"))
      << again.err;
  EXPECT_EQ(FolderContents(mods), before);
  // Replaced when asked; a C locale's game is taken for English.
  Ran replaced = Run({"export-mod", "SW1H01", mods.string(), "--replace"});
  ASSERT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_TRUE(stdfs::exists(mods / "sw1h01/tra/english/setup.tra"));
  EXPECT_FALSE(stdfs::exists(mods / "sw1h01/tra/french"));

  Ran bad_name = Run({"export-mod", "SW1H01", mods.string(), "--mod-name", "my sword"});
  EXPECT_EQ(bad_name.status, 1);
  EXPECT_THAT(bad_name.err, HasSubstr("may hold only letters"));
}

// export-mod of several items: one mod, a text they share written once, the author named, and
// their texts checked first; --strict writes nothing when the check finds something.
TEST_F(CliTest, ExportModOfSeveralItemsChecksTheirTextsFirst) {
  WriteFile(game_ / "Dialog.tlk",
            MakeDialogue({"Sword", "Sun\xE9 Blade", "", "A blade.\r\nIt shines.", "Short sword",
                          "A short blade.", "SHORT"}));
  WriteFile(game_ / "override/SW1H02.ITM", MakeItem({0, 4, 5, 6}));
  const stdfs::path mods = elsewhere_ / "mods";
  stdfs::create_directory(mods);

  Ran unnamed = Run({"export-mod", "SW1H01", "SW1H02", mods.string()});
  EXPECT_EQ(unnamed.status, 2);
  EXPECT_THAT(unnamed.err, HasSubstr("export-mod needs --mod-name NAME"));

  // SW1H01 names no unidentified description.
  const std::string missing =
      "varnelle-cli: SW1H01.ITM in English, unidentified description: The text is missing: "
      "the item has none in English.\n";
  Ran strict =
      Run({"export-mod", "SW1H01", "SW1H02", mods.string(), "--mod-name", "swords", "--strict"});
  EXPECT_EQ(strict.status, 1);
  EXPECT_TRUE(strict.err.starts_with(missing)) << strict.err;
  EXPECT_THAT(strict.err, ::testing::ContainsRegex("varnelle-cli: The mod swords was not written: "
                                                   "[0-9]+ findings?, and --strict was given.\n$"));
  EXPECT_TRUE(stdfs::is_empty(mods));

  Ran exported = Run(
      {"export-mod", "SW1H01", "SW1H02", mods.string(), "--mod-name", "swords", "--author", "Ann"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_TRUE(exported.err.starts_with(missing)) << exported.err;
  EXPECT_EQ(exported.out,
            "Wrote the mod " + (mods / "swords").string() + " of 2 items (english).\n");
  EXPECT_EQ(ReadFile(mods / "swords/tra/english/setup.tra"),
            "@1 = ~Sword~\n@2 = ~Sun\xE9 Blade~\n@3 = ~~\n@4 = ~A blade.\r\nIt shines.~\n"
            "@5 = ~Short sword~\n@6 = ~A short blade.~\n@7 = ~SHORT~\n");
  const std::string script = ReadFile(mods / "swords/swords.tp2");
  EXPECT_THAT(script, HasSubstr("AUTHOR ~Ann~\n"));
  EXPECT_THAT(script, HasSubstr("COPY ~swords/SW1H02.ITM~ ~override~\n  SAY NAME1 @1\n"
                                "  SAY NAME2 @5\n"));
  EXPECT_EQ(ReadFile(mods / "swords/SW1H02.ITM"), ReadFile(game_ / "override/SW1H02.ITM"));
  EXPECT_TRUE(ReadFile(mods / "swords/readme.txt").find("  SW1H02.ITM   Short sword\r\n") !=
              std::string::npos);
}

// export-mod never replaces a game's own folder, nor writes a mod of an item whose name the game
// or Windows could not take.
TEST_F(CliTest, ExportModRefusesGameFoldersAndBadNames) {
  stdfs::create_directories(game_ / "data");
  stdfs::create_directories(elsewhere_ / "mods/sw1h01");
  WriteFile(game_ / "data/ITEMS.BIF", "the game's archive");
  WriteFile(game_ / "override/DATA.ITM", MakeItem({0, 1, -1, 3}));
  WriteFile(elsewhere_ / "x.itm.ITM", MakeItem({0, 1, -1, 3}));
  WriteFile(elsewhere_ / "NUL.ITM", MakeItem({0, 1, -1, 3}));
  const stdfs::path mods = elsewhere_ / "mods";
  WriteFile(mods / "sw1h01/notes.txt", "not a mod");
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"export-mod", "DATA", game_.path().string(), "--replace"},
       "is a game folder, whose own folder data is no mod's"},
      {{"export-mod", "SW1H01", mods.string(), "--replace"},
       "sw1h01 in " + mods.string() + " is not a mod (it holds no sw1h01.tp2)"},
      {{"export-mod", "./x.itm.ITM", mods.string()}, "its name holds \".\""},
      {{"export-mod", "./NUL.ITM", mods.string(), "--mod-name", "nul-item"},
       "Windows keeps the name NUL for a device"},
  };
  const auto game_before = FolderContents(game_.path());
  const auto mods_before = FolderContents(mods);
  for (const auto& [args, says] : cases) {
    SCOPED_TRACE(args[1]);
    Ran refused = Run(args);
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.err, HasSubstr(says));
    EXPECT_EQ(FolderContents(game_.path()), game_before);
    EXPECT_EQ(FolderContents(mods), mods_before);
  }
}

// An Enhanced Edition: UTF-8 tables under lang/, the item inside the game's archives. A set
// writes the item's copy to override and the tables of every language take the strings at the
// same strrefs, a translation keeping its own words; the archive stays.
TEST(CliEnhancedEditionTest, ItemsOfTheArchivesAreShownAndSavedIntoOverride) {
  TempFolder game;
  TempFolder elsewhere;
  const std::string item = MakeItem({0, 1, -1, 1}, 120);
  stdfs::create_directories(game / "lang/en_US");
  stdfs::create_directory(game / "data");
  WriteFile(game / "lang/en_US/dialog.tlk", MakeDialogue({"Sword", "\u00C9p\u00E9e longue"}));
  WriteFile(game / "lang/en_US/dialogF.tlk", MakeDialogue({"Sword", "\u00C9p\u00E9e longue"}));
  stdfs::create_directories(game / "lang/fr_FR");
  WriteFile(game / "lang/fr_FR/dialog.tlk", MakeDialogue({"Ep\u00E9e", "Longue \u00E9p\u00E9e"}));
  WriteFile(game / "data/ITEMS.BIF", testing::MakeBiff({{MakeLocator(0, 0), item}}));
  WriteFile(game / "chitin.key",
            testing::MakeResourceKey({{"data\\ITEMS.BIF", 0, 1}},
                                     {{"SW1H01", kItemType, MakeLocator(0, 0)}}));
  const std::string archive = ReadFile(game / "data/ITEMS.BIF");
  const std::string folder = game.path().string();

  Ran shown = RunCli({"--game", folder, "show", "sw1h01", "--json"}, elsewhere.path());
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out,
            "{\"item\": \"SW1H01.ITM\", \"source\": \"ITEMS.BIF\", \"strrefs\": [0, 1, -1, 1], "
            "\"texts\": [\"Sword\", \"\u00C9p\u00E9e longue\", null, \"\u00C9p\u00E9e longue\"], "
            "\"shared_with\": [[], [], [], []]}\n");

  Ran set = RunCli(
      {"--game", folder, "set", "SW1H01", "--identified-name", "\u00C9p\u00E9e de <CHARNAME>"},
      elsewhere.path());
  ASSERT_EQ(set.status, 0) << set.err;
  // The window's sentence: the female table took the strings too.
  EXPECT_THAT(set.out, HasSubstr("Strings 2 to 5 added to dialogF.tlk and dialog.tlk; the "
                                 "previous file is dialog.bak.\n"));
  EXPECT_THAT(set.out, HasSubstr("The item was written to " + folder + "/override/SW1H01.ITM"));
  EXPECT_THAT(set.out, HasSubstr("The new texts went into 1 of 2 languages; fr_FR kept its own "
                                 "translation.\n"));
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
  EXPECT_EQ(testing::GameReads(ReadFile(game / "lang/fr_FR/dialog.tlk")),
            (std::vector<std::string>{"Ep\u00E9e", "Longue \u00E9p\u00E9e", "Ep\u00E9e",
                                      "Longue \u00E9p\u00E9e", "", "Longue \u00E9p\u00E9e"}));
  Ran again = RunCli({"--game", folder, "show", "SW1H01"}, elsewhere.path());
  EXPECT_THAT(again.out, HasSubstr("Identified name (strref 3): \u00C9p\u00E9e de <CHARNAME>"));
}

// Game folders made to lie or to lead elsewhere, through the real program: links out of the game,
// a key naming archives outside it, a file where the override folder goes, two spellings of one
// item, archives claiming more than an archive holds. Each command refuses with a message and
// exit 1 (never an abort), or acts on the file the game loads; nothing outside the game changes.
TEST(CliHostileFolderTest, WhatLiesOrLeadsOutIsRefusedAndTwoSpellingsActOnTheOneTheGameLoads) {
  struct Case {
    const char* what;
    std::function<void(const TempFolder& game, const TempFolder& outside)> plant;
    std::vector<std::string> args;  // after --game; "{out}" is the folder outside the game
    int status;
    std::string said;  // in what the program printed, on either stream
    std::function<void(const TempFolder& game, const TempFolder& outside)> check;
  };
  const std::string ruby = MakeItem({0, 0, 0, 0});
  const std::string package = *BuildPackage(ruby, {"Red", "Ruby", "", "A gem."}, "ruby.KPX");
  // An archive of the game, in each kind, holding SW1H01 and claiming what it likes.
  auto archive_with = [](uint32_t files, size_t item_size) {
    std::vector<testing::BiffResource> resources;
    resources.push_back({MakeLocator(0, 0), MakeItem({0, 1, -1, 1}, item_size)});
    for (uint32_t i = 1; i < files; ++i) resources.push_back({MakeLocator(0, i), "x"});
    return testing::MakeBlockBif(testing::MakeBiff(resources), 1 << 20);
  };
  auto untouched = [](const TempFolder&, const TempFolder& o) {
    EXPECT_EQ(ReadFile(o / "victim.itm"), "somebody's file");
  };
  const Case cases[] = {
      {"import through a link in override to a file outside",
       [](const TempFolder& g, const TempFolder& o) {
         stdfs::create_directory(g / "override");
         stdfs::create_symlink(o / "victim.itm", g / "override/RUBY.ITM");
       },
       {"import", "{out}/ruby.KPX"},
       1,
       "/override/RUBY.ITM is a link that leads out of the game folder",
       untouched},
      {"a key that names an archive outside the game",
       [](const TempFolder& g, const TempFolder& o) {
         // The folder outside stands beside the game's.
         ASSERT_EQ(g.path().parent_path(), o.path().parent_path());
         WriteFile(g / "chitin.key",
                   testing::MakeResourceKey(
                       {{"..\\" + o.path().filename().string() + "\\evil.bif", 0, 1}},
                       {{"EVIL", kItemType, MakeLocator(0, 0)}}));
         WriteFile(o / "evil.bif",
                   testing::MakeBiff({{MakeLocator(0, 0), MakeItem({0, 1, 0, 1})}}));
       },
       {"show", "EVIL"},
       1,
       "chitin.key is damaged: it places EVIL.ITM in the archive ..\\",
       nullptr},
      {"set of an archive item with a file named override",
       [](const TempFolder& g, const TempFolder&) { WriteFile(g / "override", "a file"); },
       {"set", "SW1H01", "--identified-name", "New"},
       1,
       "override in the game folder is a file, not a folder, so SW1H01.ITM cannot be written "
       "there.",
       [](const TempFolder& g, const TempFolder&) {
         EXPECT_FALSE(stdfs::exists(g / "Override"));
         EXPECT_EQ(GameReads(ReadFile(g / "Dialog.tlk")),
                   (std::vector<std::string>{"Blade", "Edge"}));
       }},
      {"import --save with two spellings in override",
       [&](const TempFolder& g, const TempFolder&) {
         stdfs::create_directory(g / "override");
         WriteFile(g / "override/RUBY.ITM", MakeItem({1, 1, 1, 1}));
         WriteFile(g / "override/ruby.itm", MakeItem({0, 1, 0, 1}));
       },
       {"import", "{out}/ruby.KPX", "--save", "--replace"},
       0,
       "RUBY.ITM and ruby.itm are both in override; the game loads RUBY.ITM, so that is the one "
       "written.",
       [](const TempFolder& g, const TempFolder&) {
         EXPECT_EQ(ReadItemRefs(RealFileSystem(), (g / "override/RUBY.ITM").string()).value(),
                   (ItemRefs{2, 3, 4, 5}));
         EXPECT_EQ(ReadItemRefs(RealFileSystem(), (g / "override/ruby.itm").string()).value(),
                   (ItemRefs{0, 1, 0, 1}));
         Ran shown = RunCli({"--game", g.path().string(), "show", "ruby"}, g.path());
         EXPECT_THAT(shown.out, HasSubstr("Identified name (strref 3): Ruby"));
       }},
      {"set with two spellings in override",
       [](const TempFolder& g, const TempFolder&) {
         stdfs::create_directory(g / "override");
         WriteFile(g / "override/Ruby.itm", MakeItem({1, 1, 1, 1}));
         WriteFile(g / "override/ruby.itm", MakeItem({0, 1, 0, 1}));
       },
       {"set", "ruby", "--identified-name", "New"},
       0,
       "Ruby.itm and ruby.itm are both in override; the game loads Ruby.itm, so that is the one "
       "written.",
       [](const TempFolder& g, const TempFolder&) {
         EXPECT_EQ(ReadItemRefs(RealFileSystem(), (g / "override/Ruby.itm").string()).value(),
                   (ItemRefs{2, 3, 4, 5}));
         EXPECT_EQ(ReadItemRefs(RealFileSystem(), (g / "override/ruby.itm").string()).value(),
                   (ItemRefs{0, 1, 0, 1}));
       }},
      {"an archive whose table claims more files than an archive holds",
       [&](const TempFolder& g, const TempFolder&) {
         WriteFile(g / "data/ITEMS.BIF", archive_with(kMaxArchiveFiles + 1, 120));
       },
       {"show", "SW1H01"},
       1,
       "ITEMS.BIF is damaged: its file table claims 16385 entries, but an archive holds at most "
       "16384 files",
       nullptr},
      {"an archive whose item is larger than any item",
       [&](const TempFolder& g, const TempFolder&) {
         WriteFile(g / "data/ITEMS.BIF", archive_with(1, kMaxItemSize + 1));
       },
       {"show", "SW1H01"},
       1,
       "ITEMS.BIF is damaged: resource 0 claims 16777217 bytes, more than the 16777216 any item "
       "may have",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder game;
    TempFolder outside;
    stdfs::create_directory(game / "data");
    WriteFile(outside / "victim.itm", "somebody's file");
    WriteFile(outside / "ruby.KPX", package);
    WriteFile(game / "Dialog.tlk", MakeDialogue({"Blade", "Edge"}));
    WriteFile(game / "data/ITEMS.BIF",
              testing::MakeBiff({{MakeLocator(0, 0), MakeItem({0, 1, -1, 1}, 120)}}));
    WriteFile(game / "chitin.key",
              testing::MakeResourceKey({{"data\\ITEMS.BIF", 0, 1}},
                                       {{"SW1H01", kItemType, MakeLocator(0, 0)}}));
    c.plant(game, outside);
    std::vector<std::string> args = {"--game", game.path().string()};
    for (std::string arg : c.args) {
      if (arg.rfind("{out}", 0) == 0) arg = outside.path().string() + arg.substr(5);
      args.push_back(arg);
    }
    Ran ran = RunCli(args, outside.path());
    EXPECT_EQ(ran.status, c.status) << ran.out << ran.err;
    EXPECT_THAT(ran.out + ran.err, HasSubstr(c.said));
    if (c.check) c.check(game, outside);
  }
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
// A translator's day on an Enhanced Edition of three languages and an item with no texts yet:
// each save puts its words into the language edited and into those that have none; a language
// with a text keeps it, also the same words as the language edited showed, until the user
// passes the change on. A package exported and imported back with its save keeps the
// translations too.
TEST(CliTranslationTest, EachLanguageKeepsItsWordsUntilTheUserPassesAChangeOn) {
  TempFolder game;
  TempFolder elsewhere;
  for (const char* locale : {"en_US", "fr_FR", "de_DE"}) {
    stdfs::create_directories(game / "lang" / locale);
    WriteFile(game / "lang" / locale / "dialog.tlk", MakeDialogue({locale}));
  }
  stdfs::create_directory(game / "override");
  WriteFile(game / "chitin.key", testing::MakeResourceKey({}, {}));
  WriteFile(game / "override/BLADE.ITM", MakeItem({-1, -1, -1, -1}));
  auto run = [&](const char* locale, std::vector<std::string> args) {
    args.insert(args.begin(), {"--game", game.path().string(), "--language", locale});
    return RunCli(args, elsewhere.path());
  };
  // The four texts each language shows now.
  auto shows = [&](const char* locale) {
    const auto strings = GameReads(ReadFile(game / "lang" / locale / "dialog.tlk"));
    const ItemRefs refs =
        ReadItemRefs(RealFileSystem(), (game / "override/BLADE.ITM").string()).value();
    std::array<std::string, 4> texts;
    for (size_t k = 0; k < 4; ++k) {
      const auto r = static_cast<size_t>(refs[k]);
      texts[k] = r < strings.size() ? strings[r] : "<none>";
    }
    return texts;
  };
  using Four = std::array<std::string, 4>;
  const std::string epee = "\u00C9p\u00E9e de l'aube";
  const std::string schwert = "Schwert der Morgenr\u00F6te";

  Ran english = run("en_US", {"set", "BLADE", "--unidentified-name", "Sword",
                              "--identified-name", "Sword of Dawn",
                              "--unidentified-description", "A sword.",
                              "--identified-description", "It shines at dawn."});
  ASSERT_EQ(english.status, 0) << english.err;
  EXPECT_THAT(english.out, HasSubstr("The new texts went into all 3 languages.\n"));
  const Four all_english = {"Sword", "Sword of Dawn", "A sword.", "It shines at dawn."};
  for (const char* locale : {"en_US", "fr_FR", "de_DE"}) EXPECT_EQ(shows(locale), all_english);

  Ran french = run("fr_FR", {"set", "BLADE", "--identified-name", epee});
  ASSERT_EQ(french.status, 0) << french.err;
  EXPECT_THAT(french.out,
              HasSubstr("de_DE and en_US showed the same identified name as fr_FR did and kept "
                        "it; give them the new text too with --also-languages de_DE,en_US.\n"));
  EXPECT_EQ(shows("en_US"), all_english);
  EXPECT_EQ(shows("de_DE"), all_english);
  EXPECT_EQ(shows("fr_FR"), (Four{"Sword", epee, "A sword.", "It shines at dawn."}));

  Ran german = run("de_DE", {"set", "BLADE", "--identified-name", schwert});
  ASSERT_EQ(german.status, 0) << german.err;
  EXPECT_EQ(shows("en_US"), all_english);
  EXPECT_EQ(shows("fr_FR"), (Four{"Sword", epee, "A sword.", "It shines at dawn."}));
  EXPECT_EQ(shows("de_DE"), (Four{"Sword", schwert, "A sword.", "It shines at dawn."}));

  // A word every language still copies, mended once for all that show it.
  Ran mended = run("en_US", {"set", "BLADE", "--unidentified-name", "Blade", "--also-languages",
                             "same"});
  ASSERT_EQ(mended.status, 0) << mended.err;
  EXPECT_EQ(shows("en_US"), (Four{"Blade", "Sword of Dawn", "A sword.", "It shines at dawn."}));
  EXPECT_EQ(shows("fr_FR"), (Four{"Blade", epee, "A sword.", "It shines at dawn."}));
  EXPECT_EQ(shows("de_DE"), (Four{"Blade", schwert, "A sword.", "It shines at dawn."}));

  // The English item packed and imported back: the French and German names stay.
  ASSERT_EQ(run("en_US", {"export", "BLADE", (elsewhere / "BLADE.KPX").string()}).status, 0);
  Ran back =
      run("en_US", {"import", (elsewhere / "BLADE.KPX").string(), "--save", "--replace"});
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(shows("en_US"), (Four{"Blade", "Sword of Dawn", "A sword.", "It shines at dawn."}));
  EXPECT_EQ(shows("fr_FR"), (Four{"Blade", epee, "A sword.", "It shines at dawn."}));
  EXPECT_EQ(shows("de_DE"), (Four{"Blade", schwert, "A sword.", "It shines at dawn."}));

  // A language the game does not have, or a game of one language, is a mistake in the command.
  const auto before = FolderContents(game.path());
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } mistakes[] = {
      {{"set", "BLADE", "--identified-name", "x", "--also-languages", "it_IT"},
       "--also-languages it_IT: the game has no such language; its languages are de_DE, en_US, "
       "fr_FR"},
      {{"set", "BLADE", "--identified-name", "x", "--also-languages", "fr_FR,"},
       "--also-languages takes same, all, or locales separated by commas"},
      {{"import", (elsewhere / "BLADE.KPX").string(), "--also-languages", "all"},
       "--also-languages goes with set and import --save"},
      {{"show", "BLADE", "--also-languages", "all"},
       "--also-languages goes with set and import --save"},
  };
  for (const Case& c : mistakes) {
    SCOPED_TRACE(c.says);
    Ran ran = run("en_US", c.args);
    EXPECT_EQ(ran.status, 2);
    EXPECT_THAT(ran.err, HasSubstr(c.says));
    EXPECT_EQ(FolderContents(game.path()), before);
  }
}

// show --all-languages: every language's strrefs and texts, the female table's where it differs,
// each text marked as the language's own, the same as which others, or missing.
TEST(CliAllLanguagesTest, ShowPrintsEveryLanguagesTextsAndHowTheyStand) {
  TempFolder game;
  TempFolder elsewhere;
  auto put = [&](const std::string& name, const std::string& bytes) {
    stdfs::create_directories((game / name).parent_path());
    WriteFile(game / name, bytes);
  };
  put("chitin.key", testing::MakeResourceKey({}, {}));
  put("lang/en_US/dialog.tlk", MakeDialogue({"Sword", "Sword of Dawn", "", "It shines."}));
  put("lang/en_US/dialogF.tlk", MakeDialogue({"Sword", "Sword of Dawn", "", "She shines."}));
  put("lang/fr_FR/dialog.tlk", MakeDialogue({"Sword", "\u00C9p\u00E9e de l'aube"}));
  put("override/BLADE.ITM", MakeItem({0, 1, 2, 3}));
  auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--game", game.path().string()});
    return RunCli(args, elsewhere.path());
  };

  Ran plain = run({"show", "BLADE", "--all-languages"});
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.out,
            "en_US (in use):\n"
            "  Unidentified name (strref 0): Sword  [same as fr_FR]\n"
            "  Identified name (strref 1): Sword of Dawn  [own]\n"
            "  Unidentified description (strref 2): <NO TEXT>  [missing]\n"
            "  Identified description (strref 3): It shines.  [own]\n"
            "  Identified description, female: She shines.\n"
            "fr_FR:\n"
            "  Unidentified name (strref 0): Sword  [same as en_US]\n"
            "  Identified name (strref 1): \u00C9p\u00E9e de l'aube  [own]\n"
            "  Unidentified description (strref 2): <NO TEXT>  [missing]\n"
            "  Identified description (strref 3): <NO TEXT>  [missing]\n");

  Ran json = run({"show", "BLADE", "--all-languages", "--json", "--language", "fr_FR"});
  EXPECT_EQ(json.status, 2);
  EXPECT_THAT(json.err, HasSubstr("--language and --all-languages do not go together"));
  json = run({"show", "BLADE", "--all-languages", "--json"});
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out,
            "{\"item\": \"" + (game / "override/BLADE.ITM").string() +
                "\", \"source\": \"override\", \"languages\": {"
            "\"en_US\": {\"in_use\": true, \"texts\": ["
            "{\"strref\": 0, \"text\": \"Sword\", \"female_text\": null, \"is\": \"same\", "
            "\"same_as\": [\"fr_FR\"]}, "
            "{\"strref\": 1, \"text\": \"Sword of Dawn\", \"female_text\": null, \"is\": \"own\", "
            "\"same_as\": []}, "
            "{\"strref\": 2, \"text\": \"\", \"female_text\": null, \"is\": \"missing\", "
            "\"same_as\": []}, "
            "{\"strref\": 3, \"text\": \"It shines.\", \"female_text\": \"She shines.\", "
            "\"is\": \"own\", \"same_as\": []}]}, "
            "\"fr_FR\": {\"in_use\": false, \"texts\": ["
            "{\"strref\": 0, \"text\": \"Sword\", \"female_text\": null, \"is\": \"same\", "
            "\"same_as\": [\"en_US\"]}, "
            "{\"strref\": 1, \"text\": \"\u00C9p\u00E9e de l'aube\", \"female_text\": null, "
            "\"is\": \"own\", \"same_as\": []}, "
            "{\"strref\": 2, \"text\": null, \"female_text\": null, \"is\": \"missing\", "
            "\"same_as\": []}, "
            "{\"strref\": 3, \"text\": null, \"female_text\": null, \"is\": \"missing\", "
            "\"same_as\": []}]}}}\n");

  // A damaged table: the other languages are shown, its own problem said, and the command fails.
  put("lang/fr_FR/dialog.tlk", testing::MakeDialogueOfEntries({{0, 400}}, "Sword", 1));
  Ran damaged = run({"show", "BLADE", "--all-languages"});
  EXPECT_EQ(damaged.status, 1);
  EXPECT_THAT(damaged.out, HasSubstr("  Unidentified name (strref 0): Sword  [own]\n"));
  EXPECT_THAT(damaged.err, HasSubstr("fr_FR/dialog.tlk"));

  // Elsewhere than show and check, or in a game of one language, it is a mistake.
  EXPECT_EQ(run({"string", "0", "--all-languages"}).status, 2);
}

TEST_F(CliTest, AllLanguagesNeedsAGameOfLanguages) {
  Ran ran = Run({"show", "SW1H01", "--all-languages"});
  EXPECT_EQ(ran.status, 2);
  EXPECT_THAT(ran.err, HasSubstr("--all-languages: the game has no languages (no lang folder)"));
}

// import --save checks every text as set would before the item is installed: a text longer than
// the game shows, or one holding a zero byte, installs nothing.
TEST_F(CliTest, ImportWithSaveChecksTheTextsBeforeInstallingAnything) {
  const std::string item = MakeItem({0, 1, -1, 3});
  struct Case {
    const char* what;
    PackageTexts texts;
    const char* says;
  } cases[] = {
      {"too long", {"Sword", std::string(40000, 'x'), "", ""},
       "NEWBLADE.KPX was not installed: The identified name is 40000 bytes long; the game shows "
       "no text longer than 32767 bytes."},
      {"a zero byte", {"Sword", std::string("Sun\0Blade", 9), "", ""},
       "NEWBLADE.KPX was not installed: The identified name holds a zero byte (at 3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto package = BuildPackage(item, c.texts, "NEWBLADE.KPX");
    ASSERT_TRUE(package.ok()) << package.message();
    WriteFile(elsewhere_ / "NEWBLADE.KPX", *package);
    const auto before = FolderContents(game_.path());
    Ran ran = Run({"import", (elsewhere_ / "NEWBLADE.KPX").string(), "--save"});
    EXPECT_EQ(ran.status, 1);
    EXPECT_THAT(ran.err, HasSubstr(c.says));
    EXPECT_EQ(FolderContents(game_.path()), before);
  }
}
#endif  // _WIN32

}  // namespace
}  // namespace varnelle
