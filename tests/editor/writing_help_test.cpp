// Help while writing as both faces get it: the marks of a box's text and how each is drawn, the
// tool tips, the context menu, the words read away from the window's thread once it is shown,
// a game chosen meanwhile never waiting for them, and Add to Dictionary. The games live in a
// file system in memory; the speller is a fake one.
#include "editor/writing_help.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "checks/tokens.h"
#include "items/item_refs.h"
#include "support/archive_fixtures.h"
#include "support/fixtures.h"
#include "support/memory_fs.h"
#include "support/scripted_prompts.h"

namespace varnelle {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::AddFile;
using testing::MakeDialogue;
using testing::MakeItem;

// Knows a few English words, and suggests "sword" for anything.
class FakeSpeller final : public Speller {
 public:
  bool available() const override { return true; }
  std::string language() const override { return "en_US"; }
  bool Knows(std::string_view word) const override {
    static const std::set<std::string, std::less<>> known = {"A", "a", "red", "stone", "of",
                                                             "The", "It", "glows", "for"};
    return known.contains(word);
  }
  std::vector<std::string> Suggest(std::string_view) const override {
    return {"sword", "swords", "s&word", "1", "2", "3", "4", "5", "6"};
  }
};

// The fake speller for every language, or none; Open can be held until a gate opens.
class FakeSource final : public SpellerSource {
 public:
  std::unique_ptr<Speller> Open(const TextLanguage&) override {
    ++opened;
    std::unique_lock lock(mutex_);
    gate_changed_.wait(lock, [this] { return !held_; });
    if (!has_speller) return MakeNullSpeller();
    return std::make_unique<FakeSpeller>();
  }
  std::string NoneSentence(const TextLanguage& language) const override {
    return "No " + language.name + " checker.";
  }
  void Hold(bool held) {
    {
      const std::lock_guard lock(mutex_);
      held_ = held;
    }
    gate_changed_.notify_all();
  }

  bool has_speller = true;
  std::atomic<int> opened = 0;

 private:
  std::mutex mutex_;
  std::condition_variable gate_changed_;
  bool held_ = false;
};

class WritingHelpTest : public ::testing::Test {
 protected:
  // An original game whose table has a name of its own (Drizzt) beside the item's texts, and an
  // Enhanced Edition.
  WritingHelpTest() {
    AddFile(fs_, "/bg/chitin.key", "x");
    AddFile(fs_, "/bg/Dialog.tlk",
            MakeDialogue({"Ruby", "Ruby of Ages", "A red stone.", "It glows.", "Drizzt Do'Urden"}));
    AddFile(fs_, "/bg/override/RUBY.ITM", MakeItem({0, 1, 2, 3}));
    AddFile(fs_, "/ee/chitin.key", "x");
    AddFile(fs_, "/ee/lang/en_US/dialog.tlk", MakeDialogue({"Ruby", "Ruby", "A stone", "It"}));
    AddFile(fs_, "/ee/override/RUBY.ITM", MakeItem({0, 1, 2, 3}));
  }
  ~WritingHelpTest() override {
    source_.Hold(false);
    help_.reset();
  }

  // The editor on `game`, its RUBY.ITM open, with help while writing; the window "shown" (Begin)
  // when `begin`.
  void Start(const std::string& game, bool begin = true) {
    EditorContext context;
    context.fs = &fs_;
    context.prompts = &prompts_;
    context.settings = &settings_;
    context.find_game_folder = [game](FileSystem&) { return game; };
    context.layout_options.user_locale = "en_US";
    context.layout_options.user_folder_roots.clear();
    editor_ = std::make_unique<Editor>(std::move(context));
    WritingHelpContext writing;
    writing.fs = &fs_;
    writing.spellers = &source_;
    writing.settings_folder = "/settings";
    writing.words_ready = [this] { ++ready_; };
    help_ = std::make_unique<WritingHelp>(*editor_, std::move(writing));
    editor_->SetListener([this](unsigned changes) {
      if (changes & kGameChanged) help_->UseGame();
      if (changes & kItemChanged) help_->UseItem();
    });
    editor_->LoadGame();
    editor_->IndexTable();
    ASSERT_TRUE(editor_->OpenItem(game + "override/RUBY.ITM", "RUBY.ITM"));
    if (begin) {
      help_->Begin();
      ASSERT_TRUE(help_->WaitForWords());
    }
  }
  std::string Message() const { return editor_->Message() ? editor_->Message()->text : ""; }

  testing::MemoryFileSystem fs_;
  testing::ScriptedPrompts prompts_;
  testing::MemorySettings settings_;
  FakeSource source_;
  std::unique_ptr<Editor> editor_;
  std::unique_ptr<WritingHelp> help_;
  std::atomic<int> ready_ = 0;
};

TEST_F(WritingHelpTest, MarksSayWhatIsWrongWhereInUtf16Units) {
  struct Case {
    const char* game;
    int slot;
    const char* text;
    std::vector<TextMark> marks;
  };
  const Case cases[] = {
      // A word no one knows; the game's own name; the item's own words.
      {"/bg/", kDescIdentified, "A swrod of Drizzt.", {{2, 7, MarkKind::kUnknownWord}}},
      // Counted in UTF-16: "É" is two bytes and one unit.
      {"/bg/", kDescIdentified, "\xC3\x89p\xC3\xA9" "e swrod", {{0, 4, MarkKind::kUnknownWord},
                                                               {5, 10, MarkKind::kUnknownWord}}},
      {"/bg/", kDescIdentified, "for <CHARNAME> <CHARNMAE>",
       {{4, 14, MarkKind::kKnownToken}, {15, 25, MarkKind::kTokenProblem}}},
      {"/bg/", kDescIdentified, "A  stone", {{1, 3, MarkKind::kSlip}}},
      {"/bg/", kNameIdentified, "A\nstone", {{1, 2, MarkKind::kSlip}}},
      // An original game shows colour codes as typed: no slip there.
      {"/bg/", kDescIdentified, "^1 red", {}},
      {"/ee/", kDescIdentified, "^1 red", {{0, 2, MarkKind::kSlip}}},
      {"/ee/", kDescIdentified, "^1 red^-", {}},
  };
  for (const Case& c : cases) {
    Start(c.game);
    EXPECT_EQ(help_->Marks(c.slot, c.text), c.marks) << c.game << " " << c.text;
  }
}

TEST_F(WritingHelpTest, EachKindOfMarkHasItsLook) {
  struct Case {
    MarkKind kind;
    MarkLine line;
    uint32_t colour;
    bool text_coloured;
  };
  const Case cases[] = {
      {MarkKind::kKnownToken, MarkLine::kNone, 0x005A9E, true},
      {MarkKind::kUnknownWord, MarkLine::kWave, 0xFF0000, false},
      {MarkKind::kTokenProblem, MarkLine::kWave, 0xD07000, false},
      {MarkKind::kSlip, MarkLine::kDots, 0xD07000, false},
  };
  for (const Case& c : cases) {
    const MarkLook look = LookOf(c.kind);
    EXPECT_EQ(look.line, c.line);
    EXPECT_EQ(look.colour, c.colour);
    EXPECT_EQ(look.text_coloured, c.text_coloured);
  }
}

TEST_F(WritingHelpTest, ToolTipsSayWhatTheGameShowsAndWhatIsWrong) {
  Start("/bg/");
  const std::string text = "A swrod for <CHARNAME>  <FOO>";
  struct Case {
    size_t position;
    const char* tip;
  };
  const Case cases[] = {
      {0, ""},
      {3, "\"swrod\" is not in the English dictionary."},
      {7, ""},  // just after the word
      {14, "The game shows the main character's name here."},
      {22, "More than one space between two words: the game shows a wider gap here."},
      {26, "The game does not replace <FOO>: it shows it as typed, unless a mod defines it."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(help_->ToolTipAt(kDescIdentified, text, c.position), c.tip) << c.position;
  }
}

TEST_F(WritingHelpTest, TheContextMenuOffersTheWordsMeantThenTheBoxCommands) {
  Start("/bg/");
  auto captions = [](const std::vector<BoxMenuEntry>& menu) {
    std::vector<std::string> out;
    for (const BoxMenuEntry& e : menu) out.push_back((e.enabled ? "" : "-") + e.caption);
    return out;
  };
  BoxState state;
  state.editable = true;
  state.has_text = true;
  state.can_paste = true;
  // At the end of "swrod": seven suggestions, "&" shown as such, then Add to Dictionary.
  const auto menu = help_->BoxMenu(kDescIdentified, "A swrod", 7, state);
  EXPECT_THAT(captions(menu),
              ElementsAre("sword", "swords", "s&&word", "1", "2", "3", "4", "Add to &Dictionary",
                          "", "Insert &Token", "", "-&Undo", "", "-Cu&t", "-&Copy", "&Paste",
                          "-&Delete", "", "Select &All"));
  EXPECT_EQ(menu[0].command, BoxCommand::kReplaceWord);
  EXPECT_EQ(menu[2].text, "s&word");
  EXPECT_EQ(menu[0].begin, 2u);
  EXPECT_EQ(menu[0].end, 7u);
  EXPECT_EQ(menu[7].command, BoxCommand::kAddToDictionary);
  EXPECT_EQ(menu[7].text, "swrod");

  // Elsewhere, in a box that takes no typing, with a selection: only what reads.
  BoxState read_only;
  read_only.has_selection = true;
  read_only.has_text = true;
  EXPECT_THAT(captions(help_->BoxMenu(kDescIdentified, "A swrod", 0, read_only)),
              ElementsAre("-Insert &Token", "", "-&Undo", "", "-Cu&t", "&Copy", "-&Paste",
                          "-&Delete", "", "Select &All"));
  EXPECT_EQ(TokenMenu().front().caption, "<CHARNAME>\tthe main character's name");
}

// The Insert Token menus come in four groups, none of them as long as the whole list, and hold
// every token once.
TEST(TokenMenuTest, TokensAreGroupedInSubmenus) {
  const std::vector<TokenMenuGroup>& groups = TokenMenuGroups();
  std::vector<std::string> captions;
  std::multiset<std::string> tokens;
  for (const TokenMenuGroup& group : groups) {
    captions.push_back(group.caption);
    EXPECT_FALSE(group.entries.empty()) << group.caption;
    EXPECT_LE(group.entries.size(), 22u) << group.caption;  // half a tall screen
    for (const TokenMenuEntry& entry : group.entries) tokens.insert(entry.token);
  }
  EXPECT_THAT(captions, ElementsAre("The &main character", "&Gender words", "&Time and place",
                                    "&Other"));
  std::multiset<std::string> all;
  for (const KnownToken& token : KnownTokens()) all.insert(token.name);
  EXPECT_EQ(tokens, all);
  auto group_of = [&](std::string_view token) {
    for (const TokenMenuGroup& group : groups) {
      for (const TokenMenuEntry& entry : group.entries) {
        if (entry.token == token) return group.caption;
      }
    }
    return std::string();
  };
  EXPECT_EQ(group_of("<CHARNAME>"), "The &main character");
  EXPECT_EQ(group_of("<PRO_HESHE>"), "&Gender words");
  EXPECT_EQ(group_of("<MONTHNAME>"), "&Time and place");
  EXPECT_EQ(group_of("<TM>"), "&Other");
  // Each entry knows its token's place in the list.
  for (const TokenMenuGroup& group : groups) {
    for (const TokenMenuEntry& entry : group.entries) {
      EXPECT_EQ(KnownTokens()[entry.index].name, entry.token);
    }
  }
}

TEST_F(WritingHelpTest, WordsAreReadAwayFromTheWindowOnlyOnceItIsShown) {
  Start("/bg/", /*begin=*/false);
  // Before the window is shown nothing is checked against a speller.
  EXPECT_EQ(source_.opened, 0);
  EXPECT_THAT(help_->Marks(kDescIdentified, "A swrod"), IsEmpty());

  help_->Begin();
  for (int k = 0; k < 500 && ready_ == 0; ++k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(ready_, 1) << "the face was not told the words are in";
  ASSERT_TRUE(help_->TakeWords());
  EXPECT_FALSE(help_->TakeWords()) << "taken twice";
  EXPECT_GT(help_->game_word_count(), 0u);
  // "Drizzt" is the game's own word; "Ruby" is only in the item's own texts.
  EXPECT_THAT(help_->Marks(kDescIdentified, "A swrod of Drizzt"),
              ElementsAre(TextMark{2, 7, MarkKind::kUnknownWord}));
  EXPECT_THAT(help_->Marks(kDescIdentified, "Ruby"),
              ElementsAre(TextMark{0, 4, MarkKind::kUnknownWord}));
}

TEST_F(WritingHelpTest, AGameChosenWhileTheWordsAreReadIsNeverWaitedFor) {
  Start("/bg/", /*begin=*/false);
  source_.Hold(true);
  help_->Begin();  // the reading waits inside the speller's set-up
  for (int k = 0; k < 500 && source_.opened == 0; ++k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(source_.opened, 1);
  // Should the switch wait for the reading, the gate opens after five seconds.
  std::promise<void> switched;
  std::thread watchdog([this, done = switched.get_future()] {
    done.wait_for(std::chrono::seconds(5));
    source_.Hold(false);
  });
  const auto start = std::chrono::steady_clock::now();
  editor_->UseGame({"/ee/", "", ""});
  const auto took = std::chrono::steady_clock::now() - start;
  switched.set_value();
  watchdog.join();
  EXPECT_LT(took, std::chrono::seconds(2)) << "the switch waited for the old game's words";
  ASSERT_TRUE(help_->WaitForWords());
  // The Enhanced Edition's words, not the original game's.
  EXPECT_THAT(help_->Marks(kDescIdentified, "Drizzt"),
              ElementsAre(TextMark{0, 6, MarkKind::kUnknownWord}));
  EXPECT_EQ(ready_, 1) << "the reading stopped was taken for the new game's";
}

TEST_F(WritingHelpTest, ASpellerMissingIsSaidOnceAndTheOtherChecksRun) {
  source_.has_speller = false;
  Start("/bg/");
  EXPECT_EQ(Message(), "No English checker.");
  EXPECT_FALSE(help_->checks_spelling());
  EXPECT_THAT(help_->Marks(kDescIdentified, "A swrod  <FOO>"),
              ElementsAre(TextMark{7, 9, MarkKind::kSlip}, TextMark{9, 14, MarkKind::kTokenProblem}));
  editor_->MovedToAnotherBox();
  editor_->UseGame({"/ee/", "", ""});
  editor_->UseGame({"/bg/", "", ""});
  help_->WaitForWords();
  EXPECT_NE(Message(), "No English checker.") << "said again";
}

TEST_F(WritingHelpTest, AWordAddedIsKnownAndKeptInTheUsersList) {
  Start("/bg/");
  ASSERT_THAT(help_->Marks(kDescIdentified, "Zorbulon"), ::testing::SizeIs(1));
  EXPECT_TRUE(help_->AddToDictionary("Zorbulon"));
  EXPECT_THAT(help_->Marks(kDescIdentified, "Zorbulon"), IsEmpty());
  EXPECT_EQ(fs_.files["/settings/words-en_US.txt"], "Zorbulon\n");

  // Read again with the game: the list is the user's for the language.
  editor_->UseGame({"/ee/", "", ""});
  editor_->UseGame({"/bg/", "", ""});
  ASSERT_TRUE(help_->WaitForWords());
  EXPECT_THAT(help_->Marks(kDescIdentified, "Zorbulon"), IsEmpty());
}

}  // namespace
}  // namespace varnelle
