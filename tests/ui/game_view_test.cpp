// View > Game View: the box with the caret drawn as the game shows it (tokens replaced and
// marked, colours applied, what the game does not know marked), following the keys, the caret
// and the sample character chosen, remembered between runs; and Edit > Tidy Whitespace, one
// undoable edit in each box it changes.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <filesystem>

#include "support/archive_fixtures.h"
#include "support/fixtures.h"
#include "support/scripted_prompts.h"
#include "support/window_fixture.h"
#include "ui/game_view_panel.h"
#include "ui/main_window.h"

namespace varnelle {
namespace {

using testing::Action;
using testing::Box;
using testing::Child;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::ScriptedPrompts;
using testing::TempFolder;
using testing::WriteFile;

// A piece of the game view's text and how it is drawn.
struct Drawn {
  QString text;
  QTextCharFormat format;
};

std::vector<Drawn> DrawnPieces(const QTextDocument& document) {
  std::vector<Drawn> pieces;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      pieces.push_back({it.fragment().text(), it.fragment().charFormat()});
    }
  }
  return pieces;
}

// How the piece that is exactly `text` is drawn; the test stops when there is none.
QTextCharFormat FormatOf(const QTextDocument& document, const QString& text) {
  for (const Drawn& piece : DrawnPieces(document)) {
    if (piece.text == text) return piece.format;
  }
  ADD_FAILURE() << "nothing drawn as \"" << text.toStdString() << "\"";
  return {};
}

class GameViewTest : public ::testing::Test {
 protected:
  // An Enhanced Edition, whose texts hold tokens and a colour range; or an original game.
  void MakeGame(bool enhanced, const std::vector<std::string>& texts) {
    if (enhanced) {
      std::filesystem::create_directories(game_ / "lang/en_US");
      WriteFile(game_ / "lang/en_US/dialog.tlk", MakeDialogue(texts));
      WriteFile(game_ / "weidu.conf", "lang_dir = en_us\n");
    } else {
      WriteFile(game_ / "Dialog.tlk", MakeDialogue(texts));
    }
    WriteFile(game_ / "chitin.key", testing::MakeResourceKey({}, {}));
    std::filesystem::create_directory(game_ / "override");
    WriteFile(game_ / "override/RING.ITM", MakeItem({0, 1, 2, 3}));
  }
  std::unique_ptr<MainWindow> Start(std::shared_ptr<Preferences> preferences = nullptr) {
    AppContext context = testing::TestContext(game_.prefix(), prompts_);
    if (preferences) context.preferences = std::move(preferences);
    auto w = std::make_unique<MainWindow>(context);
    w->LoadGame();
    w->show();
    // The caret follows the focus, which only an active window has.
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    return w;
  }
  void Open(MainWindow& w) {
    ASSERT_TRUE(w.OpenItem((game_ / "override/RING.ITM").string(), "RING.ITM"));
  }
  static QTextBrowser* View(const MainWindow& w) {
    return Child<QTextBrowser>(w, "TxtGameView");
  }
  static QString Shown(const MainWindow& w) { return View(w)->toPlainText(); }

  TempFolder game_;
  ScriptedPrompts prompts_;
};

TEST_F(GameViewTest, DrawsTheBoxWithTheCaretAsTheGameShowsIt) {
  MakeGame(true, {"Ring", "Ring of <CHARNAME>", "A plain ring.",
                  "^RRed^- and <PRO_HESHE> said <FOO>."});
  auto w = Start();
  Open(*w);
  Action(*w, "MNUgameview")->trigger();
  ASSERT_TRUE(Child<QWidget>(*w, "dockGameView")->isVisible());
  ItemTextBox* description = Box(*w, kDescIdentified);
  description->setFocus();
  EXPECT_EQ(Shown(*w), "Red and he said <FOO>.");
  const QTextDocument& drawn = *View(*w)->document();
  EXPECT_EQ(FormatOf(drawn, "Red").foreground().color(), QColor(0xFF, 0x30, 0x30));
  EXPECT_FALSE(FormatOf(drawn, " and ").hasProperty(QTextFormat::ForegroundBrush));
  EXPECT_EQ(FormatOf(drawn, "he").underlineStyle(), QTextCharFormat::DotLine);
  EXPECT_EQ(FormatOf(drawn, "<FOO>").underlineStyle(), QTextCharFormat::SpellCheckUnderline);
  EXPECT_EQ(FormatOf(drawn, "<FOO>").underlineColor().name(), QColor(Qt::red).name());
  // The tool tip says the width and the font; an Enhanced Edition has no note to show.
  EXPECT_TRUE(View(*w)->toolTip().contains("420 pixels")) << View(*w)->toolTip().toStdString();
  EXPECT_TRUE(Child<QLabel>(*w, "LblGameViewNote")->isHidden());

  // Each key typed, a line break the text makes, the gender chosen.
  testing::TypeAtEnd(description, "!");
  EXPECT_EQ(Shown(*w), "Red and he said <FOO>.!");
  QTest::keyClick(description, Qt::Key_Return);
  testing::TypeAtEnd(description, "X");
  EXPECT_EQ(Shown(*w), "Red and he said <FOO>.!\nX");
  Child<QComboBox>(*w, "CboGameViewGender")->setCurrentIndex(1);
  EXPECT_EQ(Shown(*w), "Red and she said <FOO>.!\nX");

  // The caret moves to another box; the name chosen is what <CHARNAME> becomes.
  Box(*w, kNameIdentified)->setFocus();
  EXPECT_EQ(Shown(*w), "Ring of Aerin");
  QTest::keyClicks(Child<QLineEdit>(*w, "TxtGameViewName"), "Imoen");
  EXPECT_EQ(Shown(*w), "Ring of Imoen");
  // The view's own controls keep the box it shows.
  EXPECT_EQ(w->game_view()->slot(), kNameIdentified);
  EXPECT_TRUE(testing::UnnamedControls(*w).isEmpty())
      << testing::UnnamedControls(*w).join(", ").toStdString();
}

// The game's own lines: a long text is broken where the panel is full, and the view breaks it
// nowhere else, however narrow the view.
TEST_F(GameViewTest, DrawsTheLinesTheGameMakesAndNoOthers) {
  const std::string words =
      "The blade hums softly in the dark and the ring glows when goblins are near, "
      "warm against the skin of whoever wears it in the deep places of the world.";
  MakeGame(true, {"Ring", "Ring", "A plain ring.", words});
  auto w = Start();
  Open(*w);
  Action(*w, "MNUgameview")->trigger();
  Box(*w, kDescIdentified)->setFocus();
  const QTextDocument& drawn = *View(*w)->document();
  EXPECT_GT(drawn.blockCount(), 1);
  EXPECT_EQ(View(*w)->lineWrapMode(), QTextEdit::NoWrap);
  QString joined;
  for (QTextBlock block = drawn.begin(); block.isValid(); block = block.next()) {
    joined += (joined.isEmpty() ? "" : " ") + block.text();
  }
  EXPECT_EQ(joined.toStdString(), words);
}

// An original game reads no colour: its codes stay as typed, marked, and the view says why.
TEST_F(GameViewTest, AnOriginalGameShowsItsColourCodesAsTyped) {
  MakeGame(false, {"Ring", "Ring", "A plain ring.", "^RRed^-"});
  auto w = Start();
  Open(*w);
  Action(*w, "MNUgameview")->trigger();
  Box(*w, kDescIdentified)->setFocus();
  EXPECT_EQ(Shown(*w), "^RRed^-");
  auto* note = Child<QLabel>(*w, "LblGameViewNote");
  EXPECT_FALSE(note->isHidden());
  EXPECT_EQ(note->text(), "An original game shows no colours: its ^ codes appear as typed.");
  EXPECT_TRUE(View(*w)->toolTip().contains("300 pixels"));
}

// Shown or hidden, the view is as it was when the window last closed.
TEST_F(GameViewTest, TheViewShownIsRemembered) {
  MakeGame(true, {"Ring", "Ring", "A plain ring.", "Bright."});
  auto preferences = testing::FreshPreferences();
  auto w = Start(preferences);
  QAction* toggle = Action(*w, "MNUgameview");
  EXPECT_FALSE(toggle->isChecked());
  EXPECT_FALSE(Child<QWidget>(*w, "dockGameView")->isVisible());
  const int narrow = w->width();
  toggle->trigger();
  // The view stands beside the boxes, which keep their width.
  EXPECT_GE(w->width(), narrow + View(*w)->minimumWidth());
  prompts_.Script(Answer::kYes);  // sure to quit
  ASSERT_TRUE(w->close());
  w.reset();

  w = Start(preferences);
  EXPECT_TRUE(Action(*w, "MNUgameview")->isChecked());
  EXPECT_TRUE(Child<QWidget>(*w, "dockGameView")->isVisible());
  Open(*w);
  Box(*w, kDescIdentified)->setFocus();
  EXPECT_EQ(Shown(*w), "Bright.");
  Action(*w, "MNUgameview")->trigger();
  EXPECT_FALSE(Child<QWidget>(*w, "dockGameView")->isVisible());
  prompts_.Script(Answer::kYes);  // sure to quit
  ASSERT_TRUE(w->close());
  w.reset();
  w = Start(preferences);
  EXPECT_FALSE(Action(*w, "MNUgameview")->isChecked());
  EXPECT_FALSE(Child<QWidget>(*w, "dockGameView")->isVisible());
}

TEST_F(GameViewTest, TidyWhitespaceIsOneEditPerBoxThatUndoTakesBack) {
  MakeGame(false, {"  Ring ", "Ring of Fire", "A  plain ring.\n\n", "It shines."});
  auto w = Start();
  QAction* tidy = Action(*w, "MNUtidy");
  EXPECT_FALSE(tidy->isEnabled());
  Open(*w);
  ASSERT_TRUE(tidy->isEnabled());
  ItemTextBox* description = Box(*w, kDescUnidentified);
  description->setFocus();
  tidy->trigger();
  EXPECT_EQ(Box(*w, kNameUnidentified)->Text(), "Ring");
  EXPECT_EQ(description->Text(), "A plain ring.");
  EXPECT_EQ(Box(*w, kDescIdentified)->Text(), "It shines.");
  EXPECT_EQ(w->editor().Text(kNameUnidentified), "Ring");
  EXPECT_EQ(w->editor().Text(kDescUnidentified), "A plain ring.");
  EXPECT_TRUE(w->editor().Edited(kDescUnidentified));
  EXPECT_EQ(testing::StatusMessage(*w),
            "Whitespace tidied in the unidentified name and the unidentified description.");

  // Ctrl+Z takes the whole tidy of the box back, in one step.
  QTest::keyClick(description, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(description->Text(), "A  plain ring.\n\n");
  EXPECT_EQ(w->editor().Text(kDescUnidentified), "A  plain ring.\n\n");
  EXPECT_FALSE(w->editor().Edited(kDescUnidentified));
  EXPECT_EQ(Box(*w, kNameUnidentified)->Text(), "Ring");

  // Again: only that box is left to tidy; then nothing is, and that is said.
  tidy->trigger();
  EXPECT_EQ(description->Text(), "A plain ring.");
  EXPECT_EQ(testing::StatusMessage(*w), "Whitespace tidied in the unidentified description.");
  EXPECT_EQ(w->editor().Text(kDescUnidentified), "A plain ring.");
  EXPECT_EQ(w->editor().Text(kNameUnidentified), "Ring");
  // Moving on to another box is moving on from that sentence.
  Box(*w, kDescIdentified)->setFocus();
  tidy->trigger();
  EXPECT_EQ(description->Text(), "A plain ring.");
  EXPECT_EQ(testing::StatusMessage(*w), "There is no surplus whitespace to tidy.");
}

}  // namespace
}  // namespace varnelle
