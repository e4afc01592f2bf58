#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <filesystem>

#include "items/item_refs.h"
#include "support/scripted_prompts.h"
#include "support/fixtures.h"
#include "support/window_fixture.h"
#include "ui/preferences.h"
#include "ui/status_sentence.h"

namespace varnelle {
namespace {

using testing::Action;
using testing::Box;
using testing::ScriptedPrompts;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::StatusPanel;
using testing::StatusText;
using testing::TempFolder;
using testing::WriteFile;

// A main window started on a game folder made in the test.
class MainWindowTest : public ::testing::Test {
 protected:
  std::unique_ptr<MainWindow> Start() { return testing::StartMain(game_.prefix(), prompts_); }
  TempFolder game_;
  ScriptedPrompts prompts_;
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
  EXPECT_TRUE(prompts_.shown.empty());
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
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_EQ(prompts_.shown[0].title, "Error");
  EXPECT_EQ(prompts_.shown[0].text, "Dialog.tlk is not a dialogue file (no TLK V1 signature)");
  EXPECT_TRUE(prompts_.shown[0].beep);
}

// The program's start-up indexes the table right after the first paint, which needs no string;
// a command that needs the index before then builds it itself.
TEST_F(MainWindowTest, StartUpIndexesTheTableAfterTheFirstPaint) {
  WriteFile(game_ / "Dialog.tlk", MakeDialogue({"Sword", "A fine sword."}));
  WriteFile(game_ / "SW.ITM", MakeItem({0, 1, 0, 1}));
  for (bool paint_first : {true, false}) {
    SCOPED_TRACE(paint_first);
    MainWindow w(testing::TestContext(game_.prefix(), prompts_));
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
  EXPECT_TRUE(prompts_.shown.empty());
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
  prompts_.Script(Answer::kNo);  // the texts typed are not saved
  Action(*w, "MNUclose")->trigger();
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(Box(*w, k)->Text().isEmpty());
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(Box(*w, k)->isReadOnly());  // no item to type for
  EXPECT_TRUE(StatusText(*w).isEmpty());
  EXPECT_FALSE(Action(*w, "MNUsave")->isEnabled());
  EXPECT_FALSE(Action(*w, "MNUclose")->isEnabled());
  EXPECT_FALSE(Action(*w, "MNUexport")->isEnabled());
  EXPECT_EQ(w->item_path(), (game_ / "RUBY.ITM").string());
  EXPECT_EQ(w->item_name(), "RUBY.ITM");
  EXPECT_TRUE(prompts_.AllAnswered());
}

TEST_F(MainWindowTest, QuitQuestionDecidesEveryClose) {
  auto w = Start();
  w->show();
  Box(*w, 0)->SetText("kept");
  prompts_.Script(Answer::kNo);
  Action(*w, "MNUexit")->trigger();
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_EQ(prompts_.shown[0].title, "Exit Program");
  EXPECT_EQ(prompts_.shown[0].buttons, Buttons::kYesNo);
  EXPECT_TRUE(prompts_.shown[0].beep);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(Box(*w, 0)->Text(), "kept");

  prompts_.Script(Answer::kYes);
  EXPECT_TRUE(w->close());
  EXPECT_EQ(prompts_.shown.size(), 2u);
  EXPECT_FALSE(w->isVisible());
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
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_EQ(prompts_.shown[0].title, "End Of Process");
  auto refs = ReadItemRefs(RealFileSystem(), (game_ / "RUBY.ITM").string());
  ASSERT_TRUE(refs.ok());
  EXPECT_EQ((*refs)[kNameIdentified], 5);

  // Close: nothing left unsaved, so no question.
  QTest::keySequence(box, QKeySequence::Close);
  EXPECT_FALSE(Action(*w, "MNUclose")->isEnabled());
  EXPECT_EQ(prompts_.shown.size(), 1u);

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
  EXPECT_TRUE(prompts_.shown.empty());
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
    auto w = testing::StartMain("", prompts_);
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
    auto w = testing::StartMain(deep.string() + "/", prompts_);
    const QString shown = testing::Child<QLabel>(*w, "StbMessage")->text();
    EXPECT_TRUE(shown.startsWith("No Dialog.tlk in /")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(": " + kChooseAnotherGame)) << shown.toStdString();
    EXPECT_LE(w->fontMetrics().horizontalAdvance(shown), w->width());
  }
  WriteFile(game_ / "Dialog.tlk", MakeDialogue({"Ruby"}));
  auto w = Start();
  EXPECT_TRUE(testing::StatusMessage(*w).isEmpty());
  EXPECT_TRUE(prompts_.shown.empty());
}

// Where `w` is inside `window`.
QRect InWindow(const QWidget* w, const QWidget* window) {
  return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

TEST_F(MainWindowTest, GrowingTheWindowGrowsTheBoxesTheDescriptionsMost) {
  WriteFile(game_ / "Dialog.tlk", MakeDialogue({"Ruby"}));
  auto w = Start();
  w->show();
  QApplication::processEvents();
  // Today's layout is the default size and the smallest; the window may grow.
  const QSize base = w->size();
  EXPECT_EQ(w->minimumSize(), base);
  EXPECT_EQ(Box(*w, 0)->size(), QSize(Px(4215), Px(375)));
  EXPECT_EQ(Box(*w, 2)->size(), QSize(Px(4215), Px(3735)));
  EXPECT_TRUE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
  std::array<QSize, 4> before;
  for (int k = 0; k < 4; ++k) before[static_cast<size_t>(k)] = Box(*w, k)->size();

  w->resize(base + QSize(300, 200));
  QApplication::processEvents();
  ASSERT_EQ(w->size(), base + QSize(300, 200));
  for (int k = 0; k < 4; ++k) {
    const QSize grew = Box(*w, k)->size() - before[static_cast<size_t>(k)];
    SCOPED_TRACE(k);
    EXPECT_EQ(grew.width(), 150);  // the columns share the width
    // The names keep their one line; the descriptions take the height.
    EXPECT_EQ(grew.height(), k == kDescUnidentified || k == kDescIdentified ? 200 : 0);
  }
  // Every label, box and line inside the window's client area; the labels and boxes clear of
  // one another (the lines meet where they cross).
  QWidget* client = w->centralWidget();
  const QRect inside = InWindow(client, w.get());
  std::vector<std::pair<QString, QRect>> named;
  for (QWidget* c : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const QRect at = InWindow(c, w.get());
    EXPECT_TRUE(inside.contains(at)) << c->objectName().toStdString();
    if (!c->objectName().isEmpty()) named.emplace_back(c->objectName(), at);
  }
  ASSERT_EQ(named.size(), 12u);  // the four captions, boxes and notes of the texts shared
  for (size_t i = 0; i < named.size(); ++i) {
    for (size_t j = i + 1; j < named.size(); ++j) {
      EXPECT_FALSE(named[i].second.intersects(named[j].second))
          << named[i].first.toStdString() << " / " << named[j].first.toStdString();
    }
  }
  // The status bar stays along the bottom, under the boxes.
  EXPECT_EQ(InWindow(w->statusBar(), w.get()).bottom(), w->height() - 1);
  EXPECT_LE(inside.bottom(), InWindow(w->statusBar(), w.get()).top());

  // No smaller than the default.
  w->resize(base - QSize(200, 100));
  QApplication::processEvents();
  EXPECT_EQ(w->size(), base);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Box(*w, k)->size(), before[static_cast<size_t>(k)]);
}

TEST_F(MainWindowTest, TheWindowOpensWithTheSizeAndPlaceItHadWhenItClosed) {
  WriteFile(game_ / "Dialog.tlk", MakeDialogue({"Ruby"}));
  AppContext context = testing::TestContext(game_.prefix(), prompts_);
  auto start = [&] {
    auto w = std::make_unique<MainWindow>(context);
    w->LoadGame();
    return w;
  };
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QSize base;
  {
    auto w = start();
    base = w->size();
    // The first time, centred on the screen.
    EXPECT_LE((w->geometry().center() - screen.center()).manhattanLength(), 2);
    w->show();
    w->resize(base + QSize(60, 40));
    w->move(screen.topLeft() + QPoint(30, 20));
    QApplication::processEvents();
    prompts_.Script(Answer::kYes);
    ASSERT_TRUE(w->close());
  }
  {
    auto w = start();
    EXPECT_EQ(w->size(), base + QSize(60, 40));
    EXPECT_EQ(w->pos(), screen.topLeft() + QPoint(30, 20));
    EXPECT_EQ(w->minimumSize(), base);
  }
  // Saved where no screen is now, or larger than the screen, or smaller than the contents: on
  // the screen, centred, within it, and never smaller than the default.
  struct Case {
    QPoint position;
    QSize size;
    QSize expected;
    bool centred;
  };
  const Case cases[] = {
      {QPoint(-5000, -5000), base + QSize(10, 10), base + QSize(10, 10), true},
      {screen.topLeft() + QPoint(0, screen.height() - 5), base, base, true},
      {screen.topLeft(), screen.size() + QSize(400, 400), screen.size(), false},
      {screen.topLeft() + QPoint(10, 10), QSize(50, 50), base, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position.x());
    context.preferences->RememberPlace(QStringLiteral("main"), {c.position, c.size, false});
    auto w = start();
    EXPECT_EQ(w->size(), c.expected);
    if (c.centred) {
      EXPECT_LE((w->geometry().center() - screen.center()).manhattanLength(), 2);
    } else {
      EXPECT_EQ(w->pos(), c.position);
    }
  }
  // A window that filled the screen fills it again, and keeps the size to go back to.
  context.preferences->RememberPlace(QStringLiteral("main"),
                                     {screen.topLeft() + QPoint(5, 5), base, true});
  EXPECT_TRUE(start()->windowState() & Qt::WindowMaximized);
  EXPECT_TRUE(prompts_.AllAnswered());
}

TEST_F(MainWindowTest, ALongStatusSentenceIsShortenedInItsMiddleAndItsToolTipHoldsItWhole) {
  // The sentence about a game folder that has no dialogue file, with a long path in it.
  const auto deep = game_ / std::string(40, 'g') / std::string(40, 'h');
  std::filesystem::create_directories(deep);
  auto w = testing::StartMain(deep.string() + "/", prompts_);
  w->show();
  QApplication::processEvents();
  auto* message = testing::Child<QLabel>(*w, "StbMessage");
  const QString whole = message->toolTip();
  ASSERT_TRUE(whole.endsWith(": " + kChooseAnotherGame)) << whole.toStdString();
  EXPECT_EQ(message->accessibleName(), whole);
  auto fits = [&] {
    return message->fontMetrics().horizontalAdvance(message->text()) <=
           message->contentsRect().width();
  };
  // At the default size, the path loses its middle and the sentence keeps both ends.
  EXPECT_NE(message->text(), whole);
  EXPECT_TRUE(message->text().startsWith("No Dialog.tlk in /")) << message->text().toStdString();
  EXPECT_TRUE(message->text().endsWith(": " + kChooseAnotherGame));
  EXPECT_TRUE(message->text().contains(QChar(0x2026)));
  EXPECT_TRUE(fits());
  // Wide enough, it shows whole; narrower again, shortened again.
  w->resize(w->fontMetrics().horizontalAdvance(whole) + 200, w->height());
  QApplication::processEvents();
  EXPECT_EQ(message->text(), whole);
  w->resize(w->minimumSize());
  QApplication::processEvents();
  EXPECT_NE(message->text(), whole);
  EXPECT_TRUE(fits());

  // A sentence with no path, or whose path alone is not enough, loses its middle, never its end.
  const QFontMetrics metrics = message->fontMetrics();
  const QString plain =
      "The texts could not be saved: " + QString(200, u'x') + " nothing was written.";
  const QString fitted = FitSentence(metrics, plain, QString(), 300);
  EXPECT_TRUE(fitted.startsWith("The texts"));
  EXPECT_TRUE(fitted.endsWith("nothing was written.")) << fitted.toStdString();
  EXPECT_LE(metrics.horizontalAdvance(fitted), 300);
  const QString with_path = "Saved into /a/b/c/d: " + QString(120, u'y') + " done.";
  const QString both = FitSentence(metrics, with_path, "/a/b/c/d", 200);
  EXPECT_TRUE(both.endsWith(" done.")) << both.toStdString();
  EXPECT_LE(metrics.horizontalAdvance(both), 200);
  EXPECT_EQ(FitSentence(metrics, "Short.", "", 200), "Short.");
}

}  // namespace
}  // namespace varnelle
