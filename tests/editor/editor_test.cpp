// The editing session without a window: what it says (title, command states, status bar, byte
// count, Language menu), what it asks before a command sets the item aside and what each answer
// does, and the commands it runs, their dialogs filled from a script. The game lives in a file
// system in memory.
#include "editor/all_languages.h"
#include "editor/editor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "editor/file_pickers.h"
#include "editor/game_choices.h"
#include "history/history_file.h"
#include "items/item_refs.h"
#include "packages/package_file.h"
#include "packages/package_import.h"
#include "strings/save.h"
#include "archives/resource_key.h"
#include "support/archive_fixtures.h"
#include "support/fault_fs.h"
#include "support/fixtures.h"
#include "support/memory_fs.h"
#include "support/scripted_dialog.h"
#include "support/scripted_prompts.h"

namespace varnelle {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::AddFile;
using testing::MakeBiff;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::MakeResourceKey;
using testing::MemoryFileSystem;
using testing::MemorySettings;
using testing::ScriptedDialog;
using testing::ScriptedPrompts;

const std::vector<std::string> kTexts = {"Ruby", "Ruby of Ages", "A red stone.",
                                         "It glows\r\nred."};

// `path` as the user's system writes it in a sentence ("\game\override" on Windows).
std::string Native(const std::string& path) {
  return std::filesystem::path(path).make_preferred().string();
}

class EditorTest : public ::testing::Test {
 protected:
  // An original game in /game/ whose RUBY.ITM names the four texts, and an editor on it. Its
  // archive holds GEM01; LOST01 is in an archive that is missing.
  void SetUp() override {
    AddFile(fs_, "/game/chitin.key",
            MakeResourceKey({{"data\\ITEMS.BIF", 0, 1}, {"data\\MISSING.BIF", 0, 1}},
                            {{"GEM01", kItemType, MakeLocator(0, 0)},
                             {"LOST01", kItemType, MakeLocator(1, 0)}}));
    AddFile(fs_, "/game/data/ITEMS.BIF", MakeBiff({{MakeLocator(0, 0), MakeItem({1, 0, 2, 3})}}));
    AddFile(fs_, "/game/Dialog.tlk", MakeDialogue(kTexts));
    AddFile(fs_, "/game/RUBY.ITM", MakeItem({0, 1, 2, 3}));
    AddFile(fs_, "/game/NOTEXT.ITM", MakeItem({0, -1, 2, 3}));
    Start("/game/");
  }
  void Start(const std::string& game) {
    EditorContext context;
    context.home_folder = "/home/me";
    context.find_installed_games = [](FileSystem&) { return std::vector<FoundGame>{}; };
    context.fs = fs_seen_ ? fs_seen_ : &fs_;
    context.prompts = &prompts_;
    context.settings = &settings_;
    context.find_game_folder = [game](FileSystem&) { return game; };
    context.layout_options.user_locale = "en_US";
    context.layout_options.user_folder_roots.clear();
    context.working_directory = "/work";
    context.data_folder = data_folder_;
    editor_ = std::make_unique<Editor>(std::move(context));
    editor_->SetListener([this](unsigned changes) { told_ |= changes; });
    editor_->LoadGame();
    editor_->IndexTable();
  }
  void Open(const char* name = "RUBY.ITM") {
    ASSERT_TRUE(editor_->OpenItem(std::string("/game/") + name, name)) << Shown();
  }
  void Type(int slot, const std::string& text) {
    editor_->TextChanged(slot, text, TextSource::kUser);
  }
  bool Saved() { return fs_.Exists("/game/dialog.bak"); }
  std::string Message() const { return editor_->Message() ? editor_->Message()->text : ""; }
  std::string Shown() const {
    std::string all;
    for (const std::string& t : prompts_.texts()) all += t + "|";
    return all;
  }

  std::string data_folder_ = "/data";
  FileSystem* fs_seen_ = nullptr;  // the file system the editor is given, when not fs_
  MemoryFileSystem fs_;
  ScriptedPrompts prompts_;
  MemorySettings settings_;
  std::unique_ptr<Editor> editor_;
  unsigned told_ = 0;
};

TEST_F(EditorTest, TitleAndCommandsFollowTheItemAndItsEdits) {
  EXPECT_EQ(editor_->Title(), "Varnelle - game");
  CommandStates none = editor_->Commands();
  EXPECT_FALSE(none.save || none.close || none.export_item || none.export_mod || none.findings);
  // Nothing typed with no item open could be saved: no typing, and no token to insert.
  EXPECT_FALSE(none.texts_editable);
  EXPECT_FALSE(none.insert_token);
  // A command that may not run now does nothing: no dialog, no box.
  EXPECT_FALSE(editor_->Save());
  EXPECT_FALSE(editor_->CloseItem());
  ScriptedDialog<std::string, std::string> package;
  editor_->ExportItem(package.Run());
  ScriptedDialog<ModStart, ModForm> mod;
  editor_->ExportItemAsMod(mod.Run());
  EXPECT_FALSE(package.started || mod.started);
  EXPECT_TRUE(prompts_.shown.empty()) << Shown();

  Open();
  EXPECT_EQ(editor_->Title(), "Varnelle - game - RUBY.ITM");
  EXPECT_EQ(editor_->StatusPanel(), "RUBY.ITM");
  const CommandStates open = editor_->Commands();
  EXPECT_TRUE(open.save && open.close && open.export_item && open.export_mod && open.findings);
  EXPECT_TRUE(open.texts_editable && open.insert_token);
  EXPECT_EQ(editor_->Text(kDescIdentified), "It glows\nred.");

  told_ = 0;
  Type(kNameIdentified, "Ruby of Rages");
  EXPECT_TRUE(told_ & kTitleChanged);
  EXPECT_EQ(editor_->Title(), "Varnelle - game - RUBY.ITM*");
  EXPECT_TRUE(editor_->HasUnsavedTexts());
  // Undone by hand, the text is the item's again.
  Type(kNameIdentified, "Ruby of Ages");
  EXPECT_EQ(editor_->Title(), "Varnelle - game - RUBY.ITM");
}

// While an export or an import works on the game's files the item can be neither closed nor
// edited; the command ends that state, whether it succeeded or failed.
TEST_F(EditorTest, ACommandWorkingOnTheFilesKeepsTheItemBusyUntilItEnds) {
  Open();
  const CommandStates open = editor_->Commands();
  std::vector<CommandStates> seen;
  editor_->SetListener([&](unsigned changes) {
    if (changes & kCommandsChanged) seen.push_back(editor_->Commands());
  });
  CommandStates busy = open;
  busy.close = busy.texts_editable = busy.insert_token = busy.history = false;
  struct Case {
    const char* what;
    std::function<void()> run;
  } cases[] = {
      {"an export",
       [&] {
         ScriptedDialog<std::string, std::string> dialog{{"/out"}};
         editor_->ExportItem(dialog.Run());
       }},
      {"a failed import",
       [&] {
         AddFile(fs_, "/packages/BAD.KPX", "not a package");
         ScriptedDialog<ImportStart, ImportForm> dialog{{{"/packages", "BAD.KPX", "BAD", ""}}};
         editor_->ImportItem("", dialog.Run());
       }},
      {"a failed export",
       [&] {
         Type(kNameUnidentified, "Ruby \xe2\x98\x85");  // not of the game's code page
         seen.clear();
         ScriptedDialog<std::string, std::string> dialog{{"/fresh"}};
         editor_->ExportItem(dialog.Run());
         EXPECT_THAT(dialog.answers, ElementsAre(false));
       }},
  };
  fs_.folders.insert("/out");
  fs_.folders.insert("/fresh");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seen.clear();
    c.run();
    EXPECT_THAT(seen, ElementsAre(busy, open)) << Shown();
  }
}

// Every command that sets the item aside asks first while the texts are not saved; Cancel keeps
// the item and its texts and runs no dialog, No lets the command go on without saving, Yes saves
// first.
TEST_F(EditorTest, EachCommandThatSetsTheItemAsideAsksFirst) {
  // Each command, and whether it went on: its dialog ran, or it did its work.
  struct Command {
    const char* name;
    std::function<bool(Editor&)> run;
  };
  const Command commands[] = {
      {"Close", [](Editor& e) { return e.CloseItem(); }},
      {"Open Item File",
       [](Editor& e) {
         ScriptedDialog<std::string, FileForm> dialog;
         e.ChooseItemFile(dialog.Run());
         return dialog.started.has_value();
       }},
      {"Open Game Item",
       [](Editor& e) {
         ScriptedDialog<ItemSearch, size_t> dialog;
         e.ChooseGameItem(dialog.Run());
         return dialog.started.has_value();
       }},
      {"Import",
       [](Editor& e) {
         ScriptedDialog<ImportStart, ImportForm> dialog;
         e.ImportItem("", dialog.Run());
         return dialog.started.has_value();
       }},
      {"Game Folder",
       [](Editor& e) {
         ScriptedDialog<GameFolderStart, GameSelection> dialog;
         e.ChooseGame(dialog.Run());
         return dialog.started.has_value();
       }},
      {"Exit", [](Editor& e) { return e.MayExit(); }},
  };
  struct Case {
    Answer answer;
    bool goes_on;
    bool saved;
  };
  const Case cases[] = {{Answer::kCancel, false, false},
                        {Answer::kNo, true, false},
                        {Answer::kYes, true, true}};
  for (const Command& command : commands) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(command.name) + " " + std::to_string(static_cast<int>(c.answer)));
      fs_ = MemoryFileSystem{};
      prompts_ = ScriptedPrompts{};
      SetUp();
      Open();
      EXPECT_FALSE(editor_->QuestionBefore()) << "nothing to ask before an edit";
      Type(kNameUnidentified, "Rubies");
      const std::optional<Prompt> question = editor_->QuestionBefore();
      ASSERT_TRUE(question);
      EXPECT_EQ(question->title, "Save Changes");
      EXPECT_EQ(question->text, "Save the changes to RUBY.ITM?");
      EXPECT_EQ(question->buttons, Buttons::kYesNoCancel);
      EXPECT_EQ(question->default_answer, Answer::kYes);
      EXPECT_TRUE(question->beep);

      prompts_.shown.clear();
      prompts_.Script(c.answer);
      EXPECT_EQ(command.run(*editor_), c.goes_on);
      EXPECT_EQ(prompts_.shown.at(0).text, "Save the changes to RUBY.ITM?");
      EXPECT_EQ(Saved(), c.saved) << Shown();
      if (!c.goes_on) {
        // Cancelled: the item and its texts stay as they were.
        EXPECT_TRUE(editor_->item_open());
        EXPECT_EQ(editor_->Text(kNameUnidentified), "Rubies");
      }
    }
  }
}

// A missing text says why it is missing: no string named, a strref past the table's end; the box
// never keeps the text of the item open before.
TEST_F(EditorTest, AMissingTextSaysWhyItIsMissing) {
  AddFile(fs_, "/game/PAST.ITM", MakeItem({0, -1, 2, 99}));
  Open();
  EXPECT_EQ(editor_->MissingTextSentence(kDescIdentified), "");
  Open("PAST.ITM");
  EXPECT_EQ(editor_->MissingTextSentence(kNameIdentified),
            "The text is missing: the item names no text (strref -1).");
  EXPECT_EQ(editor_->MissingTextSentence(kDescIdentified),
            "The text is missing: strref 99 lies past the end of Dialog.tlk, which holds 4 "
            "strings.");
  // The findings say it once each, with the strref.
  std::vector<std::string> lines;
  for (const Finding& f : editor_->Findings({})) lines.push_back(FindingLine(f));
  EXPECT_THAT(lines, ElementsAre("identified name: The text is missing: the item names no text "
                                 "(strref -1).",
                                 "identified description: The text is missing: strref 99 lies "
                                 "past the end of Dialog.tlk, which holds 4 strings."));
  EXPECT_EQ(editor_->MissingTextSentence(kNameUnidentified), "");
  EXPECT_TRUE(editor_->ShowsMissingText(kDescIdentified));
  EXPECT_EQ(editor_->Text(kDescIdentified), "");
  // Typed into, it is a text like any other.
  Type(kDescIdentified, "Bright.");
  EXPECT_EQ(editor_->MissingTextSentence(kDescIdentified), "");
}

TEST_F(EditorTest, CloseAndExitAskThroughThePrompts) {
  Open();
  Type(kDescUnidentified, "A dull stone.");
  // Close, cancelled: the item stays as it was.
  EXPECT_FALSE(editor_->CloseItem());
  EXPECT_TRUE(editor_->item_open());
  EXPECT_EQ(editor_->Text(kDescUnidentified), "A dull stone.");
  // Close, No: the edits are dropped with the item.
  prompts_.Script(Answer::kNo);
  EXPECT_TRUE(editor_->CloseItem());
  EXPECT_FALSE(editor_->item_open());
  EXPECT_FALSE(Saved());
  EXPECT_EQ(editor_->Title(), "Varnelle - game");
  EXPECT_EQ(editor_->Text(kDescUnidentified), "");
  EXPECT_EQ(editor_->StatusPanel(), "");
  // Nothing open: exit asks only whether to quit.
  prompts_.shown.clear();
  prompts_.Script(Answer::kYes);
  EXPECT_TRUE(editor_->MayExit());
  EXPECT_THAT(prompts_.texts(), ElementsAre("Are you sure you want to quit ?"));
  EXPECT_EQ(prompts_.shown[0].title, "Exit Program");
}

// With texts not saved, the save question is the one question of Exit: Yes saves and ends, No
// ends without saving, Cancel stays; the quit question never follows it. Saved texts: the quit
// question alone.
TEST_F(EditorTest, ExitAsksOneQuestion) {
  struct Case {
    const char* what;
    bool edited;
    Answer answer;
    bool exits;
    bool saved;
    const char* question;
  } cases[] = {
      {"edited, Yes", true, Answer::kYes, true, true, "Save the changes to RUBY.ITM?"},
      {"edited, No", true, Answer::kNo, true, false, "Save the changes to RUBY.ITM?"},
      {"edited, Cancel", true, Answer::kCancel, false, false, "Save the changes to RUBY.ITM?"},
      {"saved, Yes", false, Answer::kYes, true, false, "Are you sure you want to quit ?"},
      {"saved, No", false, Answer::kNo, false, false, "Are you sure you want to quit ?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs_ = MemoryFileSystem{};
    prompts_ = ScriptedPrompts{};
    SetUp();
    Open();
    if (c.edited) Type(kDescUnidentified, "A dull stone.");
    prompts_.Script(c.answer);
    prompts_.Script(Answer::kYes);  // a second question, were one asked
    EXPECT_EQ(editor_->MayExit(), c.exits);
    EXPECT_EQ(Saved(), c.saved);
    EXPECT_FALSE(prompts_.AllAnswered());
    std::vector<std::string> questions;
    for (const Prompt& shown : prompts_.shown) {
      if (shown.buttons != Buttons::kOk) questions.push_back(shown.text);
    }
    EXPECT_THAT(questions, ElementsAre(c.question)) << Shown();
    EXPECT_EQ(editor_->HasUnsavedTexts(), c.edited && !c.saved);
  }
}

TEST_F(EditorTest, SaveSaysWhichStringsTheTextsBecame) {
  Open();
  Type(kNameIdentified, "Ruby of Rages");
  ASSERT_TRUE(editor_->Save()) << Shown();
  // GEM01 of the archives names the same strings.
  EXPECT_EQ(Message(), "Strings 4 to 7 added to Dialog.tlk; the previous file is dialog.bak. "
                       "GEM01.ITM keeps the old identified name");
  EXPECT_EQ(prompts_.beeps, 1);
  ASSERT_EQ(prompts_.shown.size(), 1u) << Shown();
  EXPECT_EQ(prompts_.shown[0].title, "End Of Process");
  EXPECT_EQ(prompts_.shown[0].text, "              Done !");
  EXPECT_FALSE(editor_->HasUnsavedTexts());
  EXPECT_EQ(editor_->StatusPanel(), "RUBY.ITM");
  EXPECT_EQ(editor_->Title(), "Varnelle - game - RUBY.ITM");
  // The text left alone went back exactly as it came, line break and all.
  auto refs = ReadItemRefs(fs_, "/game/RUBY.ITM");
  ASSERT_TRUE(refs);
  EXPECT_EQ((*refs)[kDescIdentified], 7);
  EXPECT_THAT(testing::GameReads(fs_.files["/game/Dialog.tlk"]),
              ElementsAre(kTexts[0], kTexts[1], kTexts[2], kTexts[3], "Ruby", "Ruby of Rages",
                          "A red stone.", "It glows\r\nred."));
}

// Each save goes into the game's history of saves, with what it changed; a history that cannot
// be written never undoes the save, and says so once.
TEST_F(EditorTest, EachSaveIsRecordedInTheHistoryOfSaves) {
  Open();
  Type(kNameIdentified, "Ruby of Rages");
  ASSERT_TRUE(editor_->Save()) << Shown();
  auto file = HistoryFileOf(fs_, "/data", "/game/");
  ASSERT_TRUE(file.ok()) << file.message();
  auto history = ReadHistory(fs_, *file);
  ASSERT_TRUE(history.ok()) << history.message();
  ASSERT_EQ(history->records.size(), 1u);
  const SaveRecord& r = history->records[0];
  EXPECT_EQ(r.refs_before, (ItemRefs{0, 1, 2, 3}));
  EXPECT_EQ(r.refs_after, (ItemRefs{4, 5, 6, 7}));
  EXPECT_EQ(r.changed, (std::array<bool, 4>{false, true, false, false}));
  EXPECT_EQ(r.texts_before[kNameIdentified], CheckOfText("Ruby of Ages"));

  // The history cannot be written (a full disk): the save is made all the same, and the note
  // says the history could not record it.
  testing::FaultFileSystem full(fs_);
  for (const char* step : {"write /data", "append /data", "create /data"}) {
    full.FailEvery(step, "No space left on device");
  }
  fs_seen_ = &full;
  Start("/game/");
  Open();
  Type(kNameIdentified, "Ruby of Ruin");
  prompts_.shown.clear();
  ASSERT_TRUE(editor_->Save()) << Shown();
  EXPECT_EQ(Message(), "Strings 8 to 11 added to Dialog.tlk; the previous file is dialog.bak");
  ASSERT_EQ(prompts_.shown.size(), 2u) << Shown();
  EXPECT_EQ(prompts_.shown[1].title, "Save Item Text");
  EXPECT_THAT(prompts_.shown[1].text, HasSubstr("The save was made, but the history of saves"));
  editor_.reset();  // before the file system it was given
}

TEST_F(EditorTest, AFailedSaveChangesNothingAndSaysWhy) {
  Open();
  // Not a character of the game's code page.
  Type(kNameUnidentified, "Ruby \xe2\x98\x85");
  EXPECT_FALSE(editor_->Save());
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_EQ(prompts_.shown[0].title, "Error");
  EXPECT_THAT(prompts_.shown[0].text, HasSubstr("The unidentified name cannot be saved"));
  EXPECT_FALSE(Saved());
  EXPECT_TRUE(editor_->HasUnsavedTexts());
}

// Another program saved the item since the window showed it: the save asks before it saves
// over that; Yes saves the user's edit with the other program's texts where the user typed
// nothing, No saves nothing and shows the other program's texts in the boxes left alone.
TEST_F(EditorTest, ASaveAsksBeforeSavingOverAnotherProgramsSaveOfTheItem) {
  for (Answer answer : {Answer::kYes, Answer::kNo}) {
    SCOPED_TRACE(answer == Answer::kYes ? "Yes" : "No");
    fs_ = MemoryFileSystem{};
    prompts_ = ScriptedPrompts{};
    SetUp();
    Open();
    editor_->TextChanged(kDescUnidentified, "A dull stone.", TextSource::kUser);
    std::vector<std::string> grown = kTexts;
    grown.push_back("Ruby of the Deep");
    fs_.files["/game/Dialog.tlk"] = MakeDialogue(grown);
    fs_.files["/game/RUBY.ITM"] = MakeItem({0, 4, 2, 3});
    prompts_.Script(answer);
    EXPECT_EQ(editor_->Save(), answer == Answer::kYes) << Shown();
    ASSERT_FALSE(prompts_.shown.empty());
    EXPECT_EQ(prompts_.shown[0].title, "Item Changed");
    EXPECT_EQ(prompts_.shown[0].text,
              "RUBY.ITM was saved by another program since Varnelle showed its texts. Save your "
              "changes over that program's texts?");
    EXPECT_EQ(prompts_.shown[0].buttons, Buttons::kYesNo);
    EXPECT_EQ(prompts_.shown[0].default_answer, Answer::kNo);
    EXPECT_EQ(editor_->Text(kNameIdentified), "Ruby of the Deep");
    EXPECT_EQ(editor_->Text(kDescUnidentified), "A dull stone.");
    const auto strings = testing::GameReads(fs_.files["/game/Dialog.tlk"]);
    const ItemRefs refs = ReadItemRefs(fs_, "/game/RUBY.ITM").value();
    if (answer == Answer::kYes) {
      EXPECT_EQ(refs, (ItemRefs{5, 6, 7, 8}));
      EXPECT_EQ(strings[6], "Ruby of the Deep");
      EXPECT_EQ(strings[7], "A dull stone.");
      EXPECT_FALSE(editor_->HasUnsavedTexts());
    } else {
      EXPECT_EQ(refs, (ItemRefs{0, 4, 2, 3}));
      EXPECT_EQ(strings.size(), 5u);
      EXPECT_EQ(Message(),
                "Dialog.tlk was changed by another program since Varnelle read it; it was read "
                "again. Nothing was saved.");
      EXPECT_TRUE(editor_->HasUnsavedTexts());
    }
  }
}

// An encoding this system cannot convert is said, as the command line says it, and the texts
// are read as windows-1252.
TEST_F(EditorTest, AnEncodingThatCannotBeConvertedIsSaid) {
  settings_.Remember({"/game/", "", "x-no-such-encoding"});
  prompts_ = ScriptedPrompts{};
  Start("/game/");
  EXPECT_THAT(prompts_.texts(),
              ElementsAre("The encoding x-no-such-encoding is not one Varnelle can convert here, "
                          "so the game's texts are read and written as windows-1252. Choose the "
                          "game's encoding with File > Game Folder... if that is not it."));
  EXPECT_EQ(editor_->encoding().name(), "windows-1252");
}

// The sentence the window and the command line both say, with the female table when there is one.
TEST(StringsAddedSentenceTest, NamesEveryTableThatTookTheStrings) {
  SaveOutcome outcome;
  outcome.strrefs = {12, 13, 14, 15};
  outcome.backup_path = "/g/dialog.bak";
  DialogueTables tables;
  tables.main = "/g/dialog.tlk";
  EXPECT_EQ(StringsAddedSentence(tables, outcome),
            "Strings 12 to 15 added to dialog.tlk; the previous file is dialog.bak");
  tables.female = "/g/dialogF.tlk";
  EXPECT_EQ(StringsAddedSentence(tables, outcome),
            "Strings 12 to 15 added to dialogF.tlk and dialog.tlk; the previous file is "
            "dialog.bak");
}

TEST_F(EditorTest, ByteCountInTheGamesEncoding) {
  EXPECT_EQ(editor_->ByteCountOf(std::nullopt).text, "");
  Open();
  EXPECT_EQ(editor_->ByteCountOf(kNameUnidentified).text, "4 of 32767 bytes");
  // A line break counts as the item's own: CR LF where it had them.
  EXPECT_EQ(editor_->ByteCountOf(kDescIdentified).text, "14 of 32767 bytes");
  Type(kDescIdentified, "It glows\nred\nhot.");
  EXPECT_EQ(editor_->ByteCountOf(kDescIdentified).text, "19 of 32767 bytes");
  // One byte for a character of the code page.
  Type(kNameUnidentified, "Rub\xc3\xa9");
  EXPECT_EQ(editor_->ByteCountOf(kNameUnidentified).text, "4 of 32767 bytes");
  Type(kNameUnidentified, std::string(32768, 'x'));
  const ByteCount long_one = editor_->ByteCountOf(kNameUnidentified);
  EXPECT_EQ(long_one.text, "32768 of 32767 bytes: too long for the game");
  EXPECT_EQ(long_one.gauge, 32767);
  Type(kNameUnidentified, "\xe2\x98\x85");
  const ByteCount refused = editor_->ByteCountOf(kNameUnidentified);
  EXPECT_EQ(refused.gauge, 0);
  ASSERT_FALSE(refused.text.empty());
  EXPECT_TRUE(refused.text[0] >= 'A' && refused.text[0] <= 'Z') << refused.text;
}

TEST_F(EditorTest, AMissingTextStandsForAnEmptyOneUntilTypedInto) {
  Open("NOTEXT.ITM");
  EXPECT_TRUE(editor_->ShowsMissingText(kNameIdentified));
  EXPECT_FALSE(editor_->Edited(kNameIdentified));
  Type(kNameIdentified, "R");
  EXPECT_FALSE(editor_->ShowsMissingText(kNameIdentified));
  EXPECT_TRUE(editor_->Edited(kNameIdentified));
  Type(kNameIdentified, "");
  EXPECT_TRUE(editor_->ShowsMissingText(kNameIdentified));
  EXPECT_FALSE(editor_->HasUnsavedTexts());
}

TEST_F(EditorTest, TheFaceFillsOnlyTheTextsThatWereReplaced) {
  told_ = 0;
  Open();
  EXPECT_EQ(told_ & kTextsReplaced, unsigned{kTextsReplaced});
  // Another program appends strings and points the item at them: the texts the user left alone
  // follow, the one being edited stays.
  Type(kNameUnidentified, "Mine");
  std::vector<std::string> grown = kTexts;
  grown.push_back("Ruby of the Deep");
  fs_.files["/game/Dialog.tlk"] = MakeDialogue(grown);
  fs_.files["/game/RUBY.ITM"] = MakeItem({0, 4, 2, 3});
  told_ = 0;
  // Any command that reads the table looks at it first: an export, say.
  ScriptedDialog<std::string, std::string> dialog{{"/game/"}};
  editor_->ExportItem(dialog.Run());
  ASSERT_THAT(dialog.answers, ElementsAre(true)) << Shown();
  EXPECT_EQ(told_ & kTextsReplaced, TextReplaced(1) | TextReplaced(2) | TextReplaced(3));
  EXPECT_EQ(editor_->Text(kNameUnidentified), "Mine");
  EXPECT_EQ(editor_->Text(kNameIdentified), "Ruby of the Deep");
  // Said once, before the next sentence.
  EXPECT_EQ(Message(),
            "Dialog.tlk was changed by another program since Varnelle read it; it was read "
            "again. Package written: " + Native("/game/RUBY.KPX"));
}

TEST_F(EditorTest, AnImportNotSavedIsTextsTheItemDoesNotHaveYet) {
  ImportedItem imported;
  imported.item_path = "/game/override/GEM.itm";
  imported.item_name = "GEM.itm";
  imported.texts = {"Gem", "Gem of Ages", "", "Shiny."};
  AddFile(fs_, imported.item_path, MakeItem({900, 901, 902, 903}));
  prompts_.Script(Answer::kNo);
  editor_->TakeImported(imported);
  EXPECT_THAT(prompts_.texts(),
              ElementsAre("Do You Want to save this Item now ?",
                          "WARNING : The Item has been loaded but not saved,\n To save it use "
                          "the save command in the File Menu."));
  EXPECT_EQ(prompts_.shown[1].title, "Item Not Saved");
  EXPECT_FALSE(prompts_.shown[1].beep);
  EXPECT_EQ(editor_->Text(kNameIdentified), "Gem of Ages");
  EXPECT_TRUE(editor_->HasUnsavedTexts());
  EXPECT_EQ(editor_->Title(), "Varnelle - game - GEM.itm*");
  EXPECT_FALSE(editor_->busy());
  EXPECT_EQ(editor_->StatusPanel(), "GEM.itm");
  EXPECT_EQ(Message(), "GEM.itm installed in " + Native("/game/override"));
  EXPECT_EQ(editor_->Message()->path, Native("/game/override"));
  // Saved later, it names the strings of this game.
  ASSERT_TRUE(editor_->Save()) << Shown();
  EXPECT_FALSE(editor_->HasUnsavedTexts());
  auto refs = ReadItemRefs(fs_, imported.item_path);
  ASSERT_TRUE(refs);
  EXPECT_EQ((*refs)[0], 4);
}

TEST_F(EditorTest, NoDialogueFileIsSaidWithWhereItWasLookedFor) {
  fs_.files.erase("/game/Dialog.tlk");
  Start("/game/");
  EXPECT_EQ(Message(),
            "No Dialog.tlk in " + Native("/game") + ": choose the game with File > Game Folder...");
  EXPECT_EQ(editor_->Message()->path, Native("/game"));
  EXPECT_EQ(editor_->Title(), "Varnelle");
}

// The findings are the texts' as being written: none with no item open, a token the game does
// not replace in an edited text, a text the item lacks while nothing is typed into it.
TEST_F(EditorTest, FindingsAreOfTheTextsAsTheyAreBeingWritten) {
  EXPECT_TRUE(editor_->Findings({}).empty());
  Open("NOTEXT.ITM");
  std::vector<std::string> lines;
  for (const Finding& f : editor_->Findings({})) lines.push_back(FindingLine(f));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("identified name: ", 0), 0u) << lines[0];
  Type(kNameIdentified, "Ruby for <FOO>");
  lines.clear();
  for (const Finding& f : editor_->Findings({})) lines.push_back(FindingLine(f));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("<FOO>"), std::string::npos) << lines[0];
  // Longer than the game shows, in the game's encoding.
  Type(kNameIdentified, std::string(40000, 'a'));
  ASSERT_EQ(editor_->Findings({}).size(), 1u);
  EXPECT_EQ(editor_->Findings({})[0].kind, FindingKind::kTooLong);
}

// Before an export writes over a package of the item's name, the user is asked (No the default);
// No keeps the dialog for another folder, Yes replaces it. Where none is, nothing is asked.
TEST_F(EditorTest, AnExportAsksBeforeReplacingAPackage) {
  Open();
  fs_.folders.insert("/out");
  fs_.folders.insert("/other");
  AddFile(fs_, "/out/RUBY.KPX", "old");
  prompts_.Script(Answer::kNo);
  prompts_.Script(Answer::kYes);
  ScriptedDialog<std::string, std::string> dialog{{"/out", "/out"}};
  editor_->ExportItem(dialog.Run());
  EXPECT_THAT(dialog.answers, ElementsAre(false, true));
  ASSERT_GE(prompts_.shown.size(), 2u);
  for (size_t k : {0u, 1u}) {
    EXPECT_EQ(prompts_.shown[k].title, "Export Item");
    EXPECT_EQ(prompts_.shown[k].text, "RUBY.KPX already exists in " + Native("/out") +
                                          ".\nReplace it?");
    EXPECT_EQ(prompts_.shown[k].buttons, Buttons::kYesNo);
    EXPECT_EQ(prompts_.shown[k].default_answer, Answer::kNo);
  }
  EXPECT_NE(fs_.files["/out/RUBY.KPX"], "old");
  EXPECT_EQ(prompts_.shown.back().text, "              Done !");
  // Nothing there to replace: written at once.
  prompts_.shown.clear();
  ScriptedDialog<std::string, std::string> other{{"/other"}};
  editor_->ExportItem(other.Run());
  EXPECT_THAT(other.answers, ElementsAre(true));
  EXPECT_THAT(prompts_.texts(), ElementsAre("              Done !"));
  EXPECT_EQ(Message(), "Package written: " + Native("/other/RUBY.KPX"));
}

// An export, of a package or a mod, starts where the last one went while that folder is there;
// else in the game folder; else in the user's folder. Only an export that was written moves it.
TEST_F(EditorTest, AnExportStartsWhereTheLastOneWent) {
  Open();
  ScriptedDialog<std::string, std::string> first;
  editor_->ExportItem(first.Run());
  EXPECT_EQ(first.started, "/game/");
  fs_.folders.insert("/exports");
  ScriptedDialog<std::string, std::string> written{{"/exports"}};
  editor_->ExportItem(written.Run());
  EXPECT_EQ(settings_.export_folder, "/exports");
  EXPECT_EQ(editor_->ExportStartFolder(), "/exports");
  // A failed export, and one cancelled, leave it where it was.
  fs_.folders.insert("/elsewhere");
  Type(kNameUnidentified, "Ruby \xe2\x98\x85");  // not of the game's code page
  ScriptedDialog<std::string, std::string> failed{{"/elsewhere"}};
  editor_->ExportItem(failed.Run());
  EXPECT_THAT(failed.answers, ElementsAre(false));
  EXPECT_EQ(settings_.export_folder, "/exports");
  ScriptedDialog<std::string, std::string> cancelled;
  editor_->ExportItem(cancelled.Run());
  EXPECT_EQ(cancelled.started, "/exports");
  // Remembered but gone: the game folder; no game either: the user's own folder.
  settings_.export_folder = "/gone";
  EXPECT_EQ(editor_->ExportStartFolder(), "/game/");
  fs_.files.erase("/game/Dialog.tlk");
  fs_.files.erase("/game/chitin.key");
  fs_.files.erase("/game/RUBY.ITM");
  fs_.files.erase("/game/NOTEXT.ITM");
  Start("");
  EXPECT_EQ(editor_->ExportStartFolder(), "/home/me");
}

// The export dialog says which file the folder highlighted gets, and whether one is replaced.
TEST_F(EditorTest, TheExportDialogSaysWhichFileItWrites) {
  EXPECT_EQ(editor_->ExportTarget("/out"), "");  // no item open
  Open();
  AddFile(fs_, "/full/RUBY.KPX", "old");
  fs_.folders.insert("/out");
  EXPECT_EQ(editor_->ExportTarget("/out"), "Writes " + Native("/out/RUBY.KPX") + ".");
  EXPECT_EQ(editor_->ExportTarget("/full"),
            "Replaces " + Native("/full/RUBY.KPX") + " (after asking).");
  EXPECT_EQ(editor_->ExportTarget(""), "");
}

// What a file picker says when its action is pressed with no file chosen, as both faces show it.
TEST(FilePickersTest, NothingSelectedSaysWhatToChoose) {
  EXPECT_EQ(NothingSelectedSentence(false, "No ITM files here", "an item file"),
            "Select an item file in the list of files.");
  EXPECT_EQ(NothingSelectedSentence(true, "No ITM files here", "an item file"),
            "No ITM files here: choose a folder that holds an item file.");
}

// Open Item File starts in the game folder; a file that is no item is said and the dialog stays
// for another; an item opens and ends it.
TEST_F(EditorTest, OpenItemFileSaysABadFileAndKeepsTheDialog) {
  AddFile(fs_, "/game/BROKEN.ITM", "not an item");
  ScriptedDialog<std::string, FileForm> dialog{{{"/game", "BROKEN.ITM"}, {"/game", "RUBY.ITM"}}};
  editor_->ChooseItemFile(dialog.Run());
  EXPECT_EQ(dialog.started, "/game/");
  EXPECT_THAT(dialog.answers, ElementsAre(false, true));
  ASSERT_EQ(prompts_.shown.size(), 1u) << Shown();
  EXPECT_EQ(prompts_.shown[0].title, "Error");
  EXPECT_THAT(prompts_.shown[0].text, HasSubstr("BROKEN.ITM"));
  EXPECT_EQ(editor_->item().name, "RUBY.ITM");
  EXPECT_EQ(editor_->Text(kNameIdentified), "Ruby of Ages");
}

// Open Game Item lists the game's items; one whose archive is missing is said and the list
// stays; one that opens ends it.
TEST_F(EditorTest, OpenGameItemSaysAnItemItCannotOpenAndKeepsTheList) {
  std::vector<std::string> listed;
  std::vector<bool> answers;
  editor_->ChooseGameItem([&](const ItemSearch& search, const std::function<bool(size_t)>& open) {
    for (const GameItemShown& row : search.shown()) listed.push_back(row.item);
    auto row = [&](const std::string& item) {
      return static_cast<size_t>(std::find(listed.begin(), listed.end(), item) - listed.begin());
    };
    answers.push_back(open(row("LOST01")));
    answers.push_back(open(row("GEM01")));
  });
  EXPECT_THAT(listed, ::testing::UnorderedElementsAre("GEM01", "LOST01"));
  EXPECT_THAT(answers, ElementsAre(false, true));
  ASSERT_EQ(prompts_.shown.size(), 1u) << Shown();
  EXPECT_EQ(prompts_.shown[0].title, "Error");
  EXPECT_THAT(prompts_.shown[0].text, HasSubstr("MISSING.BIF"));
  EXPECT_EQ(editor_->item().name, "GEM01.ITM");
  EXPECT_EQ(editor_->Text(kNameIdentified), "Ruby");
}

// The name an import offers for a package's item, and what the dialog says of a name typed.
TEST(ImportNameTest, ANameIsProposedForAPackageAndCheckedAsTyped) {
  struct Case {
    const char* what;
    ImportName shown;
    const char* name;
    const char* note;  // what the note starts with
    bool enabled;
  } cases[] = {
      {"a package of an item name", ImportNameFor("RING.KPX"), "RING", "", true},
      {"a name the game would not load", ImportNameFor("VNHELM (1).KPX"), "VNHELM1",
       "\"VNHELM (1)\" is not an item name: it holds a space", true},
      {"no package", ImportNameFor(""), "", "", true},
      {"typed with a space", ImportNameTyped("X.KPX", "VNHELM 2"), "VNHELM 2",
       "\"VNHELM 2\" is not an item name: it holds a space, and an item name is 1 to 8 letters, "
       "digits, _, - or #",
       false},
      {"typed, a device's name", ImportNameTyped("X.KPX", "com3"), "com3",
       "\"com3\" is not an item name: Windows keeps com3 for a device", false},
      {"typed well", ImportNameTyped("X.KPX", "VNHELM2"), "VNHELM2", "", true},
      {"typed with no package", ImportNameTyped("", "x y"), "x y", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.shown.name, c.name);
    EXPECT_EQ(c.shown.note.rfind(c.note, 0), 0u) << c.shown.note;
    if (std::string(c.note).empty()) {
      EXPECT_EQ(c.shown.note, "");
    }
    EXPECT_EQ(c.shown.import_enabled, c.enabled);
  }
}

// Import starts in the folder of the package given, with it selected; a form with no package is
// said and the dialog stays; a package installs, its texts shown, and the save is offered.
TEST_F(EditorTest, ImportChecksTheFormThenInstallsAndOffersTheSave) {
  AddFile(fs_, "/downloads/GEM.KPX",
          *BuildPackage(MakeItem({70, 71, 72, 73}), {"Gem", "Gem of Dawn", "", "Bright."},
                        "GEM.KPX"));
  prompts_.Script(Answer::kNo);  // not saved now
  ScriptedDialog<ImportStart, ImportForm> dialog{
      {{"/downloads", "", "GEM", "windows-1252"},
       {"/downloads", "GEM.KPX", "GEM2", "windows-1252"}}};
  editor_->ImportItem("/downloads/GEM.KPX", dialog.Run());
  ASSERT_TRUE(dialog.started);
  EXPECT_EQ(dialog.started->folder, "/downloads");
  EXPECT_EQ(dialog.started->package, "GEM.KPX");
  // A game of a code page reads a package of a code page in its own: nothing to ask.
  EXPECT_FALSE(dialog.started->asks_code_page);
  EXPECT_EQ(dialog.started->code_page, "windows-1252");
  EXPECT_THAT(dialog.answers, ElementsAre(false, true));
  ASSERT_GE(prompts_.shown.size(), 2u) << Shown();
  EXPECT_EQ(prompts_.shown[0].title, "Error");
  EXPECT_EQ(prompts_.shown[0].text, "Source file extension error, must be .KPX");
  EXPECT_EQ(prompts_.shown[1].text, "Do You Want to save this Item now ?");
  EXPECT_EQ(editor_->item().name, "GEM2.itm");
  EXPECT_TRUE(fs_.Exists(editor_->item().path)) << editor_->item().path;
  EXPECT_EQ(editor_->Text(kNameIdentified), "Gem of Dawn");
  EXPECT_TRUE(editor_->HasUnsavedTexts());
  EXPECT_FALSE(editor_->busy());
  // Started with no package given: in the game folder, nothing selected.
  ScriptedDialog<ImportStart, ImportForm> plain;
  prompts_.Script(Answer::kNo);  // the imported texts are not kept
  editor_->ImportItem("", plain.Run());
  ASSERT_TRUE(plain.started);
  EXPECT_EQ(plain.started->folder, "/game/");
  EXPECT_EQ(plain.started->package, "");
}

// An item already in override is replaced only on Yes to the replace question; No leaves it byte
// for byte and keeps the dialog for another name or Cancel.
TEST_F(EditorTest, ImportAsksBeforeReplacingAnItemInOverride) {
  AddFile(fs_, "/game/override/GEM.ITM", "the modder's good gem");
  const std::string item = MakeItem({70, 71, 72, 73});
  AddFile(fs_, "/downloads/GEM.KPX",
          *BuildPackage(item, {"Gem", "Gem of Dawn", "", "Bright."}, "GEM.KPX"));
  const ImportForm form{"/downloads", "GEM.KPX", "gem", "windows-1252"};
  prompts_.Script(Answer::kNo);  // not replaced
  ScriptedDialog<ImportStart, ImportForm> refused{{form}};
  editor_->ImportItem("", refused.Run());
  EXPECT_THAT(refused.answers, ElementsAre(false));
  ASSERT_EQ(prompts_.shown.size(), 1u) << Shown();
  EXPECT_EQ(prompts_.shown[0].title, "Import Item");
  EXPECT_EQ(prompts_.shown[0].text,
            "GEM.ITM already exists in " + Native("/game/override") + ".\nReplace it?");
  EXPECT_EQ(prompts_.shown[0].default_answer, Answer::kNo);
  EXPECT_EQ(fs_.files["/game/override/GEM.ITM"], "the modder's good gem");
  EXPECT_FALSE(editor_->item_open());

  prompts_.shown.clear();
  prompts_.Script(Answer::kYes);  // replaced
  prompts_.Script(Answer::kNo);   // not saved now
  ScriptedDialog<ImportStart, ImportForm> replaced{{form}};
  editor_->ImportItem("", replaced.Run());
  EXPECT_THAT(replaced.answers, ElementsAre(true));
  EXPECT_EQ(prompts_.shown.at(0).text, "GEM.ITM already exists in " + Native("/game/override") +
                                           ".\nReplace it?");
  EXPECT_EQ(fs_.files["/game/override/GEM.ITM"], item);
  EXPECT_EQ(editor_->item().name, "GEM.ITM");
}

// Export as Mod starts with a name for the mod and what it holds, where the last export went; a
// mod already there is replaced only on Yes (No keeps the dialog); the folder written into is
// remembered once written. On the disk: a mod is written as folders a memory holds none of.
TEST(ExportAsModTest, AsksBeforeReplacingAndRemembersTheFolderOnceWritten) {
  testing::TempFolder game;
  testing::TempFolder mods;
  testing::WriteFile(game / "chitin.key", "x");
  testing::WriteFile(game / "Dialog.tlk", MakeDialogue(kTexts));
  testing::WriteFile(game / "RUBY.ITM", MakeItem({0, 1, 2, 3}));
  ScriptedPrompts prompts;
  MemorySettings settings;
  EditorContext context;
  context.prompts = &prompts;
  context.settings = &settings;
  context.find_game_folder = [&](FileSystem&) { return game.prefix(); };
  context.layout_options.user_locale = "en_US";
  context.layout_options.user_folder_roots.clear();
  Editor editor(context);
  editor.LoadGame();
  ASSERT_TRUE(editor.OpenItem((game / "RUBY.ITM").string(), "RUBY.ITM"));
  const std::string folder = mods.path().string();

  // Written into a folder typed with spaces around it.
  ScriptedDialog<ModStart, ModForm> dialog{{{" " + folder + " ", "ruby", {0}}}};
  editor.ExportItemAsMod(dialog.Run());
  ASSERT_TRUE(dialog.started);
  EXPECT_EQ(std::filesystem::path(dialog.started->folder).lexically_normal(),
            std::filesystem::path(game.prefix()).lexically_normal());
  EXPECT_EQ(dialog.started->mod_name, "ruby");
  EXPECT_THAT(dialog.started->contents, HasSubstr("RUBY.ITM"));
  ASSERT_THAT(dialog.answers, ElementsAre(true)) << prompts.texts().back();
  EXPECT_TRUE(std::filesystem::is_directory(mods / "ruby"));
  EXPECT_EQ(settings.export_folder, folder);
  ASSERT_TRUE(editor.Message());
  EXPECT_EQ(editor.Message()->text, "Mod written: " + (mods / "ruby").string());
  EXPECT_EQ(prompts.shown.back().text, "              Done !");
  EXPECT_FALSE(editor.busy());

  prompts.shown.clear();
  prompts.Script(Answer::kNo);
  prompts.Script(Answer::kYes);
  ScriptedDialog<ModStart, ModForm> again{{{folder, "ruby", {0}}, {folder, "ruby", {0}}}};
  editor.ExportItemAsMod(again.Run());
  EXPECT_EQ(again.started->folder, folder);
  EXPECT_THAT(again.answers, ElementsAre(false, true));
  ASSERT_EQ(prompts.shown.size(), 3u);
  for (size_t k : {0u, 1u}) {
    EXPECT_EQ(prompts.shown[k].title, "Export as Mod");
    EXPECT_EQ(prompts.shown[k].text, "ruby already exists in " + folder + ".\nReplace it?");
    EXPECT_EQ(prompts.shown[k].buttons, Buttons::kYesNo);
    EXPECT_EQ(prompts.shown[k].default_answer, Answer::kNo);
  }
  EXPECT_EQ(prompts.shown[2].text, "              Done !");
}

TEST(ModFormTest, TheNameAndTheFolderAreCheckedAsTyped) {
  EXPECT_EQ(CheckModForm({"/mods", "ruby", {0}}).problem, "");
  EXPECT_TRUE(CheckModForm({"/mods", "ruby", {0}}).export_enabled);
  EXPECT_FALSE(CheckModForm({"", "ruby", {0}}).export_enabled);
  const ModFormCheck bad = CheckModForm({"/mods", "a ruby", {0}});
  EXPECT_NE(bad.problem, "");
  EXPECT_FALSE(bad.export_enabled);
}

// The Game Folder dialog starts at the game in use with the games found and the choices of the
// folder it shows; a folder that holds no game is said once, by the editor, and the dialog stays;
// a game is used and remembered.
TEST_F(EditorTest, GameFolderChecksTheFolderThenUsesTheGame) {
  AddFile(fs_, "/other/chitin.key", "x");
  AddFile(fs_, "/other/Dialog.tlk", MakeDialogue({"Other"}));
  fs_.folders.insert("/empty");
  settings_.Remember({"/other/", "", "windows-1250"});
  settings_.Remember({"/game/", "", ""});
  ScriptedDialog<GameFolderStart, GameSelection> dialog{
      {{"/empty/", "", ""}, {"/other/", "", "windows-1250"}}};
  editor_->ChooseGame(dialog.Run());
  ASSERT_TRUE(dialog.started);
  EXPECT_EQ(dialog.started->in_use, Native("/game"));
  const GameFolderChoices other = dialog.started->choices("/other/");
  EXPECT_EQ(other.encodings[other.encoding].value, "windows-1250");
  EXPECT_THAT(dialog.answers, ElementsAre(false, true));
  ASSERT_EQ(prompts_.shown.size(), 1u) << Shown();
  EXPECT_EQ(prompts_.shown[0].title, "Error");
  EXPECT_THAT(prompts_.shown[0].text, HasSubstr("holds no chitin.key"));
  EXPECT_EQ(editor_->game_folder(), "/other/");
  EXPECT_EQ(editor_->encoding().name(), "windows-1250");
  EXPECT_EQ(settings_.RememberedGameFolder(), "/other/");
  // Used directly, a folder that holds no game changes nothing.
  EXPECT_FALSE(editor_->UseGame({"/empty/", "", ""}));
  EXPECT_EQ(editor_->game_folder(), "/other/");
}

// The Game Folder dialog says which game is in use, wherever it was found.
TEST_F(EditorTest, TheGameInUseIsNamedWhereverItWasFound) {
  EXPECT_EQ(editor_->GameInUse(), Native("/game"));
  // Found in the working directory: the folder the program was started in.
  AddFile(fs_, "chitin.key", "x");
  AddFile(fs_, "Dialog.tlk", MakeDialogue(kTexts));
  Start("");
  EXPECT_EQ(editor_->GameInUse(), Native("/work"));
  // A folder without its table is no game in use.
  fs_.files.erase("/game/Dialog.tlk");
  Start("/game/");
  EXPECT_EQ(editor_->GameInUse(), "");
}

class LanguageMenuTest : public EditorTest {
 protected:
  void SetUp() override {
    for (const char* locale : {"en_US", "fr_FR"}) {
      AddFile(fs_, std::string("/ee/lang/") + locale + "/dialog.tlk", MakeDialogue(kTexts));
    }
    AddFile(fs_, "/ee/chitin.key", "x");
    AddFile(fs_, "/ee/engine.lua", "engine_name = \"BGEE\"\n");
    AddFile(fs_, "/ee/override/RUBY.ITM", MakeItem({0, 1, 2, 3}));
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> out;
    for (const LanguageChoice& c : editor_->LanguageChoices()) {
      out.push_back(c.caption + (c.checked ? " *" : ""));
    }
    return out;
  }
};

// The menu says which language the game itself would choose, whichever is in use, and lists it
// once.
TEST_F(LanguageMenuTest, TheGamesOwnNamesItsLanguage) {
  Start("/ee/");
  EXPECT_EQ(editor_->Title(), "Varnelle - BGEE (en_US)");
  EXPECT_TRUE(editor_->Commands().languages);
  EXPECT_THAT(Captions(), ElementsAre("The &game's own (en_US) *", "&Fran\u00e7ais (fr_FR)"));
  ASSERT_TRUE(editor_->OpenItem("/ee/override/RUBY.ITM", "RUBY.ITM"));
  told_ = 0;
  editor_->ChooseLanguage("fr_FR");
  EXPECT_TRUE(told_ & kLanguagesChanged);
  EXPECT_THAT(Captions(), ElementsAre("The &game's own (en_US)", "&Fran\u00e7ais (fr_FR) *"));
  EXPECT_EQ(editor_->Title(), "Varnelle - BGEE (fr_FR) - RUBY.ITM");
  EXPECT_EQ(settings_.ChoicesFor("/ee/").locale, "fr_FR");
  // With edits not saved, Cancel keeps the language in use.
  Type(kNameUnidentified, "Rubis");
  editor_->ChooseLanguage("");
  EXPECT_EQ(editor_->game().layout.locale, "fr_FR");
  EXPECT_EQ(editor_->Text(kNameUnidentified), "Rubis");
}

// The game's own language chosen by its name (in the Game Folder dialog) is the game's own entry,
// checked; a language remembered that is gone leaves the game's own in use and checked.
TEST_F(LanguageMenuTest, TheGamesOwnLanguageChosenByNameIsTheGamesOwn) {
  for (const char* chosen : {"en_US", "de_DE"}) {
    SCOPED_TRACE(chosen);
    settings_.Remember({"/ee/", chosen, ""});
    Start("/ee/");
    EXPECT_THAT(Captions(), ElementsAre("The &game's own (en_US) *", "&Fran\u00e7ais (fr_FR)"));
  }
}

// The Game Folder dialog offers each language by its name and code, the game's own once; code
// pages, named with their languages, only for an original game; what was chosen for the game
// before is selected while it is still offered.
TEST_F(LanguageMenuTest, TheGameFolderDialogOffersLanguagesByName) {
  LayoutOptions options;
  options.user_locale = "en_US";
  options.user_folder_roots.clear();
  auto captions = [](const std::vector<GameFolderChoices::Entry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.caption + "=" + e.value);
    return out;
  };
  GameFolderChoices ee = ChoicesForFolder(fs_, "/ee/", {"/ee/", "fr_FR", "windows-1250"}, options);
  EXPECT_THAT(captions(ee.languages),
              ElementsAre("The game's own (en_US)=", "Fran\u00e7ais (fr_FR)=fr_FR"));
  EXPECT_TRUE(ee.languages_enabled);
  EXPECT_EQ(ee.language, 1u);
  // Its tables are UTF-8: the game's own alone, whatever was remembered.
  EXPECT_THAT(captions(ee.encodings), ElementsAre("The game's own (UTF-8)="));
  EXPECT_FALSE(ee.encodings_enabled);
  EXPECT_EQ(ee.encoding, 0u);

  // The game's own language chosen by its name, a language folder that is gone: the game's own.
  for (const char* locale : {"en_US", "de_DE"}) {
    ee = ChoicesForFolder(fs_, "/ee/", {"/ee/", locale, ""}, options);
    EXPECT_EQ(ee.language, 0u) << locale;
  }

  AddFile(fs_, "/game/chitin.key", "x");
  AddFile(fs_, "/game/Dialog.tlk", MakeDialogue(kTexts));
  GameFolderChoices original =
      ChoicesForFolder(fs_, "/game/", {"/game/", "", "windows-1250"}, options);
  EXPECT_THAT(captions(original.languages),
              ElementsAre("One language (the game has no lang folder)="));
  EXPECT_FALSE(original.languages_enabled);
  EXPECT_TRUE(original.encodings_enabled);
  EXPECT_EQ(original.encodings[0].caption, "The game's own (windows-1252)");
  EXPECT_EQ(original.encodings[original.encoding].caption,
            "windows-1250 (Central European: Polish, Czech, Hungarian...)");
  EXPECT_EQ(original.encodings[original.encoding].value, "windows-1250");
  // An encoding no longer known: the game's own.
  original = ChoicesForFolder(fs_, "/game/", {"/game/", "", "no-such-encoding"}, options);
  EXPECT_EQ(original.encoding, 0u);
}

TEST_F(LanguageMenuTest, AnOriginalGameHasNoLanguageMenu) {
  AddFile(fs_, "/game/Dialog.tlk", MakeDialogue(kTexts));
  AddFile(fs_, "/game/RUBY.ITM", MakeItem({0, 1, 2, 3}));
  Start("/game/");
  EXPECT_TRUE(editor_->LanguageChoices().empty());
  EXPECT_FALSE(editor_->Commands().languages);
  ASSERT_TRUE(editor_->OpenItem("/game/RUBY.ITM", "RUBY.ITM"));
  EXPECT_FALSE(AllLanguagesAvailable(*editor_));
}

// An Enhanced Edition of three languages, en_US in use: de_DE shows the same identified name as
// en_US, fr_FR its own.
class OtherLanguagesTest : public EditorTest {
 protected:
  void SetUp() override {
    AddFile(fs_, "/ee/lang/en_US/dialog.tlk", MakeDialogue({"Red", "Ring"}));
    AddFile(fs_, "/ee/lang/fr_FR/dialog.tlk", MakeDialogue({"Rouge", "Anneau"}));
    AddFile(fs_, "/ee/lang/de_DE/dialog.tlk", MakeDialogue({"Rot", "Ring"}));
    AddFile(fs_, "/ee/chitin.key", "x");
    AddFile(fs_, "/ee/override/RUBY.ITM", MakeItem({0, 1, -1, -1}));
    Start("/ee/");
  }
  // The identified name `locale` shows now.
  std::string Shows(const std::string& locale) {
    const auto strings = testing::GameReads(fs_.files["/ee/lang/" + locale + "/dialog.tlk"]);
    const ItemRefs refs = ReadItemRefs(fs_, "/ee/override/RUBY.ITM").value();
    return strings.at(static_cast<size_t>(refs[kNameIdentified]));
  }
};

// A changed text goes to a language that shows the same old text only when the user says so:
// Yes gives it the new text, No keeps its own, Cancel saves nothing.
TEST_F(OtherLanguagesTest, TheUserSaysWhetherALanguageShowingTheSameOldTextTakesTheChange) {
  struct Case {
    Answer answer;
    bool saved;
    const char* de_after;
  } cases[] = {{Answer::kYes, true, "Gold ring"},
               {Answer::kNo, true, "Ring"},
               {Answer::kCancel, false, "Ring"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    fs_ = MemoryFileSystem{};
    prompts_ = ScriptedPrompts{};
    SetUp();
    ASSERT_TRUE(editor_->OpenItem("/ee/override/RUBY.ITM", "RUBY.ITM"));
    editor_->TextChanged(kNameIdentified, "Gold ring", TextSource::kUser);
    prompts_.Script(c.answer);
    EXPECT_EQ(editor_->Save(), c.saved) << Shown();
    ASSERT_FALSE(prompts_.shown.empty());
    const Prompt& asked = prompts_.shown[0];
    EXPECT_EQ(asked.title, "Other Languages");
    EXPECT_EQ(asked.text,
              "Deutsch (de_DE) shows the same identified name as English (en_US) did. Give it "
              "the new text too?");
    EXPECT_EQ(asked.buttons, Buttons::kYesNoCancel);
    EXPECT_EQ(asked.default_answer, Answer::kNo);
    EXPECT_EQ(Shows("en_US"), c.saved ? "Gold ring" : "Ring");
    EXPECT_EQ(Shows("fr_FR"), "Anneau");
    EXPECT_EQ(Shows("de_DE"), c.de_after);
    EXPECT_EQ(editor_->HasUnsavedTexts(), !c.saved);
    EXPECT_EQ(fs_.Exists("/ee/lang/en_US/dialog.bak"), c.saved);
  }
  // Nothing to ask when no other language shows the text being changed.
  prompts_ = ScriptedPrompts{};
  editor_->TextChanged(kNameIdentified, "Ring", TextSource::kUser);
  editor_->TextChanged(kNameUnidentified, "Crimson", TextSource::kUser);
  ASSERT_TRUE(editor_->Save()) << Shown();
  EXPECT_EQ(prompts_.shown.at(0).title, "End Of Process");
}

// Language > All Languages...: a row for each language by its own name, each cell the text's
// first words and how it stands; it follows a save, and a row chosen becomes the language in use.
TEST_F(OtherLanguagesTest, AllLanguagesShowsEachLanguagesTextsAndFollowsSaves) {
  EXPECT_FALSE(AllLanguagesAvailable(*editor_));  // no item open
  EXPECT_TRUE(AllLanguagesOf(*editor_).rows.empty());
  ASSERT_TRUE(editor_->OpenItem("/ee/override/RUBY.ITM", "RUBY.ITM"));
  ASSERT_TRUE(AllLanguagesAvailable(*editor_));
  auto rows = [&] {
    std::vector<std::string> out;
    for (const AllLanguagesRow& row : AllLanguagesOf(*editor_).rows) {
      std::string line = row.caption + ":";
      for (const AllLanguagesCell& cell : row.cells) line += " " + cell.words + " [" + cell.mark + "]";
      out.push_back(line);
    }
    return out;
  };
  const AllLanguagesTable table = AllLanguagesOf(*editor_);
  EXPECT_EQ(table.title, "All Languages - RUBY.ITM");
  EXPECT_THAT(table.columns, ElementsAre("Language", "Item Name - Unidentified",
                                         "Item Name - Identified", "Description - Unidentified",
                                         "Description - Identified"));
  EXPECT_THAT(rows(), ElementsAre("Deutsch (de_DE): Rot [Own text] Ring [Same as English (en_US)] "
                                  "<NO TEXT> [No text] <NO TEXT> [No text]",
                                  "English (en_US) - in use: Red [Own text] Ring [Same as Deutsch "
                                  "(de_DE)] <NO TEXT> [No text] <NO TEXT> [No text]",
                                  "Fran\u00e7ais (fr_FR): Rouge [Own text] Anneau [Own text] "
                                  "<NO TEXT> [No text] <NO TEXT> [No text]"));

  // A save: the German name stays its own, the long description is cut to its first words.
  editor_->TextChanged(kNameIdentified, "Gold ring", TextSource::kUser);
  editor_->TextChanged(kDescIdentified, "One two three\nfour five six seven", TextSource::kUser);
  prompts_.Script(Answer::kNo);
  told_ = 0;
  ASSERT_TRUE(editor_->Save()) << Shown();
  EXPECT_TRUE(told_ & kAllLanguagesRedraw);
  EXPECT_THAT(rows(), ElementsAre("Deutsch (de_DE): Rot [Own text] Ring [Own text] <NO TEXT> "
                                  "[No text] One two three four five six\u2026 [Same as English "
                                  "(en_US), Fran\u00e7ais (fr_FR)]",
                                  "English (en_US) - in use: Red [Own text] Gold ring [Own text] "
                                  "<NO TEXT> [No text] One two three four five six\u2026 [Same as "
                                  "Deutsch (de_DE), Fran\u00e7ais (fr_FR)]",
                                  "Fran\u00e7ais (fr_FR): Rouge [Own text] Anneau [Own text] "
                                  "<NO TEXT> [No text] One two three four five six\u2026 [Same as "
                                  "Deutsch (de_DE), English (en_US)]"));
  EXPECT_EQ(AllLanguagesOf(*editor_).rows[0].cells[3].whole, "One two three\nfour five six seven");

  // The row chosen becomes the language in use.
  editor_->ChooseLanguage(AllLanguagesOf(*editor_).rows[2].locale);
  EXPECT_EQ(editor_->game().layout.locale, "fr_FR");
  EXPECT_TRUE(AllLanguagesOf(*editor_).rows[2].in_use);
  EXPECT_FALSE(AllLanguagesOf(*editor_).rows[1].in_use);
}

// An import's save: the texts of the item it replaces are the old ones, so a translation of them
// stays and the question is asked of the languages showing the same old text.
TEST_F(OtherLanguagesTest, AnImportIsSavedAgainstTheItemItReplaces) {
  auto package = BuildPackage(MakeItem({900, 901, 902, 903}), {"Red", "Gold ring", "", ""},
                              "RUBY.KPX");
  ASSERT_TRUE(package.ok()) << package.message();
  AddFile(fs_, "/packages/RUBY.KPX", *package);
  prompts_.Script(Answer::kYes);  // replace the RUBY.ITM in override
  prompts_.Script(Answer::kYes);  // save it now
  prompts_.Script(Answer::kNo);   // de_DE keeps its text
  ScriptedDialog<ImportStart, ImportForm> dialog{
      {{"/packages", "RUBY.KPX", "RUBY", "windows-1252"}}};
  editor_->ImportItem("/packages/RUBY.KPX", dialog.Run());
  EXPECT_THAT(dialog.answers, ElementsAre(true));
  EXPECT_THAT(prompts_.texts(), ::testing::Contains("Deutsch (de_DE) shows the same identified "
                                                   "name as English (en_US) did. Give it the "
                                                   "new text too?"));
  EXPECT_FALSE(editor_->HasUnsavedTexts());
  EXPECT_EQ(Shows("en_US"), "Gold ring");
  EXPECT_EQ(Shows("fr_FR"), "Anneau");
  EXPECT_EQ(Shows("de_DE"), "Ring");
}

}  // namespace
}  // namespace varnelle
