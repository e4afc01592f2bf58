// Export as Mod of many items, without a window: the list the dialog starts from (the open item
// first and ticked, the items changed with Varnelle marked, as Open Game Item marks them), the
// form's check, a mod of two items written from it with its author remembered, and the findings
// of the checks asked about before anything is written. The game is on the disk: a mod is written
// as folders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "archives/resource_key.h"
#include "editor/editor.h"
#include "support/archive_fixtures.h"
#include "support/fixtures.h"
#include "support/scripted_dialog.h"
#include "support/scripted_prompts.h"

namespace varnelle {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::MakeBiff;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::MakeResourceKey;
using testing::MemorySettings;
using testing::ReadFile;
using testing::ScriptedDialog;
using testing::ScriptedPrompts;
using testing::TempFolder;
using testing::WriteFile;

// The row of `search` that shows `item`; fails the test when there is none.
size_t RowOf(const ItemSearch& search, const std::string& item) {
  for (size_t i = 0; i < search.shown().size(); ++i) {
    if (search.shown()[i].item == item) return i;
  }
  ADD_FAILURE() << item << " is not listed";
  return SIZE_MAX;
}

// An original game: RUBY and NOTEXT (no identified name) in override, GEM01 in its archive and
// GEM02 too. GEM01 was saved once with Varnelle, so the history names it.
class ModOfManyItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(game_ / "data");
    std::filesystem::create_directory(game_ / "override");
    WriteFile(game_ / "chitin.key",
              MakeResourceKey({{"data\\ITEMS.BIF", 0, 1}},
                              {{"GEM01", kItemType, MakeLocator(0, 0)},
                               {"GEM02", kItemType, MakeLocator(0, 1)}}));
    WriteFile(game_ / "data" / "ITEMS.BIF", MakeBiff({{MakeLocator(0, 0), MakeItem({4, 5, 6, 7})},
                                                      {MakeLocator(0, 1), MakeItem({4, 5, 6, 7})}}));
    WriteFile(game_ / "Dialog.tlk", MakeDialogue({"Ruby", "Ruby of Ages", "A red stone.",
                                                  "It glows.", "Gem", "Gem of Ages", "A stone.",
                                                  "It shines."}));
    WriteFile(game_ / "override" / "RUBY.ITM", MakeItem({0, 1, 2, 3}));
    WriteFile(game_ / "override" / "NOTEXT.ITM", MakeItem({0, -1, 2, 3}));
    context_.prompts = &prompts_;
    context_.settings = &settings_;
    context_.find_game_folder = [this](FileSystem&) { return game_.prefix(); };
    context_.find_installed_games = [](FileSystem&) { return std::vector<FoundGame>{}; };
    context_.layout_options.user_locale = "en_US";
    context_.layout_options.user_folder_roots.clear();
    context_.data_folder = (data_ / "varnelle").string();
    // No dictionary: what the checks find does not hang on the machine's.
    context_.dictionary_folders.clear();
    context_.settings_folder = (data_ / "settings").string();
    editor_ = std::make_unique<Editor>(context_);
    editor_->LoadGame();
    editor_->IndexTable();

    ASSERT_TRUE(editor_->OpenGameItem("GEM01"));
    editor_->TextChanged(kNameIdentified, "Gem of Ages and Ages", TextSource::kUser);
    ASSERT_TRUE(editor_->Save());
    ASSERT_TRUE(editor_->OpenGameItem("RUBY"));
    prompts_.shown.clear();
  }

  std::string Mod(const std::string& name, const std::string& file) const {
    return ReadFile(mods_ / name / file);
  }

  TempFolder game_;
  TempFolder mods_;
  TempFolder data_;
  ScriptedPrompts prompts_;
  MemorySettings settings_;
  EditorContext context_;
  std::unique_ptr<Editor> editor_;
};

TEST_F(ModOfManyItemsTest, TheListStartsWithTheOpenItemTickedAndTheItemsChangedMarked) {
  settings_.user_name = "Ann";
  ScriptedDialog<ModStart, ModForm> dialog;
  editor_->ExportItemAsMod(dialog.Run());
  ASSERT_TRUE(dialog.started);
  const ModStart& start = *dialog.started;
  EXPECT_EQ(start.mod_name, "ruby");
  EXPECT_EQ(start.contents, "RUBY.ITM, with its texts in English");
  EXPECT_EQ(start.author, "Ann");  // nothing remembered yet: the user's name
  const ItemSearch& items = start.items;
  ASSERT_EQ(items.shown().size(), 4u);  // RUBY once, then the game's other items
  EXPECT_EQ(items.shown()[0].item, "RUBY");
  EXPECT_EQ(items.shown()[0].name, "Ruby of Ages");
  EXPECT_THAT(start.ticked, ElementsAre(0u));
  const size_t gem01 = RowOf(items, "GEM01");
  std::vector<bool> only_gem01(4, false);
  only_gem01[gem01] = true;
  EXPECT_EQ(items.Matching("", true), only_gem01);
  EXPECT_EQ(items.Matching("gem", false)[RowOf(items, "GEM02")], true);

  // Open Game Item marks the same item changed.
  ScriptedDialog<ItemSearch, size_t> open;
  editor_->ChooseGameItem(open.Run());
  ASSERT_TRUE(open.started);
  const std::vector<bool> changed = open.started->Matching("", true);
  for (size_t i = 0; i < changed.size(); ++i) {
    EXPECT_EQ(changed[i], open.started->shown()[i].item == "GEM01") << open.started->shown()[i].item;
  }
}

// The open item changed with Varnelle is marked too, at the head of the list.
TEST_F(ModOfManyItemsTest, TheOpenItemIsMarkedWhenTheHistoryNamesIt) {
  ASSERT_TRUE(editor_->OpenGameItem("GEM01"));
  ScriptedDialog<ModStart, ModForm> dialog;
  editor_->ExportItemAsMod(dialog.Run());
  ASSERT_TRUE(dialog.started);
  EXPECT_EQ(dialog.started->items.shown()[0].item, "GEM01");
  EXPECT_TRUE(dialog.started->items.Changed(0));
  EXPECT_EQ(dialog.started->items.Matching("", true),
            std::vector<bool>({true, false, false, false}));
}

// Two items ticked need a mod name; named, they make one mod with both items and the author typed,
// and the author is what the next mod starts from.
TEST_F(ModOfManyItemsTest, TwoItemsTickedMakeOneModOfTheNameAndTheAuthorTyped) {
  ScriptedDialog<ModStart, ModForm> first;
  editor_->ExportItemAsMod(first.Run());
  const size_t gem01 = RowOf(first.started->items, "GEM01");
  const std::string folder = mods_.path().string();
  ScriptedDialog<ModStart, ModForm> dialog{{{folder, "", {0, gem01}, "Ann Modder"},
                                            {folder, "gems", {gem01, 0}, " Ann Modder "}}};
  editor_->ExportItemAsMod(dialog.Run());
  ASSERT_THAT(dialog.answers, ElementsAre(false, true)) << ::testing::PrintToString(prompts_.texts());
  const std::string tp2 = Mod("gems", "gems.tp2");
  EXPECT_THAT(tp2, HasSubstr("AUTHOR ~Ann Modder~"));
  // The open item first, then in the list's order.
  EXPECT_LT(tp2.find("RUBY.ITM"), tp2.find("GEM01.ITM"));
  EXPECT_NE(tp2.find("GEM01.ITM"), std::string::npos);
  const std::string tra = Mod("gems", "tra/english/setup.tra");
  EXPECT_THAT(tra, HasSubstr("~Ruby of Ages~"));
  EXPECT_THAT(tra, HasSubstr("~Gem of Ages and Ages~"));  // as saved
  EXPECT_EQ(Mod("gems", "GEM01.ITM"), ReadFile(game_ / "override" / "GEM01.ITM"));
  EXPECT_EQ(settings_.export_folder, folder);
  EXPECT_EQ(settings_.mod_author, "Ann Modder");
  EXPECT_EQ(editor_->Message()->text, "Mod written: " + (mods_ / "gems").string());

  ScriptedDialog<ModStart, ModForm> next;
  editor_->ExportItemAsMod(next.Run());
  EXPECT_EQ(next.started->author, "Ann Modder");
  EXPECT_EQ(next.started->folder, folder);
}

// What the checks find over the items ticked is listed first; Cancel writes nothing and keeps the
// dialog, Export Anyway writes the mod.
TEST_F(ModOfManyItemsTest, FindingsAreListedWithExportAnywayOrCancel) {
  ScriptedDialog<ModStart, ModForm> first;
  editor_->ExportItemAsMod(first.Run());
  const size_t notext = RowOf(first.started->items, "NOTEXT");
  const std::string folder = mods_.path().string();
  const ModForm form{folder, "rings", {0, notext}, ""};

  prompts_.Script(Answer::kNo);
  prompts_.Script(Answer::kYes);
  ScriptedDialog<ModStart, ModForm> dialog{{form, form}};
  editor_->ExportItemAsMod(dialog.Run());
  EXPECT_THAT(dialog.answers, ElementsAre(false, true));
  ASSERT_GE(prompts_.shown.size(), 2u);
  for (size_t k : {0u, 1u}) {
    const Prompt& asked = prompts_.shown[k];
    EXPECT_EQ(asked.title, "Export as Mod");
    EXPECT_EQ(asked.yes_caption, "Export Anyway");
    EXPECT_EQ(asked.no_caption, "Cancel");
    EXPECT_EQ(asked.default_answer, Answer::kNo);
    EXPECT_THAT(asked.text, HasSubstr("NOTEXT.ITM in English, identified name: "));
    EXPECT_THAT(asked.text, Not(HasSubstr("RUBY.ITM")));
  }
  EXPECT_TRUE(std::filesystem::exists(mods_ / "rings" / "NOTEXT.ITM"));
  EXPECT_EQ(settings_.mod_author, "");

  // Nothing found, nothing asked.
  prompts_.shown.clear();
  ScriptedDialog<ModStart, ModForm> clean{{{folder, "", {0}, ""}}};
  editor_->ExportItemAsMod(clean.Run());
  EXPECT_THAT(clean.answers, ElementsAre(true));
  EXPECT_TRUE(std::filesystem::exists(mods_ / "ruby" / "ruby.tp2"));
  EXPECT_EQ(prompts_.shown.at(0).text, "              Done !");
}

// After Cancel nothing of the mod is on the disk.
TEST_F(ModOfManyItemsTest, CancelAfterTheFindingsWritesNothing) {
  ScriptedDialog<ModStart, ModForm> first;
  editor_->ExportItemAsMod(first.Run());
  const size_t notext = RowOf(first.started->items, "NOTEXT");
  ScriptedDialog<ModStart, ModForm> dialog{{{mods_.path().string(), "rings", {notext}, ""}}};
  editor_->ExportItemAsMod(dialog.Run());
  EXPECT_THAT(dialog.answers, ElementsAre(false));
  EXPECT_TRUE(std::filesystem::is_empty(mods_.path()));
  EXPECT_FALSE(settings_.export_folder);
  EXPECT_FALSE(editor_->busy());
}

TEST(ModFormTest, ItemsTickedAndTheNameAreCheckedAsTyped) {
  const struct {
    ModForm form;
    bool enabled;
    std::string problem;
  } cases[] = {
      {{"/mods", "ruby", {}, ""}, false, "Tick the items the mod includes."},
      {{"/mods", "", {3}, ""}, true, ""},  // one item: named after it
      {{"", "", {3}, ""}, false, ""},
      {{"/mods", "", {0, 3}, ""}, false, "The mod needs a name: it holds more than one item."},
      {{"/mods", "gems", {0, 3}, "Ann"}, true, ""},
      {{"/mods", "two gems", {0, 3}, ""}, false,
       "The mod's name may hold only letters a to z, digits, \"_\" and \"-\"."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form.mod_name + " with " + std::to_string(c.form.items.size()) + " items");
    const ModFormCheck check = CheckModForm(c.form);
    EXPECT_EQ(check.export_enabled, c.enabled);
    EXPECT_EQ(check.problem, c.problem);
  }
}

}  // namespace
}  // namespace varnelle
