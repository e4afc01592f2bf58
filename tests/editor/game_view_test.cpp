// The editor's side of the game view and of Edit > Tidy Whitespace, and the markup and
// whitespace findings of the texts being written, in an original game and in an Enhanced
// Edition held in memory.
#include "editor/game_view.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "checks/text_checks.h"
#include "editor/tidy_whitespace.h"
#include "items/item_refs.h"
#include "support/archive_fixtures.h"
#include "support/fixtures.h"
#include "support/memory_fs.h"
#include "support/scripted_prompts.h"

namespace varnelle {
namespace {

using testing::AddFile;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::MakeDialogue;
using testing::MakeItem;

class GameViewTest : public ::testing::Test {
 protected:
  // An original game, /bg/, whose texts have whitespace in surplus (and a name over two lines,
  // and line endings mixed), and an Enhanced Edition, /ee/, whose description is coloured.
  GameViewTest() {
    AddFile(fs_, "/bg/chitin.key", "x");
    AddFile(
        fs_, "/bg/Dialog.tlk",
        MakeDialogue({" Ruby ", "Ruby of\nAges", "A red  stone.\n", "It glows\r\nred.\nBright."}));
    AddFile(fs_, "/bg/override/RUBY.ITM", MakeItem({0, 1, 2, 3}));
    AddFile(fs_, "/bg/override/NONAME.ITM", MakeItem({-1, 1, 2, 3}));
    AddFile(fs_, "/ee/chitin.key", "x");
    AddFile(fs_, "/ee/lang/en_US/dialog.tlk",
            MakeDialogue({"Ruby", "Ruby", "A ^Rred^- stone of <CHARNAME>", "It glows"}));
    AddFile(fs_, "/ee/override/RUBY.ITM", MakeItem({0, 1, 2, 3}));
  }
  // The editor on `game` with its RUBY.ITM (or `item`) open.
  Editor& Open(const std::string& game, const std::string& item = "RUBY.ITM") {
    EditorContext context;
    context.fs = &fs_;
    context.prompts = &prompts_;
    context.settings = &settings_;
    context.find_game_folder = [game](FileSystem&) { return game; };
    context.layout_options.user_locale = "en_US";
    context.layout_options.user_folder_roots.clear();
    editor_ = std::make_unique<Editor>(std::move(context));
    editor_->LoadGame();
    editor_->IndexTable();
    EXPECT_TRUE(editor_->OpenItem(game + "override/" + item, item));
    return *editor_;
  }
  std::vector<std::string> Codes() const {
    std::vector<std::string> codes;
    for (const Finding& f : editor_->Findings({})) {
      codes.push_back(std::string(kSlotNames[static_cast<size_t>(f.slot)]) + " " +
                      FindingKindName(f.kind));
    }
    return codes;
  }

  testing::MemoryFileSystem fs_;
  testing::ScriptedPrompts prompts_;
  testing::MemorySettings settings_;
  std::unique_ptr<Editor> editor_;
};

std::vector<std::string> Drawn(const GameViewContent& content) {
  std::vector<std::string> drawn;
  for (const GameTextRun& run : content.runs) {
    drawn.push_back(run.text + (run.colour ? " (coloured)" : ""));
  }
  return drawn;
}

// The view shows the box with the caret for the character chosen, in colour in an Enhanced
// Edition; an original game's view says it shows none.
TEST_F(GameViewTest, ShowsTheBoxWithTheCaretForTheCharacterChosen) {
  GameView view(Open("/ee/"));
  GameViewContent shown = view.Show(kDescUnidentified);
  EXPECT_THAT(Drawn(shown), ElementsAre("A ", "red (coloured)", " stone of ", "Aerin"));
  EXPECT_TRUE(shown.colours_apply);
  EXPECT_EQ(shown.note, "");
  EXPECT_EQ(shown.panel.width, 420);
  EXPECT_EQ(shown.tool_tip,
            "Lines wrap at 420 pixels, about the width of an Enhanced Edition's item "
            "description, with letters as wide as a 15-pixel serif font's; the game's own font "
            "may break them elsewhere. Tokens show what they become for Aerin, a male Fighter.");

  view.SetCharacterName("Imoen");
  view.SetCharacterName("");  // an empty name keeps the one chosen
  view.SetGender(Gender::kFemale);
  view.SetClass(GameView::ClassChoices()[2]);
  EXPECT_EQ(view.character().name, "Imoen");
  EXPECT_EQ(Drawn(view.Show(kDescUnidentified)).back(), "Imoen");
  EXPECT_THAT(view.Show(kDescUnidentified).tool_tip,
              ::testing::EndsWith("for Imoen, a female Paladin."));
  // It follows the typing.
  editor_->TextChanged(kDescUnidentified, "^GGreen", TextSource::kUser);
  EXPECT_THAT(Drawn(view.Show(kDescUnidentified)), ElementsAre("Green (coloured)"));

  GameView original(Open("/bg/"));
  shown = original.Show(kNameIdentified);
  EXPECT_FALSE(shown.colours_apply);
  EXPECT_EQ(shown.note, "An original game shows no colours: its ^ codes appear as typed.");
  EXPECT_THAT(Drawn(shown), ElementsAre("Ruby of", "", "Ages"));
  EXPECT_EQ(GameView::GenderChoices(), (std::vector<std::string>{"Male", "Female"}));
}

TEST_F(GameViewTest, NothingIsShownWithoutATextToShow) {
  GameView view(Open("/bg/", "NONAME.ITM"));
  EXPECT_THAT(view.Show(kNameUnidentified).runs, IsEmpty());  // the item has no such text
  EXPECT_FALSE(view.Show(kNameIdentified).runs.empty());
  editor_->CloseItem();
  EXPECT_THAT(view.Show(kNameIdentified).runs, IsEmpty());
}

// One replacement per box that changes, the smallest part that holds every change; applied as
// a face applies it, the texts are tidy and only what is no whitespace slip is still found.
TEST_F(GameViewTest, TidyWhitespaceReplacesThePartOfEachBoxThatChanges) {
  Editor& editor = Open("/bg/");
  EXPECT_THAT(
      Codes(),
      ElementsAre("unidentified name leading-whitespace", "unidentified name trailing-whitespace",
                  "identified name line-break-in-name", "unidentified description double-space",
                  "unidentified description trailing-line-break",
                  "identified description mixed-line-endings"));
  const TidyEdit edit = TidyWhitespace(editor);
  EXPECT_EQ(edit.sentence,
            "Whitespace tidied in the unidentified name and the unidentified description.");
  ASSERT_EQ(edit.replacements.size(), 2u);
  const BoxReplacement& name = edit.replacements[0];
  EXPECT_EQ(name.slot, kNameUnidentified);
  EXPECT_EQ(name.utf16_begin, 0u);
  EXPECT_EQ(name.utf16_end, 6u);
  EXPECT_EQ(name.text, "Ruby");
  const BoxReplacement& description = edit.replacements[1];
  EXPECT_EQ(description.slot, kDescUnidentified);
  EXPECT_EQ(description.utf16_begin, 6u);  // "A red " is kept
  EXPECT_EQ(description.utf16_end, 14u);
  EXPECT_EQ(description.text, "stone.");
  EXPECT_EQ(description.tidy_text, "A red stone.");

  EXPECT_EQ(FindingLine(editor.Findings({}).back()),
            "identified description: The text ends some lines with CR LF and others with LF "
            "alone; keep to one kind. Edited, it is saved with CR LF throughout.");

  for (const BoxReplacement& r : edit.replacements)
    editor.TextChanged(r.slot, r.tidy_text, TextSource::kUser);
  // A name's line break is no whitespace to tidy; the line endings are made one by any edit.
  EXPECT_THAT(Codes(), ElementsAre("identified name line-break-in-name",
                                   "identified description mixed-line-endings"));
  editor.TextChanged(kDescIdentified, "It glows\nred.", TextSource::kUser);
  EXPECT_THAT(Codes(), ElementsAre("identified name line-break-in-name"));
  EXPECT_THAT(TidyWhitespace(editor).replacements, IsEmpty());
  EXPECT_EQ(TidyWhitespace(editor).sentence, "There is no surplus whitespace to tidy.");
  prompts_.Script(Answer::kNo);  // the edits are not saved
  ASSERT_TRUE(editor.CloseItem());
  EXPECT_EQ(TidyWhitespace(editor).sentence, "");
}

// The replacement counts as the faces do, in UTF-16 units, past characters of more than one.
TEST_F(GameViewTest, TheReplacedPartIsCountedInUtf16Units) {
  Editor& editor = Open("/ee/");
  editor.TextChanged(kNameIdentified, "\u00C9p\u00E9e \U0001F5E1  du roi ", TextSource::kUser);
  const TidyEdit edit = TidyWhitespace(editor);
  ASSERT_EQ(edit.replacements.size(), 1u);
  EXPECT_EQ(edit.replacements[0].utf16_begin, 8u);  // after "Épée 🗡 "
  EXPECT_EQ(edit.replacements[0].utf16_end, 16u);
  EXPECT_EQ(edit.replacements[0].text, "du roi");
  EXPECT_EQ(edit.replacements[0].tidy_text, "\u00C9p\u00E9e \U0001F5E1 du roi");
}

// An Enhanced Edition's colours are checked, an original game's are not.
TEST_F(GameViewTest, ColourFindingsInAnEnhancedEditionOnly) {
  Open("/ee/");
  editor_->TextChanged(kDescIdentified, "It glows ^Rred", TextSource::kUser);
  EXPECT_THAT(Codes(), ElementsAre("identified description unclosed-colour"));
  Open("/bg/");
  editor_->TextChanged(kDescIdentified, "It glows ^Rred", TextSource::kUser);
  EXPECT_THAT(Codes(),
              ::testing::Not(::testing::Contains("identified description unclosed-colour")));
}

}  // namespace
}  // namespace varnelle
