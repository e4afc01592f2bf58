// The "Save Item Text" command as the user meets it: texts from the boxes, through the code
// page, into the game; the messages it shows.
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <filesystem>
#include <functional>

#include "items/item_refs.h"
#include "platform/bytes.h"
#include "strings/save.h"
#include "support/scripted_prompts.h"
#include "support/fixtures.h"
#include "support/window_fixture.h"
#include "ui/main_window.h"

namespace varnelle {
namespace {

using testing::Action;
using testing::Box;
using testing::ScriptedPrompts;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::ReadFile;
using testing::StatusPanel;
using testing::StatusText;
using testing::TempFolder;
using testing::WriteFile;

class SaveCommandTest : public ::testing::Test {
 protected:
  // Starts the editor on a game folder whose item RUBY.ITM shows `strings` 0 to 3.
  void Start(const std::vector<std::string>& strings) {
    WriteFile(game_ / "Dialog.tlk", MakeDialogue(strings));
    WriteFile(game_ / "RUBY.ITM", MakeItem({0, 1, 2, 3}));
    w_ = testing::StartMain(game_.prefix(), prompts_);
    ASSERT_TRUE(w_->OpenItem((game_ / "RUBY.ITM").string(), "RUBY.ITM"));
  }
  // The bytes of the string the item's slot now refers to.
  std::string Saved(int slot) {
    auto refs = ReadItemRefs(RealFileSystem(), (game_ / "RUBY.ITM").string());
    EXPECT_TRUE(refs.ok());
    auto text = ExtractText(RealFileSystem(), (game_ / "Dialog.tlk").string(), w_->string_index(),
                            (*refs)[static_cast<size_t>(slot)]);
    EXPECT_TRUE(text.ok()) << text.message();
    return text.ok() ? *text : std::string();
  }

  TempFolder game_;
  ScriptedPrompts prompts_;
  std::unique_ptr<MainWindow> w_;
};

TEST_F(SaveCommandTest, SavesTheBoxesAndSaysDone) {
  Start({"Ruby", "Ruby of Ages", "A red stone.", "It glows."});
  Box(*w_, kNameIdentified)->SetText("Ruby of the Deep");
  StatusPanel(*w_)->setText("RUBY.ITM");
  Action(*w_, "MNUsave")->trigger();
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_EQ(prompts_.shown[0].title, "End Of Process");
  EXPECT_EQ(StatusText(*w_), "RUBY.ITM");
  // Over the status bar, the editor's sentence of the save, until the user types again.
  ASSERT_TRUE(w_->editor().Message());
  EXPECT_EQ(testing::StatusMessage(*w_).toStdString(), w_->editor().Message()->text);
  EXPECT_FALSE(StatusPanel(*w_)->isVisible() && w_->isVisible());
  EXPECT_EQ(Saved(kNameUnidentified), "Ruby");
  EXPECT_EQ(Saved(kNameIdentified), "Ruby of the Deep");
  EXPECT_EQ(w_->string_index().count(), 8);
  EXPECT_TRUE(Action(*w_, "MNUsave")->isEnabled());
  EXPECT_EQ(Box(*w_, kNameIdentified)->Text(), "Ruby of the Deep");
  testing::TypeAtEnd(Box(*w_, kNameIdentified), "!");
  EXPECT_TRUE(testing::StatusMessage(*w_).isEmpty());
  EXPECT_FALSE(StatusPanel(*w_)->isHidden());
}

// What was read goes back byte for byte when it was not edited: CR LF and LF line breaks, a
// no-break space, a byte the code page leaves undefined.
TEST_F(SaveCommandTest, UneditedTextsGoBackExactly) {
  const std::vector<std::string> strings = {"Name\xA0with space", "Mixed\r\nbreaks\nhere",
                                            "RUBY\r\n\r\nA red stone.", "Odd \x81 byte\n"};
  Start(strings);
  Action(*w_, "MNUsave")->trigger();
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Saved(k), strings[static_cast<size_t>(k)]) << k;
}

TEST_F(SaveCommandTest, TypedLineBreaksFollowTheTextsOwn) {
  Start({"a", "b", "RUBY\r\n\r\nA red stone.", "RUBY\n\nA red stone."});
  for (int k : {kDescUnidentified, kDescIdentified}) {
    ItemTextBox* box = Box(*w_, k);
    box->moveCursor(QTextCursor::End);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, "It glows.");
  }
  Action(*w_, "MNUsave")->trigger();
  EXPECT_EQ(Saved(kDescUnidentified), "RUBY\r\n\r\nA red stone.\r\nIt glows.");
  EXPECT_EQ(Saved(kDescIdentified), "RUBY\n\nA red stone.\nIt glows.");
}

// "<NO TEXT>" stands for a text the item does not have: left untouched it is saved as an empty
// text, so the game goes on showing nothing there; typed on purpose it is saved as typed.
TEST_F(SaveCommandTest, TheNoTextPlaceholderIsSavedEmptyUnlessTheUserTypedIt) {
  struct Case {
    const char* what;
    std::function<void(ItemTextBox*)> edit;  // on the identified name's box
    const char* saved;
  };
  const Case cases[] = {
      {"untouched", [](ItemTextBox*) {}, ""},
      {"typed over with the same words",
       [](ItemTextBox* box) {
         box->selectAll();
         QTest::keyClicks(box, "<NO TEXT>");
       },
       "<NO TEXT>"},
      {"typed into, then every change undone",
       [](ItemTextBox* box) {
         box->moveCursor(QTextCursor::End);
         QTest::keyClicks(box, "!");
         box->undo();
       },
       ""},
      {"replaced by a name",
       [](ItemTextBox* box) {
         box->selectAll();
         QTest::keyClicks(box, "Ruby");
       },
       "Ruby"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start({"a"});  // strrefs 1 to 3 lie outside the index
    ASSERT_EQ(testing::Shown(Box(*w_, kNameIdentified)), "<NO TEXT>");
    c.edit(Box(*w_, kNameIdentified));
    Box(*w_, kNameUnidentified)->moveCursor(QTextCursor::End);
    QTest::keyClicks(Box(*w_, kNameUnidentified), "b");  // an edit elsewhere
    Action(*w_, "MNUsave")->trigger();
    EXPECT_EQ(Saved(kNameUnidentified), "ab");
    EXPECT_EQ(Saved(kNameIdentified), c.saved);
    EXPECT_EQ(Saved(kDescUnidentified), "");
    // The box still shows what the user left there; saved again, it stores the same.
    EXPECT_EQ(testing::Shown(Box(*w_, kNameIdentified)), c.saved[0] ? c.saved : "<NO TEXT>");
    Action(*w_, "MNUsave")->trigger();
    EXPECT_EQ(Saved(kNameIdentified), c.saved);
  }
}

TEST_F(SaveCommandTest, ACharacterTheCodePageLacksIsRefusedBeforeAnythingIsWritten) {
  Start({"a", "b", "c", "d"});
  const std::string before = ReadFile(game_ / "Dialog.tlk");
  Box(*w_, kDescUnidentified)->SetText(QString::fromUtf8("A stone \xF0\x9F\x98\x80 that smiles"));
  Action(*w_, "MNUsave")->trigger();
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_EQ(prompts_.shown[0].title, "Error");
  EXPECT_EQ(ReadFile(game_ / "Dialog.tlk"), before);
  EXPECT_FALSE(std::filesystem::exists(game_ / "dialog.bak"));
}

// With no game folder registered the game is the working directory, as in the demo.
TEST_F(SaveCommandTest, SavesInTheWorkingDirectoryWhenNoGameFolderIsRegistered) {
  WriteFile(game_ / "Dialog.tlk", MakeDialogue({"Ruby", "Ruby of Ages", "A stone.", "Old."}));
  std::filesystem::create_directory(game_ / "Override");
  WriteFile(game_ / "Override" / "RUBY.ITM", MakeItem({0, 1, 2, 3}));
  const auto old_dir = std::filesystem::current_path();
  std::filesystem::current_path(game_.path());
  {
    auto w = testing::StartMain("", prompts_);
    ASSERT_TRUE(w->OpenItem("Override/RUBY.ITM", "RUBY.ITM"));
    Box(*w, kNameIdentified)->SetText("Ruby of the Deep");
    Action(*w, "MNUsave")->trigger();
    // Opened again, the item shows its new text.
    Box(*w, kNameIdentified)->SetText(QString());
    ASSERT_TRUE(w->OpenItem("Override/RUBY.ITM", "RUBY.ITM"));
    EXPECT_EQ(Box(*w, kNameIdentified)->Text(), "Ruby of the Deep");
  }
  std::filesystem::current_path(old_dir);
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_EQ(prompts_.shown[0].title, "End Of Process");
  EXPECT_TRUE(std::filesystem::exists(game_ / "dialog.bak"));
}

TEST_F(SaveCommandTest, WhatTheSavePutRightIsSaidAfterDone) {
  std::string table = MakeDialogue({"Ruby", "Ruby of Ages", "A red stone.", "It glows."});
  PutU32(table, 10, 0);  // a count another tool got wrong
  WriteFile(game_ / "RUBY.ITM", MakeItem({0, 1, 2, 3}));
  WriteFile(game_ / "Dialog.tlk", table);
  w_ = testing::StartMain(game_.prefix(), prompts_);
  ASSERT_TRUE(w_->OpenItem((game_ / "RUBY.ITM").string(), "RUBY.ITM"));
  Action(*w_, "MNUsave")->trigger();
  ASSERT_EQ(prompts_.shown.size(), 2u);
  EXPECT_EQ(prompts_.shown[0].title, "End Of Process");
  EXPECT_EQ(prompts_.shown[1].title, "Save Item Text");
  EXPECT_EQ(prompts_.shown[1].text,
            "Dialog.tlk's header gave its number of strings as 0, but it holds 4; the count is "
            "now right.");
  EXPECT_FALSE(prompts_.shown[1].beep);
}

TEST_F(SaveCommandTest, AFailedSaveIsReportedAndTheStatusComesBack) {
  Start({"a", "b", "c", "d"});
  std::filesystem::remove(game_ / "RUBY.ITM");
  StatusPanel(*w_)->setText("RUBY.ITM");
  Action(*w_, "MNUsave")->trigger();
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_EQ(prompts_.shown[0].title, "Error");
  EXPECT_NE(prompts_.shown[0].text.find("RUBY.ITM"), std::string::npos);
  EXPECT_EQ(StatusText(*w_), "RUBY.ITM");
  EXPECT_EQ(w_->string_index().count(), 4);
}

// The window takes the game's lock as every save does: while another program holds it, the
// save waits a few seconds, then says so with nothing written; once it is let go, saving works.
TEST_F(SaveCommandTest, ASaveWhileAnotherProgramSavesSaysSoAndWritesNothing) {
  Start({"a", "b", "c", "d"});
  const std::string dialogue = ReadFile(game_ / "Dialog.tlk");
  const std::string item = ReadFile(game_ / "RUBY.ITM");
  Box(*w_, kNameIdentified)->SetText("Ruby of the Deep");
  {
    auto held =
        LockDialogueTables(RealFileSystem(), DialogueTablesIn(RealFileSystem(), game_.prefix()));
    ASSERT_TRUE(held.ok()) << held.message();
    Action(*w_, "MNUsave")->trigger();
  }
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_EQ(prompts_.shown[0].title, "Error");
  EXPECT_EQ(prompts_.shown[0].text, "Another program is saving into this game; try again.");
  EXPECT_EQ(ReadFile(game_ / "Dialog.tlk"), dialogue);
  EXPECT_EQ(ReadFile(game_ / "RUBY.ITM"), item);
  EXPECT_EQ(w_->string_index().count(), 4);
  Action(*w_, "MNUsave")->trigger();
  EXPECT_EQ(Saved(kNameIdentified), "Ruby of the Deep");
}

}  // namespace
}  // namespace varnelle
