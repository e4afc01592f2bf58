// Help while writing in the boxes: unknown words underlined as the user types (the game's own
// words not), tokens marked with what the game will show, suggestions and "Add to dictionary",
// the Insert Token menu, the findings in the status bar and their list, and a language without
// a dictionary said once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QHelpEvent>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolTip>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>

#include "checks/speller.h"
#include "items/item_refs.h"
#include "support/scripted_prompts.h"
#include "support/fixtures.h"
#include "support/forwarding_fs.h"
#include "support/window_fixture.h"
#include "ui/main_window.h"
#include "ui/writing_help.h"

namespace varnelle {
namespace {

using testing::Action;
using testing::Box;
using testing::Child;
using testing::ScriptedPrompts;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// How a span of the box's first line is marked.
enum class Mark { kNone, kKnownToken, kFlaggedToken, kMisspelt, kSlip };

Mark MarkAt(const ItemTextBox* box, int position) {
  const QTextBlock block = box->document()->firstBlock();
  for (const QTextLayout::FormatRange& r : block.layout()->formats()) {
    if (position < r.start || position >= r.start + r.length) continue;
    if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline) {
      return r.format.underlineColor() == QColor(Qt::red) ? Mark::kMisspelt : Mark::kFlaggedToken;
    }
    if (r.format.underlineStyle() == QTextCharFormat::DotLine) return Mark::kSlip;
    if (r.format.hasProperty(QTextFormat::ForegroundBrush)) return Mark::kKnownToken;
  }
  return Mark::kNone;
}

class WritingHelpTest : public ::testing::Test {
 protected:
  void Start(std::vector<std::string> dictionary_folders) {
    StartWindow(std::move(dictionary_folders));
    ASSERT_TRUE(w_->OpenItem((game_ / "RING.ITM").string(), "RING.ITM"));
  }
  void StartWindow(std::vector<std::string> dictionary_folders) {
    // Drizzt is a name of the game's: its table has it outside the item's texts.
    WriteFile(game_ / "Dialog.tlk",
              MakeDialogue({"Ring", "Ring of Drizzt", "A plain ring.", "It shines.",
                            "Drizzt Do'Urden"}));
    WriteFile(game_ / "RING.ITM", MakeItem({0, 1, 2, -1}));
    AppContext context = testing::TestContext(game_.prefix(), prompts_);
    context.dictionary_folders = std::move(dictionary_folders);
    w_ = std::make_unique<MainWindow>(context);
    w_->LoadGame();
    w_->show();
    w_->writing_help()->WaitForGameWords();
  }
  bool HaveEnglish() {
    return OpenSpeller(RealFileSystem(), {"en_US"}, DictionaryFoldersFromEnvironment())
        ->available();
  }
  QString Findings() { return w_->findChild<QLabel*>("StbFindings")->text(); }

  TempFolder game_;
  ScriptedPrompts prompts_;
  std::unique_ptr<MainWindow> w_;
};

// A box showing the placeholder of a missing text says in its tool tip why the text is missing:
// no string named, or a strref past the table's end; the box holds no text of another item.
TEST_F(WritingHelpTest, TheToolTipOfAMissingTextSaysWhich) {
  StartWindow({});
  WriteFile(game_ / "PAST.ITM", MakeItem({0, 1, 2, 99}));
  WritingHelpView* help = w_->writing_help();
  ItemTextBox* box = Box(*w_, kDescIdentified);
  ASSERT_TRUE(w_->OpenItem((game_ / "RING.ITM").string(), "RING.ITM"));
  EXPECT_EQ(help->ToolTipAt(box, 0).toStdString(),
            "The text is missing: the item names no text (strref -1).");
  EXPECT_EQ(help->ToolTipAt(Box(*w_, kDescUnidentified), 0), "");
  ASSERT_TRUE(w_->OpenItem((game_ / "PAST.ITM").string(), "PAST.ITM"));
  EXPECT_EQ(box->Text(), "");
  EXPECT_THAT(help->ToolTipAt(box, 0).toStdString(),
              ::testing::StartsWith("The text is missing: strref 99 lies past the end of "
                                    "Dialog.tlk"));
  // Typed into, the box is the user's text: its tool tips are the writing help's again.
  box->setFocus();
  QTest::keyClicks(box, "Bright");
  EXPECT_EQ(help->ToolTipAt(box, 0), "");
}

TEST_F(WritingHelpTest, UnderlinesUnknownWordsAndMarksTokensAsTheUserTypes) {
  if (!HaveEnglish()) GTEST_SKIP() << "no English dictionary (scripts/setup.sh installs it)";
  Start(DictionaryFoldersFromEnvironment());
  EXPECT_GT(w_->writing_help()->game_word_count(), 0u);
  ItemTextBox* box = Box(*w_, kDescIdentified);
  box->setFocus();
  // The placeholder of the missing text is not the user's: nothing on it.
  EXPECT_EQ(MarkAt(box, 1), Mark::kNone);
  box->selectAll();
  QTest::keyClicks(box, "The swrod of Drizzt, <CHARNAME> <CHARNMAE> <");
  EXPECT_EQ(MarkAt(box, 0), Mark::kNone);           // The
  EXPECT_EQ(MarkAt(box, 5), Mark::kMisspelt);       // swrod
  EXPECT_EQ(MarkAt(box, 14), Mark::kNone);          // Drizzt, the game's
  EXPECT_EQ(MarkAt(box, 22), Mark::kKnownToken);    // <CHARNAME>
  EXPECT_EQ(MarkAt(box, 34), Mark::kFlaggedToken);  // <CHARNMAE>
  EXPECT_EQ(MarkAt(box, 43), Mark::kFlaggedToken);  // <
  // Three findings here; the unidentified name's "Ring" and the rest are fine.
  EXPECT_EQ(Findings(), "3 findings");

  // The tool tips say what the game will show.
  WritingHelpView* help = w_->writing_help();
  EXPECT_EQ(help->ToolTipAt(box, 24), "The game shows the main character's name here.");
  EXPECT_EQ(help->ToolTipAt(box, 36),
            "The game does not replace <CHARNMAE>: it shows it as typed, unless a mod defines "
            "it. Did you mean <CHARNAME>?");
  EXPECT_EQ(help->ToolTipAt(box, 43),
            "This \"<\" has no \">\": the game shows it and what follows as typed.");
  EXPECT_EQ(help->ToolTipAt(box, 6), "\"swrod\" is not in the English dictionary.");
  EXPECT_EQ(help->ToolTipAt(box, 1), "");
  // And they are what the box shows when the mouse rests there.
  QTextCursor at(box->document());
  at.setPosition(36);
  const QPoint point = box->cursorRect(at).center() + QPoint(2, 0);
  QHelpEvent event(QEvent::ToolTip, point, box->viewport()->mapToGlobal(point));
  QApplication::sendEvent(box->viewport(), &event);
  EXPECT_THAT(QToolTip::text().toStdString(), ::testing::HasSubstr("<CHARNMAE>"));

  // Whitespace the game shows as a gap is underlined with dots, as it is typed.
  ItemTextBox* other = Box(*w_, kDescUnidentified);
  other->selectAll();
  QTest::keyClicks(other, "Two  spaces");
  EXPECT_EQ(MarkAt(other, 4), Mark::kSlip);
  EXPECT_EQ(Findings(), "4 findings");
}

TEST_F(WritingHelpTest, SuggestionsAndAddToDictionaryOnTheContextMenu) {
  if (!HaveEnglish()) GTEST_SKIP() << "no English dictionary (scripts/setup.sh installs it)";
  Start(DictionaryFoldersFromEnvironment());
  ItemTextBox* box = Box(*w_, kDescUnidentified);
  box->selectAll();
  QTest::keyClicks(box, "A swrod of Zorbulon");
  auto point_at = [&](int position) {
    QTextCursor c(box->document());
    c.setPosition(position);
    return box->cursorRect(c).center() + QPoint(2, 0);
  };
  std::unique_ptr<QMenu> menu(w_->writing_help()->ContextMenu(box, point_at(3)));
  QAction* sword = nullptr;
  for (QAction* a : menu->actions()) {
    if (a->objectName() == "actSuggestion" && a->text() == "sword") sword = a;
  }
  ASSERT_NE(sword, nullptr);
  ASSERT_NE(menu->findChild<QMenu*>("mnuInsertToken"), nullptr);
  sword->trigger();
  EXPECT_EQ(box->Text(), "A sword of Zorbulon");
  // Zorbulon, and the identified description the item has none of.
  EXPECT_EQ(Findings(), "2 findings");

  std::unique_ptr<QMenu> second(w_->writing_help()->ContextMenu(box, point_at(13)));
  QAction* add = second->findChild<QAction*>("actAddToDictionary");
  ASSERT_NE(add, nullptr);
  add->trigger();
  EXPECT_EQ(MarkAt(box, 13), Mark::kNone);
  EXPECT_EQ(Findings(), "1 finding");
  // Kept with the settings, for the language.
  const std::string folder = testing::TestContext("", prompts_).preferences->Folder();
  EXPECT_FALSE(folder.empty());
  bool kept = false;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    if (e.path().filename() == "words-en_US.txt") kept = ReadFile(e.path()) == "Zorbulon\n";
  }
  EXPECT_TRUE(kept);
}

TEST_F(WritingHelpTest, InsertTokenPutsTheTokenAtTheCursorAndTheCommandListsFindings) {
  Start({});
  ItemTextBox* box = Box(*w_, kNameIdentified);
  box->setFocus();
  box->moveCursor(QTextCursor::Start);
  QTest::keyClicks(box, "x");
  QMenu* tokens = Child<QMenu>(*Child<QMenu>(*w_, "MNUedit"), "mnuInsertToken");
  // The tokens come in submenus, none as long as the whole list.
  QStringList groups;
  for (QAction* a : tokens->actions()) {
    ASSERT_NE(a->menu(), nullptr) << a->text().toStdString();
    groups << a->text();
    EXPECT_LE(a->menu()->actions().size(), 22);
  }
  EXPECT_EQ(groups, (QStringList{"The &main character", "&Gender words", "&Time and place",
                                 "&Other"}));
  QAction* gabber = nullptr;
  for (QAction* a : tokens->findChildren<QAction*>()) {
    if (a->data().toString() == "<GABBER>") gabber = a;
  }
  ASSERT_NE(gabber, nullptr);
  EXPECT_EQ(gabber->text(), "<GABBER>\tthe name of the party member who is talking");
  gabber->trigger();
  EXPECT_EQ(box->Text(), "x<GABBER>Ring of Drizzt");
  // No spelling: the missing identified description is the one finding.
  EXPECT_EQ(Findings(), "1 finding");
  Action(*w_, "MNUfindings")->trigger();
  auto* list = w_->findChild<QListWidget*>("LstFindings");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(),
            "identified description: The text is missing: the item names no text (strref -1).");
}

// A line of the findings opens its box at the finding, on a double-click or on Enter.
TEST_F(WritingHelpTest, AFindingsLineOpensTheBoxAtTheFinding) {
  Start({});
  ItemTextBox* name = Box(*w_, kNameIdentified);
  name->selectAll();
  QTest::keyClicks(name, "Ring <CHARNMAE>");
  Box(*w_, kNameUnidentified)->setFocus();
  Action(*w_, "MNUfindings")->trigger();
  auto* list = w_->findChild<QListWidget*>("LstFindings");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 2);
  EXPECT_THAT(list->item(0)->text().toStdString(),
              ::testing::StartsWith("identified name: The game does not replace <CHARNMAE>"));
  // Double-click: the identified name, "<CHARNMAE>" selected.
  const QRect row = list->visualItemRect(list->item(0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
  QApplication::processEvents();
  EXPECT_EQ(name->textCursor().selectedText(), "<CHARNMAE>");
  EXPECT_EQ(QApplication::focusWidget(), name);
  // Enter on the missing identified description: its box, empty.
  ItemTextBox* description = Box(*w_, kDescIdentified);
  list->setCurrentRow(1);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), description);
}

TEST_F(WritingHelpTest, ALanguageWithoutADictionaryIsSaidOnceAndNothingIsUnderlined) {
  TempFolder no_dictionaries;
  StartWindow({no_dictionaries.path().string()});
  EXPECT_EQ(testing::StatusMessage(*w_),
            "No English dictionary is installed: spelling is not checked.");
  ASSERT_TRUE(w_->OpenItem((game_ / "RING.ITM").string(), "RING.ITM"));
  ItemTextBox* box = Box(*w_, kDescUnidentified);
  box->selectAll();
  QTest::keyClicks(box, "Teh swrod");
  EXPECT_EQ(MarkAt(box, 5), Mark::kNone);
  EXPECT_EQ(testing::StatusMessage(*w_), "");
}

// The dictionary is opened, and the game's words read, once the window has been painted: not
// before its first picture, and not on the window's thread.
TEST_F(WritingHelpTest, TheSpellerIsSetUpAfterTheFirstPaint) {
  if (!HaveEnglish()) GTEST_SKIP() << "no English dictionary (scripts/setup.sh installs it)";
  WriteFile(game_ / "Dialog.tlk", MakeDialogue({"Ring", "Drizzt Do'Urden"}));
  AppContext context = testing::TestContext(game_.prefix(), prompts_);
  context.dictionary_folders = DictionaryFoldersFromEnvironment();
  w_ = std::make_unique<MainWindow>(context);
  w_->LoadGame(MainWindow::Indexing::kAfterFirstPaint);
  EXPECT_FALSE(w_->writing_help()->has_dictionary()) << "opened before the window was shown";
  w_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w_.get()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return w_->writing_help()->game_word_count() > 0; }, 10000));
  EXPECT_TRUE(w_->writing_help()->has_dictionary());
}

// Another game chosen while the game's words are still read: the window goes on at once, and
// the words it then knows are the new game's.
TEST_F(WritingHelpTest, AnotherGameChosenWhileTheWordsAreReadNeverWaitsForThem) {
  if (!HaveEnglish()) GTEST_SKIP() << "no English dictionary (scripts/setup.sh installs it)";
  // Reads of the table away from the window's thread wait until let go.
  struct HeldReads : testing::ForwardingFs {
    Result<std::unique_ptr<ReadableFile>> OpenForReading(const std::string& p) override {
      if (std::this_thread::get_id() != window && p.ends_with("Dialog.tlk")) {
        std::unique_lock lock(mutex);
        ++waiting;
        changed.notify_all();
        changed.wait(lock, [this] { return !held; });
      }
      return ForwardingFs::OpenForReading(p);
    }
    void LetGo() {
      const std::lock_guard lock(mutex);
      held = false;
      changed.notify_all();
    }
    std::thread::id window = std::this_thread::get_id();
    std::mutex mutex;
    std::condition_variable changed;
    bool held = true;
    int waiting = 0;
  } fs;
  WriteFile(game_ / "Dialog.tlk", MakeDialogue({"Ring", "Drizzt Do'Urden"}));
  TempFolder other;
  WriteFile(other / "Dialog.tlk", MakeDialogue({"Minsc and Boo"}));
  AppContext context = testing::TestContext(game_.prefix(), prompts_, &fs);
  context.dictionary_folders = DictionaryFoldersFromEnvironment();
  w_ = std::make_unique<MainWindow>(context);
  w_->LoadGame();
  {
    std::unique_lock lock(fs.mutex);
    ASSERT_TRUE(fs.changed.wait_for(lock, std::chrono::seconds(10), [&] { return fs.waiting > 0; }));
  }
  // Should the window wait for the words, they are let go after five seconds.
  std::promise<void> chosen;
  std::thread watchdog([&fs, done = chosen.get_future()] {
    done.wait_for(std::chrono::seconds(5));
    fs.LetGo();
  });
  const auto start = std::chrono::steady_clock::now();
  w_->editor().UseGame({other.path().string(), "", ""});
  const auto took = std::chrono::steady_clock::now() - start;
  chosen.set_value();
  watchdog.join();
  EXPECT_LT(took, std::chrono::seconds(2)) << "the window waited for the first game's words";
  w_->writing_help()->WaitForGameWords();
  EXPECT_EQ(w_->writing_help()->game_word_count(), 3u);  // Minsc, and, Boo
}

}  // namespace
}  // namespace varnelle
