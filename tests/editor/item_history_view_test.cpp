// File > History... without a window: the rows the dialog lists, a version restored, a version the
// table lost refused, the question about texts not saved first, the game's own texts of an override
// copy of an item of the archives; and the note of the other items that show a text.
#include "editor/item_history_view.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archives/resource_key.h"
#include "editor/editor.h"
#include "history/history_file.h"
#include "items/item_refs.h"
#include "support/archive_fixtures.h"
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

// Strings 0 to 3 are GEM01's own texts; the others are named "s4", "s5"...
std::vector<std::string> Strings() {
  std::vector<std::string> strings = {"Gem", "Gem of Ages", "A stone.", "It shines."};
  for (int k = 4; k < 16; ++k) strings.push_back("s" + std::to_string(k));
  return strings;
}

// An original game in /game/: GEM01 in its archive and a copy of it in override; ARC01 only in
// the archive, naming GEM01's texts too; items in override that share texts with each other.
class HistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AddFile(fs_, "/game/chitin.key",
            MakeResourceKey({{"data\\ITEMS.BIF", 0, 1}},
                            {{"GEM01", kItemType, MakeLocator(0, 0)},
                             {"ARC01", kItemType, MakeLocator(0, 1)}}));
    AddFile(fs_, "/game/data/ITEMS.BIF", MakeBiff({{MakeLocator(0, 0), MakeItem({0, 1, 2, 3})},
                                                   {MakeLocator(0, 1), MakeItem({0, 1, 2, 3})}}));
    AddFile(fs_, "/game/Dialog.tlk", MakeDialogue(Strings()));
    AddFile(fs_, "/game/override/GEM01.ITM", MakeItem({0, 1, 2, 3}));
    AddFile(fs_, "/game/override/LONE.ITM", MakeItem({4, 5, -1, -1}));
    AddFile(fs_, "/game/override/RING01.ITM", MakeItem({6, 7, 8, -1}));
    AddFile(fs_, "/game/override/RING02.ITM", MakeItem({9, 10, 8, -1}));
    AddFile(fs_, "/game/override/POT01.ITM", MakeItem({11, 12, 13, 13}));
    AddFile(fs_, "/game/override/POT02.ITM", MakeItem({11, 14, 13, -1}));
    AddFile(fs_, "/game/override/POT03.ITM", MakeItem({11, 15, 13, -1}));
    EditorContext context;
    context.fs = &fs_;
    context.prompts = &prompts_;
    context.settings = &settings_;
    context.find_game_folder = [](FileSystem&) { return std::string("/game/"); };
    context.find_installed_games = [](FileSystem&) { return std::vector<FoundGame>{}; };
    context.layout_options.user_folder_roots.clear();
    context.working_directory = "/work";
    context.data_folder = "/data";
    editor_ = std::make_unique<Editor>(std::move(context));
    editor_->SetListener([this](unsigned changes) { told_ |= changes; });
    editor_->LoadGame();
    editor_->IndexTable();
  }
  void Open(const std::string& resref) {
    ASSERT_TRUE(editor_->OpenGameItem(resref)) << Shown();
  }
  void SaveName(const std::string& name) {
    editor_->TextChanged(kNameIdentified, name, TextSource::kUser);
    ASSERT_TRUE(editor_->Save()) << Shown();
  }
  // The history dialog, the user choosing the rows `chosen` one after the other.
  ScriptedDialog<ItemHistoryList, size_t> History(std::vector<size_t> chosen = {}) {
    ScriptedDialog<ItemHistoryList, size_t> dialog(std::move(chosen));
    editor_->ShowHistory(dialog.Run());
    return dialog;
  }
  std::vector<std::string> Captions() {
    std::vector<std::string> captions;
    const auto dialog = History();
    for (const HistoryRow& row : dialog.started->rows) captions.push_back(row.caption);
    return captions;
  }
  ItemRefs Refs(const std::string& path) { return ReadItemRefs(fs_, path).value(); }
  size_t Records() {
    auto history = ReadHistory(fs_, HistoryFileOf(fs_, "/data", "/game/").value());
    return history ? history->records.size() : 0;
  }
  size_t TableStrings() { return testing::GameReads(fs_.files["/game/Dialog.tlk"]).size(); }
  std::string Message() const { return editor_->Message() ? editor_->Message()->text : ""; }
  std::string Shown() const {
    std::string all;
    for (const std::string& t : prompts_.texts()) all += t + "|";
    return all;
  }

  MemoryFileSystem fs_;
  ScriptedPrompts prompts_;
  MemorySettings settings_;
  std::unique_ptr<Editor> editor_;
  unsigned told_ = 0;
};

// Two saves make two versions, listed newest first with their dates and texts, after them the
// texts before the first save and the game's own; a version restored points the item at its
// strrefs, adds no string, is recorded, and the window shows its texts.
TEST_F(HistoryTest, ListsTheVersionsNewestFirstAndRestoresOne) {
  EXPECT_FALSE(editor_->Commands().history);  // no item open
  Open("GEM01");
  EXPECT_TRUE(editor_->Commands().history);
  SaveName("Gem of Ruin");
  SaveName("Gem of Dusk");
  const ItemHistoryList list = *History().started;
  EXPECT_EQ(list.title, "History - GEM01.ITM");
  EXPECT_THAT(list.columns, ElementsAre("Version", "Saved", "Item Name - Unidentified",
                                        "Item Name - Identified", "Description - Unidentified",
                                        "Description - Identified"));
  EXPECT_EQ(list.note, "");
  ASSERT_EQ(list.rows.size(), 4u);
  EXPECT_EQ(list.rows[0].caption, "Version 2 - shown now");
  EXPECT_EQ(list.rows[1].caption, "Version 1");
  EXPECT_EQ(list.rows[2].caption, "Version 0 (before the first save)");
  EXPECT_EQ(list.rows[3].caption, "The game's own texts");
  EXPECT_THAT(list.rows[0].cells, ElementsAre("Gem", "Gem of Dusk", "A stone.", "It shines."));
  EXPECT_THAT(list.rows[1].cells, ElementsAre("Gem", "Gem of Ruin", "A stone.", "It shines."));
  EXPECT_THAT(list.rows[3].cells, ElementsAre("Gem", "Gem of Ages", "A stone.", "It shines."));
  // "2026-12-14 10:31:05 UTC"
  EXPECT_EQ(list.rows[1].saved.size(), 23u) << list.rows[1].saved;
  EXPECT_TRUE(list.rows[1].saved.ends_with(" UTC")) << list.rows[1].saved;
  EXPECT_EQ(list.rows[2].saved, "");
  EXPECT_EQ(list.rows[0].why_not, "The item shows the texts of version 2 now.");
  EXPECT_FALSE(list.rows[0].restorable);
  EXPECT_TRUE(list.rows[1].restorable);
  EXPECT_EQ(list.rows[1].whole,
            "Item Name - Unidentified:\nGem\n\nItem Name - Identified:\nGem of Ruin\n\n"
            "Description - Unidentified:\nA stone.\n\nDescription - Identified:\nIt shines.");

  const size_t strings = TableStrings();
  auto restore = History({1});
  EXPECT_THAT(restore.answers, ElementsAre(true));
  EXPECT_EQ(Refs("/game/override/GEM01.ITM"), (ItemRefs{16, 17, 18, 19}));
  EXPECT_EQ(TableStrings(), strings);
  EXPECT_EQ(Records(), 3u);
  EXPECT_EQ(editor_->Text(kNameIdentified), "Gem of Ruin");
  EXPECT_FALSE(editor_->HasUnsavedTexts());
  EXPECT_EQ(Message(),
            "GEM01.ITM now shows the texts of version 1 (strrefs 16, 17, 18, 19); no string was "
            "added");
  EXPECT_EQ(Captions()[0], "Version 3 - shown now");
}

// A table put back from its backup no longer holds the later versions' texts: they are shown as
// gone, and a restore of one is refused and said, the dialog staying for another choice.
TEST_F(HistoryTest, AVersionTheTableLostIsShownGoneAndRefused) {
  Open("GEM01");
  SaveName("Gem of Ruin");
  fs_.files["/game/Dialog.tlk"] = MakeDialogue(Strings());
  Open("GEM01");
  prompts_.shown.clear();
  const auto dialog = History({0, 1});
  const ItemHistoryList& list = *dialog.started;
  ASSERT_EQ(list.rows.size(), 3u);
  EXPECT_EQ(list.rows[0].caption, "Version 1 - shown now");
  EXPECT_THAT(list.rows[0].cells, ElementsAre("<GONE>", "<GONE>", "<GONE>", "<GONE>"));
  EXPECT_FALSE(list.rows[0].restorable);
  EXPECT_EQ(list.rows[1].caption, "Version 0 (before the first save)");
  // The version lost is refused and said; the dialog stays, and version 0 is restored.
  EXPECT_THAT(dialog.answers, ElementsAre(false, true));
  ASSERT_FALSE(prompts_.shown.empty());
  EXPECT_EQ(prompts_.shown[0].text,
            "The table no longer holds the texts of version 1 (it was put back from its backup, "
            "or shortened by another program): they cannot be restored.");
  EXPECT_EQ(Refs("/game/override/GEM01.ITM"), (ItemRefs{0, 1, 2, 3}));
  EXPECT_EQ(Records(), 2u);
}

// Texts not saved: the usual question first. Cancel keeps them and restores nothing; No drops
// them and restores; Yes saves them, then restores.
TEST_F(HistoryTest, RestoreWithUnsavedTextsAsksFirst) {
  struct Case {
    Answer answer;
    bool restored;
    size_t records;
  } cases[] = {{Answer::kCancel, false, 1}, {Answer::kNo, true, 2}, {Answer::kYes, true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    fs_ = MemoryFileSystem{};
    prompts_ = ScriptedPrompts{};
    SetUp();
    Open("GEM01");
    SaveName("Gem of Ruin");
    editor_->TextChanged(kNameUnidentified, "Edited", TextSource::kUser);
    prompts_.shown.clear();
    prompts_.Script(c.answer);
    const auto dialog = History({1});  // version 0
    EXPECT_THAT(dialog.answers, ElementsAre(c.restored));
    ASSERT_FALSE(prompts_.shown.empty());
    EXPECT_EQ(prompts_.shown[0].title, "Save Changes");
    EXPECT_EQ(prompts_.shown[0].text, "Save the changes to GEM01.ITM?");
    EXPECT_EQ(Records(), c.records);
    EXPECT_EQ(Refs("/game/override/GEM01.ITM"),
              c.restored ? (ItemRefs{0, 1, 2, 3}) : (ItemRefs{16, 17, 18, 19}));
    EXPECT_EQ(editor_->HasUnsavedTexts(), !c.restored);
    EXPECT_EQ(editor_->Text(kNameUnidentified), c.restored ? "Gem" : "Edited");
  }
}

// An override copy of an item of the archives, changed by another tool: "The game's own texts"
// repoints its four texts at the archive copy's strrefs and leaves the rest of the file as it is.
// An item read from the archives is the game's own and offers no such row.
TEST_F(HistoryTest, TheGamesOwnTextsAreRestoredForAnOverrideCopy) {
  auto changed_copy = [](const ItemRefs& refs) {
    std::string bytes = MakeItem(refs, 200);
    bytes[150] = 'X';  // another tool's change
    return bytes;
  };
  fs_.files["/game/override/GEM01.ITM"] = changed_copy({4, 5, -1, -1});
  Open("GEM01");
  const auto dialog = History({0});
  const ItemHistoryList& list = *dialog.started;
  EXPECT_EQ(list.note,
            "No save of GEM01.ITM is recorded in this game's history (" +
                HistoryFileOf(fs_, "/data", "/game/")->path + ").");
  ASSERT_EQ(list.rows.size(), 1u);
  EXPECT_EQ(list.rows[0].caption, "The game's own texts");
  EXPECT_THAT(dialog.answers, ElementsAre(true));
  EXPECT_EQ(fs_.files["/game/override/GEM01.ITM"], changed_copy({0, 1, 2, 3}));
  EXPECT_EQ(editor_->Text(kNameIdentified), "Gem of Ages");
  EXPECT_EQ(editor_->Text(kDescIdentified), "It shines.");
  EXPECT_EQ(Message(),
            "GEM01.ITM now shows the game's own texts (strrefs 0, 1, 2, 3); no string was added");
  EXPECT_EQ(Records(), 1u);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Version 1 - shown now", "Version 0 (before the first save)",
                                                  "The game's own texts - shown now"}));

  Open("ARC01");
  EXPECT_TRUE(Captions().empty());
}

// The note beside each box: the other items of the game that show its text.
TEST_F(HistoryTest, TheNoteBesideABoxNamesTheOtherItemsShowingItsText) {
  struct Case {
    const char* item;
    std::array<const char*, 4> notes;
  } cases[] = {
      {"LONE", {"", "", "", ""}},
      {"RING01", {"", "", "Shared with 1 other item: RING02.ITM", ""}},
      {"POT01",
       {"Shared with 2 other items: POT02.ITM, POT03.ITM", "",
        "Shared with 2 other items: POT02.ITM, POT03.ITM",
        "Shared with 2 other items: POT02.ITM, POT03.ITM"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    told_ = 0;
    Open(c.item);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(editor_->TextSharingNote(k).text, c.notes[k]) << k;
  }
  EXPECT_TRUE(told_ & kSharingChanged);
}

// A save of a shared text says who keeps the old one (the texts left alone keep their words
// there). Afterwards the item names strings of its own, and no longer counts among those that
// show the old text.
TEST_F(HistoryTest, ASaveSaysWhichItemsKeepTheOldText) {
  Open("POT01");
  editor_->TextChanged(kDescUnidentified, "A new potion.", TextSource::kUser);
  ASSERT_TRUE(editor_->Save()) << Shown();
  EXPECT_THAT(Message(), HasSubstr("; the previous file is dialog.bak. POT02.ITM and POT03.ITM "
                                   "keep the old unidentified description"));
  for (int k = 0; k < 4; ++k) EXPECT_EQ(editor_->TextSharingNote(k).text, "") << k;
  Open("POT02");
  EXPECT_EQ(editor_->TextSharingNote(kDescUnidentified).text,
            "Shared with 1 other item: POT03.ITM");
}

TEST(SharingNoteTest, NamesTheFirstItemsAndCountsThemAll) {
  EXPECT_EQ(SharingNoteOf({}).text, "");
  const std::vector<std::string> seven = {"A.ITM", "B.ITM", "C.ITM", "D.ITM",
                                          "E.ITM", "F.ITM", "G.ITM"};
  const SharingNote note = SharingNoteOf(seven);
  EXPECT_EQ(note.text,
            "Shared with 7 other items: A.ITM, B.ITM, C.ITM, D.ITM, E.ITM, \u2026");
  EXPECT_EQ(note.tip,
            "Also shown by 7 other items: A.ITM, B.ITM, C.ITM, D.ITM, E.ITM, F.ITM, G.ITM");
}

TEST(KeepOldTextSentenceTest, SaysEachListOfItemsOnceWithItsSlots) {
  const std::vector<std::string> one = {"A.ITM"};
  const std::vector<std::string> five = {"A.ITM", "B.ITM", "C.ITM", "D.ITM", "E.ITM"};
  struct Case {
    std::array<std::vector<std::string>, 4> sharing;
    std::array<bool, 4> changed;
    const char* sentence;
  } cases[] = {
      {{one, {}, {}, {}}, {false, true, true, true}, ""},
      {{one, {}, one, {}}, {true, true, true, false}, "A.ITM keeps the old unidentified name and "
                                                      "unidentified description"},
      {{one, {}, five, five}, {true, false, true, true},
       "A.ITM keeps the old unidentified name; A.ITM, B.ITM, C.ITM and 2 other items keep the old "
       "unidentified description and identified description"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeepOldTextSentence(c.sharing, c.changed), c.sentence);
  }
}

TEST(ShownTimeTest, ARecordsTimeInUtc) {
  EXPECT_EQ(ShownTime("2026-12-14T10:31:05Z"), "2026-12-14 10:31:05 UTC");
  EXPECT_EQ(ShownTime("yesterday"), "yesterday");
}

}  // namespace
}  // namespace varnelle
