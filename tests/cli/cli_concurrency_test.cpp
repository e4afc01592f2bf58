// Several varnelle-cli processes saving into one game at the same moment, as scripts run side by
// side do: each save is whole and its own, or it said it could not save and left its item alone.
// Not on Windows: the processes are started with fork() and execv().
#ifndef _WIN32

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "editor/editor.h"
#include "items/item_refs.h"
#include "strings/save.h"
#include "strings/string_index.h"
#include "support/archive_fixtures.h"
#include "support/fixtures.h"
#include "support/scripted_prompts.h"

namespace varnelle {
namespace {

namespace stdfs = std::filesystem;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// Starts varnelle-cli with `args`, its output and messages going to `out` and `err`.
pid_t StartCli(const std::vector<std::string>& args, const stdfs::path& out,
               const stdfs::path& err) {
  std::vector<std::string> strings = {VARNELLE_CLI_PATH};
  strings.insert(strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : strings) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(o, 1);
    dup2(e, 2);
    setenv("WINEPREFIX", (out.parent_path() / "no-wine").c_str(), 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return child;
}

int WaitFor(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A game of 100,000 strings in two tables, large enough that saves overlap, and `items` items
// VNITEM0.ITM, VNITEM1.ITM ... in override, each on strings 0 to 3.
struct BusyGame {
  explicit BusyGame(int items = 1) {
    WriteFile(game / "chitin.key", testing::MakeResourceKey({}, {}));
    std::vector<std::string> strings;
    for (int i = 0; i < 100000; ++i) strings.push_back("string " + std::to_string(i));
    const std::string table = MakeDialogue(strings);
    WriteFile(game / "Dialog.tlk", table);
    WriteFile(game / "dialogF.tlk", table);
    stdfs::create_directory(game / "override");
    for (int k = 0; k < items; ++k) WriteFile(item(k), MakeItem({0, 1, 2, 3}));
  }
  std::string item(int k = 0) const {
    return (game / "override" / ("VNITEM" + std::to_string(k) + ".ITM")).string();
  }
  // The texts the item shows in both tables, which must agree.
  std::array<std::string, 4> Shows() const {
    FileSystem& fs = RealFileSystem();
    auto main = BuildStringIndex(fs, (game / "Dialog.tlk").string()).value();
    auto female = BuildStringIndex(fs, (game / "dialogF.tlk").string()).value();
    EXPECT_EQ(main.count(), female.count());
    const ItemRefs refs = ReadItemRefs(fs, item()).value();
    std::array<std::string, 4> texts;
    for (size_t k = 0; k < 4; ++k) {
      texts[k] = ExtractText(fs, (game / "Dialog.tlk").string(), main, refs[k]).value();
      EXPECT_EQ(ExtractText(fs, (game / "dialogF.tlk").string(), female, refs[k]).value(),
                texts[k]);
    }
    return texts;
  }
  TempFolder game;
  TempFolder io;
};

// `processes` programs at once, each setting the identified name of its own item, 20 times over,
// on a game of 100,000 strings in two tables: large enough that the saves overlap.
void SaveAtOnce(int processes) {
  BusyGame g(processes);
  const TempFolder& game = g.game;
  const TempFolder& io = g.io;
  std::vector<std::string> items;
  for (int k = 0; k < processes; ++k) items.push_back(g.item(k));
  FileSystem& fs = RealFileSystem();
  int saved = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<ItemRefs> before;
    std::vector<pid_t> children;
    for (int k = 0; k < processes; ++k) {
      before.push_back(ReadItemRefs(fs, items[k]).value());
      const std::string name = "round " + std::to_string(round) + " item " + std::to_string(k);
      children.push_back(StartCli({"--game", game.path().string(), "set",
                                   "VNITEM" + std::to_string(k), "--identified-name", name},
                                  io / ("out" + std::to_string(k)),
                                  io / ("err" + std::to_string(k))));
    }
    std::vector<int> statuses;
    for (pid_t child : children) statuses.push_back(WaitFor(child));

    auto main_index = BuildStringIndex(fs, (game / "Dialog.tlk").string());
    auto female_index = BuildStringIndex(fs, (game / "dialogF.tlk").string());
    ASSERT_TRUE(main_index.ok()) << main_index.message();
    ASSERT_TRUE(female_index.ok()) << female_index.message();
    EXPECT_EQ(main_index->count(), female_index->count());
    for (int k = 0; k < processes; ++k) {
      SCOPED_TRACE("item " + std::to_string(k));
      const std::string name = "round " + std::to_string(round) + " item " + std::to_string(k);
      const std::string err = ReadFile(io / ("err" + std::to_string(k)));
      const ItemRefs refs = ReadItemRefs(fs, items[k]).value();
      if (statuses[k] != 0) {
        EXPECT_EQ(statuses[k], 1);
        EXPECT_EQ(err, "varnelle-cli: Another program is saving into this game; try again.\n");
        EXPECT_EQ(refs, before[k]);
        continue;
      }
      ++saved;
      EXPECT_EQ(err, "");
      EXPECT_EQ(ExtractText(fs, (game / "Dialog.tlk").string(), *main_index, refs[1]).value(),
                name);
      EXPECT_EQ(ExtractText(fs, (game / "dialogF.tlk").string(), *female_index, refs[1]).value(),
                name);
      EXPECT_EQ(ExtractText(fs, (game / "Dialog.tlk").string(), *main_index, refs[0]).value(),
                "string 0");
    }
    if (::testing::Test::HasFailure()) return;
  }
  // The lock waits long enough for a few saves: nearly all go through.
  EXPECT_GT(saved, 0);
  EXPECT_FALSE(stdfs::exists(game / "DialNew.tlk"));
  EXPECT_FALSE(stdfs::exists(game / "DialFNew.tlk"));
}

// The command line takes the lock too: while another program holds it, set waits a few seconds,
// then says so, with nothing written.
TEST(CliConcurrencyTest, SetGivesUpWhileAnotherProgramHoldsTheLock) {
  TempFolder game;
  TempFolder io;
  WriteFile(game / "chitin.key", testing::MakeResourceKey({}, {}));
  WriteFile(game / "Dialog.tlk", MakeDialogue({"a", "b"}));
  stdfs::create_directory(game / "override");
  WriteFile(game / "override/VNITEM0.ITM", MakeItem({0, 1, -1, -1}));
  const std::string dialogue = ReadFile(game / "Dialog.tlk");
  auto held = LockDialogueTables(RealFileSystem(), DialogueTablesIn(RealFileSystem(), game.prefix()));
  ASSERT_TRUE(held.ok()) << held.message();
  const int status = WaitFor(StartCli(
      {"--game", game.path().string(), "set", "VNITEM0", "--identified-name", "x"}, io / "out",
      io / "err"));
  EXPECT_EQ(status, 1);
  EXPECT_EQ(ReadFile(io / "err"),
            "varnelle-cli: Another program is saving into this game; try again.\n");
  EXPECT_EQ(ReadFile(io / "out"), "");
  EXPECT_EQ(ReadFile(game / "Dialog.tlk"), dialogue);
  EXPECT_EQ(ReadFile(game / "override/VNITEM0.ITM"), MakeItem({0, 1, -1, -1}));
  EXPECT_FALSE(stdfs::exists(game / "dialog.bak"));
}

// Two programs setting different texts of one item at once, round after round: both edits are
// kept, or one of them said it could not save and its text is the one before.
TEST(CliConcurrencyTest, TwoProgramsSettingTextsOfOneItemKeepBothEdits) {
  BusyGame g;
  std::array<std::string, 4> shown = g.Shows();
  int both = 0;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string a = "name " + std::to_string(round);
    const std::string b = "true name " + std::to_string(round);
    const pid_t first =
        StartCli({"--game", g.game.path().string(), "set", "VNITEM0", "--unidentified-name", a},
                 g.io / "out0", g.io / "err0");
    const pid_t second =
        StartCli({"--game", g.game.path().string(), "set", "VNITEM0", "--identified-name", b},
                 g.io / "out1", g.io / "err1");
    const int one = WaitFor(first);
    const int two = WaitFor(second);
    for (const auto& [status, err] : {std::pair{one, "err0"}, std::pair{two, "err1"}}) {
      if (status == 0) continue;
      EXPECT_EQ(status, 1);
      EXPECT_EQ(ReadFile(g.io / err),
                "varnelle-cli: Another program is saving into this game; try again.\n");
    }
    if (one == 0) shown[kNameUnidentified] = a;
    if (two == 0) shown[kNameIdentified] = b;
    both += one == 0 && two == 0;
    ASSERT_EQ(g.Shows(), shown);
  }
  EXPECT_GT(both, 0);
}

// The window's save (through the editor, with the item as it showed it) and a command line's
// save of another text of the same item at once: both edits kept, both tables whole. The window
// is asked before it saves over the other program's save, and says Yes.
TEST(CliConcurrencyTest, AWindowsSaveAndACommandLinesSaveKeepBothEdits) {
  class SayYes final : public Prompts {
   public:
    Answer Show(const Prompt& prompt) override {
      if (prompt.buttons == Buttons::kOk) return Answer::kOk;
      EXPECT_EQ(prompt.title, "Item Changed");
      ++asked;
      return Answer::kYes;
    }
    void Beep() override {}
    int asked = 0;
  };
  BusyGame g;
  SayYes prompts;
  testing::MemorySettings settings;
  EditorContext context;
  context.prompts = &prompts;
  context.settings = &settings;
  context.command_line_game = g.game.path().string();
  context.find_game_folder = [](FileSystem&) { return std::string(); };
  context.layout_options.user_locale = "C.UTF-8";
  context.working_directory = g.io.path().string();
  Editor editor(std::move(context));
  editor.LoadGame();
  editor.IndexTable();
  ASSERT_TRUE(editor.OpenItem(g.item(), "VNITEM0.ITM"));
  std::array<std::string, 4> shown = g.Shows();
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string cli = "name " + std::to_string(round);
    const std::string window = "true name " + std::to_string(round);
    const pid_t other =
        StartCli({"--game", g.game.path().string(), "set", "VNITEM0", "--unidentified-name", cli},
                 g.io / "out", g.io / "err");
    editor.TextChanged(kNameIdentified, window, TextSource::kUser);
    const bool saved = editor.Save();
    const int status = WaitFor(other);
    if (status == 0) shown[kNameUnidentified] = cli;
    if (saved) shown[kNameIdentified] = window;
    ASSERT_EQ(g.Shows(), shown) << ReadFile(g.io / "err");
    if (saved) {
      // The window shows what the item now holds, the other program's text too.
      EXPECT_EQ(editor.Text(kNameIdentified), window);
      EXPECT_FALSE(editor.HasUnsavedTexts());
    }
  }
}

TEST(CliConcurrencyTest, TwoProgramsSavingAtOnceNeverCrossTheirTexts) { SaveAtOnce(2); }

TEST(CliConcurrencyTest, FourProgramsSavingAtOnceKeepBothTablesInStep) { SaveAtOnce(4); }

}  // namespace
}  // namespace varnelle

#endif  // _WIN32
