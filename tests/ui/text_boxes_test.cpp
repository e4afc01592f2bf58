// The four text boxes as the user types into them: characters through the editor's conversion,
// one line in a name, the placeholder of a missing text, and no typing with no item open.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "items/item_refs.h"
#include "strings/string_index.h"
#include "support/scripted_prompts.h"
#include "support/fixtures.h"
#include "support/window_fixture.h"

namespace varnelle {
namespace {

using testing::Action;
using testing::Box;
using testing::ScriptedPrompts;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::TempFolder;
using testing::WriteFile;

class TextBoxesTest : public ::testing::Test {
 protected:
  // The editor on a game whose item RING.ITM shows strings 0 to 3 of `strings`; a strref past
  // them is a missing text.
  void Start(const std::vector<std::string>& strings) {
    WriteFile(game_ / "Dialog.tlk", MakeDialogue(strings));
    WriteFile(game_ / "RING.ITM", MakeItem({0, 1, 2, 3}));
    w_ = testing::StartMain(game_.prefix(), prompts_);
    w_->show();
  }
  void Open() { ASSERT_TRUE(w_->OpenItem((game_ / "RING.ITM").string(), "RING.ITM")); }
  std::string Saved(int slot) {
    auto refs = ReadItemRefs(RealFileSystem(), (game_ / "RING.ITM").string());
    EXPECT_TRUE(refs.ok());
    auto text = ExtractText(RealFileSystem(), (game_ / "Dialog.tlk").string(), w_->string_index(),
                            (*refs)[static_cast<size_t>(slot)]);
    return text.ok() ? *text : "(" + text.message() + ")";
  }
  static void TypeAtEnd(ItemTextBox* box, const QString& keys) {
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, keys);
  }

  TempFolder game_;
  ScriptedPrompts prompts_;
  std::unique_ptr<MainWindow> w_;
};

// Every character of the game's code page goes through a box and back to the same byte, typed
// into or not.
TEST_F(TextBoxesTest, EveryCharacterOfTheCodePageComesBackThroughABox) {
  std::string all;
  for (int b = 0x20; b < 0x100; ++b) all += static_cast<char>(b);
  Start({"Ring", "Ring of Fire", all, all});
  Open();
  TypeAtEnd(Box(*w_, kDescIdentified), "!");
  Action(*w_, "MNUsave")->trigger();
  EXPECT_EQ(Saved(kDescUnidentified), all);
  EXPECT_EQ(Saved(kDescIdentified), all + "!");
}

TEST_F(TextBoxesTest, ANameHoldsOneLine) {
  Start({"Ring", "Ring of Fire", "A ring.", "It burns."});
  Open();
  for (int slot : {kNameUnidentified, kNameIdentified}) {
    SCOPED_TRACE(slot);
    ItemTextBox* name = Box(*w_, slot);
    TypeAtEnd(name, " +1");
    QTest::keyClick(name, Qt::Key_Return);
    QTest::keyClick(name, Qt::Key_Enter);
    QTest::keyClick(name, Qt::Key_Return, Qt::ShiftModifier);
    QApplication::clipboard()->setText(QStringLiteral(" of\r\nthe\nNorth\r"));
    name->paste();
  }
  EXPECT_EQ(Box(*w_, kNameUnidentified)->Text(), "Ring +1 of the North ");
  EXPECT_EQ(Box(*w_, kNameIdentified)->Text(), "Ring of Fire +1 of the North ");
  // A description keeps its lines.
  ItemTextBox* description = Box(*w_, kDescIdentified);
  TypeAtEnd(description, "");
  QTest::keyClick(description, Qt::Key_Return);
  QApplication::clipboard()->setText(QStringLiteral("Twice\nover."));
  description->paste();
  EXPECT_EQ(description->Text(), "It burns.\nTwice\nover.");

  Action(*w_, "MNUsave")->trigger();
  EXPECT_EQ(Saved(kNameUnidentified), "Ring +1 of the North ");
  EXPECT_EQ(Saved(kNameIdentified), "Ring of Fire +1 of the North ");
  EXPECT_EQ(Saved(kDescIdentified), "It burns.\nTwice\nover.");
}

// A long name stays on one line: the box scrolls sideways to the cursor and shows the line
// whole, never a wrapped second line; a description wraps.
TEST_F(TextBoxesTest, ALongNameScrollsSidewaysAndNeverWraps) {
  const std::string long_name(200, 'W');
  Start({"Ring", long_name, "A ring.", std::string(30, 'x') + " " + std::string(300, 'y')});
  Open();
  ItemTextBox* name = Box(*w_, kNameIdentified);
  EXPECT_EQ(name->document()->firstBlock().layout()->lineCount(), 1);
  name->setFocus();
  name->moveCursor(QTextCursor::End);
  QTest::keyClicks(name, "X");
  EXPECT_EQ(name->document()->firstBlock().layout()->lineCount(), 1);
  EXPECT_GT(name->horizontalScrollBar()->value(), 0) << "the end of the name is out of sight";
  EXPECT_EQ(name->verticalScrollBar()->value(), 0) << "the line is not shown whole";
  ItemTextBox* description = Box(*w_, kDescIdentified);
  EXPECT_GT(description->document()->firstBlock().layout()->lineCount(), 1);
}

TEST_F(TextBoxesTest, AMissingTextShowsAPlaceholderAndTypingStartsFromAnEmptyBox) {
  Start({"Ring", "Ring of Fire"});  // the descriptions' strrefs 2 and 3 are past the table
  Open();
  ItemTextBox* missing = Box(*w_, kDescUnidentified);
  EXPECT_EQ(missing->Text(), "");
  EXPECT_EQ(missing->placeholderText(), "<NO TEXT>");
  EXPECT_EQ(missing->toPlainText(), "");
  EXPECT_TRUE(missing->ShowsUntouchedPlaceholder());
  // A text read from the game has no placeholder.
  EXPECT_EQ(Box(*w_, kNameIdentified)->placeholderText(), "");

  TypeAtEnd(missing, "Hello");
  EXPECT_EQ(missing->Text(), "Hello");
  EXPECT_TRUE(w_->editor().Edited(kDescUnidentified));
  // Erased again, the box shows the placeholder again and stands for the missing text.
  for (int i = 0; i < 5; ++i) QTest::keyClick(missing, Qt::Key_Backspace);
  EXPECT_TRUE(missing->ShowsUntouchedPlaceholder());
  EXPECT_FALSE(w_->editor().Edited(kDescUnidentified));
  EXPECT_FALSE(w_->windowTitle().endsWith('*'));

  TypeAtEnd(missing, "A plain band.");
  Action(*w_, "MNUsave")->trigger();
  EXPECT_EQ(Saved(kDescUnidentified), "A plain band.");
  // Saved, it is a text like any other: erased, it is an empty text, with no placeholder.
  EXPECT_EQ(missing->placeholderText(), "");
  // Untouched, the other missing text was saved empty, as before: the game shows nothing there
  // either way.
  EXPECT_EQ(Saved(kDescIdentified), "");
  EXPECT_EQ(Box(*w_, kDescIdentified)->placeholderText(), "<NO TEXT>");
}

TEST_F(TextBoxesTest, WithNoItemOpenTheBoxesTakeNoTyping) {
  Start({"Ring", "Ring of Fire", "A ring.", "It burns."});
  auto expect_read_only = [&](bool read_only) {
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Box(*w_, k)->isReadOnly(), read_only) << k;
  };
  expect_read_only(true);
  TypeAtEnd(Box(*w_, kNameIdentified), "typed for nothing");
  EXPECT_EQ(Box(*w_, kNameIdentified)->Text(), "");

  Open();
  expect_read_only(false);
  TypeAtEnd(Box(*w_, kNameIdentified), "!");
  EXPECT_EQ(Box(*w_, kNameIdentified)->Text(), "Ring of Fire!");
  prompts_.Script(Answer::kNo);  // the edit is dropped
  Action(*w_, "MNUclose")->trigger();
  expect_read_only(true);
  TypeAtEnd(Box(*w_, kNameIdentified), "again");
  EXPECT_EQ(Box(*w_, kNameIdentified)->Text(), "");
}

}  // namespace
}  // namespace varnelle
