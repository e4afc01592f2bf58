// The four text boxes as the user types into them: characters through the engine's encoder, one
// line in a name, the placeholder of a missing text, and no typing with no item open.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "items/item_refs.h"
#include "platform/text_encoding.h"
#include "strings/string_index.h"
#include "support/fake_message_boxes.h"
#include "support/fixtures.h"
#include "support/window_fixture.h"
#include "ui/code_page.h"

namespace varnelle {
namespace {

using testing::Action;
using testing::Box;
using testing::FakeMessageBoxes;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::TempFolder;
using testing::WriteFile;

// The window and the command line read and write a game's texts alike: every byte of every code
// page becomes the character the engine gives it and goes back to the same byte, and so do the
// bytes on which other converters differ (left unassigned by the code page's standard, mapped by
// Windows to the character of the same number).
TEST(WindowCodePageTest, EveryByteOfEveryCodePageComesBackThroughTheWindow) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  for (const std::string& name : TextEncoding::Names()) {
    const TextEncoding engine = *TextEncoding::Named(name);
    // A double-byte code page has bytes that start a character and stand for none alone; the
    // engine's own tests go through its sequences.
    if (!engine.is_single_byte()) continue;
    SCOPED_TRACE(name);
    const CodePage window(QByteArray::fromStdString(name));
    const QString shown = window.Decode(all);
    EXPECT_EQ(shown, QString::fromStdString(engine.ToUtf8(all)));
    auto back = window.Encode(shown);
    ASSERT_TRUE(back.ok()) << back.message();
    EXPECT_EQ(*back, all);
  }
  struct Case {
    const char* code_page;
    unsigned char byte;
    char32_t character;
  } cases[] = {
      {"windows-874", 0xDB, 0x00DB},  {"windows-874", 0xDE, 0x00DE},
      {"windows-874", 0xFC, 0x00FC},  {"windows-874", 0xFF, 0x00FF},
      {"windows-1253", 0xAA, 0x00AA}, {"windows-1253", 0xD2, 0x00D2},
      {"windows-1255", 0xCA, 0x00CA}, {"windows-1255", 0xD9, 0x00D9},
      {"windows-1255", 0xDF, 0x00DF}, {"windows-1255", 0xFB, 0x00FB},
      {"windows-1255", 0xFC, 0x00FC}, {"windows-1255", 0xFF, 0x00FF},
      {"windows-1257", 0xA1, 0x00A1}, {"windows-1257", 0xA5, 0x00A5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code_page) + " byte " + std::to_string(c.byte));
    const CodePage window{QByteArray(c.code_page)};
    const std::string byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(window.Decode(byte), QString::fromUcs4(&c.character, 1));
    auto back = window.Encode(QString::fromUcs4(&c.character, 1));
    ASSERT_TRUE(back.ok()) << back.message();
    EXPECT_EQ(*back, byte);
  }
  // A character the code page lacks is named as the command line names it.
  auto refused = CodePage("windows-1252").Encode(QStringLiteral("Ko\u0448ka"));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.message(),
            TextEncoding::Named("windows-1252")->FromUtf8("Ko\u0448ka").message());
}

class TextBoxesTest : public ::testing::Test {
 protected:
  // The editor on a game whose item RING.ITM shows strings 0 to 3 of `strings`; a strref past
  // them is a missing text.
  void Start(const std::vector<std::string>& strings) {
    WriteFile(game_ / "Dialog.tlk", MakeDialogue(strings));
    WriteFile(game_ / "RING.ITM", MakeItem({0, 1, 2, 3}));
    w_ = testing::StartMain(game_.prefix());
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
  FakeMessageBoxes boxes_;
  std::unique_ptr<MainWindow> w_;
};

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
  boxes_.Script(Answer::kNo);  // the edit is dropped
  Action(*w_, "MNUclose")->trigger();
  expect_read_only(true);
  TypeAtEnd(Box(*w_, kNameIdentified), "again");
  EXPECT_EQ(Box(*w_, kNameIdentified)->Text(), "");
}

}  // namespace
}  // namespace varnelle
