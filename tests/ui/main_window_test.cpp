#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <filesystem>

#include "items/item_refs.h"
#include "support/fake_message_boxes.h"
#include "support/fixtures.h"
#include "support/window_fixture.h"
#include "ui/message_boxes.h"

namespace varnelle {
namespace {

using testing::Action;
using testing::Box;
using testing::FakeMessageBoxes;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::StatusPanel;
using testing::StatusText;
using testing::TempFolder;
using testing::WriteFile;

// A main window started on a game folder made in the test.
class MainWindowTest : public ::testing::Test {
 protected:
  std::unique_ptr<MainWindow> Start() { return testing::StartMain(game_.prefix()); }
  TempFolder game_;
  FakeMessageBoxes boxes_;
};

TEST_F(MainWindowTest, StartsWithNoItemAndTheIndexBuilt) {
  WriteFile(game_ / "Dialog.tlk", MakeDialogue({"Sword", "A fine sword."}));
  auto w = Start();
  // The game folder's own name stands for the game in the title.
  EXPECT_EQ(w->windowTitle(), "Varnelle - " + QString::fromStdString(game_.path().filename()));
  EXPECT_EQ(w->game_folder(), game_.prefix());
  EXPECT_EQ(w->string_index().count(), 2);
  EXPECT_FALSE(Action(*w, "MNUsave")->isEnabled());
  EXPECT_FALSE(Action(*w, "MNUclose")->isEnabled());
  EXPECT_FALSE(Action(*w, "MNUexport")->isEnabled());
  EXPECT_TRUE(Action(*w, "MNUopen")->isEnabled());
  EXPECT_TRUE(Action(*w, "MNUimport")->isEnabled());
  for (int k = 0; k < 4; ++k) {
    EXPECT_TRUE(Box(*w, k)->Text().isEmpty());
    EXPECT_TRUE(Box(*w, k)->isReadOnly());  // nothing typed there could be saved
  }
  EXPECT_TRUE(StatusText(*w).isEmpty());
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(MainWindowTest, ControlsCarryTheirNames) {
  auto w = Start();
  const char* boxes[] = {"TxtnameUnID", "TxtnameID", "TxtdescUnID", "TxtdescID"};
  const char* labels[] = {"Item Name - Unidentified:", "Item Name - Identified:",
                          "Description - Unidentified:", "Description - Identified:"};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(Box(*w, k)->objectName(), boxes[k]);
    EXPECT_EQ(Box(*w, k)->accessibleName() + ":", labels[k]);
  }
  const std::pair<const char*, const char*> actions[] = {
      {"MNUimport", "Import Item and Text..."}, {"MNUexport", "Export Item and Text..."},
      {"MNUopen", "Open Item File..."},         {"MNUsave", "Save Item Text"},
      {"MNUclose", "Close This Item File"},     {"MNUexit", "Exit"},
      {"MNUCommands", "BG Com List"},           {"MNUabout", "About"}};
  // The captions keep their words; "&" marks the letter Alt reaches them by.
  auto words = [](QString caption) { return caption.remove(u'&'); };
  for (const auto& [name, caption] : actions) {
    auto* action = w->findChild<QAction*>(name);
    ASSERT_NE(action, nullptr) << name;
    EXPECT_EQ(words(action->text()), caption);
  }
  auto* file = w->findChild<QMenu*>("MNUfile");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(words(file->title()), "File");
  ASSERT_NE(w->findChild<QStatusBar*>("StbItemName"), nullptr);
}

TEST_F(MainWindowTest, TabGoesDownTheLeftColumnThenTheRight) {
  auto w = Start();
  // The next box that Tab reaches, passing over the boxes' own inner widgets.
  auto next_box = [](QWidget* from) {
    for (QWidget* x = from->nextInFocusChain(); x != from; x = x->nextInFocusChain()) {
      if (auto* b = qobject_cast<ItemTextBox*>(x)) return b;
    }
    return static_cast<ItemTextBox*>(nullptr);
  };
  EXPECT_EQ(next_box(Box(*w, kNameUnidentified)), Box(*w, kDescUnidentified));
  EXPECT_EQ(next_box(Box(*w, kDescUnidentified)), Box(*w, kNameIdentified));
  EXPECT_EQ(next_box(Box(*w, kNameIdentified)), Box(*w, kDescIdentified));
}

TEST_F(MainWindowTest, DamagedDialogueFileIsReportedOnceAndLeavesAnEmptyIndex) {
  WriteFile(game_ / "Dialog.tlk", "not a dialogue file at all");
  auto w = Start();
  EXPECT_EQ(w->string_index().count(), 0);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].title, "Error");
  EXPECT_EQ(boxes_.shown[0].text, "Dialog.tlk is not a dialogue file (no TLK V1 signature)");
  EXPECT_TRUE(boxes_.shown[0].beep);
}

// The program's start-up indexes the table right after the first paint, which needs no string;
// a command that needs the index before then builds it itself.
TEST_F(MainWindowTest, StartUpIndexesTheTableAfterTheFirstPaint) {
  WriteFile(game_ / "Dialog.tlk", MakeDialogue({"Sword", "A fine sword."}));
  WriteFile(game_ / "SW.ITM", MakeItem({0, 1, 0, 1}));
  for (bool paint_first : {true, false}) {
    SCOPED_TRACE(paint_first);
    MainWindow w(testing::TestContext(game_.prefix()));
    w.LoadGame(MainWindow::Indexing::kAfterFirstPaint);
    EXPECT_FALSE(w.string_index().count() > 0);
    if (paint_first) {
      w.show();
      EXPECT_TRUE(QTest::qWaitFor([&] { return w.string_index().count() == 2; }));
    } else {
      ASSERT_TRUE(w.OpenItem((game_ / "SW.ITM").string(), "SW.ITM"));
      EXPECT_EQ(Box(w, kNameIdentified)->Text(), "A fine sword.");
    }
  }
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(MainWindowTest, DialogueFileIsFoundWhateverItsLetterCase) {
  WriteFile(game_ / "DIALOG.TLK", MakeDialogue({"Sword"}));
  auto w = Start();
  EXPECT_EQ(w->string_index().count(), 1);
}

TEST_F(MainWindowTest, CloseThisItemFileEmptiesTheBoxesAndKeepsTheTarget) {
  WriteFile(game_ / "RUBY.ITM", MakeItem({0, 0, 0, 0}));
  auto w = Start();
  ASSERT_TRUE(w->OpenItem((game_ / "RUBY.ITM").string(), "RUBY.ITM"));
  for (int k = 0; k < 4; ++k) Box(*w, k)->SetText("text");
  Box(*w, 0)->setReadOnly(true);
  StatusPanel(*w)->setText("RUBY.ITM");
  Action(*w, "MNUclose")->trigger();
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(Box(*w, k)->Text().isEmpty());
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(Box(*w, k)->isReadOnly());  // no item to type for
  EXPECT_TRUE(StatusText(*w).isEmpty());
  EXPECT_FALSE(Action(*w, "MNUsave")->isEnabled());
  EXPECT_FALSE(Action(*w, "MNUclose")->isEnabled());
  EXPECT_FALSE(Action(*w, "MNUexport")->isEnabled());
  // Nothing to insert a token into: the boxes take no typing.
  EXPECT_FALSE(testing::Child<QMenu>(*w, "mnuInsertToken")->menuAction()->isEnabled());
  EXPECT_EQ(w->item_path(), (game_ / "RUBY.ITM").string());
  EXPECT_EQ(w->item_name(), "RUBY.ITM");
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(MainWindowTest, QuitQuestionDecidesEveryClose) {
  auto w = Start();
  w->show();
  Box(*w, 0)->SetText("kept");
  boxes_.Script(Answer::kNo);
  Action(*w, "MNUexit")->trigger();
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].title, "Exit Program");
  EXPECT_EQ(boxes_.shown[0].text, "Are you sure you want to quit ?");
  EXPECT_EQ(boxes_.shown[0].buttons, Buttons::kYesNo);
  EXPECT_TRUE(boxes_.shown[0].beep);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(Box(*w, 0)->Text(), "kept");

  boxes_.Script(Answer::kYes);
  EXPECT_TRUE(w->close());
  EXPECT_EQ(boxes_.shown.size(), 2u);
  EXPECT_FALSE(w->isVisible());
}

TEST_F(MainWindowTest, DoneAndErrorBoxesHaveTheirWords) {
  auto w = Start();
  ShowDone(w.get());
  ShowError(w.get(), "Select a file");
  ASSERT_EQ(boxes_.shown.size(), 2u);
  EXPECT_EQ(boxes_.shown[0].title, "End Of Process");
  EXPECT_EQ(boxes_.shown[0].text, "              Done !");
  EXPECT_EQ(boxes_.shown[1].title, "Error");
  EXPECT_EQ(boxes_.shown[1].text, "Select a file");
}

TEST_F(MainWindowTest, MenusHaveAccessKeysAndTheUsualShortcuts) {
  auto w = Start();
  const std::pair<const char*, QList<QKeySequence>> keys[] = {
      {"MNUimport", {QKeySequence(Qt::CTRL | Qt::Key_I)}},
      {"MNUexport", {QKeySequence(Qt::CTRL | Qt::Key_E)}},
      {"MNUopen", QKeySequence::keyBindings(QKeySequence::Open)},
      {"MNUsave", QKeySequence::keyBindings(QKeySequence::Save)},
      {"MNUclose", QKeySequence::keyBindings(QKeySequence::Close)},
      {"MNUexit", QKeySequence::keyBindings(QKeySequence::Quit)},
  };
  for (const auto& [name, sequences] : keys) {
    EXPECT_EQ(Action(*w, name)->shortcuts(), sequences) << name;
  }
  // Every menu title and command has an access key, none used twice on one menu.
  auto access_keys = [](const QList<QAction*>& actions) {
    QString letters;
    for (QAction* a : actions) {
      if (a->isSeparator()) continue;
      const qsizetype amp = a->text().indexOf(u'&');
      EXPECT_GE(amp, 0) << a->text().toStdString();
      if (amp >= 0) letters += a->text().at(amp + 1).toUpper();
    }
    for (QChar c : letters) EXPECT_EQ(letters.count(c), 1) << letters.toStdString();
  };
  access_keys(w->menuBar()->actions());
  access_keys(w->findChild<QMenu*>("MNUfile")->actions());
}

// The keys as a user presses them in a box: Ctrl+S saves, Alt+F opens the File menu and types
// nothing.
TEST_F(MainWindowTest, KeysReachTheCommandsFromTheBoxes) {
  WriteFile(game_ / "Dialog.tlk", MakeDialogue({"Ruby", "Gem", "Red.", "Bright."}));
  WriteFile(game_ / "RUBY.ITM", MakeItem({0, 1, 2, 3}));
  auto w = Start();
  w->show();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  ASSERT_TRUE(w->OpenItem((game_ / "RUBY.ITM").string(), "RUBY.ITM"));
  ItemTextBox* box = Box(*w, kNameIdentified);
  box->setFocus();
  testing::TypeAtEnd(box, " of Dawn");

  QTest::keyClick(box, Qt::Key_F, Qt::AltModifier);
  EXPECT_EQ(box->Text(), "Gem of Dawn");
  QMenu* file = w->findChild<QMenu*>("MNUfile");
  EXPECT_TRUE(file->isVisible());
  file->close();

  QTest::keySequence(box, QKeySequence::Save);
  EXPECT_EQ(boxes_.texts(), QStringList{"              Done !"});
  auto refs = ReadItemRefs(RealFileSystem(), (game_ / "RUBY.ITM").string());
  ASSERT_TRUE(refs.ok());
  EXPECT_EQ((*refs)[kNameIdentified], 5);

  // Close: nothing left unsaved, so no question.
  QTest::keySequence(box, QKeySequence::Close);
  EXPECT_FALSE(Action(*w, "MNUclose")->isEnabled());
  EXPECT_EQ(boxes_.shown.size(), 1u);

  // A key the editor uses too (on Linux desktops Ctrl+E moves to the end of the line) goes to
  // the window's command while the command can run. Select All's key stands for it here, as
  // every platform's editor claims it.
  ASSERT_TRUE(w->OpenItem((game_ / "RUBY.ITM").string(), "RUBY.ITM"));  // a box to type in
  QAction command(w.get());
  command.setShortcut(QKeySequence::SelectAll);
  w->addAction(&command);
  auto box_claims = [&] {
    const QKeyCombination key = QKeySequence(QKeySequence::SelectAll)[0];
    QKeyEvent override(QEvent::ShortcutOverride, key.key(), key.keyboardModifiers());
    override.ignore();
    QApplication::sendEvent(box, &override);
    return override.isAccepted();
  };
  EXPECT_FALSE(box_claims());
  command.setEnabled(false);
  EXPECT_TRUE(box_claims());
}

// While a box has the focus, the gauge in the status bar shows its text's bytes in the game's
// code page against the game's limit, or says why the text cannot be stored.
TEST_F(MainWindowTest, TheGaugeCountsTheBytesOfTheBoxBeingEdited) {
  WriteFile(game_ / "Dialog.tlk", MakeDialogue({"Ruby", "Gem"}));
  WriteFile(game_ / "RUBY.ITM", MakeItem({0, 1, -1, -1}));
  auto w = Start();
  w->show();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  ASSERT_TRUE(w->OpenItem((game_ / "RUBY.ITM").string(), "RUBY.ITM"));
  auto* gauge = testing::Child<QProgressBar>(*w, "ProgressBar1");
  auto in = [&](int slot) {
    Box(*w, slot)->setFocus();
    return Box(*w, slot);
  };

  in(kNameUnidentified);
  EXPECT_TRUE(gauge->isTextVisible());
  EXPECT_EQ(gauge->text(), "4 of 32767 bytes");
  EXPECT_EQ(gauge->maximum(), 32767);
  EXPECT_EQ(gauge->value(), 4);
  in(kNameIdentified)->insertPlainText(QString::fromUtf8("\xC3\xA9"));  // é: one byte
  EXPECT_EQ(gauge->text(), "4 of 32767 bytes");
  in(kDescUnidentified);  // the untouched placeholder stands for an empty text
  EXPECT_EQ(gauge->text(), "0 of 32767 bytes");
  testing::TypeAtEnd(Box(*w, kDescUnidentified), "!");  // typed into an empty box
  EXPECT_EQ(gauge->text(), "1 of 32767 bytes");
  in(kDescIdentified)->insertPlainText(QString::fromUtf8("Sun\xE6\x97\xA5"));
  EXPECT_EQ(gauge->toolTip(),
            QString::fromUtf8("The character \"\xE6\x97\xA5\" (U+65E5) cannot be stored in the "
                              "game's code page (windows-1252)"));
  EXPECT_TRUE(gauge->text().startsWith("The character"));
  Box(*w, kDescIdentified)->SetText(QString(40000, u'x'));
  EXPECT_EQ(gauge->text(), "40000 of 32767 bytes: too long for the game");
  EXPECT_EQ(gauge->value(), 32767);
  EXPECT_TRUE(boxes_.shown.empty());
}

// How the registered game folder is changed: through the installer on Windows, the Wine prefix
// elsewhere.
const QString kChooseAnotherGame = QStringLiteral("choose the game with File > Game Folder...");

TEST_F(MainWindowTest, WithNoDialogueFileTheStatusBarSaysWhereItLookedAndWhatToDo) {
  {
    auto w = Start();
    EXPECT_EQ(testing::StatusMessage(*w), "No Dialog.tlk in " +
                                              QString::fromStdString(game_.path().string()) + ": " +
                                              kChooseAnotherGame);
    EXPECT_EQ(w->width(), Px(8895));  // a long sentence does not widen the window
  }
  {
    auto w = testing::StartMain("");
    if (!std::filesystem::exists("Dialog.tlk") && !std::filesystem::exists("dialog.tlk")) {
      EXPECT_EQ(testing::StatusMessage(*w),
                "No Dialog.tlk in " + QDir::currentPath() +
                    ", where Varnelle was started: " + kChooseAnotherGame);
    }
  }
  {
    // A folder too long for the bar is shortened in its middle; the sentence stays whole.
    const auto deep = game_ / std::string(60, 'g') / std::string(60, 'h');
    std::filesystem::create_directories(deep);
    auto w = testing::StartMain(deep.string() + "/");
    const QString shown = testing::Child<QLabel>(*w, "StbMessage")->text();
    EXPECT_TRUE(shown.startsWith("No Dialog.tlk in /")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(": " + kChooseAnotherGame)) << shown.toStdString();
    EXPECT_LE(w->fontMetrics().horizontalAdvance(shown), w->width());
  }
  WriteFile(game_ / "Dialog.tlk", MakeDialogue({"Ruby"}));
  auto w = Start();
  EXPECT_TRUE(testing::StatusMessage(*w).isEmpty());
  EXPECT_TRUE(boxes_.shown.empty());
}

}  // namespace
}  // namespace varnelle
